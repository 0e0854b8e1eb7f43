// The way of one piece through a UTF-8 analyzer: to UTF-8 and back, with
// every character and every byte that is not CP932 coming back as the
// bytes it had in the piece.
#pragma once

#include "platform/text/vocabulary.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace qelvon {

class Cp932RoundTrip {
public:
    Cp932RoundTrip() = default; // of an empty piece
    // The analyzer's dictionary spells a few characters with code points of
    // its own (vocabulary): the piece goes to it in them, and the output's
    // code points of that vocabulary come back as their CP932 codes.
    explicit Cp932RoundTrip(std::string_view piece, text::Vocabulary vocabulary = {});

    // The piece in UTF-8. Bytes that are not CP932 are kept as they are,
    // except those from 0xC0 on, which a UTF-8 reader would join with the
    // bytes after them: each of these becomes a private-use character that
    // toCp932 turns back into the byte.
    const std::string& utf8() const { return utf8_; }

    // UTF-8 text (the analyzer's output) in CP932. Some characters have two
    // CP932 codes (the NEC and IBM duplicates) and a plain conversion gives
    // one of them. Here the occurrences of such a character take the codes
    // of its occurrences in the piece, in order (the last one again when
    // the output has more), so the surface forms keep the piece's bytes and
    // a byte that is not CP932 next to such a character cannot pair up with
    // a changed code.
    std::string toCp932(std::string_view utf8Text) const;
    // The same, converted in the text's own memory: a long output is not
    // held twice.
    std::string toCp932InPlace(std::string&& utf8Text) const;

    // Whether toCp932 gives the same for a text wherever it stands in the
    // output: the piece has no character in an unusual code and no byte
    // that is not CP932. Then a line converts alone as it does with the
    // lines around it.
    bool convertsEachLineAlike() const { return !hasStandIns_ && duplicates_.empty(); }

private:
    // Converts n bytes at utf8Text to out (which may be utf8Text) and
    // returns the end of what it wrote.
    char* convert(const char* utf8Text, std::size_t n, char* out) const;

    struct Occurrences {
        char32_t codePoint;
        std::vector<std::array<char, 2>> codes; // in the piece's order
    };
    text::Vocabulary vocabulary_;
    std::string utf8_;
    bool hasStandIns_ = false; // utf8_ holds a byte's private-use character
    // Only characters that have an unusual code somewhere in the piece.
    std::vector<Occurrences> duplicates_;
};

} // namespace qelvon
