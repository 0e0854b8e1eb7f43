// Reads a file to its end a few blocks ahead of the one who counts them, on
// a thread of its own, so that copying the bytes from the system overlaps
// with counting them. The counting itself stays on the caller's thread, in
// order, block by block.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace qelvon {

class BlockReader {
public:
    // Starts reading fd (which must stay open while this lives) in blocks of
    // blockSize bytes, at most blocksAhead blocks ahead of next(). Where the
    // memory for them cannot be had, the blocks are smaller, down to a page;
    // std::bad_alloc when not even that can be had.
    BlockReader(int fd, std::size_t blockSize, std::size_t blocksAhead = 3);
    ~BlockReader();
    BlockReader(const BlockReader&) = delete;
    BlockReader& operator=(const BlockReader&) = delete;

    // The next block, valid until the next call; empty at the end of the
    // file or after a read error.
    std::span<const unsigned char> next();
    // The errno of the read error that ended the file early, or 0.
    int error() const;

private:
    // One read of block i's buffer; the size read, or -1 with error_ set.
    long readInto(std::size_t i);
    void readAhead();

    // Frees a buffer taken from std::aligned_alloc.
    struct FreeBuffer {
        void operator()(unsigned char* p) const;
    };

    const int fd_;
    std::size_t blockSize_;
    // Each buffer starts on a page: the system copies into a page-aligned
    // buffer several times faster than into one 16 bytes off (as malloc
    // gives), and that copy is most of a count's time.
    std::vector<std::unique_ptr<unsigned char[], FreeBuffer>> buffers_;
    std::vector<long> sizes_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t produced_ = 0; // blocks read so far (the last may be the end)
    std::size_t released_ = 0; // blocks the counter has finished with
    std::size_t taken_ = 0;    // blocks handed out by next()
    bool ended_ = false;       // the reader has read the end or an error
    bool stopping_ = false;
    int error_ = 0;
    std::thread thread_;
    bool threaded_ = false;
};

} // namespace qelvon
