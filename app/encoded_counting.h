// Counting a file in any of the Japanese encodings by the CP932 rules. A
// CP932 file is counted as its bytes stand; a file in another encoding is
// converted to CP932 as it is read and the conversion is counted, so each
// of its characters falls in the class of its CP932 code. A character that
// CP932 has no code for is counted as unmapped; a byte that the encoding
// cannot read is counted as CP932 counts that byte on its own.
//
// Which encoding a file is in is decided as it is read: a byte-order mark
// at its start decides at once; without one (and unless told otherwise)
// the file is counted both as CP932 and as UTF-8 until its first byte that
// is not UTF-8, and is UTF-8 if there is none and it held a multi-byte
// character. So a file is read once, whichever it turns out to be.
#pragma once

#include "app/counting.h"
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
    explicit EncodedCharCounter(text::EncodingChoice choice = text::EncodingChoice::Auto,
                                CharCounter::Scan scan = CharCounter::Scan::Fastest);

    // Counts size more bytes of the file.
    void feed(const unsigned char* data, std::size_t size);
    // The end of the file: what it is in is decided for good.
    void finish();

    // The counts so far, in the encoding the file is taken to be in so far.
    CharTally tally() const;
    // That encoding (final after finish()).
    text::Encoding encoding() const;
    // The file's bytes fed so far.
    std::uint64_t bytesRead() const { return bytesRead_; }

private:
    enum class Phase : std::uint8_t {
        Start,     // waiting for the bytes that may be a byte-order mark
        Decided,   // one encoding
        Undecided, // CP932 unless all of it is UTF-8 with a multi-byte character
    };

    void decide(std::string_view start);
    void feedText(const unsigned char* data, std::size_t size);
    void feedConverted(const unsigned char* data, std::size_t size);
    void finishConverted();
    bool countsConverted() const;

    text::EncodingChoice choice_;
    Phase phase_;
    text::Encoding encoding_ = text::Encoding::Cp932;
    std::string start_; // the first bytes, while phase_ is Start
    std::uint64_t bytesRead_ = 0;

    CharCounter bytes_;     // the file's own bytes by the CP932 rules
    CharCounter converted_; // the file converted to CP932
    std::optional<text::Cp932Transcoder> transcoder_;
    bool utf8Possible_ = false; // while Undecided: no byte so far was not UTF-8
    std::vector<unsigned char> buffer_;
};

} // namespace qelvon
