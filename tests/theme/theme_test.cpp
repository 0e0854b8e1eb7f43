/*
 * Checks the Theme's drawing tools by what they paint rather than only by their fields. Pens,
 * brushes and text are drawn on small white bitmaps, whose pixels are then counted and compared
 * with colours written out here. Fonts are checked by their parameters and metrics, and the logo
 * by sampling its pixels against the resource bitmap. The helpers tell painted from unpainted by
 * white alone, so a tool that painted white would seem to paint nothing.
 */
#include "resources/resources.h"
#include "theme/theme.h"

#include <gtest/gtest.h>

#include <set>

namespace qelvon {
namespace {

// A point is 1/72 inch, so 9 points at 96 dpi are 9 * 96 / 72 = 12 pixels. The result is negative,
// which in a Windows font height asks for the character height without internal leading.
TEST(Theme, FontHeightsFollowThePointSizeAt96Dpi) {
    EXPECT_EQ(fontHeightForPoints(9), -12);
    EXPECT_EQ(fontHeightForPoints(8), -11); // 10.67 rounds to 11
    EXPECT_EQ(fontHeightForPoints(10), -13);
    EXPECT_EQ(fontHeightForPoints(12), -16);
}

// The cases with 250 and 5 reach both ends: 250 + 16 = 266 stops at 255, and 5 - 16 = -11 stops at
// 0, while the other channels still move by the full 16.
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

// A white sheet: none of the Theme's colours is white.
constexpr gfx::ColorRef kPaper = 0x00FFFFFF;

// The colours of the pixels that a drawing changed on a white sheet, and
// how many it changed.
struct Painted {
    std::set<gfx::ColorRef> colours;
    int pixels = 0;
};

// The right and bottom edges of the area are excluded, so {20, 0, 21, 20} is the single column x =
// 20, rows 0 to 19.
Painted paintedOn(const gfx::Bitmap& sheet, gfx::Rect area) {
    Painted painted;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (sheet.at(x, y) != kPaper) {
                painted.colours.insert(sheet.at(x, y));
                ++painted.pixels;
            }
        }
    }
    return painted;
}

// A pen's strokes: a horizontal line in the top half of the sheet, a
// vertical one in the bottom half; the width of each is the number of
// pixels it painted across its middle.
struct Stroke {
    std::set<gfx::ColorRef> colours;
    int horizontalWidth = 0;
    int verticalWidth = 0;
};

Stroke strokeOf(const gfx::Pen& pen) {
    gfx::Bitmap sheet(40, 40, kPaper);
    gfx::DeviceContext dc(sheet);
    dc.selectPen(pen);
    dc.moveTo(5, 8);
    dc.lineTo(35, 8);
    dc.moveTo(20, 25);
    dc.lineTo(20, 38);
    Stroke stroke;
    stroke.colours = paintedOn(sheet, {0, 0, 40, 40}).colours;
    // Column 20 crosses the horizontal line midway, and stopping at row 20 keeps out the vertical
    // line, which starts at row 25. A pen 2 wide gives 2 pixels here.
    stroke.horizontalWidth = paintedOn(sheet, {20, 0, 21, 20}).pixels;
    // Row 30 lies well inside the vertical line's run from 25 to 38, so the shape of its ends does
    // not affect the count.
    stroke.verticalWidth = paintedOn(sheet, {0, 30, 40, 31}).pixels;
    return stroke;
}

// What a brush paints into a 10 x 10 rectangle.
Painted fillOf(const gfx::Brush& brush) {
    gfx::Bitmap sheet(20, 20, kPaper);
    gfx::DeviceContext dc(sheet);
    dc.fillRect({5, 5, 15, 15}, brush);
    // The whole sheet is scanned, not just the rectangle, so paint spilling outside it would raise
    // the count above 10 * 10 = 100.
    return paintedOn(sheet, {0, 0, 20, 20});
}

TEST(Theme, PensAndBrushesPaintTheirColoursAndWidths) {
    // The shades below are those of this face colour.
    ASSERT_EQ(gfx::kFaceColor, gfx::rgb(0xD4, 0xD0, 0xC8));
    const gfx::ColorRef light = gfx::rgb(0xE4, 0xE0, 0xD8); // 16 more a channel
    const gfx::ColorRef dark = gfx::rgb(0xC4, 0xC0, 0xB8);  // 16 less
    Theme theme;
    struct BrushCase {
        const char* name;
        // Refers to the Theme's own member, so the Theme has to outlive the cases.
        const gfx::Brush& brush;
        gfx::ColorRef colour;
    };
    for (const BrushCase& c : {BrushCase{"faceBrush", theme.faceBrush, gfx::kFaceColor},
                               BrushCase{"lightBrush", theme.lightBrush, light},
                               BrushCase{"darkBrush", theme.darkBrush, dark}}) {
        const Painted painted = fillOf(c.brush);
        EXPECT_EQ(painted.colours, std::set<gfx::ColorRef>{c.colour}) << c.name;
        EXPECT_EQ(painted.pixels, 100) << c.name;
    }
    struct PenCase {
        const char* name;
        const gfx::Pen& pen;
        gfx::ColorRef colour;
        int width;
    };
    for (const PenCase& c :
         {PenCase{"lightPen", theme.lightPen, light, 2}, PenCase{"darkPen", theme.darkPen, dark, 2},
          PenCase{"accentPen", theme.accentPen, 0x0085F3FF, 1}}) {
        const Stroke stroke = strokeOf(c.pen);
        EXPECT_EQ(stroke.colours, std::set<gfx::ColorRef>{c.colour}) << c.name;
        EXPECT_EQ(stroke.horizontalWidth, c.width) << c.name;
        EXPECT_EQ(stroke.verticalWidth, c.width) << c.name;
    }
}

TEST(Theme, TextIsDrawnInTheTextColour) {
    Theme theme;
    gfx::Bitmap sheet(30, 20, kPaper);
    gfx::DeviceContext dc(sheet);
    dc.selectFont(theme.mainFont);
    dc.setTextColor(theme.textColor);
    // Keeps the text's background unpainted, leaving the glyph's own pixels as the ones drawn.
    dc.setBackgroundMode(gfx::BackgroundMode::Transparent);
    dc.textOut(2, 2, "\x81\xa1"); // ■, whose inside the glyph covers fully
    int inTextColour = 0;
    for (int y = 0; y < sheet.height(); ++y) {
        for (int x = 0; x < sheet.width(); ++x) {
            // Compared with a literal rather than theme.textColor, so a changed theme colour fails
            // here too.
            inTextColour += sheet.at(x, y) == 0x00404040u;
        }
    }
    EXPECT_GE(inTextColour, 25);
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
        // Ties the metrics to the requested height: for mainFont, the cell height less its
        // internal leading must be 12.
        EXPECT_EQ(m.height - m.internalLeading, -c.height);
    }
}

TEST(Theme, LogoDeviceContextHoldsTheLogoBitmap) {
    Theme theme;
    // Ends the test before the lines below dereference a null logoDC.
    ASSERT_TRUE(theme.logoDC);
    EXPECT_EQ(theme.logoDC->width(), 64);
    EXPECT_EQ(theme.logoDC->height(), 106);
    const gfx::Bitmap logo = resources::logoBitmap();
    // Steps of 7 and 5 sample a grid instead of comparing every pixel. For a 64 x 106 logo that is
    // 16 rows, 0 to 105, by 13 columns, 0 to 60.
    for (int y = 0; y < logo.height(); y += 7) {
        for (int x = 0; x < logo.width(); x += 5) {
            ASSERT_EQ(theme.logoDC->getPixel(x, y), logo.at(x, y)) << x << "," << y;
        }
    }
}

} // namespace
} // namespace qelvon
