/*
 * Checks how a text's encoding is chosen and how its bytes become CP932. The first tests cover the
 * choice: a mark at the start settles it, otherwise Auto needs the whole text, and an encoding
 * asked for by name overrides the search. The rest run Cp932Transcoder, mostly through toCp932,
 * and compare its output and its Stats counters. The last test calls convert block by block and
 * then finish, which must give the same bytes as one conversion of the whole text.
 */
#include "platform/text/encoding.h"
#include "platform/text/transcoder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace text {
namespace {

using Unmapped = Cp932Transcoder::Unmapped;
using Unreadable = Cp932Transcoder::Unreadable;

std::string repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// One text and the decision it must give. markLength is the number of bytes to skip before the
// text begins: 3 after a UTF-8 mark, 2 after a UTF-16 one, and 0 when there is none or when CP932
// was asked for, since the mark's bytes then count as text.
struct DetectCase {
    const char* name;
    EncodingChoice choice;
    std::string bytes;
    Encoding encoding;
    std::size_t markLength;
};

TEST(DecideEncoding, MarksDecideThenUtf8ThroughoutElseCp932) {
    // ﾃｽ in CP932 is C3 BD, which is also UTF-8 (ý): a CP932 file of such
    // pairs is UTF-8 for as long as they last, until its first hiragana.
    const std::string utf8PrefixCp932 = repeat("\xC3\xBD", 2048) + "\x82\xA0";
    // The long prefix is 4096 bytes of valid UTF-8, and the 0x82 after it cannot begin a UTF-8
    // character, so only a check that reads to the end finds CP932. A UTF-8 text cut inside its
    // last character fails the same check. Plain ASCII would pass as either encoding and is
    // expected to be CP932.
    const DetectCase cases[] = {
        {"utf-8 mark", EncodingChoice::Auto,
         "\xEF\xBB\xBF"
         "abc",
         Encoding::Utf8, 3},
        {"utf-16le mark", EncodingChoice::Auto,
         "\xFF\xFE"
         "a\0",
         Encoding::Utf16Le, 2},
        {"utf-16be mark", EncodingChoice::Auto, "\xFE\xFF\0a", Encoding::Utf16Be, 2},
        {"utf-8 with kana", EncodingChoice::Auto, "abc \xE3\x81\x82", Encoding::Utf8, 0},
        {"ascii only", EncodingChoice::Auto, "plain ASCII\r\n", Encoding::Cp932, 0},
        {"empty", EncodingChoice::Auto, "", Encoding::Cp932, 0},
        {"cp932", EncodingChoice::Auto, "\x93\xFA\x96\x7B\x8C\xEA", Encoding::Cp932, 0},
        {"cp932 utf-8 at first", EncodingChoice::Auto, utf8PrefixCp932, Encoding::Cp932, 0},
        {"cut utf-8 at the end", EncodingChoice::Auto, "\xE3\x81\x82\xE3\x81", Encoding::Cp932, 0},
        {"cp932 asked, utf-8 mark", EncodingChoice::Cp932, "\xEF\xBB\xBF", Encoding::Cp932, 0},
        {"utf-8 asked, no mark", EncodingChoice::Utf8, "abc", Encoding::Utf8, 0},
        {"utf-8 asked, mark", EncodingChoice::Utf8,
         "\xEF\xBB\xBF"
         "a",
         Encoding::Utf8, 3},
        {"utf-16 asked, no mark", EncodingChoice::Utf16, "a\0", Encoding::Utf16Le, 0},
        {"utf-16 asked, be mark", EncodingChoice::Utf16, "\xFE\xFF\0a", Encoding::Utf16Be, 2},
        {"euc-jp asked", EncodingChoice::EucJp, "\xA4\xA2", Encoding::EucJp, 0},
        {"euc-jp never found", EncodingChoice::Auto, "\xA4\xA2\xA4\xA4", Encoding::Cp932, 0},
    };
    for (const DetectCase& c : cases) {
        const StartDecision d = decideEncoding(c.choice, c.bytes);
        EXPECT_TRUE(d.decided) << c.name;
        EXPECT_EQ(d.encoding, c.encoding) << c.name;
        EXPECT_EQ(d.markLength, c.markLength) << c.name;
    }
}

// Valid UTF-8 at the start proves nothing about the bytes still to come, so decideFromStart leaves
// Auto undecided here, where decideEncoding, given the whole text, would answer.
TEST(DecideEncoding, WithoutAMarkAutoWaitsForTheWholeText) {
    EXPECT_FALSE(decideFromStart(EncodingChoice::Auto, "\xE3\x81\x82").decided);
    EXPECT_FALSE(decideFromStart(EncodingChoice::Auto, "ab").decided);
}

// The option values match by exact spelling: UTF8 without the hyphen gives no choice, and neither
// does an empty value, which does not fall back to auto.
TEST(EncodingNames, ParseTheOptionValuesOnly) {
    EXPECT_EQ(parseEncodingChoice("auto"), EncodingChoice::Auto);
    EXPECT_EQ(parseEncodingChoice("cp932"), EncodingChoice::Cp932);
    EXPECT_EQ(parseEncodingChoice("utf-8"), EncodingChoice::Utf8);
    EXPECT_EQ(parseEncodingChoice("utf-16"), EncodingChoice::Utf16);
    EXPECT_EQ(parseEncodingChoice("euc-jp"), EncodingChoice::EucJp);
    EXPECT_EQ(parseEncodingChoice("UTF8"), std::nullopt);
    EXPECT_EQ(parseEncodingChoice(""), std::nullopt);
    EXPECT_STREQ(encodingName(Encoding::Utf16Be), "UTF-16BE");
}

// Writes each 16-bit unit as two bytes in the order asked for, without a mark: U+3042 becomes 30
// 42 in big-endian order and 42 30 in little-endian. A surrogate pair is simply two units, and the
// order of the units stays the same.
std::string utf16(std::u16string_view units, bool bigEndian) {
    std::string out;
    for (char16_t u : units) {
        const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

// 吾輩は猫 ｱ 〜 ① 纊 (an IBM extension kanji) in CP932.
const std::string kCp932 = "\x8C\xE1\x94\x79\x82\xCD\x94\x4C \xB1 \x81\x60 \x87\x40 \xFA\x5C";

// Each character here has a CP932 code, so Geta and KeepOrGeta must leave no trace in the output.
// A difference between the results points to the reading of one source encoding, as the expected
// bytes are shared.
TEST(Cp932Transcoder, EveryEncodingGivesTheSameCp932) {
    const std::string utf8 = "吾輩は猫 ｱ ～ ① 纊";
    const std::u16string units = u"吾輩は猫 ｱ ～ ① 纊";
    EXPECT_EQ(toCp932(Encoding::Utf8, utf8, Unmapped::Geta, Unreadable::KeepOrGeta), kCp932);
    EXPECT_EQ(
        toCp932(Encoding::Utf16Le, utf16(units, false), Unmapped::Geta, Unreadable::KeepOrGeta),
        kCp932);
    EXPECT_EQ(
        toCp932(Encoding::Utf16Be, utf16(units, true), Unmapped::Geta, Unreadable::KeepOrGeta),
        kCp932);
    // EUC-JP: 〜 is A1C1 (JIS's wave dash), ① the NEC row 13, 髙 from
    // JIS X 0212 after 8F; ｱ after 8E.
    const std::string euc =
        "\xB8\xE3\xC7\xDA\xA4\xCF\xC7\xAD \x8E\xB1 \xA1\xC1 \xAD\xA1 \x8F\xD4\xE3";
    EXPECT_EQ(toCp932(Encoding::EucJp, euc, Unmapped::Geta, Unreadable::KeepOrGeta), kCp932);
}

TEST(Cp932Transcoder, JisSpellingsAreTheCp932CharactersTheyStandFor) {
    // 〜 − ‖ — ¢ £ ¬ ¥ ‾ as a text converted from EUC-JP spells them (U+301C
    // U+2212 U+2016 U+2014 U+00A2 U+00A3 U+00AC U+00A5 U+203E), with the
    // codes glibc's CP932 encoder writes for them.
    const std::u16string units = u"1\u301C3 a\u2212b \u2016\u2014 \u00A2\u00A3\u00AC \u00A5\u203E";
    const std::string utf8 = "1\u301C3 a\u2212b \u2016\u2014 \u00A2\u00A3\u00AC \u00A5\u203E";
    // The literal is split after \x60 and \x7c because the 3 and the b that follow are hex digits
    // and would otherwise be read as part of the escape.
    const std::string cp932 = "1\x81\x60"
                              "3 a\x81\x7c"
                              "b \x81\x61\x81\x5c \x81\x91\x81\x92\x81\xca \\~";
    const std::pair<Encoding, std::string> texts[] = {
        {Encoding::Utf8, utf8},
        {Encoding::Utf16Le, utf16(units, false)},
        {Encoding::Utf16Be, utf16(units, true)},
    };
    // The output alone would not show whether a spelling had been counted as missing from CP932,
    // so both counters must stay at zero as well.
    for (const auto& [from, bytes] : texts) {
        Cp932Transcoder::Stats stats;
        EXPECT_EQ(toCp932(from, bytes, Unmapped::Geta, Unreadable::KeepOrGeta, &stats), cp932)
            << encodingName(from);
        EXPECT_EQ(stats.unmapped, 0u) << encodingName(from);
        EXPECT_EQ(stats.replaced, 0u) << encodingName(from);
    }
}

// The geta mark is 81 AC in CP932. One mark stands for one character, not for one byte: the
// four-byte emoji gives a single mark, and three characters give counts of 3. The input is
// well-formed UTF-8, so unreadable stays 0. With Skip the character leaves nothing behind.
TEST(Cp932Transcoder, CharactersWithoutACodeAreSkippedOrGeta) {
    Cp932Transcoder::Stats stats;
    // An emoji, a JIS X 0213 kanji (𩸽) and Hangul: CP932 has none of them.
    EXPECT_EQ(toCp932(Encoding::Utf8, "a😀𩸽한b", Unmapped::Geta, Unreadable::KeepOrGeta, &stats),
              "a\x81\xAC\x81\xAC\x81\xAC"
              "b");
    EXPECT_EQ(stats.unmapped, 3u);
    EXPECT_EQ(stats.replaced, 3u);
    EXPECT_EQ(stats.unreadable, 0u);
    EXPECT_EQ(toCp932(Encoding::Utf8, "a😀b", Unmapped::Skip, Unreadable::KeepApart), "ab");
}

// One broken input and its output under both policies. A kept byte that CP932 takes as a lead byte
// would swallow its neighbour, so KeepApart writes a NUL after it and KeepOrGeta writes the geta
// mark instead. Other kept bytes, such as B1, stand alone in both. For E3 81 before a kana,
// KeepApart gives E3 00 81 00 and KeepOrGeta gives two marks.
struct UnreadableCase {
    const char* name;
    Encoding from;
    std::string bytes;
    std::string apart; // with KeepApart
    std::string geta;  // with KeepOrGeta
    std::uint64_t unreadable;
};

TEST(Cp932Transcoder, BytesItCannotReadAreKeptAloneAndNeverJoinTheirNeighbours) {
    // Strings that hold a NUL are built with an explicit length, because construction from a bare
    // literal stops at the first NUL. The unreadable count goes by bytes in UTF-8, so a three-byte
    // encoded surrogate counts 3, while a lone UTF-16 surrogate counts 1.
    const UnreadableCase cases[] = {
        // A lone continuation byte that CP932 reads as half-width katakana.
        {"utf-8 continuation", Encoding::Utf8, "\xB1z", "\xB1z", "\xB1z", 1},
        // A cut character before a kana: both bytes are CP932 lead bytes,
        // which must not take the kana's bytes with them.
        {"utf-8 cut", Encoding::Utf8, "\xE3\x81\xE3\x81\x82",
         std::string("\xE3\0\x81\0\x82\xA0", 6), "\x81\xAC\x81\xAC\x82\xA0", 2},
        {"utf-8 overlong", Encoding::Utf8, "\xC0\xAF", std::string("\xC0\xAF"), "\xC0\xAF", 2},
        {"utf-8 surrogate", Encoding::Utf8, "\xED\xA0\x80", std::string("\xED\0\xA0\x80", 4),
         "\x81\xAC\xA0\x80", 3},
        {"utf-8 cut at the end", Encoding::Utf8, "a\xE3\x81", std::string("a\xE3\0\x81\0", 5),
         "a\x81\xAC\x81\xAC", 2},
        {"euc-jp lone byte", Encoding::EucJp,
         "\xA4"
         "A",
         "\xA4"
         "A",
         "\xA4"
         "A",
         1},
        {"euc-jp bad kana", Encoding::EucJp,
         "\x8E"
         "A",
         std::string("\x8E\0A", 3),
         "\x81\xAC"
         "A",
         1},
        {"euc-jp cut at the end", Encoding::EucJp, "\xA4", "\xA4", "\xA4", 1},
        {"utf-16 odd last byte", Encoding::Utf16Le, std::string("a\0b", 3), "ab", "ab", 1},
        {"utf-16 lone surrogate", Encoding::Utf16Le,
         std::string("\x3D\xD8"
                     "a\0",
                     4),
         "a",
         "\x81\xAC"
         "a",
         1},
        {"utf-16 high surrogate at the end", Encoding::Utf16Be, std::string("\0a\xD8\x3D", 4), "a",
         "a\x81\xAC", 1},
    };
    for (const UnreadableCase& c : cases) {
        Cp932Transcoder::Stats stats;
        EXPECT_EQ(toCp932(c.from, c.bytes, Unmapped::Skip, Unreadable::KeepApart, &stats), c.apart)
            << c.name;
        EXPECT_EQ(stats.unreadable, c.unreadable) << c.name;
        EXPECT_EQ(toCp932(c.from, c.bytes, Unmapped::Geta, Unreadable::KeepOrGeta), c.geta)
            << c.name;
    }
}

// A character cut by a block's end is finished with the next block: every
// split of a text gives the whole text's conversion.
TEST(Cp932Transcoder, BlocksOfAnySizeConvertAsTheWhole) {
    // Each input ends inside a character: two bytes of a four-byte UTF-8 sequence, a high
    // surrogate followed by one odd byte, and a lone EUC-JP lead byte. That leaves something for
    // finish to write.
    const std::string utf8 = "あ\xE3\x81z😀𩸽 ｱ\xB1～" + std::string("\xF0\x9F", 2);
    const std::u16string units = u"あ😀～ｱ";
    const std::string inputs[] = {utf8, utf16(units, false) + "\x3D\xD8" + "x",
                                  "\xA4\xA2\x8E\xB1\x8F\xD4\xE3\xA4"};
    const Encoding froms[] = {Encoding::Utf8, Encoding::Utf16Le, Encoding::EucJp};
    for (int k = 0; k < 3; ++k) {
        const std::string whole =
            toCp932(froms[k], inputs[k], Unmapped::Geta, Unreadable::KeepOrGeta);
        // Blocks of one byte spread the emoji over four calls, and blocks of five are longer than
        // any single character here. Each size gets a new transcoder, since it carries unfinished
        // bytes from one call to the next.
        for (std::size_t block = 1; block <= 5; ++block) {
            Cp932Transcoder t(froms[k], Unmapped::Geta, Unreadable::KeepOrGeta);
            std::string out;
            const auto* p = reinterpret_cast<const unsigned char*>(inputs[k].data());
            for (std::size_t at = 0; at < inputs[k].size(); at += block) {
                const std::size_t n = std::min(block, inputs[k].size() - at);
                unsigned char buffer[64];
                out.append(reinterpret_cast<char*>(buffer), t.convert(p + at, n, buffer));
            }
            unsigned char buffer[16];
            // Bytes still held after the last block come out only here; without this call the
            // output would lack the tail that the whole conversion has.
            out.append(reinterpret_cast<char*>(buffer), t.finish(buffer));
            EXPECT_EQ(out, whole) << "encoding " << k << ", blocks of " << block;
        }
    }
}

} // namespace
} // namespace text
