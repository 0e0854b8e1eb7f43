// The program object: what lives for the whole run and is lent to the
// windows by reference (the Theme, the analyzer binding, the flag that the
// help picture text was shown), the counter window it starts and the
// analysis window that the counter window's Space opens.
#pragma once

#include "analysis/analyzer/analyzer_binding.h"
#include "analysis_window/analysis_window.h"
#include "counter_window/counter_window.h"
#include "theme/theme.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace qelvon {

class Program {
public:
    // Makes the Theme and takes the analyzer binding (loaded or a stand-in).
    explicit Program(std::unique_ptr<AnalyzerBinding> analyzer);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Starts the counter window on path (empty: none) and gives it the
    // analysis window to open on Space; both read files in the encoding
    // given. The layer must be initialized.
    bool start(const std::string& path, text::EncodingChoice encoding = text::EncodingChoice::Auto);
    // The counter window's loop; returns the exit code.
    int run();

    // What S opens over the analysis window: the spectrum window of the
    // piece lengths, unless another is given here.
    using SpectrumOpener =
        std::function<void(ui::Window owner, std::span<const std::int32_t> pieceLengths)>;
    void setSpectrumOpener(SpectrumOpener opener);

    Theme& theme() { return theme_; }
    const AnalyzerBinding& analyzer() const { return *analyzer_; }
    CounterWindow& counterWindow() { return counter_; }
    // Set once the help picture text was shown; it stays set for the run.
    bool& eggShown() { return eggShown_; }

private:
    // In order of making: the windows use what comes before them, and what
    // is made last goes first at the end (the window before the analyzer
    // before the Theme).
    Theme theme_;
    std::unique_ptr<AnalyzerBinding> analyzer_;
    bool eggShown_ = false;
    AnalysisWindowSetting analysisSetting_;
    CounterWindow counter_;
};

} // namespace qelvon
