#include "platform/process/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string_view>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace process {
namespace {

// A descriptor above the ones the child sets up (0 to 3), so that no dup2
// there has the same descriptor on both sides, which would keep its
// close-on-exec flag.
constexpr int kLowestParentDescriptor = 10;

int raised(int fd) {
    if (fd < 0 || fd >= kLowestParentDescriptor) {
        return fd;
    }
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, kLowestParentDescriptor);
    int saved = errno;
    close(fd);
    errno = saved;
    return moved;
}

void closeIfOpen(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

// The name of a NAME=value entry, with its "=".
std::string_view nameOf(std::string_view entry) {
    const std::size_t equals = entry.find('=');
    return entry.substr(0, equals == std::string_view::npos ? entry.size() : equals + 1);
}

// The parent's environment with the entries of `added` set over it.
std::vector<char*> environmentWith(const std::vector<std::string>& added) {
    std::vector<char*> out;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view name = nameOf(*entry);
        bool replaced = false;
        for (const std::string& a : added) {
            replaced = replaced || nameOf(a) == name;
        }
        if (!replaced) {
            out.push_back(*entry);
        }
    }
    for (const std::string& a : added) {
        out.push_back(const_cast<char*>(a.c_str()));
    }
    out.push_back(nullptr);
    return out;
}

ExitStatus statusOf(int wstatus) {
    ExitStatus s;
    if (WIFEXITED(wstatus)) {
        s.exited = true;
        s.code = WEXITSTATUS(wstatus);
    } else if (WIFSIGNALED(wstatus)) {
        s.signal = WTERMSIG(wstatus);
    }
    return s;
}

// What the child does between its start and the exec, all made before the
// start: it shares the parent's memory until then and may only make calls
// that are safe in a signal handler.
struct ChildSetUp {
    const char* program;
    char** argv;
    char** environment;
    pid_t parent;
    int socket; // becomes descriptor 3
    int output; // becomes standard output and error
    int report; // receives errno when the set-up or the exec fails
};

// The child's side, on a stack of its own. Not instrumented by the address
// sanitizer: the stack is given back once the child has gone, and the
// marks the sanitizer leaves for its frames would outlive it.
__attribute__((no_sanitize("address"))) int becomeChild(void* argument) {
    const ChildSetUp& setUp = *static_cast<const ChildSetUp*>(argument);
    // The child dies with the thread that started it, whatever program it
    // becomes: the signal stays set across exec. A parent gone before this
    // line is caught by the test after it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != setUp.parent) {
        _exit(127);
    }
    // Signals the parent ignores or handles (a window system may do either)
    // are the child's own matter again, then none is blocked: the parent
    // blocked them all for the start, so that none of its handlers runs in
    // the child while the two share memory.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) {
        sigaction(signal, &fallback, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    int input = open("/dev/null", O_RDONLY);
    if (input < 0 || dup2(input, 0) < 0 || dup2(setUp.output, 1) < 0 || dup2(setUp.output, 2) < 0 ||
        dup2(setUp.socket, ChildProcess::kChildSocket) < 0) {
        int error = errno;
        [[maybe_unused]] ssize_t n = write(setUp.report, &error, sizeof error);
        _exit(127);
    }
    // The parent's other descriptors end with the exec, those it opened
    // without close-on-exec too (the report pipe stays until then).
    close_range(ChildProcess::kChildSocket + 1, ~0u, CLOSE_RANGE_CLOEXEC);
    execve(setUp.program, setUp.argv, setUp.environment);
    int error = errno;
    [[maybe_unused]] ssize_t n = write(setUp.report, &error, sizeof error);
    _exit(127);
}

// Starts the child as posix_spawn does: in the parent's memory, the parent
// suspended until the child has called exec or exited, so that no page of
// the parent is copied or marked for copying (a fork of a large program
// costs milliseconds). The pid, or -1 with errno set.
pid_t startChild(ChildSetUp& setUp) {
    constexpr std::size_t kStackSize = 256 * 1024;
    void* stack = mmap(nullptr, kStackSize, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED) {
        return -1;
    }
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    const pid_t pid = clone(becomeChild, static_cast<char*>(stack) + kStackSize,
                            CLONE_VM | CLONE_VFORK | SIGCHLD, &setUp);
    const int error = errno;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    munmap(stack, kStackSize);
    errno = error;
    return pid;
}

} // namespace

std::string ExitStatus::describe() const {
    if (exited) {
        return "exited with status " + std::to_string(code);
    }
    std::string out = "was killed by signal " + std::to_string(signal);
    if (const char* name = strsignal(signal)) {
        out += " (";
        out += name;
        out += ')';
    }
    return out;
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(other.pid_), socket_(other.socket_), output_(other.output_) {
    other.pid_ = -1;
    other.socket_ = -1;
    other.output_ = -1;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        kill();
        closeDescriptors();
        pid_ = other.pid_;
        socket_ = other.socket_;
        output_ = other.output_;
        other.pid_ = -1;
        other.socket_ = -1;
        other.output_ = -1;
    }
    return *this;
}

ChildProcess::~ChildProcess() {
    kill();
    closeDescriptors();
}

bool ChildProcess::start(const std::string& program, const std::vector<std::string>& arguments,
                         int& errorNumber, const std::vector<std::string>& added) {
    kill();
    closeDescriptors();
    int sockets[2] = {-1, -1};
    int pipeEnds[2] = {-1, -1};
    auto fail = [&](int error) {
        for (int fd : {sockets[0], sockets[1], pipeEnds[0], pipeEnds[1]}) {
            if (fd >= 0) {
                close(fd);
            }
        }
        errorNumber = error;
        return false;
    };
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
        return fail(errno);
    }
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return fail(errno);
    }
    for (int* fd : {&sockets[0], &sockets[1], &pipeEnds[0], &pipeEnds[1]}) {
        *fd = raised(*fd);
        if (*fd < 0) {
            return fail(errno);
        }
    }

    // Everything the child needs is made before it starts.
    int report[2] = {-1, -1}; // the child's errno when exec fails
    if (pipe2(report, O_CLOEXEC) != 0) {
        return fail(errno);
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> environment = environmentWith(added);
    ChildSetUp setUp{program.c_str(), argv.data(), environment.data(), getpid(),
                     sockets[1],      pipeEnds[1], report[1]};
    const pid_t pid = startChild(setUp);
    if (pid < 0) {
        int error = errno;
        close(report[0]);
        close(report[1]);
        return fail(error);
    }
    close(report[1]);
    int childError = 0;
    ssize_t got;
    do {
        got = read(report[0], &childError, sizeof childError);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof childError)) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return fail(childError);
    }
    close(sockets[1]);
    close(pipeEnds[1]);
    sockets[1] = pipeEnds[1] = -1;
    fcntl(sockets[0], F_SETFL, fcntl(sockets[0], F_GETFL) | O_NONBLOCK);
    fcntl(pipeEnds[0], F_SETFL, fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);
    pid_ = pid;
    socket_ = sockets[0];
    output_ = pipeEnds[0];
    return true;
}

bool ChildProcess::drainOutput(std::string& kept, std::size_t limit) {
    while (output_ >= 0) {
        char buffer[4096];
        ssize_t n = read(output_, buffer, sizeof buffer);
        if (n > 0) {
            std::size_t room = limit > kept.size() ? limit - kept.size() : 0;
            kept.append(buffer, std::min(room, static_cast<std::size_t>(n)));
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return true;
        }
        closeIfOpen(output_); // the end, or an error that leaves nothing to read
    }
    return false;
}

ExitStatus ChildProcess::reap(bool block) {
    ExitStatus status;
    if (pid_ <= 0) {
        return status;
    }
    int wstatus = 0;
    pid_t done;
    do {
        done = waitpid(pid_, &wstatus, block ? 0 : WNOHANG);
    } while (done < 0 && errno == EINTR);
    if (done == pid_ || (done < 0 && errno == ECHILD)) {
        status = statusOf(wstatus);
        pid_ = -1;
        closeIfOpen(socket_); // the output stays: what the child last wrote is still to read
    }
    return status;
}

ExitStatus ChildProcess::stop(std::chrono::milliseconds grace) {
    if (pid_ <= 0) {
        return {};
    }
    closeIfOpen(socket_);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    for (;;) {
        ExitStatus status = reap(false);
        if (pid_ <= 0) {
            return status;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return kill();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

ExitStatus ChildProcess::kill() {
    if (pid_ <= 0) {
        return {};
    }
    ::kill(pid_, SIGKILL);
    return reap(true);
}

void ChildProcess::closeOutput() {
    closeIfOpen(output_);
}

void ChildProcess::closeDescriptors() {
    closeIfOpen(socket_);
    closeIfOpen(output_);
}

} // namespace process
