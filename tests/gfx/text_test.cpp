/*
 * Checks how a font request turns into cell metrics and how a device context measures and draws
 * CP932 text. The drawing tests select a font on a DeviceContext bound to a small bitmap, draw,
 * and then look at the pixels that no longer have the paper colour. Where the font decides a size,
 * the expected value comes from textExtent or metricsOf, so measuring and drawing are held to
 * agree whatever font is installed. The context draws into the bitmap it was built on, so the
 * bitmap is declared first and outlives it.
 */
#include "platform/gfx/device_context.h"
#include "platform/gfx/font_face.h"
#include "tests/gfx/canvas_picture.h"
#include "tests/gfx/text_fonts.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace gfx {
namespace {

using testing::gothic;
using testing::inkBounds;
using testing::kPaper;

// Both colours must differ from each other and from kPaper, because the tests class a pixel by
// comparing it with these values.
constexpr ColorRef kBack = 0x00C8D0D4;
constexpr ColorRef kText = 0x00404040;

TEST(Fonts, NegativeHeightIsTheCharacterHeight) {
    for (int height : {-12, -11, -16}) {
        FontMetrics m = metricsOf(gothic(height));
        // Internal leading is part of the cell but not of the character height: for -12, a cell of
        // 15 would need a leading of 3.
        EXPECT_EQ(m.height - m.internalLeading, -height) << height;
        EXPECT_EQ(m.height, m.ascent + m.descent);
        EXPECT_GT(m.descent, 0);
    }
}

TEST(Fonts, PositiveHeightIsTheCell) {
    for (int height : {12, 16, 20}) {
        EXPECT_EQ(metricsOf(gothic(height)).height, height) << height;
    }
}

TEST(Fonts, JapaneseGlyphsHaveInkAndFullWidth) {
    Bitmap b(40, 20, kPaper);
    DeviceContext dc(b);
    dc.selectFont(gothic(-12));
    dc.setBackgroundMode(BackgroundMode::Transparent);
    dc.textOut(2, 2, "\x82\xa0"); // あ
    Rect ink = inkBounds(b, kPaper);
    EXPECT_FALSE(ink.empty());
    // Eight pixels leave room for the blank margins of a 12-pixel glyph, yet are more than a
    // half-width character's 6.
    EXPECT_GE(ink.width(), 8);
    EXPECT_GE(ink.height(), 8);
}

// Ume UI Gothic, whose 12- and 11-pixel cells are the pitches the windows
// were laid out for; IPAPGothic where it is not installed.
TEST(Fonts, TheWindowsGothicIsUmeUiGothicAndWithoutItIpaPGothic) {
    const char* ume = "/usr/share/fonts/truetype/horai-umefont/ume-ugo4.ttf";
    const char* ipa = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";
    if (std::filesystem::exists(ume)) {
        EXPECT_EQ(gothic(-12).face->key().file, ume);
        // Height less internal leading is 12 for this request, so a cell of 12 also means this
        // font has no internal leading at that size.
        EXPECT_EQ(metricsOf(gothic(-12)).height, 12);
        EXPECT_EQ(metricsOf(gothic(-11)).height, 11);
    } else if (std::filesystem::exists(ipa)) {
        EXPECT_EQ(gothic(-12).face->key().file, ipa);
    } else {
        GTEST_SKIP() << "neither Ume UI Gothic nor IPAPGothic is installed";
    }
}

TEST(Fonts, AnUnknownFaceFallsBackToAFontWithJapaneseGlyphs) {
    FontParams params;
    params.height = -12;
    params.faceName = "No Such Face At All";
    Font font = createFont(params);
    // These two checks stop the test on failure, since the lines below dereference font.face and
    // compare its glyphs.
    ASSERT_TRUE(font);
    ASSERT_TRUE(font.face->hasOutlines());
    // Hiragana a drawn from the font differs from the replacement box.
    const Glyph& a = font.face->glyph(0x3042);
    // The reference a is still used after this second lookup, so glyph() must not move or drop a
    // glyph it has already handed out.
    const Glyph& box = font.face->glyph(0xFFFD);
    EXPECT_NE(a.coverage, box.coverage);
}

TEST(TextOut, OpaqueFillsExactlyTheExtentBoxThenDrawsTheGlyphs) {
    Bitmap b(80, 30, kPaper);
    DeviceContext dc(b);
    dc.selectFont(gothic(-12));
    dc.setBackgroundColor(kBack);
    dc.setTextColor(kText);
    dc.textOut(5, 3, testing::kWord);
    Size extent = dc.textExtent(testing::kWord);
    EXPECT_EQ(extent.cy, metricsOf(gothic(-12)).height);
    // Right and bottom are exclusive, as in the loops below. Equality means the fill reaches all
    // four sides of the box and nothing is painted outside it.
    EXPECT_EQ(inkBounds(b, kPaper), (Rect{5, 3, 5 + extent.cx, 3 + extent.cy}));
    int background = 0, full = 0, blended = 0;
    for (int y = 3; y < 3 + extent.cy; ++y) {
        for (int x = 5; x < 5 + extent.cx; ++x) {
            ColorRef c = b.at(x, y);
            background += c == kBack;
            full += c == kText;
            // Each pixel falls into exactly one of the three counts, so together they make
            // extent.cx * extent.cy.
            blended += c != kBack && c != kText;
        }
    }
    EXPECT_GT(background, 0);
    EXPECT_GT(full + blended, 20);
    EXPECT_GT(blended, 0) << "glyph edges are anti-aliased";
}

TEST(TextOut, TransparentDrawsOnlyTheGlyphsWithinTheCell) {
    Bitmap b(80, 30, kPaper);
    DeviceContext dc(b);
    dc.selectFont(gothic(-12));
    dc.setBackgroundMode(BackgroundMode::Transparent);
    dc.setTextColor(kText);
    dc.textOut(5, 3, testing::kWord);
    Size extent = dc.textExtent(testing::kWord);
    Rect ink = inkBounds(b, kPaper);
    EXPECT_FALSE(ink.empty());
    // Clipping the ink to the text's cell leaves it unchanged only if no pixel lies outside the
    // cell.
    EXPECT_EQ(ink.intersected({5, 3, 5 + extent.cx, 3 + extent.cy}), ink);
    int untouched = 0;
    for (int y = ink.top; y < ink.bottom; ++y) {
        for (int x = ink.left; x < ink.right; ++x) {
            // Counted inside the ink's own bounds, where an opaque background would have left no
            // paper.
            untouched += b.at(x, y) == kPaper;
        }
    }
    EXPECT_GT(untouched, 0) << "the background between strokes stays";
}

// Draws text with an alignment at (x, y) and returns the canvas.
Bitmap aligned(HorizontalAlign align, int x, const char* text) {
    // The size must stay 120 by 20: the callers compare 120 * 20 pixels.
    Bitmap b(120, 20, kPaper);
    DeviceContext dc(b);
    dc.selectFont(gothic(-12));
    // The background mode stays at its default, which fills the extent box, so comparing two
    // canvases also compares where the box lies.
    dc.setBackgroundColor(kBack);
    dc.setTextAlign(align);
    dc.textOut(x, 2, text);
    return b;
}

TEST(TextOut, RightAndCentreAlignmentPlaceTheTextAsItsExtentSays) {
    // Japanese, ASCII and an odd width, where centring has to round.
    for (const char* text : {testing::kWord, "SJIS :", "i", testing::kHiragana}) {
        // One pixel is enough, because this context only measures.
        Bitmap probe(1, 1);
        DeviceContext measure(probe);
        measure.selectFont(gothic(-12));
        int cx = measure.textExtent(text).cx;
        Bitmap right = aligned(HorizontalAlign::Right, 110, text);
        Bitmap left = aligned(HorizontalAlign::Left, 110 - cx, text);
        EXPECT_EQ(testing::picture(right, {}), testing::picture(left, {})) << text;
        EXPECT_TRUE(std::equal(right.data(), right.data() + 120 * 20, left.data())) << text;
        Bitmap centred = aligned(HorizontalAlign::Center, 60, text);
        // The halving rounds down: a width of 7 starts at 60 - 3 = 57 and ends before 64, so the
        // odd pixel falls to the right of the anchor.
        Bitmap leftOfCentre = aligned(HorizontalAlign::Left, 60 - cx / 2, text);
        EXPECT_TRUE(std::equal(centred.data(), centred.data() + 120 * 20, leftOfCentre.data()))
            << text;
        EXPECT_EQ(inkBounds(right, kPaper).right, 110) << text;
    }
}

TEST(TextOut, ClipsAtTheTargetsEdges) {
    Bitmap b(20, 8, kPaper);
    DeviceContext dc(b);
    dc.selectFont(gothic(-12));
    // The first text starts above and left of the bitmap, the second has only 5 columns and 4 rows
    // left to it, and the third lies wholly outside.
    dc.textOut(-7, -5, testing::kHiragana);
    dc.textOut(15, 4, testing::kHiragana);
    dc.textOut(-100000, 100000, testing::kHiragana);
    // Only the first text can reach column 0, so this shows that it was cut at the edge and not
    // dropped.
    EXPECT_EQ(inkBounds(b, kPaper).left, 0);
}

TEST(Text, InvalidCp932BytesDrawAReplacementAndNeverEndTheText) {
    Bitmap b(200, 20, kPaper);
    DeviceContext dc(b);
    dc.selectFont(gothic(-12));
    const int replacement = dc.textExtent("\xff").cx;
    EXPECT_GT(replacement, 0);
    struct Case {
        std::string text;
        int expected; // width from its valid parts and its replacements
    };
    // The expected widths are sums of parts measured separately, which holds only while no kerning
    // is applied between neighbours.
    const int ab = dc.textExtent("ab").cx;
    const int word = dc.textExtent(testing::kWord).cx;
    // Some literals are split because a hex escape takes in every hex digit after it: unsplit, the
    // b would become part of the number.
    const Case cases[] = {
        {"a\xff"
         "b",
         ab + replacement}, // a byte CP932 never uses
        {"a\x80"
         "b",
         ab + replacement},           // another one
        {"ab\x82", ab + replacement}, // a lead byte at the end
        {"a\x82\x20"
         "b",
         dc.textExtent("a b").cx + replacement}, // lead, bad trail
        // An unmapped pair: the lead byte is replaced, the '@' after it stays.
        {std::string("\x85\x40") + testing::kWord, replacement + dc.textExtent("@").cx + word},
        {"\xa0\xfd\xfe\xff", 4 * replacement},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dc.textExtent(c.text).cx, c.expected);
        // The cases share one canvas, so the previous text has to be painted over before the ink
        // is measured.
        dc.fillRect({0, 0, 200, 20}, Brush::solid(kPaper));
        dc.textOut(0, 0, c.text);
        EXPECT_EQ(inkBounds(b, kPaper).width(), c.expected);
        Rect r{0, 0, 30, 20};
        // Nothing is compared here: word breaking and the ellipsis search only have to get through
        // the invalid bytes and return.
        dc.drawText(r, c.text, kDrawTextWordBreak | kDrawTextEndEllipsis);
    }
}

TEST(Text, StopsAtTheFirstNul) {
    Bitmap b(10, 10);
    DeviceContext dc(b);
    dc.selectFont(gothic(-12));
    // The length is given explicitly because a string_view made from the bare literal would stop
    // at the NUL itself, and the context would never meet it.
    EXPECT_EQ(dc.textExtent(std::string_view("ab\0cd", 5)).cx, dc.textExtent("ab").cx);
    EXPECT_EQ(dc.textExtent("").cx, 0);
    // Empty text has no width but still the height of one line.
    EXPECT_EQ(dc.textExtent("").cy, metricsOf(gothic(-12)).height);
}

TEST(Text, WithoutASelectedFontTheSystemFontDraws) {
    Bitmap b(60, 30, kPaper);
    DeviceContext dc(b);
    dc.textOut(0, 0, "Ab");
    EXPECT_FALSE(inkBounds(b, kPaper).empty());
    // The selected font is left alone on purpose; the line height shows which font stood in for
    // it.
    EXPECT_EQ(dc.textExtent("Ab").cy, metricsOf(systemFont()).height);
}

} // namespace
} // namespace gfx
