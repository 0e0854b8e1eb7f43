/*
 * Fills a ring of page-aligned buffers from a descriptor and hands them out in file order. Block i
 * lives in slot i modulo the number of buffers, and the counters guarded by mutex_ tell which
 * slots are full and which may be overwritten. Normally a second thread fills the slots while
 * next() waits for them; without one, next() does the reading itself. A size of zero or less marks
 * the end in both cases.
 */
#include "counting/counting_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <system_error>
#include <unistd.h>

namespace qelvon {

BlockReader::BlockReader(int fd, std::size_t blockSize, std::size_t blocksAhead)
    : fd_(fd), blockSize_(blockSize), sizes_(blocksAhead < 2 ? 2 : blocksAhead, 0) {
    constexpr std::size_t kPage = 4096;
    // Short of memory, the file is read in smaller blocks, down to a page,
    // rather than not at all.
    for (;;) {
        // aligned_alloc wants a multiple of the alignment: 5000 bytes become 8192.
        const std::size_t rounded = (blockSize_ + kPage - 1) / kPage * kPage;
        buffers_.reserve(sizes_.size());
        while (buffers_.size() < sizes_.size()) {
            auto* buffer = static_cast<unsigned char*>(std::aligned_alloc(kPage, rounded));
            if (buffer == nullptr) {
                break;
            }
            buffers_.emplace_back(buffer);
        }
        if (buffers_.size() == sizes_.size()) {
            break;
        }
        // A partial set is freed before retrying, which leaves room for the smaller blocks and
        // keeps all buffers one size.
        buffers_.clear();
        if (blockSize_ <= kPage) {
            throw std::bad_alloc();
        }
        blockSize_ = std::max(kPage, blockSize_ / 2);
    }
    try {
        thread_ = std::thread([this] { readAhead(); });
        threaded_ = true;
    } catch (const std::system_error&) {
        threaded_ = false; // no thread to be had: next() reads each block itself
    }
}

void BlockReader::FreeBuffer::operator()(unsigned char* p) const {
    std::free(p);
}

BlockReader::~BlockReader() {
    if (threaded_) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
}

long BlockReader::readInto(std::size_t i) {
    for (;;) {
        const ssize_t got = ::read(fd_, buffers_[i % buffers_.size()].get(), blockSize_);
        if (got >= 0) {
            return static_cast<long>(got);
        }
        if (errno != EINTR) {
            std::lock_guard lock(mutex_);
            error_ = errno;
            return -1;
        }
    }
}

void BlockReader::readAhead() {
    for (std::size_t i = 0;; ++i) {
        {
            std::unique_lock lock(mutex_);
            // With 3 buffers, blocks 0 to 2 are read at once; block 3 reuses the first buffer, so
            // it waits until the second next() sets released_ to 1.
            changed_.wait(lock, [&] { return stopping_ || i - released_ < buffers_.size(); });
            if (stopping_) {
                return;
            }
        }
        // Read without the lock, so that next() can hand out finished blocks meanwhile.
        const long got = readInto(i);
        {
            std::lock_guard lock(mutex_);
            sizes_[i % sizes_.size()] = got;
            produced_ = i + 1;
            ended_ = got <= 0;
        }
        changed_.notify_all();
        if (got <= 0) {
            return;
        }
    }
}

std::span<const unsigned char> BlockReader::next() {
    std::unique_lock lock(mutex_);
    // The thread has returned after the end, so waiting for another block would never finish.
    if (taken_ > 0 && sizes_[(taken_ - 1) % sizes_.size()] <= 0) {
        return {}; // the end was handed out already
    }
    released_ = taken_; // the block handed out last is done with
    if (threaded_) {
        lock.unlock();
        changed_.notify_all();
        lock.lock();
        changed_.wait(lock, [&] { return produced_ > taken_; });
    } else {
        // readInto() locks mutex_ itself to record an error, so holding it here would deadlock.
        lock.unlock();
        const long got = readInto(taken_);
        lock.lock();
        sizes_[taken_ % sizes_.size()] = got;
        produced_ = taken_ + 1;
    }
    const std::size_t i = taken_++;
    const long size = sizes_[i % sizes_.size()];
    if (size <= 0) {
        return {};
    }
    return {buffers_[i % buffers_.size()].get(), static_cast<std::size_t>(size)};
}

int BlockReader::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

} // namespace qelvon
