// The binding on Debian's real ChaSen, opened in this process as a worker
// opens it: the output of a few pieces, field by field, after the round
// trip through UTF-8.
#include "analysis/analyzer/analyzer_library.h"
#include "sjis.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

namespace qelvon {
namespace {

class ChaSen : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(openAnalyzerLibrary(AnalyzerKind::Newer)) << "install chasen and ipadic";
    }
    static void TearDownTestSuite() { closeAnalyzerLibrary(); }

    static std::string analyse(const std::string& piece) {
        std::optional<std::string> output = analyzeSentence(piece);
        EXPECT_TRUE(output.has_value());
        return output.value_or("");
    }
};

struct ChaSenCase {
    const char* name;
    friend void PrintTo(const ChaSenCase& c, std::ostream* os) { *os << c.name; }
    std::string piece;
    std::string output;
};

class ChaSenOutput : public ChaSen, public testing::WithParamInterface<ChaSenCase> {};

TEST_P(ChaSenOutput, KeepsTheFiveFieldsAndComesBackAsCp932) {
    EXPECT_EQ(analyse(GetParam().piece), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChaSenOutput,
    testing::Values(
        ChaSenCase{"NounWithoutConjugation", sj("猫"), sj("猫\tネコ\t名詞/一般\t\t \nEOS\n")},
        ChaSenCase{"ConjugatingWord", sj("で"), sj("で\tデ\t助動詞\t特殊・ダ\t連用形 \nEOS\n")},
        ChaSenCase{"Sentence", sj("猫が走った。\n"),
                   sj("猫\tネコ\t名詞/一般\t\t \n"
                      "が\tガ\t助詞/格助詞/一般\t\t \n"
                      "走っ\tハシッ\t動詞/自立\t五段・ラ行\t連用タ接続 \n"
                      "た\tタ\t助動詞\t特殊・タ\t基本形 \n"
                      "。\t。\t記号/句点\t\t \n"
                      "EOS\n")},
        ChaSenCase{"HalfWidthKatakanaUnknown", sj("ｶ"), sj("ｶ\t\t未知語\t\t \nEOS\n")},
        ChaSenCase{"Cp932OnlyCharacter", sj("①"), sj("①\t\t未知語\t\t \nEOS\n")},
        // 0x80 is no CP932 character: it reaches the library and comes back
        // as it was.
        ChaSenCase{"InvalidByteComesBackUnchanged", sj("猫") + "\x80" + sj("で"),
                   sj("猫\tネコ\t名詞/一般\t\t \n") + "\x80\t\t" + sj("未知語\t\t \n") +
                       sj("で\tデ\t助詞/格助詞/一般\t\t \nEOS\n")},
        // 0xEB is no CP932 lead byte: it comes back alone, and 猫 after it
        // comes back whole.
        ChaSenCase{"InvalidLeadByteLeavesTheNextCharacterWhole", std::string("\xeb") + sj("猫"),
                   std::string("\xeb\t\t") + sj("未知語\t\t \n猫\tネコ\t名詞/一般\t\t \nEOS\n")},
        // ≒ in its NEC code and 纊 in its NEC-selected IBM code: a plain
        // conversion back from UTF-8 would give 0x81E0 and 0xFA5C.
        ChaSenCase{"DuplicateCodesComeBackAsInThePiece", "\x87\x90\xed\x40",
                   "\x87\x90\t\t" + sj("未知語\t\t \n") + "\xed\x40\t\t" +
                       sj("未知語\t\t \nEOS\n")},
        // ～ (0x8160) and － (0x817C) are words of the dictionary, which
        // knows them by their JIS code points; surface and reading come back
        // as the piece's bytes.
        ChaSenCase{"WaveDashIsASymbol",
                   "1\x81\x60"
                   "3",
                   sj("1\tイチ\t名詞/数\t\t \n") + "\x81\x60\t\x81\x60\t" +
                       sj("記号/一般\t\t \n3\tサン\t名詞/数\t\t \nEOS\n")},
        ChaSenCase{"MinusIsASymbol", "\x81\x7c", "\x81\x7c\t" + sj("ヒク\t記号/一般\t\t \nEOS\n")},
        // ‖ (0x8161) and £ (0x8192) likewise; ￢ in its IBM code comes back in
        // it.
        ChaSenCase{"OtherDictionarySpellings", "\x81\x61\x81\x92\xfa\x54",
                   "\x81\x61\t\x81\x61\t" + sj("記号/一般\t\t \n") + "\x81\x92\t" +
                       sj("ポンド\t記号/一般\t\t \n") + "\xfa\x54\t\t" + sj("未知語\t\t \nEOS\n")},
        // The conjugation types サ変・－スル and サ変・－ズル.
        ChaSenCase{"ConjugationTypeWithMinus", sj("愛する"),
                   sj("愛する\tアイスル\t動詞/自立\t") +
                       "\x83\x54\x95\xcf\x81\x45\x81\x7c\x83\x58\x83\x8b" + sj("\t基本形 \nEOS\n")},
        ChaSenCase{"ConjugationTypeWithMinusAndVoicedSu", sj("信ずる"),
                   sj("信ずる\tシンズル\t動詞/自立\tサ変・－ズル\t基本形 \nEOS\n")}),
    CaseName());

TEST_F(ChaSen, KindAndLabel) {
    EXPECT_EQ(openAnalyzerKind(), AnalyzerKind::Newer);
    EXPECT_EQ(analyzerLabelOf(AnalyzerKind::Newer), "\x92\x83\xe2\xa3v2.3"); // 茶筌v2.3
}

std::size_t countOf(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

TEST_F(ChaSen, LongPieceIsAnalysedInChunksUnderOneClosingLine) {
    // Several hundred kilobytes in one line without a full stop: one call
    // would overflow the library's stack.
    std::string unit = sj("猫が走った、");
    std::string piece;
    const int units = 30000;
    for (int i = 0; i < units; ++i) {
        piece += unit;
    }
    piece += "\n";
    std::string output = analyse(piece);
    EXPECT_EQ(countOf(output, "EOS"), 1u);
    EXPECT_TRUE(output.ends_with("\nEOS\n"));
    // Cut after a 、 each time, so every unit gives its five tokens.
    EXPECT_EQ(countOf(output, "\n"), 5u * units + 1u);
    EXPECT_EQ(countOf(output, sj("猫\tネコ\t名詞/一般\t\t \n")), static_cast<std::size_t>(units));
}

} // namespace
} // namespace qelvon
