// The analyzer as the program hands it to whatever builds a corpus and to
// the windows that name it: the library installed on this machine, run in
// worker processes, or a stand-in that a test gives. There is no analyzer
// for the program but the one a binding stands for; its holder (the
// program object, app/program.h) decides when it is looked for, and lends
// it by reference.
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

// Which analyzer to look for, and with what.
struct AnalyzerRequest {
    AnalyzerChoice choice = AnalyzerChoice::Any;
    // MeCab's dictionary folder (its -d); empty: the one MeCab's own set-up
    // names. Only MeCab takes one.
    std::string dictionary;
};

class AnalyzerBinding {
public:
    // Looks for the installed library that the request allows (ChaSen's
    // older generation, then its newer one, then MeCab; analyzer.h), which
    // the corpus build then runs in worker processes. Without a library
    // the binding stands for "no analyzer": loaded() is false.
    static std::unique_ptr<AnalyzerBinding> findInstalled(const AnalyzerRequest& request = {});
    // A binding that analyses in this process with the given function and
    // reports kind; it looks for nothing. An empty function is "no
    // analyzer", whatever the kind.
    static std::unique_ptr<AnalyzerBinding> standIn(AnalyzerKind kind, AnalyzeFunction analyze);

    AnalyzerBinding(const AnalyzerBinding&) = delete;
    AnalyzerBinding& operator=(const AnalyzerBinding&) = delete;

    // Whether there is an analyzer to run.
    bool loaded() const { return kind() != AnalyzerKind::None; }
    AnalyzerKind kind() const { return kind_; }
    // The kind's label (CP932: "茶筌v2.3", "MeCab 0.996"); empty without an
    // analyzer.
    std::string_view label() const { return label_; }
    // Its name in messages ("ChaSen", "MeCab"; analyzerNameOf).
    std::string_view name() const { return analyzerNameOf(kind_); }
    // What was asked for: the commands say what to install by it.
    AnalyzerChoice choice() const { return choice_; }
    // MeCab's dictionary folder, as an absolute path; empty for MeCab's
    // own choice and for ChaSen.
    const std::string& dictionary() const { return dictionary_; }

    // Whether the analyzer is an installed library, which runs in worker
    // processes, rather than a stand-in's function.
    bool isLibrary() const { return library_; }
    // The stand-in's function; empty for the library.
    const AnalyzeFunction& standInFunction() const { return standIn_; }

private:
    AnalyzerBinding(AnalyzerKind kind, bool library, AnalyzeFunction standIn)
        : kind_(kind), library_(library), standIn_(std::move(standIn)) {}

    AnalyzerKind kind_;
    bool library_;
    AnalyzeFunction standIn_;
    std::string label_;
    AnalyzerChoice choice_ = AnalyzerChoice::Any;
    std::string dictionary_;
};

} // namespace qelvon
