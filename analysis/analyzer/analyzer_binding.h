// The analyzer as the program lends it to its windows: the library loaded
// at start-up and released at the end, or a stand-in that a test gives.
// Whoever holds the binding decides when the library is loaded; a window
// only asks whether one is, its label, and hands it to the corpus build.
#pragma once

#include "analysis/analyzer/analyzer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qelvon {

// The analyzer as a function: CP932 piece in, CP932 output or nothing out.
// An empty function stands for "no analyzer loaded".
using AnalyzeFunction = std::function<std::optional<std::string>(std::string_view piece)>;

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

    // Whether the analyzer is the library, which runs in worker processes,
    // rather than a stand-in's function.
    bool isLibrary() const { return ownsLibrary_; }
    // The stand-in's function; empty for the library.
    const AnalyzeFunction& standInFunction() const { return standIn_; }

private:
    AnalyzerBinding() = default;

    bool ownsLibrary_ = false;
    AnalyzerKind kind_ = AnalyzerKind::None;
    AnalyzeFunction standIn_;
};

} // namespace qelvon
