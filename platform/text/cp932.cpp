/*
 * Converts text between CP932 and UTF-8, a character at a time, through lookup tables filled from
 * iconv on first use and then shared read-only. Towards UTF-8, bytes are decoded to a code point
 * by table and written out by arithmetic; the other way, UTF-8 is checked and decoded by
 * arithmetic and the code looked up. ASCII bytes skip the tables in both directions. The caller
 * chooses whether input that cannot be converted is passed through or replaced. Building the
 * tables early is optional, but moves the cost and a possible std::bad_alloc to a chosen moment.
 */
#include "platform/text/cp932.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <new>
#include <vector>

namespace text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Lies above the last Unicode code point, 0x10FFFF, so it cannot be mistaken for a decoded
// character, as kReplacement could.
constexpr char32_t kNone = 0xFFFFFFFF;

// The two ranges hold 31 and 29 values, which gives the 60 rows of the pair table.
bool isLeadByte(unsigned b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool isTrailByte(unsigned b) {
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// The whole CP932 mapping, asked of iconv once and kept as two tables, so
// that decoding a character is two array reads instead of an iconv call.
struct Tables {
    std::array<char32_t, 256> single{};
    std::vector<char32_t> pairs; // [lead][trail - 0x40], 60 × 189
    // By code point (every CP932 character is in the Basic Multilingual
    // Plane): its code as one or two bytes, or kNoCode.
    std::vector<std::int32_t> encode;

    static std::size_t leadIndex(unsigned lead) {
        // Closes the gap between the two lead ranges: 0x9F gives 30, 0xE0 gives 31 and 0xFC gives
        // 59.
        return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
    }

    Tables() : pairs(60 * 189, kNone), encode(0x10000, kNoCode) {
        // UTF-32LE output carries no byte order mark, so one character is exactly four bytes,
        // which a little-endian machine can read directly as a char32_t.
        iconv_t cd = iconv_open("UTF-32LE", "CP932");
        // Without memory for the converter every text would decode as
        // replacement characters for the rest of the run.
        if (cd == reinterpret_cast<iconv_t>(-1) && errno == ENOMEM) {
            throw std::bad_alloc();
        }
        // Gives a code point only when iconv consumes all n bytes and writes exactly one UTF-32
        // unit. An incomplete, unmapped or multi-character result becomes kNone, as does
        // everything when the converter could not be opened.
        auto convert = [&](const unsigned char* bytes, std::size_t n) -> char32_t {
            if (cd == reinterpret_cast<iconv_t>(-1)) {
                return kNone;
            }
            char in[2] = {static_cast<char>(bytes[0]), n > 1 ? static_cast<char>(bytes[1]) : '\0'};
            char32_t out[4] = {};
            char* ip = in;
            char* op = reinterpret_cast<char*>(out);
            std::size_t il = n;
            std::size_t ol = sizeof out;
            // Puts the converter back in its initial state, so that a failed attempt cannot affect
            // the next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0 ||
                op != reinterpret_cast<char*>(out) + 4) {
                return kNone;
            }
            return out[0];
        };
        for (unsigned b = 0; b < 256; ++b) {
            unsigned char byte = static_cast<unsigned char>(b);
            single[b] = isLeadByte(b) ? kNone : convert(&byte, 1);
            if (single[b] != kNone) {
                keepFirstCode(single[b], b);
            }
        }
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!isLeadByte(lead)) {
                continue;
            }
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                if (!isTrailByte(trail)) {
                    continue;
                }
                unsigned char bytes[2] = {static_cast<unsigned char>(lead),
                                          static_cast<unsigned char>(trail)};
                char32_t cp = convert(bytes, 2);
                // The slot for trail 0x7F is never written and keeps the kNone it was filled with,
                // so the column is simply trail - 0x40.
                pairs[leadIndex(lead) * 189 + (trail - 0x40)] = cp;
                if (cp != kNone) {
                    keepFirstCode(cp, lead << 8 | trail);
                }
            }
        }
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(cd);
        }
        preferEncodersChoice();
    }

    // The first code seen wins. Single bytes come before pairs and pairs in rising order, so
    // U+2252, which has both 0x81E0 and 0x8790, gets 0x81E0 until preferEncodersChoice has its
    // say.
    void keepFirstCode(char32_t cp, unsigned code) {
        if (cp < encode.size() && encode[cp] == kNoCode) {
            encode[cp] = static_cast<std::int32_t>(code);
        }
    }

    // Some code points have two codes (the NEC and IBM duplicates). Which
    // one text comes back as is iconv's own encoder's choice, the one every
    // CP932 writer makes.
    void preferEncodersChoice() {
        iconv_t back = iconv_open("CP932", "UTF-32LE");
        if (back == reinterpret_cast<iconv_t>(-1)) {
            if (errno == ENOMEM) {
                throw std::bad_alloc();
            }
            return;
        }
        for (char32_t cp = 0; cp < encode.size(); ++cp) {
            std::int32_t& code = encode[cp];
            // Only code points that some CP932 code decodes to are asked about, so the encoder
            // cannot add one-way mappings of its own.
            if (code == kNoCode) {
                continue;
            }
            char32_t in[1] = {cp};
            unsigned char out[4] = {};
            char* ip = reinterpret_cast<char*>(in);
            char* op = reinterpret_cast<char*>(out);
            std::size_t il = sizeof in;
            std::size_t ol = sizeof out;
            iconv(back, nullptr, nullptr, nullptr, nullptr);
            if (iconv(back, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1)) {
                // The code found while decoding stays when the encoder refuses the character.
                continue;
            }
            std::size_t written = sizeof out - ol;
            if (written == 1) {
                code = out[0];
            } else if (written == 2) {
                code = out[0] << 8 | out[1];
            }
        }
        iconv_close(back);
    }
};

const Tables& tables() {
    // Built once, even with several threads calling. If the constructor throws, the next call
    // tries again.
    static const Tables instance;
    return instance;
}

} // namespace

void prepareCp932() {
    tables();
}

// Needs at least one readable byte. A failure consumes one byte only, so the byte after a bad lead
// is looked at afresh: 0x81 0x20 gives one invalid character, then a space.
Cp932Char decodeCp932(const unsigned char* p, std::size_t available) {
    const Tables& t = tables();
    unsigned b = p[0];
    if (t.single[b] != kNone) {
        return {t.single[b], 1, true};
    }
    if (isLeadByte(b) && available >= 2 && isTrailByte(p[1])) {
        char32_t cp = t.pairs[Tables::leadIndex(b) * 189 + (p[1] - 0x40)];
        if (cp != kNone) {
            return {cp, 2, true};
        }
    }
    return {kReplacement, 1, false};
}

int encodeCp932(char32_t codePoint) {
    const Tables& t = tables();
    return codePoint < t.encode.size() ? t.encode[codePoint] : kNoCode;
}

// The code must be a real one; callers rule out kNoCode first. 0x82A0 is appended as 0x82, 0xA0.
void appendCp932(std::string& out, int code) {
    if (code > 0xFF) {
        out += static_cast<char>(code >> 8);
    }
    out += static_cast<char>(code & 0xFF);
}

// Does not check for surrogates or values above 0x10FFFF. U+3042 takes the three-byte branch and
// gives E3 81 82.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Needs at least one readable byte. Length 0 marks malformed or cut-off input, which tells it
// apart from a genuine U+FFFD of length 3; the caller must then advance by itself.
Utf8Char decodeUtf8(const unsigned char* p, std::size_t available) {
    unsigned b = p[0];
    if (b < 0x80) {
        return {b, 1};
    }
    unsigned length;
    char32_t cp;
    char32_t minimum;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2, cp = b & 0x1F, minimum = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3, cp = b & 0x0F, minimum = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4, cp = b & 0x07, minimum = 0x10000;
    } else {
        return {kReplacement, 0};
    }
    if (available < length) {
        return {kReplacement, 0};
    }
    for (unsigned i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            return {kReplacement, 0};
        }
        cp = cp << 6 | (p[i] & 0x3F);
    }
    // Overlong forms pass the bit tests above and are caught by the minimum: E0 80 80 yields 0,
    // below 0x800.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return {kReplacement, 0};
    }
    return {cp, length};
}

std::string cp932ToUtf8(std::string_view cp932, Invalid invalid) {
    std::string out;
    // Fits two-byte characters that become three bytes. Single-byte katakana triple in size, so
    // the string may still grow.
    out.reserve(cp932.size() * 3 / 2);
    appendCp932AsUtf8(out, cp932, invalid);
    return out;
}

void appendCp932AsUtf8(std::string& out, std::string_view cp932, Invalid invalid) {
    const auto* p = reinterpret_cast<const unsigned char*>(cp932.data());
    std::size_t n = cp932.size();
    for (std::size_t i = 0; i < n;) {
        // Bytes below 0x80 are the same in both encodings (glibc's CP932
        // maps 0x5C and 0x7E to themselves, not to yen and overline).
        if (p[i] < 0x80) {
            out += static_cast<char>(p[i++]);
            continue;
        }
        Cp932Char c = decodeCp932(p + i, n - i);
        if (c.valid) {
            appendUtf8(out, c.codePoint);
        } else if (invalid == Invalid::PassThrough) {
            // An invalid character has length 1, so this one byte is all that the step below
            // skips.
            out += static_cast<char>(p[i]);
        } else {
            appendUtf8(out, kReplacement);
        }
        i += c.length;
    }
}

std::string utf8ToCp932(std::string_view utf8, Invalid invalid) {
    std::string out;
    // Enough for the whole result: a character outside ASCII takes at least two bytes in UTF-8 and
    // at most two in CP932.
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    std::size_t n = utf8.size();
    for (std::size_t i = 0; i < n;) {
        if (p[i] < 0x80) {
            out += static_cast<char>(p[i++]);
            continue;
        }
        Utf8Char c = decodeUtf8(p + i, n - i);
        if (c.length == 0) {
            if (invalid == Invalid::PassThrough) {
                out += static_cast<char>(p[i]);
            } else {
                out += '?';
            }
            ++i;
            continue;
        }
        const int code = encodeCp932(c.codePoint);
        if (code == kNoCode) {
            if (invalid == Invalid::PassThrough) {
                // Here the sequence is well formed, so it is copied whole, or replaced by a single
                // '?', and skipped as one character.
                out.append(utf8.substr(i, c.length));
            } else {
                out += '?';
            }
        } else {
            appendCp932(out, code);
        }
        i += c.length;
    }
    return out;
}

} // namespace text
