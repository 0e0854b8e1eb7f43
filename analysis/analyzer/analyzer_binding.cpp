#include "analysis/analyzer/analyzer_binding.h"

namespace qelvon {

std::unique_ptr<AnalyzerBinding> AnalyzerBinding::loadLibrary() {
    std::unique_ptr<AnalyzerBinding> binding(new AnalyzerBinding);
    binding->ownsLibrary_ = loadAnalyzer();
    binding->kind_ = analyzerKind();
    return binding;
}

std::unique_ptr<AnalyzerBinding> AnalyzerBinding::standIn(AnalyzerKind kind,
                                                          AnalyzeFunction analyze) {
    std::unique_ptr<AnalyzerBinding> binding(new AnalyzerBinding);
    binding->kind_ = analyze ? kind : AnalyzerKind::None;
    binding->standIn_ = std::move(analyze);
    return binding;
}

AnalyzerBinding::~AnalyzerBinding() {
    if (ownsLibrary_) {
        unloadAnalyzer();
    }
}

bool AnalyzerBinding::loaded() const {
    return ownsLibrary_ ? analyzerLoaded() : static_cast<bool>(standIn_);
}

AnalyzerKind AnalyzerBinding::kind() const {
    return loaded() ? kind_ : AnalyzerKind::None;
}

std::string_view AnalyzerBinding::label() const {
    return analyzerLabelOf(kind());
}

} // namespace qelvon
