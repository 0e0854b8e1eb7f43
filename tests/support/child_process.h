// A process that a test starts (a server, a tool, the program under test),
// ended with a bounded wait: SIGTERM to its process group, up to a grace
// period for it to exit, then SIGKILL, and always reaped. Nothing here waits
// for a process without a deadline, so a child that hangs or ignores SIGTERM
// cannot stall the test.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace test_support {

using Milliseconds = std::chrono::milliseconds;

// How long a process has to exit after SIGTERM before it is killed.
inline constexpr Milliseconds kStopGrace{2000};

struct SpawnOptions {
    // "NAME=value" entries that replace or add to the test's environment.
    std::vector<std::string> setEnvironment;
    // Names taken out of it.
    std::vector<std::string> unsetEnvironment;
    // Descriptors the child gets as its standard output and error; -1 keeps
    // the test's own.
    int stdoutFd = -1;
    int stderrFd = -1;
    // A descriptor of the test's that the child keeps open under the same
    // number (for example the pipe of Xvfb's -displayfd); -1 for none.
    int passFd = -1;
};

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;

    // Starts argv (argv[0] found on PATH unless it holds a '/') as the leader
    // of a process group of its own, which also gets SIGKILL should the
    // calling thread end first. Start it from the thread that outlives it (a
    // test body's). False, with the reason in error(), when it cannot run.
    bool start(const std::vector<std::string>& argv, const SpawnOptions& options = {});

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Started and not yet exited.
    bool running();
    // Waits up to `limit` for the process to exit; true once it has.
    bool waitFor(Milliseconds limit);
    // Ends the process: SIGTERM to its group, up to `grace` for it to exit,
    // then SIGKILL. It is reaped, and whatever of its group is still there
    // is killed. Does nothing once the process has been stopped.
    void stop(Milliseconds grace = kStopGrace);

    // After stop(): its exit code, or -1 when a signal ended it.
    int exitCode() const { return exitCode_; }
    // After stop(): the signal that ended it, or 0.
    int signal() const { return signal_; }
    // stop() had to use SIGKILL because the grace period ran out.
    bool killed() const { return killed_; }
    const std::string& error() const { return error_; }

private:
    bool hasExited();
    void reap();

    pid_t pid_ = -1;
    bool exited_ = false;
    int exitCode_ = -1;
    int signal_ = 0;
    bool killed_ = false;
    std::string error_;
};

struct RunResult {
    // The exit code; -1 when the process could not start, was ended by a
    // signal or ran past its limit.
    int exitCode = -1;
    bool timedOut = false;
    std::string out;
    std::string err;
    // Why it could not start.
    std::string error;
};

// Runs argv to its end with its standard output and error captured. A run
// that outlives `limit` is stopped (as ChildProcess::stop does) and says so.
RunResult run(const std::vector<std::string>& argv, Milliseconds limit, SpawnOptions options = {});
// The same for a command line run by /bin/sh.
RunResult runShell(const std::string& command, Milliseconds limit, SpawnOptions options = {});

} // namespace test_support
