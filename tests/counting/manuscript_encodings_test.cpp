// The manuscript figures of texts in other encodings than CP932: counted on
// the text as CP932 has it, each character by the class of its CP932 code,
// a character without one as a character of its own, and a byte that
// starts no character as CP932 reads that byte alone.
#include "counting/counting.h"
#include "counting/counting_file.h"
#include "counting/encoded_counting.h"
#include "counting/utf8_counting.h"
#include "platform/text/cp932.h"
#include "platform/text/utf8_step.h"
#include "platform/text/vocabulary.h"
#include "tests/counting/manuscript_reference.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iconv.h>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace qelvon {
void PrintTo(const ManuscriptFigures& f, std::ostream* out);

namespace testing {
namespace {

using text::Encoding;
using text::EncodingChoice;
using Bytes = std::string;

Bytes utf8(std::u32string_view text) {
    Bytes out;
    for (char32_t c : text) {
        text::appendUtf8(out, c);
    }
    return out;
}

Bytes utf16(std::u32string_view text, bool bigEndian) {
    Bytes out;
    auto unit = [&](unsigned u) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    for (char32_t c : text) {
        if (c >= 0x10000) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    return out;
}

// The characters of UTF-8 bytes as the counting rules read them: a byte
// that starts no character is the CP932 character it is alone (half-width
// katakana) or, being none, the control character U+0001 (no character,
// but text on its line all the same).
std::u32string charactersOfUtf8(const Bytes& bytes) {
    std::u32string out;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    auto broken = [&](unsigned b) {
        out.push_back(b >= 0xA1 && b <= 0xDF ? char32_t(0xFF61 + (b - 0xA1)) : U'\x01');
    };
    while (p < end) {
        const text::Utf8Step step = text::stepUtf8(p, static_cast<std::size_t>(end - p));
        if (step.kind == text::Utf8Step::Char) {
            out.push_back(step.codePoint);
            p += step.length;
        } else {
            broken(*p++);
        }
    }
    return out;
}

// Each block is fed from a buffer of its own that is scribbled over with
// notation once the counter has it, as a reader reuses its buffers: the
// walk, which goes on after feed() returns, must not read it then.
template <class Counter>
void feedInBlocks(Counter& counter, const Bytes& bytes, const std::vector<std::size_t>& cuts) {
    const Bytes scribble = "\xEF\xBC\xBB\xEF\xBC\x83"; // ［＃
    std::vector<unsigned char> buffer;
    std::size_t from = 0;
    auto feed = [&](std::size_t to) {
        buffer.assign(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                      bytes.begin() + static_cast<std::ptrdiff_t>(to));
        counter.feed(buffer.data(), buffer.size());
        for (std::size_t i = 0; i < buffer.size(); ++i) {
            buffer[i] = static_cast<unsigned char>(scribble[i % scribble.size()]);
        }
        from = to;
    };
    for (std::size_t cut : cuts) {
        feed(cut);
    }
    feed(bytes.size());
    counter.finish();
}

ManuscriptFigures utf8Figures(CharCounter::Scan scan, const Bytes& bytes,
                              const std::vector<std::size_t>& cuts = {}) {
    Utf8CharCounter counter(scan);
    feedInBlocks(counter, bytes, cuts);
    return counter.manuscript();
}

ManuscriptFigures encodedFigures(EncodingChoice choice, const Bytes& bytes, std::size_t block) {
    EncodedCharCounter counter(choice);
    std::vector<std::size_t> cuts;
    for (std::size_t at = block; at < bytes.size(); at += block) {
        cuts.push_back(at);
    }
    feedInBlocks(counter, bytes, cuts);
    EXPECT_FALSE(counter.wantsRestart());
    return counter.manuscript();
}

constexpr CharCounter::Scan kScans[] = {CharCounter::Scan::Fastest, CharCounter::Scan::Avx2,
                                        CharCounter::Scan::Avx2WithoutDeposit,
                                        CharCounter::Scan::BytesOnly};

// Pieces of UTF-8 texts: prose, punctuation that hangs (〙 and 〗 too, which
// CP932 lacks), the notation, the legend's and colophon's lines, characters
// CP932 has no code for, and bytes that are not UTF-8.
std::vector<Bytes> pieces() {
    std::vector<Bytes> p;
    for (std::u32string_view s : textPieces()) {
        p.push_back(utf8(s));
    }
    for (std::u32string_view s : {U"〙", U"〗", U"😀", U"𩸽", U"한글", U"〜", U"Ωé", U"ヷ"}) {
        p.push_back(utf8(s));
    }
    for (const char* s : {"\n", "\r\n", "\n\n", "\t", "\x7F", "\xFF", "\xB1", "\xA1", "\xE3\x81",
                          "\xC0\xAF", "\xED\xA0\x80", "\xE0\x80\xAF"}) {
        p.push_back(s);
    }
    for (std::size_t n : {30u, 70u, 130u}) {
        Bytes ruby = "|";
        ruby.append(n, 'x').append(utf8(U"《よみ》"));
        Bytes hanging;
        for (std::size_t i = 0; i < n; ++i) {
            hanging += utf8(U"漢");
        }
        hanging += utf8(U"。」");
        p.insert(p.end(), {ruby, hanging});
    }
    return p;
}

// The UTF-8 scan looks up only the characters utf8NeedsLookUp names: every
// other character of more than one byte must be a plain one (or 本 or ：),
// and one at all (a character CP932 reads as a byte of no character would
// not be).
TEST(ManuscriptEncodings, TheUtf8ScanLooksUpEveryCharacterThatIsNotPlain) {
    for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            continue;
        }
        Bytes bytes;
        text::appendUtf8(bytes, cp);
        const auto lead = static_cast<unsigned char>(bytes[0]);
        const auto second = static_cast<unsigned char>(bytes[1]);
        if (utf8NeedsLookUp(lead, second)) {
            continue;
        }
        // 本 and ： are told apart by a line's start alone, from the bytes.
        const ManuscriptClass c = manuscriptClassOfCodePoint(cp);
        EXPECT_TRUE(c == ManuscriptClass::Plain || c == ManuscriptClass::Hon ||
                    c == ManuscriptClass::Colon)
            << "U+" << std::hex << static_cast<unsigned>(cp);
        const int code = text::encodeCp932WithJisSpellings(cp);
        const bool single = code != text::kNoCode && code <= 0xFF;
        EXPECT_TRUE(!single || (code >= 0x20 && code <= 0x7E) || (code >= 0xA1 && code <= 0xDF))
            << "U+" << std::hex << static_cast<unsigned>(cp) << " is no character in CP932";
    }
}

TEST(ManuscriptEncodings, TheUtf8CounterAgreesWithTheRules) {
    const std::vector<Bytes> parts = pieces();
    std::mt19937 random(8);
    for (int round = 0; round < 300; ++round) {
        Bytes text;
        const std::size_t length = 100 + random() % 8000;
        while (text.size() < length) {
            if (random() % 10 < 7) {
                text += parts[random() % kProsePieces];
                text +=
                    random() % 3 == 0 ? parts[kProsePieces + random() % kPunctuationPieces] : "";
                text += random() % 6 == 0 ? "\n" : "";
            } else {
                text += parts[random() % parts.size()];
            }
        }
        const ManuscriptFigures expected = referenceFigures(charactersOfUtf8(text));
        std::vector<std::size_t> cuts;
        for (std::size_t at = random() % 300; at < text.size(); at += 1 + random() % 700) {
            cuts.push_back(at);
        }
        for (CharCounter::Scan scan : kScans) {
            ASSERT_EQ(utf8Figures(scan, text), expected)
                << "round " << round << ", scan " << static_cast<int>(scan);
            ASSERT_EQ(utf8Figures(scan, text, cuts), expected)
                << "round " << round << ", scan " << static_cast<int>(scan) << " in blocks";
        }
    }
}

// Past the first lines, large blocks are walked on the walker's thread.
TEST(ManuscriptEncodings, LargeUtf8BlocksWalkedAlongsideAgreeWithTheRules) {
    const std::vector<Bytes> parts = pieces();
    std::mt19937 random(9);
    Bytes text;
    while (text.size() < 2'000'000) {
        text += parts[random() % kProsePieces];
        text += parts[random() % parts.size()];
        text += random() % 5 == 0 ? "\n" : "";
    }
    const ManuscriptFigures expected = referenceFigures(charactersOfUtf8(text));
    for (CharCounter::Scan scan : kScans) {
        std::vector<std::size_t> cuts;
        for (std::size_t at = 100'003; at < text.size(); at += 100'003) {
            cuts.push_back(at);
        }
        EXPECT_EQ(utf8Figures(scan, text, cuts), expected) << "scan " << static_cast<int>(scan);
    }
}

// A line that begins with 底 decides what it is only at its next
// characters, which may lie in the next chunk, or chunks on past control
// bytes that are no characters: the walk on the walker's thread must still
// read them. 底本： is put at every offset of a chunk, in a block after
// the first lines, which is walked.
TEST(ManuscriptEncodings, AColophonAcrossChunksOfAWalkedBlock) {
    Bytes prose;
    while (prose.size() < 300'000) {
        prose += utf8(U"吾輩は猫である。名前はまだ無い。\n");
    }
    for (const Bytes& between : {Bytes{}, Bytes(70, '\t'), Bytes(140, '\t')}) {
        for (std::size_t offset = 0; offset < 70; ++offset) {
            const Bytes text = prose + Bytes(offset, 'a') + "\n" + utf8(U"底") + between +
                               utf8(U"本：青空\n入力：猫\n");
            const ManuscriptFigures expected = referenceFigures(charactersOfUtf8(text));
            ASSERT_EQ(utf8Figures(CharCounter::Scan::Fastest, text, {10'000}), expected)
                << "offset " << offset << ", " << between.size() << " tabs";
        }
    }
}

// The same text in every encoding the counter reads gives the same
// figures; what CP932 lacks (UTF-8 and UTF-16 only) is a character of its
// own, and 〙 hangs.
TEST(ManuscriptEncodings, EveryEncodingGivesTheSameFigures) {
    const std::u32string common = U"題名\n"
                                  U"-------------------------------------------------------\n"
                                  U"【テキスト中に現れる記号について】\n"
                                  U"《》：ルビ\n"
                                  U"-------------------------------------------------------\n"
                                  U"　吾輩《わがはい》は猫である。｜名前《なまえ》はまだ無い。\n"
                                  U"［＃改ページ］\r\n"
                                  U"あいうえおかきくけこさしすせそたちつてと。」\n"
                                  U"|ab《えーびー》 cd\n"
                                  U"\n"
                                  U"底本：「猫」\n"
                                  U"入力：誰か\n";
    const std::u32string uncoded = U"あいうえおかきくけこさしすせそたちつて〙😀𩸽한\n";
    struct Saved {
        const char* name;
        EncodingChoice choice;
        Bytes bytes;
        std::u32string text;
    };
    const std::u32string both = uncoded + common;
    const Bytes eucJp = [&] {
        const Bytes from = utf8(common);
        iconv_t cd = iconv_open("EUC-JP-MS", "UTF-8");
        Bytes out(from.size() * 2, '\0');
        char* in = const_cast<char*>(from.data());
        std::size_t inLeft = from.size(), outLeft = out.size();
        char* o = out.data();
        EXPECT_NE(iconv(cd, &in, &inLeft, &o, &outLeft), static_cast<std::size_t>(-1));
        iconv_close(cd);
        out.resize(out.size() - outLeft);
        return out;
    }();
    const std::vector<Saved> saved = {
        {"CP932", EncodingChoice::Cp932, text::utf8ToCp932(utf8(common)), common},
        {"UTF-8", EncodingChoice::Auto, utf8(both), both},
        {"UTF-8 with its mark", EncodingChoice::Auto, "\xEF\xBB\xBF" + utf8(both), both},
        {"UTF-16LE", EncodingChoice::Auto, "\xFF\xFE" + utf16(both, false), both},
        {"UTF-16BE", EncodingChoice::Auto, "\xFE\xFF" + utf16(both, true), both},
        {"EUC-JP", EncodingChoice::EucJp, eucJp, common},
    };
    for (const Saved& s : saved) {
        const ManuscriptFigures expected = referenceFigures(s.text);
        for (std::size_t block :
             {std::size_t{1}, std::size_t{3}, std::size_t{64}, s.bytes.size()}) {
            EXPECT_EQ(encodedFigures(s.choice, s.bytes, block), expected)
                << s.name << ", blocks of " << block;
        }
    }
    // By hand: the legend (lines 2-5) and the colophon (the last two lines)
    // are out; the body is 題名 (2 characters, 1 row), 　吾輩は猫である。名前
    // はまだ無い。 (17, 1 row), the note's line (0, 1 row), the 22 of あ…と。」
    // (1 row, 。」 hanging), ab cd (5, 1 row) and the empty line (1 row):
    // 2 + 17 + 22 + 5 = 46 characters, 44 without the two spaces, 6 rows.
    EXPECT_EQ(referenceFigures(common), (ManuscriptFigures{46, 44, 6}));
    // In UTF-16, an unpaired surrogate is a character without a code.
    EXPECT_EQ(encodedFigures(EncodingChoice::Auto,
                             "\xFF\xFE" + utf16(U"あ", false) + Bytes("\x00\xD8", 2), 2),
              (ManuscriptFigures{2, 2, 1}));
}

// A file read as UTF-8 while it is ASCII, then found to be CP932: the
// figures go on from the ASCII's, and the bytes of a character cut between
// the blocks are not lost (to the tally either).
TEST(ManuscriptEncodings, ATextFoundToBeCp932AfterItsAsciiGoesOnFromIt) {
    Bytes ascii = "title\n----------\nlegend\n----------\n";
    ascii.append(70, 'a');
    // 0xE3 0x81 is a kanji in CP932 and the start of one in UTF-8.
    const Bytes rest = "\xE3\x81"
                       "a" +
                       text::utf8ToCp932(utf8(U"吾輩は猫である。［＃注］\n底本：猫\n"));
    const Bytes bytes = ascii + rest;
    CharCounter whole(CharCounter::Scan::BytesOnly);
    whole.feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    whole.finish();
    for (std::size_t cut = ascii.size() - 3; cut <= ascii.size() + 3; ++cut) {
        EncodedCharCounter counter;
        feedInBlocks(counter, bytes, {cut});
        EXPECT_EQ(counter.encoding(), Encoding::Cp932) << "cut at " << cut;
        EXPECT_EQ(counter.manuscript(), whole.manuscript()) << "cut at " << cut;
        EXPECT_EQ(counter.tally(), whole.tally()) << "cut at " << cut;
    }
    // The title (5 characters, 1 row), then 70 a, the kanji, a and 吾輩は猫
    // である。 (80, 4 rows): the legend and colophon are out.
    EXPECT_EQ(whole.manuscript(), (ManuscriptFigures{85, 85, 5}));
}

// Files read as a count reads them: an empty one has no rows, one of
// control bytes only (two CR LF and a tab, DEL) two rows of no character.
TEST(ManuscriptEncodings, AnEmptyFileAndAFileOfControlBytes) {
    const std::string dir = ::testing::TempDir();
    struct File {
        const char* name;
        Bytes bytes;
        ManuscriptFigures expected;
    };
    for (const File& f : {File{"manuscript-empty.txt", "", {0, 0, 0}},
                          File{"manuscript-controls.txt", "\r\n\t\x7f\r\n", {0, 0, 2}},
                          File{"manuscript-no-final-feed.txt", "\r\n\t", {0, 0, 2}}}) {
        const std::string path = dir + f.name;
        std::ofstream(path, std::ios::binary) << f.bytes;
        const FileCount count = countPath(path);
        EXPECT_EQ(count.error, 0) << f.name;
        EXPECT_EQ(count.tally.total(), 0) << f.name;
        EXPECT_EQ(count.manuscript, f.expected) << f.name;
        EXPECT_EQ(count.manuscript.sheets(), f.expected.rows > 0 ? 1 : 0) << f.name;
        EXPECT_EQ(count.manuscript.readingMinutes(), 0) << f.name;
        std::remove(path.c_str());
    }
}

// A short novel in Aozora's form, CP932 with CR LF (manuscript_sample.sjis),
// worked out by hand, line by line (characters / rows):
//   吾輩は猫である                     7 / 1
//   夏目漱石                           4 / 1
//   (empty)                            0 / 1
//   the legend: from the first line of '-' (line 4) to the next (line 11),
//   the lines between them too         out
//   ［＃８字下げ］一［＃「一」は中見出し］  1 / 1  (two notes out: 一)
//   　吾輩《わがはい》は猫である。名前はまだ無い。
//                                     17 / 1  (the ruby out; a space)
//   　どこで生れたかとんと見当《けんとう》がつかぬ。何でも…記憶している。
//                                     54 / 3  (20 + 20 + 14; a space)
//   　｜此書生《このしょせい》というのは時々我々を捕《つかま》えて煮《に》て
//   食うという話である。              29 / 2  (the marker and three rubies
//                                             out; 20 + 9; a space)
//   あいうえおかきくけこさしすせそたちつてと。」
//                                     22 / 1  (a full row of 20: 。 and 」
//                                             hang off it)
//   (empty)                            0 / 1
//   ［＃「※［＃「てへん＋劣」、第3水準1-84-77］」は縦中横］終わり
//                                      3 / 1  (the nested note goes whole)
//   (empty)                            0 / 1
//   the colophon: from 底本： to the end   out
// Body 7 + 4 + 1 + 17 + 54 + 29 + 22 + 3 = 137 characters, 134 without the
// three U+3000; 1 + 1 + 1 + 1 + 1 + 3 + 2 + 1 + 1 + 1 + 1 = 14 rows, one
// sheet; 134 characters read in one minute.
TEST(ManuscriptEncodings, AShortNovelCountsAsWorkedOutByHand) {
    const FileCount count = countPath("manuscript_sample.sjis");
    ASSERT_EQ(count.error, 0);
    EXPECT_EQ(count.manuscript, (ManuscriptFigures{137, 134, 14}));
    EXPECT_EQ(count.manuscript.sheets(), 1);
    EXPECT_EQ(count.manuscript.readingMinutes(), 1);
    EXPECT_EQ(count.tally.total(), 433); // the legend, notes, ruby and colophon counted
    // In UTF-8 and UTF-16 the same.
    std::ifstream in("manuscript_sample.sjis", std::ios::binary);
    const Bytes sjis{std::istreambuf_iterator<char>(in), {}};
    const Bytes asUtf8 = text::cp932ToUtf8(sjis);
    std::u32string text;
    for (std::size_t i = 0; i < asUtf8.size();) {
        const text::Utf8Step step = text::stepUtf8(
            reinterpret_cast<const unsigned char*>(asUtf8.data()) + i, asUtf8.size() - i);
        text.push_back(step.codePoint);
        i += step.length;
    }
    EXPECT_EQ(encodedFigures(EncodingChoice::Auto, asUtf8, 100), count.manuscript);
    EXPECT_EQ(encodedFigures(EncodingChoice::Auto, "\xFF\xFE" + utf16(text, false), 100),
              count.manuscript);
    EXPECT_EQ(referenceFigures(text), count.manuscript);
}

} // namespace
} // namespace testing
} // namespace qelvon
