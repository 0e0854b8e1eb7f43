// A child process that the parent talks to over one stream socket, with the
// child's standard output and error in a pipe that the parent reads.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace process {

// How a child ended.
struct ExitStatus {
    bool exited = false; // by exit: then code holds its status
    int code = 0;
    int signal = 0; // otherwise the signal that ended it

    // "exited with status 1", "was killed by signal 11 (Segmentation fault)".
    std::string describe() const;
};

class ChildProcess {
public:
    // The socket is the child's file descriptor 3.
    static constexpr int kChildSocket = 3;

    ChildProcess() = default;
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // A child still running is killed and reaped.
    ~ChildProcess();

    // Starts program with the arguments (arguments[0] is its name) in the
    // parent's environment, with the NAME=value entries of `added` set over
    // it, and the parent's working directory, every signal at its
    // default and none blocked, standard input /dev/null, standard output
    // and error into the output pipe, and the socket as descriptor 3;
    // no other descriptor of the parent reaches it. The child is killed
    // when the calling thread ends (a parent-death signal set before the
    // exec), whatever the program does. The parent's ends are non-blocking
    // and close on exec. Returns false, with errno's value in errorNumber,
    // when the child cannot be started.
    bool start(const std::string& program, const std::vector<std::string>& arguments,
               int& errorNumber, const std::vector<std::string>& added = {});

    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    int socket() const { return socket_; }
    int output() const { return output_; } // -1 once it has reached its end

    // Reads what the child has written to its output so far (non-blocking)
    // and keeps its first `limit` bytes in `kept`. Returns false once the
    // output has reached its end (the child closed it, by exiting).
    bool drainOutput(std::string& kept, std::size_t limit);

    // Ends the child gently: closes the socket, so that the child reads the
    // end of its input, and waits up to `grace` for it to exit; then kills
    // it. Always reaps it. The output stays open for what the child wrote
    // last, until closeOutput or destruction.
    ExitStatus stop(std::chrono::milliseconds grace);

    // Kills the child (SIGKILL) and reaps it; the output stays open.
    ExitStatus kill();

    void closeOutput();

private:
    ExitStatus reap(bool block);
    void closeDescriptors();

    pid_t pid_ = -1;
    int socket_ = -1;
    int output_ = -1;
};

} // namespace process
