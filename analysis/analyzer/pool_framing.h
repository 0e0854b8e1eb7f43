// The program's half of the worker protocol (worker_protocol.h): the
// messages on one worker's socket, read and written without blocking, so
// that the pool can serve all its workers from one thread. Neither class
// knows the pool: PieceWriter sends pieces and says which one an answer may
// be for, MessageReader cuts what arrives into messages. Each does its
// socket call in one place (sendSome, receive) and can be driven without a
// socket too (gather/advance, space/received), as the tests and the fuzz
// target drive them.
#pragma once

#include "analysis/analyzer/worker_protocol.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/uio.h>
#include <vector>

namespace qelvon {

// A message of pieces sent to a worker and not yet wholly answered: one
// Piece, or a PieceGroup of `count` pieces from id() on.
struct SentPiece {
    WorkerHeader header; // sent before the body; its address goes to sendmsg
    std::string_view body;
    std::string groupBody;   // a group's body, which body views
    std::uint32_t count = 1; // pieces
    std::uint32_t answered = 0;
    std::size_t textBytes = 0; // of the pieces
    std::uint64_t id() const { return header.id; }
};

// The pieces given to one worker, in the order given, from the oldest not
// yet answered on. The worker answers them in that order, each only once
// it has read the message that holds it whole.
class PieceWriter {
public:
    // Queues a piece (its text must stay valid until it is answered or
    // taken back) behind the others, with its flags (PieceFlag).
    void add(std::uint64_t id, std::string_view text, std::uint32_t flags = 0);
    // Queues the pieces id, id + 1, ... as one PieceGroup (one piece alone
    // goes as a Piece). Their text is copied.
    void addGroup(std::uint64_t id, const std::vector<std::string_view>& texts);

    // Whether some of a queued message is still to be sent.
    bool hasUnsent() const { return unsent_ < pieces_.size(); }

    // Sends what the non-blocking socket takes now, many messages in one
    // call. False when the socket has failed: the worker has gone.
    bool sendSome(int socket);

    // sendSome without the socket: parts receives what is left to send,
    // from the first byte not sent on, as header and body entries of whole
    // messages while they fit (at least two entries); returns how many.
    // advance(n) says that n bytes of it went.
    std::size_t gather(std::span<iovec> parts) const;
    void advance(std::size_t sent);

    // Whether an answer to piece id is in turn: id is the oldest piece not
    // answered, and the message that holds it has been sent whole.
    bool isInTurn(std::uint64_t id) const;
    // Notes that the oldest piece, which isInTurn, is answered; its id.
    std::uint64_t popAnswered();
    // The ids of every piece not answered, oldest first; the writer is
    // empty after.
    std::vector<std::uint64_t> takeAll();

    bool empty() const { return pieces_.empty(); }
    // The pieces not answered.
    std::size_t count() const { return count_; }
    // The text bytes of the messages queued.
    std::size_t bytes() const { return bytes_; }

private:
    // deque: its elements stay where they are as messages come and go, so
    // that the iovecs may point at their headers and bodies.
    std::deque<SentPiece> pieces_;
    std::size_t bytes_ = 0;
    std::size_t count_ = 0;
    std::size_t unsent_ = 0;      // index of the first message not wholly sent
    std::size_t sentOfFirst_ = 0; // bytes of that message already sent
};

// One message from a worker.
struct ReceivedMessage {
    WorkerHeader header;
    // The body: for a short one a view into the reader's buffer, valid
    // until the reader is used again; a long one is received straight
    // into longBody (it may be hundreds of MB) and body views that.
    std::string_view body;
    std::string longBody;
    // The body as a string of its own: the long one moved, a short one
    // copied.
    std::string takeBody();
};

// Cuts the bytes a worker sends into messages. Short messages go through
// a buffer, so that a run of short answers costs few calls; the body of a
// long output goes straight into the string that the corpus is given.
class MessageReader {
public:
    // A message whose body is longer than longestBody is invalid (the
    // default: any body a string can hold).
    explicit MessageReader(std::size_t longestBody = std::string().max_size());

    enum class Received {
        Some,    // bytes arrived: take the messages (next)
        Nothing, // nothing to read now
        Ended,   // the worker has closed its end, or the socket failed
    };
    // Reads what the non-blocking socket has now, up to the free space.
    Received receive(int socket);

    // receive without the socket: where the next bytes go (never empty),
    // and how many were put there.
    std::span<char> space();
    void received(std::size_t count);

    enum class Next {
        Message, // message holds the next one
        None,    // no whole message is there yet
        Invalid, // the bytes are no message a worker sends; the reader is
                 // of no further use
    };
    // Takes the next whole message.
    Next next(ReceivedMessage& message);

private:
    // Moves what is left in the buffer to its front.
    void moveToFront();
    // Gives back a buffer that grew for a long message.
    void releaseLargeBuffer();

    std::size_t longestBody_;
    std::vector<char> buffer_; // received, not yet taken as messages
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    // A long output being received into its own string.
    std::optional<WorkerHeader> longHeader_;
    std::string longBody_;
    std::size_t longFilled_ = 0;
    bool invalid_ = false;
};

} // namespace qelvon
