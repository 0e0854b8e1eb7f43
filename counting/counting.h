// Character classification and counting under code page 932 (Shift_JIS as
// Windows extends it). The scanner takes bytes in blocks of any size and
// keeps the one piece of state that crosses a block boundary (a lead byte
// still waiting for its trail byte), so a file counts the same whatever the
// block size. Nothing here knows of windows or pixels.
#pragma once

#include "counting/chunk_walker.h"
#include "counting/manuscript_counter.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qelvon {

// The eight counters of a counting run. They are 64-bit so that files of any
// size count exactly; the window narrows them where it shows them.
struct CharTally {
    std::int64_t kanaCount = 0;       // half-width katakana bytes
    std::int64_t doubleByteCount = 0; // double-byte characters
    std::int64_t asciiCount = 0;      // printable single-byte characters
    std::int64_t hiraganaCount = 0;   // double-byte hiragana
    std::int64_t level1Count = 0;     // double-byte JIS level-1 kanji
    std::int64_t level2Count = 0;     // double-byte JIS level-2 kanji
    std::int64_t katakanaCount = 0;   // double-byte katakana
    std::int64_t nonKanjiCount = 0;   // double-byte JIS non-kanji, kana included
    // Characters of a text in another encoding that CP932 has no code for
    // (an emoji, a JIS X 0213 kanji); always 0 for a CP932 text.
    std::int64_t unmappedCount = 0;

    // Every character counted: what "合計" shows.
    std::int64_t total() const { return kanaCount + doubleByteCount + asciiCount + unmappedCount; }
    // Non-kanji less hiragana and katakana: what "英数記号" shows.
    std::int64_t symbolCount() const { return nonKanjiCount - hiraganaCount - katakanaCount; }

    CharTally& operator+=(const CharTally& other) {
        kanaCount += other.kanaCount;
        doubleByteCount += other.doubleByteCount;
        asciiCount += other.asciiCount;
        hiraganaCount += other.hiraganaCount;
        level1Count += other.level1Count;
        level2Count += other.level2Count;
        katakanaCount += other.katakanaCount;
        nonKanjiCount += other.nonKanjiCount;
        unmappedCount += other.unmappedCount;
        return *this;
    }

    friend bool operator==(const CharTally&, const CharTally&) = default;
};

// Classes of a single byte; a byte may be in several (a lead byte is also a
// trail byte, a trail byte in 0x40-0x7E is also printable).
enum ByteClass : std::uint8_t {
    kLeadByte = 1,      // 0x81-0x9F, 0xE0-0xFC
    kTrailByte = 2,     // 0x40-0x7E, 0x80-0xFC
    kHalfWidthKana = 4, // 0xA1-0xDF
    kPrintableByte = 8, // 0x20-0x7E
    kControlByte = 16,  // 0x00-0x1F, 0x7F
};
std::uint8_t byteClasses(std::uint8_t byte);

// Classes of a double-byte code (lead * 256 + trail); a code may be in none.
enum CodeClass : std::uint8_t {
    kHiragana = 1, // 0x829F-0x82F1
    kKatakana = 2, // 0x8340-0x837E, 0x8380-0x8396
    kNonKanji = 4, // every code below 0x889F
    kLevel1 = 8,   // 0x889F-0x9872
    kLevel2 = 16,  // 0x989F-0xEAA4
};
std::uint8_t codeClasses(std::uint16_t code);

// Counts a stream of bytes fed in blocks. Each byte is classified by the
// first rule that applies:
//   1. a lead byte is waiting and this is a trail byte: one double-byte
//      character, counted in the classes of its code; nothing waits now;
//   2. a printable byte: ASCII; a waiting lead byte goes on waiting;
//   3. a half-width katakana byte: counted; nothing waits now;
//   4. a control byte: nothing waits now;
//   5. any other byte waits (it can only start a character if it is a lead
//      byte).
// A lead byte followed by a byte that is not a trail byte is lost; a lead
// byte at the very end of the stream is never counted. The characters, in
// the order these rules count them, and the line feeds also go to the
// manuscript figures.
class CharCounter {
public:
    // How the bytes are scanned. Every way counts the same; the vector scan
    // (used when the processor has it) is the fast one, the byte scan is the
    // rules one byte at a time. The narrower vector scans are what
    // processors without AVX-512, or without a quick pdep, get: tests ask
    // for them by name (a processor that lacks them falls back to bytes).
    enum class Scan { Fastest, BytesOnly, Avx2, Avx2WithoutDeposit };

    explicit CharCounter(Scan scan = Scan::Fastest);
    // The walker thread works on this counter's figures.
    CharCounter(const CharCounter&) = delete;
    CharCounter& operator=(const CharCounter&) = delete;

    // Back to an empty stream: all counts 0, nothing waiting, no reads.
    void reset();
    // Classifies size more bytes.
    void feed(const unsigned char* data, std::size_t size);
    // A character that CP932 has no code for, between the bytes fed (a text
    // converted to CP932 skips it): one character of the manuscript
    // figures. The tally leaves it to whoever converted the text.
    void feedUncoded(char32_t codePoint) {
        walker_.drain();
        manuscript_.character(manuscriptClassOfCodePoint(codePoint));
    }
    // The read that finds the end of the stream: it counts as a read and
    // adds to no counter.
    void finish() { ++reads_; }

    // The counts of all bytes fed so far.
    const CharTally& tally() const { return tally_; }
    // Reads so far: one per byte, and one for the end of the stream once
    // finish() was called.
    std::uint64_t reads() const { return reads_; }

    // The manuscript figures of the characters so far, counted in the same
    // pass (manuscript_counter.h): the walker, which may still be walking
    // the last blocks, is waited for.
    ManuscriptFigures manuscript() const {
        walker_.drain();
        return manuscript_.figures();
    }
    const ManuscriptCounter& manuscriptCounter() const {
        walker_.drain();
        return manuscript_;
    }
    // Goes on from where another counter's figures stand: for a text that
    // was read as UTF-8 up to here, where both read alike.
    void continueManuscript(const ManuscriptCounter& sofar) {
        walker_.drain();
        manuscript_ = sofar;
    }

private:
    // The byte rules on the counts (kTally) or the manuscript figures
    // (kFigures) or both; pending is the lead byte waiting.
    template <bool kTally, bool kFigures>
    const unsigned char* byteRules(const unsigned char* p, const unsigned char* end,
                                   unsigned& pending);
    void handOverBytes(const unsigned char* p, const unsigned char* end);
    const unsigned char* feedChunks(const unsigned char* p, const unsigned char* end);
    void markManuscriptChunks(ChunkWalker::Batch& batch, bool dashes);
    void markManuscriptChunks512(ChunkWalker::Batch& batch, bool dashes);
    void walkManuscriptBatch(const ChunkWalker::Batch& batch);
    void markManuscriptBatch(ChunkWalker::Batch& batch);
    void walkManuscriptChunk(const unsigned char* p, std::uint64_t starts, const ChunkMarks& marks);
    void startWalker(std::size_t size);
    // Blocks from this size on are walked on the walker's thread.
    static constexpr std::size_t kWalkerLeast = 64 * 1024;

    CharTally tally_;
    ManuscriptCounter manuscript_;
    std::uint64_t reads_ = 0;
    unsigned pendingLead_ = 0; // the lead byte waiting for a trail byte, or 0
    bool vectorScan_ = false;
    bool fastDeposit_ = false;                    // pdep takes a cycle or so (manuscript_chunk.h)
    bool wideMarks_ = false;                      // AVX-512 for the manuscript figures' marks
    std::unique_ptr<ChunkWalker::Batch> scratch_; // the batch walked here
    // The walker's own: the lead byte waiting in the bytes it takes by the
    // byte rules; whether the next chunk is copied (it may go on a line
    // that began with 底 before it).
    unsigned walkPending_ = 0;
    bool copyNext_ = false;
    KeptWalker walker_;              // after all it works on, which outlives it
    ChunkWalker* walking_ = nullptr; // the walker of this block's batches, if any
};

} // namespace qelvon
