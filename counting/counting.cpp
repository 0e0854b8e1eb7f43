#include "counting/counting.h"

#include "counting/byte_lanes.h"

#include <array>

namespace qelvon {
namespace {

constexpr std::uint8_t classesOf(unsigned b) {
    std::uint8_t classes = 0;
    if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
        classes |= kLeadByte;
    }
    if ((b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC)) {
        classes |= kTrailByte;
    }
    if (b >= 0xA1 && b <= 0xDF) {
        classes |= kHalfWidthKana;
    }
    if (b >= 0x20 && b <= 0x7E) {
        classes |= kPrintableByte;
    }
    if (b <= 0x1F || b == 0x7F) {
        classes |= kControlByte;
    }
    return classes;
}

constexpr std::array<std::uint8_t, 256> kByteTable = [] {
    std::array<std::uint8_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        table[b] = classesOf(b);
    }
    return table;
}();

void countDoubleByte(CharTally& t, std::uint16_t code) {
    const std::uint8_t classes = codeClasses(code);
    ++t.doubleByteCount;
    t.hiraganaCount += (classes & kHiragana) != 0;
    t.katakanaCount += (classes & kKatakana) != 0;
    t.nonKanjiCount += (classes & kNonKanji) != 0;
    t.level1Count += (classes & kLevel1) != 0;
    t.level2Count += (classes & kLevel2) != 0;
}

} // namespace

std::uint8_t byteClasses(std::uint8_t byte) {
    return kByteTable[byte];
}

std::uint8_t codeClasses(std::uint16_t code) {
    std::uint8_t classes = 0;
    if (code >= 0x829F && code <= 0x82F1) {
        classes |= kHiragana;
    }
    if ((code >= 0x8340 && code <= 0x837E) || (code >= 0x8380 && code <= 0x8396)) {
        classes |= kKatakana;
    }
    if (code < 0x889F) {
        classes |= kNonKanji;
    }
    if (code >= 0x889F && code <= 0x9872) {
        classes |= kLevel1;
    }
    if (code >= 0x989F && code <= 0xEAA4) {
        classes |= kLevel2;
    }
    return classes;
}

CharCounter::CharCounter(Scan scan) {
#if QELVON_VECTOR_SCAN
    vectorScan_ =
        scan == Scan::Fastest && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
#else
    (void)scan;
#endif
}

void CharCounter::reset() {
    tally_ = {};
    reads_ = 0;
    pendingLead_ = 0;
}

void CharCounter::feed(const unsigned char* p, std::size_t size) {
    const unsigned char* const end = p + size;
    reads_ += size;
    while (p < end) {
        const unsigned char* limit = end;
        if (vectorScan_ && end - p > 64) {
            if (pendingLead_ != 0) {
                limit = p + 1; // the rules until nothing waits
            } else {
                p = feedChunks(p, end);
                if (end - p <= 64) {
                    continue;
                }
                limit = p + 64; // a chunk with a lead byte left over
            }
        }
        p = feedBytes(p, limit);
    }
}

// The rules one byte at a time. A byte that waits without being a lead byte
// (0x80, 0xA0, 0xFD-0xFF) can never start a character, which is the same as
// nothing waiting, so only lead bytes are kept.
const unsigned char* CharCounter::feedBytes(const unsigned char* p, const unsigned char* end) {
    CharTally t = tally_;
    unsigned pending = pendingLead_;
    for (; p < end; ++p) {
        const unsigned c = *p;
        const std::uint8_t classes = kByteTable[c];
        if (pending != 0 && (classes & kTrailByte)) {
            countDoubleByte(t, static_cast<std::uint16_t>(pending << 8 | c));
            pending = 0;
        } else if (classes & kPrintableByte) {
            ++t.asciiCount; // a waiting lead byte goes on waiting
        } else if (classes & kHalfWidthKana) {
            ++t.kanaCount;
            pending = 0;
        } else if (classes & kLeadByte) {
            pending = c;
        } else {
            pending = 0;
        }
    }
    tally_ = t;
    pendingLead_ = pending;
    return p;
}

#if QELVON_VECTOR_SCAN
namespace {

using avx2::bits;
using avx2::byteRange;
using avx2::ByteRange;
using avx2::in;
using avx2::lanes;

// For bytes moved by 0x80 (so that signed order is unsigned order): the
// bytes at most b, against the constant atMostBound(b).
QELVON_AVX2 __m256i atMostBound(unsigned b) {
    return lanes((b + 1) ^ 0x80);
}
QELVON_AVX2 __m256i below(__m256i moved, __m256i bound) {
    return _mm256_cmpgt_epi8(bound, moved);
}

} // namespace

// 64 bytes at a time with nothing waiting before them. Bit i of each mask
// stands for byte i of the chunk; the "next" loads are the same bytes moved
// by one, so that position i can test its byte and the byte after it
// together. Within a run of positions that hold a lead byte followed by a
// trail byte, the rules pair the run's first position with the next byte,
// skip that byte, pair the third position, and so on: characters start at
// even distances from the run's start. A lead byte that is neither paired
// nor taken as a trail byte may wait across bytes; such a chunk is left to
// the byte rules, as is the last stretch of fewer than 65 bytes.
//
// The class masks are only read where a character starts, so they may
// assume a lead byte followed by a trail byte there: most lead bytes settle
// the class alone, and five (0x82, 0x83, 0x88, 0x98, 0xEA) also need to
// know where the trail byte lies.
__attribute__((target("avx2,popcnt"))) const unsigned char*
CharCounter::feedChunks(const unsigned char* p, const unsigned char* end) {
    constexpr std::uint64_t kEven = 0x5555555555555555ULL;
    const ByteRange leadLow = byteRange(0x81, 0x9F), leadHigh = byteRange(0xE0, 0xFC);
    const ByteRange trail = byteRange(0x40, 0xFC), printableRange = byteRange(0x20, 0x7E);
    const ByteRange kanaRange = byteRange(0xA1, 0xDF), nonKanjiLeads = byteRange(0x81, 0x87);
    const ByteRange level1Leads = byteRange(0x89, 0x97), level2Leads = byteRange(0x99, 0xE9);
    const __m256i del = lanes(0x7F), lead82 = lanes(0x82), lead83 = lanes(0x83);
    const __m256i lead88 = lanes(0x88), lead98 = lanes(0x98), leadEA = lanes(0xEA);
    const __m256i signFlip = lanes(0x80);
    const __m256i upTo9E = atMostBound(0x9E), upToF1 = atMostBound(0xF1);
    const __m256i upTo96 = atMostBound(0x96), upTo72 = atMostBound(0x72);
    const __m256i upToA4 = atMostBound(0xA4);

    CharTally t = tally_;
    std::uint64_t carry = 0; // 1 when byte 0 is the trail byte of the last chunk's character
    while (end - p > 64) {
        std::uint64_t lead = 0, trailNext = 0, printable = 0, kana = 0;
        std::uint64_t hiragana = 0, katakana = 0, nonKanji = 0, level1 = 0, level2 = 0;
        for (int half = 0; half < 2; ++half) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * half));
            const __m256i n =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * half + 1));
            lead |= bits(_mm256_or_si256(in(v, leadLow), in(v, leadHigh)), half);
            trailNext |= bits(_mm256_andnot_si256(_mm256_cmpeq_epi8(n, del), in(n, trail)), half);
            printable |= bits(in(v, printableRange), half);
            kana |= bits(in(v, kanaRange), half);

            const __m256i nm = _mm256_xor_si256(n, signFlip);
            const __m256i trailLow = below(nm, upTo9E); // else 0x9F and above
            const __m256i is88 = _mm256_cmpeq_epi8(v, lead88);
            const __m256i is98 = _mm256_cmpeq_epi8(v, lead98);
            hiragana |=
                bits(_mm256_andnot_si256(trailLow, _mm256_and_si256(_mm256_cmpeq_epi8(v, lead82),
                                                                    below(nm, upToF1))),
                     half);
            katakana |=
                bits(_mm256_and_si256(_mm256_cmpeq_epi8(v, lead83), below(nm, upTo96)), half);
            nonKanji |=
                bits(_mm256_or_si256(in(v, nonKanjiLeads), _mm256_and_si256(is88, trailLow)), half);
            level1 |= bits(_mm256_or_si256(_mm256_or_si256(in(v, level1Leads),
                                                           _mm256_andnot_si256(trailLow, is88)),
                                           _mm256_and_si256(is98, below(nm, upTo72))),
                           half);
            level2 |=
                bits(_mm256_or_si256(
                         _mm256_or_si256(in(v, level2Leads), _mm256_andnot_si256(trailLow, is98)),
                         _mm256_and_si256(_mm256_cmpeq_epi8(v, leadEA), below(nm, upToA4))),
                     half);
        }

        const std::uint64_t candidates = lead & trailNext & ~carry;
        const std::uint64_t runStarts = candidates & ~(candidates << 1);
        const std::uint64_t evenRuns = candidates & ~(candidates + (runStarts & kEven));
        const std::uint64_t starts = (evenRuns & kEven) | (candidates & ~evenRuns & ~kEven);
        const std::uint64_t seconds = starts << 1 | carry;
        if (lead & ~starts & ~seconds) {
            break;
        }
        t.asciiCount += __builtin_popcountll(printable & ~seconds);
        t.kanaCount += __builtin_popcountll(kana & ~seconds);
        t.doubleByteCount += __builtin_popcountll(starts);
        t.hiraganaCount += __builtin_popcountll(starts & hiragana);
        t.katakanaCount += __builtin_popcountll(starts & katakana);
        t.nonKanjiCount += __builtin_popcountll(starts & nonKanji);
        t.level1Count += __builtin_popcountll(starts & level1);
        t.level2Count += __builtin_popcountll(starts & level2);
        // The step is always 64, so that the next chunk's loads need not wait
        // for this one's pairing: a character on bytes 63 and 64 is carried.
        carry = starts >> 63;
        p += 64;
    }
    tally_ = t;
    return p + carry;
}
#undef QELVON_AVX2
#else
const unsigned char* CharCounter::feedChunks(const unsigned char* p, const unsigned char*) {
    return p;
}
#endif

} // namespace qelvon
