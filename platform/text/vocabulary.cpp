#include "platform/text/vocabulary.h"

#include "platform/text/cp932.h"

namespace text {
namespace {

// glibc's EUC-JP decoder gives JIS code points where CP932 gives Windows
// ones. A text for a JIS reader is written with the first six. The last
// three are never needed in place of a character of the text (its ― is
// U+2015 like CP932's 0x815C, and 0x5C and 0x7E are plain ASCII to both
// sides), but a JIS writer may use them, and they read back as glibc writes
// them.
constexpr Spelling kJisSpellings[] = {
    {U'\uFF5E', U'\u301C', true},  // 0x8160 〜
    {U'\uFF0D', U'\u2212', true},  // 0x817C −
    {U'\u2225', U'\u2016', true},  // 0x8161 ‖
    {U'\uFFE0', U'\u00A2', true},  // 0x8191 ¢
    {U'\uFFE1', U'\u00A3', true},  // 0x8192 £
    {U'\uFFE2', U'\u00AC', true},  // 0x81CA ¬
    {U'\u2015', U'\u2014', false}, // 0x815C —
    {U'\\', U'\u00A5', false},     // 0x5C ¥
    {U'~', U'\u203E', false},      // 0x7E ‾
};

} // namespace

std::span<const Spelling> jisSpellings() {
    return kJisSpellings;
}

int encodeCp932WithJisSpellings(char32_t codePoint) {
    // No JIS spelling has a CP932 code of its own, so a code point that has
    // one stands for itself.
    static constexpr Vocabulary jis{kJisSpellings};
    return encodeCp932(jis.fromText(codePoint));
}

} // namespace text
