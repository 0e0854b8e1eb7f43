/*
 * Checks how drawText breaks, cuts, clips, aligns and measures text by comparing whole canvases
 * pixel for pixel. A test draws on one Canvas with drawText, and expectLines builds a second
 * Canvas with textOut at the positions the layout should give; the two must match. Expected widths
 * and heights come from textExtent and the font's metrics, not from fixed numbers, so the tests
 * rest on textOut and textExtent being right. Where no drawing can be compared, the bounds of the
 * ink are checked instead.
 */
#include "platform/gfx/device_context.h"
#include "tests/gfx/canvas_picture.h"
#include "tests/gfx/text_fonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gfx {
namespace {

using testing::gothic;
using testing::inkBounds;
using testing::kPaper;

constexpr int kW = 200;
constexpr int kH = 80;

struct Canvas {
    // Declared before dc, which is constructed from it: members are initialised in this order.
    Bitmap bitmap{kW, kH, kPaper};
    DeviceContext dc{bitmap};
    Canvas() {
        dc.selectFont(gothic(-12));
        dc.setBackgroundMode(BackgroundMode::Transparent);
    }
    bool operator==(const Canvas& o) const {
        // Both canvases have the same fixed size, so one run over kW * kH pixels covers them.
        return std::equal(bitmap.data(), bitmap.data() + kW * kH, o.bitmap.data());
    }
};

int cell() {
    return metricsOf(gothic(-12)).height;
}

// The picture of lines drawn one by one with TextOut, a cell apart.
void expectLines(const Canvas& drawn, int x, int y, const std::vector<std::string>& lines) {
    Canvas want;
    for (const std::string& line : lines) {
        want.dc.textOut(x, y, line);
        y += cell();
    }
    EXPECT_TRUE(drawn == want);
}

TEST(DrawText, LineFeedsStartNewLines) {
    Canvas c;
    Rect r{4, 2, 190, 70};
    // The CR LF pair makes one break, not two: three lines, three cells high.
    int height = c.dc.drawText(r, "ab\ncd\r\nef", 0);
    EXPECT_EQ(height, 3 * cell());
    expectLines(c, 4, 2, {"ab", "cd", "ef"});
}

TEST(DrawText, WordBreakWrapsAtSpaces) {
    Canvas c;
    const int fits = c.dc.textExtent("alpha beta").cx;
    // Two pixels to spare hold the first two words but not a third, so the break falls before
    // "gamma".
    Rect r{0, 0, fits + 2, 70};
    int height = c.dc.drawText(r, "alpha beta gamma", kDrawTextWordBreak);
    EXPECT_EQ(height, 2 * cell());
    expectLines(c, 0, 0, {"alpha beta", "gamma"});
}

TEST(DrawText, WordBreakWrapsBetweenJapaneseCharacters) {
    Canvas c;
    // Room for four of the ten hiragana: lines of 4, 4 and 2.
    const int four = c.dc.textExtent(std::string(testing::kHiragana, 8)).cx;
    Rect r{0, 0, four, 70};
    int height = c.dc.drawText(r, testing::kHiragana, kDrawTextWordBreak);
    EXPECT_EQ(height, 3 * cell());
    const std::string all = testing::kHiragana;
    // The offsets are bytes, two to a character: 8, 8 and the last 4 give lines of 4, 4 and 2
    // characters.
    expectLines(c, 0, 0, {all.substr(0, 8), all.substr(8, 8), all.substr(16)});
}

TEST(DrawText, AWordWiderThanTheLineIsCutWhereItOverflows) {
    Canvas c;
    // Equal letters, room for three (and not four) of them on a line.
    Rect r{0, 0, c.dc.textExtent("nnn").cx + 1, 70};
    int height = c.dc.drawText(r, "nnnnnnnn", kDrawTextWordBreak);
    EXPECT_EQ(height, 3 * cell());
    expectLines(c, 0, 0, {"nnn", "nnn", "nn"});
}

TEST(DrawText, WordBreakDropsTheSpacesAtTheBreak) {
    Canvas c;
    Rect r{0, 0, c.dc.textExtent("ab").cx + 1, 70};
    EXPECT_EQ(c.dc.drawText(r, "ab   cd", kDrawTextWordBreak), 2 * cell());
    // "cd" at x 0 shows that none of the three spaces is carried over to the second line.
    expectLines(c, 0, 0, {"ab", "cd"});
}

TEST(DrawText, EndEllipsisCutsTheLineSoThatItFits) {
    Canvas c;
    const std::string text = "Analysis of a long term";
    const int width = 60;
    Rect r{10, 5, 10 + width, 30};
    // Without clipping, a line cut too late would leave ink past the rectangle, where the last
    // check can see it.
    c.dc.drawText(r, text, kDrawTextEndEllipsis | kDrawTextNoClip);
    // The longest beginning that fits with the ellipsis after it.
    std::string kept = text;
    while (!kept.empty() && c.dc.textExtent(kept + "...").cx > width) {
        kept.pop_back();
    }
    ASSERT_FALSE(kept.empty());
    expectLines(c, 10, 5, {kept + "..."});
    EXPECT_LE(inkBounds(c.bitmap, kPaper).right, 10 + width);
}

TEST(DrawText, EndEllipsisLeavesATextThatFits) {
    Canvas c;
    Rect r{0, 0, 150, 20};
    c.dc.drawText(r, testing::kWord, kDrawTextEndEllipsis | kDrawTextNoClip);
    expectLines(c, 0, 0, {testing::kWord});
}

TEST(DrawText, ClipsToTheRectangleUnlessNoClip) {
    Canvas clipped, unclipped;
    Rect r{0, 0, 20, 20};
    clipped.dc.drawText(r, testing::kHiragana, 0);
    unclipped.dc.drawText(r, testing::kHiragana, kDrawTextNoClip);
    EXPECT_LE(inkBounds(clipped.bitmap, kPaper).right, 20);
    // Unclipped, the line runs on to its end: its last glyph's ink ends
    // within its advance.
    const int extent = unclipped.dc.textExtent(testing::kHiragana).cx;
    ASSERT_GT(extent, 4 * 20);
    EXPECT_LE(inkBounds(unclipped.bitmap, kPaper).right, extent);
    EXPECT_GE(inkBounds(unclipped.bitmap, kPaper).right, extent - 3);
}

TEST(DrawText, CalcRectMeasuresAndDrawsNothing) {
    Canvas c;
    // One pixel square, so the size found below can only come from the text; the left and top stay
    // at 5.
    Rect r{5, 5, 6, 6};
    int height = c.dc.drawText(r, "ab\nlonger line", kDrawTextCalcRect);
    EXPECT_EQ(height, 2 * cell());
    EXPECT_EQ(r, (Rect{5, 5, 5 + c.dc.textExtent("longer line").cx, 5 + 2 * cell()}));
    EXPECT_TRUE(inkBounds(c.bitmap, kPaper).empty());
}

TEST(DrawText, ExternalLeadingAddsTheFontsLeadingBetweenLines) {
    Canvas c;
    Rect r{0, 0, 190, 70};
    int lead = metricsOf(gothic(-12)).externalLeading;
    // The leading is counted for both lines, the last one included.
    EXPECT_EQ(c.dc.drawText(r, "a\nb", kDrawTextExternalLeading), 2 * (cell() + lead));
}

TEST(DrawText, OpaqueFillsEachLinesExtent) {
    Canvas c;
    c.dc.setBackgroundMode(BackgroundMode::Opaque);
    c.dc.setBackgroundColor(0x00FFFFFF);
    Rect r{3, 4, 190, 70};
    c.dc.drawText(r, "ab", kDrawTextNoClip);
    // The opaque background also paints the blank parts of the cell, so the bounds are the full
    // extent, not just the glyphs' ink.
    EXPECT_EQ(inkBounds(c.bitmap, kPaper), (Rect{3, 4, 3 + c.dc.textExtent("ab").cx, 4 + cell()}));
}

TEST(DrawText, AlignsRightAndCentreInTheRectangle) {
    Canvas right, centre;
    Rect r{10, 0, 110, 20};
    right.dc.drawText(r, "ab", kDrawTextRight);
    centre.dc.drawText(r, "ab", kDrawTextCenter);
    const int cx = right.dc.textExtent("ab").cx;
    expectLines(right, 110 - cx, 0, {"ab"});
    // An odd remainder rounds down: were cx 13, the text would start at 10 + 87 / 2 = 53.
    expectLines(centre, 10 + (100 - cx) / 2, 0, {"ab"});
}

} // namespace
} // namespace gfx
