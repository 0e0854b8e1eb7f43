/*
 * Carries framed messages over a non-blocking socket in both directions. On the way out, pieces
 * queue in a deque, gather lays the unsent tail out as iovecs, and advance moves the sending
 * position by whatever sendmsg took, so a message may stop at any byte. A message stays queued
 * after it is sent, until the last of its pieces is answered or takeAll empties the queue. On the
 * way in, space and received fill either the shared buffer or one long body, and next cuts whole
 * messages from them. A call of space and its received belong together with no next between them,
 * since next may reset the buffer's offsets.
 */
#include "analysis/analyzer/pool_framing.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>

namespace qelvon {
namespace {

constexpr std::size_t kHeaderSize = sizeof(WorkerHeader);
constexpr std::size_t kSendParts = 256; // iovec entries per send: two for each message
constexpr std::size_t kReadSize = 1u << 16;
constexpr std::size_t kLongBody = 4 * kReadSize; // received on its own from this size on
// A buffer grown for a long message is given back once it is empty.
constexpr std::size_t kLargeBuffer = 4 * kReadSize;

// The number comes off the socket and may match no enumerator, in which case it falls through the
// switch to false. Piece and PieceGroup are refused because they travel only towards the worker.
bool isWorkerMessage(std::uint32_t type) {
    switch (static_cast<WorkerMessage>(type)) {
    case WorkerMessage::Ready:
    case WorkerMessage::Output:
    case WorkerMessage::NoOutput:
    case WorkerMessage::Alive:
    case WorkerMessage::OutOfMemory:
    case WorkerMessage::NumberedOutput:
        return true;
    case WorkerMessage::Piece:
    case WorkerMessage::PieceGroup:
        break;
    }
    return false;
}

} // namespace

void PieceWriter::add(std::uint64_t id, std::string_view text, std::uint32_t flags) {
    SentPiece& piece = pieces_.emplace_back();
    piece.header.type = static_cast<std::uint32_t>(WorkerMessage::Piece);
    piece.header.detail = flags;
    piece.header.id = id;
    piece.header.length = text.size();
    piece.body = text;
    piece.textBytes = text.size();
    bytes_ += text.size();
    ++count_;
}

void PieceWriter::addGroup(std::uint64_t id, const std::vector<std::string_view>& texts) {
    if (texts.size() == 1) {
        add(id, texts.front());
        return;
    }
    SentPiece& group = pieces_.emplace_back();
    writePieceGroup(texts, group.groupBody);
    group.header.type = static_cast<std::uint32_t>(WorkerMessage::PieceGroup);
    group.header.id = id;
    group.header.length = group.groupBody.size();
    // The view is taken once groupBody is complete and in its final place in the deque. A short
    // string may keep its bytes inside the object, so moving the SentPiece would leave body
    // dangling.
    group.body = group.groupBody;
    group.count = static_cast<std::uint32_t>(texts.size());
    for (std::string_view text : texts) {
        group.textBytes += text.size();
    }
    bytes_ += group.textBytes;
    count_ += texts.size();
}

// Goes on until the queue is sent or the socket is full. A full socket also returns true, so the
// caller tells the two apart with hasUnsent.
bool PieceWriter::sendSome(int socket) {
    while (hasUnsent()) {
        iovec parts[kSendParts];
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = gather(parts);
        ssize_t n = sendmsg(socket, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
        advance(static_cast<std::size_t>(n));
    }
    return true;
}

std::size_t PieceWriter::gather(std::span<iovec> parts) const {
    std::size_t count = 0;
    std::size_t skip = sentOfFirst_;
    for (std::size_t j = unsent_; j < pieces_.size() && count + 2 <= parts.size(); ++j) {
        const SentPiece& piece = pieces_[j];
        // Only the first message can be partly sent. With the header and 10 bytes of a 100-byte
        // body gone, skip falls to 10 here and one entry of 90 bytes follows; an empty body gets
        // no entry.
        if (skip < kHeaderSize) {
            parts[count++] = {reinterpret_cast<char*>(const_cast<WorkerHeader*>(&piece.header)) +
                                  skip,
                              kHeaderSize - skip};
            skip = 0;
        } else {
            skip -= kHeaderSize;
        }
        if (piece.body.size() > skip) {
            parts[count++] = {const_cast<char*>(piece.body.data()) + skip,
                              piece.body.size() - skip};
        }
        skip = 0;
    }
    return count;
}

void PieceWriter::advance(std::size_t sent) {
    // Counts from the start of the first unsent message. With H for the header size and bodies of
    // 10 and 100 bytes, sending 2H + 50 bytes completes the first message (H + 10) and leaves H +
    // 40 as sentOfFirst_ of the second.
    sent += sentOfFirst_;
    while (unsent_ < pieces_.size() && sent >= kHeaderSize + pieces_[unsent_].body.size()) {
        sent -= kHeaderSize + pieces_[unsent_].body.size();
        ++unsent_;
    }
    sentOfFirst_ = sent;
}

bool PieceWriter::isInTurn(std::uint64_t id) const {
    // A message counts as sent only when unsent_ has passed it, so a partly sent one cannot be
    // answered. For a group with id 7 and two pieces answered, the id in turn is 9.
    return unsent_ > 0 && pieces_.front().id() + pieces_.front().answered == id;
}

std::uint64_t PieceWriter::popAnswered() {
    SentPiece& front = pieces_.front();
    const std::uint64_t id = front.id() + front.answered;
    --count_;
    // count_ falls with each piece, bytes_ only when the whole message goes, since the group's
    // text is held until then. Removing the front shifts the indexes, so unsent_ falls too and
    // must be above 0, as isInTurn ensures.
    if (++front.answered == front.count) {
        bytes_ -= front.textBytes;
        pieces_.pop_front();
        --unsent_;
    }
    return id;
}

// Pieces of a group already answered are left out. The unsent rest of a message is dropped with
// its position, so a stream cut inside a message cannot be continued from here.
std::vector<std::uint64_t> PieceWriter::takeAll() {
    std::vector<std::uint64_t> ids;
    ids.reserve(count_);
    for (const SentPiece& piece : pieces_) {
        for (std::uint32_t i = piece.answered; i < piece.count; ++i) {
            ids.push_back(piece.id() + i);
        }
    }
    pieces_.clear();
    bytes_ = 0;
    count_ = 0;
    unsent_ = 0;
    sentOfFirst_ = 0;
    return ids;
}

std::string ReceivedMessage::takeBody() {
    // A body kept in longBody has at least kLongBody bytes, so an empty string means a short one.
    // After the move, body must no longer be used.
    if (!longBody.empty()) {
        return std::move(longBody);
    }
    return std::string(body);
}

MessageReader::MessageReader(std::size_t longestBody) : longestBody_(longestBody) {}

MessageReader::Received MessageReader::receive(int socket) {
    for (;;) {
        const std::span<char> into = space();
        ssize_t n = recv(socket, into.data(), into.size(), MSG_DONTWAIT);
        if (n > 0) {
            received(static_cast<std::size_t>(n));
            return Received::Some;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? Received::Nothing
                                                                  : Received::Ended;
    }
}

std::span<char> MessageReader::space() {
    // The span ends with the long body, so no byte of the following message can land in it.
    if (longHeader_ && longFilled_ < longBody_.size()) {
        return {longBody_.data() + longFilled_, longBody_.size() - longFilled_};
    }
    // Keeps at least half of kReadSize free: the first call finds 0 bytes and makes 65536. Moving
    // or growing the buffer invalidates the views of short bodies handed out earlier.
    if (buffer_.size() - end_ < kReadSize / 2) {
        // Move what is left to the front, or grow.
        moveToFront();
        if (buffer_.size() - end_ < kReadSize / 2) {
            buffer_.resize(std::max(buffer_.size() * 2, kReadSize));
        }
    }
    return {buffer_.data() + end_, buffer_.size() - end_};
}

void MessageReader::received(std::size_t count) {
    if (longHeader_ && longFilled_ < longBody_.size()) {
        longFilled_ += count;
    } else {
        end_ += count;
    }
}

MessageReader::Next MessageReader::next(ReceivedMessage& message) {
    if (invalid_) {
        return Next::Invalid;
    }
    if (longHeader_) {
        if (longFilled_ < longBody_.size()) {
            return Next::None;
        }
        message.header = *longHeader_;
        message.longBody = std::move(longBody_);
        message.body = message.longBody;
        longHeader_.reset();
        longBody_ = std::string();
        longFilled_ = 0;
        return Next::Message;
    }
    if (end_ - start_ < kHeaderSize) {
        // The buffer is reset or released here, on a later call, and not when its last message is
        // taken, because that message's body still views it.
        if (start_ == end_) {
            start_ = end_ = 0;
            releaseLargeBuffer();
        }
        return Next::None;
    }
    WorkerHeader header;
    // Copied out because a header may start at any offset, aligned or not.
    std::memcpy(&header, buffer_.data() + start_, kHeaderSize);
    const bool isOutput = header.type == static_cast<std::uint32_t>(WorkerMessage::Output);
    const bool hasBody =
        isOutput || header.type == static_cast<std::uint32_t>(WorkerMessage::NumberedOutput);
    // Checked before any room is made for the body, so longestBody_ also limits the allocation. An
    // Output of length 100 may have a detail up to 100; other types must have 0. The invalid state
    // is lasting, since without a good length the next header cannot be found.
    if (!isWorkerMessage(header.type) || (!hasBody && header.length != 0) ||
        header.detail > (isOutput ? header.length : 0) || header.length > longestBody_) {
        invalid_ = true;
        return Next::Invalid;
    }
    const std::size_t available = end_ - start_ - kHeaderSize;
    if (header.length > available) {
        const auto length = static_cast<std::size_t>(header.length);
        if (length >= kLongBody) {
            // The rest of it goes straight into its own string.
            longHeader_ = header;
            longBody_.resize(length);
            // The message is longer than what is buffered, so all the remaining bytes belong to it
            // and the buffer can be emptied.
            std::memcpy(longBody_.data(), buffer_.data() + start_ + kHeaderSize, available);
            longFilled_ = available;
            start_ = end_ = 0;
            releaseLargeBuffer();
        } else if (const std::size_t whole = kHeaderSize + length;
                   whole > buffer_.size() - start_) {
            // Make room for all of it at once.
            moveToFront();
            if (whole + kReadSize / 2 > buffer_.size()) {
                // The extra kReadSize keeps space from having to move or grow the buffer again
                // before this message is whole.
                buffer_.resize(whole + kReadSize);
            }
        }
        // start_ still points at the header, which is read and checked again on the next call.
        return Next::None;
    }
    message.header = header;
    message.body = std::string_view(buffer_.data() + start_ + kHeaderSize,
                                    static_cast<std::size_t>(header.length));
    // Clears a long body left from an earlier message, which takeBody would otherwise return.
    message.longBody = std::string();
    start_ += kHeaderSize + static_cast<std::size_t>(header.length);
    return Next::Message;
}

void MessageReader::moveToFront() {
    if (start_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
        end_ -= start_;
        start_ = 0;
    }
}

void MessageReader::releaseLargeBuffer() {
    if (buffer_.size() > kLargeBuffer) {
        // Assigning a new vector gives the memory back, where clear would keep the capacity.
        // Callers set both offsets to 0 first.
        buffer_ = std::vector<char>();
    }
}

} // namespace qelvon
