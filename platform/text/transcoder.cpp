#include "platform/text/transcoder.h"

#include "platform/text/cp932.h"
#include "platform/text/utf8_step.h"
#include "platform/text/vocabulary.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <new>
#include <vector>

namespace text {
namespace {

constexpr std::uint16_t kNone = 0xFFFF; // no CP932 code (0xFFFF is none itself)

bool isLeadByte(unsigned b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Shift_JIS is JIS X 0208 with its rows folded in pairs onto lead bytes, and
// EUC-JP is the same JIS code with the high bit set on both bytes: so the
// two-byte plane of EUC-JP goes to CP932 by arithmetic, without Unicode in
// between. That keeps the characters whose Unicode mappings differ between
// JIS and CP932 (〜 ‖ − ¢ £ ¬) the characters they are, and the NEC rows
// come out as CP932 has them.
std::uint16_t shiftJisOfJis(unsigned row, unsigned cell) { // both 0x21-0x7E
    const unsigned lead = ((row + 1) >> 1) + (row < 0x5F ? 0x70 : 0xB0);
    unsigned trail;
    if (row & 1) {
        trail = cell + 0x1F;
        if (trail >= 0x7F) {
            ++trail;
        }
    } else {
        trail = cell + 0x7E;
    }
    return static_cast<std::uint16_t>(lead << 8 | trail);
}

struct Tables {
    // The CP932 code of each BMP code point, JIS's spellings of CP932
    // characters included: a UTF-8 text converted from EUC-JP writes 〜 as
    // U+301C, and its 〜 is the file's 0x8160 all the same.
    std::vector<std::uint16_t> byCodePoint;
    std::vector<std::uint16_t> jis0208; // by (first - 0xA1) * 94 + (second - 0xA1)
    std::vector<std::uint16_t> jis0212; // the same after 0x8F
    bool asciiSame = true;              // every byte below 0x80 is its own code point and code

    Tables() : byCodePoint(0x10000, kNone), jis0208(94 * 94, kNone), jis0212(94 * 94, kNone) {
        for (char32_t cp = 0; cp < 0x10000; ++cp) {
            const int code = encodeCp932WithJisSpellings(cp);
            if (code != kNoCode) {
                byCodePoint[cp] = static_cast<std::uint16_t>(code);
            }
        }
        for (unsigned b = 0; b < 0x80; ++b) {
            asciiSame = asciiSame && byCodePoint[b] == b;
        }
        for (unsigned row = 0; row < 94; ++row) {
            for (unsigned cell = 0; cell < 94; ++cell) {
                const std::uint16_t code = shiftJisOfJis(row + 0x21, cell + 0x21);
                const unsigned char bytes[2] = {static_cast<unsigned char>(code >> 8),
                                                static_cast<unsigned char>(code & 0xFF)};
                if (decodeCp932(bytes, 2).valid) {
                    jis0208[row * 94 + cell] = code;
                }
            }
        }
        fillSupplementaryPlane();
    }

    // JIS X 0212 has no place in Shift_JIS; its characters that CP932 has
    // (the IBM extension kanji among them) are found through Unicode.
    void fillSupplementaryPlane() {
        iconv_t cd = iconv_open("UTF-32LE", "EUC-JP");
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            // Short of memory, the plane is not left out in silence.
            if (errno == ENOMEM) {
                throw std::bad_alloc();
            }
            return;
        }
        for (unsigned row = 0; row < 94; ++row) {
            for (unsigned cell = 0; cell < 94; ++cell) {
                char in[3] = {'\x8F', static_cast<char>(row + 0xA1),
                              static_cast<char>(cell + 0xA1)};
                char32_t out[2] = {};
                char* ip = in;
                char* op = reinterpret_cast<char*>(out);
                std::size_t il = sizeof in;
                std::size_t ol = sizeof out;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                if (iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1) && il == 0 &&
                    ol == sizeof out - 4 && out[0] < 0x10000) {
                    jis0212[row * 94 + cell] = byCodePoint[out[0]];
                }
            }
        }
        iconv_close(cd);
    }
};

const Tables& tables() {
    static const Tables instance;
    return instance;
}

// What one step of a decoder read.
struct Decoded {
    enum Kind : std::uint8_t {
        Code,       // a character with CP932 code `code`
        Unmapped,   // a character CP932 has no code for
        Unpaired,   // a UTF-16 surrogate without its partner: no character
        Unreadable, // one byte the encoding cannot read
        NeedMore,   // the bytes so far may start a character: more are needed
    };
    Kind kind;
    std::uint8_t length;
    std::uint16_t code;
    char32_t codePoint = 0; // of an Unmapped or Unpaired character, where known
};

Decoded mapped(std::uint16_t code, unsigned length, char32_t codePoint = 0) {
    return {code == kNone ? Decoded::Unmapped : Decoded::Code, static_cast<std::uint8_t>(length),
            code, codePoint};
}
constexpr Decoded kUnreadable{Decoded::Unreadable, 1, 0};
constexpr Decoded kNeedMore{Decoded::NeedMore, 0, 0};

struct Utf8Decoder {
    static constexpr std::size_t kLongest = 4;
    static constexpr bool kAsciiCompatible = true;

    static Decoded decode(const Tables& t, const unsigned char* p, std::size_t available) {
        const Utf8Step step = stepUtf8(p, available);
        switch (step.kind) {
        case Utf8Step::Char:
            return mapped(step.codePoint < 0x10000 ? t.byCodePoint[step.codePoint] : kNone,
                          step.length, step.codePoint);
        case Utf8Step::Broken:
            return kUnreadable;
        case Utf8Step::NeedMore:
            break;
        }
        return kNeedMore;
    }
};

template <bool kBigEndian> struct Utf16Decoder {
    static constexpr std::size_t kLongest = 4;
    static constexpr bool kAsciiCompatible = false;

    static unsigned unit(const unsigned char* p) {
        return kBigEndian ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]);
    }
    static Decoded decode(const Tables& t, const unsigned char* p, std::size_t available) {
        if (available < 2) {
            return kNeedMore;
        }
        const unsigned u = unit(p);
        if (u < 0xD800 || u > 0xDFFF) {
            return mapped(t.byCodePoint[u], 2, u);
        }
        if (u <= 0xDBFF) {
            if (available < 4) {
                return kNeedMore;
            }
            const unsigned next = unit(p + 2);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                const char32_t past = 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00);
                return {Decoded::Unmapped, 4, kNone, past}; // past the BMP: no CP932 code
            }
        }
        return {Decoded::Unpaired, 2, kNone, u};
    }
};

struct EucJpDecoder {
    static constexpr std::size_t kLongest = 3;
    static constexpr bool kAsciiCompatible = true;

    static bool inPlane(unsigned b) { return b >= 0xA1 && b <= 0xFE; }
    static Decoded decode(const Tables& t, const unsigned char* p, std::size_t available) {
        const unsigned b = p[0];
        if (b < 0x80) {
            return mapped(t.byCodePoint[b], 1);
        }
        if (b == 0x8E) { // half-width katakana, as one CP932 byte
            if (available < 2) {
                return kNeedMore;
            }
            return p[1] >= 0xA1 && p[1] <= 0xDF ? mapped(p[1], 2) : kUnreadable;
        }
        if (b == 0x8F) {
            if (available < 2) {
                return kNeedMore;
            }
            if (!inPlane(p[1])) {
                return kUnreadable;
            }
            if (available < 3) {
                return kNeedMore;
            }
            if (!inPlane(p[2])) {
                return kUnreadable;
            }
            return mapped(t.jis0212[(p[1] - 0xA1) * 94 + (p[2] - 0xA1)], 3);
        }
        if (!inPlane(b)) {
            return kUnreadable;
        }
        if (available < 2) {
            return kNeedMore;
        }
        if (!inPlane(p[1])) {
            return kUnreadable;
        }
        return mapped(t.jis0208[(b - 0xA1) * 94 + (p[1] - 0xA1)], 2);
    }
};

} // namespace

Cp932Transcoder::Cp932Transcoder(Encoding from, Unmapped unmapped, Unreadable unreadable)
    : from_(from), unmapped_(unmapped), unreadable_(unreadable) {
    tables(); // built now rather than inside the first block
}

namespace {

// Writes what one step read; src is where its bytes start.
struct Writer {
    Cp932Transcoder::Unmapped unmapped;
    Cp932Transcoder::Unreadable unreadable;
    Cp932Transcoder::Stats& stats;
    std::vector<Cp932Transcoder::Skipped>* skipped; // or nullptr
    const unsigned char* out;                       // where this call's output starts

    unsigned char* geta(unsigned char* o) {
        ++stats.replaced;
        *o++ = 0x81;
        *o++ = 0xAC;
        return o;
    }

    unsigned char* write(const Decoded& d, const unsigned char* src, unsigned char* o) {
        switch (d.kind) {
        case Decoded::Code:
            if (d.code > 0xFF) {
                *o++ = static_cast<unsigned char>(d.code >> 8);
            }
            *o++ = static_cast<unsigned char>(d.code);
            stats.multiByte = stats.multiByte || d.length > 1;
            return o;
        case Decoded::Unpaired:
            ++stats.unreadable;
            [[fallthrough]];
        case Decoded::Unmapped:
            ++stats.unmapped;
            stats.multiByte = stats.multiByte || d.length > 1;
            if (unmapped == Cp932Transcoder::Unmapped::Geta) {
                return geta(o);
            }
            if (skipped != nullptr) {
                skipped->push_back({static_cast<std::size_t>(o - out), d.codePoint});
            }
            return o;
        case Decoded::Unreadable:
        case Decoded::NeedMore:
            break;
        }
        ++stats.unreadable;
        const unsigned char b = src[0];
        if (!isLeadByte(b)) {
            *o++ = b;
        } else if (unreadable == Cp932Transcoder::Unreadable::KeepApart) {
            *o++ = b;
            *o++ = 0;
        } else {
            o = geta(o);
        }
        return o;
    }
};

} // namespace

template <class Decoder>
std::size_t Cp932Transcoder::convertWith(const unsigned char* in, std::size_t size,
                                         unsigned char* out) {
    const Tables& t = tables();
    Writer writer{unmapped_, unreadable_, stats_, skipped_, out};
    unsigned char* o = out;
    const unsigned char* p = in;
    const unsigned char* const end = in + size;

    // First the character that the last block cut.
    while (waitingLength_ > 0) {
        unsigned char joined[8];
        const std::size_t had = waitingLength_;
        const std::size_t taken =
            std::min<std::size_t>(static_cast<std::size_t>(end - p), Decoder::kLongest - had);
        std::memcpy(joined, waiting_, had);
        std::memcpy(joined + had, p, taken);
        const Decoded d = Decoder::decode(t, joined, had + taken);
        if (d.kind == Decoded::NeedMore) { // this block is too short to finish it
            std::memcpy(waiting_, joined, had + taken);
            waitingLength_ = had + taken;
            return static_cast<std::size_t>(o - out);
        }
        o = writer.write(d, joined, o);
        if (d.length >= had) {
            p += d.length - had;
            waitingLength_ = 0;
        } else {
            std::memmove(waiting_, waiting_ + d.length, had - d.length);
            waitingLength_ = had - d.length;
        }
    }

    while (p < end) {
        if constexpr (Decoder::kAsciiCompatible) {
            // Runs of ASCII are copied eight bytes at a time.
            if (*p < 0x80 && t.asciiSame) {
                while (end - p >= 8) {
                    std::uint64_t word;
                    std::memcpy(&word, p, 8);
                    if (word & 0x8080808080808080ULL) {
                        break;
                    }
                    std::memcpy(o, &word, 8);
                    o += 8;
                    p += 8;
                }
                while (p < end && *p < 0x80) {
                    *o++ = *p++;
                }
                continue;
            }
        }
        const Decoded d = Decoder::decode(t, p, static_cast<std::size_t>(end - p));
        if (d.kind == Decoded::NeedMore) {
            waitingLength_ = static_cast<std::size_t>(end - p);
            std::memcpy(waiting_, p, waitingLength_);
            break;
        }
        o = writer.write(d, p, o);
        p += d.length;
    }
    return static_cast<std::size_t>(o - out);
}

std::size_t Cp932Transcoder::convert(const unsigned char* in, std::size_t size,
                                     unsigned char* out) {
    if (skipped_ != nullptr) {
        skipped_->clear();
    }
    switch (from_) {
    case Encoding::Cp932:
        std::memcpy(out, in, size);
        return size;
    case Encoding::Utf8:
        return convertWith<Utf8Decoder>(in, size, out);
    case Encoding::Utf16Le:
        return convertWith<Utf16Decoder<false>>(in, size, out);
    case Encoding::Utf16Be:
        return convertWith<Utf16Decoder<true>>(in, size, out);
    case Encoding::EucJp:
        return convertWith<EucJpDecoder>(in, size, out);
    }
    return 0;
}

std::size_t Cp932Transcoder::finish(unsigned char* out) {
    Writer writer{unmapped_, unreadable_, stats_, skipped_, out};
    if (skipped_ != nullptr) {
        skipped_->clear();
    }
    unsigned char* o = out;
    const bool utf16 = from_ == Encoding::Utf16Le || from_ == Encoding::Utf16Be;
    std::size_t i = 0;
    while (i < waitingLength_) {
        // A high surrogate with nothing after it is a whole unit without its
        // partner; anything else left is bytes that start no character.
        if (utf16 && waitingLength_ - i >= 2) {
            o = writer.write({Decoded::Unpaired, 2, kNone}, waiting_ + i, o);
            i += 2;
        } else {
            o = writer.write(kUnreadable, waiting_ + i, o);
            ++i;
        }
    }
    waitingLength_ = 0;
    return static_cast<std::size_t>(o - out);
}

std::string toCp932(Encoding from, std::string_view bytes, Cp932Transcoder::Unmapped unmapped,
                    Cp932Transcoder::Unreadable unreadable, Cp932Transcoder::Stats* stats) {
    Cp932Transcoder transcoder(from, unmapped, unreadable);
    std::string out(Cp932Transcoder::outputBound(bytes.size()), '\0');
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    std::size_t written =
        transcoder.convert(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), o);
    written += transcoder.finish(o + written);
    out.resize(written);
    if (stats != nullptr) {
        *stats = transcoder.stats();
    }
    return out;
}

} // namespace text
