/*
 * Makes the analyzer and theme on first use and lends them to the windows. The first start()
 * builds the counter window and the shared analysis setting; later calls reuse both. run()
 * dereferences the counter window, so start() must come first.
 */
#include "app/program.h"

#include "spectrum/spectrum_window.h"

namespace qelvon {

Program::Program() : Program(nullptr) {}

Program::Program(std::unique_ptr<AnalyzerBinding> analyzer) : analyzer_(std::move(analyzer)) {
    openSpectrum_ = [this](ui::Window owner, std::span<const std::int32_t> pieceLengths) {
        openSpectrumWindow(owner, theme(), pieceLengths);
    };
}

Program::~Program() = default;

const AnalyzerBinding& Program::analyzer() {
    // A null pointer passed to the constructor also leads to this search.
    if (!analyzer_) {
        analyzer_ = AnalyzerBinding::findInstalled(request_);
    }
    return *analyzer_;
}

Theme& Program::theme() {
    if (!theme_) {
        theme_ = std::make_unique<Theme>();
    }
    return *theme_;
}

void Program::setSpectrumOpener(SpectrumOpener opener) {
    openSpectrum_ = std::move(opener);
    // A setting already made by start() holds its own opener, so it is updated too.
    if (analysisSetting_) {
        analysisSetting_->openSpectrum = openSpectrum_;
    }
}

bool Program::start(const std::string& path, text::EncodingChoice encoding) {
    if (!counter_) {
        analysisSetting_ = std::make_unique<AnalysisWindowSetting>(
            AnalysisWindowSetting{theme(), analyzer(), eggShown_, openSpectrum_, encoding});
        counter_ = std::make_unique<CounterWindow>(theme(), analyzer());
        counter_->setAnalysisWindowOpener(
            [this](ui::Window owner, const std::string& watched, std::uint64_t statusSize) {
                openAnalysisWindow(owner, *analysisSetting_, watched, statusSize);
            });
    }
    // Needed on repeated starts, when the setting still holds the previous encoding.
    analysisSetting_->encoding = encoding;
    return counter_->open(path, encoding);
}

int Program::run() {
    return counter_->run();
}

} // namespace qelvon
