// The one 1024-byte scratch buffer into which every text of the program is
// formatted just before it is drawn.
#pragma once

#include <cstddef>

namespace qelvon {

constexpr std::size_t kTextBufferSize = 1024;
extern char textBuffer[kTextBufferSize];

// Clears textBuffer to zeros, formats into it (cut to fit, always
// terminated) and returns it.
char* formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Clears textBuffer to zeros and returns it.
char* clearTextBuffer();

} // namespace qelvon
