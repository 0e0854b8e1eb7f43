// Building the corpus from the file image in one pass.
#pragma once

#include "analysis/analyzer_pool.h"
#include "analysis/corpus.h"
#include "analysis/file_image.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qelvon {

// The progress overlay, implemented by the window: mode 0 draws the empty
// bar with the text, mode 1 sets the bar to barLength pixels (no text),
// mode 2 clears and shows the text centred. Texts are CP932.
using ProgressCallback = std::function<void(int mode, int barLength, std::string_view text)>;

// The analyzer as the pass sees it: CP932 piece in, CP932 output or nothing
// out. An empty function stands for "no analyzer loaded".
using AnalyzeFunction = std::function<std::optional<std::string>(std::string_view piece)>;

// The workers' options when nothing else is asked: as many as QELVON_JOBS
// says, or else as the cores the process may use (at most 16).
AnalyzerPoolOptions analysisPoolOptions(std::optional<int> jobs = std::nullopt);

// "原文を改行と句点で分割し解析しています" and "項目をソートしています..."
inline constexpr char kSplittingText[] = "\x8c\xb4\x95\xb6\x82\xf0\x89\xfc\x8d\x73\x82\xc6\x8b\xe5"
                                         "\x93\x5f\x82\xc5\x95\xaa\x8a\x84"
                                         "\x82\xb5\x89\xf0\x90\xcd\x82\xb5\x82\xc4\x82\xa2\x82\xdc"
                                         "\x82\xb7"; // 原文を改行と句点で分割し解析しています
inline constexpr char kSortingText[] =
    "\x8d\x80\x96\xda\x82\xf0\x83\x5c\x81\x5b\x83\x67\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb7"
    "..."; // 項目をソートしています...

enum class BuildStatus {
    Built,
    AnalyzerFailed,  // the analyzer could not start (its set-up fails, say)
    AnalyzerStopped, // it failed on piece after piece and was given up
    OutOfMemory,     // the corpus did not fit; it is left empty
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
// unanalysedCount), reads the output into the three term lists and sorts
// them by count. statusSize is the file size of the last counting run,
// which paces the progress bar: the bar follows the pieces analysed. A
// corpus that is already built is left as it is.
//
// The progress callback and the analyzer are called on the calling thread,
// in the order above. For a large file the outputs are read into the corpus
// on a second thread meanwhile, so the callback must not read the corpus
// before the pass returns. When memory runs out the corpus is emptied and
// the outcome says so.
BuildOutcome buildCorpus(Corpus& corpus, const FileImage& image, long long statusSize,
                         const ProgressCallback& progress, const AnalyzeFunction& analyze);

// The same with the analyzer found at start-up (analyzer.h), run in worker
// processes. When none was found the scan stops at the first piece to
// analyse. An analyzer that cannot start leaves the corpus unbuilt, with
// the reason in the outcome.
BuildOutcome buildCorpus(Corpus& corpus, const FileImage& image, long long statusSize,
                         const ProgressCallback& progress,
                         const AnalyzerPoolOptions& options = analysisPoolOptions());

} // namespace qelvon
