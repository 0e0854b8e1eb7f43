#include "analysis/corpus/corpus_builder.h"

#include "analysis/analyzer/numbered_output.h"
#include "analysis/corpus/output_reader.h"
#include "analysis/corpus/sentence_split.h"
#include "analysis/corpus/term_counter.h"
#include "analysis/corpus/term_sort.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace qelvon {
namespace {

// Whether the analysis of a piece that holds text (a byte other than a
// space, a tab or a line end, which ChaSen gives no token for) came back
// without a single token line, only its EOS (its first line, with or
// without its line feed): the analyzer dropped the piece's words.
bool lostItsWords(std::string_view piece, std::string_view firstLine) {
    return firstLine.substr(0, firstLine.find('\n')) == "EOS" &&
           piece.find_first_not_of(" \t\r\n\v\f") != std::string_view::npos;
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
        : corpus_(corpus), form_(corpus.formList), pos_(corpus.posList), conj_(corpus.conjList),
          base_(corpus.baseList), firstLine_(corpus.sentences.lines().size()) {
        if (ownThread) {
            try {
                thread_ = std::thread([this] { run(); });
            } catch (const std::system_error&) {
                // No thread to be had (memory is short): record on this one.
            }
        }
    }

    // A recorder left by a failed build drops what it still holds; memory
    // that runs out meanwhile is no news then.
    ~SentenceRecorder() {
        try {
            stop();
        } catch (const std::bad_alloc&) {
        }
    }

    // Queues one piece with its output: text, or numbers of lines in the
    // worker's table (PieceResult::lines). Pieces are handed over in
    // batches, so that the two threads meet once per batch, not once per
    // piece; the calling thread waits while too many batches wait.
    void add(std::string_view text, PieceResult&& result) {
        if (!thread_.joinable()) {
            Job job{text, std::move(result)};
            record(job);
            return;
        }
        batchBytes_ += sizeof(Job) + result.block.capacity();
        batch_.push_back(Job{text, std::move(result)});
        if (batch_.size() >= kBatchSize) {
            handOver();
            batch_.reserve(kBatchSize); // filled again without growing
        }
    }

    // Waits for every queued piece; a failure of the thread (memory ran
    // out) is raised here, on the calling thread.
    void finish() {
        stop();
        if (failure_) {
            std::rethrow_exception(failure_);
        }
        countRepeats();
        form_.finish();
        pos_.finish();
        conj_.finish();
        base_.finish();
    }

private:
    static constexpr std::size_t kBatchSize = 256;
    // The calling thread waits only while pieces of this many bytes wait
    // (their outputs as held, and the jobs): it takes the analyzer's
    // results in bursts, held back for their order, and while it waits it
    // gives the workers nothing. The outputs are numbers of lines, a few
    // dozen bytes a piece: this holds the outputs of tens of thousands.
    static constexpr std::size_t kQueuedBytesLimit = 16u << 20;

    struct Job {
        std::string_view text; // into the file image, which outlives the pass
        PieceResult result;    // the output and its base-form stream, or its numbered lines
    };

    void handOver() {
        if (batch_.empty()) {
            return;
        }
        bool wasEmpty;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !full(); });
            wasEmpty = batches_.empty();
            batches_.push_back(Batch{std::move(batch_), batchBytes_});
            queuedBytes_ += batchBytes_;
        }
        batch_ = std::vector<Job>();
        batchBytes_ = 0;
        if (wasEmpty) {
            changed_.notify_all();
        }
    }

    bool full() const { return queuedBytes_ >= kQueuedBytesLimit; }

    // Ends the thread, always: memory that runs out handing over the last
    // batch is raised once it has ended.
    void stop() {
        if (!thread_.joinable()) {
            return;
        }
        std::exception_ptr failure;
        try {
            handOver();
        } catch (...) {
            failure = std::current_exception();
        }
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        changed_.notify_all();
        thread_.join();
        if (failure) {
            std::rethrow_exception(failure);
        }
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
                wasFull = full();
                batch = std::move(batches_.front().jobs);
                queuedBytes_ -= batches_.front().bytes;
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
        if (job.result.lines) {
            recordNumbered(job);
            return;
        }
        const std::string_view output = job.result.output();
        if (lostItsWords(job.text, output)) {
            ++corpus_.tokenlessCount;
        }
        if (!output.empty() && (output[0] == '\t' || output[0] == '\n')) {
            // A separator at position 0 is not one, so the first field
            // runs into the lines after it: read as a whole, and its new
            // lines are read again each time they come.
            // Its base forms are counted as its surface forms: the lines
            // that the stream's entries belong to are not the terms read.
            readOutputIntoTerms(output, TermCounters{form_, pos_, conj_, &base_}, scratch_);
            corpus_.sentences.add(job.text, output, {}, [&](std::string_view, std::uint32_t id) {
                if (id - firstLine_ == lineTermsEnd_.size()) {
                    lineTermsEnd_.push_back(lineTerms_.size() | kReadEachTime);
                    repeats_.push_back(0);
                }
            });
        } else {
            corpus_.sentences.add(
                job.text, output, job.result.baseForms(),
                [&](std::string_view line, std::uint32_t id) { countLine(line, id); });
        }
        ++corpus_.sentenceCount;
        job.result = PieceResult(); // its lines are in the corpus now
    }

    // The entries new to the worker's table are listed in the corpus's
    // (the worker lists each the first time it sends it, so in piece
    // order), then the output's numbers are turned into the corpus's.
    void recordNumbered(Job& job) {
        std::vector<std::uint32_t>& numbers = job.result.lines->readerNumbers;
        bool first = true;
        corpus_.sentences.addNumbered(
            job.text,
            [&](auto&& put) {
                readNumberedOutput(
                    job.result.block, [&](std::uint64_t firstNew) { numbers.resize(firstNew); },
                    [&](std::string_view line, std::string_view base) {
                        numbers.push_back(corpus_.sentences.listLine(line, base));
                    },
                    [&](std::uint64_t n) { put(numbers[n]); });
            },
            [&](std::string_view line, std::uint32_t id) {
                if (first && lostItsWords(job.text, line)) {
                    ++corpus_.tokenlessCount;
                }
                first = false;
                countLine(line, id);
            });
        ++corpus_.sentenceCount;
        job.result = PieceResult();
    }

    // The output repeats the same lines over and over: a line's terms are
    // read the first time it comes, and after that the line is only
    // counted; at the end its entries are counted again that many times
    // from what the reading found (countRepeats). The entries are listed in
    // the order of their first reading, as reading every line would list
    // them.
    void countLine(std::string_view line, std::uint32_t id) {
        if (id >= firstLine_ && id - firstLine_ < lineTermsEnd_.size()) {
            const std::uint64_t n = id - firstLine_;
            if ((lineTermsEnd_[n] & kReadEachTime) == 0) {
                ++repeats_[n];
                return;
            }
        }
        const bool isNew = id >= firstLine_ && id - firstLine_ == lineTermsEnd_.size();
        bool cached = isNew;
        const std::size_t before = lineTerms_.size();
        auto countTerm = [&](TermKind kind, std::string_view term) {
            const std::uint32_t index = counter(kind).countEntry(term);
            if (index > kIndexMask) {
                cached = false;
            }
            if (cached) {
                lineTerms_.push_back(static_cast<std::uint32_t>(kind) << 30 | index);
            }
        };
        forEachTerm(line, 0, scratch_, [&](TermKind kind, std::string_view term) {
            countTerm(kind, term);
            if (kind == TermKind::Form) {
                // The token's base form goes with its surface form.
                const std::string_view entry = corpus_.sentences.lines().baseEntry(id);
                countTerm(TermKind::Base, entry.empty() ? term : entry);
            }
        });
        if (isNew) {
            if (!cached) {
                lineTerms_.resize(before);
            }
            lineTermsEnd_.push_back(lineTerms_.size() | (cached ? 0 : kReadEachTime));
            repeats_.push_back(0);
        }
    }

    // Each line's entries counted once more for every time the line came
    // again after its first reading.
    void countRepeats() {
        for (std::size_t n = 0; n < repeats_.size(); ++n) {
            if (repeats_[n] == 0) {
                continue;
            }
            const std::uint64_t begin = n == 0 ? 0 : lineTermsEnd_[n - 1] & ~kReadEachTime;
            const std::uint64_t end = lineTermsEnd_[n] & ~kReadEachTime;
            for (std::uint64_t i = begin; i < end; ++i) {
                const std::uint32_t packed = lineTerms_[i];
                counter(static_cast<TermKind>(packed >> 30))
                    .countAgain(packed & kIndexMask, repeats_[n]);
            }
        }
    }

    TermCounter& counter(TermKind kind) {
        switch (kind) {
        case TermKind::Form:
            return form_;
        case TermKind::Pos:
            return pos_;
        case TermKind::Conj:
            return conj_;
        case TermKind::Base:
            break;
        }
        return base_;
    }

    Corpus& corpus_;
    TermCounter form_;
    TermCounter pos_;
    TermCounter conj_;
    TermCounter base_;
    std::string scratch_;
    // The lines listed before this build are read each time they come.
    const std::uint64_t firstLine_;
    // By line number from firstLine_: where the line's entries end in
    // lineTerms_ (they begin where the line before it ends), with the bit
    // kReadEachTime for a line whose entries are not kept.
    static constexpr std::uint64_t kReadEachTime = std::uint64_t{1} << 63;
    static constexpr std::uint32_t kIndexMask = (1u << 30) - 1;
    std::vector<std::uint64_t> lineTermsEnd_;
    std::vector<std::uint32_t> lineTerms_; // kind << 30 | entry index
    std::vector<std::int32_t> repeats_; // by line number from firstLine_: comings after the first
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Job> batch_; // being filled by the calling thread
    std::size_t batchBytes_ = 0;
    struct Batch {
        std::vector<Job> jobs;
        std::size_t bytes; // of their outputs
    };
    std::deque<Batch> batches_;
    std::size_t queuedBytes_ = 0;
    bool closed_ = false;
    std::exception_ptr failure_; // written by the thread, read after it ended
    std::thread thread_;         // last: starts once everything above exists
};

// The scan's progress, held back until the pieces cut before each of its
// steps are analysed: the report follows the analysis, which is the slow
// part, in the steps of the scan.
class PacedProgress {
public:
    PacedProgress(const ProgressCallback& progress, long long step, std::size_t positions)
        : progress_(progress), step_(step), positions_(positions) {}

    // The scan ticks with barLength after `submitted` pieces went to the
    // analyzer.
    void set(std::uint64_t submitted, int barLength) {
        if (!progress_) {
            return;
        }
        if (waiting_.empty() && submitted <= delivered_) {
            showUpTo(barLength);
        } else if (!waiting_.empty() && waiting_.back().submitted == submitted) {
            waiting_.back().barLength = barLength;
        } else {
            waiting_.push_back({submitted, barLength});
        }
    }

    void delivered(std::uint64_t count) {
        delivered_ = count;
        while (!waiting_.empty() && waiting_.front().submitted <= delivered_) {
            showUpTo(waiting_.front().barLength);
            waiting_.pop_front();
        }
    }

    void finish() { delivered(~std::uint64_t{0}); }

private:
    // The ticks come in steps of 2; a run of them waits as one.
    struct Waiting {
        std::uint64_t submitted;
        int barLength;
    };
    // The scan ticks once every step + 1 positions; its k-th tick (counting
    // from 0) comes with bar length 2k at position (k + 1)(step + 1).
    void showUpTo(int barLength) {
        for (int b = shown_ + 2; b <= barLength; b += 2) {
            const double position =
                (static_cast<double>(b / 2) + 1.0) * static_cast<double>(step_ + 1);
            progress_(BuildPhase::Analysing,
                      std::min(1.0, position / static_cast<double>(positions_)));
        }
        shown_ = std::max(shown_, barLength);
    }

    const ProgressCallback& progress_;
    long long step_;
    std::size_t positions_;
    std::deque<Waiting> waiting_;
    std::uint64_t delivered_ = 0;
    int shown_ = -2;
};

// The caller's cancel check, asked at most every kCancelCheckPeriod; once
// it has said true, true from then on. Without a check, never true.
class CancelPoll {
public:
    explicit CancelPoll(const CancelCheck& check) : check_(check) {}

    // Asks the check, when it is time to; whether the pass is cancelled.
    bool ask() {
        if (cancelled_ || !check_) {
            return cancelled_;
        }
        const auto now = std::chrono::steady_clock::now();
        if (asked_ && now - lastAsked_ < kCancelCheckPeriod) {
            return false;
        }
        asked_ = true;
        lastAsked_ = now;
        cancelled_ = check_();
        return cancelled_;
    }

    bool given() const { return static_cast<bool>(check_); }
    bool cancelled() const { return cancelled_; }

private:
    const CancelCheck& check_;
    bool asked_ = false;
    std::chrono::steady_clock::time_point lastAsked_;
    bool cancelled_ = false;
};

// Where the pieces are analysed: in this process by a function (tests), or
// by the worker pool. Results come back through deliver(), in piece order.
class PieceAnalyzer {
public:
    virtual ~PieceAnalyzer() = default;
    virtual bool submit(std::string_view piece) = 0;
    virtual bool finish() = 0;
    // Ends the analysis at once: nothing more is delivered.
    virtual void cancel() {}
};

class FunctionAnalyzer : public PieceAnalyzer {
public:
    FunctionAnalyzer(const AnalyzeFunction& analyze, const AnalyzerPool::Delivery& deliver)
        : analyze_(analyze), deliver_(deliver) {}
    bool submit(std::string_view piece) override {
        std::optional<std::string> output = analyze_(piece);
        PieceResult result;
        result.status = output ? PieceStatus::Analysed : PieceStatus::NoOutput;
        if (output) {
            result.block = std::move(*output);
        }
        deliver_(piece, std::move(result));
        return true;
    }
    bool finish() override { return true; }

private:
    const AnalyzeFunction& analyze_;
    const AnalyzerPool::Delivery& deliver_;
};

class PoolAnalyzer : public PieceAnalyzer {
public:
    explicit PoolAnalyzer(AnalyzerPool& pool) : pool_(pool) {}
    bool submit(std::string_view piece) override { return pool_.submit(piece); }
    bool finish() override { return pool_.finish(); }
    void cancel() override { pool_.cancel(); }

private:
    AnalyzerPool& pool_;
};

class CorpusSink : public PieceSink {
public:
    CorpusSink(Corpus& corpus, PacedProgress& progress, PieceAnalyzer* analyzer, CancelPoll& cancel)
        : corpus_(corpus), progress_(progress), analyzer_(analyzer), cancel_(cancel) {}

    void progress(int barLength) override { progress_.set(submitted_, barLength); }

    bool piece(std::string_view bytes, std::int64_t recordedLength) override {
        corpus_.lengthList.push_back(SentenceLength{recordedLength});
        std::string_view text = bytes.substr(0, bytes.find('\0'));
        if (text.empty()) {
            return true;
        }
        if (analyzer_ == nullptr) {
            return false; // no analyzer: the scan ends at the first piece to analyse
        }
        if (cancel_.ask()) {
            return false;
        }
        ++submitted_;
        if (!analyzer_->submit(text)) {
            stopped_ = true;
            return false;
        }
        return true;
    }

    bool stopped() const { return stopped_; }

private:
    Corpus& corpus_;
    PacedProgress& progress_;
    PieceAnalyzer* analyzer_;
    CancelPoll& cancel_;
    std::uint64_t submitted_ = 0;
    bool stopped_ = false;
};

// From this file size on the outputs are recorded on a thread of their own.
constexpr std::size_t kOwnThreadFrom = 64 * 1024;

// Where the pass takes its analyses from: a function in this process, or
// the workers of a pool; neither means no
// analyzer.
struct AnalyzerSource {
    const AnalyzeFunction* function = nullptr;
    AnalyzerPool* pool = nullptr; // its workers, started ahead
};

void takeFailure(const AnalyzerPool& pool, bool started, BuildOutcome& outcome) {
    if (pool.cancelled()) {
        outcome.status = BuildStatus::Cancelled;
        return;
    }
    outcome.status = pool.outOfMemory() ? BuildStatus::OutOfMemory
                     : started          ? BuildStatus::AnalyzerStopped
                                        : BuildStatus::AnalyzerFailed;
    outcome.analyzerError = pool.error();
}

// The two long lists, the surface forms and the base forms, are sorted at
// the same time on two threads (on this one alone when no second thread is
// to be had): they take the most of the little time the sorting takes.
void sortListsByCount(Corpus& corpus) {
    std::thread other;
    try {
        other = std::thread([&corpus] { sortTermList(corpus.baseList.entries, kByCount); });
    } catch (const std::system_error&) {
        sortTermList(corpus.baseList.entries, kByCount);
    }
    sortTermList(corpus.formList.entries, kByCount);
    sortTermList(corpus.posList.entries, kByCount);
    sortTermList(corpus.conjList.entries, kByCount);
    if (other.joinable()) {
        other.join();
    }
}

BuildOutcome build(Corpus& corpus, const FileImage& image, const ProgressCallback& progress,
                   const AnalyzerSource& source, const CancelCheck& cancelCheck) {
    BuildOutcome outcome;
    if (corpus.built) {
        return outcome;
    }
    try {
        if (progress) {
            progress(BuildPhase::Analysing, 0.0);
        }
        // Paced by the size read: a file that grew after it was counted
        // would otherwise be reported on at every byte.
        const long long step = progressStep(image.size);
        PacedProgress paced(progress, step, image.size + 2);
        CancelPoll cancel(cancelCheck);
        corpus.sentences.useImage(std::string_view(image.bytes.data(), image.bytes.size()));
        SentenceRecorder recorder(corpus, image.size >= kOwnThreadFrom);
        std::uint64_t delivered = 0;
        const AnalyzerPool::Delivery deliver = [&](std::string_view piece, PieceResult&& result) {
            switch (result.status) {
            case PieceStatus::Analysed:
                recorder.add(piece, std::move(result));
                break;
            case PieceStatus::NoOutput:
                break; // no text, no sentence
            case PieceStatus::Failed:
                // The analyzer failed on it twice: the piece stays, without tokens.
                recorder.add(piece, PieceResult{});
                ++corpus.unanalysedCount;
                break;
            case PieceStatus::OutOfMemory:
                throw std::bad_alloc();
            }
            paced.delivered(++delivered);
        };

        AnalyzerPool* pool = source.pool;
        std::unique_ptr<PieceAnalyzer> analyzer;
        if (source.function != nullptr && *source.function) {
            analyzer = std::make_unique<FunctionAnalyzer>(*source.function, deliver);
        } else if (pool != nullptr) {
            pool->setDelivery(deliver);
            if (cancel.given()) {
                pool->setCancelCheck([&cancel] { return cancel.ask(); });
            }
            if (!pool->start(image.size)) {
                takeFailure(*pool, false, outcome);
                return outcome;
            }
            analyzer = std::make_unique<PoolAnalyzer>(*pool);
        }
        CorpusSink sink(corpus, paced, analyzer.get(), cancel);
        scanPieces(image, step, sink);
        if (cancel.cancelled()) {
            analyzer->cancel(); // the workers go at once, with what they hold
            outcome.status = BuildStatus::Cancelled;
        } else if (analyzer && !analyzer->finish()) {
            takeFailure(*pool, true, outcome);
        }
        recorder.finish();
        if (pool) {
            outcome.report = pool->report();
        }
        if (outcome.status != BuildStatus::Built) {
            corpus = Corpus();
            return outcome;
        }
        paced.finish();
    } catch (const std::bad_alloc&) {
        corpus = Corpus(); // what was built goes, so that the memory is there again
        outcome.status = BuildStatus::OutOfMemory;
        return outcome;
    }
    if (progress) {
        progress(BuildPhase::Sorting, 0.0);
    }
    sortListsByCount(corpus);
    corpus.built = true;
    return outcome;
}

} // namespace

AnalyzerPoolOptions analysisPoolOptions(std::optional<int> jobs) {
    AnalyzerPoolOptions options;
    if (!jobs || *jobs < 1) {
        jobs = jobsFromEnvironment();
    }
    options.jobs = jobs && *jobs >= 1 ? *jobs : defaultJobCount();
    return options;
}

BuildOutcome buildCorpus(Corpus& corpus, const FileImage& image, long long /*statusSize*/,
                         const ProgressCallback& progress, const AnalyzeFunction& analyze,
                         const CancelCheck& cancelled) {
    AnalyzerSource source;
    source.function = &analyze;
    return build(corpus, image, progress, source, cancelled);
}

BuildOutcome buildCorpus(Corpus& corpus, const FileImage& image, long long statusSize,
                         const ProgressCallback& progress, const AnalyzerBinding& analyzer,
                         const AnalyzerPoolOptions& options, const CancelCheck& cancelled) {
    if (!analyzer.isLibrary()) {
        return buildCorpus(corpus, image, statusSize, progress, analyzer.standInFunction(),
                           cancelled);
    }
    PreparedWorkers workers(analyzer, options, std::nullopt);
    return buildCorpus(corpus, image, statusSize, progress, workers, cancelled);
}

namespace {

AnalyzerPoolOptions withDictionaryOf(const AnalyzerBinding& analyzer, AnalyzerPoolOptions options) {
    options.dictionary = analyzer.dictionary();
    return options;
}

} // namespace

PreparedWorkers::PreparedWorkers(const AnalyzerBinding& analyzer,
                                 const AnalyzerPoolOptions& options,
                                 std::optional<std::size_t> expectedBytes)
    : analyzer_(analyzer), options_(withDictionaryOf(analyzer, options)) {
    if (analyzer.isLibrary() && analyzer.kind() != AnalyzerKind::None) {
        pool_ = std::make_unique<AnalyzerPool>(analyzer.kind(), options_,
                                               [](std::string_view, PieceResult&&) {});
        if (expectedBytes) {
            pool_->launch(*expectedBytes);
        }
    }
}

PreparedWorkers::~PreparedWorkers() = default;

BuildOutcome buildCorpus(Corpus& corpus, const FileImage& image, long long statusSize,
                         const ProgressCallback& progress, PreparedWorkers& workers,
                         const CancelCheck& cancelled) {
    if (!workers.analyzer_.isLibrary()) {
        return buildCorpus(corpus, image, statusSize, progress, workers.analyzer_.standInFunction(),
                           cancelled);
    }
    AnalyzerSource source;
    source.pool = workers.pool_.get();
    BuildOutcome outcome = build(corpus, image, progress, source, cancelled);
    // The pool goes with the object; its delivery and its cancel check,
    // to this build, with the build.
    if (workers.pool_) {
        workers.pool_->setDelivery([](std::string_view, PieceResult&&) {});
        workers.pool_->setCancelCheck({});
    }
    return outcome;
}

} // namespace qelvon
