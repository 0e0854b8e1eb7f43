#include "analysis/analyzer/cp932_round_trip.h"

#include "platform/text/cp932.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <memory>

namespace qelvon {
namespace {

// Which characters have two CP932 codes, asked of the conversions once:
// for each two-byte code whether it is the other code of such a character.
struct Tables {
    std::bitset<65536> hasTwoCodes;      // by code point
    std::bitset<65536> nonCanonical;     // by code: not the usual one
    std::bitset<65536> usualOfDuplicate; // by code: usual code of such a character

    Tables() {
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                const unsigned char bytes[2] = {static_cast<unsigned char>(lead),
                                                static_cast<unsigned char>(trail)};
                text::Cp932Char c = text::decodeCp932(bytes, 2);
                if (!c.valid || c.length != 2) {
                    continue;
                }
                const int usual = text::encodeCp932(c.codePoint);
                const int code = static_cast<int>(lead << 8 | trail);
                if (usual != code) {
                    nonCanonical.set(static_cast<std::size_t>(code));
                    hasTwoCodes.set(c.codePoint);
                    if (usual > 0xFF) {
                        usualOfDuplicate.set(static_cast<std::size_t>(usual));
                    }
                }
            }
        }
    }
};

const Tables& tables() {
    static const std::unique_ptr<Tables> instance = std::make_unique<Tables>();
    return *instance;
}

// A byte that is not CP932 goes to the analyzer as it is, unless a UTF-8
// reader would take it as the start of a character (0xC0 on) and read the
// bytes of the next character into it: such a byte goes as a private-use
// character that no CP932 code decodes to, U+F700 plus the byte.
constexpr char32_t kStandInBase = 0xF700;
constexpr unsigned kFirstStoodIn = 0xC0;

} // namespace

Cp932RoundTrip::Cp932RoundTrip(std::string_view piece, text::Vocabulary vocabulary)
    : vocabulary_(vocabulary) {
    const Tables& d = tables();
    const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
    utf8_.reserve(piece.size() * 3 / 2);
    // The UTF-8 is written to a small buffer and appended to utf8_ a block
    // at a time: appending each byte to the string costs more than the
    // decoding.
    constexpr std::size_t kBlock = 4096;
    char block[kBlock + 4];
    std::size_t used = 0;
    auto put = [&](char32_t cp) {
        if (cp < 0x80) {
            block[used++] = static_cast<char>(cp);
        } else if (cp < 0x800) {
            block[used++] = static_cast<char>(0xC0 | (cp >> 6));
            block[used++] = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            block[used++] = static_cast<char>(0xE0 | (cp >> 12));
            block[used++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            block[used++] = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            block[used++] = static_cast<char>(0xF0 | (cp >> 18));
            block[used++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            block[used++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            block[used++] = static_cast<char>(0x80 | (cp & 0x3F));
        }
    };
    // The characters with two codes are noted in the same pass: which ones
    // the piece writes, with each occurrence's code, and whether it writes
    // one of them in its unusual code.
    std::vector<bool> unusual;
    for (std::size_t i = 0; i < piece.size();) {
        if (used >= kBlock) {
            utf8_.append(block, used);
            used = 0;
        }
        if (p[i] < 0x80) {
            block[used++] = static_cast<char>(p[i++]);
            continue;
        }
        text::Cp932Char c = text::decodeCp932(p + i, piece.size() - i);
        if (c.valid) {
            put(vocabulary_.toText(c.codePoint));
            if (c.length == 2) {
                const unsigned code = p[i] << 8 | p[i + 1];
                const bool nonCanonical = d.nonCanonical.test(code);
                if (nonCanonical || d.usualOfDuplicate.test(code)) {
                    auto found =
                        std::find_if(duplicates_.begin(), duplicates_.end(),
                                     [&](const auto& o) { return o.codePoint == c.codePoint; });
                    if (found == duplicates_.end()) {
                        duplicates_.push_back({c.codePoint, {}});
                        unusual.push_back(false);
                        found = duplicates_.end() - 1;
                    }
                    found->codes.push_back({piece[i], piece[i + 1]});
                    if (nonCanonical) {
                        unusual[static_cast<std::size_t>(found - duplicates_.begin())] = true;
                    }
                }
            }
        } else if (p[i] >= kFirstStoodIn) {
            put(kStandInBase + p[i]);
            hasStandIns_ = true;
        } else {
            block[used++] = static_cast<char>(p[i]);
        }
        i += c.length;
    }
    utf8_.append(block, used);
    if (duplicates_.empty()) {
        return;
    }
    // A character that the piece writes in its usual code only converts as
    // usual.
    std::vector<Occurrences> kept;
    for (std::size_t i = 0; i < duplicates_.size(); ++i) {
        if (unusual[i]) {
            kept.push_back(std::move(duplicates_[i]));
        }
    }
    duplicates_ = std::move(kept);
}

char* Cp932RoundTrip::convert(const char* utf8Text, std::size_t n, char* o) const {
    // What text::utf8ToCp932 with Invalid::PassThrough gives, by table, with
    // the vocabulary's spellings read back and with the piece's own codes
    // for its duplicated characters.
    const Tables& t = tables();
    std::vector<std::size_t> next(duplicates_.size(), 0);
    // Each character's code takes no more bytes than its UTF-8 bytes, so
    // the output never overtakes the input: o may be utf8Text itself.
    const auto* p = reinterpret_cast<const unsigned char*>(utf8Text);
    for (std::size_t i = 0; i < n;) {
        if (p[i] < 0x80) {
            *o++ = static_cast<char>(p[i++]);
            continue;
        }
        text::Utf8Char c;
        if ((p[i] & 0xF0) == 0xE0 && i + 2 < n && (p[i + 1] & 0xC0) == 0x80 &&
            (p[i + 2] & 0xC0) == 0x80) {
            // Three bytes, the form of nearly all Japanese text.
            c.codePoint = (p[i] & 0x0Fu) << 12 | (p[i + 1] & 0x3Fu) << 6 | (p[i + 2] & 0x3Fu);
            c.length =
                c.codePoint >= 0x800 && (c.codePoint < 0xD800 || c.codePoint > 0xDFFF) ? 3 : 0;
        } else {
            c = text::decodeUtf8(p + i, n - i);
        }
        if (c.length == 0) {
            *o++ = static_cast<char>(p[i++]);
            continue;
        }
        if (hasStandIns_ && c.codePoint >= kStandInBase + kFirstStoodIn &&
            c.codePoint <= kStandInBase + 0xFF) {
            *o++ = static_cast<char>(c.codePoint - kStandInBase);
            i += c.length;
            continue;
        }
        char32_t codePoint = c.codePoint;
        int usual = text::encodeCp932(codePoint);
        if (usual == text::kNoCode && !vocabulary_.empty()) {
            // The dictionary's own spelling of a CP932 character: the code
            // of its Windows spelling, and so also the piece's own code for
            // it (￢ has three).
            codePoint = vocabulary_.fromText(codePoint);
            usual = text::encodeCp932(codePoint);
        }
        unsigned code = usual == text::kNoCode ? 0 : static_cast<unsigned>(usual);
        if (code != 0 && !duplicates_.empty() && t.hasTwoCodes.test(codePoint)) {
            for (std::size_t d = 0; d < duplicates_.size(); ++d) {
                if (duplicates_[d].codePoint == codePoint) {
                    const auto& codes = duplicates_[d].codes;
                    const auto& chosen = codes[std::min(next[d]++, codes.size() - 1)];
                    code = static_cast<unsigned char>(chosen[0]) << 8 |
                           static_cast<unsigned char>(chosen[1]);
                    break;
                }
            }
        }
        if (code == 0) {
            // Not a CP932 character: its UTF-8 bytes stay as they are.
            std::memmove(o, utf8Text + i, c.length);
            o += c.length;
        } else if (code > 0xFF) {
            *o++ = static_cast<char>(code >> 8);
            *o++ = static_cast<char>(code & 0xFF);
        } else {
            *o++ = static_cast<char>(code);
        }
        i += c.length;
    }
    return o;
}

std::string Cp932RoundTrip::toCp932(std::string_view utf8Text) const {
    std::string out;
    out.resize(utf8Text.size());
    out.resize(static_cast<std::size_t>(convert(utf8Text.data(), utf8Text.size(), out.data()) -
                                        out.data()));
    return out;
}

std::string Cp932RoundTrip::toCp932InPlace(std::string&& utf8Text) const {
    std::string out = std::move(utf8Text);
    out.resize(static_cast<std::size_t>(convert(out.data(), out.size(), out.data()) - out.data()));
    return out;
}

} // namespace qelvon
