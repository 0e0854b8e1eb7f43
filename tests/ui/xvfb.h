// A private X server for real-window tests: Xvfb on a free display number
// that it picks itself, stopped when the object goes.
#pragma once

#include <string>
#include <sys/types.h>

namespace ui::testing {

class Xvfb {
public:
    Xvfb() = default;
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // Starts the server with one screen of width x height; false (with the
    // reason in error()) when it cannot start.
    bool start(int width, int height);
    // ":N"
    const std::string& display() const { return display_; }
    const std::string& error() const { return error_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string error_;
};

// Runs a command line through the shell with DISPLAY set; its exit status.
int runWithDisplay(const std::string& display, const std::string& command);

} // namespace ui::testing
