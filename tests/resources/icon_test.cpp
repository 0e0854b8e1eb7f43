/*
 * Checks icons 102 and 103 at 16 and 32 pixels: the picture and mask sizes, how much of the square
 * is shown, and that drawing through the mask leaves the background alone. The parameterised test
 * sends each id and size through maskedCopyKeepsBackground, while the plain tests compare the two
 * icons with each other and ask for ids and sizes that do not exist.
 */
#include "resources/resources.h"
#include "tests/resources/masked_copy.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace qelvon::resources {
namespace {

using testing::maskedCopyKeepsBackground;

struct IconCase {
    int id;
    int size;
};
// GoogleTest finds this by the argument's namespace, so it has to stay beside IconCase; failures
// then show the id and size.
void PrintTo(const IconCase& c, std::ostream* os) {
    *os << "icon " << c.id << " at " << c.size;
}

class Icons : public ::testing::TestWithParam<IconCase> {};

TEST_P(Icons, HasItsSizeAndAMaskThatKeepsTheBackground) {
    const auto [id, size] = GetParam();
    const gfx::Bitmap picture = icon(id, size);
    const gfx::Bitmap mask = iconMask(id, size);
    // The sizes are asserted first because the masked copy below reads both bitmaps over the
    // picture's width and size rows.
    ASSERT_EQ(picture.width(), size);
    ASSERT_EQ(picture.height(), size);
    ASSERT_EQ(mask.width(), size);
    ASSERT_EQ(mask.height(), size);
    int shown = 0;
    EXPECT_TRUE(maskedCopyKeepsBackground(picture, 0, mask, 0, size, &shown));
    // Not empty, and not a filled square: a bowl with the corners clear.
    EXPECT_GT(shown, size * size / 4);
    // At size 16 more than 64 and fewer than 230 of the 256 pixels must show; at 32, more than 256
    // and fewer than 921 of 1024.
    EXPECT_LT(shown, size * size * 9 / 10);
    EXPECT_EQ(mask.at(0, 0), 0x00FFFFFFu);
}

INSTANTIATE_TEST_SUITE_P(CounterAndAnalysis, Icons,
                         ::testing::Values(IconCase{102, 16}, IconCase{102, 32}, IconCase{103, 16},
                                           IconCase{103, 32}),
                         [](const ::testing::TestParamInfo<IconCase>& param) {
                             // Test names must be unique and made of letters and digits, as in
                             // Icon102Size16.
                             return "Icon" + std::to_string(param.param.id) + "Size" +
                                    std::to_string(param.param.size);
                         });

TEST(Icons, AnalysisIconIsVisiblyDifferent) {
    for (int size : {16, 32}) {
        const gfx::Bitmap counter = icon(102, size);
        const gfx::Bitmap analysis = icon(103, size);
        int differing = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                differing += counter.at(x, y) != analysis.at(x, y);
            }
        }
        EXPECT_GT(differing, size * size / 4) << "size " << size;
    }
}

TEST(Icons, UnknownIdOrSizeGivesNothing) {
    EXPECT_EQ(icon(106, 32).width(), 0);
    EXPECT_EQ(iconMask(101, 16).width(), 0);
    EXPECT_EQ(icon(102, 0).width(), 0);
    EXPECT_EQ(iconMask(103, -4).height(), 0);
}

} // namespace
} // namespace qelvon::resources
