/*
 * Packs pieces into group bodies and moves messages with calls that wait for the socket.
 * SocketReader fills exact sizes from a small buffer, and SocketWriter collects short messages and
 * passes long ones to writeMessage. Both directions resume after partial transfers and EINTR but
 * take any other error, EAGAIN included, as failure, so they need a blocking descriptor.
 */
#include "analysis/analyzer/worker_protocol.h"

#include "analysis/analyzer/grouped_number.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace qelvon {

// All the lengths come before the text: pieces of 3 and 5 bytes give the numbers 2, 3, 5 and then
// 8 bytes of text.
void writePieceGroup(const std::vector<std::string_view>& pieces, std::string& body) {
    body.clear();
    appendGroupedNumber(body, pieces.size());
    for (std::string_view piece : pieces) {
        appendGroupedNumber(body, piece.size());
    }
    for (std::string_view piece : pieces) {
        body.append(piece);
    }
}

// The pieces are views into body, which must outlive them. They are filled in only after every
// check has passed, so a false return leaves the list empty.
bool readPieceGroup(std::string_view body, std::vector<std::string_view>& pieces) {
    pieces.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(body.data());
    const auto* end = p + body.size();
    std::uint64_t count = 0;
    // Each piece takes a byte of length at least.
    if (!readGroupedNumber(p, end, count) || count == 0 ||
        count > static_cast<std::uint64_t>(end - p)) {
        return false;
    }
    // The count is at most the number of bytes left, so a short body cannot ask for a huge vector.
    std::vector<std::uint64_t> lengths(static_cast<std::size_t>(count));
    std::uint64_t total = 0;
    for (std::uint64_t& length : lengths) {
        if (!readGroupedNumber(p, end, length) || length > static_cast<std::uint64_t>(end - p)) {
            return false;
        }
        total += length;
    }
    // The text must fit exactly: lengths 3 and 5 need 8 bytes after them, and 7 or 9 are refused.
    if (total != static_cast<std::uint64_t>(end - p)) {
        return false;
    }
    const char* text = reinterpret_cast<const char*>(p);
    for (std::uint64_t length : lengths) {
        pieces.emplace_back(text, static_cast<std::size_t>(length));
        text += length;
    }
    return true;
}

// Returns true only with all size bytes in place; after false, data may be partly filled.
// beforeWait_ runs before each read of the descriptor, not when the buffer already has enough, and
// can stop the wait by returning false.
bool SocketReader::read(void* data, std::size_t size) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        if (start_ < end_) {
            std::size_t n = std::min(size, end_ - start_);
            std::memcpy(p, buffer_ + start_, n);
            start_ += n;
            p += n;
            size -= n;
            continue;
        }
        if (beforeWait_ && !beforeWait_()) {
            return false;
        }
        // A long body goes straight to its place; short ones through the buffer.
        const bool direct = size >= sizeof buffer_;
        // A direct read asks for no more than is still missing, so it takes nothing of the next
        // message. A buffered read may take more, which stays for later calls.
        ssize_t n = direct ? ::read(fd_, p, size) : ::read(fd_, buffer_, sizeof buffer_);
        if (n > 0) {
            if (direct) {
                p += n;
                size -= static_cast<std::size_t>(n);
            } else {
                start_ = 0;
                end_ = static_cast<std::size_t>(n);
            }
        } else if (n == 0 || errno != EINTR) {
            return false;
        }
    }
    return true;
}

bool writeMessage(int fd, WorkerMessage type, std::uint64_t id, std::string_view body,
                  std::string_view baseForms) {
    WorkerHeader header;
    header.type = static_cast<std::uint32_t>(type);
    // The detail tells the receiver where the base forms begin: 70 bytes of body and 30 of base
    // forms give length 100 and detail 30.
    header.detail = static_cast<std::uint32_t>(baseForms.size());
    header.id = id;
    header.length = body.size() + baseForms.size();
    iovec parts[3] = {{&header, sizeof header},
                      {const_cast<char*>(body.data()), body.size()},
                      {const_cast<char*>(baseForms.data()), baseForms.size()}};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = 3;
    while (message.msg_iovlen > 0) {
        ssize_t n = sendmsg(fd, &message, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        auto sent = static_cast<std::size_t>(n);
        // Drops the entries that went whole, and empty ones with them. If the header and 15 bytes
        // go of a 10-byte body and 20 bytes of base forms, only the base forms remain, 5 bytes in.
        while (message.msg_iovlen > 0 && sent >= message.msg_iov[0].iov_len) {
            sent -= message.msg_iov[0].iov_len;
            ++message.msg_iov;
            --message.msg_iovlen;
        }
        if (message.msg_iovlen > 0) {
            message.msg_iov[0].iov_base = static_cast<char*>(message.msg_iov[0].iov_base) + sent;
            message.msg_iov[0].iov_len -= sent;
        }
    }
    return true;
}

namespace {

// From this length on the queue is sent at once: often enough for the
// program to hand out more pieces while the worker is still busy with the
// ones it has, seldom enough to cost little.
constexpr std::size_t kQueueLimit = 32 * 1024;

bool sendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool SocketWriter::add(WorkerMessage type, std::uint64_t id, std::string_view body,
                       std::string_view baseForms) {
    if (body.size() + baseForms.size() >= kQueueLimit) {
        // A long output goes by itself, without a copy.
        return flush() && writeMessage(fd_, type, id, body, baseForms);
    }
    WorkerHeader header;
    header.type = static_cast<std::uint32_t>(type);
    header.detail = static_cast<std::uint32_t>(baseForms.size());
    header.id = id;
    header.length = body.size() + baseForms.size();
    queued_.append(reinterpret_cast<const char*>(&header), sizeof header);
    queued_.append(body);
    queued_.append(baseForms);
    // True may mean only that the message is queued. It stays there until a later add sends the
    // queue or flush is called, and a socket failure shows only then.
    return queued_.size() < kQueueLimit || flush();
}

bool SocketWriter::flush() {
    bool sent = sendAll(fd_, queued_.data(), queued_.size());
    // Cleared even after a failure, because part of the queue may have gone and sending it again
    // would repeat those bytes.
    queued_.clear();
    return sent;
}

} // namespace qelvon
