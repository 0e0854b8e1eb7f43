// The AVX2 pieces the byte scans of counting.cpp and utf8_counting.cpp are
// built from: a byte in every lane, a range of bytes in one comparison, and
// a comparison's lanes as bits. Only for translation units that compile
// their scans with target("avx2").
#pragma once

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#include <cstdint>

#define QELVON_VECTOR_SCAN 1
#define QELVON_AVX2 __attribute__((target("avx2"), always_inline)) inline
#define QELVON_AVX2_LAMBDA __attribute__((target("avx2"), always_inline))

namespace qelvon::avx2 {

// A byte in every lane, made once before the loop. The empty asm hides the
// value from the compiler, which would otherwise build each constant anew
// at every use inside the loop rather than keep it.
QELVON_AVX2 __m256i lanes(unsigned b) {
    __m256i v = _mm256_set1_epi8(static_cast<char>(b));
    asm("" : "+x"(v));
    return v;
}

// lo..hi in one signed comparison, after moving lo to -128.
struct ByteRange {
    __m256i offset;
    __m256i limit;
};
QELVON_AVX2 ByteRange byteRange(unsigned lo, unsigned hi) {
    return {lanes(0x80 - lo), lanes(hi - lo - 127)};
}
QELVON_AVX2 __m256i in(__m256i v, const ByteRange& range) {
    return _mm256_cmpgt_epi8(range.limit, _mm256_add_epi8(v, range.offset));
}

// The lanes of a mask (0xFF where a test holds) as bits, those of the second
// 32-byte half of a chunk above those of the first.
QELVON_AVX2 std::uint64_t bits(__m256i mask, int half) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(mask)))
           << (32 * half);
}

// Whether the processor has what the vector scans are built for: AVX2 and
// the bit instructions (popcnt, BMI1, BMI2, lzcnt) that every processor
// with AVX2 has.
inline bool available() {
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
           __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
           __builtin_cpu_supports("lzcnt");
}

// Whether pdep is a one-cycle instruction: it is on Intel since it has it
// and on AMD since Zen 3; before (families 15h and 17h) it is microcode
// that takes a step for each bit of its mask.
inline bool fastDeposit() {
    return __builtin_cpu_supports("bmi2") &&
           !(__builtin_cpu_is("amd") &&
             (__builtin_cpu_is("amdfam15h") || __builtin_cpu_is("amdfam17h")));
}

} // namespace qelvon::avx2
#endif
