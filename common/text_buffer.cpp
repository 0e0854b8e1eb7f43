#include "common/text_buffer.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace qelvon {

char textBuffer[kTextBufferSize];

char* clearTextBuffer() {
    std::memset(textBuffer, 0, sizeof textBuffer);
    return textBuffer;
}

char* formatText(const char* format, ...) {
    clearTextBuffer();
    va_list args;
    va_start(args, format);
    std::vsnprintf(textBuffer, sizeof textBuffer, format, args);
    va_end(args);
    return textBuffer;
}

} // namespace qelvon
