// The messages between the program and an analyzer worker, over the
// worker's socket. Each message is a fixed header and `length` bytes of
// body. Both ends are the same program on the same machine, so the header
// is in the machine's own byte order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qelvon {

enum class WorkerMessage : std::uint32_t {
    // Program to worker.
    Piece = 1, // body: one piece of CP932 text
    // body: pieces `id`, `id` + 1, ... (writePieceGroup), each answered
    // as a Piece is, in turn; sent for runs of short pieces, which cost
    // more to hand out one by one than to analyse
    PieceGroup = 9,
    // Worker to program.
    Ready = 2, // the library is loaded and configured; no body
    // body: the analyzer's CP932 output for piece `id`, then the output's
    // base-form stream (base_forms.h), its last baseFormsLength bytes
    Output = 3,
    NoOutput = 4,    // the analyzer gave no text for piece `id`
    Alive = 5,       // still working on a long piece; no body
    OutOfMemory = 6, // piece `id` needed more memory than the worker had
    // body: the output for piece `id` and its base forms as numbers of
    // lines in the worker's table of distinct lines (numbered_output.h);
    // sent for every output that does not begin with a tab or a line feed
    // (those go as Output)
    NumberedOutput = 8,
};

// The flags of a Piece.
enum PieceFlag : std::uint32_t {
    // Number this piece's output in a new table, and the outputs after it
    // in that one: the piece comes out of turn (a second try), and an
    // output of the old table that comes after it may list a line this
    // one needs.
    kNewLineTable = 1,
};

struct WorkerHeader {
    std::uint32_t type = 0; // a WorkerMessage
    // Of a Piece: its PieceFlag bits. Of an Output: how many bytes at the
    // end of its body are the output's base-form stream. 0 on every other
    // message.
    std::uint32_t detail = 0;
    std::uint64_t id = 0;     // the piece's number, counted by the program
    std::uint64_t length = 0; // of the body: 64 bits, as a piece can exceed 4 GiB
};
static_assert(sizeof(WorkerHeader) == 24);

// The body of a PieceGroup: the number of pieces, each one's length (both
// in 7-bit groups, grouped_number.h), then the pieces one after the other.
void writePieceGroup(const std::vector<std::string_view>& pieces, std::string& body);
// The pieces of a PieceGroup's body, as views into it; false when the body
// is not one (no piece, or lengths that do not add up to the rest).
bool readPieceGroup(std::string_view body, std::vector<std::string_view>& pieces);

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
