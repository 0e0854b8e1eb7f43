// Walking the marks of counted chunks through the manuscript figures on
// threads of their own, a few batches behind the counting: the counting
// thread counts the next batch meanwhile. Each batch goes through the
// stages in order (marking it, then walking it through the figures), each
// stage on a thread of its own, batch by batch. drainStage() waits until
// every batch handed over went through a stage (the bytes a stage reads
// may go then); drain() until they went through them all, after which the
// counting thread may use the figures.
#pragma once

#include "counting/manuscript_chunk.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace qelvon {

class ChunkWalker {
public:
    static constexpr std::size_t kChunks = 512; // a batch: 32 KiB of text
    static constexpr std::size_t kBatches = 16; // batches in flight
    static constexpr std::size_t kCopy = 72;    // a chunk's bytes and those its loads reach

    struct Batch {
        std::size_t chunks = 0;
        const unsigned char* first = nullptr; // CP932: the chunks follow it, 64 bytes each
        std::uint64_t carry = 0; // CP932: byte 0 is the trail byte of the character before
        std::array<const unsigned char*, kChunks> at; // UTF-8: each chunk's first byte
        std::array<std::uint64_t, kChunks> starts;    // CP932: double-byte characters' first bytes
        std::array<ChunkMarks, kChunks> marks;
        // On the walker's threads, which must not read the block's bytes
        // after it was handed over: the bytes the walk may read (of the
        // chunks copied), the bytes after the chunks that the rules take
        // one character at a time (at most a chunk's and a character's),
        // and the end of the block.
        bool onWalker = false;
        bool afterBytes = false; // the first chunk follows bytes the byte rules took
        std::array<std::uint64_t, kChunks / 64> copied;
        std::array<std::array<unsigned char, kCopy>, kChunks> copies;
        std::size_t restSize = 0;
        std::array<unsigned char, kCopy> rest;
        // UTF-8: the rest's first restSteps bytes are stepped through, the
        // others only looked at (a broken character is told by the byte
        // after it); or the rest finishes the character the last block cut.
        std::size_t restSteps = 0;
        bool restJoins = false;
        bool ends = false;
        bool endsWithLineFeed = false;
        // CP932: at a block's end, the bytes of a batch whose marking has
        // not begun are copied into the batch, so that the block may go
        // at once rather than wait for it (releaseBytes()).
        enum Source : std::uint8_t { kInBlock, kMarking, kCopied };
        std::atomic<std::uint8_t> source{kInBlock};
        std::array<unsigned char, kChunks * 64 + kCopy> own;
        // For the first stage, after the marks: copies the bytes the walk
        // may read on the walker's threads (the block's go once it is
        // marked): those of a chunk with notation or a 底 at a line's
        // start, where the walk tells characters apart, and those of the
        // chunks after a 底 up to the next character (control bytes are
        // none), where it goes on telling them apart; and after bytes the
        // rules took, or a block's end, those of the next chunk. chunkAt(k)
        // is chunk k's first byte, of which the walk reads `length`;
        // copyNext carries from one batch to the next.
        template <class ChunkAt>
        void copyForWalk(bool& copyNext, std::size_t length, ChunkAt chunkAt) {
            copied.fill(0);
            for (std::size_t k = 0; k < chunks; ++k) {
                const ChunkMarks& m = marks[k];
                const bool needed = copyNext || (m.others | m.lineStarters) != 0;
                copyNext = m.lineStarters != 0 || (copyNext && m.characters == 0);
                if (needed) {
                    std::memcpy(copies[k].data(), chunkAt(k), length);
                    copied[k / 64] |= 1ULL << (k % 64);
                }
            }
            if (restSize > 0 || ends) {
                copyNext = true; // a line may go on from those bytes, or from the block's end
            }
        }
        // For the first stage, before it reads the bytes: first is the
        // copy's if the bytes were copied.
        void beginMarking() {
            std::uint8_t inBlock = kInBlock;
            if (!source.compare_exchange_strong(inBlock, kMarking, std::memory_order_acq_rel)) {
                first = own.data();
            }
        }
    };
    using Stage = std::function<void(Batch&)>;

    // Starts a thread for each stage; throws std::system_error when there
    // are none to be had (the caller then takes the batches itself).
    explicit ChunkWalker(std::vector<Stage> stages);
    // Walks what was handed over, then ends the threads.
    ~ChunkWalker();
    ChunkWalker(const ChunkWalker&) = delete;
    ChunkWalker& operator=(const ChunkWalker&) = delete;

    // A batch to fill (waits while every batch is in a stage), then handed
    // over by submit().
    Batch& next();
    void submit();
    void drain();
    // Waits until every batch handed over went through the given stage.
    void drainStage(std::size_t stage);
    // Before the bytes the batches were made from go: each batch whose
    // first stage has not begun is kept by keep(batch) (which copies its
    // bytes into it), the last ones first, and the first stage is waited
    // for only in the batches it began.
    void releaseBytes(const std::function<void(Batch&)>& keep);

private:
    // A count of batches that one thread raises and the next waits on, on
    // a cache line of its own; the thread that waits on it says when it is
    // about to sleep, for the other to wake it.
    struct alignas(64) Count {
        std::atomic<std::uint64_t> value{0};
        std::atomic<bool> waiterAsleep{false};
        std::atomic<bool> drainerAsleep{false}; // the counting thread, in drainStage()
    };
    struct Thread {
        Stage stage;
        std::thread thread;
    };

    void run(std::size_t stage);
    // Waits until the first `count` batches went through the given stage.
    void drainStageTo(std::size_t stage, std::uint64_t count);

    std::unique_ptr<std::array<Batch, kBatches>> batches_;
    // counts_[0]: batches handed over; counts_[s + 1]: batches through stage s.
    std::unique_ptr<Count[]> counts_;
    std::vector<Thread> threads_;
};

// A counter's walker: made for the first block worth it and kept for the
// later ones; none when no thread can be had (and then not tried again),
// the counter walking its batches itself.
class KeptWalker {
public:
    // The walker for a block, or nullptr.
    ChunkWalker* forBlock(bool worthIt,
                          const std::function<std::vector<ChunkWalker::Stage>()>& stages);
    // The walker for a block of a counter's figures, or nullptr: for a
    // large block once a '-' beginning a line no longer matters (asked of
    // dashesMatter() only until a block went to the walker, which may be
    // changing the figures after that). resume() is called when the walker
    // takes a block after blocks that were not walked, to go on from where
    // the figures stand; a block that is not walked waits for the walk of
    // those before it. Its two stages are mark (the chunks' marks) and walk
    // (the marks through the figures): each takes about as long as counting,
    // and so each has a thread of its own.
    ChunkWalker* forFigures(bool large, const std::function<bool()>& dashesMatter,
                            const ChunkWalker::Stage& mark, const ChunkWalker::Stage& walk,
                            const std::function<void()>& resume);
    // Waits until the walker, if any, has walked everything handed over.
    void drain() const {
        if (walker_) {
            walker_->drain();
        }
    }
    // Waits for the walk, and forgets the blocks walked: for a counter back
    // at its start.
    void restart() {
        drain();
        dashesDone_ = walkedLast_ = false;
    }

private:
    std::unique_ptr<ChunkWalker> walker_;
    bool refused_ = false;
    bool dashesDone_ = false; // a block went to the walker
    bool walkedLast_ = false; // the last block went to the walker
};

} // namespace qelvon
