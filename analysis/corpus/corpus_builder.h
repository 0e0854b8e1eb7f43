// Building the corpus from the file image in one pass.
#pragma once

#include "analysis/analyzer/analyzer_binding.h"
#include "analysis/analyzer/analyzer_pool.h"
#include "analysis/corpus/corpus.h"
#include "analysis/corpus/file_image.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qelvon {

// What the pass is doing when it reports its progress.
enum class BuildPhase {
    Analysing, // cutting the image into pieces and analysing them
    Sorting,   // sorting the four term lists by count
};

// The pass's progress: its phase and how far the phase has come, from 0 to
// 1. Each phase is reported first with 0. While analysing, the fraction is
// the positions of the image scanned so far over all size + 2 of them, in
// steps of size / 100 + 1 positions (every position for an image under 100
// bytes), so about 100 reports, each once the pieces cut before it have been
// analysed; sorting is reported only as it starts. What the user is shown
// of it is the caller's affair.
using ProgressCallback = std::function<void(BuildPhase phase, double fraction)>;

// Whether the user wants the pass ended (Esc, say). It is asked while the
// pieces are cut and analysed: before a piece goes to the analyzer and,
// while the pass waits for the analyzer's workers, at least every
// AnalyzerPool::kCancelPollPeriod; but never more often than every
// kCancelCheckPeriod, as it may look at a window's input. Once it says
// true the pass ends at once with BuildStatus::Cancelled: the workers are
// killed and reaped and the corpus is left empty. The sorting at the end,
// which is short, is not asked about.
using CancelCheck = AnalyzerPool::CancelCheck;
inline constexpr std::chrono::milliseconds kCancelCheckPeriod{20};

// The workers' options when nothing else is asked: as many as QELVON_JOBS
// says, or else as the cores the process may use (at most 16).
AnalyzerPoolOptions analysisPoolOptions(std::optional<int> jobs = std::nullopt);

enum class BuildStatus {
    Built,
    AnalyzerFailed,  // the analyzer could not start (its set-up fails, say)
    AnalyzerStopped, // it failed on piece after piece and was given up
    OutOfMemory,     // the corpus did not fit; it is left empty
    Cancelled,       // the cancel check said to end it; the corpus is left empty
};

struct BuildOutcome {
    BuildStatus status = BuildStatus::Built;
    // For AnalyzerFailed and AnalyzerStopped: why, in the system's words
    // and, when it said something, the library's own (UTF-8, as printed).
    std::string analyzerError;
    // Workers that failed on the way and what became of their pieces.
    PoolReport report;
};

// Cuts the image into pieces, records every piece's length, analyses every
// piece that is not empty up to its first NUL, keeps it with its output as
// a Sentence (a piece for which the analyzer gives no text is none; one on
// which it failed is kept with an empty output and counted in
// unanalysedCount; one with text whose analysis holds no token is counted in
// tokenlessCount), reads the output into the four term lists and sorts
// them by count. The progress reports follow the pieces analysed (the
// fraction of the image whose pieces are analysed) and are paced by the
// image, what was actually read: statusSize, the file size of the last
// counting run, may be far from it for a file that changed since it was
// counted, and does not pace them. A corpus that is already built is left
// as it is.
//
// The progress callback and the analyzer are called on the calling thread,
// in the order above. For a large file the outputs are read into the corpus
// on a second thread meanwhile, so the callback must not read the corpus
// before the pass returns. When memory runs out the corpus is emptied and
// the outcome says so.
BuildOutcome buildCorpus(Corpus& corpus, const FileImage& image, long long statusSize,
                         const ProgressCallback& progress, const AnalyzeFunction& analyze,
                         const CancelCheck& cancelled = {});

// The same with the analyzer a binding stands for: a stand-in's function,
// or the installed library in worker processes with the options given.
// Without an analyzer the scan stops at the first piece to analyse. The
// outcome says when the analyzer could not start (with why, for the window
// to show; the corpus is left unbuilt) or memory ran out; the corpus's
// unanalysedCount, how many sentences the analyzer failed on.
BuildOutcome buildCorpus(Corpus& corpus, const FileImage& image, long long statusSize,
                         const ProgressCallback& progress, const AnalyzerBinding& analyzer,
                         const AnalyzerPoolOptions& options = analysisPoolOptions(),
                         const CancelCheck& cancelled = {});

// The workers of one build started ahead of it, before its file is read,
// so that they set the library up while the file is read. The build given
// them takes them over; they end with this object (killed then if they
// have not ended yet), not with the build, so that a caller about to end
// can give its output first and leave the workers' ending to its own.
class PreparedWorkers {
public:
    // For the analyzer a binding stands for, as buildCorpus starts them,
    // for about expectedBytes of text (nothing: they start with the build);
    // for a stand-in, nothing.
    PreparedWorkers(const AnalyzerBinding& analyzer, const AnalyzerPoolOptions& options,
                    std::optional<std::size_t> expectedBytes);
    ~PreparedWorkers();
    PreparedWorkers(const PreparedWorkers&) = delete;
    PreparedWorkers& operator=(const PreparedWorkers&) = delete;

private:
    friend BuildOutcome buildCorpus(Corpus& corpus, const FileImage& image, long long statusSize,
                                    const ProgressCallback& progress, PreparedWorkers& workers,
                                    const CancelCheck& cancelled);
    const AnalyzerBinding& analyzer_;
    AnalyzerPoolOptions options_;
    std::unique_ptr<AnalyzerPool> pool_;
};

// buildCorpus with the analyzer and the workers prepared (once: a second
// build with them builds nothing and says the analyzer stopped).
BuildOutcome buildCorpus(Corpus& corpus, const FileImage& image, long long statusSize,
                         const ProgressCallback& progress, PreparedWorkers& workers,
                         const CancelCheck& cancelled = {});

} // namespace qelvon
