// Counting a file in any of the Japanese encodings by the CP932 rules. A
// CP932 file is counted as its bytes stand; a file in another encoding is
// converted to CP932 as it is read and the conversion is counted, so each
// of its characters falls in the class of its CP932 code. A character that
// CP932 has no code for is counted as unmapped; a byte that the encoding
// cannot read is counted as CP932 counts that byte on its own.
//
// Which encoding a file is in is decided as it is read: a byte-order mark
// at its start decides at once; without one (and unless told otherwise) the
// file is counted as UTF-8 until its first byte that is not UTF-8, and is
// UTF-8 if there is none and it held a multi-byte character. ASCII counts
// the same either way; the bytes read since the first block with anything
// else are kept, up to a limit, to be counted as CP932 when the file turns
// out not to be UTF-8 (almost every CP932 text fails at its first kana).
// Past the limit, a file that can be read again is read again from its
// start; one that cannot (a pipe) is counted as CP932 alongside.
#pragma once

#include "counting/counting.h"
#include "counting/utf8_counting.h"
#include "platform/text/encoding.h"
#include "platform/text/transcoder.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qelvon {

class EncodedCharCounter {
public:
    // rereadable: the caller can give the file again from its start (see
    // wantsRestart).
    explicit EncodedCharCounter(text::EncodingChoice choice = text::EncodingChoice::Auto,
                                CharCounter::Scan scan = CharCounter::Scan::Fastest,
                                bool rereadable = false);

    // The bytes kept while a file may still be UTF-8.
    static constexpr std::size_t kKeepLimit = 4 << 20;

    // Counts size more bytes of the file.
    void feed(const unsigned char* data, std::size_t size);
    // The end of the file: what it is in is decided for good.
    void finish();

    // Set by feed() or finish() when a rereadable file read as UTF-8 past
    // kKeepLimit turned out to be CP932: the caller then calls
    // restartAsCp932() and gives the whole file again, from its start.
    bool wantsRestart() const { return wantsRestart_; }
    void restartAsCp932();

    // The counts so far, in the encoding the file is taken to be in so far.
    CharTally tally() const;
    // The manuscript figures so far, of the file as that encoding reads it
    // (manuscript_counter.h).
    ManuscriptFigures manuscript() const;
    // That encoding (final after finish()).
    text::Encoding encoding() const;
    // The file's bytes fed so far.
    std::uint64_t bytesRead() const { return bytesRead_; }
    // Reads as CharCounter counts them: one a byte, and one for the end.
    std::uint64_t reads() const { return bytesRead_ + (finished_ ? 1 : 0); }

private:
    enum class Phase : std::uint8_t {
        Start,     // waiting for the bytes that may be a byte-order mark
        Decided,   // one encoding
        Undecided, // CP932 unless all of it is UTF-8 with a multi-byte character
    };

    void decide(std::string_view start);
    void feedText(const unsigned char* data, std::size_t size);
    void feedUndecided(const unsigned char* data, std::size_t size);
    void takeAsCp932();
    void feedConverted(const unsigned char* data, std::size_t size);
    void finishConverted();
    void countConverted(std::size_t written);

    text::EncodingChoice choice_;
    Phase phase_;
    text::Encoding encoding_ = text::Encoding::Cp932;
    std::string start_; // the first bytes, while phase_ is Start
    std::uint64_t bytesRead_ = 0;

    bool rereadable_;
    CharCounter bytes_;     // the file's own bytes by the CP932 rules
    Utf8CharCounter utf8_;  // UTF-8, and while Undecided
    CharCounter converted_; // UTF-16 and EUC-JP, converted to CP932 first
    std::optional<text::Cp932Transcoder> transcoder_;
    std::vector<unsigned char> buffer_;
    std::vector<text::Cp932Transcoder::Skipped> skipped_; // by the last conversion

    // While Undecided: the counts of the ASCII before the first block that
    // held anything else, and the bytes since, while there are no more than
    // kKeepLimit; or, once there were, whether they are counted as CP932
    // alongside (a file that cannot be read again).
    CharTally asciiBefore_;
    std::string kept_;
    bool keeping_ = true;
    bool alongside_ = false;
    bool wantsRestart_ = false;
    // Undecided to its end and ASCII alone: counted as UTF-8, which counts
    // it as CP932 does, and named CP932.
    bool asciiOnly_ = false;
    bool finished_ = false;
};

} // namespace qelvon
