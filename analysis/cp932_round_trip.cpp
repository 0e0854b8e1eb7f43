/*
 * Converts a piece of CP932 text to UTF-8 and UTF-8 text back to CP932 so that a character with
 * several two-byte codes gets the code the piece used. The constructor notes those codes in the
 * order they occur, and toCp932 hands them out again in the same order. Both rest on one table of
 * such codes, worked out from the text conversions themselves.
 */
#include "analysis/cp932_round_trip.h"

#include "platform/text/cp932.h"

#include <algorithm>
#include <bitset>
#include <memory>

namespace qelvon {
namespace {

// For every two-byte CP932 code: whether converting its character back
// from Unicode gives another code. Asked once of the conversions.
struct Duplicates {
    // Both code sets are indexed by lead << 8 | trail, so bytes 0x81 0x42 are entry 0x8142.
    std::bitset<65536> nonCanonical;
    std::bitset<65536> usualOfDuplicate; // the code a conversion gives instead
    std::bitset<256> leads;              // lead bytes of nonCanonical codes

    Duplicates() {
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                text::Cp932Char c =
                    text::decodeCp932(reinterpret_cast<const unsigned char*>(bytes), 2);
                // Some lead values in this range are characters of their own in CP932 (0xA1 to
                // 0xDF, half-width katakana), so the pair is then no two-byte code.
                if (!c.valid || c.length != 2) {
                    continue;
                }
                std::string utf8;
                text::appendUtf8(utf8, c.codePoint);
                std::string usual = text::utf8ToCp932(utf8);
                if (usual != std::string_view(bytes, 2)) {
                    nonCanonical.set(lead << 8 | trail);
                    leads.set(lead);
                    if (usual.size() == 2) {
                        usualOfDuplicate.set(static_cast<unsigned char>(usual[0]) << 8 |
                                             static_cast<unsigned char>(usual[1]));
                    }
                }
            }
        }
    }
};

const Duplicates& duplicates() {
    // Built at the first call only; the language makes other threads wait until a local static is
    // initialised.
    static const std::unique_ptr<Duplicates> instance = std::make_unique<Duplicates>();
    return *instance;
}

} // namespace

Cp932RoundTrip::Cp932RoundTrip(std::string_view piece)
    : utf8_(text::cp932ToUtf8(piece, text::Invalid::PassThrough)) {
    const Duplicates& d = duplicates();
    const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
    // Without such a lead byte duplicates_ stays empty and toCp932 takes its short way. Trail
    // bytes are tested too, so a chance match merely costs the full scan below.
    if (std::none_of(p, p + piece.size(), [&](unsigned char b) { return d.leads.test(b); })) {
        return;
    }
    std::vector<bool> unusual;
    for (std::size_t i = 0; i < piece.size();) {
        text::Cp932Char c = text::decodeCp932(p + i, piece.size() - i);
        unsigned code = c.length == 2 ? p[i] << 8 | p[i + 1] : 0;
        // The usual code is recorded as well, because codes are matched by count: if a piece has
        // the usual code first and the other second, leaving out the first would give its place
        // the second's code.
        if (c.valid && c.length == 2 &&
            (d.nonCanonical.test(code) || d.usualOfDuplicate.test(code))) {
            auto found = std::find_if(duplicates_.begin(), duplicates_.end(),
                                      [&](const auto& o) { return o.codePoint == c.codePoint; });
            if (found == duplicates_.end()) {
                duplicates_.push_back({c.codePoint, {}});
                unusual.push_back(false);
                found = duplicates_.end() - 1;
            }
            found->codes.push_back({piece[i], piece[i + 1]});
            if (d.nonCanonical.test(code)) {
                unusual[static_cast<std::size_t>(found - duplicates_.begin())] = true;
            }
        }
        i += c.length;
    }
    // A character that the piece writes in its usual code only converts as
    // usual.
    std::vector<Occurrences> kept;
    // unusual runs parallel to duplicates_, one flag per character.
    for (std::size_t i = 0; i < duplicates_.size(); ++i) {
        if (unusual[i]) {
            kept.push_back(std::move(duplicates_[i]));
        }
    }
    duplicates_ = std::move(kept);
}

std::string Cp932RoundTrip::toCp932(std::string_view utf8Text) const {
    if (duplicates_.empty()) {
        return text::utf8ToCp932(utf8Text, text::Invalid::PassThrough);
    }
    // For each entry of duplicates_, how many of its occurrences have been written so far.
    std::vector<std::size_t> next(duplicates_.size(), 0);
    std::string out;
    out.reserve(utf8Text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8Text.data());
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < utf8Text.size();) {
        text::Utf8Char c = text::decodeUtf8(p + i, utf8Text.size() - i);
        // An undecodable byte counts as one, so that the scan moves on; it stays in the run and is
        // converted with it.
        std::size_t length = c.length == 0 ? 1 : c.length;
        auto found = c.length == 0
                         ? duplicates_.end()
                         : std::find_if(duplicates_.begin(), duplicates_.end(),
                                        [&](const auto& o) { return o.codePoint == c.codePoint; });
        if (found != duplicates_.end()) {
            out += text::utf8ToCp932(utf8Text.substr(runStart, i - runStart),
                                     text::Invalid::PassThrough);
            std::size_t& n = next[static_cast<std::size_t>(found - duplicates_.begin())];
            // Occurrences beyond those in the piece repeat the last code: with two codes, the
            // third has n 2 and takes index 1. No list is empty, since an entry gets its first
            // code when it is made.
            out.append(found->codes[std::min(n, found->codes.size() - 1)].data(), 2);
            ++n;
            runStart = i + length;
        }
        i += length;
    }
    out += text::utf8ToCp932(utf8Text.substr(runStart), text::Invalid::PassThrough);
    return out;
}

} // namespace qelvon
