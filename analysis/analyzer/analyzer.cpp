#include "analysis/analyzer/analyzer.h"

#include "analysis/analyzer/analyzer_library.h"

#include <dlfcn.h>

namespace qelvon {
namespace {

// "茶筌v2.1" and "茶筌v2.3" in CP932.
constexpr char kOlderLabel[] = "\x92\x83\xe2\xa3v2.1"; // 茶筌v2.1
constexpr char kNewerLabel[] = "\x92\x83\xe2\xa3v2.3"; // 茶筌v2.3

// Whether the library loads and has both entry points. Loading it runs no
// code of the library's but its initialisers; it is released at once.
bool hasLibrary(AnalyzerKind kind) {
    const AnalyzerLibraryNames names = analyzerLibraryNames(kind);
    void* module = dlopen(names.file, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        return false;
    }
    bool complete = dlsym(module, names.configure) != nullptr && dlsym(module, names.analyze);
    dlclose(module);
    return complete;
}

} // namespace

AnalyzerKind findInstalledAnalyzer() {
    for (AnalyzerKind kind : {AnalyzerKind::Older, AnalyzerKind::Newer}) {
        if (hasLibrary(kind)) {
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

} // namespace qelvon
