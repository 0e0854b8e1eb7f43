/*
 * Checks fillRect, frameRect and single pixel access on tiny canvases, pixel by pixel or as
 * character pictures. Rectangles include their left and top edges and exclude right and bottom;
 * empty and inverted ones draw nothing, and whatever lies outside the bitmap is dropped.
 */
#include "platform/gfx/device_context.h"
#include "tests/gfx/canvas_picture.h"

#include <gtest/gtest.h>

namespace gfx {
namespace {

using testing::kPaper;
using testing::picture;

struct FillCase {
    Rect rect;
    Rect covered; // what must change on a 6 x 4 canvas; empty for nothing
};

TEST(FillRect, CoversLeftTopInclusiveRightBottomExclusiveClippedToTheTarget) {
    // On the 6 x 4 canvas {5, 2, 100, 100} is cut to {5, 2, 6, 4}, a column of two pixels. The
    // rectangle two million pixels wide must come down to the six pixels of row 1.
    const FillCase cases[] = {
        {{1, 1, 4, 3}, {1, 1, 4, 3}},     // inside
        {{2, 1, 2, 3}, {}},               // empty: no width
        {{4, 3, 1, 1}, {}},               // inverted
        {{-3, -2, 2, 2}, {0, 0, 2, 2}},   // over the top-left corner
        {{5, 2, 100, 100}, {5, 2, 6, 4}}, // over the bottom-right corner
        {{-5, -5, -1, -1}, {}},           // wholly outside
        {{-1000000, 1, 1000000, 2}, {0, 1, 6, 2}},
    };
    for (const FillCase& c : cases) {
        Bitmap b(6, 4, kPaper);
        DeviceContext dc(b);
        dc.fillRect(c.rect, Brush::solid(0x00112233));
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 6; ++x) {
                // An empty covered rectangle contains no point, so the whole canvas is then
                // expected to stay paper.
                ColorRef want = c.covered.contains(x, y) ? 0x00112233 : kPaper;
                // Stops at the first wrong pixel instead of reporting up to 24 for each case.
                ASSERT_EQ(b.at(x, y), want)
                    << "rect " << c.rect.left << "," << c.rect.top << "," << c.rect.right << ","
                    << c.rect.bottom << " at " << x << "," << y;
            }
        }
    }
}

TEST(FillRect, HollowBrushDrawsNothing) {
    Bitmap b(4, 4, kPaper);
    DeviceContext dc(b);
    dc.fillRect({0, 0, 4, 4}, hollowBrush());
    EXPECT_EQ(testing::inkBounds(b, kPaper), Rect{});
}

TEST(FrameRect, DrawsTheOnePixelBorderInsideTheRectangle) {
    Bitmap b(7, 6, kPaper);
    DeviceContext dc(b);
    // The exclusive edges 6 and 5 put the border on columns 1 and 5 and rows 1 and 4.
    dc.frameRect({1, 1, 6, 5}, blackBrush());
    EXPECT_EQ(picture(b, {{kPaper, '.'}, {0, '#'}}), ".......\n"
                                                     ".#####.\n"
                                                     ".#...#.\n"
                                                     ".#...#.\n"
                                                     ".#####.\n"
                                                     ".......\n");
}

TEST(FrameRect, NarrowAndClippedRectangles) {
    Bitmap b(5, 4, kPaper);
    DeviceContext dc(b);
    dc.frameRect({1, 0, 2, 3}, blackBrush());  // one pixel wide: a column
    // Clipping must not close the frame at the canvas edge: the top and right borders fall
    // outside, so the left column and the bottom row are what remains.
    dc.frameRect({3, -2, 9, 2}, blackBrush()); // over the edges
    dc.frameRect({0, 3, 0, 4}, blackBrush());  // empty
    EXPECT_EQ(picture(b, {{kPaper, '.'}, {0, '#'}}), ".#.#.\n"
                                                     ".#.##\n"
                                                     ".#...\n"
                                                     ".....\n");
}

TEST(Pixels, SetAndGetUseColorRefAndIgnoreOutsideTheTarget) {
    Bitmap b(3, 2, kPaper);
    DeviceContext dc(b);
    dc.setPixel(2, 1, rgb(1, 2, 3));
    dc.setPixel(-1, 0, 0);
    dc.setPixel(3, 0, 0);
    // Red sits in the lowest byte: 1 + (2 << 8) + (3 << 16) = 0x00030201.
    EXPECT_EQ(dc.getPixel(2, 1), 0x00030201u);
    EXPECT_EQ(dc.getPixel(0, 0), kPaper);
    // Reading outside the bitmap gives a value with the top byte set, which none of the colours
    // used here has.
    EXPECT_EQ(dc.getPixel(3, 0), 0xFFFFFFFFu);
    EXPECT_EQ(dc.getPixel(0, -1), 0xFFFFFFFFu);
    // One changed pixel shows that the outside writes did not spill over: in consecutive rows, x =
    // 3 of row 0 would be x = 0 of row 1.
    EXPECT_EQ(testing::inkBounds(b, kPaper), (Rect{2, 1, 3, 2}));
}

} // namespace
} // namespace gfx
