#include "tests/support/child_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace test_support {
namespace {

using Clock = std::chrono::steady_clock;

constexpr Milliseconds kPollInterval{5};
// A killed process is gone at once unless the kernel holds it in an
// uninterruptible wait; past this bound the test goes on without it.
constexpr Milliseconds kKillBound{5000};
// The child reports a failed exec at once; this only bounds the wait.
constexpr int kExecReportMs = 10000;
// What is left in the output streams once the process group has gone.
constexpr Milliseconds kDrainBound{1000};

std::string findProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return access(name.c_str(), X_OK) == 0 ? name : "";
    }
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) {
            end = dirs.size();
        }
        std::string dir = dirs.substr(start, end - start);
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return "";
}

std::string nameOf(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

std::vector<std::string> environmentFor(const SpawnOptions& options) {
    std::vector<std::string> dropped = options.unsetEnvironment;
    for (const std::string& entry : options.setEnvironment) {
        dropped.push_back(nameOf(entry));
    }
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        if (std::find(dropped.begin(), dropped.end(), nameOf(entry)) == dropped.end()) {
            env.push_back(std::move(entry));
        }
    }
    env.insert(env.end(), options.setEnvironment.begin(), options.setEnvironment.end());
    return env;
}

std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Rounded up: a wait that ends when this is zero ends at the deadline, not
// up to a millisecond before it.
Milliseconds remainingUntil(Clock::time_point deadline) {
    return std::max(Milliseconds{0}, std::chrono::ceil<Milliseconds>(deadline - Clock::now()));
}

} // namespace

ChildProcess::ChildProcess(ChildProcess&& other) noexcept {
    *this = std::move(other);
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        stop();
        pid_ = std::exchange(other.pid_, -1);
        exited_ = other.exited_;
        exitCode_ = other.exitCode_;
        signal_ = other.signal_;
        killed_ = other.killed_;
        error_ = std::move(other.error_);
    }
    return *this;
}

bool ChildProcess::start(const std::vector<std::string>& argv, const SpawnOptions& options) {
    stop();
    *this = ChildProcess();
    if (argv.empty()) {
        error_ = "no program to run";
        return false;
    }
    const std::string path = findProgram(argv[0]);
    if (path.empty()) {
        error_ = argv[0] + " is not installed or cannot be run";
        return false;
    }
    // Everything the child needs is made before fork: after it, the child
    // may only make async-signal-safe calls (the test may have threads).
    std::vector<std::string> args = argv;
    std::vector<char*> argp = pointersTo(args);
    std::vector<std::string> env = environmentFor(options);
    std::vector<char*> envp = pointersTo(env);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        error_ = std::string("no pipe: ") + std::strerror(errno);
        return false;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        error_ = std::string("cannot fork: ") + std::strerror(errno);
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (pid == 0) {
        setpgid(0, 0);
        // Ends with the test should the test die before it can stop it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) {
            _exit(127);
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction initial {};
        initial.sa_handler = SIG_DFL;
        for (int s : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGCHLD}) {
            sigaction(s, &initial, nullptr);
        }
        if (options.stdoutFd >= 0) {
            dup2(options.stdoutFd, 1);
        }
        if (options.stderrFd >= 0) {
            dup2(options.stderrFd, 2);
        }
        if (options.passFd >= 0) {
            fcntl(options.passFd, F_SETFD, 0);
        }
        execve(path.c_str(), argp.data(), envp.data());
        const int failure = errno;
        [[maybe_unused]] ssize_t n = write(report[1], &failure, sizeof failure);
        _exit(127);
    }
    // Set on both sides, so that the group exists whichever runs first.
    setpgid(pid, pid);
    close(report[1]);
    pid_ = pid;
    // The report pipe closes at exec, or brings errno when exec failed.
    int failure = 0;
    ssize_t n = -1;
    pollfd wait{report[0], POLLIN, 0};
    if (poll(&wait, 1, kExecReportMs) > 0) {
        n = read(report[0], &failure, sizeof failure);
    }
    close(report[0]);
    if (n != 0) {
        stop(Milliseconds{0});
        error_ = n > 0 ? argv[0] + ": " + std::strerror(failure)
                       : argv[0] + " did not start within " + std::to_string(kExecReportMs / 1000) +
                             " s";
        return false;
    }
    return true;
}

bool ChildProcess::hasExited() {
    if (pid_ <= 0 || exited_) {
        return true;
    }
    // WNOWAIT leaves it unreaped: while it is a zombie its pid, which is also
    // its group's id, cannot be taken by another process.
    siginfo_t info{};
    if (waitid(P_PID, pid_, &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        exited_ = errno == ECHILD; // reaped by someone else: gone all the same
        return exited_;
    }
    exited_ = info.si_pid == pid_;
    return exited_;
}

bool ChildProcess::running() {
    return pid_ > 0 && !hasExited();
}

bool ChildProcess::waitFor(Milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!hasExited()) {
        const Milliseconds left = remainingUntil(deadline);
        if (left.count() == 0) {
            return false;
        }
        std::this_thread::sleep_for(std::min(left, kPollInterval));
    }
    return true;
}

void ChildProcess::stop(Milliseconds grace) {
    if (pid_ <= 0) {
        return;
    }
    if (!hasExited()) {
        kill(-pid_, SIGTERM);
        if (!waitFor(grace)) {
            killed_ = true;
            kill(-pid_, SIGKILL);
            if (!waitFor(kKillBound)) {
                error_ = "process " + std::to_string(pid_) + " outlived SIGKILL; left behind";
                pid_ = -1;
                return;
            }
        }
    }
    // Whatever else of its group is still there goes with it.
    kill(-pid_, SIGKILL);
    reap();
}

void ChildProcess::reap() {
    int status = 0;
    if (waitpid(pid_, &status, 0) == pid_) {
        if (WIFEXITED(status)) {
            exitCode_ = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            signal_ = WTERMSIG(status);
        }
    }
    exited_ = true;
    pid_ = -1;
}

namespace {

// One read from each stream that has something, within `wait`; a stream
// that ends (or fails) is closed and set to -1.
void readSome(pollfd (&streams)[2], std::string* (&sinks)[2], Milliseconds wait) {
    if (poll(streams, 2, static_cast<int>(wait.count())) <= 0) {
        return;
    }
    for (int i = 0; i < 2; ++i) {
        if (streams[i].fd < 0 || streams[i].revents == 0) {
            continue;
        }
        char buffer[65536];
        const ssize_t n = read(streams[i].fd, buffer, sizeof buffer);
        if (n > 0) {
            sinks[i]->append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            close(streams[i].fd);
            streams[i].fd = -1;
        }
    }
}

} // namespace

RunResult run(const std::vector<std::string>& argv, Milliseconds limit, SpawnOptions options) {
    RunResult result;
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        result.error = "no pipe";
        return result;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        result.error = "no pipe";
        return result;
    }
    options.stdoutFd = out[1];
    options.stderrFd = err[1];
    ChildProcess child;
    const bool started = child.start(argv, options);
    close(out[1]);
    close(err[1]);
    pollfd streams[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    if (started) {
        const auto deadline = Clock::now() + limit;
        auto open = [&] { return streams[0].fd >= 0 || streams[1].fd >= 0; };
        while (open() && child.running() && remainingUntil(deadline).count() > 0) {
            readSome(streams, sinks, std::min(remainingUntil(deadline), Milliseconds{50}));
        }
        if (!child.waitFor(remainingUntil(deadline))) {
            result.timedOut = true;
        }
        child.stop();
        // Once its group has gone the streams end; read what they still hold.
        const auto drained = Clock::now() + kDrainBound;
        while (open() && remainingUntil(drained).count() > 0) {
            readSome(streams, sinks, remainingUntil(drained));
        }
        result.exitCode = result.timedOut ? -1 : child.exitCode();
    } else {
        result.error = child.error();
    }
    for (pollfd& stream : streams) {
        if (stream.fd >= 0) {
            close(stream.fd);
        }
    }
    return result;
}

RunResult runShell(const std::string& command, Milliseconds limit, SpawnOptions options) {
    return run({"/bin/sh", "-c", command}, limit, std::move(options));
}

} // namespace test_support
