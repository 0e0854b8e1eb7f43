#include "counting/counting.h"

#include "counting/byte_lanes.h"
#include "counting/chunk_walker.h"
#include "counting/manuscript_chunk.h"

#include <array>
#include <cstring>
#include <system_error>
#include <vector>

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
    vectorScan_ = scan != Scan::BytesOnly && avx2::available();
    fastDeposit_ = scan != Scan::Avx2WithoutDeposit && avx2::fastDeposit();
    wideMarks_ = scan == Scan::Fastest && vectorScan_ && __builtin_cpu_supports("avx512f") &&
                 __builtin_cpu_supports("avx512bw");
    if (vectorScan_) {
        scratch_ = std::make_unique<ChunkWalker::Batch>();
    }
#else
    (void)scan;
#endif
}

void CharCounter::reset() {
    walker_.restart();
    walkPending_ = 0;
    tally_ = {};
    manuscript_ = {};
    reads_ = 0;
    pendingLead_ = 0;
}

void CharCounter::feed(const unsigned char* p, std::size_t size) {
    const unsigned char* const end = p + size;
    reads_ += size;
    startWalker(size);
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
        if (walking_) {
            // The walker takes these bytes by the byte rules too, after the
            // chunks before them.
            handOverBytes(p, limit);
            p = byteRules<true, false>(p, limit, pendingLead_);
        } else {
            p = byteRules<true, true>(p, limit, pendingLead_);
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
        // The marks are made from the block's bytes, which may go once
        // the batches not yet marked have a copy of them; the walk goes on
        // with the copies it needs.
        walking_->releaseBytes([](ChunkWalker::Batch& batch) {
            if (batch.chunks > 0) {
                std::memcpy(batch.own.data(), batch.first, 64 * batch.chunks + 1);
            }
        });
        walking_ = nullptr;
    } else if (size > 0) {
        manuscript_.bytesEnded(end[-1] == '\n');
    }
}

void CharCounter::handOverBytes(const unsigned char* p, const unsigned char* end) {
    ChunkWalker::Batch& batch = walking_->next();
    batch.chunks = 0;
    batch.onWalker = true;
    batch.restSize = static_cast<std::size_t>(end - p);
    std::memcpy(batch.rest.data(), p, batch.restSize);
    batch.ends = false;
    walking_->submit();
}

// The walk goes to a thread of its own for a block worth it, once the marks
// no longer depend on the figures so far: a '-' that begins a line matters
// only while Aozora's legend may open or close, in the first lines.
void CharCounter::startWalker(std::size_t size) {
    walking_ = walker_.forFigures(
        vectorScan_ && size >= kWalkerLeast, [this] { return manuscript_.dashesMatter(); },
        [this](ChunkWalker::Batch& batch) { markManuscriptBatch(batch); },
        [this](ChunkWalker::Batch& batch) { walkManuscriptBatch(batch); },
        [this] {
            // The walker goes on from where the figures stand.
            walkPending_ = pendingLead_;
            copyNext_ = true;
        });
}

// The rules one byte at a time. A byte that waits without being a lead byte
// (0x80, 0xA0, 0xFD-0xFF) can never start a character, which is the same as
// nothing waiting, so only lead bytes are kept.
template <bool kTally, bool kFigures>
const unsigned char* CharCounter::byteRules(const unsigned char* p, const unsigned char* end,
                                            unsigned& waiting) {
    CharTally t;
    if constexpr (kTally) {
        t = tally_;
    }
    unsigned pending = waiting;
    ManuscriptCounter& m = manuscript_;
    // Plain characters not yet given to the manuscript figures.
    std::int64_t run = 0, runSpaces = 0;
    auto give = [&](ManuscriptClass c) {
        if constexpr (kFigures) {
            if (!seenWherever(c) && !m.wantsCharacters()) {
                ++run;
                runSpaces += c == ManuscriptClass::Space;
                return;
            }
            m.plain(run, runSpaces);
            run = runSpaces = 0;
            m.character(c);
        }
    };
    for (; p < end; ++p) {
        const unsigned c = *p;
        const std::uint8_t classes = kByteTable[c];
        if (pending != 0 && (classes & kTrailByte)) {
            const unsigned code = pending << 8 | c;
            if constexpr (kTally) {
                countDoubleByte(t, static_cast<std::uint16_t>(code));
            }
            give(manuscriptClassOfCode(code));
            pending = 0;
        } else if (classes & kPrintableByte) {
            ++t.asciiCount; // a waiting lead byte goes on waiting
            give(manuscriptClassOfByte(c));
        } else if (classes & kHalfWidthKana) {
            ++t.kanaCount;
            give(manuscriptClassOfByte(c));
            pending = 0;
        } else if (classes & kLeadByte) {
            pending = c;
        } else {
            if constexpr (kFigures) {
                if (c == '\n') {
                    m.plain(run, runSpaces);
                    run = runSpaces = 0;
                    m.lineEnd();
                }
            }
            pending = 0;
        }
    }
    if constexpr (kFigures) {
        m.plain(run, runSpaces);
    }
    if constexpr (kTally) {
        tally_ = t;
    }
    waiting = pending;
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

// The trail bytes after 0x81 that the manuscript figures must see, as the
// and of a lookup on the low half and one on the high half: each bit is one
// row of trail bytes, 0x4_ 0x6_ 0x7_ or 0x9_, and the low halves in it.
constexpr std::uint8_t kHanging4 = 1;          // 0x41-0x44 、。，．
constexpr std::uint8_t kHanging6 = 2;          // 0x66 0x68 0x6A 0x6C ’”）〕
constexpr std::uint8_t kHanging7 = 4;          // 0x70 0x72 0x76 0x78 0x7A ｝〉」』】
constexpr std::uint8_t kNotation6 = 8;         // 0x6D 0x6E ［］
constexpr std::uint8_t kNotation7 = 16;        // 0x73 0x74 《》
constexpr std::uint8_t kNotation9 = 32;        // 0x94 ＃
constexpr std::uint8_t kIdeographicSpace = 64; // 0x40
constexpr std::uint8_t kFullWidthBar = 128;    // 0x62 ｜, the sign bit: a movemask takes it
constexpr std::array<std::uint8_t, 16> kTrailLow = [] {
    std::array<std::uint8_t, 16> t{};
    for (unsigned low : {1u, 2u, 3u, 4u}) {
        t[low] |= kHanging4;
    }
    for (unsigned low : {6u, 8u, 0xAu, 0xCu}) {
        t[low] |= kHanging6;
    }
    for (unsigned low : {0u, 2u, 6u, 8u, 0xAu}) {
        t[low] |= kHanging7;
    }
    for (unsigned low : {0xDu, 0xEu}) {
        t[low] |= kNotation6;
    }
    t[2] |= kFullWidthBar;
    for (unsigned low : {3u, 4u}) {
        t[low] |= kNotation7;
    }
    t[4] |= kNotation9;
    t[0] |= kIdeographicSpace;
    return t;
}();
constexpr std::array<std::uint8_t, 16> kTrailHigh = [] {
    std::array<std::uint8_t, 16> t{};
    t[4] = kHanging4 | kIdeographicSpace;
    t[6] = kHanging6 | kNotation6 | kFullWidthBar;
    t[7] = kHanging7 | kNotation7;
    t[9] = kNotation9;
    return t;
}();

// The tables in the four lanes of 64 bytes, for _mm512_shuffle_epi8.
constexpr std::array<std::uint8_t, 64> inFourLanes(const std::array<std::uint8_t, 16>& t) {
    std::array<std::uint8_t, 64> four{};
    for (std::size_t i = 0; i < 64; ++i) {
        four[i] = t[i % 16];
    }
    return four;
}
constexpr std::array<std::uint8_t, 64> kTrailLow4 = inFourLanes(kTrailLow);
constexpr std::array<std::uint8_t, 64> kTrailHigh4 = inFourLanes(kTrailHigh);

// A 16-byte table in both lanes, for _mm256_shuffle_epi8.
QELVON_AVX2 __m256i tableLanes(const std::array<std::uint8_t, 16>& table) {
    __m256i v = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data())));
    asm("" : "+x"(v));
    return v;
}

// Where the double-byte characters of a chunk start (see feedChunks): within
// each run of positions that hold a lead byte followed by a trail byte, at
// even distances from the run's start. carry: byte 0 is the trail byte of
// the last chunk's character.
inline std::uint64_t pairedStarts(std::uint64_t lead, std::uint64_t trailNext,
                                  std::uint64_t carry) {
    constexpr std::uint64_t kEven = 0x5555555555555555ULL;
    const std::uint64_t candidates = lead & trailNext & ~carry;
    const std::uint64_t runStarts = candidates & ~(candidates << 1);
    const std::uint64_t evenRuns = candidates & ~(candidates + (runStarts & kEven));
    return (evenRuns & kEven) | (candidates & ~evenRuns & ~kEven);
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
//
// For the manuscript figures, the characters they must see are found by
// masks too: the line feeds, the spaces, and after the lead byte 0x81 (where
// CP932 keeps its punctuation) the trail bytes of the hanging characters and
// of the notation, told by two table lookups on the trail byte's halves
// (kTrailLow, kTrailHigh); 〟 (lead 0x87), ｡｣､ and | are left to be told
// one by one.
__attribute__((target("avx2,popcnt"))) const unsigned char*
CharCounter::feedChunks(const unsigned char* p, const unsigned char* end) {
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
    bool left = false;       // a chunk is left to the byte rules
    const bool dashes = !walking_ && manuscript_.dashesMatter();
    while (!left && end - p > 64) {
        // A batch of chunks counted here, then marked for the manuscript
        // figures and walked, here or by the walker's threads: short loops
        // keep more chunks in flight than one long one. The marks are made
        // from the bytes again, which leaves the count its own loop and
        // gives the other threads nothing of the counting thread's to wait
        // for but where the batch starts.
        ChunkWalker::Batch& batch = walking_ ? walking_->next() : *scratch_;
        batch.first = p;
        batch.carry = carry;
        batch.onWalker = walking_ != nullptr;
        batch.restSize = 0;
        batch.ends = false;
        std::size_t chunks = 0;
        for (; chunks < ChunkWalker::kChunks && end - p > 64; ++chunks) {
            std::uint64_t lead = 0, trailNext = 0, printable = 0, kana = 0;
            std::uint64_t hiragana = 0, katakana = 0, nonKanji = 0, level1 = 0, level2 = 0;
            for (int half = 0; half < 2; ++half) {
                const __m256i v =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * half));
                const __m256i n =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * half + 1));
                lead |= bits(_mm256_or_si256(in(v, leadLow), in(v, leadHigh)), half);
                trailNext |=
                    bits(_mm256_andnot_si256(_mm256_cmpeq_epi8(n, del), in(n, trail)), half);
                printable |= bits(in(v, printableRange), half);
                kana |= bits(in(v, kanaRange), half);

                const __m256i nm = _mm256_xor_si256(n, signFlip);
                const __m256i trailLow = below(nm, upTo9E); // else 0x9F and above
                const __m256i is88 = _mm256_cmpeq_epi8(v, lead88);
                const __m256i is98 = _mm256_cmpeq_epi8(v, lead98);
                hiragana |= bits(
                    _mm256_andnot_si256(trailLow, _mm256_and_si256(_mm256_cmpeq_epi8(v, lead82),
                                                                   below(nm, upToF1))),
                    half);
                katakana |=
                    bits(_mm256_and_si256(_mm256_cmpeq_epi8(v, lead83), below(nm, upTo96)), half);
                nonKanji |= bits(
                    _mm256_or_si256(in(v, nonKanjiLeads), _mm256_and_si256(is88, trailLow)), half);
                level1 |= bits(_mm256_or_si256(_mm256_or_si256(in(v, level1Leads),
                                                               _mm256_andnot_si256(trailLow, is88)),
                                               _mm256_and_si256(is98, below(nm, upTo72))),
                               half);
                level2 |= bits(
                    _mm256_or_si256(
                        _mm256_or_si256(in(v, level2Leads), _mm256_andnot_si256(trailLow, is98)),
                        _mm256_and_si256(_mm256_cmpeq_epi8(v, leadEA), below(nm, upToA4))),
                    half);
            }

            const std::uint64_t starts = pairedStarts(lead, trailNext, carry);
            const std::uint64_t seconds = starts << 1 | carry;
            if (lead & ~starts & ~seconds) {
                left = true;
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
            // The step is always 64, so that the next chunk's loads need not
            // wait for this one's pairing: a character on bytes 63 and 64 is
            // carried.
            carry = starts >> 63;
            p += 64;
        }
        batch.chunks = chunks;
        if (walking_) {
            walking_->submit();
        } else {
            if (wideMarks_) {
                markManuscriptChunks512(batch, dashes);
            } else {
                markManuscriptChunks(batch, dashes);
            }
            walkManuscriptBatch(batch);
        }
    }
    tally_ = t;
    return p + carry;
}

// The marks of a batch handed to the walker, where a '-' beginning a line
// no longer matters.
void CharCounter::markManuscriptBatch(ChunkWalker::Batch& batch) {
    batch.beginMarking();
    if (wideMarks_) {
        markManuscriptChunks512(batch, false);
    } else {
        markManuscriptChunks(batch, false);
    }
    batch.copyForWalk(copyNext_, 65, [&](std::size_t k) { return batch.first + 64 * k; });
}

// One counted chunk to the manuscript figures, by its marks.
__attribute__((target("avx2,popcnt,bmi,bmi2,lzcnt"), always_inline)) inline void
CharCounter::walkManuscriptChunk(const unsigned char* p, std::uint64_t starts,
                                 const ChunkMarks& marks) {
    const auto classAt = [&](unsigned i) {
        return (starts >> i) & 1
                   ? manuscriptClassOfCode(static_cast<unsigned>(p[i]) << 8 | p[i + 1])
                   : manuscriptClassOfByte(p[i]);
    };
    const auto mayStartLine = [&](unsigned i) { return ((marks.lineStarters >> i) & 1) != 0; };
    if (fastDeposit_) {
        manuscript_.feedChunk(marks, classAt, mayStartLine, Bmi2{});
    } else {
        manuscript_.feedChunk(marks, classAt, mayStartLine, NoDeposit{});
    }
}

__attribute__((target("avx2,popcnt,bmi,bmi2,lzcnt"))) void
CharCounter::walkManuscriptBatch(const ChunkWalker::Batch& batch) {
    for (std::size_t k = 0; k < batch.chunks; ++k) {
        k += fastDeposit_
                 ? manuscript_.feedQuietRun(&batch.marks[k], batch.chunks - k, Bmi2{})
                 : manuscript_.feedQuietRun(&batch.marks[k], batch.chunks - k, NoDeposit{});
        if (k < batch.chunks) {
            // On the walker's threads the block's bytes may be gone: its
            // copies, or none (copyForWalk copies all that can be read).
            static const std::array<unsigned char, ChunkWalker::kCopy> kNone{};
            const unsigned char* bytes = batch.first + 64 * k;
            if (batch.onWalker) {
                bytes =
                    (batch.copied[k / 64] >> (k % 64)) & 1 ? batch.copies[k].data() : kNone.data();
            }
            walkManuscriptChunk(bytes, batch.starts[k], batch.marks[k]);
        }
    }
    if (batch.restSize > 0) {
        byteRules<false, true>(batch.rest.data(), batch.rest.data() + batch.restSize, walkPending_);
    }
    if (batch.ends) {
        manuscript_.bytesEnded(batch.endsWithLineFeed);
    }
}

// The marks the manuscript figures need of a chunk: its line feeds, its
// spaces, its hanging characters, and, where it holds any, its notation and
// what may start a line that is more than text. After the lead byte 0x81,
// where CP932 keeps its punctuation, two table lookups on the trail byte's
// halves (kTrailLow, kTrailHigh) tell them apart; ｡｣､ (0xA1 0xA3 0xA4) and
// 〟 (0x87 0x81) hang too. A '-' only begins a separator while a legend may
// open or close (dashes).
__attribute__((target("avx2,popcnt,bmi,bmi2,lzcnt"))) void
CharCounter::markManuscriptChunks(ChunkWalker::Batch& batch, bool dashes) {
    const __m256i lineFeed = lanes('\n'), space = lanes(' '), bar = lanes('|');
    const __m256i leadOfTei = lanes(0x92), trailOfTei = lanes(0xEA); // 底
    const __m256i lead81 = lanes(0x81), lead87 = lanes(0x87), trail81 = lanes(0x81);
    const __m256i lowHalf = lanes(0x0F), kanaOpen = lanes(0xA2), toSign = lanes(0x7F);
    const ByteRange kanaPunctuation = byteRange(0xA1, 0xA4);
    const __m256i trailLowHalf = tableLanes(kTrailLow), trailHighHalf = tableLanes(kTrailHigh);
    const __m256i hangingBits = lanes(kHanging4 | kHanging6 | kHanging7);
    const __m256i unusualBits = lanes(kNotation6 | kNotation7 | kNotation9 | kFullWidthBar);
    const __m256i notationBits = lanes(kNotation6 | kNotation7 | kNotation9);
    const __m256i spaceBit = lanes(kIdeographicSpace), zero = _mm256_setzero_si256();
    const __m256i dashLanes[2] = {lanes(0), lanes('-')}; // a NUL is never a character
    const auto after81 = [&](__m256i v, __m256i n) QELVON_AVX2_LAMBDA {
        return _mm256_and_si256(
            _mm256_cmpeq_epi8(v, lead81),
            _mm256_and_si256(
                _mm256_shuffle_epi8(trailLowHalf, _mm256_and_si256(n, lowHalf)),
                _mm256_shuffle_epi8(trailHighHalf,
                                    _mm256_and_si256(_mm256_srli_epi16(n, 4), lowHalf))));
    };
    const __m256i dash = dashLanes[dashes ? 1 : 0];
    const auto load = [&](const unsigned char* p) QELVON_AVX2_LAMBDA {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    };
    const auto startsLine = [&](__m256i v, __m256i n) QELVON_AVX2_LAMBDA {
        return _mm256_or_si256(
            _mm256_cmpeq_epi8(v, dash),
            _mm256_and_si256(_mm256_cmpeq_epi8(v, leadOfTei), _mm256_cmpeq_epi8(n, trailOfTei)));
    };
    const ByteRange leadLow = byteRange(0x81, 0x9F), leadHigh = byteRange(0xE0, 0xFC);
    const ByteRange trail = byteRange(0x40, 0xFC), single = byteRange(0x20, 0x7E);
    const ByteRange kanaRange = byteRange(0xA1, 0xDF);
    const __m256i del = lanes(0x7F);
    std::uint64_t carry = batch.carry;
    for (std::size_t k = 0; k < batch.chunks; ++k) {
        const unsigned char* const at = batch.first + 64 * k;
        std::uint64_t lineFeeds = 0, spaces = 0, hanging = 0, unusual = 0;
        std::uint64_t lead = 0, trailNext = 0, singles = 0;
        for (int half = 0; half < 2; ++half) {
            const __m256i v = load(at + 32 * half), n = load(at + 32 * half + 1);
            // The characters, as the count paired them.
            lead |= bits(_mm256_or_si256(in(v, leadLow), in(v, leadHigh)), half);
            trailNext |= bits(_mm256_andnot_si256(_mm256_cmpeq_epi8(n, del), in(n, trail)), half);
            singles |= bits(_mm256_or_si256(in(v, single), in(v, kanaRange)), half);
            const __m256i punctuation = after81(v, n);
            lineFeeds |= bits(_mm256_cmpeq_epi8(v, lineFeed), half);
            spaces |= bits(
                _mm256_or_si256(_mm256_cmpeq_epi8(v, space),
                                _mm256_cmpgt_epi8(_mm256_and_si256(punctuation, spaceBit), zero)),
                half);
            hanging |= bits(
                _mm256_or_si256(
                    _mm256_or_si256(
                        _mm256_cmpgt_epi8(_mm256_and_si256(punctuation, hangingBits), zero),
                        _mm256_andnot_si256(_mm256_cmpeq_epi8(v, kanaOpen),
                                            in(v, kanaPunctuation))),
                    _mm256_and_si256(_mm256_cmpeq_epi8(v, lead87), _mm256_cmpeq_epi8(n, trail81))),
                half);
            // The sign bit set where any of the notation bits is.
            unusual |=
                bits(_mm256_or_si256(
                         _mm256_or_si256(
                             _mm256_adds_epu8(_mm256_and_si256(punctuation, unusualBits), toSign),
                             _mm256_cmpeq_epi8(v, bar)),
                         startsLine(v, n)),
                     half);
        }
        const std::uint64_t starts = pairedStarts(lead, trailNext, carry);
        const std::uint64_t characters = starts | (singles & ~(starts << 1 | carry));
        carry = starts >> 63;
        batch.starts[k] = starts;
        ChunkMarks marks{characters, spaces & characters, hanging & characters, 0, 0, lineFeeds, 0};
        if (unusual & characters) {
            std::uint64_t bars = 0, notation = 0, lineStarts = 0;
            for (int half = 0; half < 2; ++half) {
                const __m256i v = load(at + 32 * half), n = load(at + 32 * half + 1);
                const __m256i punctuation = after81(v, n);
                bars |= bits(_mm256_or_si256(punctuation, _mm256_cmpeq_epi8(v, bar)), half);
                notation |= bits(
                    _mm256_cmpgt_epi8(_mm256_and_si256(punctuation, notationBits), zero), half);
                lineStarts |= bits(startsLine(v, n), half);
            }
            marks.bars = bars & characters;
            marks.others = notation & characters;
            marks.lineStarters = lineStarts & characters;
        }
        batch.marks[k] = marks;
    }
}

// The same marks with AVX-512, where 64 bytes are one register and a
// comparison gives its bits at once.
#define QELVON_AVX512_LAMBDA __attribute__((target("avx512f,avx512bw"), always_inline))
__attribute__((target("avx512f,avx512bw,popcnt,bmi,bmi2,lzcnt"))) void
CharCounter::markManuscriptChunks512(ChunkWalker::Batch& batch, bool dashes) {
    // Every constant in a register of its own, made once (see lanes()).
    const auto wide = [&](unsigned b) QELVON_AVX512_LAMBDA {
        __m512i v = _mm512_set1_epi8(static_cast<char>(b));
        asm("" : "+v"(v));
        return v;
    };
    const __m512i trailLowHalf = _mm512_loadu_si512(kTrailLow4.data());
    const __m512i trailHighHalf = _mm512_loadu_si512(kTrailHigh4.data());
    const __m512i lowHalf = wide(0x0F);
    const __m512i hangingBits = wide(kHanging4 | kHanging6 | kHanging7);
    const __m512i notationBits = wide(kNotation6 | kNotation7 | kNotation9);
    const __m512i barBit = wide(kFullWidthBar), spaceBit = wide(kIdeographicSpace);
    const __m512i x81 = wide(0x81), x1E = wide(0x9F - 0x81), xE0 = wide(0xE0);
    const __m512i x1C = wide(0xFC - 0xE0), x40 = wide(0x40), xBC = wide(0xFC - 0x40);
    const __m512i x7F = wide(0x7F), x20 = wide(0x20), x5E = wide(0x7E - 0x20);
    const __m512i xA1 = wide(0xA1), x3E = wide(0xDF - 0xA1), x03 = wide(0xA4 - 0xA1);
    const __m512i xA2 = wide(0xA2), x87 = wide(0x87), space = wide(' '), lineFeed = wide('\n');
    const __m512i dash = wide(dashes ? '-' : 0), x92 = wide(0x92), xEA = wide(0xEA);
    const __m512i bar = wide('|');
    const auto is = [](__m512i v, __m512i b) QELVON_AVX512_LAMBDA -> std::uint64_t {
        return _mm512_cmpeq_epi8_mask(v, b);
    };
    // lo <= v <= lo + span
    const auto in = [](__m512i v, __m512i lo, __m512i span) QELVON_AVX512_LAMBDA -> std::uint64_t {
        return _mm512_cmple_epu8_mask(_mm512_sub_epi8(v, lo), span);
    };
    std::uint64_t carry = batch.carry;
    for (std::size_t k = 0; k < batch.chunks; ++k) {
        const unsigned char* const at = batch.first + 64 * k;
        const __m512i v = _mm512_loadu_si512(at), n = _mm512_loadu_si512(at + 1);
        // The characters, as the count paired them.
        const std::uint64_t starts =
            pairedStarts(in(v, x81, x1E) | in(v, xE0, x1C), in(n, x40, xBC) & ~is(n, x7F), carry);
        const __m512i fromA1 = _mm512_sub_epi8(v, xA1);
        const std::uint64_t characters =
            starts |
            ((in(v, x20, x5E) | _mm512_cmple_epu8_mask(fromA1, x3E)) & ~(starts << 1 | carry));
        carry = starts >> 63;
        batch.starts[k] = starts;
        const __mmask64 lead81 = is(v, x81);
        const __m512i punctuation = _mm512_and_si512(
            _mm512_shuffle_epi8(trailLowHalf, _mm512_and_si512(n, lowHalf)),
            _mm512_shuffle_epi8(trailHighHalf, _mm512_and_si512(_mm512_srli_epi16(n, 4), lowHalf)));
        const std::uint64_t hanging = _mm512_mask_test_epi8_mask(lead81, punctuation, hangingBits) |
                                      (_mm512_cmple_epu8_mask(fromA1, x03) & ~is(v, xA2)) |
                                      (is(v, x87) & is(n, x81));
        const std::uint64_t spaces =
            is(v, space) | _mm512_mask_test_epi8_mask(lead81, punctuation, spaceBit);
        // With masks this cheap, the rarer marks are made for every chunk.
        batch.marks[k] = ChunkMarks{
            characters,
            spaces & characters,
            hanging & characters,
            (_mm512_mask_test_epi8_mask(lead81, punctuation, barBit) | is(v, bar)) & characters,
            _mm512_mask_test_epi8_mask(lead81, punctuation, notationBits) & characters,
            is(v, lineFeed),
            (is(v, dash) | (is(v, x92) & is(n, xEA))) & characters};
    }
}
#undef QELVON_AVX2
#else
const unsigned char* CharCounter::feedChunks(const unsigned char* p, const unsigned char*) {
    return p;
}
void CharCounter::markManuscriptChunks(ChunkWalker::Batch&, bool) {}
void CharCounter::markManuscriptChunks512(ChunkWalker::Batch&, bool) {}
void CharCounter::walkManuscriptBatch(const ChunkWalker::Batch&) {}
void CharCounter::markManuscriptBatch(ChunkWalker::Batch&) {}
#endif

} // namespace qelvon
