// The binding on Debian's real MeCab, opened in this process as a worker
// opens it, with the dictionary named (never MeCab's default, which is
// UniDic where it is installed beside IPAdic): the output of a few pieces,
// field by field, and their base forms, after the round trip through UTF-8;
// the set-ups it cannot use, in MeCab's words. The suite's home is an empty
// folder of its own and MECABRC the system's (CMakeLists.txt).
#include "analysis/analyzer/analyzer_library.h"
#include "sjis.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace qelvon {
namespace {

constexpr char kIpaDic[] = "/var/lib/mecab/dic/ipadic-utf8";
constexpr char kUniDic[] = "/var/lib/mecab/dic/unidic";
constexpr char kEucJpIpaDic[] = "/var/lib/mecab/dic/ipadic";

std::string opened(const char* dictionary) {
    std::string why;
    if (!openAnalyzerLibrary(AnalyzerKind::MeCab, BaseFormRequest::Asked, dictionary, &why)) {
        return why.empty() ? "(no words)" : why;
    }
    return {};
}

struct MeCabCase {
    const char* name;
    friend void PrintTo(const MeCabCase& c, std::ostream* os) { *os << c.name; }
    std::string piece;
    std::string output;
    std::string baseForms = {}; // the stream (base_forms.h)
};

class MeCabIpaDic : public testing::TestWithParam<MeCabCase> {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(opened(kIpaDic), "") << "install libmecab2 and mecab-ipadic-utf8";
    }
    static void TearDownTestSuite() { closeAnalyzerLibrary(); }
};

TEST_P(MeCabIpaDic, WritesTheFiveFieldsAndTheBaseForms) {
    std::optional<PieceAnalysis> analysis = analyzePiece(GetParam().piece);
    ASSERT_TRUE(analysis.has_value());
    EXPECT_EQ(analysis->output, GetParam().output);
    EXPECT_EQ(analysis->baseForms, GetParam().baseForms);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeCabIpaDic,
    testing::Values(
        MeCabCase{"Noun", sj("猫"), sj("猫\tネコ\t名詞/一般\t\t \nEOS\n")},
        MeCabCase{"Sentence", sj("吾輩は猫である。\n"),
                  sj("吾輩\tワガハイ\t名詞/代名詞/一般\t\t \n"
                     "は\tハ\t助詞/係助詞\t\t \n"
                     "猫\tネコ\t名詞/一般\t\t \n"
                     "で\tデ\t助動詞\t特殊・ダ\t連用形 \n"
                     "ある\tアル\t助動詞\t五段・ラ行アル\t基本形 \n"
                     "。\t。\t記号/句点\t\t \n"
                     "EOS\n"),
                  sj("\n\n\nだ\n")},
        MeCabCase{"ConjugatingWords", sj("行って、行く"),
                  sj("行っ\tイッ\t動詞/自立\t五段・カ行促音便\t連用タ接続 \n"
                     "て\tテ\t助詞/接続助詞\t\t \n"
                     "、\t、\t記号/読点\t\t \n"
                     "行く\tイク\t動詞/自立\t五段・カ行促音便\t基本形 \n"
                     "EOS\n"),
                  sj("行く\n")},
        // サ変・－スル: the dictionary's U+2212 comes back as 0x817C.
        MeCabCase{"ConjugationTypeWithMinus", sj("愛する"),
                  sj("愛する\tアイスル\t動詞/自立\t") +
                      "\x83\x54\x95\xcf\x81\x45\x81\x7c\x83\x58\x83\x8b" + sj("\t基本形 \nEOS\n")},
        // ～ (0x8160) goes as the dictionary's 〜 and is the symbol it knows;
        // the numbers are unknown words, read as their surface forms.
        MeCabCase{"WaveDashIsASymbol",
                  "1\x81\x60"
                  "3",
                  sj("1\t1\t名詞/数\t\t \n") + "\x81\x60\t\x81\x60\t" +
                      sj("記号/一般\t\t \n3\t3\t名詞/数\t\t \nEOS\n")},
        MeCabCase{"MinusIsASymbol", "\x81\x7c", "\x81\x7c\t" + sj("ヒク\t記号/一般\t\t \nEOS\n")},
        MeCabCase{"UnknownWordReadsAsItsSurface", sj("ｘｙｚ"),
                  sj("ｘｙｚ\tｘｙｚ\t名詞/固有名詞/組織\t\t \nEOS\n")},
        // ChaSen has no token for a carriage return or a form feed; MeCab's
        // are left out. Tabs and spaces MeCab leaves out itself; the
        // ideographic space is a token for both.
        MeCabCase{"CrLfLineEnd", sj("猫\r\n"), sj("猫\tネコ\t名詞/一般\t\t \nEOS\n")},
        MeCabCase{"CarriageReturnAndFormFeedInside", sj("猫\r犬\f猫\r\r\n"),
                  sj("猫\tネコ\t名詞/一般\t\t \n犬\tイヌ\t名詞/一般\t\t \n"
                     "猫\tネコ\t名詞/一般\t\t \nEOS\n")},
        MeCabCase{"WhiteSpace", sj("猫 \t犬　猫"),
                  sj("猫\tネコ\t名詞/一般\t\t \n犬\tケン\t名詞/接尾/一般\t\t \n"
                     "　\t　\t記号/空白\t\t \n猫\tネコ\t名詞/一般\t\t \nEOS\n")},
        MeCabCase{"LineFeedAlone", "\n", "EOS\n"},
        MeCabCase{"ControlByteIsAToken",
                  "a\x01"
                  "b",
                  sj("a\ta\t名詞/固有名詞/組織\t\t \n\x01\t\x01\t記号/一般\t\t \n"
                     "b\tb\t名詞/固有名詞/組織\t\t \nEOS\n")},
        // 0x80 is no CP932 character and ≒ is in its NEC code: both come
        // back as the piece had them.
        MeCabCase{"BytesComeBackAsInThePiece", sj("猫") + "\x80\x87\x90",
                  sj("猫\tネコ\t名詞/一般\t\t \n") + "\x80\t\x80\t" + sj("記号/一般\t\t \n") +
                      "\x87\x90\t\x87\x90\t" + sj("名詞/サ変接続\t\t \nEOS\n")}),
    CaseName());

class MeCabUniDic : public testing::TestWithParam<MeCabCase> {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(opened(kUniDic), "") << "install unidic-mecab"; }
    static void TearDownTestSuite() { closeAnalyzerLibrary(); }
};

TEST_P(MeCabUniDic, WritesTheFiveFieldsAndTheBaseForms) {
    std::optional<PieceAnalysis> analysis = analyzePiece(GetParam().piece);
    ASSERT_TRUE(analysis.has_value());
    EXPECT_EQ(analysis->output, GetParam().output);
    EXPECT_EQ(analysis->baseForms, GetParam().baseForms);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeCabUniDic,
    testing::Values(MeCabCase{"Sentence", sj("吾輩は猫である。\n"),
                              sj("吾輩\tワガハイ\t代名詞\t\t \n"
                                 "は\tハ\t助詞/係助詞\t\t \n"
                                 "猫\tネコ\t名詞/普通名詞/一般\t\t \n"
                                 "で\tデ\t助動詞\t助動詞-ダ\t連用形-一般 \n"
                                 "ある\tアル\t動詞/非自立可能\t五段-ラ行\t終止形-一般 \n"
                                 "。\t。\t補助記号/句点\t\t \n"
                                 "EOS\n"),
                              sj("\n\n\nだ\n")},
                    // The base form is orthBase (する), not the lemma (為る).
                    MeCabCase{"BaseFormAsWritten", sj("し"),
                              sj("し\tシ\t動詞/非自立可能\tサ行変格\t連用形-一般 \nEOS\n"),
                              sj("する\n")},
                    // Its lemma is quoted for the comma in it.
                    MeCabCase{"QuotedFeature", sj("濶端"),
                              sj("濶端\tカタン\t名詞/固有名詞/人名/一般\t\t \nEOS\n")},
                    // ― (0x815C) goes as UniDic's — and is the symbol it knows; it comes
                    // back as 0x815C.
                    MeCabCase{"DashIsASymbol", sj("彼は――"),
                              sj("彼\tカレ\t代名詞\t\t \nは\tハ\t助詞/係助詞\t\t \n") +
                                  "\x81\x5c\t\x81\x5c\t" + sj("補助記号/一般\t\t \n") +
                                  "\x81\x5c\t\x81\x5c\t" + sj("補助記号/一般\t\t \nEOS\n")}),
    CaseName());

class MeCabSetUp : public testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("qelvon_mecab_test_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        closeAnalyzerLibrary();
        setenv("MECABRC", "/etc/mecabrc", 1);
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

TEST_F(MeCabSetUp, WhatItCannotUseIsSaidInItsOwnWords) {
    EXPECT_EQ(opened("/nonexistent/dic"),
              "param.cpp(69) [ifs] no such file or directory: /nonexistent/dic/dicrc");
    EXPECT_EQ(opened(kEucJpIpaDic), "the MeCab dictionary /var/lib/mecab/dic/ipadic is in EUC-JP; "
                                    "Qelvon needs a UTF-8 one (apt install mecab-ipadic-utf8)");
    // The set-up file is read even with a dictionary named.
    setenv("MECABRC", "/nonexistent/mecabrc", 1);
    EXPECT_EQ(opened(kIpaDic),
              "param.cpp(69) [ifs] no such file or directory: /nonexistent/mecabrc");
    EXPECT_EQ(openAnalyzerKind(), AnalyzerKind::None);
    EXPECT_EQ(analyzeSentence("x"), std::nullopt);
}

TEST_F(MeCabSetUp, WordsThatAreNotUtf8AreCleaned) {
    // MeCab quotes the line of a set-up file it cannot read, whatever bytes
    // it holds.
    const std::filesystem::path rc = dir_ / "garbage.rc";
    std::ofstream(rc, std::ios::binary) << "\xff\xfe\x80 no equals sign \xe3\x81\n";
    setenv("MECABRC", rc.c_str(), 1);
    const std::string why = opened(kIpaDic);
    EXPECT_TRUE(why.starts_with("param.cpp(77) [pos != std::string::npos] format error: ")) << why;
    EXPECT_NE(why.find("\uFFFD\uFFFD\uFFFD no equals sign \uFFFD"), std::string::npos) << why;
}

TEST_F(MeCabSetUp, DictionaryInAFolderWithSpaces) {
    const std::filesystem::path folder = dir_ / "dic with spaces";
    std::filesystem::create_directories(folder);
    for (const char* file : {"dicrc", "sys.dic", "matrix.bin", "char.bin", "unk.dic"}) {
        std::filesystem::create_symlink(std::filesystem::path(kIpaDic) / file, folder / file);
    }
    ASSERT_EQ(opened(folder.c_str()), "");
    EXPECT_EQ(analyzeSentence(sj("猫")), sj("猫\tネコ\t名詞/一般\t\t \nEOS\n"));
}

TEST_F(MeCabSetUp, BaseFormsOnlyWhenAsked) {
    ASSERT_TRUE(openAnalyzerLibrary(AnalyzerKind::MeCab, BaseFormRequest::NotAsked, kIpaDic));
    std::optional<PieceAnalysis> analysis = analyzePiece(sj("行って"));
    ASSERT_TRUE(analysis.has_value());
    EXPECT_EQ(analysis->baseForms, "");
    EXPECT_TRUE(analysis->output.starts_with(sj("行っ\tイッ\t"))) << analysis->output;
}

TEST_F(MeCabSetUp, LongPiecesAndLongRunsKeepEveryCharacter) {
    ASSERT_EQ(opened(kIpaDic), "");
    // A run of one letter is cut (MeCab's time on it grows with its
    // square), a long line into chunks: every byte is in a token, under one
    // closing line.
    for (const std::string& piece :
         {std::string(100000, 'a'), std::string(30000, '1') + sj("猫が走った、") + "\n", [] {
              std::string line;
              for (int i = 0; i < 5000; ++i) {
                  line += sj("猫が走った、");
              }
              return line;
          }()}) {
        std::optional<std::string> output = analyzeSentence(piece);
        ASSERT_TRUE(output.has_value());
        EXPECT_TRUE(output->ends_with("\nEOS\n"));
        std::string surfaces;
        int closingLines = 0;
        for (std::size_t start = 0; start < output->size();) {
            const std::size_t end = output->find('\n', start);
            const std::string line = output->substr(start, end - start);
            if (line == "EOS") {
                ++closingLines;
            } else {
                surfaces += line.substr(0, line.find('\t'));
            }
            start = end + 1;
        }
        EXPECT_EQ(closingLines, 1);
        std::string expected = piece;
        if (expected.ends_with('\n')) {
            expected.pop_back(); // a line feed is white space to MeCab
        }
        EXPECT_EQ(surfaces, expected);
    }
}

} // namespace
} // namespace qelvon
