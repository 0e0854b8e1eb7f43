// Giving a ManuscriptCounter the characters of one chunk of a vector scan
// (64 bytes, bit i of each mask for byte i).
//
// Most chunks hold nothing of the notation but ruby base markers and start
// no line with '-' or 底: the quiet way. There the rows change only at line
// feeds and where a row fills. Between two line feeds or markers (a
// segment), a cursor's row boundaries fall at fixed ranks among the
// segment's characters: depositing those ranks onto the characters'
// positions (pdep) finds the characters that start a row, and only when one
// of them hangs does the segment need its hanging characters one by one.
// Where depositing is slow (AMD before Zen 3), the quiet way takes the
// hanging characters one by one instead, the index of each being the count
// of characters below it.
//
// Any other chunk goes through the counter's rules: the plain characters
// between two that they must see as a count, each other one alone.
#pragma once

#include "counting/byte_lanes.h"
#include "counting/manuscript_counter.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

#if QELVON_VECTOR_SCAN
// The vector scans' own code: inlined into them, and built for what they
// need (popcnt, pdep).
#define QELVON_CHUNK __attribute__((target("avx2,popcnt,bmi,bmi2,lzcnt"), always_inline)) inline

namespace qelvon {

struct ChunkMarks {
    std::uint64_t characters = 0; // where each character starts
    std::uint64_t spaces = 0;     // of them, the spaces
    std::uint64_t hanging = 0;    // of them, hanging characters that are nothing else
    std::uint64_t bars = 0;       // of them, ｜ and |
    std::uint64_t others = 0;     // of them, the other characters to classify one by one
    std::uint64_t lineFeeds = 0;
    // Of the characters, those that would make a line more than text if
    // they began it: 底, and '-' while ManuscriptCounter::dashesMatter().
    std::uint64_t lineStarters = 0;
};

// The deposit for processors where pdep is slow: the quiet way then takes
// the hanging characters one by one.
struct NoDeposit {};
struct Bmi2 {
    QELVON_CHUNK std::uint64_t operator()(std::uint64_t bits, std::uint64_t mask) const {
        return _pdep_u64(bits, mask);
    }
    QELVON_CHUNK static std::uint64_t extract(std::uint64_t bits, std::uint64_t mask) {
        return _pext_u64(bits, mask);
    }
    // The low n bits (all 64 from n = 64 on), and the index of the lowest
    // set bit (64 for none): defined where the plain shifts are not.
    QELVON_CHUNK static std::uint64_t low(std::uint64_t n) { return _bzhi_u64(~0ULL, n); }
    QELVON_CHUNK static std::uint64_t lowest(std::uint64_t bits) { return _tzcnt_u64(bits); }
};

namespace manuscript_chunk {

constexpr std::int64_t kRow = ManuscriptCounter::kCellsPerRow;

// One step of the rows in the quiet way: the character at index kept is a
// line feed's place (the line ends before it: lineFeed is all ones) or a
// hanging character. nextFull is at most 20 past the last such place, so a
// division is needed only after more than 20 characters without one.
// Written without branches on the kind of step, which is unforeseeable.
QELVON_CHUNK void step(std::int64_t kept, std::int64_t lineFeed, std::int64_t& rows,
                       std::int64_t& nextFull) {
    std::int64_t ahead = kept - nextFull; // at least -20
    if (__builtin_expect(ahead > kRow, 0)) {
        const std::int64_t crossed = (ahead - 1) / kRow;
        rows += crossed;
        nextFull += crossed * kRow;
        ahead = kept - nextFull;
    }
    const std::int64_t past = ahead > 0 ? 1 : 0; // the row is full: the next one starts
    rows += past - lineFeed;                     // and a line feed starts a row too
    const std::int64_t moved = nextFull + past * kRow;
    const std::int64_t hung = moved + (moved == kept ? 1 : 0);
    nextFull = (hung & ~lineFeed) | ((kept + kRow) & lineFeed);
}

// A cursor of the quiet way.
struct Quiet {
    std::int64_t kept, rows, nextFull;
};

// The rows of a chunk for one cursor, without a loop. The characters and
// line feeds in their order are a string of bits (pext): 1 a character, 0
// a line feed. After a 0, the 21st, 41st and 61st bit is a row boundary
// when all the bits before it back to the 0 are 1: the runs of ones are a
// few shifts and ands. Before the first 0 the line runs on from before the
// chunk, its boundaries at first, first + 20, ... Deposited back onto the
// bytes (pdep), the boundaries tell whether a hanging character is one of
// them: then false, and the chunk is left to be taken one by one.
QELVON_CHUNK bool rowsAtOnce(Quiet& c, std::uint64_t characters, std::uint64_t lineFeeds,
                             std::uint64_t hanging) {
    constexpr std::uint64_t kEveryRow = 1 | 1ULL << 20 | 1ULL << 40 | 1ULL << 60;
    if (__builtin_expect(c.nextFull < c.kept, 0)) {
        const std::int64_t crossed = (c.kept - 1 - c.nextFull) / kRow + 1;
        c.rows += crossed;
        c.nextFull += crossed * kRow;
    }
    const std::uint64_t both = characters | lineFeeds;
    const std::uint64_t inString =
        Bmi2::low(static_cast<std::uint64_t>(__builtin_popcountll(both)));
    const std::uint64_t ones = Bmi2::extract(characters, both);
    const std::uint64_t feeds = ~ones & inString;
    const std::uint64_t r2 = ones & (ones << 1), r4 = r2 & (r2 << 2), r8 = r4 & (r4 << 4);
    const std::uint64_t r16 = r8 & (r8 << 8), r20 = r16 & (r4 << 16), r40 = r20 & (r20 << 20);
    const std::uint64_t r60 = r40 & (r20 << 40);
    const std::uint64_t later = (r20 & (ones << 20) & (feeds << 21)) |
                                (r40 & (ones << 40) & (feeds << 41)) |
                                (r60 & (ones << 60) & (feeds << 61));
    const std::uint64_t beforeFeed = Bmi2::low(Bmi2::lowest(feeds));
    const std::uint64_t first = (kEveryRow << (c.nextFull - c.kept)) & beforeFeed & inString;
    const std::uint64_t boundaries = first | later;
    if (__builtin_expect((Bmi2{}(boundaries, both) & hanging) != 0, 0)) {
        return false;
    }
    c.rows += __builtin_popcountll(lineFeeds) + __builtin_popcountll(boundaries);
    // The last line's start and the boundaries it passed: after the last
    // line feed, or the line that ran on from before the chunk.
    const auto lastFeed = static_cast<int>(63 - _lzcnt_u64(feeds | 1));
    const std::int64_t before = lastFeed - (__builtin_popcountll(feeds) - 1);
    const std::int64_t fed =
        c.kept + before + kRow * (1 + __builtin_popcountll(boundaries >> lastFeed));
    const std::int64_t ranOn = c.nextFull + kRow * __builtin_popcountll(first);
    const std::int64_t lineFed = -static_cast<std::int64_t>(feeds != 0);
    c.nextFull = (fed & lineFed) | (ranOn & ~lineFed);
    c.kept += __builtin_popcountll(characters);
    return true;
}

// The same one by one, for a chunk where a hanging character falls on a
// boundary (and for processors without a quick pdep): the index of each
// hanging character or line feed is the cursor's kept count plus the count
// of characters below it.
QELVON_CHUNK void rowsOneByOne(Quiet& c, std::uint64_t characters, std::uint64_t lineFeeds,
                               std::uint64_t hanging) {
    for (std::uint64_t events = hanging | lineFeeds; events != 0; events &= events - 1) {
        const std::uint64_t bit = events & -events;
        step(c.kept + __builtin_popcountll(characters & (bit - 1)),
             -static_cast<std::int64_t>((lineFeeds & bit) != 0), c.rows, c.nextFull);
    }
    c.kept += __builtin_popcountll(characters);
}

// Whether one of the chunk's lines begins with a '-' or 底 (lineStarters).
// Each line's first character is the first character after each line feed
// (and after the chunk's start, when a line starts there): where the carry
// of adding one after the feed lands, past the bytes that are neither.
QELVON_CHUNK bool startersBeginLines(const ChunkMarks& k, bool lineStartsThere) {
    const std::uint64_t neither = ~(k.characters | k.lineFeeds);
    const std::uint64_t after = (k.lineFeeds << 1) | (lineStartsThere ? 1u : 0u);
    return (((neither + after) & ~neither) & k.characters & k.lineStarters) != 0;
}

// Whether a line has begun at the chunk's end: after the last line feed,
// once a character came; without one, once any character came.
QELVON_CHUNK bool lineBegunAfter(const ChunkMarks& k, bool begunBefore) {
    const std::uint64_t afterLast = ~Bmi2::low(64 - _lzcnt_u64(k.lineFeeds));
    return (k.characters & afterLast) != 0 || (k.lineFeeds == 0 && begunBefore);
}

template <class Deposit>
QELVON_CHUNK void rows(Quiet& c, std::uint64_t characters, std::uint64_t lineFeeds,
                       std::uint64_t hanging) {
    if constexpr (std::is_same_v<Deposit, Bmi2>) {
        if (rowsAtOnce(c, characters, lineFeeds, hanging)) {
            return;
        }
    }
    rowsOneByOne(c, characters, lineFeeds, hanging);
}

} // namespace manuscript_chunk

// A chunk where only line feeds, hanging characters and markers change
// anything, for the one cursor or the two of a waiting marker (with it
// and without it).
template <class Deposit>
QELVON_CHUNK void ManuscriptCounter::feedQuietChunk(const ChunkMarks& k, Deposit) {
    using manuscript_chunk::Quiet;
    using manuscript_chunk::rows;
    const std::uint64_t c = k.characters, l = k.lineFeeds, h = k.hanging;
    Cursor& kept = active_.cursors[0];
    Cursor& without = active_.cursors[1];
    Quiet all{kept.kept, kept.rows, kept.nextFull};
    const Quiet start = all;
    rows<Deposit>(all, c, l, h); // every marker kept: the markers are characters
    bool waits = false;          // a marker waits after the chunk
    Quiet less{};                // the figures without it
    if (k.bars != 0) {
        // Each marker stays when the next one or a line feed comes: only the
        // last one may wait, if no line feed follows it. Without it, the
        // chunk's characters before it and those after it.
        const auto last = static_cast<unsigned>(63 - _lzcnt_u64(k.bars));
        const std::uint64_t before = Bmi2::low(last);
        const std::uint64_t after = ~before << 1;
        waits = (l & after) == 0;
        if (waits) {
            less = start;
            rows<Deposit>(less, c & before, l & before, h & before);
            rows<Deposit>(less, c & after, l & after, h & after);
        }
    } else if (active_.count == 2 && l == 0) {
        // The marker that waited goes on waiting.
        waits = true;
        less = {without.kept, without.rows, without.nextFull};
        rows<Deposit>(less, c, l, h);
    }
    kept.kept = all.kept;
    kept.rows = all.rows;
    kept.nextFull = all.nextFull;
    kept.spaces += __builtin_popcountll(k.spaces);
    if (waits || active_.count != 1) {
        // A marker waits now, or no longer.
        without = {less.kept, kept.spaces, less.rows, less.nextFull, false, true};
        active_.count = waits ? 2 : 1;
        active_.onMarker = markerWaits_ = waits;
        markerFrames_ = 0;
        simple_ = !waits;
        lineHasNotation_ = lineHasNotation_ || waits;
    }
    endQuietChunk(k);
}

QELVON_CHUNK void ManuscriptCounter::endQuietChunk(const ChunkMarks& k) {
    lineState_ = manuscript_chunk::lineBegunAfter(k, lineState_ != LineState::Start)
                     ? LineState::Decided
                     : LineState::Start;
    if (k.lineFeeds != 0 && lineHasNotation_) {
        // What the last line feed ended (brackets, notation) is done with.
        depth_ = 0;
        lineHasNotation_ = active_.count == 2;
    }
}

// A run of quiet chunks with the one cursor and no marker, the most common
// run by far: the cursor stays in registers from one chunk to the next.
// Stops at the first chunk that needs more (a marker, notation, a line that
// begins with '-' or 底); returns how many it took.
template <class Deposit>
QELVON_CHUNK std::size_t ManuscriptCounter::feedQuietRun(const ChunkMarks* marks, std::size_t count,
                                                         Deposit) {
    using manuscript_chunk::Quiet;
    using manuscript_chunk::rows;
    if (!quietable_ || active_.count != 1) {
        return 0;
    }
    Cursor& cursor = active_.cursors[0];
    Quiet q{cursor.kept, cursor.rows, cursor.nextFull};
    std::int64_t spaces = cursor.spaces;
    bool start = lineState_ == LineState::Start;
    bool fed = false;
    std::size_t i = 0;
    for (; i < count; ++i) {
        const ChunkMarks& k = marks[i];
        if ((k.others | k.bars) != 0) {
            break;
        }
        if (k.lineStarters != 0 && manuscript_chunk::startersBeginLines(k, start)) {
            break;
        }
        rows<Deposit>(q, k.characters, k.lineFeeds, k.hanging);
        spaces += __builtin_popcountll(k.spaces);
        start = !manuscript_chunk::lineBegunAfter(k, !start);
        fed = fed || k.lineFeeds != 0;
    }
    if (i > 0) {
        cursor.kept = q.kept;
        cursor.rows = q.rows;
        cursor.nextFull = q.nextFull;
        cursor.spaces = spaces;
        lineState_ = start ? LineState::Start : LineState::Decided;
        if (fed && lineHasNotation_) {
            depth_ = 0;
            lineHasNotation_ = false;
        }
    }
    return i;
}

// classAt(i): the class of the character that starts at byte i;
// mayStartLine(i): whether it may be a '-' or 底; deposit(bits, mask): the
// low bits of bits moved to the places of mask's bits (pdep), or NoDeposit.
template <class ClassAt, class MayStartLine, class Deposit>
QELVON_CHUNK void ManuscriptCounter::feedChunk(const ChunkMarks& k, ClassAt classAt,
                                               MayStartLine mayStartLine, Deposit deposit) {
    if (quietable_ && k.others == 0 &&
        !manuscript_chunk::startersBeginLines(k, lineState_ == LineState::Start)) {
        feedQuietChunk(k, deposit);
        return;
    }

    const std::uint64_t events = k.hanging | k.bars | k.others | k.lineFeeds;
    unsigned from = 0; // bytes below it are done
    while (from < 64) {
        const std::uint64_t ahead = ~0ULL << from;
        if (wantsCharacters()) {
            const std::uint64_t next = (k.characters | k.lineFeeds) & ahead;
            if (next == 0) {
                return;
            }
            const auto i = static_cast<unsigned>(__builtin_ctzll(next));
            if ((k.lineFeeds >> i) & 1) {
                lineEnd();
                from = i + 1;
                continue;
            }
            if (!atLineStart() || mayStartLine(i)) {
                character(classAt(i));
                from = i + 1;
                continue;
            }
            lineBegins(); // and the line's first character is counted below
        }
        const std::uint64_t event = events & ahead;
        const std::uint64_t upTo = event == 0 ? ahead : ahead & ((event & -event) - 1);
        plain(__builtin_popcountll(k.characters & upTo), __builtin_popcountll(k.spaces & upTo));
        if (event == 0) {
            return;
        }
        const auto i = static_cast<unsigned>(__builtin_ctzll(event));
        if ((k.lineFeeds >> i) & 1) {
            lineEnd();
        } else if ((k.hanging >> i) & 1) {
            hanging();
        } else if ((k.bars >> i) & 1) {
            character(ManuscriptClass::Bar);
        } else {
            character(classAt(i));
        }
        from = i + 1;
    }
}

} // namespace qelvon
#undef QELVON_CHUNK
#endif
