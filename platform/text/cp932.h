// CP932 (Shift_JIS as Windows extends it) decoding and conversion to and from
// UTF-8. The program keeps all its texts as CP932 bytes; these functions are
// the edges where they meet Unicode (glyph lookup, window titles, terminals,
// a UTF-8 analyzer dictionary, which may spell a few characters otherwise:
// vocabulary.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// One character at the start of a CP932 byte sequence.
struct Cp932Char {
    char32_t codePoint; // the Unicode code point; U+FFFD when not valid
    unsigned length;    // bytes taken: 1 or 2 (an invalid byte takes 1)
    bool valid;         // false for a byte or pair that CP932 does not map
};

// Builds the tables every conversion below reads (iconv's whole CP932
// mapping), once, if they are not built yet. Throws std::bad_alloc when
// memory (or iconv's converter, which needs memory to load) cannot be had:
// the tables are then not kept, and are tried again at the next use. A
// program calls it at its start, where it can still say so and end, so that
// no later conversion can fail; without it the first conversion builds them.
void prepareCp932();

// Decodes the character at p, reading at most `available` bytes (at least 1).
// A lead byte without a mapped trail byte is one invalid byte: decoding goes
// on with the byte after it, so no text is ever lost or ended early.
Cp932Char decodeCp932(const unsigned char* p, std::size_t available);

// The code a CP932 writer gives a code point, as one byte or as two bytes
// (lead << 8 | trail); kNoCode when CP932 has none. For a character with two
// codes (the NEC and IBM duplicates) it is the one iconv's encoder writes.
constexpr int kNoCode = -1;
int encodeCp932(char32_t codePoint);
// Appends a code that encodeCp932 gave (not kNoCode) as its one or two bytes.
void appendCp932(std::string& out, int code);

// What the conversions do with bytes that the source encoding cannot read or
// the target encoding cannot write.
enum class Invalid {
    Replace,     // write U+FFFD (to UTF-8) or '?' (to CP932)
    PassThrough, // copy the byte unchanged, so that nothing is lost
};

std::string cp932ToUtf8(std::string_view cp932, Invalid invalid = Invalid::Replace);
// The same appended to out, for a long text built piece by piece.
void appendCp932AsUtf8(std::string& out, std::string_view cp932,
                       Invalid invalid = Invalid::Replace);
std::string utf8ToCp932(std::string_view utf8, Invalid invalid = Invalid::Replace);

// Appends the UTF-8 form of one code point.
void appendUtf8(std::string& out, char32_t codePoint);

// Decodes one UTF-8 character at p; length 0 means the bytes are not valid
// UTF-8 (overlong forms and surrogates included).
struct Utf8Char {
    char32_t codePoint;
    unsigned length;
};
Utf8Char decodeUtf8(const unsigned char* p, std::size_t available);

} // namespace text
