// A fast hash of a short byte string, and the open-addressing slots of the
// hash tables of terms and of analyzer lines.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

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

// Makes the slots twice as many (their number is a power of two) and puts
// every entry back, entry i + 1 in the first free slot from its hash on.
template <class Hash>
void doubleSlots(std::vector<std::uint32_t>& slots, const std::vector<Hash>& hashes) {
    slots.assign(slots.size() * 2, 0);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        std::size_t slot = hashes[i] & mask;
        while (slots[slot] != 0) {
            slot = (slot + 1) & mask;
        }
        slots[slot] = static_cast<std::uint32_t>(i + 1);
    }
}

} // namespace qelvon
