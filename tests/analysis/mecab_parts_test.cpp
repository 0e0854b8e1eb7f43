// The pieces of the MeCab binding that need no library: its features as the
// five fields and the base form, the cut at long runs of one class of
// character, the UTF-8 dictionary's vocabulary and the choice of analyzer.
#include "analysis/analyzer/analyzer.h"
#include "analysis/analyzer/analyzer_chunks.h"
#include "analysis/analyzer/cp932_round_trip.h"
#include "analysis/analyzer/dictionary_vocabulary.h"
#include "analysis/analyzer/mecab_output.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qelvon {
namespace {

struct TokenCase {
    const char* name;
    friend void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }
    MeCabLayout layout;
    std::string surface;
    std::string feature; // as MeCab gives it
    std::string line;    // the five fields
    std::string baseForm;
};

class MeCabToken : public testing::TestWithParam<TokenCase> {};

TEST_P(MeCabToken, WrittenAsTheFiveFieldsWithItsBaseForm) {
    const TokenCase& c = GetParam();
    std::string line;
    appendTokenLine(line, c.surface, c.feature, c.layout);
    EXPECT_EQ(line, c.line);
    std::string base;
    appendBaseForm(base, c.surface, c.feature, c.layout);
    EXPECT_EQ(base, c.baseForm);
}

TEST_P(MeCabToken, TheWriterThatRemembersFeaturesWritesTheSame) {
    // Twice, the second time from what it remembers; then with the same
    // features after other words, and with another surface form.
    const TokenCase& c = GetParam();
    MeCabTokenWriter writer(c.layout);
    for (int time = 0; time < 2; ++time) {
        std::string line = "before\n";
        std::string base = "stale";
        writer.write(line, &base, c.surface, c.feature);
        EXPECT_EQ(line, "before\n" + c.line) << time;
        EXPECT_EQ(base, c.baseForm) << time;
    }
    std::string line;
    writer.write(line, nullptr, "x", "名詞,一般,*,*,*,*,x,エックス,エックス");
    line.clear();
    writer.write(line, nullptr, c.surface, c.feature);
    EXPECT_EQ(line, c.line);
    std::string other;
    appendTokenLine(other, "他" + c.surface, c.feature, c.layout);
    line.clear();
    writer.write(line, nullptr, "他" + c.surface, c.feature);
    EXPECT_EQ(line, other);
}

TEST(MeCabTokenWriter, AFeatureTextThatChangedAtItsAddressIsReadAgain) {
    MeCabTokenWriter writer(MeCabLayout::IpaDic);
    std::string feature = "名詞,一般,*,*,*,*,猫,ネコ,ネコ";
    std::string line;
    writer.write(line, nullptr, "猫", feature);
    // The same bytes of memory now hold another word's features.
    const std::string dog = "名詞,一般,*,*,*,*,犬,イヌ,イヌ";
    ASSERT_LE(dog.size(), feature.capacity());
    const char* before = feature.data();
    feature.assign(dog);
    ASSERT_EQ(feature.data(), before);
    line.clear();
    std::string base;
    writer.write(line, &base, "犬", feature);
    EXPECT_EQ(line, "犬\tイヌ\t名詞/一般\t\t \n");
    EXPECT_EQ(base, "犬");
}

// The features are mecab-ipadic-utf8's and unidic-mecab 3.1.1's for these
// words.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeCabToken,
    testing::Values(
        TokenCase{"IpaDicNoun", MeCabLayout::IpaDic, "猫", "名詞,一般,*,*,*,*,猫,ネコ,ネコ",
                  "猫\tネコ\t名詞/一般\t\t \n", "猫"},
        TokenCase{"IpaDicThreeLevels", MeCabLayout::IpaDic, "吾輩",
                  "名詞,代名詞,一般,*,*,*,吾輩,ワガハイ,ワガハイ",
                  "吾輩\tワガハイ\t名詞/代名詞/一般\t\t \n", "吾輩"},
        TokenCase{"IpaDicConjugating", MeCabLayout::IpaDic, "行っ",
                  "動詞,自立,*,*,五段・カ行促音便,連用タ接続,行く,イッ,イッ",
                  "行っ\tイッ\t動詞/自立\t五段・カ行促音便\t連用タ接続 \n", "行く"},
        // An unknown word has seven features: no reading, its base form "*".
        TokenCase{"IpaDicUnknownWord", MeCabLayout::IpaDic, "ｘｙｚ", "名詞,固有名詞,組織,*,*,*,*",
                  "ｘｙｚ\tｘｙｚ\t名詞/固有名詞/組織\t\t \n", "ｘｙｚ"},
        TokenCase{"UniDicPronounAlone", MeCabLayout::UniDic, "吾輩",
                  "代名詞,*,*,*,*,*,ワガハイ,我が輩,吾輩,ワガハイ,吾輩,ワガハイ,漢,*,*,*,*,*,*,"
                  "体,ワガハイ,ワガハイ,ワガハイ,ワガハイ,0,*,*,11321954766299648,41189",
                  "吾輩\tワガハイ\t代名詞\t\t \n", "吾輩"},
        // The reading is the kana of the form as written (イッ), not its
        // pronunciation nor the lemma's; the base form orthBase, not the lemma
        // (為る).
        TokenCase{"UniDicConjugating", MeCabLayout::UniDic, "し",
                  "動詞,非自立可能,*,*,サ行変格,連用形-一般,スル,為る,し,シ,する,スル,和,*,*,*,*,"
                  "*,*,用,シ,スル,シ,スル,0,C5,*,5370298194469377,19537",
                  "し\tシ\t動詞/非自立可能\tサ行変格\t連用形-一般 \n", "する"},
        // A lemma holds a comma and is quoted: the fields after it keep
        // their places.
        TokenCase{"UniDicQuotedField", MeCabLayout::UniDic, "濶端",
                  "名詞,固有名詞,人名,一般,*,*,コデン,\"コデン-Köden,Kūtān\",濶端,カタン,濶端,"
                  "カタン,固,*,*,*,*,*,*,人名,カタン,カタン,カタン,カタン,*,*,*,"
                  "20340009468109312,73998",
                  "濶端\tカタン\t名詞/固有名詞/人名/一般\t\t \n", "濶端"},
        TokenCase{"UniDicUnknownWord", MeCabLayout::UniDic, "〓", "名詞,普通名詞,サ変可能,*,*,*",
                  "〓\t〓\t名詞/普通名詞/サ変可能\t\t \n", "〓"},
        // A quote inside a quoted field is doubled; what follows the closing
        // quote is no part of the field.
        TokenCase{"QuotedValueWithAQuote", MeCabLayout::IpaDic, "x",
                  "\"a,\"\"b\"\"\"tail,*,*,*,*,*,\"原\",\"ヨ,ミ\",*", "x\tヨ,ミ\ta,\"b\"\t\t \n",
                  "原"},
        // Only a damaged dictionary holds a tab or a line feed: each would
        // break the output's lines.
        TokenCase{"TabAndLineFeedBecomeSpaces", MeCabLayout::IpaDic, "x",
                  "名\t詞,一\n般,*,*,*,*,*,ヨミ,*", "x\tヨミ\t名 詞/一 般\t\t \n", "x"},
        // Fewer features than the reading's place: the surface form.
        TokenCase{"FeatureMissingAltogether", MeCabLayout::UniDic, "abc", "", "abc\tabc\t\t\t \n",
                  "abc"}),
    CaseName());

TEST(MeCabFeatures, CountedWithQuotedFieldsAsOne) {
    EXPECT_EQ(countFeatures("名詞,一般,*,*,*,*,猫,ネコ,ネコ"), 9u);
    EXPECT_EQ(countFeatures("a,\"b,c\",d"), 3u);
    EXPECT_EQ(countFeatures("\"a,\"\"b,\"\"c\",d"), 2u);
    EXPECT_EQ(countFeatures(""), 1u);
    EXPECT_EQ(countFeatures("a,"), 2u);
    EXPECT_EQ(layoutOfFeatureCount(9), MeCabLayout::IpaDic);
    EXPECT_EQ(layoutOfFeatureCount(29), MeCabLayout::UniDic);
    for (std::size_t other : {0u, 6u, 7u, 26u, 30u}) {
        EXPECT_EQ(layoutOfFeatureCount(other), std::nullopt) << other;
    }
}

TEST(MeCabTokens, CarriageReturnsAndFormFeedsAreLeftOut) {
    for (const char* surface : {"\r", "\f", "\r\r", "\r\f"}) {
        EXPECT_TRUE(isLeftOutToken(surface)) << surface;
    }
    for (const char* surface : {"a", "\r a", "\x01", "\xe3\x80\x80", "\t"}) {
        EXPECT_FALSE(isLeftOutToken(surface)) << surface;
    }
}

std::string joined(const std::vector<std::string_view>& parts) {
    std::string all;
    for (std::string_view part : parts) {
        all.append(part);
    }
    return all;
}

TEST(LongRuns, TextWithoutALongRunIsOnePart) {
    std::string prose;
    for (int i = 0; i < 400; ++i) {
        prose += "吾輩は猫である。abc 123 ";
    }
    const std::vector<std::string_view> parts = cutLongRuns(prose);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0], prose);
    EXPECT_TRUE(cutLongRuns("").empty());
    EXPECT_EQ(cutLongRuns(std::string(kMeCabRunLimit, 'a')).size(), 1u);
}

std::string repeated(std::string_view unit, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += unit;
    }
    return text;
}

TEST(LongRuns, ARunOfOneClassIsCutAtTheLimit) {
    struct Case {
        const char* name;
        std::string unit; // characters of one class
        int count;
    };
    const Case cases[] = {
        {"letters", "a", 2000},
        {"digits and letters", "a1", 600},
        {"full-width letters", "ａ", 700},
        {"katakana", "ア", 700},
        {"hiragana and katakana", "あア", 400},
        {"symbols", "！", 700},
        {"kanji", "猫", 700},
        {"ideographic spaces", "\xe3\x80\x80", 700},
        {"bytes that are not UTF-8", "\xff", 2000},
    };
    for (const Case& c : cases) {
        const std::string text = repeated(c.unit, c.count);
        const std::vector<std::string_view> parts = cutLongRuns(text);
        EXPECT_GT(parts.size(), 1u) << c.name;
        EXPECT_EQ(joined(parts), text) << c.name;
        for (std::string_view part : parts) {
            EXPECT_LE(part.size(), kMeCabRunLimit) << c.name;
            const auto first = static_cast<unsigned char>(part.front());
            EXPECT_FALSE(first >= 0x80 && first <= 0xBF) << c.name << ": cut inside a character";
        }
    }
    // The run's first part takes what comes before the run with it.
    const std::string text = "前 " + std::string(600, 'a');
    const std::vector<std::string_view> parts = cutLongRuns(text);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0], "前 " + std::string(kMeCabRunLimit, 'a'));
}

TEST(LongRuns, RunsOfDifferentClassesAreNotOneRun) {
    const std::string text = repeated("a", 500) + repeated("ア", 160) + repeated("猫", 160) +
                             repeated("！", 160) + repeated("a", 500);
    EXPECT_EQ(cutLongRuns(text).size(), 1u);
}

TEST(UniDicVocabulary, TheDashIsSentAsUnidicSpellsIt) {
    // ― (0x815C) is U+2015 as CP932 decodes it, an unknown word to UniDic;
    // it goes as U+2014 and comes back as 0x815C. ～ goes as 〜 in both
    // vocabularies.
    Cp932RoundTrip unidic("\x81\x5c\x81\x5c\x81\x60", nativeUtf8Dictionary());
    EXPECT_EQ(unidic.utf8(), "\u2014\u2014\u301C");
    EXPECT_EQ(unidic.toCp932(unidic.utf8()), "\x81\x5c\x81\x5c\x81\x60");
    Cp932RoundTrip ipadic("\x81\x5c\x81\x60", eucJpConvertedDictionary());
    EXPECT_EQ(ipadic.utf8(), "\u2015\u301C") << "IPAdic knows ― as CP932 decodes it";
}

TEST(AnalyzerChoice, NamesAndTheVariable) {
    EXPECT_EQ(parseAnalyzerChoice("chasen"), AnalyzerChoice::ChaSen);
    EXPECT_EQ(parseAnalyzerChoice("mecab"), AnalyzerChoice::MeCab);
    for (const char* other : {"", "ChaSen", "MeCab", "any", "mecab "}) {
        EXPECT_EQ(parseAnalyzerChoice(other), std::nullopt) << other;
    }
    const char* saved = std::getenv(kAnalyzerVariable);
    const std::string kept = saved != nullptr ? saved : "";
    unsetenv(kAnalyzerVariable);
    EXPECT_EQ(analyzerChoiceFromEnvironment(), AnalyzerChoice::Any);
    setenv(kAnalyzerVariable, "", 1);
    EXPECT_EQ(analyzerChoiceFromEnvironment(), AnalyzerChoice::Any);
    setenv(kAnalyzerVariable, "mecab", 1);
    EXPECT_EQ(analyzerChoiceFromEnvironment(), AnalyzerChoice::MeCab);
    setenv(kAnalyzerVariable, "juman", 1);
    EXPECT_EQ(analyzerChoiceFromEnvironment(), std::nullopt);
    if (saved != nullptr) {
        setenv(kAnalyzerVariable, kept.c_str(), 1);
    } else {
        unsetenv(kAnalyzerVariable);
    }
    EXPECT_EQ(analyzerNameOf(AnalyzerKind::MeCab), "MeCab");
    EXPECT_EQ(analyzerNameOf(AnalyzerKind::Newer), "ChaSen");
}

} // namespace
} // namespace qelvon
