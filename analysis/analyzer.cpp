#include "analysis/analyzer.h"

#include "analysis/analyzer_arguments.h"
#include "analysis/analyzer_chunks.h"
#include "analysis/analyzer_output.h"
#include "analysis/cp932_round_trip.h"
#include "platform/text/cp932.h"
#include "platform/text/vocabulary.h"

#include <cstdio>
#include <dlfcn.h>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

namespace qelvon {
namespace {

// "茶筌v2.1" and "茶筌v2.3" in CP932.
constexpr char kOlderLabel[] = "\x92\x83\xe2\xa3v2.1"; // 茶筌v2.1
constexpr char kNewerLabel[] = "\x92\x83\xe2\xa3v2.3"; // 茶筌v2.3

using OlderConfigure = int (*)(int, char**);
using NewerConfigure = int (*)(char**, std::FILE*);
using Analyze = char* (*)(char*);

struct Binding {
    void* module = nullptr;
    AnalyzerKind kind = AnalyzerKind::None;
    Analyze analyze = nullptr;
    AnalyzerArguments arguments;
    std::string scratch; // the writable copy of a chunk that the library reads
};

Binding& binding() {
    static Binding instance;
    return instance;
}

std::string currentDirectory() {
    std::vector<char> buffer(4096);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (buffer.size() > (1u << 20)) {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// Loads one library and resolves both entry points; a library that lacks
// one is released again.
bool tryLibrary(const char* fileName, const char* configureName, const char* analyzeName,
                void*& module, void*& configure, Analyze& analyze) {
    module = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        return false;
    }
    configure = dlsym(module, configureName);
    analyze = reinterpret_cast<Analyze>(dlsym(module, analyzeName));
    if (configure == nullptr || analyze == nullptr) {
        dlclose(module);
        module = nullptr;
        return false;
    }
    // ChaSen allocates its dictionary and buffers and has no call that frees
    // them. Its code stays mapped after the release, so that those blocks
    // are still owned by a named library for leak checkers rather than by
    // unmapped memory.
    if (void* pinned = dlopen(fileName, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) {
        dlclose(pinned);
    }
    return true;
}

// One call of the library on a NUL-terminated copy of the chunk (the entry
// point takes a writable pointer).
const char* callLibrary(Analyze analyze, std::string_view chunk, std::string& scratch) {
    scratch.assign(chunk);
    return analyze(scratch.data());
}

} // namespace

bool loadAnalyzer() {
    unloadAnalyzer();
    Binding& b = binding();
    std::string directory = currentDirectory();
    void* configure = nullptr;

    if (tryLibrary("chasen.so", "set_argument_parameters", "analyze", b.module, configure,
                   b.analyze)) {
        buildAnalyzerArguments(b.arguments, directory, kOutputOption);
        reinterpret_cast<OlderConfigure>(configure)(4, b.arguments.vector.data());
        b.kind = AnalyzerKind::Older;
        return true;
    }
    if (tryLibrary("libchasen.so.2", "chasen_getopt_argv", "chasen_sparse_tostr", b.module,
                   configure, b.analyze)) {
        buildAnalyzerArguments(b.arguments, directory,
                               std::string_view(kNewerOutputOption, sizeof kNewerOutputOption - 1));
        reinterpret_cast<NewerConfigure>(configure)(b.arguments.vector.data(), nullptr);
        b.kind = AnalyzerKind::Newer;
        return true;
    }
    b.analyze = nullptr;
    return false;
}

bool analyzerLoaded() {
    return binding().module != nullptr;
}

AnalyzerKind analyzerKind() {
    return binding().kind;
}

std::string_view analyzerLabel() {
    switch (binding().kind) {
    case AnalyzerKind::Older:
        return kOlderLabel;
    case AnalyzerKind::Newer:
        return kNewerLabel;
    default:
        return {};
    }
}

std::optional<PendingAnalysis> startAnalysis(std::string_view text) {
    Binding& b = binding();
    if (b.module == nullptr) {
        return std::nullopt;
    }
    PendingAnalysis pending;
    // The older generation takes and gives CP932 as it is; Debian's newer
    // library reads a UTF-8 dictionary converted from EUC-JP, so its text
    // goes through UTF-8 in that dictionary's vocabulary, with bytes that
    // are not valid CP932 passing unchanged both ways and every character
    // coming back in the bytes it had.
    bool newer = b.kind == AnalyzerKind::Newer;
    std::string_view input = text;
    if (newer) {
        pending.roundTrip_ = Cp932RoundTrip(text, text::eucJpConvertedDictionary());
        pending.outputIsUtf8_ = true;
        input = pending.roundTrip_.utf8();
    }
    // Most pieces fit one call; only a longer one is cut.
    std::vector<std::string_view> cut;
    std::span<const std::string_view> chunks(&input, 1);
    if (input.size() > kAnalyzerChunkLimit) {
        cut = cutIntoChunks(input, kAnalyzerChunkLimit,
                            newer ? ChunkEncoding::Utf8 : ChunkEncoding::Cp932);
        chunks = cut;
    }
    std::string& scratch = b.scratch;
    bool any = false;
    for (std::string_view chunk : chunks) {
        const char* raw = callLibrary(b.analyze, chunk, scratch);
        if (raw == nullptr || *raw == '\0') {
            continue;
        }
        std::string_view output(raw);
        if (chunks.size() > 1) {
            output = withoutClosingEos(output);
        }
        if (newer && output.find(kFormatFallback) != std::string_view::npos) {
            appendWithoutFallbacks(output, pending.output_);
        } else {
            pending.output_.append(output);
        }
        any = true;
    }
    if (!any) {
        return std::nullopt;
    }
    if (chunks.size() > 1) {
        pending.output_ += "EOS\n";
    }
    return pending;
}

std::string PendingAnalysis::finish() && {
    if (outputIsUtf8_) {
        return roundTrip_.toCp932(output_);
    }
    return std::move(output_);
}

std::optional<std::string> analyzeSentence(std::string_view text) {
    std::optional<PendingAnalysis> pending = startAnalysis(text);
    if (!pending) {
        return std::nullopt;
    }
    return std::move(*pending).finish();
}

void unloadAnalyzer() {
    Binding& b = binding();
    if (b.module != nullptr) {
        dlclose(b.module);
    }
    b.module = nullptr;
    b.analyze = nullptr;
    b.kind = AnalyzerKind::None;
    b.arguments = AnalyzerArguments{};
}

} // namespace qelvon
