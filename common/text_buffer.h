// The 1024-byte buffer a text is formatted into just before it is drawn.
// Each window keeps its own, and a painter may use one of its own on the
// stack; none is shared by the whole program.
#pragma once

#include <cstddef>
#include <string_view>

namespace qelvon {

// The length of the longest start of text that is at most limit bytes long
// and does not end inside a Shift_JIS character: a lead byte (0x81-0x9F,
// 0xE0-0xFC) followed by a trail byte (0x40-0x7E, 0x80-0xFC) is one
// character of two bytes, every other byte a character of its own. The text
// is walked from its start, so a trail byte is never taken for a lead.
std::size_t cutAtCharacter(std::string_view text, std::size_t limit);

// The length, 1 or 2, of the character that starts at byte i (< size) by
// the same rule.
std::size_t characterLength(std::string_view text, std::size_t i);

class TextBuffer {
public:
    static constexpr std::size_t kSize = 1024;

    // Clears the buffer to zeros, formats into it and returns it. A text
    // longer than 1023 bytes is cut at the last whole character that fits,
    // so the buffer always ends in a NUL and never holds half a character.
    const char* format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The same for a text taken as it is (NUL bytes end it).
    const char* copy(std::string_view text);
    // Clears the buffer to zeros.
    void clear();

    const char* c_str() const { return bytes_; }
    std::string_view view() const;
    // For filling in place (the input method's result string).
    char* data() { return bytes_; }

private:
    char bytes_[kSize] = {};
};

} // namespace qelvon
