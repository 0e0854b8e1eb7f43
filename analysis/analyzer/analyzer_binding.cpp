/*
 * Builds a binding from the library found on this machine or from a caller's function, with its
 * label settled before it is returned.
 */
#include "analysis/analyzer/analyzer_binding.h"

#include <filesystem>
#include <system_error>

namespace qelvon {

std::unique_ptr<AnalyzerBinding> AnalyzerBinding::findInstalled(const AnalyzerRequest& request) {
    const AnalyzerKind kind = findInstalledAnalyzer(request.choice);
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<AnalyzerBinding> binding(new AnalyzerBinding(kind, true, {}));
    binding->label_ = installedAnalyzerLabel(kind);
    binding->choice_ = request.choice;
    if (kind == AnalyzerKind::MeCab && !request.dictionary.empty()) {
        // The workers are given the folder as it was meant here, whatever
        // their own current directory.
        std::error_code error;
        // The folder need not exist: "dic" under /home/u becomes /home/u/dic, and an error keeps
        // the text as given.
        std::filesystem::path absolute = std::filesystem::absolute(request.dictionary, error);
        binding->dictionary_ = error ? request.dictionary : absolute.string();
    }
    return binding;
}

std::unique_ptr<AnalyzerBinding> AnalyzerBinding::standIn(AnalyzerKind kind,
                                                          AnalyzeFunction analyze) {
    // An empty function forces None, so loaded() is false and the label empty even for Newer.
    const AnalyzerKind shown = analyze ? kind : AnalyzerKind::None;
    std::unique_ptr<AnalyzerBinding> binding(new AnalyzerBinding(shown, false, std::move(analyze)));
    binding->label_ = analyzerLabelOf(shown);
    if (shown == AnalyzerKind::MeCab) {
        binding->label_ = "MeCab";
    }
    return binding;
}

} // namespace qelvon
