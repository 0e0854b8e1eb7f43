/*
 * Hand-made term lists go through compareTermLists, and the rows that come back are checked
 * against G² figures worked out from expected counts. listOf sums a list's total from its counts,
 * so rates and expected counts rest on the entries alone. The cases cover terms in one list or
 * both, ties, and lists without tokens.
 */
#include "analysis/corpus/keyness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qelvon {
namespace {

TermList listOf(const std::vector<TermEntry>& entries) {
    TermList list;
    list.entries = entries;
    list.distinct = static_cast<std::int32_t>(entries.size());
    for (const TermEntry& e : entries) {
        list.total += e.count;
    }
    return list;
}

TEST(Keyness, FiguresOfEveryTermOfEitherList) {
    // A: 100 tokens, B: 300.
    const TermList a = listOf({{"x", 40}, {"y", 10}, {"z", 50}});
    const TermList b = listOf({{"y", 30}, {"w", 90}, {"z", 180}});
    const std::vector<KeynessRow> rows = compareTermLists(a, b);
    ASSERT_EQ(rows.size(), 4u);
    auto find = [&](const std::string& term) {
        for (const KeynessRow& r : rows) {
            if (r.term == term) {
                return r;
            }
        }
        // ASSERT_ macros need a void function, so a missing term is recorded here and an empty row
        // lets the remaining checks run.
        ADD_FAILURE() << term;
        return KeynessRow{};
    };
    // x: 40 in A, 0 in B. E_A = 100 × 40 / 400 = 10: G² = 2 × 40 ln 4.
    const KeynessRow x = find("x");
    EXPECT_EQ(x.countA, 40);
    EXPECT_EQ(x.countB, 0);
    EXPECT_DOUBLE_EQ(x.per10kA, 4000.0);
    EXPECT_DOUBLE_EQ(x.per10kB, 0.0);
    EXPECT_NEAR(x.g2, 80 * std::log(4.0), 1e-9);
    EXPECT_EQ(x.side, KeySide::kA);
    // y: the same rate in both (10 of 100, 30 of 300): G² 0, neither side.
    const KeynessRow y = find("y");
    // Exact equality can be asked for: the expected counts are 10 and 30, the counts themselves,
    // so both logarithms are ln 1.
    EXPECT_EQ(y.g2, 0.0);
    EXPECT_EQ(y.side, KeySide::kNeither);
    // z: 50 and 180 of 230; E_A = 57.5, E_B = 172.5.
    const KeynessRow z = find("z");
    EXPECT_NEAR(z.g2, 2 * (50 * std::log(50 / 57.5) + 180 * std::log(180 / 172.5)), 1e-9);
    EXPECT_EQ(z.side, KeySide::kB);
    // The most characteristic first, ties of G² by term.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_TRUE(rows[i - 1].g2 > rows[i].g2 ||
                    (rows[i - 1].g2 == rows[i].g2 && rows[i - 1].term < rows[i].term));
    }
}

TEST(Keyness, EqualFiguresAreOrderedByTerm) {
    // a and b each give 4 ln 2, c gives 8 ln 2. b is entered before a, so rows left in input order
    // would fail.
    const std::vector<KeynessRow> rows =
        compareTermLists(listOf({{"b", 2}, {"a", 2}}), listOf({{"c", 4}}));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].term, "c");
    EXPECT_EQ(rows[1].term, "a");
    EXPECT_EQ(rows[2].term, "b");
}

TEST(Keyness, AnEmptyListGivesRatesOfZeroAndNoSide) {
    // A's total is 0, so its rate cannot be a plain division. The expected count in B is 3 × 3 / 3
    // = 3, the count itself, hence G² 0.
    const std::vector<KeynessRow> rows = compareTermLists(listOf({}), listOf({{"a", 3}}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].per10kA, 0.0);
    EXPECT_DOUBLE_EQ(rows[0].per10kB, 10000.0);
    EXPECT_EQ(rows[0].g2, 0.0);
    EXPECT_EQ(rows[0].side, KeySide::kNeither);
    EXPECT_TRUE(compareTermLists(listOf({}), listOf({})).empty());
}

} // namespace
} // namespace qelvon
