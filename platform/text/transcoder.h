// Converting text in one of the encodings of encoding.h to CP932, block by
// block: a character cut by the end of a block is finished with the next
// one, so a text converts the same whatever its blocks. The few characters
// that JIS and Windows map to Unicode differently are taken in either
// spelling: 〜 is 0x8160 as U+301C and as U+FF5E (vocabulary.h).
//
// Two things cannot become CP932 as they are:
// - a character that CP932 has no code for (an emoji, a JIS X 0213 kanji,
//   an unpaired UTF-16 surrogate): skipped or written as the geta mark 〓,
//   the sign Japanese typesetting uses for a missing character;
// - a byte that the encoding cannot read (a broken UTF-8 or EUC-JP
//   sequence, the odd last byte of UTF-16): kept as the byte it is, read on
//   its own by CP932's rules. Such a byte that CP932 takes for a lead byte
//   would join the next byte into a character that is not in the text, so
//   it is kept apart from it or replaced, as the caller chooses.
#pragma once

#include "platform/text/encoding.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace text {

inline constexpr char kGetaMark[] = "\x81\xAC"; // 〓

class Cp932Transcoder {
public:
    enum class Unmapped : std::uint8_t {
        Skip, // nothing is written (a counter counts the character itself)
        Geta, // 〓 is written
    };
    enum class Unreadable : std::uint8_t {
        // The byte is written; a lead byte is followed by a NUL, which every
        // CP932 reader takes as a control character, so it stays alone. For
        // counting, where a NUL counts as nothing.
        KeepApart,
        // The byte is written, except a lead byte, which becomes 〓. For text
        // that is read on (NULs would end it).
        KeepOrGeta,
    };

    struct Stats {
        std::uint64_t unmapped = 0;   // characters without a CP932 code
        std::uint64_t unreadable = 0; // bytes (UTF-16: code units) the encoding cannot read
        std::uint64_t replaced = 0;   // geta marks written
        bool multiByte = false;       // a character of more than one byte was read
    };

    Cp932Transcoder(Encoding from, Unmapped unmapped, Unreadable unreadable);

    // A character skipped for want of a code: where it stood in what the
    // convert() or finish() that skipped it wrote, and its code point (0
    // where the encoding gives none: EUC-JP's JIS X 0212 characters).
    struct Skipped {
        std::size_t at;
        char32_t codePoint;
    };
    // With Unmapped::Skip, each convert() and finish() lists the characters
    // it skips in *skipped (emptied first); nullptr, the default, lists none.
    void listSkipped(std::vector<Skipped>* skipped) { skipped_ = skipped; }

    // The most bytes convert() or finish() writes for `size` bytes in.
    static constexpr std::size_t outputBound(std::size_t size) { return 2 * size + 8; }

    // Converts size bytes into out (room for outputBound(size) bytes);
    // returns the bytes written. Bytes of a character cut at the end wait
    // for the next call.
    std::size_t convert(const unsigned char* in, std::size_t size, unsigned char* out);
    // The end of the text: bytes still waiting cannot be read. Writes at
    // most outputBound(0) bytes.
    std::size_t finish(unsigned char* out);

    Encoding from() const { return from_; }
    const Stats& stats() const { return stats_; }

private:
    template <class Decoder>
    std::size_t convertWith(const unsigned char* in, std::size_t size, unsigned char* out);

    Encoding from_;
    Unmapped unmapped_;
    Unreadable unreadable_;
    Stats stats_;
    std::vector<Skipped>* skipped_ = nullptr;
    unsigned char waiting_[4] = {}; // the start of a character cut by a block's end
    std::size_t waitingLength_ = 0;
};

// A whole text in CP932; stats, when given, receives the transcoder's.
std::string toCp932(Encoding from, std::string_view bytes, Cp932Transcoder::Unmapped unmapped,
                    Cp932Transcoder::Unreadable unreadable,
                    Cp932Transcoder::Stats* stats = nullptr);

} // namespace text
