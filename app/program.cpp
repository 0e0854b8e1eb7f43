#include "app/program.h"

#include "spectrum/spectrum_window.h"

namespace qelvon {

Program::Program(std::unique_ptr<AnalyzerBinding> analyzer)
    : analyzer_(std::move(analyzer)), analysisSetting_{theme_, *analyzer_, eggShown_, {}},
      counter_(theme_, *analyzer_) {
    counter_.setAnalysisWindowOpener(
        [this](ui::Window owner, const std::string& path, std::uint64_t statusSize) {
            openAnalysisWindow(owner, analysisSetting_, path, statusSize);
        });
    analysisSetting_.openSpectrum = [this](ui::Window owner,
                                           std::span<const std::int32_t> pieceLengths) {
        openSpectrumWindow(owner, theme_, pieceLengths);
    };
}

void Program::setSpectrumOpener(SpectrumOpener opener) {
    analysisSetting_.openSpectrum = std::move(opener);
}

bool Program::start(const std::string& path, text::EncodingChoice encoding) {
    analysisSetting_.encoding = encoding;
    return counter_.open(path, encoding);
}

int Program::run() {
    return counter_.run();
}

} // namespace qelvon
