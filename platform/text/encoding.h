// The encodings a Japanese text file may be in, and how to tell which one a
// file is in from its bytes. CP932 is what a text is unless its bytes say
// otherwise: a byte-order mark names UTF-8 or UTF-16; a text that is valid
// UTF-8 throughout and holds at least one multi-byte character is UTF-8.
// EUC-JP has no mark and looks like many things, so it is only taken when
// asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace text {

enum class Encoding : std::uint8_t { Cp932, Utf8, Utf16Le, Utf16Be, EucJp };

// "CP932", "UTF-8", "UTF-16LE", "UTF-16BE", "EUC-JP".
const char* encodingName(Encoding encoding);

// What a caller asks for: find out (Auto), or one encoding. Utf16 takes its
// byte order from the file's mark, little-endian without one.
enum class EncodingChoice : std::uint8_t { Auto, Cp932, Utf8, Utf16, EucJp };

// "auto", "cp932", "utf-8", "utf-16", "euc-jp" (as the user types them).
std::optional<EncodingChoice> parseEncodingChoice(std::string_view name);

// The longest byte-order mark the decision looks at.
constexpr std::size_t kMaxMarkLength = 3;

// What the first bytes of a text decide. When `decided` is false (Auto and
// no mark) the encoding is CP932 unless the whole text turns out to be
// valid UTF-8 with a multi-byte character in it; see decideWithoutMark.
// markLength bytes at the start are the mark and are no character.
struct StartDecision {
    bool decided = true;
    Encoding encoding = Encoding::Cp932;
    std::size_t markLength = 0;
};

// `start` is the text's first bytes: at least kMaxMarkLength of them, or the
// whole text when it is shorter.
StartDecision decideFromStart(EncodingChoice choice, std::string_view start);

// The decision for a text without a mark, once it has been read to its end.
inline Encoding decideWithoutMark(bool validUtf8Throughout, bool hasMultiByte) {
    return validUtf8Throughout && hasMultiByte ? Encoding::Utf8 : Encoding::Cp932;
}

// Whether the bytes are valid UTF-8 throughout and whether they hold a
// multi-byte character; stops at the first byte that is not.
struct Utf8Scan {
    bool valid = true;
    bool multiByte = false;
};
Utf8Scan scanUtf8(std::string_view bytes);

// The whole decision for a text held in memory.
StartDecision decideEncoding(EncodingChoice choice, std::string_view bytes);

} // namespace text
