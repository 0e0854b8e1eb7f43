// A private X server for real-window tests: Xvfb on a free display number
// that it picks itself, ended with a bounded wait when the object goes.
#pragma once

#include "tests/support/child_process.h"

#include <string>

namespace test_support {

// How long the server may take to take connections.
inline constexpr Milliseconds kServerStartLimit{20000};
// How long a tool run on the display (xdotool, import, xprop) may take.
inline constexpr Milliseconds kToolLimit{20000};

class Xvfb {
public:
    // `program` stands in for Xvfb in the fixture's own tests.
    explicit Xvfb(std::string program = "Xvfb") : program_(std::move(program)) {}

    // Starts the server with one screen of width x height; false (with the
    // reason in error()) when it cannot start or gives no display in time.
    bool start(int width, int height, Milliseconds limit = kServerStartLimit);
    // ":N"
    const std::string& display() const { return display_; }
    const std::string& error() const { return error_; }
    // Ends the server now, as the destructor does: SIGTERM, up to
    // kStopGrace for it to exit, then SIGKILL.
    void stop() { server_.stop(); }
    const ChildProcess& process() const { return server_; }

private:
    std::string program_;
    ChildProcess server_;
    std::string display_;
    std::string error_;
};

// Runs a command line through /bin/sh with DISPLAY set, within `limit`. Its
// exit code; -1 when it ran past the limit or a signal ended it.
int runWithDisplay(const std::string& display, const std::string& command,
                   Milliseconds limit = kToolLimit);

} // namespace test_support
