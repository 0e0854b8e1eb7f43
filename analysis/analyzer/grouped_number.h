// Numbers written in 7-bit groups, low group first, the high bit set on
// all but the last: small numbers, the common ones, take one byte. The
// bodies of the worker protocol's messages that list lengths and line
// numbers (worker_protocol.h, numbered_output.h) write them so.
#pragma once

#include <cstdint>
#include <string>

namespace qelvon {

// Appends n in 7-bit groups.
inline void appendGroupedNumber(std::string& out, std::uint64_t n) {
    while (n >= 0x80) {
        out += static_cast<char>(n | 0x80);
        n >>= 7;
    }
    out += static_cast<char>(n);
}

// Reads a number in 7-bit groups from p (which it moves past it); false
// when the bytes end first or it takes more than 64 bits.
inline bool readGroupedNumber(const unsigned char*& p, const unsigned char* end, std::uint64_t& n) {
    n = 0;
    for (int shift = 0; p < end && shift < 64; shift += 7) {
        const unsigned char byte = *p++;
        n |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if (byte < 0x80) {
            return shift < 63 || byte < 2;
        }
    }
    return false;
}

} // namespace qelvon
