// Counting UTF-8 straight from its bytes, by the CP932 rules: each character
// falls in the classes of its CP932 code, as if the text had been converted
// to CP932 first (the transcoder's output counted by a CharCounter counts
// the same), without writing the conversion out. A character that CP932 has
// no code for is counted as unmapped; a byte that starts no UTF-8 character
// is counted as CP932 counts that byte on its own. UTF-8 novels are most of
// what is counted besides CP932, so this one has a scan of its own. The
// manuscript figures are counted in the same pass, each character by the
// class of its CP932 code.
#pragma once

#include "counting/chunk_walker.h"
#include "counting/counting.h"
#include "counting/manuscript_counter.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace qelvon {

// Whether a character of more than one byte whose UTF-8 starts with lead
// and second may be one that the manuscript figures tell apart from a
// plain character: E2 80 (’ ”), E3 80 (U+3000-U+303F: 、。「」《》 and the
// like), E5 BA (底), EF BC and EF BD (the full-width forms: ［］｜＃...). The
// scan's marks look only at those.
constexpr bool utf8NeedsLookUp(unsigned lead, unsigned second) {
    return ((lead == 0xE2 || lead == 0xE3) && second == 0x80) || (lead == 0xE5 && second == 0xBA) ||
           (lead == 0xEF && (second == 0xBC || second == 0xBD));
}

class Utf8CharCounter {
public:
    explicit Utf8CharCounter(CharCounter::Scan scan = CharCounter::Scan::Fastest);
    // The walker thread works on this counter's figures.
    Utf8CharCounter(const Utf8CharCounter&) = delete;
    Utf8CharCounter& operator=(const Utf8CharCounter&) = delete;

    // Back to an empty stream: all counts and figures 0, nothing waiting.
    void reset();

    // Counts size more bytes; a character cut at the end waits for the next.
    void feed(const unsigned char* data, std::size_t size);
    // The end of the text: the bytes of a cut character are broken bytes.
    void finish();

    CharTally tally() const;
    // No byte so far failed to be UTF-8 (after finish(): the text is UTF-8).
    bool valid() const { return brokenBytes_ == 0; }
    // A character of more than one byte was read.
    bool multiByte() const { return multiByte_; }
    // The bytes of a character cut by the end of the last block.
    std::string_view waiting() const {
        return {reinterpret_cast<const char*>(cut_.bytes), cut_.length};
    }

    // The manuscript figures of the characters so far (manuscript_counter.h):
    // the walker, which may still be walking the last blocks, is waited for.
    ManuscriptFigures manuscript() const {
        walker_.drain();
        return manuscript_.figures();
    }
    const ManuscriptCounter& manuscriptCounter() const {
        walker_.drain();
        return manuscript_;
    }

private:
    // The bytes of a character cut by the end of a block.
    struct Cut {
        unsigned char bytes[4] = {};
        std::size_t length = 0;
    };
    // The rules one character at a time, on the counts (kTally) or the
    // manuscript figures (kFigures) or both; cut is the character waiting.
    template <bool kTally, bool kFigures>
    const unsigned char* feedSteps(const unsigned char* p, const unsigned char* limit,
                                   const unsigned char* end, Cut& cut);
    // The character the last block cut, finished from p on; false when the
    // bytes end within it.
    template <bool kTally, bool kFigures>
    bool joinCut(const unsigned char*& p, const unsigned char* end, Cut& cut);
    template <bool kTally, bool kFigures> void countCodePoint(char32_t codePoint);
    template <bool kTally, bool kFigures> void countBroken(unsigned char byte);
    // What the rules took from [p, stepped) to the walker, with the bytes
    // up to lookEnd that they looked at.
    void handOverBytes(const unsigned char* p, const unsigned char* stepped,
                       const unsigned char* lookEnd, bool joins);
    const unsigned char* feedChunks(const unsigned char* p, const unsigned char* end);
    void markManuscriptChunks(ChunkWalker::Batch& batch, bool dashes);
    void markManuscriptBatch(ChunkWalker::Batch& batch);
    void walkManuscriptBatch(const ChunkWalker::Batch& batch);
    void startWalker(std::size_t size);
    static constexpr std::size_t kWalkerLeast = 64 * 1024;

    // Characters by class: an index of the classes table, counted in four
    // banks in turn so that neighbouring characters do not wait on one
    // another's count.
    std::uint64_t counts_[4][48] = {};
    unsigned bank_ = 0;
    std::uint64_t asciiCount_ = 0;
    std::uint64_t unmappedCount_ = 0;
    std::uint64_t brokenBytes_ = 0;
    bool multiByte_ = false;
    bool vectorScan_ = false;
    bool fastDeposit_ = false; // pdep takes a cycle or so (manuscript_chunk.h)
    Cut cut_;                  // the counts' character waiting
    ManuscriptCounter manuscript_;
    // The chunks' marks, walked here or on the walker's thread (counting.h).
    std::unique_ptr<ChunkWalker::Batch> scratch_;
    // The walker's own: the figures' character waiting, and whether the
    // next chunk's bytes are copied (it may go on a line that began with 底
    // before it).
    Cut walkCut_;
    bool copyNext_ = false;
    KeptWalker walker_;              // after all it works on, which outlives it
    ChunkWalker* walking_ = nullptr; // the walker of this block's batches, if any
};

} // namespace qelvon
