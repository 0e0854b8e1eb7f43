/*
 * Runs a private X server as a child process and lets shell commands use it. start() spawns the
 * server and blocks until its display number arrives over a pipe, and only then is there a display
 * name to give to runWithDisplay(). The object has to outlive those commands, since its destructor
 * stops the server.
 */
#include "tests/ui/xvfb.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ui::testing {

Xvfb::~Xvfb() {
    // The guard matters: kill() with -1 would signal every process the user may signal. Waiting
    // afterwards reaps the child, so no zombie stays behind.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

bool Xvfb::start(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) {
        error_ = "no pipe";
        return false;
    }
    // -displayfd: the server takes the first free display number and writes
    // it to the pipe once it accepts connections.
    std::string fd = std::to_string(fds[1]);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen",  "0",
                          screen.c_str(), "-nolisten",  "tcp",      "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go, or read() would never see end of file when the
    // server exits early.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        pid_ = -1;
        error_ = "Xvfb is not installed or cannot be run";
        return false;
    }
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    // The 10 s limit applies to each wait for a byte, not to the whole number.
    while (poll(&wait, 1, 10000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') {
            break;
        }
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        error_ = "Xvfb did not start within 10 s";
        return false;
    }
    display_ = ":" + number;
    return true;
}

int runWithDisplay(const std::string& display, const std::string& command) {
    std::string line = "DISPLAY=" + display + "; export DISPLAY; " + command;
    int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace ui::testing
