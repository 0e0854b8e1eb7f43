// The bar the window draws from the build's progress: the lengths 0, 2, 4,
// ... once every step + 1 positions, step being the size read / 100.
#include "analysis_window/build_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qelvon {
namespace {

// The lengths the bar is set to while a file of size bytes is scanned,
// the counting run having found statusSize bytes.
std::vector<int> lengthsOf(std::size_t size, long long statusSize) {
    std::vector<int> lengths;
    const BuildProgressBar bar(size);
    Corpus corpus;
    buildCorpus(
        corpus, makeFileImage(std::string(size, 'x')), statusSize,
        [&](BuildPhase phase, double fraction) {
            if (phase == BuildPhase::Analysing && fraction > 0.0) {
                lengths.push_back(bar.lengthAt(fraction));
            }
        },
        [](std::string_view) { return std::optional<std::string>("EOS\n"); });
    return lengths;
}

TEST(BuildProgressBar, EachTickOfTheBuildGivesTheNextLengthTwoPixelsLonger) {
    struct Case {
        std::size_t size;
        long long statusSize;
        std::size_t ticks;
    };
    // A file that grew or shrank since it was counted is paced by what was
    // read: about 100 ticks, never one a byte, and the bar ends full.
    for (const Case c :
         {Case{250, 250, 84}, Case{300, 99, 75}, Case{0, 0, 2}, Case{20000, 20000, 99},
          Case{8'000'000, 8'000'000, 99}, Case{2'000'000, 14, 99}, Case{50, 10000, 52}}) {
        const std::vector<int> lengths = lengthsOf(c.size, c.statusSize);
        ASSERT_EQ(lengths.size(), c.ticks) << c.size;
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            ASSERT_EQ(lengths[i], static_cast<int>(2 * i)) << c.size << " bytes, tick " << i;
        }
    }
}

TEST(BuildProgressBar, BeforeTheFirstStepThereIsNothingToDraw) {
    const BuildProgressBar bar(1000);
    EXPECT_EQ(bar.lengthAt(0.0), -2);
    EXPECT_EQ(bar.lengthAt(10.0 / 1002.0), -2) << "position 10 of step 10 + 1";
    EXPECT_EQ(bar.lengthAt(11.0 / 1002.0), 0);
    EXPECT_EQ(bar.lengthAt(1.0), 2 * (1002 / 11 - 1));
    EXPECT_EQ(bar.lengthAt(2.0), bar.lengthAt(1.0)) << "a fraction past the end is the end";
}

} // namespace
} // namespace qelvon
