#include "analysis/analyzer/analyzer_library.h"

#include "analysis/analyzer/analyzer_arguments.h"
#include "analysis/analyzer/analyzer_chunks.h"
#include "analysis/analyzer/analyzer_output.h"
#include "analysis/analyzer/dictionary_vocabulary.h"
#include "analysis/analyzer/mecab_library.h"

#include <cstdio>
#include <dlfcn.h>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace qelvon {
namespace {

using OlderConfigure = int (*)(int, char**);
using NewerConfigure = int (*)(char**, std::FILE*);
using Analyze = char* (*)(char*);

struct Binding {
    void* module = nullptr;
    AnalyzerKind kind = AnalyzerKind::None;
    Analyze analyze = nullptr;
    AnalyzerArguments arguments;
    bool baseForms = false; // the format ends each token line in its base form
    std::string scratch;    // the writable copy of a chunk that the library reads
    MeCabLibrary mecab;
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

// One call of the library on a NUL-terminated copy of the chunk (the entry
// point takes a writable pointer).
const char* callLibrary(Analyze analyze, std::string_view chunk, std::string& scratch) {
    scratch.assign(chunk);
    return analyze(scratch.data());
}

} // namespace

AnalyzerLibraryNames analyzerLibraryNames(AnalyzerKind kind) {
    if (kind == AnalyzerKind::Older) {
        return {"chasen.so", "set_argument_parameters", "analyze"};
    }
    return {"libchasen.so.2", "chasen_getopt_argv", "chasen_sparse_tostr"};
}

bool openAnalyzerLibrary(AnalyzerKind kind, BaseFormRequest baseForms, std::string_view dictionary,
                         std::string* why) {
    closeAnalyzerLibrary();
    std::string ignored;
    std::string& reason = why != nullptr ? *why : ignored;
    if (kind == AnalyzerKind::None) {
        reason = "no analyzer";
        return false;
    }
    Binding& b = binding();
    if (kind == AnalyzerKind::MeCab) {
        if (!b.mecab.open(dictionary, reason)) {
            return false;
        }
        b.kind = kind;
        b.baseForms = baseForms == BaseFormRequest::Asked;
        return true;
    }
    const AnalyzerLibraryNames names = analyzerLibraryNames(kind);
    void* module = dlopen(names.file, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* error = dlerror();
        reason = error != nullptr ? error : std::string(names.file) + " could not be loaded";
        return false;
    }
    void* configure = dlsym(module, names.configure);
    auto analyze = reinterpret_cast<Analyze>(dlsym(module, names.analyze));
    if (configure == nullptr || analyze == nullptr) {
        const char* error = dlerror();
        reason = error != nullptr ? error : "an entry point is missing";
        dlclose(module);
        return false;
    }
    // ChaSen allocates its dictionary and buffers and has no call that frees
    // them. Its code stays mapped after the release, so that those blocks
    // are still owned by a named library for leak checkers rather than by
    // unmapped memory.
    if (void* pinned = dlopen(names.file, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) {
        dlclose(pinned);
    }
    b.module = module;
    b.analyze = analyze;
    b.kind = kind;
    b.baseForms = baseForms == BaseFormRequest::Asked && analyzerGivesBaseForms(kind);
    std::string directory = currentDirectory();
    if (kind == AnalyzerKind::Older) {
        buildAnalyzerArguments(b.arguments, directory, kOutputOption);
        reinterpret_cast<OlderConfigure>(configure)(4, b.arguments.vector.data());
    } else {
        const std::string_view option =
            b.baseForms ? std::string_view(kNewerOutputOptionWithBaseForms,
                                           sizeof kNewerOutputOptionWithBaseForms - 1)
                        : std::string_view(kNewerOutputOption, sizeof kNewerOutputOption - 1);
        buildAnalyzerArguments(b.arguments, directory, option);
        reinterpret_cast<NewerConfigure>(configure)(b.arguments.vector.data(), nullptr);
    }
    return true;
}

AnalyzerKind openAnalyzerKind() {
    return binding().kind;
}

namespace {

// The output of a long piece is about ten times its text. Room for more is
// reserved at once, which costs address space only, so that the growing
// output is never copied into a block twice its size while the old one is
// still held; without the room, it grows.
void reserveForLongOutput(std::string& output, std::size_t textSize) {
    try {
        output.reserve(textSize * 12);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
}

// MeCab's analysis of one piece's UTF-8 into out: chunks cut as for ChaSen
// and, within them, at long runs of one class of character
// (analyzer_chunks.h). Every token MeCab gives is written (but those
// ChaSen never gives), so a piece of white space alone gives the closing
// line only, as ChaSen's does.
void analyzeWithMeCab(MeCabLibrary& mecab, std::string_view utf8, std::string& out,
                      BaseFormStreamWriter* baseForms, const std::function<void()>& afterChunk) {
    std::string why;
    auto analyze = [&](std::string_view part) {
        if (!mecab.analyze(part, out, baseForms, why)) {
            throw AnalyzerFailure(why);
        }
    };
    // Most pieces are too short to hold a long run, or to be cut at all.
    if (utf8.size() <= kMeCabRunLimit) {
        analyze(utf8);
    } else {
        std::vector<std::string_view> chunks(1, utf8);
        if (utf8.size() > kAnalyzerChunkLimit) {
            chunks = cutIntoChunks(utf8, kAnalyzerChunkLimit, ChunkEncoding::Utf8);
            reserveForLongOutput(out, utf8.size());
        }
        for (std::string_view chunk : chunks) {
            for (std::string_view part : cutLongRuns(chunk)) {
                analyze(part);
            }
            if (afterChunk) {
                afterChunk();
            }
        }
    }
    out += "EOS\n";
}

} // namespace

std::optional<PendingAnalysis> startAnalysis(std::string_view text,
                                             const std::function<void()>& afterChunk) {
    Binding& b = binding();
    if (b.kind == AnalyzerKind::MeCab) {
        // Through UTF-8 in its dictionary's vocabulary, as ChaSen's newer
        // generation; its base forms are written beside the output, token
        // by token.
        PendingAnalysis pending;
        pending.roundTrip_ = Cp932RoundTrip(text, b.mecab.vocabulary());
        pending.outputIsUtf8_ = true;
        BaseFormStreamWriter baseForms;
        analyzeWithMeCab(b.mecab, pending.roundTrip_.utf8(), pending.output_,
                         b.baseForms ? &baseForms : nullptr, afterChunk);
        pending.baseForms_ = baseForms.take();
        return pending;
    }
    if (b.module == nullptr) {
        return std::nullopt;
    }
    PendingAnalysis pending;
    pending.hasBaseField_ = b.baseForms;
    // The older generation takes and gives CP932 as it is; Debian's newer
    // library reads a UTF-8 dictionary converted from EUC-JP, so its text
    // goes through UTF-8 in that dictionary's vocabulary, with bytes that
    // are not valid CP932 passing unchanged both ways and every character
    // coming back in the bytes it had.
    const bool newer = b.kind == AnalyzerKind::Newer;
    std::string_view input = text;
    if (newer) {
        pending.roundTrip_ = Cp932RoundTrip(text, eucJpConvertedDictionary());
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
        reserveForLongOutput(pending.output_, input.size());
    }
    bool any = false;
    for (std::string_view chunk : chunks) {
        const char* raw = callLibrary(b.analyze, chunk, b.scratch);
        if (afterChunk) {
            afterChunk();
        }
        if (raw == nullptr || *raw == '\0') {
            continue;
        }
        std::string_view part(raw);
        if (chunks.size() > 1) {
            part = withoutClosingEos(part);
        }
        if (newer && part.find(kFormatFallback) != std::string_view::npos) {
            if (pending.hasBaseField_) {
                // The fallbacks sit before the base form: removed once it
                // is cut off.
                pending.mayHoldFallbacks_ = true;
                pending.output_.append(part);
            } else {
                appendWithoutFallbacks(part, pending.output_);
            }
        } else {
            pending.output_.append(part);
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

PieceAnalysis PendingAnalysis::finish() && {
    PieceAnalysis analysis;
    if (hasBaseField_) {
        // Cut off while the output is still the library's text, so that a
        // base form is compared with its surface form as the library wrote
        // both.
        analysis.baseForms = splitOffBaseForms(output_);
        if (mayHoldFallbacks_) {
            std::string cleaned;
            appendWithoutFallbacks(output_, cleaned);
            output_ = std::move(cleaned);
        }
    }
    if (!baseForms_.empty()) {
        analysis.baseForms = std::move(baseForms_); // written as the library was called
    }
    if (outputIsUtf8_) {
        analysis.output = roundTrip_.toCp932InPlace(std::move(output_));
        if (!analysis.baseForms.empty()) {
            analysis.baseForms = roundTrip_.toCp932InPlace(std::move(analysis.baseForms));
        }
    } else {
        analysis.output = std::move(output_);
    }
    return analysis;
}

std::optional<PieceAnalysis> PendingAnalysis::finishNumbered(OutputNumbering& numbering,
                                                             std::string& body) && {
    if (!output_.empty() && (output_[0] == '\t' || output_[0] == '\n')) {
        return std::move(*this).finish();
    }
    if ((outputIsUtf8_ && !roundTrip_.convertsEachLineAlike()) ||
        (!outputIsUtf8_ && !hasBaseField_)) {
        // Each line's bytes depend on the lines before it; or the lines are
        // as the library gave them.
        PieceAnalysis analysis = std::move(*this).finish();
        numbering.write(analysis.output, analysis.baseForms, body);
        return std::nullopt;
    }
    numbering.begin(output_.size() + baseForms_.size());
    BaseFormStreamReader bases(baseForms_);
    std::string line;
    std::string base;
    const std::string_view output = output_;
    for (std::size_t at = 0; at < output.size();) {
        const std::size_t feed = output.find('\n', at);
        const std::size_t end = feed == std::string_view::npos ? output.size() : feed + 1;
        const std::string_view spelled = output.substr(at, end - at);
        at = end;
        const bool closing = isClosingOutputLine(spelled);
        // MeCab's base forms come apart from its lines, each in its turn.
        const std::string_view spelledBase =
            baseForms_.empty() || closing ? std::string_view() : bases.next();
        if (numbering.addKnown(spelled, spelledBase)) {
            continue;
        }
        // The line made as finish makes the output: its base form cut off,
        // the fallbacks removed, converted.
        line.assign(spelled);
        base.assign(spelledBase);
        if (hasBaseField_ && !closing) {
            base = splitOffBaseForms(line);
            if (!base.empty()) {
                base.pop_back(); // the entry's line feed
            }
            if (mayHoldFallbacks_) {
                std::string cleaned;
                appendWithoutFallbacks(line, cleaned);
                line = std::move(cleaned);
            }
        }
        if (outputIsUtf8_) {
            line = roundTrip_.toCp932(line);
            base = roundTrip_.toCp932(base);
        }
        numbering.add(line, base, spelled, spelledBase);
    }
    numbering.end(body);
    return std::nullopt;
}

std::optional<PieceAnalysis> analyzePiece(std::string_view text,
                                          const std::function<void()>& afterChunk) {
    std::optional<PendingAnalysis> pending = startAnalysis(text, afterChunk);
    if (!pending) {
        return std::nullopt;
    }
    return std::move(*pending).finish();
}

std::optional<std::string> analyzeSentence(std::string_view text,
                                           const std::function<void()>& afterChunk) {
    std::optional<PieceAnalysis> analysis = analyzePiece(text, afterChunk);
    if (!analysis) {
        return std::nullopt;
    }
    return std::move(analysis->output);
}

void closeAnalyzerLibrary() {
    Binding& b = binding();
    b.mecab.close();
    if (b.module != nullptr) {
        dlclose(b.module);
    }
    b.module = nullptr;
    b.analyze = nullptr;
    b.kind = AnalyzerKind::None;
    b.baseForms = false;
    b.arguments = AnalyzerArguments{};
}

} // namespace qelvon
