/*
 * Sorts characters into manuscript classes by CP932 code, with one table for single bytes, one for
 * trail bytes after 0x81, and a switch for the few codes elsewhere. Code points are first encoded
 * to CP932 and then take the same lookups, so both routes agree. The tables are built at compile
 * time and no state is kept.
 */
#include "counting/manuscript_class.h"

#include "platform/text/cp932.h"
#include "platform/text/vocabulary.h"

#include <array>

namespace qelvon {
namespace {

using C = ManuscriptClass;

constexpr std::array<C, 256> kBytes = [] {
    // Value-initialised entries are Plain only because Plain is 0 in the enum; bytes not set below
    // rely on that.
    std::array<C, 256> t{};
    t[0x20] = C::Space;
    t['-'] = C::Dash;
    t['|'] = C::Bar;
    t[0xA1] = C::Hanging; // ｡
    t[0xA3] = C::Hanging; // ｣
    t[0xA4] = C::Hanging; // ､
    return t;
}();

// The trail bytes after 0x81, where the punctuation is.
constexpr std::array<C, 256> kAfter81 = [] {
    std::array<C, 256> t{};
    t[0x40] = C::Space; // U+3000
    for (unsigned trail : {0x41u, 0x42u, 0x43u, 0x44u, 0x66u, 0x68u, 0x6Au, 0x6Cu, 0x70u, 0x72u,
                           0x76u, 0x78u, 0x7Au}) {
        t[trail] = C::Hanging; // 、。，． ’” ）〕｝〉」』】
    }
    t[0x46] = C::Colon;     // ：
    t[0x62] = C::Bar;       // ｜
    t[0x6D] = C::NoteOpen;  // ［
    t[0x6E] = C::NoteClose; // ］
    t[0x73] = C::RubyOpen;  // 《
    t[0x74] = C::RubyClose; // 》
    t[0x94] = C::Hash;      // ＃
    return t;
}();

} // namespace

ManuscriptClass manuscriptClassOfByte(unsigned byte) {
    return kBytes[byte & 0xFF];
}

ManuscriptClass manuscriptClassOfCode(unsigned code) {
    // The high byte is the lead: 0x8194 splits into 0x81 and trail 0x94, giving Hash.
    switch (code >> 8) {
    case 0x81:
        return kAfter81[code & 0xFF];
    case 0x87:
        return code == 0x8781 ? C::Hanging : C::Plain; // 〟
    case 0x92:
        return code == 0x92EA ? C::Tei : C::Plain;
    case 0x96:
        return code == 0x967B ? C::Hon : C::Plain;
    default:
        return C::Plain;
    }
}

ManuscriptClass manuscriptClassOfCodePoint(char32_t codePoint) {
    const int code = text::encodeCp932WithJisSpellings(codePoint);
    // Checked before the casts below, so the no-code value never becomes a table index.
    if (code == text::kNoCode) {
        return codePoint == U'\u3019' || codePoint == U'\u3017' ? C::Hanging : C::Plain; // 〙 〗
    }
    return code > 0xFF ? manuscriptClassOfCode(static_cast<unsigned>(code))
                       : manuscriptClassOfByte(static_cast<unsigned>(code));
}

} // namespace qelvon
