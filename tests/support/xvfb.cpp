/*
 * Starts a display server as a child process, learns its display number from a pipe, and runs
 * shell commands against a given display. The pipe and the log exist before the server is started,
 * since it inherits both. The number is then gathered until a newline, the end of the pipe or the
 * limit. The log is read back only when no number came, after the server has been stopped.
 */
#include "tests/support/xvfb.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace test_support {
namespace {

// The last line the server wrote to its log, to say why it did not start.
std::string lastLine(int log) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    off_t at = 0;
    // pread takes its own offset, so reading starts at 0 although the server's writes have moved
    // the offset it shares with this descriptor.
    while ((n = pread(log, buffer, sizeof buffer, at)) > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    const std::size_t start = text.rfind('\n');
    return start == std::string::npos ? text : text.substr(start + 1);
}

// An unlinked file for the server's output: nothing is left behind.
int anonymousLog() {
    const char* dir = std::getenv("TMPDIR");
    std::string name = std::string(dir && *dir ? dir : "/tmp") + "/qelvon-xvfb-XXXXXX";
    // Fills in the X's of name in place, so the unlink below gets the real path.
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) {
        unlink(name.c_str());
    }
    return fd;
}

} // namespace

bool Xvfb::start(int width, int height, Milliseconds limit) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error_ = "no pipe";
        return false;
    }
    const int log = anonymousLog();
    // -displayfd: the server takes the first free display number and writes
    // it, then a newline, once it accepts connections.
    SpawnOptions options;
    options.passFd = fds[1];
    // Without a log this is -1, and the server keeps the test's own output.
    options.stdoutFd = log;
    options.stderrFd = log;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const bool started = server_.start({program_, "-displayfd", std::to_string(fds[1]), "-screen",
                                        "0", screen, "-nolisten", "tcp", "-noreset"},
                                       options);
    // While this copy of the write end is open, the read below cannot see the end of the pipe when
    // the server exits.
    close(fds[1]);
    if (!started) {
        close(fds[0]);
        if (log >= 0) {
            close(log);
        }
        error_ = server_.error();
        return false;
    }
    std::string number;
    bool complete = false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!complete && std::chrono::steady_clock::now() < deadline) {
        pollfd wait{fds[0], POLLIN, 0};
        if (poll(&wait, 1, 100) <= 0) {
            continue;
        }
        char chunk[16];
        const ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n <= 0) {
            break; // the server closed it: it has gone
        }
        // The number may come in pieces: "9" and then "99\n" make "999".
        for (ssize_t i = 0; i < n && !complete; ++i) {
            complete = chunk[i] == '\n';
            if (!complete) {
                number += chunk[i];
            }
        }
    }
    close(fds[0]);
    if (!complete || number.empty()) {
        // Asked before stop(), after which running() is false in both cases.
        const bool exited = !server_.running();
        server_.stop();
        error_ = program_ +
                 (exited ? " exited"
                         : " gave no display within " + std::to_string(limit.count()) + " ms");
        if (log >= 0) {
            const std::string why = lastLine(log);
            if (!why.empty()) {
                error_ += ": " + why;
            }
        }
    } else {
        display_ = ":" + number;
    }
    if (log >= 0) {
        close(log);
    }
    return complete && !number.empty();
}

int runWithDisplay(const std::string& display, const std::string& command, Milliseconds limit) {
    SpawnOptions options;
    options.setEnvironment = {"DISPLAY=" + display};
    ChildProcess shell;
    if (!shell.start({"/bin/sh", "-c", command}, options)) {
        std::fprintf(stderr, "%s\n", shell.error().c_str());
        return -1;
    }
    const bool ended = shell.waitFor(limit);
    // Needed even when the shell has ended: reaping it sets the exit code returned below, and
    // background processes left in its group are killed.
    shell.stop();
    if (!ended) {
        std::fprintf(stderr, "still running after %lld ms, stopped: %s\n",
                     static_cast<long long>(limit.count()), command.c_str());
        return -1;
    }
    return shell.exitCode();
}

} // namespace test_support
