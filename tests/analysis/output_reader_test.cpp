/*
 * Checks how the text an analyzer puts out is split into fields and counted. readAll sends each
 * output through readOutputIntoTerms into three counters, finishes them, and has countsOf turn the
 * filled lists into maps that compare without regard to order. The parameterised cases each give
 * one output and the three maps expected of it. The tests after them cover what one output cannot
 * show: counts that add up across outputs, the order of a list's entries, and the cutting of the
 * closing line from an analysis.
 */
#include "analysis/corpus/output_reader.h"
#include "analysis/corpus/term_counter.h"
#include "sjis.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>

namespace qelvon {
namespace {

using Counts = std::map<std::string, std::int32_t>;

struct Read {
    Counts form, pos, conj;
};

// The map loses the order of the entries, so a test of order has to look at the list itself.
// emplace refuses a key the map already holds, which is how a term with two entries is caught
// instead of being merged.
Counts countsOf(const TermList& list) {
    Counts counts;
    for (const TermEntry& e : list.entries) {
        EXPECT_FALSE(e.term.empty());
        EXPECT_TRUE(counts.emplace(e.term, e.count).second) << "listed twice: " << e.term;
    }
    // The counters agree with the entries.
    EXPECT_EQ(list.distinct, static_cast<std::int32_t>(list.entries.size()));
    EXPECT_EQ(list.total,
              std::accumulate(list.entries.begin(), list.entries.end(), 0,
                              [](int sum, const TermEntry& e) { return sum + e.count; }));
    return counts;
}

Read readAll(const std::vector<std::string>& outputs) {
    TermList form, pos, conj;
    {
        // The counters fill lists declared outside this block, so the lists outlive them and can
        // still be read after it. One set of counters takes all the outputs, which makes counts
        // add up across them.
        TermCounter f(form), p(pos), c(conj);
        std::string scratch;
        for (const std::string& output : outputs) {
            readOutputIntoTerms(output, TermCounters{f, p, c}, scratch);
        }
        // The lists are read only after finish, and nothing is counted after it.
        f.finish();
        p.finish();
        c.finish();
    }
    return {countsOf(form), countsOf(pos), countsOf(conj)};
}

struct ReaderCase {
    const char* name;
    // GoogleTest finds this by argument lookup and prints the case's name in place of the bytes of
    // the struct.
    friend void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }
    std::string output;
    Counts form, pos, conj;
};

class OutputReaderTest : public testing::TestWithParam<ReaderCase> {};

TEST_P(OutputReaderTest, FieldsGoToTheirLists) {
    const ReaderCase& c = GetParam();
    Read read = readAll({c.output});
    EXPECT_EQ(read.form, c.form);
    EXPECT_EQ(read.pos, c.pos);
    EXPECT_EQ(read.conj, c.conj);
}

// In a line of five fields the first goes to form, the second is counted nowhere, the third and
// fourth go to pos and the last to conj. The space before the line feed belongs to the last field,
// so a field of one space is counted as a term.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputReaderTest,
    testing::Values(
        ReaderCase{"TokenLineAndEos",
                   sj("猫\tネコ\t名詞/一般\t\t \nEOS\n"),
                   {{sj("猫"), 1}},
                   {{sj("名詞/一般"), 1}},
                   {{" ", 1}}},
        ReaderCase{"ConjugationTypeCountsAsPartOfSpeech",
                   sj("で\tデ\t助動詞\t特殊・ダ\t連用形 \nEOS\n"),
                   {{sj("で"), 1}},
                   {{sj("助動詞"), 1}, {sj("特殊・ダ"), 1}},
                   {{sj("連用形 "), 1}}},
        ReaderCase{"EmptyFieldsArePassedOverButKeepTheirPlace",
                   "a\t\t\t\tb\n",
                   {{"a", 1}},
                   {},
                   {{"b", 1}}},
        // ／ becomes '/' in a part-of-speech place; in the field that ends a
        // line it stays.
        ReaderCase{"SolidusReplacedInPartOfSpeechOnly",
                   "a\tr\tx\x81\x5Ey\tz\x81\x5E\x81\x5E\tw\x81\x5E\n",
                   {{"a", 1}},
                   {{"x/y", 1}, {"z//", 1}},
                   {{"w\x81\x5E", 1}}},
        // ・ becomes '/' in the field that ends a line only.
        ReaderCase{"MiddleDotReplacedInConjugationOnly",
                   "a\tr\tp\x81\x45\tq\t\x81\x45\x62\n",
                   {{"a", 1}},
                   {{"p\x81\x45", 1}, {"q", 1}},
                   {{"/b", 1}}},
        // Pairs are bytes: a trail byte 0x81 followed by 0x5E is replaced.
        ReaderCase{"PairsAreBytesNotCharacters",
                   "a\tr\t\x82\x81\x5E\tt\tf\n",
                   {{"a", 1}},
                   {{"\x82/", 1}, {"t", 1}},
                   {{"f", 1}}},
        ReaderCase{
            "LineEndFieldBeginningWithEosIsNotCounted", "EOSX\nxEOS\n", {}, {}, {{"xEOS", 1}}},
        // Only the field that ends a line is checked for EOS.
        ReaderCase{"EosAsSurfaceFormIsCounted",
                   "EOS\tr\tp\tt\tf\n",
                   {{"EOS", 1}},
                   {{"p", 1}, {"t", 1}},
                   {{"f", 1}}},
        ReaderCase{"PositionZeroIsNeverASeparator", "\tb\n", {}, {}, {{"\tb", 1}}},
        ReaderCase{"BytesAfterTheLastSeparatorAreNoField", "a\tb", {{"a", 1}}, {}, {}},
        ReaderCase{"EmptyOutput", "", {}, {}, {}},
        ReaderCase{"SixFieldsAllCountedAsPartOfSpeech",
                   "a\tr\tp\tq\ts\tf\n",
                   {{"a", 1}},
                   {{"p", 1}, {"q", 1}, {"s", 1}},
                   {{"f", 1}}}),
    CaseName());

// One term begins with the whole of the other, so a comparison that stopped at the shorter one's
// end would merge them. In the second run 東京 comes first and third, which gives it 2.
TEST(TermCounting, EqualTermsOnlyShareAnEntry) {
    // 東 and 東京 are different terms, whichever comes first.
    std::string tou = sj("東\tr\tp\tt\tf\n");
    std::string toukyou = sj("東京\tr\tp\tt\tf\n");
    Read first = readAll({tou, toukyou});
    EXPECT_EQ(first.form, (Counts{{sj("東"), 1}, {sj("東京"), 1}}));
    Read second = readAll({toukyou, tou, toukyou});
    EXPECT_EQ(second.form, (Counts{{sj("東"), 1}, {sj("東京"), 2}}));
}

// The second "x" raises the count of its entry but does not move it to the front: x, y, x, z
// leaves z, y, x, with 3 entries and a total of 4.
TEST(TermCounting, ListIsNewestFirstBeforeSorting) {
    TermList list;
    TermCounter counter(list);
    for (const char* term : {"x", "y", "x", "z"}) {
        counter.count(term);
    }
    counter.finish();
    ASSERT_EQ(list.entries.size(), 3u);
    EXPECT_EQ(list.entries[0].term, "z");
    EXPECT_EQ(list.entries[1].term, "y");
    EXPECT_EQ(list.entries[2].term, "x");
    EXPECT_EQ(list.entries[2].count, 2);
    EXPECT_EQ(list.total, 4);
}

// The cut is by bytes, not by lines: "a\tb\nEOS\n" has 8 bytes and keeps 5, so the E stays when a
// line feed ends the text. Text of three bytes or fewer gives empty text.
TEST(StandardViewText, LeavesOutTheLastThreeBytesWithoutReadingBeforeTheStart) {
    EXPECT_EQ(analysisWithoutClosingLine("a\tb\nEOS\n"), "a\tb\nE");
    EXPECT_EQ(analysisWithoutClosingLine("a\tb\nEOS"), "a\tb\n");
    EXPECT_EQ(analysisWithoutClosingLine("EOS"), "");
    EXPECT_EQ(analysisWithoutClosingLine("ab"), "");
    EXPECT_EQ(analysisWithoutClosingLine(""), "");
}

} // namespace
} // namespace qelvon
