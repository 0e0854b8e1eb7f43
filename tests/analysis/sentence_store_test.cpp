#include "analysis/corpus/compact_numbers.h"
#include "analysis/corpus/corpus.h"
#include "analysis/corpus/sentence_store.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qelvon {
namespace {

constexpr std::uint64_t k4G = std::uint64_t{1} << 32;

// Values around the 32-bit edge, with jumps over several 4 GiB steps at
// once, come back as they went in.
TEST(CompactNumbers, WideValuesComeBackWhole) {
    const std::vector<std::uint64_t> rising = {0,           5,       k4G - 2,     k4G - 1,
                                               k4G,         k4G,     k4G + 7,     3 * k4G + 1,
                                               3 * k4G + 1, 7 * k4G, 7 * k4G + 9, 40 * k4G};
    RisingList offsets;
    RarelyWideList lengths;
    for (std::uint64_t v : rising) {
        offsets.push_back(v);
        lengths.push_back(v);
    }
    ASSERT_EQ(offsets.size(), rising.size());
    ASSERT_EQ(lengths.size(), rising.size());
    for (std::size_t i = 0; i < rising.size(); ++i) {
        EXPECT_EQ(offsets[i], rising[i]) << i;
        EXPECT_EQ(lengths[i], rising[i]) << i;
    }
    // Out of order, as piece lengths come.
    RarelyWideList mixed;
    const std::vector<std::uint64_t> values = {k4G + 3, 1, k4G - 1, 0xFFFFFFFEu, 9 * k4G, 2};
    for (std::uint64_t v : values) {
        mixed.push_back(v);
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(mixed[i], values[i]) << i;
    }
}

TEST(CompactNumbers, PieceLengthsOverFourGibibytesAreKept) {
    PieceLengthList list;
    const std::vector<std::int64_t> lengths = {2, 5 * static_cast<std::int64_t>(k4G) + 11, 0, 3};
    for (std::int64_t n : lengths) {
        list.push_back(SentenceLength{n});
    }
    std::vector<std::int64_t> got;
    for (const SentenceLength& record : list) {
        got.push_back(record.length);
    }
    EXPECT_EQ(got, lengths);
    EXPECT_EQ(spectrumLength(list[1].length), INT32_MAX);
}

struct StoreCase {
    const char* name;
    std::string analysis;
};

// Outputs that are not all well-formed token lines: the store must give
// back each byte for byte.
const std::vector<StoreCase> kStoreCases = {
    {"Empty", ""},
    {"Closing", "EOS\n"},
    {"NoLastLineFeed", "a\tr\tp\t\t \nEOS"},
    {"EmptyLines", "\n\n\nEOS\n\n"},
    {"NulAndHighBytes", std::string("\0a\t\x81\x5e\n\xff\0\n", 10)},
    {"RepeatedLine", "x\n x\nx\nx\n x\nEOS\n"},
    {"LongLine", std::string(100000, '\x82') + "\n"},
};

class SentenceStoreRoundTrip : public testing::TestWithParam<StoreCase> {};

TEST_P(SentenceStoreRoundTrip, OutputsAndTextsComeBackByteForByte) {
    SentenceStore store;
    // Many lines before, so that the case's lines get numbers of two and
    // three 7-bit groups.
    std::string many;
    for (int i = 0; i < 20000; ++i) {
        many += 'w';
        many += std::to_string(i);
        many += '\n';
    }
    store.add("first", many);
    store.add(std::string("te\0xt", 5), GetParam().analysis);
    store.add("", "EOS\n");
    ASSERT_EQ(store.size(), 3u);
    EXPECT_EQ(store.analysis(0), many);
    EXPECT_EQ(store.analysis(1), GetParam().analysis);
    EXPECT_EQ(store.analysis(2), "EOS\n");
    EXPECT_EQ(store.text(0), "first");
    EXPECT_EQ(store.text(1), std::string_view("te\0xt", 5));
    EXPECT_EQ(store.text(2), "");
    // A copy stands alone.
    SentenceStore copy = store;
    store = SentenceStore();
    EXPECT_EQ(copy.analysis(1), GetParam().analysis);
    EXPECT_EQ(copy.text(0), "first");
}

INSTANTIATE_TEST_SUITE_P(Outputs, SentenceStoreRoundTrip, testing::ValuesIn(kStoreCases),
                         CaseName());

// Texts of a store that uses an image are the image's own bytes.
TEST(SentenceStore, TextsAreRangesOfTheImage) {
    const std::string image = "one.two.three.";
    SentenceStore store;
    store.useImage(image);
    store.add(std::string_view(image).substr(4, 4), "t\n");
    store.add(std::string_view(image).substr(8, 6), "t\nt\n");
    EXPECT_EQ(store.text(0).data(), image.data() + 4);
    EXPECT_EQ(store.text(1), "three.");
    EXPECT_EQ(store.lines().size(), 1u) << "the same line is kept once";
    int lines = 0;
    store.anyLine(1, [&](std::uint32_t id) {
        EXPECT_EQ(store.lines().line(id), "t\n");
        ++lines;
        return false;
    });
    EXPECT_EQ(lines, 2);
}

} // namespace
} // namespace qelvon
