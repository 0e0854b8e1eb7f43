#include "counting/utf8_counting.h"

#include "counting/byte_lanes.h"
#include "counting/manuscript_chunk.h"
#include "platform/text/cp932.h"
#include "platform/text/utf8_step.h"
#include "platform/text/vocabulary.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>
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
constexpr std::uint8_t kSlotBits = 0x3F;

// In the two bits above the slot, what the manuscript figures see in the
// character: most are plain; a closer one is a character of the notation,
// a ruby base marker, a character that may begin a line that is more than
// text, or a character of more than one byte that makes none.
enum Mark : std::uint8_t {
    kPlainMark = 0,
    kHangingMark = 1,
    kSpaceMark = 2,
    kCloserMark = 3,
};
constexpr unsigned kMarkShift = 6;

// The slot of a single CP932 byte read on its own.
std::uint8_t singleSlot(unsigned byte) {
    const std::uint8_t classes = byteClasses(static_cast<std::uint8_t>(byte));
    if (classes & kPrintableByte) {
        return kAscii;
    }
    return (classes & kHalfWidthKana) ? kKana : kNothing;
}

struct Tables {
    // The slot and mark of every BMP code point (past it CP932 has nothing),
    // JIS's spellings of CP932 characters (〜 U+301C) in the slots of their
    // codes, as the conversion to CP932 gives them.
    std::vector<std::uint8_t> slots;
    // The manuscript classes of the code points with a closer mark.
    std::vector<std::pair<char32_t, ManuscriptClass>> closer;

    Tables() : slots(0x10000, kUnmapped) {
        for (char32_t cp = 0; cp < 0x10000; ++cp) {
            const int code = text::encodeCp932WithJisSpellings(cp);
            ManuscriptClass c = ManuscriptClass::Plain;
            std::uint8_t slot = kUnmapped;
            if (code == text::kNoCode) {
                c = manuscriptClassOfCodePoint(cp);
            } else if (code > 0xFF) {
                slot = static_cast<std::uint8_t>(kDouble +
                                                 codeClasses(static_cast<std::uint16_t>(code)));
                c = manuscriptClassOfCode(static_cast<unsigned>(code));
            } else {
                slot = singleSlot(static_cast<unsigned>(code));
                c = manuscriptClassOfByte(static_cast<unsigned>(code));
            }
            Mark mark = kPlainMark;
            if (slot == kNothing) {
                mark = cp < 0x80 ? kPlainMark : kCloserMark; // a control character is no character
            } else if (c == ManuscriptClass::Hanging) {
                mark = kHangingMark;
            } else if (c == ManuscriptClass::Space) {
                mark = kSpaceMark;
            } else if (c != ManuscriptClass::Plain) {
                mark = kCloserMark;
            }
            if (mark == kCloserMark) {
                closer.emplace_back(cp, c);
            }
            slots[cp] = static_cast<std::uint8_t>(slot | mark << kMarkShift);
        }
    }
};

const Tables& tables() {
    static const Tables instance;
    return instance;
}

const std::uint8_t* slots() {
    return tables().slots.data();
}

// The manuscript class of a character, from its slot's mark.
ManuscriptClass classOf(char32_t cp, std::uint8_t slot) {
    switch (slot >> kMarkShift) {
    case kHangingMark:
        return ManuscriptClass::Hanging;
    case kSpaceMark:
        return ManuscriptClass::Space;
    case kCloserMark:
        for (const auto& [point, c] : tables().closer) {
            if (point == cp) {
                return c;
            }
        }
        break;
    default:
        break;
    }
    return ManuscriptClass::Plain;
}

} // namespace

Utf8CharCounter::Utf8CharCounter(CharCounter::Scan scan) {
    tables();
#if QELVON_VECTOR_SCAN
    vectorScan_ = scan != CharCounter::Scan::BytesOnly && avx2::available();
    fastDeposit_ = scan != CharCounter::Scan::Avx2WithoutDeposit && avx2::fastDeposit();
    if (vectorScan_) {
        scratch_ = std::make_unique<ChunkWalker::Batch>();
    }
#else
    (void)scan;
#endif
}

void Utf8CharCounter::reset() {
    walker_.restart();
    std::memset(counts_, 0, sizeof counts_);
    bank_ = 0;
    asciiCount_ = unmappedCount_ = brokenBytes_ = 0;
    multiByte_ = false;
    cut_ = {};
    manuscript_ = {};
}

template <bool kTally, bool kFigures> void Utf8CharCounter::countCodePoint(char32_t cp) {
    const std::uint8_t slot = cp < 0x10000 ? slots()[cp] : std::uint8_t{kUnmapped};
    if constexpr (kTally) {
        ++counts_[bank_][slot & kSlotBits];
        bank_ = (bank_ + 1) & 3;
        multiByte_ = multiByte_ || cp >= 0x80;
    }
    if constexpr (kFigures) {
        if ((slot & kSlotBits) != kNothing) {
            manuscript_.character(classOf(cp, slot));
        } else if (cp == '\n') {
            manuscript_.lineEnd();
        }
    }
}

template <bool kTally, bool kFigures> void Utf8CharCounter::countBroken(unsigned char byte) {
    const std::uint8_t slot = singleSlot(byte);
    if constexpr (kTally) {
        ++brokenBytes_;
        ++counts_[0][slot];
    }
    if constexpr (kFigures) {
        if (slot != kNothing) {
            manuscript_.character(manuscriptClassOfByte(byte));
        }
    }
}

// As CharCounter's walker (counting.cpp): once a '-' beginning a line no
// longer matters, a large block's marks are walked on a thread of their
// own, and the bytes the rules take one character at a time are handed to
// it too, so that a block waits at its end only for its marking.
void Utf8CharCounter::startWalker(std::size_t size) {
    walking_ = walker_.forFigures(
        vectorScan_ && size >= kWalkerLeast, [this] { return manuscript_.dashesMatter(); },
        [this](ChunkWalker::Batch& batch) { markManuscriptBatch(batch); },
        [this](ChunkWalker::Batch& batch) { walkManuscriptBatch(batch); },
        [this] {
            // The walker goes on from where the figures stand.
            walkCut_ = cut_;
            copyNext_ = true;
        });
}

template <bool kTally, bool kFigures>
const unsigned char* Utf8CharCounter::feedSteps(const unsigned char* p, const unsigned char* limit,
                                                const unsigned char* end, Cut& cut) {
    while (p < limit) {
        const text::Utf8Step step = text::stepUtf8(p, static_cast<std::size_t>(end - p));
        if (step.kind == text::Utf8Step::NeedMore) {
            cut.length = static_cast<std::size_t>(end - p);
            std::memcpy(cut.bytes, p, cut.length);
            return end;
        }
        if (step.kind == text::Utf8Step::Broken) {
            countBroken<kTally, kFigures>(*p);
            ++p;
            continue;
        }
        countCodePoint<kTally, kFigures>(step.codePoint);
        p += step.length;
    }
    return p;
}

// Reads at most the first four bytes from p.
template <bool kTally, bool kFigures>
bool Utf8CharCounter::joinCut(const unsigned char*& p, const unsigned char* end, Cut& cut) {
    while (cut.length > 0 && p < end) {
        unsigned char joined[8];
        const std::size_t had = cut.length;
        const std::size_t taken = std::min<std::size_t>(static_cast<std::size_t>(end - p), 4 - had);
        std::memcpy(joined, cut.bytes, had);
        std::memcpy(joined + had, p, taken);
        const text::Utf8Step step = text::stepUtf8(joined, had + taken);
        if (step.kind == text::Utf8Step::NeedMore) {
            std::memcpy(cut.bytes, joined, had + taken);
            cut.length = had + taken;
            return false;
        }
        const std::size_t length = step.kind == text::Utf8Step::Broken ? 1 : step.length;
        if (step.kind == text::Utf8Step::Broken) {
            countBroken<kTally, kFigures>(joined[0]);
        } else {
            countCodePoint<kTally, kFigures>(step.codePoint);
        }
        if (length >= had) {
            p += length - had;
            cut.length = 0;
        } else {
            std::memmove(cut.bytes, cut.bytes + length, had - length);
            cut.length = had - length;
        }
    }
    return true;
}

void Utf8CharCounter::handOverBytes(const unsigned char* p, const unsigned char* stepped,
                                    const unsigned char* lookEnd, bool joins) {
    ChunkWalker::Batch& batch = walking_->next();
    batch.chunks = 0;
    batch.onWalker = true;
    batch.restSize = static_cast<std::size_t>(lookEnd - p);
    batch.restSteps = static_cast<std::size_t>(stepped - p);
    batch.restJoins = joins;
    std::memcpy(batch.rest.data(), p, batch.restSize);
    batch.ends = false;
    walking_->submit();
}

void Utf8CharCounter::feed(const unsigned char* p, std::size_t size) {
    const unsigned char* const end = p + size;
    startWalker(size);
    // First the character that the last block cut.
    if (cut_.length > 0) {
        const unsigned char* const from = p;
        const bool joined =
            walking_ ? joinCut<true, false>(p, end, cut_) : joinCut<true, true>(p, end, cut_);
        if (walking_) {
            handOverBytes(from, from, from + std::min<std::size_t>(size, 4), true);
        }
        if (!joined) {
            if (walking_) {
                walking_->drainStage(0);
                walking_ = nullptr;
            }
            return;
        }
    }
    while (p < end) {
        const unsigned char* limit = end;
        if (vectorScan_ && end - p > 66) {
            p = feedChunks(p, end);
            limit = std::min(end, p + 64); // a chunk that is not plain UTF-8, by the rules
        }
        if (walking_) {
            // The walker takes these characters' figures, after the chunks
            // before them; a broken byte is told by the bytes after it.
            const unsigned char* const stepped = feedSteps<true, false>(p, limit, end, cut_);
            handOverBytes(p, stepped, std::min<const unsigned char*>(end, stepped + 3), false);
            p = stepped;
        } else {
            p = feedSteps<true, true>(p, limit, end, cut_);
        }
    }
    if (walking_) {
        if (size > 0) {
            ChunkWalker::Batch& batch = walking_->next();
            batch.chunks = 0;
            batch.onWalker = true;
            batch.restSize = 0;
            batch.ends = true;
            batch.endsWithLineFeed = end[-1] == '\n';
            walking_->submit();
        }
        // The marks are made from the block's bytes, which may go now; the
        // walk goes on with the copies it needs.
        walking_->drainStage(0);
        walking_ = nullptr;
    } else if (size > 0) {
        manuscript_.bytesEnded(end[-1] == '\n');
    }
}

void Utf8CharCounter::finish() {
    walker_.drain();
    for (std::size_t i = 0; i < cut_.length; ++i) {
        countBroken<true, true>(cut_.bytes[i]);
    }
    cut_.length = 0;
    walkCut_.length = 0;
}

CharTally Utf8CharCounter::tally() const {
    CharTally t;
    t.asciiCount = static_cast<std::int64_t>(asciiCount_);
    t.unmappedCount = static_cast<std::int64_t>(unmappedCount_);
    for (unsigned slot = 0; slot < 48; ++slot) { // the slots, without their marks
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

// The code point of a character of up to three bytes that starts at p.
inline char32_t codePointAt(const unsigned char* p) {
    const unsigned b0 = p[0];
    if (b0 < 0x80) {
        return b0;
    }
    const unsigned b1 = p[1] & 0x3F;
    return b0 >= 0xE0 ? ((b0 & 0x0F) << 12 | b1 << 6 | (p[2] & 0x3F)) : ((b0 & 0x1F) << 6 | b1);
}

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
//
// For the manuscript figures each chunk's place goes in a batch, marked
// (markManuscriptBatch) and walked after the batch, here or on the walker's
// threads.
__attribute__((target("avx2,popcnt"))) const unsigned char*
Utf8CharCounter::feedChunks(const unsigned char* p, const unsigned char* end) {
    const ByteRange printableRange = byteRange(0x20, 0x7E), lead2Range = byteRange(0xC2, 0xDF);
    const ByteRange lead3Range = byteRange(0xE0, 0xEF), neverRange = byteRange(0xC0, 0xC1);
    const ByteRange highRange = byteRange(0xF0, 0xFF);
    const __m256i contBound = lanes(0xC0), e0 = lanes(0xE0), ed = lanes(0xED);
    const __m256i e3 = lanes(0xE3), x81 = lanes(0x81), x82 = lanes(0x82), x83 = lanes(0x83);
    const ByteRange from81 = byteRange(0x81, 0xBF), upTo93 = byteRange(0x80, 0x93);
    const ByteRange fromA1 = byteRange(0xA1, 0xBF), upToB6 = byteRange(0x80, 0xB6);
    const std::uint8_t* const slot = slots();
    // A '-' only begins a separator while a legend may open or close.
    const bool dashes = walking_ == nullptr && manuscript_.dashesMatter();

    std::uint64_t ascii = 0, hiraganaCount = 0, katakanaCount = 0;
    unsigned bank = bank_;
    bool left = false; // a chunk is left to the rules
    while (!left && end - p > 66) {
        ChunkWalker::Batch& batch = walking_ ? walking_->next() : *scratch_;
        batch.onWalker = walking_ != nullptr;
        batch.restSize = 0;
        batch.ends = false;
        std::size_t chunks = 0;
        for (; chunks < ChunkWalker::kChunks && end - p > 66; ++chunks) { // the loads reach 66 on
            std::uint64_t printable = 0, cont = 0, lead2 = 0, lead3 = 0, rare = 0;
            std::uint64_t hiragana = 0, katakana = 0;
            for (int half = 0; half < 2; ++half) {
                const __m256i v =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * half));
                printable |= bits(in(v, printableRange), half);
                cont |= bits(_mm256_cmpgt_epi8(contBound, v), half); // 0x80-0xBF, signed below 0xC0
                lead2 |= bits(in(v, lead2Range), half);
                lead3 |= bits(in(v, lead3Range), half);
                const __m256i closer = _mm256_or_si256(
                    _mm256_or_si256(_mm256_cmpeq_epi8(v, e0), _mm256_cmpeq_epi8(v, ed)),
                    _mm256_or_si256(in(v, neverRange), in(v, highRange)));
                rare |= bits(closer, half);
                const __m256i n1 =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * half + 1));
                const __m256i n2 =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * half + 2));
                const __m256i kanaLead = _mm256_cmpeq_epi8(v, e3);
                const __m256i second82 = _mm256_cmpeq_epi8(n1, x82);
                hiragana |=
                    bits(_mm256_and_si256(
                             kanaLead, _mm256_or_si256(_mm256_and_si256(_mm256_cmpeq_epi8(n1, x81),
                                                                        in(n2, from81)),
                                                       _mm256_and_si256(second82, in(n2, upTo93)))),
                         half);
                katakana |=
                    bits(_mm256_and_si256(
                             kanaLead, _mm256_or_si256(_mm256_and_si256(second82, in(n2, fromA1)),
                                                       _mm256_and_si256(_mm256_cmpeq_epi8(n1, x83),
                                                                        in(n2, upToB6)))),
                         half);
            }
            // A character that does not end inside the chunk starts the next.
            const std::uint64_t spill = (lead2 & (1ULL << 63)) | (lead3 & (3ULL << 62));
            const unsigned step = spill ? static_cast<unsigned>(__builtin_ctzll(spill)) : 64;
            const std::uint64_t inside = step == 64 ? ~0ULL : (1ULL << step) - 1;
            // The continuation bytes that the leads inside expect, which may
            // lie past the inside (the bytes of the character left over).
            const std::uint64_t expected = ((lead2 | lead3) & inside) << 1 | (lead3 & inside) << 2;
            if ((((expected ^ cont) | rare) & inside) != 0 || (expected & ~cont) != 0) {
                left = true;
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
                ++counts_[bank][slot[cp] & kSlotBits];
                bank = (bank + 1) & 3;
                starts &= starts - 1;
            }
            batch.at[chunks] = p;
            p += step;
        }
        batch.chunks = chunks;
        if (walking_) {
            walking_->submit();
        } else {
            markManuscriptChunks(batch, dashes);
            walkManuscriptBatch(batch);
        }
    }
    asciiCount_ += ascii;
    // Every kana counted by its mask has the slot of あ (82A0) or ア (8341).
    counts_[0][kDouble + codeClasses(0x82A0)] += hiraganaCount;
    counts_[0][kDouble + codeClasses(0x8341)] += katakanaCount;
    bank_ = bank;
    return p;
}

// The marks the manuscript figures need of a batch's chunks, from their
// bytes: the characters and the chunk's end as the count found them, the
// line feeds, spaces, '|' and '-' by masks. Every other character the
// figures tell apart has a lead byte and second byte of E2 80, E3 80, E5 BA
// (底), EF BC or EF BD (utf8NeedsLookUp): only those characters are looked
// up, by the mark in their slot.
__attribute__((target("avx2,popcnt"))) void
Utf8CharCounter::markManuscriptChunks(ChunkWalker::Batch& batch, bool dashes) {
    const ByteRange printableRange = byteRange(0x20, 0x7E), lead2Range = byteRange(0xC2, 0xDF);
    const ByteRange lead3Range = byteRange(0xE0, 0xEF), bcToBd = byteRange(0xBC, 0xBD);
    const __m256i lineFeed = lanes('\n'), space = lanes(' '), bar = lanes('|');
    const __m256i dash = lanes(dashes ? '-' : 0); // a NUL is never a character
    const __m256i e2 = lanes(0xE2), e3 = lanes(0xE3), e5 = lanes(0xE5), ef = lanes(0xEF);
    const __m256i x80 = lanes(0x80), xBA = lanes(0xBA);
    const std::uint8_t* const slot = slots();
    for (std::size_t k = 0; k < batch.chunks; ++k) {
        const unsigned char* const p = batch.at[k];
        std::uint64_t printable = 0, lead2 = 0, lead3 = 0, lookUp = 0;
        std::uint64_t lineFeeds = 0, spaces = 0, bars = 0, starters = 0;
        for (int half = 0; half < 2; ++half) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * half));
            const __m256i n =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * half + 1));
            printable |= bits(in(v, printableRange), half);
            lead2 |= bits(in(v, lead2Range), half);
            lead3 |= bits(in(v, lead3Range), half);
            const __m256i second80 = _mm256_cmpeq_epi8(n, x80);
            lookUp |=
                bits(_mm256_or_si256(
                         _mm256_and_si256(
                             _mm256_or_si256(_mm256_cmpeq_epi8(v, e2), _mm256_cmpeq_epi8(v, e3)),
                             second80),
                         _mm256_or_si256(
                             _mm256_and_si256(_mm256_cmpeq_epi8(v, e5), _mm256_cmpeq_epi8(n, xBA)),
                             _mm256_and_si256(_mm256_cmpeq_epi8(v, ef), in(n, bcToBd)))),
                     half);
            lineFeeds |= bits(_mm256_cmpeq_epi8(v, lineFeed), half);
            spaces |= bits(_mm256_cmpeq_epi8(v, space), half);
            bars |= bits(_mm256_cmpeq_epi8(v, bar), half);
            starters |= bits(_mm256_cmpeq_epi8(v, dash), half);
        }
        // Where the count ended the chunk (feedChunks).
        const std::uint64_t spill = (lead2 & (1ULL << 63)) | (lead3 & (3ULL << 62));
        const unsigned step = spill ? static_cast<unsigned>(__builtin_ctzll(spill)) : 64;
        const std::uint64_t inside = step == 64 ? ~0ULL : (1ULL << step) - 1;
        const std::uint64_t characters = (printable | lead2 | lead3) & inside;
        // The characters looked up are of three bytes (E2, E3, E5, EF). Most
        // are plain, hanging or spaces, told by their slot's mark without a
        // branch, which their order would defeat; the masks stay in
        // registers.
        std::uint64_t hanging = 0, others = 0;
        for (lookUp &= inside; lookUp != 0; lookUp &= lookUp - 1) {
            const std::uint64_t bit = lookUp & -lookUp;
            const unsigned char* const c = p + __builtin_ctzll(lookUp);
            const char32_t cp =
                static_cast<char32_t>((c[0] & 0x0F) << 12 | (c[1] & 0x3F) << 6 | (c[2] & 0x3F));
            const unsigned mark = slot[cp] >> kMarkShift;
            hanging |= mark == kHangingMark ? bit : 0;
            spaces |= mark == kSpaceMark ? bit : 0;
            if (__builtin_expect(mark != kCloserMark, 1)) {
                continue;
            }
            switch (classOf(cp, slot[cp])) {
            case ManuscriptClass::Hanging:
                hanging |= bit;
                break;
            case ManuscriptClass::Space:
                spaces |= bit;
                break;
            case ManuscriptClass::Bar:
                bars |= bit;
                break;
            case ManuscriptClass::Dash:
            case ManuscriptClass::Tei:
                starters |= bit;
                break;
            case ManuscriptClass::Hash:
            case ManuscriptClass::NoteOpen:
            case ManuscriptClass::NoteClose:
            case ManuscriptClass::RubyOpen:
            case ManuscriptClass::RubyClose:
                others |= bit;
                break;
            default:
                break; // 本 and ：, which only a line's start tells
            }
        }
        ChunkMarks& marks = batch.marks[k];
        marks.characters = characters;
        marks.hanging = hanging;
        marks.others = others;
        marks.spaces = spaces & characters;
        marks.bars = bars & characters;
        marks.lineFeeds = lineFeeds & inside;
        marks.lineStarters = starters & characters;
    }
}

// The marks of a batch handed to the walker, where a '-' beginning a line
// no longer matters.
void Utf8CharCounter::markManuscriptBatch(ChunkWalker::Batch& batch) {
    markManuscriptChunks(batch, false);
    // A character's bytes reach at most two past the chunk's 64.
    batch.copyForWalk(copyNext_, 66, [&](std::size_t k) { return batch.at[k]; });
}

// One batch of marked chunks to the manuscript figures (counting.cpp walks
// CP932's alike), then the bytes after them that the rules took one
// character at a time, and the block's end. A character a rule looks at
// alone is read again from the bytes.
__attribute__((target("avx2,popcnt,bmi,bmi2,lzcnt"))) void
Utf8CharCounter::walkManuscriptBatch(const ChunkWalker::Batch& batch) {
    const std::uint8_t* const slot = slots();
    for (std::size_t k = 0; k < batch.chunks; ++k) {
        k += fastDeposit_
                 ? manuscript_.feedQuietRun(&batch.marks[k], batch.chunks - k, Bmi2{})
                 : manuscript_.feedQuietRun(&batch.marks[k], batch.chunks - k, NoDeposit{});
        if (k == batch.chunks) {
            break;
        }
        // On the walker's threads the block's bytes may be gone: its
        // copies, or none (copyForWalk copies all that can be read).
        static const std::array<unsigned char, ChunkWalker::kCopy> kNone{};
        const unsigned char* p = batch.at[k];
        if (batch.onWalker) {
            p = (batch.copied[k / 64] >> (k % 64)) & 1 ? batch.copies[k].data() : kNone.data();
        }
        const ChunkMarks& marks = batch.marks[k];
        const auto classAt = [&](unsigned i) {
            const char32_t cp = codePointAt(p + i);
            return classOf(cp, slot[cp]);
        };
        const auto mayStartLine = [&](unsigned i) { return ((marks.lineStarters >> i) & 1) != 0; };
        if (fastDeposit_) {
            manuscript_.feedChunk(marks, classAt, mayStartLine, Bmi2{});
        } else {
            manuscript_.feedChunk(marks, classAt, mayStartLine, NoDeposit{});
        }
    }
    if (batch.restSize > 0) {
        const unsigned char* q = batch.rest.data();
        const unsigned char* const end = q + batch.restSize;
        if (batch.restJoins) {
            joinCut<false, true>(q, end, walkCut_);
        } else {
            feedSteps<false, true>(q, q + batch.restSteps, end, walkCut_);
        }
    }
    if (batch.ends) {
        manuscript_.bytesEnded(batch.endsWithLineFeed);
    }
}
#else
const unsigned char* Utf8CharCounter::feedChunks(const unsigned char* p, const unsigned char*) {
    return p;
}
void Utf8CharCounter::walkManuscriptBatch(const ChunkWalker::Batch&) {}
void Utf8CharCounter::markManuscriptChunks(ChunkWalker::Batch&, bool) {}
void Utf8CharCounter::markManuscriptBatch(ChunkWalker::Batch&) {}
#endif

} // namespace qelvon
