// A fast hash of a short byte string, for the hash tables of terms and of
// analyzer lines.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace qelvon {

inline std::uint64_t textHash(std::string_view text) {
    // Eight bytes at a time, each word mixed by a multiply; terms are short.
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    std::uint64_t h = text.size() * kMultiplier;
    const char* p = text.data();
    std::size_t n = text.size();
    while (n >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * kMultiplier;
        h ^= h >> 32;
        p += 8;
        n -= 8;
    }
    if (n > 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, n);
        h = (h ^ word) * kMultiplier;
        h ^= h >> 32;
    }
    return h;
}

} // namespace qelvon
