// Drawing at a device scale: every logical pixel a block of N x N target
// pixels, at N times its coordinates, with texts rendered in their font
// made N times as large rather than enlarged.
#include "platform/gfx/device_context.h"
#include "platform/gfx/font_face.h"
#include "tests/gfx/canvas_picture.h"
#include "tests/gfx/text_fonts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace gfx {
namespace {

using testing::gothic;
using testing::inkBounds;
using testing::kPaper;
using testing::kWhite;

constexpr ColorRef kRed = rgb(200, 0, 0);
constexpr ColorRef kBlue = rgb(0, 0, 200);

// Each pixel of b as an n x n block.
Bitmap enlarged(const Bitmap& b, int n) {
    Bitmap out(b.width() * n, b.height() * n);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            out.row(y)[x] = b.at(x / n, y / n);
        }
    }
    return out;
}

bool samePixels(const Bitmap& a, const Bitmap& b) {
    if (a.width() != b.width() || a.height() != b.height()) {
        return false;
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.at(x, y) != b.at(x, y)) {
                return false;
            }
        }
    }
    return true;
}

// The same drawing on a logical canvas of width x height at scale 1 and at
// scale n.
struct Drawn {
    Bitmap one;
    Bitmap scaled;
};
Drawn drawBoth(int width, int height, int n, const std::function<void(DeviceContext&)>& draw) {
    Drawn d{Bitmap(width, height, kPaper), Bitmap(width * n, height * n, kPaper)};
    DeviceContext one(d.one);
    draw(one);
    DeviceContext scaled(d.scaled);
    scaled.setDeviceScale(n);
    draw(scaled);
    return d;
}

struct ShapeCase {
    const char* name;
    std::function<void(DeviceContext&)> draw;
};

// Rectangles, frames and lines (each pen, every direction, through an
// origin and a clip) are at N times their coordinates, N times as thick:
// exactly the picture at scale 1 with each pixel a block.
TEST(DeviceScale, RectanglesFramesAndLinesAreTheirPixelsAsBlocks) {
    const ShapeCase cases[] = {
        {"fill",
         [](DeviceContext& dc) {
             dc.fillRect({2, 3, 9, 7}, Brush::solid(kRed));
         }},
        {"frame",
         [](DeviceContext& dc) {
             dc.frameRect({1, 1, 10, 8}, Brush::solid(kRed));
         }},
        {"frame 1 x 1",
         [](DeviceContext& dc) {
             dc.frameRect({4, 4, 5, 5}, blackBrush());
         }},
        {"lines in each direction",
         [](DeviceContext& dc) {
             dc.moveTo(1, 1);
             dc.lineTo(9, 1);
             dc.lineTo(9, 8);
             dc.lineTo(2, 8);
             dc.lineTo(2, 2);
         }},
        {"2-pixel pen",
         [](DeviceContext& dc) {
             dc.selectPen(Pen::solid(2, kBlue));
             dc.moveTo(10, 2);
             dc.lineTo(1, 2);
             dc.moveTo(6, 9);
             dc.lineTo(6, 0);
         }},
        {"slanting lines",
         [](DeviceContext& dc) {
             dc.moveTo(0, 0);
             dc.lineTo(11, 4);
             dc.selectPen(Pen::solid(2, kRed));
             dc.moveTo(1, 9);
             dc.lineTo(4, 0);
         }},
        {"polyline of a tab",
         [](DeviceContext& dc) {
             const Point points[] = {{0, 8}, {3, 8}, {3, 2}, {7, 2}, {7, 8}, {12, 8}};
             dc.polyline(points);
         }},
        {"origin and clip",
         [](DeviceContext& dc) {
             dc.setViewportOrigin(3, 2);
             dc.intersectClipRect({0, 0, 5, 4});
             dc.fillRect({-2, -2, 9, 9}, Brush::solid(kRed));
             dc.moveTo(-1, 1);
             dc.lineTo(9, 1);
             dc.setPixel(4, 3, kBlue);
             dc.setPixel(5, 3, kBlue); // outside the clip
         }},
        {"pixels", [](DeviceContext& dc) { dc.setPixel(0, 0, kRed), dc.setPixel(11, 9, kBlue); }},
    };
    for (int n : {2, 3}) {
        for (const ShapeCase& c : cases) {
            Drawn d = drawBoth(12, 10, n, c.draw);
            EXPECT_TRUE(samePixels(d.scaled, enlarged(d.one, n))) << c.name << " at scale " << n;
        }
    }
}

TEST(DeviceScale, ExtentsClipAndPixelsReadBackInLogicalUnits) {
    Bitmap b(40, 30, kPaper);
    DeviceContext dc(b);
    dc.setDeviceScale(2);
    EXPECT_EQ(dc.width(), 20);
    EXPECT_EQ(dc.height(), 15);
    EXPECT_EQ(dc.clipBox(), (Rect{0, 0, 20, 15}));
    dc.setViewportOrigin(4, 2);
    EXPECT_TRUE(dc.intersectClipRect({1, 1, 6, 5}));
    EXPECT_EQ(dc.clipBox(), (Rect{1, 1, 6, 5}));
    dc.setPixel(2, 3, kRed);
    EXPECT_EQ(dc.getPixel(2, 3), kRed);
    // The block's four target pixels, and nothing beside it.
    for (auto [x, y] : {std::pair{12, 10}, {13, 10}, {12, 11}, {13, 11}}) {
        EXPECT_EQ(b.at(x, y), kRed) << x << "," << y;
    }
    EXPECT_EQ(b.at(14, 10), kPaper);
    EXPECT_EQ(b.at(12, 12), kPaper);
    // A block read back is its top-left pixel.
    b.row(11)[13] = kBlue;
    EXPECT_EQ(dc.getPixel(2, 3), kRed);
    EXPECT_EQ(dc.getPixel(9, 3), 0xFFFFFFFFu); // outside the clip
}

// A round rectangle is traced at the target's resolution: its edges N
// times as thick at N times their place, its corners N times as large but
// smoother than blocks.
TEST(DeviceScale, RoundRectanglesAreTracedAtTheTargetsResolution) {
    for (int n : {2, 3}) {
        for (int width : {1, 2}) {
            Bitmap b(20 * n, 14 * n, kPaper);
            DeviceContext dc(b);
            dc.setDeviceScale(n);
            dc.selectPen(Pen::solid(width, 0));
            dc.selectBrush(whiteBrush());
            dc.roundRect({2, 2, 18, 12}, 8, 8);
            const std::string at = "scale " + std::to_string(n) + ", pen " + std::to_string(width);
            // Down the middle column: paper, the pen's rows, the brush.
            const int x = 10 * n;
            EXPECT_EQ(b.at(x, 2 * n - 1), kPaper) << at;
            for (int y = 2 * n; y < 2 * n + width * n; ++y) {
                EXPECT_EQ(b.at(x, y), 0u) << at << ", row " << y;
            }
            EXPECT_EQ(b.at(x, 2 * n + width * n), kWhite) << at;
            EXPECT_EQ(b.at(x, 12 * n - 1), 0u) << at;
            EXPECT_EQ(b.at(x, 12 * n), kPaper) << at;
            // Some block of the corners is cut through.
            bool smoother = false;
            for (int by = 2; by < 6 && !smoother; ++by) {
                for (int bx = 2; bx < 6 && !smoother; ++bx) {
                    const ColorRef first = b.at(bx * n, by * n);
                    for (int k = 0; k < n * n; ++k) {
                        smoother = smoother || b.at(bx * n + k % n, by * n + k / n) != first;
                    }
                }
            }
            EXPECT_TRUE(smoother) << at << ": the corner is made of whole blocks";
        }
    }
}

// Text at scale 2 in the 12-pixel font is the text of the 24-pixel font at
// twice its place, whatever the alignment: the font rendered at that size,
// placed and aligned in target pixels.
TEST(DeviceScale, TextIsTheFontRenderedAtTheScaledSize) {
    const Font small = gothic(-12);
    const Font large = gothic(-24);
    ASSERT_EQ(small.face->atScale(2), large.face)
        << "the 12-pixel face at scale 2 is the 24-pixel one";
    for (HorizontalAlign align :
         {HorizontalAlign::Left, HorizontalAlign::Right, HorizontalAlign::Center}) {
        Bitmap scaled(200, 60, kPaper), reference(200, 60, kPaper);
        DeviceContext dc(scaled);
        dc.setDeviceScale(2);
        dc.selectFont(small);
        dc.setBackgroundMode(BackgroundMode::Transparent);
        dc.setTextAlign(align);
        dc.textOut(50, 5, testing::kHiragana);
        DeviceContext ref(reference);
        ref.selectFont(large);
        ref.setBackgroundMode(BackgroundMode::Transparent);
        ref.setTextAlign(align);
        ref.textOut(100, 10, testing::kHiragana);
        EXPECT_TRUE(samePixels(scaled, reference)) << "alignment " << static_cast<int>(align);
        EXPECT_FALSE(inkBounds(scaled, kPaper).empty());
    }
}

TEST(DeviceScale, TextExtentIsTheScaledWidthRoundedUpAndTheLogicalCell) {
    const Font font = gothic(-12);
    Bitmap b(1, 1);
    DeviceContext one(b), two(b), three(b);
    two.setDeviceScale(2);
    three.setDeviceScale(3);
    DeviceContext large(b), larger(b);
    large.selectFont(gothic(-24));
    larger.selectFont(gothic(-36));
    for (DeviceContext* dc : {&one, &two, &three}) {
        dc->selectFont(font);
    }
    for (const char* text : {"Abs : 1.2345", "12,345,678", testing::kHiragana, "i"}) {
        const int width24 = large.textExtent(text).cx;
        const int width36 = larger.textExtent(text).cx;
        EXPECT_EQ(two.textExtent(text).cx, (width24 + 1) / 2) << text;
        EXPECT_EQ(three.textExtent(text).cx, (width36 + 2) / 3) << text;
        EXPECT_EQ(two.textExtent(text).cy, one.textExtent(text).cy) << text;
    }
}

TEST(DeviceScale, AnOpaqueTextCoversItsLogicalCellScaled) {
    const Font font = gothic(-12);
    Bitmap b(120, 40, kPaper);
    DeviceContext dc(b);
    dc.setDeviceScale(2);
    dc.selectFont(font);
    dc.setBackgroundMode(BackgroundMode::Opaque);
    dc.setBackgroundColor(kWhite);
    dc.setTextAlign(HorizontalAlign::Right);
    dc.textOut(55, 3, "Ang : ");
    Bitmap ref(1, 1);
    DeviceContext large(ref);
    large.selectFont(gothic(-24));
    const int width = large.textExtent("Ang : ").cx;
    const int cell = metricsOf(font).height;
    // The background ends at x 110 exactly, from y 6 down the cell's 2 x
    // height rows.
    EXPECT_EQ(b.at(109, 6), kWhite);
    EXPECT_EQ(b.at(110, 6), kPaper);
    EXPECT_EQ(b.at(110 - width, 6 + 2 * cell - 1), kWhite);
    EXPECT_EQ(b.at(110 - width - 1, 6), kPaper);
    EXPECT_EQ(b.at(109, 6 + 2 * cell), kPaper);
    EXPECT_EQ(b.at(109, 5), kPaper);
}

TEST(DeviceScale, DrawTextLaysOutInTargetPixelsAndMeasuresInLogicalUnits) {
    const Font font = gothic(-12);
    Bitmap b(200, 100, kPaper);
    DeviceContext dc(b);
    dc.setDeviceScale(2);
    dc.selectFont(font);
    dc.setBackgroundMode(BackgroundMode::Transparent);
    Rect measured{10, 10, 10, 10};
    const int height =
        dc.drawText(measured, "line one\r\nline two", kDrawTextCalcRect | kDrawTextLeft);
    EXPECT_EQ(height, 2 * metricsOf(font).height);
    EXPECT_EQ(measured.bottom, 10 + height);
    EXPECT_EQ(measured.right, 10 + dc.textExtent("line one").cx);
    // Centred in a box: the ink's middle is the box's middle, in target
    // pixels, within a pixel.
    Rect box{0, 30, 100, 45};
    dc.drawText(box, "centre", kDrawTextCenter | kDrawTextSingleLine);
    const Rect ink = inkBounds(b, kPaper);
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.top, 60);
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 100.0, 2.0);
}

// A bitmap of scale 1 (the logo in its memory bitmap) copied into a context
// of scale 2 is enlarged, each pixel a block, under every raster operation.
TEST(DeviceScale, BlitFromAnotherScaleEnlargesTheSource) {
    Bitmap source(4, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            source.row(y)[x] = rgb(40 * x, 60 * y, 0x0F);
        }
    }
    DeviceContext from(source);
    for (RasterOp rop : {RasterOp::Copy, RasterOp::And, RasterOp::Or}) {
        Drawn d = drawBoth(8, 6, 2, [&](DeviceContext& dc) {
            dc.fillRect({0, 0, 8, 6}, Brush::solid(rgb(0xF0, 0x33, 0xCC)));
            dc.setViewportOrigin(1, 1);
            dc.bitBlt(0, 0, 3, 3, from, 1, 0, rop);
            dc.bitBlt(4, 2, 9, 9, from, 3, 2, rop); // clipped to the source
        });
        EXPECT_TRUE(samePixels(d.scaled, enlarged(d.one, 2))) << static_cast<int>(rop);
    }
    // Two contexts of scale 2: a plain copy of target pixels, the block's
    // inner pixels kept.
    Bitmap big(8, 8, kPaper);
    big.row(1)[1] = kRed;
    DeviceContext src(big);
    src.setDeviceScale(2);
    Bitmap out(8, 8, kWhite);
    DeviceContext dst(out);
    dst.setDeviceScale(2);
    dst.bitBlt(2, 2, 1, 1, src, 0, 0, RasterOp::Copy);
    EXPECT_EQ(out.at(5, 5), kRed);
    EXPECT_EQ(out.at(4, 4), kPaper);
    EXPECT_EQ(out.at(6, 6), kWhite);
}

} // namespace
} // namespace gfx
