// The messages between the program and an analyzer worker, over the
// worker's socket. Each message is a fixed header and `length` bytes of
// body. Both ends are the same program on the same machine, so the header
// is in the machine's own byte order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qelvon {

enum class WorkerMessage : std::uint32_t {
    // Program to worker.
    Piece = 1, // body: one piece of CP932 text
    // Worker to program.
    Ready = 2, // the library is loaded and configured; no body
    // body: the analyzer's CP932 output for piece `id`, then the output's
    // base-form stream (base_forms.h), its last baseFormsLength bytes
    Output = 3,
    NoOutput = 4,    // the analyzer gave no text for piece `id`
    Alive = 5,       // still working on a long piece; no body
    OutOfMemory = 6, // piece `id` needed more memory than the worker had
};

struct WorkerHeader {
    std::uint32_t type = 0; // a WorkerMessage
    // Of an Output's body, the bytes at its end that are the base-form
    // stream; 0 for every other message.
    std::uint32_t baseFormsLength = 0;
    std::uint64_t id = 0;     // the piece's number, counted by the program
    std::uint64_t length = 0; // of the body: 64 bits, as a piece can exceed 4 GiB
};
static_assert(sizeof(WorkerHeader) == 24);

// The worker's half: blocking reads and writes on its socket.

// Reads through a buffer, so that a run of short pieces costs few calls.
class SocketReader {
public:
    // beforeWait is called whenever the buffer is empty and the next read
    // may wait: the moment to send what is waiting to be sent.
    SocketReader(int fd, std::function<bool()> beforeWait)
        : fd_(fd), beforeWait_(std::move(beforeWait)) {}
    // Fills data with the next size bytes; false at the end of the input,
    // on an error, or when beforeWait fails.
    bool read(void* data, std::size_t size);

private:
    int fd_;
    std::function<bool()> beforeWait_;
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    char buffer_[1 << 16];
};

// Sends one message whole. A write to a program that has gone returns
// false instead of raising SIGPIPE. An Output's base forms follow its body.
bool writeMessage(int fd, WorkerMessage type, std::uint64_t id, std::string_view body = {},
                  std::string_view baseForms = {});

// Gathers messages and sends them together: the answers to a run of short
// pieces go in one call.
class SocketWriter {
public:
    explicit SocketWriter(int fd) : fd_(fd) {}
    // Queues the message (an Output with its base forms after its body);
    // sends the queue once it is long. False when the program has gone.
    bool add(WorkerMessage type, std::uint64_t id, std::string_view body = {},
             std::string_view baseForms = {});
    // Sends what is queued. False when the program has gone.
    bool flush();

private:
    int fd_;
    std::string queued_;
};

} // namespace qelvon
