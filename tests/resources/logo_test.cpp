#include "resources/resources.h"
#include "tests/resources/masked_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace qelvon::resources {
namespace {

using testing::maskedCopyKeepsBackground;

// The logo as the analysis window changes it after the help text: the strip
// and its mask copied over picture rows 20-30 and mask rows 62-72.
gfx::Bitmap withNamePlate(gfx::Bitmap logo) {
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 64; ++x) {
            logo.row(20 + y)[x] = logo.at(x, 84 + y);
            logo.row(62 + y)[x] = logo.at(x, 95 + y);
        }
    }
    return logo;
}

TEST(Logo, Is64By106) {
    const gfx::Bitmap logo = logoBitmap();
    EXPECT_EQ(logo.width(), 64);
    EXPECT_EQ(logo.height(), 106);
}

TEST(Logo, MaskedBowlLeavesTheBackgroundAroundIt) {
    const gfx::Bitmap logo = logoBitmap();
    int shown = 0;
    EXPECT_TRUE(maskedCopyKeepsBackground(logo, 0, logo, 42, 42, &shown));
    // A bowl, not a speck: well over a third of the 64 x 42 picture.
    EXPECT_GT(shown, 64 * 42 / 3);
}

TEST(Logo, BowlStandsClearOfThePictureEdges) {
    // A bowl touching an edge would be cut off where the window shows it.
    const gfx::Bitmap logo = logoBitmap();
    for (int x = 0; x < 64; ++x) {
        EXPECT_EQ(logo.at(x, 42), 0x00FFFFFFu) << "top, x " << x;
        EXPECT_EQ(logo.at(x, 83), 0x00FFFFFFu) << "bottom, x " << x;
    }
    for (int y = 42; y < 84; ++y) {
        EXPECT_EQ(logo.at(0, y), 0x00FFFFFFu) << "left, row " << y;
        EXPECT_EQ(logo.at(63, y), 0x00FFFFFFu) << "right, row " << y;
    }
}

TEST(Logo, BowlIsShadedNotFlat) {
    const gfx::Bitmap logo = logoBitmap();
    std::set<gfx::ColorRef> colors;
    unsigned brightest = 0, darkest = 255 * 3;
    for (int y = 0; y < 42; ++y) {
        for (int x = 0; x < 64; ++x) {
            if (logo.at(x, 42 + y) == 0) {
                const gfx::ColorRef c = logo.at(x, y);
                colors.insert(c);
                const unsigned sum = gfx::redOf(c) + gfx::greenOf(c) + gfx::blueOf(c);
                brightest = std::max(brightest, sum);
                darkest = std::min(darkest, sum);
            }
        }
    }
    EXPECT_GT(colors.size(), 100u);
    EXPECT_GT(brightest - darkest, 300u); // a highlight and deep shadow
}

TEST(Logo, MaskedNamePlateStripLeavesTheBackground) {
    const gfx::Bitmap logo = logoBitmap();
    int shown = 0;
    EXPECT_TRUE(maskedCopyKeepsBackground(logo, 84, logo, 95, 11, &shown));
    EXPECT_GT(shown, 0);
}

TEST(Logo, NamePlateLaidOverKeepsTheMaskedCopyAndTheBowl) {
    const gfx::Bitmap plain = logoBitmap();
    const gfx::Bitmap plated = withNamePlate(plain);
    EXPECT_TRUE(maskedCopyKeepsBackground(plated, 0, plated, 42, 42));

    // The plate lies on the bowl: the silhouette is the same, with no hole
    // and nothing sticking out.
    int changed = 0;
    for (int y = 0; y < 42; ++y) {
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(plated.at(x, 42 + y), plain.at(x, 42 + y)) << "(" << x << ", " << y << ")";
            changed += plated.at(x, y) != plain.at(x, y);
        }
    }
    // And it shows: a label of a few hundred pixels, not the whole band.
    EXPECT_GT(changed, 200);
    EXPECT_LT(changed, 64 * 11 * 2 / 3);
}

} // namespace
} // namespace qelvon::resources
