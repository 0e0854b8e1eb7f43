#include "resources/resources.h"
#include "theme/theme.h"

#include <gtest/gtest.h>

namespace qelvon {
namespace {

TEST(Theme, FontHeightsFollowThePointSizeAt96Dpi) {
    EXPECT_EQ(fontHeightForPoints(9), -12);
    EXPECT_EQ(fontHeightForPoints(8), -11); // 10.67 rounds to 11
    EXPECT_EQ(fontHeightForPoints(10), -13);
    EXPECT_EQ(fontHeightForPoints(12), -16);
}

TEST(Theme, ShadesShiftEachChannelAndClamp) {
    struct Case {
        gfx::ColorRef face;
        int delta;
        gfx::ColorRef expected;
    };
    const Case cases[] = {
        {gfx::rgb(0xD4, 0xD0, 0xC8), 16, gfx::rgb(0xE4, 0xE0, 0xD8)},
        {gfx::rgb(0xD4, 0xD0, 0xC8), -16, gfx::rgb(0xC4, 0xC0, 0xB8)},
        {gfx::rgb(250, 5, 128), 16, gfx::rgb(255, 21, 144)},
        {gfx::rgb(250, 5, 128), -16, gfx::rgb(234, 0, 112)},
        {gfx::rgb(255, 255, 255), 16, gfx::rgb(255, 255, 255)},
        {gfx::rgb(0, 0, 0), -16, gfx::rgb(0, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shadeOfFace(c.face, c.delta), c.expected) << std::hex << c.face << " " << c.delta;
    }
}

TEST(Theme, ObjectsAndColours) {
    Theme theme;
    EXPECT_EQ(theme.faceBrush, gfx::Brush::solid(gfx::kFaceColor));
    const gfx::ColorRef light = shadeOfFace(gfx::kFaceColor, 16);
    const gfx::ColorRef dark = shadeOfFace(gfx::kFaceColor, -16);
    EXPECT_NE(light, gfx::kFaceColor);
    EXPECT_NE(light, 0x00FFFFFFu);
    EXPECT_NE(dark, gfx::kFaceColor);
    EXPECT_EQ(theme.lightBrush, gfx::Brush::solid(light));
    EXPECT_EQ(theme.lightPen, gfx::Pen::solid(2, light));
    EXPECT_EQ(theme.darkBrush, gfx::Brush::solid(dark));
    EXPECT_EQ(theme.darkPen, gfx::Pen::solid(2, dark));
    EXPECT_EQ(theme.accentPen, gfx::Pen::solid(1, 0x0085F3FF));
    EXPECT_EQ(theme.textColor, 0x00404040u);
}

TEST(Theme, FontsAreTheNineAndEightPointGothic) {
    Theme theme;
    struct Case {
        const gfx::Font& font;
        int height;
    };
    for (const Case& c : {Case{theme.mainFont, -12}, Case{theme.smallFont, -11}}) {
        ASSERT_TRUE(c.font);
        EXPECT_EQ(c.font.params.height, c.height);
        EXPECT_EQ(c.font.params.weight, 0);
        EXPECT_EQ(c.font.params.charSet, gfx::kShiftJisCharSet);
        EXPECT_EQ(c.font.params.pitchAndFamily, gfx::kFamilySwiss | gfx::kVariablePitch);
        EXPECT_EQ(c.font.params.faceName, "MS UI Gothic");
        gfx::FontMetrics m = gfx::metricsOf(c.font);
        EXPECT_EQ(m.height - m.internalLeading, -c.height);
    }
}

TEST(Theme, LogoDeviceContextHoldsTheLogoBitmap) {
    Theme theme;
    ASSERT_TRUE(theme.logoDC);
    EXPECT_EQ(theme.logoDC->width(), 64);
    EXPECT_EQ(theme.logoDC->height(), 106);
    const gfx::Bitmap logo = resources::logoBitmap();
    for (int y = 0; y < logo.height(); y += 7) {
        for (int x = 0; x < logo.width(); x += 5) {
            ASSERT_EQ(theme.logoDC->getPixel(x, y), logo.at(x, y)) << x << "," << y;
        }
    }
}

} // namespace
} // namespace qelvon
