#include "counting/chunk_walker.h"

#include <system_error>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace qelvon {
namespace {

// Set in a count when the threads are to end, so that a thread waiting for
// the count to change wakes.
constexpr std::uint64_t kStop = 1ULL << 63;

// A batch takes a few microseconds: the threads mostly find what they wait
// for within a short spin, which spares them the system's sleep and wake-up
// (a call into the kernel each) at every batch.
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

void wake(std::atomic<std::uint64_t>& value, std::atomic<bool>& asleep,
          std::atomic<bool>& drainerAsleep) {
    if (asleep.load(std::memory_order_seq_cst) || drainerAsleep.load(std::memory_order_seq_cst)) {
        value.notify_all();
    }
}

} // namespace

ChunkWalker::ChunkWalker(std::vector<Stage> stages)
    : batches_(std::make_unique<std::array<Batch, kBatches>>()),
      counts_(std::make_unique<Count[]>(stages.size() + 1)) {
    threads_.reserve(stages.size());
    for (Stage& stage : stages) {
        threads_.push_back({std::move(stage), {}});
    }
    std::size_t started = 0;
    try {
        for (; started < threads_.size(); ++started) {
            threads_[started].thread = std::thread([this, started] { run(started); });
        }
    } catch (const std::system_error&) {
        // The threads started end at once: nothing was handed over.
        counts_[0].value.fetch_or(kStop, std::memory_order_seq_cst);
        counts_[0].value.notify_all();
        for (std::size_t s = 0; s < started; ++s) {
            threads_[s].thread.join();
        }
        throw;
    }
}

ChunkWalker::~ChunkWalker() {
    drain();
    counts_[0].value.fetch_or(kStop, std::memory_order_seq_cst);
    counts_[0].value.notify_all();
    for (Thread& t : threads_) {
        t.thread.join();
    }
}

ChunkWalker::Batch& ChunkWalker::next() {
    const std::uint64_t submitted = counts_[0].value.load(std::memory_order_relaxed);
    Count& last = counts_[threads_.size()];
    waitFor(last.value, last.waiterAsleep,
            [&](std::uint64_t done) { return submitted - done < kBatches; });
    Batch& batch = (*batches_)[submitted % kBatches];
    batch.source.store(Batch::kInBlock, std::memory_order_relaxed); // submit() publishes it
    return batch;
}

void ChunkWalker::submit() {
    counts_[0].value.fetch_add(1, std::memory_order_seq_cst);
    wake(counts_[0].value, counts_[0].waiterAsleep, counts_[0].drainerAsleep);
}

void ChunkWalker::drain() {
    const std::uint64_t submitted = counts_[0].value.load(std::memory_order_relaxed) & ~kStop;
    Count& last = counts_[threads_.size()];
    waitFor(last.value, last.waiterAsleep,
            [&](std::uint64_t done) { return (done & ~kStop) >= submitted; });
}

void ChunkWalker::drainStage(std::size_t stage) {
    drainStageTo(stage, counts_[0].value.load(std::memory_order_relaxed) & ~kStop);
}

void ChunkWalker::drainStageTo(std::size_t stage, std::uint64_t submitted) {
    Count& through = counts_[stage + 1];
    waitFor(through.value,
            stage + 1 == threads_.size() ? through.waiterAsleep : through.drainerAsleep,
            [&](std::uint64_t done) { return (done & ~kStop) >= submitted; });
}

void ChunkWalker::releaseBytes(const std::function<void(Batch&)>& keep) {
    const std::uint64_t submitted = counts_[0].value.load(std::memory_order_relaxed) & ~kStop;
    const std::uint64_t through = counts_[1].value.load(std::memory_order_acquire) & ~kStop;
    std::uint64_t begun = submitted; // the batches before it were begun
    for (; begun > through; --begun) {
        Batch& batch = (*batches_)[(begun - 1) % kBatches];
        if (batch.source.load(std::memory_order_acquire) != Batch::kInBlock) {
            break;
        }
        keep(batch);
        std::uint8_t inBlock = Batch::kInBlock;
        if (!batch.source.compare_exchange_strong(inBlock, Batch::kCopied,
                                                  std::memory_order_acq_rel)) {
            break; // begun meanwhile, from the block's bytes
        }
    }
    drainStageTo(0, begun);
}

// Stage s takes the batches that went through stage s - 1 (or were handed
// over), and passes the stop on once it has caught up with it.
void ChunkWalker::run(std::size_t s) {
    Count& in = counts_[s];
    Count& out = counts_[s + 1];
    for (std::uint64_t done = 0;; ++done) {
        std::uint64_t ready = 0;
        waitFor(in.value, in.waiterAsleep, [&](std::uint64_t count) {
            ready = count;
            return (count & ~kStop) != done || (count & kStop) != 0;
        });
        if ((ready & ~kStop) == done) {
            out.value.fetch_or(kStop, std::memory_order_seq_cst);
            out.value.notify_all();
            return; // stopped, with nothing left
        }
        threads_[s].stage((*batches_)[done % kBatches]);
        out.value.store(done + 1, std::memory_order_seq_cst);
        wake(out.value, out.waiterAsleep, out.drainerAsleep);
    }
}

ChunkWalker* KeptWalker::forBlock(bool worthIt,
                                  const std::function<std::vector<ChunkWalker::Stage>()>& stages) {
    if (!worthIt) {
        return nullptr;
    }
    if (!walker_ && !refused_) {
        try {
            walker_ = std::make_unique<ChunkWalker>(stages());
        } catch (const std::system_error&) {
            refused_ = true;
        }
    }
    return walker_.get();
}

ChunkWalker* KeptWalker::forFigures(bool large, const std::function<bool()>& dashesMatter,
                                    const ChunkWalker::Stage& mark, const ChunkWalker::Stage& walk,
                                    const std::function<void()>& resume) {
    ChunkWalker* walking = forBlock(large && (dashesDone_ || !dashesMatter()), [&] {
        return std::vector<ChunkWalker::Stage>{mark, walk};
    });
    if (walking == nullptr) {
        drain(); // this block's figures are counted by the counter itself
        walkedLast_ = false;
        return nullptr;
    }
    if (!walkedLast_) {
        resume(); // the walker is idle
    }
    dashesDone_ = walkedLast_ = true;
    return walking;
}

} // namespace qelvon
