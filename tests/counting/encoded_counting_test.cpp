// Counting files in every encoding: the same text counts the same whatever
// it is saved in, what CP932 lacks is counted as unmapped, bytes an
// encoding cannot read count as CP932 counts them alone, and the encoding
// is found as the file is read.
#include "counting/counting_file.h"
#include "counting/encoded_counting.h"
#include "counting/utf8_counting.h"
#include "platform/text/cp932.h"
#include "platform/text/transcoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iconv.h>
#include <random>
#include <string>
#include <unistd.h>

namespace qelvon {
namespace {

using text::Encoding;
using text::EncodingChoice;

// The test's own way to save a UTF-8 text in another encoding: glibc's
// converter (EUC-JP-MS is EUC-JP with the CP932 characters' mappings).
std::string saveAs(const char* to, std::string_view utf8) {
    iconv_t cd = iconv_open(to, "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << to;
    std::string out(utf8.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    EXPECT_NE(iconv(cd, &in, &inLeft, &o, &outLeft), static_cast<std::size_t>(-1)) << to;
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

struct Counted {
    CharTally tally;
    Encoding encoding;
};

Counted count(EncodingChoice choice, std::string_view bytes, std::size_t block = 256 * 1024,
              CharCounter::Scan scan = CharCounter::Scan::Fastest) {
    EncodedCharCounter counter(choice, scan);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t at = 0; at < bytes.size(); at += block) {
        counter.feed(p + at, std::min(block, bytes.size() - at));
    }
    counter.finish();
    EXPECT_FALSE(counter.wantsRestart());
    return {counter.tally(), counter.encoding()};
}

CharTally cp932Count(std::string_view bytes) {
    CharCounter counter;
    counter.feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    counter.finish();
    return counter.tally();
}

// Every class: kanji of both levels, hiragana, katakana, symbols, full-width
// letters, half-width katakana, ASCII, controls, 〜 (whose Unicode differs
// between JIS and CP932), an NEC special and an IBM extension kanji.
const char kText[] = "吾輩は猫である。名前はまだ無い。\r\n"
                     "ｶﾀｶﾅとカタカナ、ＡＢＣ abc\t薔薇 ～ ① 纊\n";

TEST(EncodedCounting, TheSameTextCountsTheSameInEveryEncoding) {
    const std::string cp932 = text::utf8ToCp932(kText);
    const CharTally expected = cp932Count(cp932);
    ASSERT_EQ(expected.level2Count, 2);
    ASSERT_EQ(expected.kanaCount, 4);
    struct Saved {
        const char* name;
        EncodingChoice choice;
        std::string bytes;
        Encoding encoding;
    };
    const Saved saved[] = {
        {"cp932", EncodingChoice::Auto, cp932, Encoding::Cp932},
        {"cp932 asked", EncodingChoice::Cp932, cp932, Encoding::Cp932},
        {"utf-8", EncodingChoice::Auto, kText, Encoding::Utf8},
        {"utf-8 with its mark", EncodingChoice::Auto, "\xEF\xBB\xBF" + std::string(kText),
         Encoding::Utf8},
        {"utf-8 asked", EncodingChoice::Utf8, kText, Encoding::Utf8},
        {"utf-16le", EncodingChoice::Auto, saveAs("UTF-16", kText), Encoding::Utf16Le},
        {"utf-16be", EncodingChoice::Auto, "\xFE\xFF" + saveAs("UTF-16BE", kText),
         Encoding::Utf16Be},
        {"utf-16le asked, no mark", EncodingChoice::Utf16, saveAs("UTF-16LE", kText),
         Encoding::Utf16Le},
        {"euc-jp", EncodingChoice::EucJp, saveAs("EUC-JP-MS", kText), Encoding::EucJp},
    };
    for (const Saved& s : saved) {
        const Counted c = count(s.choice, s.bytes);
        EXPECT_EQ(c.tally, expected) << s.name;
        EXPECT_EQ(c.encoding, s.encoding) << s.name;
    }
}

TEST(EncodedCounting, CharactersWithoutACp932CodeAreCountedAsUnmapped) {
    // An emoji, a JIS X 0213 kanji and Hangul.
    const std::string utf8 = "a😀𩸽한b";
    for (const auto& [choice, bytes] : {std::pair{EncodingChoice::Auto, utf8},
                                        std::pair{EncodingChoice::Auto, saveAs("UTF-16", utf8)}}) {
        const CharTally t = count(choice, bytes).tally;
        EXPECT_EQ(t.asciiCount, 2);
        EXPECT_EQ(t.unmappedCount, 3);
        EXPECT_EQ(t.total(), 5);
        EXPECT_EQ(t.doubleByteCount, 0);
    }
}

TEST(EncodedCounting, JisSpellingsCountAsTheCp932CharactersTheyStandFor) {
    // A text converted from EUC-JP (or written on a Mac) spells 〜 − ‖ — ¢ £ ¬
    // as JIS does; the same text in CP932 as glibc's encoder writes it.
    // Long enough for the vector scan.
    std::string jis;
    for (int i = 0; i < 40; ++i) {
        jis += "1\u301C3\u306E\u5024\u306F\u22122\u3002\u2016\u2014\u00A2\u00A3\u00AC\n";
    }
    const std::string cp932 = saveAs("CP932", jis);
    const CharTally expected = cp932Count(cp932);
    ASSERT_EQ(expected.doubleByteCount, 40 * 11);
    for (CharCounter::Scan scan : {CharCounter::Scan::Fastest, CharCounter::Scan::BytesOnly}) {
        const Counted utf8 = count(EncodingChoice::Auto, jis, 256 * 1024, scan);
        EXPECT_EQ(utf8.encoding, Encoding::Utf8);
        EXPECT_EQ(utf8.tally, expected);
        EXPECT_EQ(utf8.tally.unmappedCount, 0);
    }
    const Counted utf16 = count(EncodingChoice::Auto, saveAs("UTF-16", jis));
    EXPECT_EQ(utf16.encoding, Encoding::Utf16Le);
    EXPECT_EQ(utf16.tally, expected);
}

struct InvalidCase {
    const char* name;
    EncodingChoice choice;
    std::string bytes;
    std::int64_t kana, doubleByte, hiragana, ascii, unmapped;
};

TEST(EncodedCounting, BytesAnEncodingCannotReadCountAsCp932CountsThemAlone) {
    const InvalidCase cases[] = {
        // A lone continuation byte: CP932 reads B1 as ｱ; the あ after it stays.
        {"utf-8 lone byte", EncodingChoice::Utf8, "\xB1\xE3\x81\x82", 1, 1, 1, 0, 0},
        // A cut character: two CP932 lead bytes alone, which count nothing,
        // and do not take the A after them.
        {"utf-8 cut", EncodingChoice::Utf8,
         "\xE3\x81"
         "A",
         0, 0, 0, 1, 0},
        {"utf-8 cut at the end", EncodingChoice::Utf8, "A\xE3\x81", 0, 0, 0, 1, 0},
        {"euc-jp lone byte", EncodingChoice::EucJp,
         "\xA4"
         "A",
         1, 0, 0, 1, 0},
        {"euc-jp bad kana", EncodingChoice::EucJp,
         "\x8E"
         "A",
         0, 0, 0, 1, 0},
        {"utf-16 odd last byte", EncodingChoice::Utf16, std::string("A\0B", 3), 0, 0, 0, 2, 0},
        {"utf-16 lone surrogate", EncodingChoice::Utf16,
         std::string("\x3D\xD8"
                     "A\0",
                     4),
         0, 0, 0, 1, 1},
    };
    for (const InvalidCase& c : cases) {
        const CharTally t = count(c.choice, c.bytes).tally;
        EXPECT_EQ(t.kanaCount, c.kana) << c.name;
        EXPECT_EQ(t.doubleByteCount, c.doubleByte) << c.name;
        EXPECT_EQ(t.hiraganaCount, c.hiragana) << c.name;
        EXPECT_EQ(t.asciiCount, c.ascii) << c.name;
        EXPECT_EQ(t.unmappedCount, c.unmapped) << c.name;
    }
}

// ﾃｽ in CP932 is C3 BD, which is valid UTF-8: a CP932 file of such pairs is
// UTF-8 for as long as they last, until its first hiragana.
std::string cp932ThatStartsAsUtf8(std::size_t pairs) {
    std::string bytes;
    for (std::size_t i = 0; i < pairs; ++i) {
        bytes += "\xC3\xBD";
    }
    return bytes + "\x82\xA0\r\n";
}

TEST(EncodedCounting, FindsTheEncodingAsItReads) {
    const std::string longAscii(5 << 20, 'a');
    struct Case {
        const char* name;
        std::string bytes;
        Encoding encoding;
    };
    const Case cases[] = {
        {"empty", "", Encoding::Cp932},
        {"ascii", "abc\r\n", Encoding::Cp932},
        {"two bytes", "\xE3\x81", Encoding::Cp932},
        {"utf-8", "abc \xE3\x81\x82", Encoding::Utf8},
        {"cut utf-8", "\xE3\x81\x82\xE3\x81", Encoding::Cp932},
        {"cp932, utf-8 for its first kilobytes", cp932ThatStartsAsUtf8(2048), Encoding::Cp932},
        {"cp932, utf-8 past what is kept", cp932ThatStartsAsUtf8(3 << 20), Encoding::Cp932},
        {"megabytes of ascii, then cp932", longAscii + "\x82\xA0", Encoding::Cp932},
        {"megabytes of ascii, then utf-8", longAscii + "\xE3\x81\x82", Encoding::Utf8},
    };
    for (const Case& c : cases) {
        const Counted counted = count(EncodingChoice::Auto, c.bytes);
        EXPECT_EQ(counted.encoding, c.encoding) << c.name;
        const CharTally expected = c.encoding == Encoding::Cp932
                                       ? cp932Count(c.bytes)
                                       : count(EncodingChoice::Utf8, c.bytes).tally;
        EXPECT_EQ(counted.tally, expected) << c.name;
    }
}

// A file that can be read again is not counted twice over while it may be
// UTF-8: past what is kept it is read again from its start when it is not.
TEST(EncodedCounting, ARereadableFileIsReadAgainWhenItTurnsOutCp932) {
    const std::string bytes = cp932ThatStartsAsUtf8(3 << 20);
    EncodedCharCounter counter(EncodingChoice::Auto, CharCounter::Scan::Fastest, true);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    constexpr std::size_t kBlock = 1 << 20;
    std::size_t at = 0;
    for (; at < bytes.size() && !counter.wantsRestart(); at += kBlock) {
        counter.feed(p + at, std::min(kBlock, bytes.size() - at));
    }
    if (!counter.wantsRestart()) {
        counter.finish();
    }
    ASSERT_TRUE(counter.wantsRestart());
    counter.restartAsCp932();
    counter.feed(p, bytes.size());
    counter.finish();
    EXPECT_EQ(counter.encoding(), Encoding::Cp932);
    EXPECT_EQ(counter.tally(), cp932Count(bytes));

    // The same through a file, which the reader reads again itself.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("qelvon-reread-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(path, std::ios::binary) << bytes;
    const FileCount counted = countPath(path.string());
    std::filesystem::remove(path);
    EXPECT_EQ(counted.error, 0);
    EXPECT_EQ(counted.encoding, Encoding::Cp932);
    EXPECT_EQ(counted.tally, cp932Count(bytes));
}

TEST(EncodedCounting, BlocksOfAnySizeCountAsTheWhole) {
    const std::string utf8 = std::string(kText) + "\xB1\xE3\x81" + "😀あ" + "\xF0\x9F";
    const std::string inputs[] = {utf8, saveAs("UTF-16", kText), saveAs("EUC-JP-MS", kText)};
    const EncodingChoice choices[] = {EncodingChoice::Utf8, EncodingChoice::Auto,
                                      EncodingChoice::EucJp};
    for (int k = 0; k < 3; ++k) {
        const Counted whole = count(choices[k], inputs[k]);
        for (std::size_t block = 1; block <= 9; ++block) {
            EXPECT_EQ(count(choices[k], inputs[k], block).tally, whole.tally)
                << "input " << k << ", blocks of " << block;
        }
    }
}

// The UTF-8 scan counts what converting to CP932 and counting that counts,
// on texts of valid characters of every length mixed with broken bytes,
// long enough for the vector scan, in both scans and in blocks.
TEST(Utf8Counting, CountsAsTheConversionCountedByCp932Rules) {
    // The kana at both ends of their ranges and just past them (ゔ and ヷ
    // have no CP932 code), symbols next to them; after the first 23, broken
    // bytes.
    const std::string pieces[] = {"a",
                                  " ",
                                  "\n",
                                  "\x7F",
                                  "あ",
                                  "ぁ",
                                  "ん",
                                  "ゔ",
                                  "ァ",
                                  "ヶ",
                                  "ヷ",
                                  "ー",
                                  "・",
                                  "゛",
                                  "漢",
                                  "鷗",
                                  "ｱ",
                                  "～",
                                  "é",
                                  "Ω",
                                  "😀",
                                  "𩸽",
                                  "한",
                                  "\xB1",
                                  "\xE3\x81",
                                  "\xC0\xAF",
                                  "\xED\xA0\x80",
                                  "\xE0\x80\xAF",
                                  "\xF4\x90\x80\x80",
                                  "\xFF"};
    std::mt19937 random(932);
    for (int round = 0; round < 200; ++round) {
        std::string utf8;
        const int length = 10 + static_cast<int>(random() % 200);
        const bool clean = round % 2 == 0; // half the texts without broken bytes
        for (int i = 0; i < length; ++i) {
            utf8 += pieces[random() % (clean ? 23 : std::size(pieces))];
        }
        text::Cp932Transcoder::Stats stats;
        const std::string converted =
            text::toCp932(Encoding::Utf8, utf8, text::Cp932Transcoder::Unmapped::Skip,
                          text::Cp932Transcoder::Unreadable::KeepApart, &stats);
        CharTally expected = cp932Count(converted);
        expected.unmappedCount = static_cast<std::int64_t>(stats.unmapped);
        for (CharCounter::Scan scan : {CharCounter::Scan::Fastest, CharCounter::Scan::BytesOnly}) {
            for (std::size_t block : {std::size_t{7}, std::size_t{100}, utf8.size()}) {
                Utf8CharCounter counter(scan);
                const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
                for (std::size_t at = 0; at < utf8.size(); at += block) {
                    counter.feed(p + at, std::min(block, utf8.size() - at));
                }
                counter.finish();
                ASSERT_EQ(counter.tally(), expected) << "round " << round << ", block " << block;
                ASSERT_EQ(counter.valid(), stats.unreadable == 0) << "round " << round;
            }
        }
    }
}

// A character cut short by the lead byte of the next, where that next
// character runs past the end of a vector scan's chunk: the cut one is
// its bytes, each on its own, wherever in the chunk it falls.
TEST(Utf8Counting, ACharacterCutShortBeforeAChunksEndIsItsBytes) {
    for (const char* cut : {"\xE3\x81", "\xE3", "\xC3"}) {
        for (std::size_t offset = 0; offset < 70; ++offset) {
            std::string utf8(offset, 'a');
            utf8 += cut;
            for (int i = 0; i < 30; ++i) {
                utf8 += "吾輩";
            }
            const std::string converted =
                text::toCp932(Encoding::Utf8, utf8, text::Cp932Transcoder::Unmapped::Skip,
                              text::Cp932Transcoder::Unreadable::KeepApart);
            const CharTally expected = cp932Count(converted);
            Utf8CharCounter counter;
            counter.feed(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size());
            counter.finish();
            EXPECT_EQ(counter.tally(), expected) << "offset " << offset;
        }
    }
}

} // namespace
} // namespace qelvon
