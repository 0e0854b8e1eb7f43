// The analyzer as the program lends it to its windows: the library loaded
// at start-up and released at the end, or a stand-in that a test gives.
// Whoever holds the binding decides when the library is loaded; a window
// only asks whether one is, its label, and for a corpus built with it.
#pragma once

#include "analysis/analyzer.h"
#include "analysis/corpus_builder.h"

#include <memory>
#include <string_view>

namespace qelvon {

class AnalyzerBinding {
public:
    // Loads the library (the older generation first, then the newer one);
    // the binding releases it when it is destroyed. Without a library the
    // binding stands for "no analyzer": loaded() is false.
    static std::unique_ptr<AnalyzerBinding> loadLibrary();
    // A binding that analyses with the given function and reports kind; it
    // loads nothing. An empty function with kind None is "no analyzer".
    static std::unique_ptr<AnalyzerBinding> standIn(AnalyzerKind kind, AnalyzeFunction analyze);

    ~AnalyzerBinding();
    AnalyzerBinding(const AnalyzerBinding&) = delete;
    AnalyzerBinding& operator=(const AnalyzerBinding&) = delete;

    bool loaded() const;
    AnalyzerKind kind() const;
    // "茶筌v2.1" or "茶筌v2.3" (CP932); empty without an analyzer.
    std::string_view label() const;

    // buildCorpus with this analyzer: the library's runs in its worker
    // processes. The outcome says when the analyzer could not start (with
    // why, for the window to show) or memory ran out; the corpus's
    // unanalysedCount, how many sentences the analyzer failed on.
    BuildOutcome buildCorpus(Corpus& corpus, const FileImage& image, long long statusSize,
                             const ProgressCallback& progress) const;

private:
    AnalyzerBinding() = default;

    bool ownsLibrary_ = false;
    AnalyzerKind kind_ = AnalyzerKind::None;
    AnalyzeFunction standIn_;
};

} // namespace qelvon
