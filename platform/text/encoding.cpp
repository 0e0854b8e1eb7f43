/*
 * Settles which encoding a text is in, from a requested choice and the text's bytes. An explicit
 * choice decides at once, and its bytes matter only for a byte order mark. With Auto,
 * decideFromStart looks for a mark; if there is none, decideEncoding scans all the bytes with
 * scanUtf8 and lets decideWithoutMark judge the result.
 */
#include "platform/text/encoding.h"

#include "platform/text/cp932.h"

#include <cstring>

namespace text {

const char* encodingName(Encoding encoding) {
    switch (encoding) {
    case Encoding::Cp932:
        return "CP932";
    case Encoding::Utf8:
        return "UTF-8";
    case Encoding::Utf16Le:
        return "UTF-16LE";
    case Encoding::Utf16Be:
        return "UTF-16BE";
    case Encoding::EucJp:
        return "EUC-JP";
    }
    return "CP932";
}

// The match is exact and case matters: "utf-8" is accepted, but the "UTF-8" that encodingName
// returns is not.
std::optional<EncodingChoice> parseEncodingChoice(std::string_view name) {
    struct Name {
        std::string_view text;
        EncodingChoice choice;
    };
    static constexpr Name kNames[] = {
        {"auto", EncodingChoice::Auto},    {"cp932", EncodingChoice::Cp932},
        {"utf-8", EncodingChoice::Utf8},   {"utf-16", EncodingChoice::Utf16},
        {"euc-jp", EncodingChoice::EucJp},
    };
    for (const Name& n : kNames) {
        if (n.text == name) {
            return n.choice;
        }
    }
    return std::nullopt;
}

StartDecision decideFromStart(EncodingChoice choice, std::string_view start) {
    const bool utf8Mark = start.starts_with("\xEF\xBB\xBF");
    const bool littleMark = start.starts_with("\xFF\xFE");
    const bool bigMark = start.starts_with("\xFE\xFF");
    switch (choice) {
    case EncodingChoice::Cp932:
        return {true, Encoding::Cp932, 0};
    case EncodingChoice::EucJp:
        return {true, Encoding::EucJp, 0};
    case EncodingChoice::Utf8:
        // The last value is the length of the mark found, 0 when the text has none.
        return {true, Encoding::Utf8, utf8Mark ? 3u : 0u};
    case EncodingChoice::Utf16:
        // UTF-16 without a mark is taken as little-endian.
        return {true, bigMark ? Encoding::Utf16Be : Encoding::Utf16Le,
                littleMark || bigMark ? 2u : 0u};
    case EncodingChoice::Auto:
        break;
    }
    // No CP932 text starts with any of these: 0xFE and 0xFF are no CP932
    // bytes, and 0xEF 0xBB is an unassigned pair.
    if (utf8Mark) {
        return {true, Encoding::Utf8, 3};
    }
    if (littleMark) {
        return {true, Encoding::Utf16Le, 2};
    }
    if (bigMark) {
        return {true, Encoding::Utf16Be, 2};
    }
    // Still undecided: the encoding given here is provisional, and decideEncoding overwrites it
    // after its scan.
    return {false, Encoding::Cp932, 0};
}

Utf8Scan scanUtf8(std::string_view bytes) {
    Utf8Scan scan;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        // Eight ASCII bytes at a time: most of any text is ASCII or starts
        // failing at once.
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            // The mask tests the top bit of all eight bytes, so the machine's byte order makes no
            // difference.
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        const Utf8Char c = decodeUtf8(p + i, n - i);
        // The scan ends at the first bad sequence, and multiByte then tells only about the bytes
        // before it.
        if (c.length == 0) {
            scan.valid = false;
            return scan;
        }
        scan.multiByte = true;
        i += c.length;
    }
    return scan;
}

// With Auto and no mark, bytes should hold the whole text: a piece that ends inside a character
// scans as invalid UTF-8.
StartDecision decideEncoding(EncodingChoice choice, std::string_view bytes) {
    StartDecision decision = decideFromStart(choice, bytes);
    if (!decision.decided) {
        const Utf8Scan scan = scanUtf8(bytes);
        decision.encoding = decideWithoutMark(scan.valid, scan.multiByte);
        decision.decided = true;
    }
    return decision;
}

} // namespace text
