// One step of reading UTF-8 that knows a cut character from a broken one,
// for readers that take a text in blocks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace text {

struct Utf8Step {
    enum Kind : std::uint8_t {
        Char,     // a character of `length` bytes
        Broken,   // the first byte starts no character: skip it alone
        NeedMore, // the bytes so far start a character that goes on
    };
    Kind kind;
    std::uint8_t length;
    char32_t codePoint;
};

// Overlong forms, surrogates and code points past U+10FFFF are broken.
inline Utf8Step stepUtf8(const unsigned char* p, std::size_t available) {
    const unsigned b = p[0];
    if (b < 0x80) {
        return {Utf8Step::Char, 1, b};
    }
    unsigned length;
    unsigned low = 0x80, high = 0xBF; // the range of the second byte
    char32_t cp;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2, cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3, cp = b & 0x0F;
        low = b == 0xE0 ? 0xA0 : 0x80;
        high = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4, cp = b & 0x07;
        low = b == 0xF0 ? 0x90 : 0x80;
        high = b == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {Utf8Step::Broken, 1, 0};
    }
    for (unsigned i = 1; i < length; ++i) {
        if (i >= available) {
            return {Utf8Step::NeedMore, 0, 0};
        }
        const unsigned c = p[i];
        if (c < (i == 1 ? low : 0x80u) || c > (i == 1 ? high : 0xBFu)) {
            return {Utf8Step::Broken, 1, 0};
        }
        cp = cp << 6 | (c & 0x3F);
    }
    return {Utf8Step::Char, static_cast<std::uint8_t>(length), cp};
}

} // namespace text
