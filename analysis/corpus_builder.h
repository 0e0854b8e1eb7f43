// Building the corpus from the file image in one pass.
#pragma once

#include "analysis/corpus.h"
#include "analysis/file_image.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qelvon {

// What the pass is doing when it reports its progress.
enum class BuildPhase {
    Analysing, // cutting the image into pieces and analysing them
    Sorting,   // sorting the three term lists by count
};

// The pass's progress: its phase and how far the phase has come, from 0 to
// 1. Each phase is reported first with 0. While analysing, the fraction is
// the positions of the image scanned so far over all size + 2 of them,
// reported once every statusSize / 100 + 1 positions (at every position
// for a statusSize under 100); sorting is reported only as it starts. What
// the user is shown of it is the caller's affair.
using ProgressCallback = std::function<void(BuildPhase phase, double fraction)>;

// The analyzer as the pass sees it: CP932 piece in, CP932 output or nothing
// out. An empty function stands for "no analyzer loaded".
using AnalyzeFunction = std::function<std::optional<std::string>(std::string_view piece)>;

// Cuts the image into pieces, records every piece's length, analyses every
// piece that is not empty up to its first NUL, keeps it with its output as
// a Sentence (a piece for which the analyzer gives no text is none), reads
// the output into the three term lists and sorts them by count. statusSize
// is the file size of the last counting run, which paces the progress bar.
// A corpus that is already built is left as it is. Returns true.
//
// The progress callback and the analyzer are called on the calling thread,
// in the order above. For a large file the outputs are read into the corpus
// on a second thread meanwhile, so the callback must not read the corpus
// before the pass returns.
bool buildCorpus(Corpus& corpus, const FileImage& image, long long statusSize,
                 const ProgressCallback& progress, const AnalyzeFunction& analyze);

// The same with the loaded analyzer binding.
bool buildCorpus(Corpus& corpus, const FileImage& image, long long statusSize,
                 const ProgressCallback& progress);

} // namespace qelvon
