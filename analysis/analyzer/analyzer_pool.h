// Analysing pieces in worker processes (analyzer_worker.h), several at once,
// with the results handed back in the order the pieces came.
//
// The library runs only in the workers: it keeps global state and is not
// safe across threads, so one process holds one copy of it, and whatever it
// does to its process (exit on a set-up it cannot read, a crash on an input)
// costs that process alone. A worker that crashes, exits or stops answering
// is killed and replaced; the pieces it held are tried again, each alone in
// a worker of its own, and a piece that fails a second time is handed back
// as failed. Nothing waits without a deadline, and every worker has ended
// when the pool is destroyed.
#pragma once

#include "analysis/analyzer/analyzer.h"
#include "analysis/analyzer/analyzer_worker.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelvon {

struct AnalyzerPoolOptions {
    int jobs = 1;        // workers at most (always 1 for the older generation)
    std::string program; // the workers' executable; empty: this process's own
    // MeCab's dictionary folder; empty: the one its own set-up names.
    std::string dictionary;
    // A busy worker that says nothing for this long has stopped answering.
    // (Workers say they are alive twice a second on a long piece.)
    std::chrono::milliseconds answerTimeout{30000};
    // A worker that is not ready this long after its start has failed to.
    std::chrono::milliseconds startTimeout{30000};
    // One worker is started for each of these bytes of text expected, up
    // to jobs: a short file does not wait for workers it cannot use.
    std::size_t bytesPerWorker = 64 * 1024;
    // Whether the workers ask the library for the tokens' base forms
    // (base_forms.h); without them every base form is the surface form.
    bool baseForms = true;
    // Where the workers answer (analyzer_worker.h); nothing: on a thread of
    // their own where the cores leave room for it, else on the library's.
    std::optional<AnswerThread> answerThread;
};

enum class PieceStatus {
    Analysed, // output holds the analyzer's CP932 text
    NoOutput, // the analyzer gave no text for the piece
    Failed,   // the analyzer failed on the piece twice
    OutOfMemory,
};

// One worker's table of distinct output lines (numbered_output.h), as the
// reader of the outputs knows it: the reader's own number for each entry,
// filled in by that reader as it reads the outputs in piece order. The
// outputs of one table come in the order the worker wrote them, so each
// entry is listed before an output uses it.
struct WorkerLineTable {
    std::vector<std::uint32_t> readerNumbers;
};

struct PieceResult {
    PieceStatus status = PieceStatus::Failed;
    // The analyzer's CP932 output and after it, in the same block, the
    // output's base-form stream (base_forms.h): its last baseFormsLength
    // bytes. Or, when lines is set, the body of a NumberedOutput
    // (numbered_output.h), whose numbers are entries of that table, with
    // the base forms inside it (baseFormsLength 0). One block a piece, as
    // the pool receives it.
    std::string block;
    std::size_t baseFormsLength = 0;
    std::shared_ptr<WorkerLineTable> lines;

    std::string_view output() const {
        return std::string_view(block).substr(0, block.size() - baseFormsLength);
    }
    std::string_view baseForms() const {
        return std::string_view(block).substr(block.size() - baseFormsLength);
    }
};

// What went wrong on the way, for the user.
struct PoolReport {
    int workerFailures = 0;         // workers that crashed, exited or stopped answering
    std::int64_t retriedPieces = 0; // pieces tried a second time
    std::int64_t failedPieces = 0;  // of those, the ones that failed again
    std::string lastFailure;        // how the last failed worker ended
};

class AnalyzerPool {
public:
    // Receives each piece and its result, in the order of submit, on the
    // thread that calls submit and finish.
    using Delivery = std::function<void(std::string_view piece, PieceResult&& result)>;
    // Says whether the caller wants the work ended (the user pressed Esc).
    using CancelCheck = std::function<bool()>;

    AnalyzerPool(AnalyzerKind kind, AnalyzerPoolOptions options, Delivery deliver);
    ~AnalyzerPool();
    AnalyzerPool(const AnalyzerPool&) = delete;
    AnalyzerPool& operator=(const AnalyzerPool&) = delete;

    // Starts the workers for about expectedBytes of text and waits until
    // the first is ready. False when none can start: error() says why (the
    // library's own message when it has one). A process that is itself a
    // worker (kAnalyzerWorkerMarker, analyzer_worker.h) starts none.
    bool start(std::size_t expectedBytes);
    // Starts the workers without waiting for them, so that they load the
    // library while the caller does something else (reads its file);
    // start then only waits for the first. Nothing is reported here: start
    // says what went wrong.
    void launch(std::size_t expectedBytes);
    // Replaces the delivery given at construction (before the first
    // submit).
    void setDelivery(Delivery deliver);

    // Queues one piece, which must stay valid until it is delivered. May
    // deliver earlier pieces; waits while too much text waits. False once
    // the analyzer can no longer be run (see error()).
    bool submit(std::string_view piece);

    // Delivers every piece queued, then closes the workers' sockets, at
    // which they end; they are reaped (killed first if still there) when
    // the pool is destroyed, so that a caller about to end need not wait
    // for them. False when the analyzer could no longer be run: then the
    // pieces from the first one not delivered on are not delivered.
    bool finish();

    // Asked on the calling thread whenever start, submit or finish has
    // waited for the workers, at least every kCancelPollPeriod while they
    // wait; when it says true, the pool is cancelled as by cancel().
    void setCancelCheck(CancelCheck check);
    static constexpr std::chrono::milliseconds kCancelPollPeriod{40};
    // Kills and reaps every worker at once, whatever it is doing; start,
    // submit and finish return false from then on, and nothing more is
    // delivered.
    void cancel();
    bool cancelled() const;

    // Why the analyzer could not start or could no longer be run.
    const std::string& error() const;
    // Whether that was for want of memory.
    bool outOfMemory() const;

    const PoolReport& report() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The cores this process may run on.
int coresOfThisProcess();
// The number of workers when nothing asks for another: the cores this
// process may run on, at most 16.
int defaultJobCount();

// The worker count that QELVON_JOBS asks for: nothing when it is not set;
// 0 when it is not a number from 1 to 16.
std::optional<int> jobsFromEnvironment();

inline constexpr int kMaxJobs = 16;

} // namespace qelvon
