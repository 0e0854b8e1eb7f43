#include "counting/utf8_counting.h"

#include "counting/byte_lanes.h"
#include "platform/text/cp932.h"
#include "platform/text/utf8_step.h"
#include "platform/text/vocabulary.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qelvon {
namespace {

// Where a character lands, as an index of Utf8CharCounter's counts: what a
// CharCounter would count for its CP932 code.
enum Slot : std::uint8_t {
    kNothing = 0,  // a control character, or a single byte that makes none
    kAscii = 1,    // a printable single byte
    kKana = 2,     // a half-width katakana byte
    kUnmapped = 3, // no CP932 code
    kDouble = 16,  // + the code's classes: a double-byte character
};

// The slot of a single CP932 byte read on its own.
std::uint8_t singleSlot(unsigned byte) {
    const std::uint8_t classes = byteClasses(static_cast<std::uint8_t>(byte));
    if (classes & kPrintableByte) {
        return kAscii;
    }
    return (classes & kHalfWidthKana) ? kKana : kNothing;
}

// The slot of every BMP code point (past it CP932 has nothing), JIS's
// spellings of CP932 characters (〜 U+301C) in the slots of their codes, as
// the conversion to CP932 gives them.
const std::vector<std::uint8_t>& slots() {
    static const std::vector<std::uint8_t> table = [] {
        std::vector<std::uint8_t> t(0x10000, kUnmapped);
        for (char32_t cp = 0; cp < 0x10000; ++cp) {
            const int code = text::encodeCp932WithJisSpellings(cp);
            if (code == text::kNoCode) {
                continue;
            }
            t[cp] = code > 0xFF ? static_cast<std::uint8_t>(
                                      kDouble + codeClasses(static_cast<std::uint16_t>(code)))
                                : singleSlot(static_cast<unsigned>(code));
        }
        return t;
    }();
    return table;
}

} // namespace

Utf8CharCounter::Utf8CharCounter(CharCounter::Scan scan) {
    slots();
#if QELVON_VECTOR_SCAN
    vectorScan_ = scan == CharCounter::Scan::Fastest && __builtin_cpu_supports("avx2") &&
                  __builtin_cpu_supports("popcnt");
#else
    (void)scan;
#endif
}

void Utf8CharCounter::countCodePoint(char32_t cp) {
    const std::uint8_t slot = cp < 0x10000 ? slots()[cp] : std::uint8_t{kUnmapped};
    ++counts_[bank_][slot];
    bank_ = (bank_ + 1) & 3;
    multiByte_ = multiByte_ || cp >= 0x80;
}

void Utf8CharCounter::countBroken(unsigned char byte) {
    ++brokenBytes_;
    ++counts_[0][singleSlot(byte)];
}

const unsigned char* Utf8CharCounter::feedSteps(const unsigned char* p, const unsigned char* limit,
                                                const unsigned char* end) {
    while (p < limit) {
        const text::Utf8Step step = text::stepUtf8(p, static_cast<std::size_t>(end - p));
        if (step.kind == text::Utf8Step::NeedMore) {
            waitingLength_ = static_cast<std::size_t>(end - p);
            std::memcpy(waiting_, p, waitingLength_);
            return end;
        }
        if (step.kind == text::Utf8Step::Broken) {
            countBroken(*p);
            ++p;
            continue;
        }
        countCodePoint(step.codePoint);
        p += step.length;
    }
    return p;
}

void Utf8CharCounter::feed(const unsigned char* p, std::size_t size) {
    const unsigned char* const end = p + size;
    // First the character that the last block cut.
    while (waitingLength_ > 0 && p < end) {
        unsigned char joined[8];
        const std::size_t had = waitingLength_;
        const std::size_t taken = std::min<std::size_t>(static_cast<std::size_t>(end - p), 4 - had);
        std::memcpy(joined, waiting_, had);
        std::memcpy(joined + had, p, taken);
        const text::Utf8Step step = text::stepUtf8(joined, had + taken);
        if (step.kind == text::Utf8Step::NeedMore) {
            std::memcpy(waiting_, joined, had + taken);
            waitingLength_ = had + taken;
            return;
        }
        const std::size_t length = step.kind == text::Utf8Step::Broken ? 1 : step.length;
        if (step.kind == text::Utf8Step::Broken) {
            countBroken(joined[0]);
        } else {
            countCodePoint(step.codePoint);
        }
        if (length >= had) {
            p += length - had;
            waitingLength_ = 0;
        } else {
            std::memmove(waiting_, waiting_ + length, had - length);
            waitingLength_ = had - length;
        }
    }
    while (p < end) {
        const unsigned char* limit = end;
        if (vectorScan_ && end - p > 66) {
            p = feedChunks(p, end);
            limit = std::min(end, p + 64); // a chunk that is not plain UTF-8, by the rules
        }
        p = feedSteps(p, limit, end);
    }
}

void Utf8CharCounter::finish() {
    for (std::size_t i = 0; i < waitingLength_; ++i) {
        countBroken(waiting_[i]);
    }
    waitingLength_ = 0;
}

CharTally Utf8CharCounter::tally() const {
    CharTally t;
    t.asciiCount = static_cast<std::int64_t>(asciiCount_);
    t.unmappedCount = static_cast<std::int64_t>(unmappedCount_);
    for (unsigned slot = 0; slot < 48; ++slot) {
        std::uint64_t n = 0;
        for (const auto& bank : counts_) {
            n += bank[slot];
        }
        const auto count = static_cast<std::int64_t>(n);
        if (slot == kAscii) {
            t.asciiCount += count;
        } else if (slot == kKana) {
            t.kanaCount += count;
        } else if (slot == kUnmapped) {
            t.unmappedCount += count;
        } else if (slot >= kDouble) {
            const unsigned classes = slot - kDouble;
            t.doubleByteCount += count;
            t.hiraganaCount += (classes & kHiragana) ? count : 0;
            t.katakanaCount += (classes & kKatakana) ? count : 0;
            t.nonKanjiCount += (classes & kNonKanji) ? count : 0;
            t.level1Count += (classes & kLevel1) ? count : 0;
            t.level2Count += (classes & kLevel2) ? count : 0;
        }
    }
    return t;
}

#if QELVON_VECTOR_SCAN
namespace {

using avx2::bits;
using avx2::byteRange;
using avx2::ByteRange;
using avx2::in;
using avx2::lanes;

} // namespace

// 64 bytes at a time, starting on a character. The byte classes as bit
// masks show at once whether the chunk is plain UTF-8 of up to three bytes
// a character: every continuation byte where a lead byte expects one and
// nowhere else, and none of the rarer bytes that need a closer look: E0 and
// ED (whose second byte is limited, against overlong forms and
// surrogates), C0 and C1 (never UTF-8), F0 and above (four-byte characters,
// past the BMP, and bytes that are never UTF-8). A chunk with any of those
// is left to the rules one character at a time. ASCII is counted by its
// masks; two- and three-byte characters are looked up one by one. A
// character that runs past the chunk is left to the next one, which starts
// on it.
//
// Kana are most of a Japanese text's characters, and all of U+3041-U+3093
// (ぁ-ん) and U+30A1-U+30F6 (ァ-ヶ) are CP932's hiragana and katakana: these
// are found and counted by their masks too, E3 81 81-E3 82 93 and E3 82 A1-
// E3 83 B6, and only the other characters are looked up.
__attribute__((target("avx2,popcnt"))) const unsigned char*
Utf8CharCounter::feedChunks(const unsigned char* p, const unsigned char* end) {
    const ByteRange printableRange = byteRange(0x20, 0x7E), lead2Range = byteRange(0xC2, 0xDF);
    const ByteRange lead3Range = byteRange(0xE0, 0xEF), neverRange = byteRange(0xC0, 0xC1);
    const ByteRange highRange = byteRange(0xF0, 0xFF);
    const __m256i contBound = lanes(0xC0), e0 = lanes(0xE0), ed = lanes(0xED);
    const __m256i e3 = lanes(0xE3), x81 = lanes(0x81), x82 = lanes(0x82), x83 = lanes(0x83);
    const ByteRange from81 = byteRange(0x81, 0xBF), upTo93 = byteRange(0x80, 0x93);
    const ByteRange fromA1 = byteRange(0xA1, 0xBF), upToB6 = byteRange(0x80, 0xB6);
    const std::uint8_t* const slot = slots().data();

    std::uint64_t ascii = 0, hiraganaCount = 0, katakanaCount = 0;
    unsigned bank = bank_;
    while (end - p > 66) { // the loads reach 66 bytes on
        std::uint64_t printable = 0, cont = 0, lead2 = 0, lead3 = 0, rare = 0;
        std::uint64_t hiragana = 0, katakana = 0;
        for (int half = 0; half < 2; ++half) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * half));
            printable |= bits(in(v, printableRange), half);
            cont |= bits(_mm256_cmpgt_epi8(contBound, v), half); // 0x80-0xBF, signed below 0xC0
            lead2 |= bits(in(v, lead2Range), half);
            lead3 |= bits(in(v, lead3Range), half);
            const __m256i closer =
                _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, e0), _mm256_cmpeq_epi8(v, ed)),
                                _mm256_or_si256(in(v, neverRange), in(v, highRange)));
            rare |= bits(closer, half);
            const __m256i n1 =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * half + 1));
            const __m256i n2 =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * half + 2));
            const __m256i kanaLead = _mm256_cmpeq_epi8(v, e3);
            const __m256i second82 = _mm256_cmpeq_epi8(n1, x82);
            hiragana |=
                bits(_mm256_and_si256(kanaLead,
                                      _mm256_or_si256(_mm256_and_si256(_mm256_cmpeq_epi8(n1, x81),
                                                                       in(n2, from81)),
                                                      _mm256_and_si256(second82, in(n2, upTo93)))),
                     half);
            katakana |=
                bits(_mm256_and_si256(kanaLead,
                                      _mm256_or_si256(_mm256_and_si256(second82, in(n2, fromA1)),
                                                      _mm256_and_si256(_mm256_cmpeq_epi8(n1, x83),
                                                                       in(n2, upToB6)))),
                     half);
        }
        // A character that does not end inside the chunk starts the next.
        const std::uint64_t spill = (lead2 & (1ULL << 63)) | (lead3 & (3ULL << 62));
        const unsigned step = spill ? static_cast<unsigned>(__builtin_ctzll(spill)) : 64;
        const std::uint64_t inside = step == 64 ? ~0ULL : (1ULL << step) - 1;
        const std::uint64_t expected = (lead2 << 1) | (lead3 << 1) | (lead3 << 2);
        if ((((expected ^ cont) | rare) & inside) != 0) {
            break;
        }
        ascii += static_cast<std::uint64_t>(__builtin_popcountll(printable & inside));
        std::uint64_t starts = (lead2 | lead3) & inside;
        multiByte_ = multiByte_ || starts != 0;
        hiragana &= lead3 & inside;
        katakana &= lead3 & inside;
        hiraganaCount += static_cast<std::uint64_t>(__builtin_popcountll(hiragana));
        katakanaCount += static_cast<std::uint64_t>(__builtin_popcountll(katakana));
        starts &= ~(hiragana | katakana);
        while (starts != 0) {
            const unsigned i = static_cast<unsigned>(__builtin_ctzll(starts));
            const unsigned b0 = p[i], b1 = p[i + 1] & 0x3F, b2 = p[i + 2] & 0x3F;
            const unsigned cp =
                b0 >= 0xE0 ? ((b0 & 0x0F) << 12 | b1 << 6 | b2) : ((b0 & 0x1F) << 6 | b1);
            ++counts_[bank][slot[cp]];
            bank = (bank + 1) & 3;
            starts &= starts - 1;
        }
        p += step;
    }
    asciiCount_ += ascii;
    // Every kana counted by its mask has the slot of あ (82A0) or ア (8341).
    counts_[0][kDouble + codeClasses(0x82A0)] += hiraganaCount;
    counts_[0][kDouble + codeClasses(0x8341)] += katakanaCount;
    bank_ = bank;
    return p;
}
#undef QELVON_AVX2
#else
const unsigned char* Utf8CharCounter::feedChunks(const unsigned char* p, const unsigned char*) {
    return p;
}
#endif

} // namespace qelvon
