// Walking the marks of counted chunks through the manuscript figures on a
// thread of its own, a few batches behind the counting: the counting thread
// counts and marks the next batch meanwhile. The walk is in order, batch by
// batch; drain() waits until everything handed over is walked, after which
// the counting thread may use the figures (and the bytes may go).
#pragma once

#include "counting/manuscript_chunk.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace qelvon {

class ChunkWalker {
public:
    static constexpr std::size_t kChunks = 256; // a batch: 16 KiB of text
    static constexpr std::size_t kBatches = 4;  // batches in flight

    struct Batch {
        std::size_t chunks = 0;
        std::array<const unsigned char*, kChunks> at; // each chunk's first byte
        std::array<std::uint64_t, kChunks> starts;    // double-byte characters' first bytes
        std::array<ChunkMarks, kChunks> marks;
    };
    using Walk = std::function<void(const Batch&)>;

    // Starts the thread; throws std::system_error when there is none to be
    // had (the caller then walks the batches itself).
    explicit ChunkWalker(Walk walk);
    // Walks what was handed over, then ends the thread.
    ~ChunkWalker();
    ChunkWalker(const ChunkWalker&) = delete;
    ChunkWalker& operator=(const ChunkWalker&) = delete;

    // A batch to fill (waits while every batch is being walked), then
    // handed over by submit().
    Batch& next();
    void submit();
    void drain();

private:
    void run();

    Walk walk_;
    std::unique_ptr<std::array<Batch, kBatches>> batches_;
    std::atomic<std::uint64_t> submitted_{0};
    std::atomic<std::uint64_t> walked_{0};
    // A thread about to sleep says so, for the other to wake it.
    std::atomic<bool> walkerAsleep_{false};
    std::atomic<bool> counterAsleep_{false};
    std::thread thread_;
};

} // namespace qelvon
