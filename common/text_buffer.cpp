/*
 * Holds a text in a fixed buffer and cuts long ones without splitting a two-byte character. format
 * measures first: a result that fits is written straight into the buffer, a longer one is built in
 * a temporary string and goes through copy, which cuts it. Both overwrite the buffer, so a pointer
 * returned earlier then shows the new text.
 */
#include "common/text_buffer.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace qelvon {

namespace {

bool isLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool isTrailByte(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

} // namespace

std::size_t cutAtCharacter(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return text.size();
    }
    std::size_t i = 0;
    while (i < limit) {
        const std::size_t length = characterLength(text, i);
        // With limit 1023, a two-byte character at 1022 would end at 1024, so the cut falls at
        // 1022.
        if (i + length > limit) {
            break;
        }
        i += length;
    }
    return i;
}

std::size_t characterLength(std::string_view text, std::size_t i) {
    // The size check comes before text[i + 1] is read; a lone lead byte at the end counts as one.
    return isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
                   isTrailByte(static_cast<unsigned char>(text[i + 1]))
               ? 2
               : 1;
}

void TextBuffer::clear() {
    std::memset(bytes_, 0, sizeof bytes_);
}

const char* TextBuffer::copy(std::string_view text) {
    clear();
    text = text.substr(0, text.find('\0'));
    // At most 1023 bytes go in, so the last zero from clear stays as the terminator.
    std::memcpy(bytes_, text.data(), cutAtCharacter(text, kSize - 1));
    return bytes_;
}

const char* TextBuffer::format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The measuring call uses up args, so the second formatting needs its own copy.
    va_list again;
    va_copy(again, args);
    const int needed = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (needed < 0) {
        va_end(again);
        clear();
        return bytes_;
    }
    if (static_cast<std::size_t>(needed) < kSize) {
        clear();
        std::vsnprintf(bytes_, kSize, format, again);
        va_end(again);
        return bytes_;
    }
    // Too long for the buffer: formatted whole, then cut at a character.
    std::string whole(static_cast<std::size_t>(needed) + 1, '\0');
    std::vsnprintf(whole.data(), whole.size(), format, again);
    va_end(again);
    whole.pop_back();
    return copy(whole);
}

std::string_view TextBuffer::view() const {
    return {bytes_, std::strlen(bytes_)};
}

} // namespace qelvon
