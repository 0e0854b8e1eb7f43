/*
 * Checks how one tab-separated field of an output line is picked out and compared. A table of
 * cases runs comparedField over whole lines, including ones with too few tabs. Separate tests give
 * fieldMatches the bare text of a field and isClosingLine a whole line. The tests share only
 * constants, so their order does not matter.
 */
#include "analysis/corpus/field_rule.h"
#include "sjis.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

namespace qelvon {
namespace {

struct FieldCase {
    const char* name;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of
    // dumping the object's bytes.
    friend void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }
    std::string line;
    // Counted from 0: in "a\tb\tc\td", field 3 is "d".
    int field;
    std::string compared;
};

class FieldRuleTest : public testing::TestWithParam<FieldCase> {};

TEST_P(FieldRuleTest, ComparedText) {
    const FieldCase& c = GetParam();
    // Starts non-empty so that a result that kept or appended to old scratch contents would fail
    // the comparison.
    std::string scratch = "left over";
    EXPECT_EQ(comparedField(c.line, c.field, scratch), c.compared);
}

// The two adjacent tabs leave field 3 empty, while field 4 is a single space.
const std::string kCat = sj("猫\tネコ\t名詞/一般\t\t ");
const std::string kDe = sj("で\tデ\t助動詞\t特殊・ダ\t連用形 ");

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldRuleTest,
    testing::Values(FieldCase{"Surface", kCat, 0, sj("猫")},
                    FieldCase{"PartOfSpeech", kCat, 2, sj("名詞/一般")},
                    FieldCase{"EmptyConjugationType", kCat, 3, ""},
                    FieldCase{"MiddleDotBecomesSlash", kDe, 3, sj("特殊/ダ")},
                    FieldCase{"MiddleDotStaysInOtherFields", sj("a\tb\t名・詞\tc"), 2,
                              sj("名・詞")},
                    FieldCase{"SurfaceOfALineWithoutTabs", "a", 0, "a"},
                    // Fewer tabs than the field number: the whole tab-wrapped line.
                    FieldCase{"TooFewFieldsGivesTheWrappedLine", "a", 2, "\ta\t"},
                    FieldCase{"TooFewFieldsForConjugation", "a\tb", 3, "\ta\tb\t"},
                    FieldCase{"WrappedLineGetsItsDotsReplaced", sj("x・y"), 3, "\tx/y\t"},
                    // Exactly as many fields as the field number: empty.
                    FieldCase{"AsManyFieldsAsTheNumberGivesEmpty", "a\tb", 2, ""},
                    FieldCase{"LastField", "a\tb\tc\td", 3, "d"},
                    FieldCase{"EmptyLine", "", 0, ""}),
    CaseName());

TEST(FieldRule, SurfaceMatchesByEqualityOthersByBeginning) {
    EXPECT_TRUE(fieldMatches(sj("猫"), kSurfaceField, sj("猫")));
    // The longer word begins with the wanted one, so a prefix test would wrongly accept it.
    EXPECT_FALSE(fieldMatches(sj("猫舌"), kSurfaceField, sj("猫")));
    EXPECT_TRUE(fieldMatches(sj("名詞/一般"), kPartOfSpeechField, sj("名詞")));
    EXPECT_FALSE(fieldMatches(sj("名詞/一般"), kPartOfSpeechField, sj("一般")));
    EXPECT_TRUE(fieldMatches(sj("五段/ラ行"), kConjugationField, sj("五段/")));
    EXPECT_TRUE(fieldMatches("anything", kPartOfSpeechField, ""));
    // Every text begins with the empty string, but only an empty surface equals it.
    EXPECT_FALSE(fieldMatches("anything", kSurfaceField, ""));
    EXPECT_TRUE(fieldMatches("", kSurfaceField, ""));
}

TEST(FieldRule, OnlyEosAloneIsTheClosingLine) {
    EXPECT_TRUE(isClosingLine("EOS"));
    // The word in the text: token lines.
    EXPECT_FALSE(isClosingLine("EOS\tr\tp\tt\tf "));
    EXPECT_FALSE(isClosingLine("xEOSy\tr\tp"));
    EXPECT_FALSE(isClosingLine("a\tEOS"));
    // One character short of the mark, then one too many: neither a prefix nor an extension
    // counts.
    EXPECT_FALSE(isClosingLine("EO"));
    EXPECT_FALSE(isClosingLine("EOSX"));
}

} // namespace
} // namespace qelvon
