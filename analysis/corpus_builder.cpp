#include "analysis/corpus_builder.h"

#include "analysis/analyzer.h"
#include "analysis/output_reader.h"
#include "analysis/sentence_split.h"
#include "analysis/term_counter.h"
#include "analysis/term_sort.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

namespace qelvon {
namespace {

// The analyzer's output for one piece: ready CP932 text, or the binding's
// output still to be converted, which the recording thread finishes.
using DeferredOutput = std::variant<std::string, PendingAnalysis>;

// The analyzer as the pass calls it, on the calling thread and in piece
// order: nothing for a piece without output.
using StartFunction = std::function<std::optional<DeferredOutput>(std::string_view piece)>;

std::string finishOutput(DeferredOutput& output) {
    if (auto* pending = std::get_if<PendingAnalysis>(&output)) {
        return std::move(*pending).finish();
    }
    return std::move(std::get<std::string>(output));
}

// Turns the analyzer's outputs into sentences and term counts on a thread
// of its own, in the order the pieces were cut, while the calling thread
// goes on with the next pieces and the analyzer. Only this thread touches
// the sentence list and the term lists until finish(). For a small file,
// where a thread would cost more than it saves, the calling thread records
// each piece at once.
class SentenceRecorder {
public:
    SentenceRecorder(Corpus& corpus, bool ownThread)
        : corpus_(corpus), form_(corpus.formList), pos_(corpus.posList), conj_(corpus.conjList) {
        if (ownThread) {
            thread_ = std::thread([this] { run(); });
        }
    }

    ~SentenceRecorder() { stop(); }

    // Queues one piece. Pieces are handed over in batches, so that the two
    // threads meet once per batch, not once per piece; the calling thread
    // waits while too many batches wait.
    void add(std::string_view text, DeferredOutput output) {
        if (!thread_.joinable()) {
            Job job{text, std::move(output)};
            record(job);
            return;
        }
        batch_.push_back(Job{text, std::move(output)});
        if (batch_.size() >= kBatchSize) {
            handOver();
        }
    }

    // Waits for every queued piece; a failure of the thread (memory ran
    // out) is raised here, on the calling thread.
    void finish() {
        stop();
        if (failure_) {
            std::rethrow_exception(failure_);
        }
        form_.finish();
        pos_.finish();
        conj_.finish();
    }

private:
    static constexpr std::size_t kBatchSize = 64;
    static constexpr std::size_t kBatchLimit = 8;

    struct Job {
        std::string_view text; // into the file image, which outlives the pass
        DeferredOutput output;
    };

    void handOver() {
        if (batch_.empty()) {
            return;
        }
        bool wasEmpty;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return batches_.size() < kBatchLimit; });
            wasEmpty = batches_.empty();
            batches_.push_back(std::move(batch_));
        }
        batch_.clear();
        if (wasEmpty) {
            changed_.notify_all();
        }
    }

    void stop() {
        if (!thread_.joinable()) {
            return;
        }
        handOver();
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    void run() {
        for (;;) {
            std::vector<Job> batch;
            bool wasFull;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return closed_ || !batches_.empty(); });
                if (batches_.empty()) {
                    return;
                }
                wasFull = batches_.size() >= kBatchLimit;
                batch = std::move(batches_.front());
                batches_.pop_front();
            }
            if (wasFull) {
                changed_.notify_all();
            }
            for (Job& job : batch) {
                if (failure_) {
                    break; // drop the rest after a failure
                }
                try {
                    record(job);
                } catch (...) {
                    failure_ = std::current_exception();
                }
            }
        }
    }

    void record(Job& job) {
        std::string output = finishOutput(job.output);
        readOutputIntoTerms(output, TermCounters{form_, pos_, conj_}, scratch_);
        corpus_.sentenceList.push_back(Sentence{std::string(job.text), std::move(output)});
        corpus_.sentenceList.back().analysis.shrink_to_fit();
        ++corpus_.sentenceCount;
    }

    Corpus& corpus_;
    TermCounter form_;
    TermCounter pos_;
    TermCounter conj_;
    std::string scratch_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Job> batch_; // being filled by the calling thread
    std::deque<std::vector<Job>> batches_;
    bool closed_ = false;
    std::exception_ptr failure_; // written by the thread, read after it ended
    std::thread thread_;         // last: starts once everything above exists
};

class CorpusSink : public PieceSink {
public:
    CorpusSink(Corpus& corpus, const ProgressCallback& progress, const StartFunction& start,
               SentenceRecorder& recorder, long long step, std::size_t positions)
        : corpus_(corpus), progress_(progress), start_(start), recorder_(recorder), step_(step),
          positions_(positions) {}

    // The scan ticks once every step + 1 positions; its k-th tick (counting
    // from 0) comes with bar length 2k at position (k + 1)(step + 1).
    void progress(int barLength) override {
        if (!progress_) {
            return;
        }
        const double position =
            (static_cast<double>(barLength / 2) + 1.0) * static_cast<double>(step_ + 1);
        progress_(BuildPhase::Analysing, std::min(1.0, position / static_cast<double>(positions_)));
    }

    bool piece(std::string_view bytes, std::int32_t recordedLength) override {
        corpus_.lengthList.push_back(SentenceLength{recordedLength});
        std::string_view text = bytes.substr(0, bytes.find('\0'));
        if (text.empty()) {
            return true;
        }
        if (!start_) {
            return false; // no analyzer: the scan ends at the first piece to analyse
        }
        std::optional<DeferredOutput> output = start_(text);
        if (output) {
            recorder_.add(text, std::move(*output));
        }
        return true;
    }

private:
    Corpus& corpus_;
    const ProgressCallback& progress_;
    const StartFunction& start_;
    SentenceRecorder& recorder_;
    long long step_;
    std::size_t positions_;
};

// From this file size on the outputs are recorded on a thread of their own.
constexpr std::size_t kOwnThreadFrom = 64 * 1024;

bool build(Corpus& corpus, const FileImage& image, long long statusSize,
           const ProgressCallback& progress, const StartFunction& start) {
    if (corpus.built) {
        return true;
    }
    if (progress) {
        progress(BuildPhase::Analysing, 0.0);
    }
    long long step = static_cast<long long>(static_cast<double>(statusSize) / 100.0);
    {
        SentenceRecorder recorder(corpus, image.size >= kOwnThreadFrom);
        CorpusSink sink(corpus, progress, start, recorder, step, image.size + 2);
        scanPieces(image, step, sink);
        recorder.finish();
    }
    if (progress) {
        progress(BuildPhase::Sorting, 0.0);
    }
    sortTermList(corpus.formList.entries, kByCount);
    sortTermList(corpus.posList.entries, kByCount);
    sortTermList(corpus.conjList.entries, kByCount);
    corpus.built = true;
    return true;
}

} // namespace

bool buildCorpus(Corpus& corpus, const FileImage& image, long long statusSize,
                 const ProgressCallback& progress, const AnalyzeFunction& analyze) {
    StartFunction start;
    if (analyze) {
        start = [&analyze](std::string_view piece) -> std::optional<DeferredOutput> {
            std::optional<std::string> output = analyze(piece);
            if (!output) {
                return std::nullopt;
            }
            return DeferredOutput(std::move(*output));
        };
    }
    return build(corpus, image, statusSize, progress, start);
}

bool buildCorpus(Corpus& corpus, const FileImage& image, long long statusSize,
                 const ProgressCallback& progress) {
    StartFunction start;
    if (analyzerLoaded()) {
        start = [](std::string_view piece) -> std::optional<DeferredOutput> {
            std::optional<PendingAnalysis> pending = startAnalysis(piece);
            if (!pending) {
                return std::nullopt;
            }
            return DeferredOutput(std::move(*pending));
        };
    }
    return build(corpus, image, statusSize, progress, start);
}

} // namespace qelvon
