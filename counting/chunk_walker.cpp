#include "counting/chunk_walker.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace qelvon {
namespace {

// Set in the count of batches handed over when the thread is to end, so
// that a thread waiting for the count to change wakes.
constexpr std::uint64_t kStop = 1ULL << 63;

// A batch takes a few microseconds: the two threads mostly find what they
// wait for within a short spin, which spares them the system's sleep and
// wake-up (a call into the kernel each) at every batch.
constexpr int kSpins = 4000;

void relax() {
#if defined(__x86_64__)
    _mm_pause();
#endif
}

// Waits until ready() holds: spins, then sleeps on `value`, saying so in
// `asleep` so that the other thread knows to wake it.
template <class Ready>
void waitFor(std::atomic<std::uint64_t>& value, std::atomic<bool>& asleep, Ready ready) {
    for (int i = 0; i < kSpins; ++i) {
        if (ready(value.load(std::memory_order_acquire))) {
            return;
        }
        relax();
    }
    for (;;) {
        asleep.store(true, std::memory_order_seq_cst);
        const std::uint64_t seen = value.load(std::memory_order_seq_cst);
        if (ready(seen)) {
            break;
        }
        value.wait(seen, std::memory_order_acquire);
    }
    asleep.store(false, std::memory_order_relaxed);
}

void wake(std::atomic<std::uint64_t>& value, std::atomic<bool>& asleep) {
    if (asleep.load(std::memory_order_seq_cst)) {
        value.notify_all();
    }
}

} // namespace

ChunkWalker::ChunkWalker(Walk walk)
    : walk_(std::move(walk)), batches_(std::make_unique<std::array<Batch, kBatches>>()) {
    thread_ = std::thread([this] { run(); });
}

ChunkWalker::~ChunkWalker() {
    drain();
    submitted_.fetch_or(kStop, std::memory_order_seq_cst);
    submitted_.notify_all();
    thread_.join();
}

ChunkWalker::Batch& ChunkWalker::next() {
    const std::uint64_t submitted = submitted_.load(std::memory_order_relaxed);
    waitFor(walked_, counterAsleep_,
            [&](std::uint64_t walked) { return submitted - walked < kBatches; });
    return (*batches_)[submitted % kBatches];
}

void ChunkWalker::submit() {
    submitted_.fetch_add(1, std::memory_order_seq_cst);
    wake(submitted_, walkerAsleep_);
}

void ChunkWalker::drain() {
    const std::uint64_t submitted = submitted_.load(std::memory_order_relaxed) & ~kStop;
    waitFor(walked_, counterAsleep_, [&](std::uint64_t walked) { return walked >= submitted; });
}

void ChunkWalker::run() {
    for (std::uint64_t walked = 0;; ++walked) {
        std::uint64_t submitted = 0;
        waitFor(submitted_, walkerAsleep_, [&](std::uint64_t s) {
            submitted = s;
            return (s & ~kStop) != walked || (s & kStop) != 0;
        });
        if ((submitted & ~kStop) == walked) {
            return; // stopped, with nothing left
        }
        walk_((*batches_)[walked % kBatches]);
        walked_.store(walked + 1, std::memory_order_seq_cst);
        wake(walked_, counterAsleep_);
    }
}

} // namespace qelvon
