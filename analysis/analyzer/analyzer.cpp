#include "analysis/analyzer/analyzer.h"

#include "analysis/analyzer/analyzer_library.h"
#include "analysis/analyzer/mecab_api.h"

#include <cstdlib>
#include <dlfcn.h>

namespace qelvon {
namespace {

// "茶筌v2.1" and "茶筌v2.3" in CP932.
constexpr char kOlderLabel[] = "\x92\x83\xe2\xa3v2.1"; // 茶筌v2.1
constexpr char kNewerLabel[] = "\x92\x83\xe2\xa3v2.3"; // 茶筌v2.3

// The library of the kind, loaded, when it has all of its entry points;
// null when it does not load or lacks one. Loading runs no code of the
// library's but its initialisers.
void* openComplete(AnalyzerKind kind) {
    if (kind == AnalyzerKind::MeCab) {
        void* module = dlopen(mecab::kLibraryFile, RTLD_NOW | RTLD_LOCAL);
        mecab::Api api{};
        if (module != nullptr && !mecab::resolveApi(module, api)) {
            dlclose(module);
            module = nullptr;
        }
        return module;
    }
    const AnalyzerLibraryNames names = analyzerLibraryNames(kind);
    void* module = dlopen(names.file, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        return nullptr;
    }
    if (dlsym(module, names.configure) == nullptr || dlsym(module, names.analyze) == nullptr) {
        dlclose(module);
        return nullptr;
    }
    return module;
}

} // namespace

std::optional<AnalyzerChoice> parseAnalyzerChoice(std::string_view name) {
    if (name == "chasen") {
        return AnalyzerChoice::ChaSen;
    }
    if (name == "mecab") {
        return AnalyzerChoice::MeCab;
    }
    return std::nullopt;
}

std::optional<AnalyzerChoice> analyzerChoiceFromEnvironment() {
    const char* value = std::getenv(kAnalyzerVariable);
    if (value == nullptr || *value == '\0') {
        return AnalyzerChoice::Any;
    }
    return parseAnalyzerChoice(value);
}

AnalyzerKind findInstalledAnalyzer(AnalyzerChoice choice) {
    for (AnalyzerKind kind : {AnalyzerKind::Older, AnalyzerKind::Newer, AnalyzerKind::MeCab}) {
        const bool allowed = choice == AnalyzerChoice::Any ||
                             (choice == AnalyzerChoice::MeCab) == (kind == AnalyzerKind::MeCab);
        if (!allowed) {
            continue;
        }
        if (void* module = openComplete(kind)) {
            dlclose(module);
            return kind;
        }
    }
    return AnalyzerKind::None;
}

std::string_view analyzerLabelOf(AnalyzerKind kind) {
    switch (kind) {
    case AnalyzerKind::Older:
        return kOlderLabel;
    case AnalyzerKind::Newer:
        return kNewerLabel;
    default:
        return {};
    }
}

std::string installedAnalyzerLabel(AnalyzerKind kind) {
    if (kind != AnalyzerKind::MeCab) {
        return std::string(analyzerLabelOf(kind));
    }
    std::string label = "MeCab";
    if (void* module = openComplete(kind)) {
        mecab::Api api{};
        mecab::resolveApi(module, api);
        // The version is ASCII ("0.996"); anything else in it is left out,
        // so that the label stays the same text in CP932 and UTF-8.
        std::string version;
        for (const char* c = api.version(); c != nullptr && *c != '\0' && version.size() < 32;
             ++c) {
            if (*c > ' ' && *c < 0x7F) {
                version += *c;
            }
        }
        if (!version.empty()) {
            label += ' ' + version;
        }
        dlclose(module);
    }
    return label;
}

std::string_view analyzerNameOf(AnalyzerKind kind) {
    switch (kind) {
    case AnalyzerKind::Older:
    case AnalyzerKind::Newer:
        return "ChaSen";
    case AnalyzerKind::MeCab:
        return "MeCab";
    case AnalyzerKind::None:
        break;
    }
    return {};
}

bool analyzerGivesBaseForms(AnalyzerKind kind) {
    return kind == AnalyzerKind::Newer || kind == AnalyzerKind::MeCab;
}

} // namespace qelvon
