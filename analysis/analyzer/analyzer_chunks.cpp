#include "analysis/analyzer/analyzer_chunks.h"

#include "platform/text/cp932.h"

namespace qelvon {
namespace {

// Characters after which a cut does the analysis least harm: the text on
// either side reads as a phrase of its own.
bool isBreakAfter(char32_t c) {
    switch (c) {
    case U' ':
    case U'\t':
    case U',':
    case U'.':
    case U'!':
    case U'?':
    case U';':
    case U':':
    case U'\u3000': // 　 ideographic space
    case U'\u3001': // 、
    case U'\u3002': // 。
    case U'\uFF0C': // ，
    case U'\uFF0E': // ．
    case U'\uFF01': // ！
    case U'\uFF1F': // ？
    case U'\u300D': // 」
    case U'\u300F': // 』
    case U'\uFF09': // ）
        return true;
    default:
        return false;
    }
}

// The character at p: its code point and length, or length 0 for a byte
// that is not valid (which then counts as one character).
text::Utf8Char decodeAt(const unsigned char* p, std::size_t available, ChunkEncoding encoding) {
    if (encoding == ChunkEncoding::Utf8) {
        return text::decodeUtf8(p, available);
    }
    text::Cp932Char c = text::decodeCp932(p, available);
    return {c.codePoint, c.valid ? c.length : 0};
}

// The classes of characters whose runs cutLongRuns bounds. Each of MeCab's
// own classes lies within one of them (its letters and digits are two
// classes of its, its symbols and the characters it does not classify
// two more), so that no run of one class of MeCab's is longer than a run
// here.
enum class RunClass { Alphanumeric, Kana, Kanji, Space, Other };

RunClass runClassOf(char32_t c, bool valid) {
    if (!valid) {
        return RunClass::Other;
    }
    if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
        (c >= U'\uFF10' && c <= U'\uFF19') || (c >= U'\uFF21' && c <= U'\uFF3A') ||
        (c >= U'\uFF41' && c <= U'\uFF5A') || (c >= U'\u00C0' && c <= U'\u024F') ||
        (c >= U'\u0370' && c <= U'\u04FF')) {
        return RunClass::Alphanumeric; // with Greek, Cyrillic and accented letters
    }
    if ((c >= U'\u3041' && c <= U'\u30FF') || (c >= U'\u31F0' && c <= U'\u31FF') ||
        (c >= U'\uFF66' && c <= U'\uFF9F')) {
        return RunClass::Kana;
    }
    if ((c >= U'\u4E00' && c <= U'\u9FFF') || (c >= U'\u3400' && c <= U'\u4DBF') ||
        (c >= U'\uF900' && c <= U'\uFAFF') || c == U'\u3005' || c >= U'\U00020000') {
        return RunClass::Kanji;
    }
    if (c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' ||
        c == U'\u3000') {
        return RunClass::Space;
    }
    return RunClass::Other;
}

} // namespace

std::vector<std::string_view> cutLongRuns(std::string_view utf8, std::size_t runLimit) {
    std::vector<std::string_view> parts;
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t partStart = 0;
    std::size_t runStart = 0;
    RunClass runClass = RunClass::Space;
    for (std::size_t i = 0; i < n;) {
        const text::Utf8Char c = text::decodeUtf8(bytes + i, n - i);
        const std::size_t length = c.length == 0 ? 1 : c.length;
        const RunClass kind = runClassOf(c.codePoint, c.length != 0);
        if (i == 0 || kind != runClass) {
            runClass = kind;
            runStart = i;
        } else if (i + length - runStart > runLimit) {
            parts.push_back(utf8.substr(partStart, i - partStart));
            partStart = i;
            runStart = i;
        }
        i += length;
    }
    if (partStart < n) {
        parts.push_back(utf8.substr(partStart));
    }
    return parts;
}

std::vector<std::string_view> cutIntoChunks(std::string_view utf8, std::size_t limit,
                                            ChunkEncoding encoding) {
    std::vector<std::string_view> chunks;
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    std::size_t start = 0;
    std::size_t n = utf8.size();
    while (n - start > limit) {
        std::size_t end = start + limit;
        std::size_t lastBoundary = start;
        std::size_t lastBreak = start;
        for (std::size_t i = start; i < end;) {
            text::Utf8Char c = decodeAt(bytes + i, n - i, encoding);
            std::size_t length = c.length == 0 ? 1 : c.length;
            if (i + length > end) {
                break;
            }
            i += length;
            lastBoundary = i;
            if (c.length != 0 && isBreakAfter(c.codePoint)) {
                lastBreak = i;
            }
        }
        std::size_t cut = lastBreak - start >= limit / 2 ? lastBreak : lastBoundary;
        if (cut == start) {
            cut = end; // cannot happen with limit >= 4; never loop forever
        }
        chunks.push_back(utf8.substr(start, cut - start));
        start = cut;
    }
    if (start < n) {
        chunks.push_back(utf8.substr(start));
    }
    return chunks;
}

} // namespace qelvon
