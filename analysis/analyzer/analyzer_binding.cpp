#include "analysis/analyzer/analyzer_binding.h"

namespace qelvon {

std::unique_ptr<AnalyzerBinding> AnalyzerBinding::findInstalled() {
    return std::unique_ptr<AnalyzerBinding>(new AnalyzerBinding(findInstalledAnalyzer(), true, {}));
}

std::unique_ptr<AnalyzerBinding> AnalyzerBinding::standIn(AnalyzerKind kind,
                                                          AnalyzeFunction analyze) {
    const AnalyzerKind shown = analyze ? kind : AnalyzerKind::None;
    return std::unique_ptr<AnalyzerBinding>(new AnalyzerBinding(shown, false, std::move(analyze)));
}

} // namespace qelvon
