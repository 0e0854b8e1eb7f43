// The program object: what lives for the program's whole run and is lent
// by reference to the commands and the windows. main makes one for the
// command it runs, the counter window's run makes its own. Each part is
// made when something first asks for it: the analyzer binding is looked
// for only by what analyses or names the analyzer (count never looks), the
// Theme only by what draws. start() adds the counter window and the
// analysis window that its Space opens.
#pragma once

#include "analysis/analyzer/analyzer_binding.h"
#include "analysis/corpus/corpus_builder.h"
#include "analysis_window/analysis_window.h"
#include "counter_window/counter_window.h"
#include "theme/theme.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qelvon {

class Program {
public:
    // The analyzer is the library installed on this machine, looked for
    // the first time analyzer() is called.
    Program();
    // The analyzer given instead (a stand-in in tests, or none).
    explicit Program(std::unique_ptr<AnalyzerBinding> analyzer);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Which analyzer analyzer() looks for (--analyzer, --dictionary); any,
    // with MeCab's own dictionary, unless this is called before it.
    void requestAnalyzer(AnalyzerRequest request) { request_ = std::move(request); }
    // The analyzer of the run, found on the first call and kept.
    const AnalyzerBinding& analyzer();
    // The drawing objects of every window, made on the first call.
    Theme& theme();
    // Set once the help picture text was shown; it stays set for the run.
    bool& eggShown() { return eggShown_; }

    // Starts the counter window on path (empty: none) and gives it the
    // analysis window to open on Space; both read files in the encoding
    // given. The layer must be initialized; the windows end with the
    // Program, which must end before the layer does.
    bool start(const std::string& path, text::EncodingChoice encoding = text::EncodingChoice::Auto);
    // The counter window's loop; returns the exit code.
    int run();

    // What S opens over the analysis window: the spectrum window of the
    // piece lengths, unless another is given here.
    using SpectrumOpener =
        std::function<void(ui::Window owner, std::span<const std::int32_t> pieceLengths)>;
    void setSpectrumOpener(SpectrumOpener opener);

    // Once started.
    CounterWindow& counterWindow() { return *counter_; }

    // The workers of a command's builds, kept to the end of the run: they
    // end with it, after the command's output, not before.
    void keepToTheEnd(std::unique_ptr<PreparedWorkers> workers) {
        preparedWorkers_.push_back(std::move(workers));
    }

private:
    // In order of making: the windows use what comes before them, and what
    // is made last goes first at the end (the windows before the Theme
    // before the analyzer).
    AnalyzerRequest request_;
    std::unique_ptr<AnalyzerBinding> analyzer_;
    std::unique_ptr<Theme> theme_;
    bool eggShown_ = false;
    SpectrumOpener openSpectrum_;
    std::unique_ptr<AnalysisWindowSetting> analysisSetting_;
    std::unique_ptr<CounterWindow> counter_;
    std::vector<std::unique_ptr<PreparedWorkers>> preparedWorkers_; // use the analyzer
};

} // namespace qelvon
