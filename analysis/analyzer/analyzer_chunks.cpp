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

} // namespace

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
