#include "analysis/corpus/corpus_builder.h"
#include "analysis/corpus/output_reader.h"
#include "analysis/corpus/term_counter.h"
#include "analysis/corpus/term_sort.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace qelvon {
namespace {

using Entries = std::vector<std::pair<std::string, int>>;

std::vector<TermEntry> listOf(const Entries& entries) {
    std::vector<TermEntry> list;
    for (const auto& [term, count] : entries) {
        list.push_back({term, count});
    }
    return list;
}

Entries entriesOf(const std::vector<TermEntry>& list) {
    Entries entries;
    for (const TermEntry& e : list) {
        entries.emplace_back(e.term, e.count);
    }
    return entries;
}

struct SortCase {
    const char* name;
    friend void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }
    Entries before;
    SortOrder byTerm;
    Entries after;
};

class SortTest : public testing::TestWithParam<SortCase> {};

TEST_P(SortTest, Order) {
    const SortCase& c = GetParam();
    std::vector<TermEntry> list = listOf(c.before);
    sortTermList(list, c.byTerm);
    EXPECT_EQ(entriesOf(list), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortTest,
    testing::Values(SortCase{"ByCountDescendingAndStable",
                             {{"b", 1}, {"a", 3}, {"ab", 2}, {"c", 3}},
                             kByCount,
                             {{"a", 3}, {"c", 3}, {"ab", 2}, {"b", 1}}},
                    SortCase{"ByTerm",
                             {{"b", 1}, {"a", 3}, {"ab", 2}, {"c", 3}},
                             kByTerm,
                             {{"a", 3}, {"ab", 2}, {"b", 1}, {"c", 3}}},
                    // A term comes before every longer term it begins, and the order is
                    // a true order whatever the starting order.
                    SortCase{"PrefixFirst",
                             {{"ab", 1}, {"b", 1}, {"a", 1}},
                             kByTerm,
                             {{"a", 1}, {"ab", 1}, {"b", 1}}},
                    SortCase{"NotJustTheShorterLength",
                             {{"ab", 1}, {"aa", 1}, {"a", 1}},
                             kByTerm,
                             {{"a", 1}, {"aa", 1}, {"ab", 1}}},
                    // Unsigned bytes: ASCII, lead bytes 0x81-0x9F, half-width katakana,
                    // lead bytes 0xE0-0xFC.
                    SortCase{
                        "UnsignedBytes",
                        {{"\xe0\x40", 1}, {"\xb1", 1}, {"\x81\x40", 1}, {"a", 1}, {"\x7f", 1}},
                        kByTerm,
                        {{"a", 1}, {"\x7f", 1}, {"\x81\x40", 1}, {"\xb1", 1}, {"\xe0\x40", 1}}},
                    SortCase{"HighestCountThirdBecomesFirst",
                             {{"x", 1}, {"y", 2}, {"z", 9}},
                             kByCount,
                             {{"z", 9}, {"y", 2}, {"x", 1}}},
                    SortCase{"OtherValueLeavesTheList",
                             {{"b", 1}, {"a", 3}},
                             static_cast<SortOrder>(2),
                             {{"b", 1}, {"a", 3}}},
                    SortCase{"Empty", {}, kByTerm, {}}),
    CaseName());

// Terms that share their first eight bytes or more, and terms with zero
// bytes in them, each order in both orders as a plain stable sort of the
// strings (and of the counts) does, whatever order they start in.
TEST(Sort, EveryListSortsAsAStableSortOfItsStringsOrCounts) {
    std::mt19937 random(7);
    const std::string bytes("\0\x01a\x7f\x81\x9f\xe0\xff", 8);
    for (int round = 0; round < 200; ++round) {
        std::vector<TermEntry> list;
        const std::string shared(random() % 12, 'a');
        for (int i = 0, n = static_cast<int>(random() % 40); i < n; ++i) {
            std::string term = random() % 2 == 0 ? shared : std::string();
            for (int length = 1 + static_cast<int>(random() % 4); length > 0; --length) {
                term += bytes[random() % bytes.size()];
            }
            list.push_back({term, 1 + static_cast<int>(random() % 4)});
        }
        for (SortOrder order : {kByTerm, kByCount}) {
            std::vector<TermEntry> expected = list;
            std::stable_sort(expected.begin(), expected.end(),
                             [&](const TermEntry& a, const TermEntry& b) {
                                 return order == kByTerm ? a.term < b.term : a.count > b.count;
                             });
            std::vector<TermEntry> sorted = list;
            sortTermList(sorted, order);
            EXPECT_EQ(entriesOf(sorted), entriesOf(expected)) << round;
        }
    }
}

TEST(Sort, EqualCountsKeepTheOrderTheTermOrderLeft) {
    std::vector<TermEntry> list = listOf({{"c", 2}, {"a", 2}, {"d", 5}, {"b", 2}});
    sortTermList(list, kByTerm);
    sortTermList(list, kByCount);
    EXPECT_EQ(entriesOf(list), (Entries{{"d", 5}, {"a", 2}, {"b", 2}, {"c", 2}}));
}

TEST(Sort, AfterBuildingEqualCountsListTheLaterTermFirst) {
    Corpus corpus;
    FileImage image = makeFileImage("x\ny\nx\nz\nw\nw\n");
    buildCorpus(corpus, image, 12, nullptr, [](std::string_view piece) {
        return std::optional<std::string>(std::string(piece.substr(0, 1)) + "\tr\tp\t\t \nEOS\n");
    });
    EXPECT_EQ(entriesOf(corpus.formList.entries),
              (Entries{{"w", 2}, {"x", 2}, {"z", 1}, {"y", 1}}));
    EXPECT_EQ(corpus.formDistinct(), 4);
    EXPECT_EQ(corpus.formTotal(), 6);
    EXPECT_EQ(entriesOf(corpus.posList.entries), (Entries{{"p", 6}}));
    EXPECT_EQ(entriesOf(corpus.conjList.entries), (Entries{{" ", 6}}));
}

// The build counts a line seen before from what its first reading found:
// the lists must come out as reading every output in full gives them, also
// for outputs whose first byte is a separator (which then is not one, so
// the first field runs into the next lines), lines met both there and
// elsewhere, and a last line without a line feed.
TEST(Count, BuildListsTermsAsReadingEachOutputInFull) {
    const std::map<char, std::string> outputs = {
        {'a', "A\tr\tp1\tq\tc1\nB\tr\tp2\t\tc2\nEOS\n"},
        {'b', "\tA\tr\tp1\nA\tr\tp1\tq\tc1\nEOS\n"},
        {'c', "\nA\tr\tp3\tc3\nEOS\n"},
        {'d', "B\tr\tp2\t\tc2\nA\tr\tp1\tq\tc1\nC\tr\tp4\tx"},
        {'e', ""},
        {'f', "A\tr\tp1\tq\tc1\n\tA\tr\tp1\n\nA\tr\tp3\tc3\nD\tr\tp\x81\x5E"
              "5\tc\x81\x45\nEOS\n"},
    };
    const std::string pieces = "abfacdbdaecfdb";
    std::string file;
    for (char p : pieces) {
        file += p;
        file += '\n';
    }
    Corpus corpus;
    FileImage image = makeFileImage(file);
    buildCorpus(corpus, image, 12, nullptr, [&](std::string_view piece) {
        return std::optional<std::string>(outputs.at(piece[0]));
    });

    TermList form, pos, conj;
    {
        TermCounter f(form), p(pos), c(conj);
        std::string scratch;
        for (char piece : pieces) {
            readOutputIntoTerms(outputs.at(piece), TermCounters{f, p, c}, scratch);
        }
        f.finish();
        p.finish();
        c.finish();
    }
    for (TermList* read : {&form, &pos, &conj}) {
        sortTermList(read->entries, kByCount); // as the build leaves them
    }
    ASSERT_EQ(corpus.sentenceCount, static_cast<std::int32_t>(pieces.size()));
    for (const auto& [built, read] :
         {std::pair{&corpus.formList, &form}, std::pair{&corpus.posList, &pos},
          std::pair{&corpus.conjList, &conj}}) {
        EXPECT_EQ(entriesOf(built->entries), entriesOf(read->entries));
        EXPECT_EQ(built->total, read->total);
        EXPECT_EQ(built->distinct, read->distinct);
    }
    EXPECT_GT(form.distinct, 4); // the fixture reaches the cases above
}

} // namespace
} // namespace qelvon
