/*
 * Blits between small bitmaps and checks the resulting pixels for the raster operations, drawing
 * through a mask, clipping at both bitmaps, and a copy onto itself. Each test wraps its bitmaps in
 * DeviceContexts, calls bitBlt on the destination's context, then reads the bitmap directly. The
 * arguments are the destination's corner and size, the source context, the source's corner and the
 * operation.
 */
#include "platform/gfx/device_context.h"
#include "tests/gfx/canvas_picture.h"

#include <gtest/gtest.h>

namespace gfx {
namespace {

using testing::kPaper;

TEST(BitBlt, CopyAndOrCombinePixelByPixel) {
    struct Case {
        RasterOp rop;
        ColorRef expected;
    };
    // Chosen so that the outcomes all differ: And gives 0x00303003 and Or gives 0x00FCFCCF,
    // neither equal to src or dst.
    const ColorRef dst = 0x00F0F00F;
    const ColorRef src = 0x003C3CC3;
    const Case cases[] = {
        {RasterOp::Copy, src},
        {RasterOp::And, dst & src},
        {RasterOp::Or, dst | src},
    };
    for (const Case& c : cases) {
        Bitmap from(4, 4, src);
        Bitmap to(6, 6, dst);
        DeviceContext sdc(from), ddc(to);
        ddc.bitBlt(1, 2, 3, 2, sdc, 1, 1, c.rop);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 6; ++x) {
                // A 3 by 2 block at (1, 2) covers x 1 to 3 and y 2 to 3; the pixels around it must
                // keep dst.
                bool inside = x >= 1 && x < 4 && y >= 2 && y < 4;
                ASSERT_EQ(to.at(x, y), inside ? c.expected : dst) << x << "," << y;
            }
        }
    }
}

TEST(BitBlt, MaskThenPictureLeavesTheBackgroundAroundTheShape) {
    // A logo-like source: picture (coloured square on black) in rows 0-3,
    // its mask (black square on white) in rows 4-7.
    Bitmap logo(4, 8, 0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            bool shape = x >= 1 && x < 3 && y >= 1 && y < 3;
            logo.row(y)[x] = shape ? 0x002080C0 : 0;
            logo.row(y + 4)[x] = shape ? 0 : 0x00FFFFFF;
        }
    }
    Bitmap window(6, 6, kPaper);
    DeviceContext src(logo), dst(window);
    // The mask goes first: white keeps the paper and black clears the shape to 0, so the Or can
    // add the colour unmixed. In the reverse order the mask would blacken the finished shape.
    dst.bitBlt(1, 1, 4, 4, src, 0, 4, RasterOp::And);
    dst.bitBlt(1, 1, 4, 4, src, 0, 0, RasterOp::Or);
    EXPECT_EQ(testing::picture(window, {{kPaper, '.'}, {0x002080C0, 'B'}}), "......\n"
                                                                            "......\n"
                                                                            "..BB..\n"
                                                                            "..BB..\n"
                                                                            "......\n"
                                                                            "......\n");
}

TEST(BitBlt, ClipsToBothBitmaps) {
    Bitmap from(3, 3, 0x00000001);
    from.row(0)[0] = 0x00000002;
    Bitmap to(4, 4, kPaper);
    DeviceContext sdc(from), ddc(to);
    // Cutting the destination's left and top moves the source start too: pixel (0, 0) reads source
    // (1, 1), so the 2 at the source corner never appears.
    ddc.bitBlt(-1, -1, 10, 10, sdc, 0, 0, RasterOp::Copy); // past every edge
    EXPECT_EQ(testing::picture(to, {{kPaper, '.'}, {1, '1'}, {2, '2'}}), "11..\n"
                                                                         "11..\n"
                                                                         "....\n"
                                                                         "....\n");
    Bitmap to2(4, 4, kPaper);
    DeviceContext ddc2(to2);
    // Destination (2, 2) pairs with source (-1, -1), so only (3, 3) has a source pixel inside, the
    // 2 at (0, 0).
    ddc2.bitBlt(2, 2, 3, 3, sdc, -1, -1, RasterOp::Copy); // source origin outside
    EXPECT_EQ(testing::picture(to2, {{kPaper, '.'}, {1, '1'}, {2, '2'}}), "....\n"
                                                                          "....\n"
                                                                          "....\n"
                                                                          "...2\n");
    ddc2.bitBlt(0, 0, 0, 5, sdc, 0, 0, RasterOp::Copy); // empty
    ddc2.bitBlt(0, 0, -3, -3, sdc, 0, 0, RasterOp::Copy);
    EXPECT_EQ(to2.at(0, 0), kPaper);
}

TEST(BitBlt, OverlappingCopyWithinOneBitmapIsExact) {
    Bitmap b(5, 1);
    for (int x = 0; x < 5; ++x) {
        b.row(0)[x] = static_cast<ColorRef>(x + 1);
    }
    DeviceContext dc(b);
    // Each pixel must receive its left neighbour's old value. Copying in place from left to right
    // would spread the first pixel and give 11111.
    dc.bitBlt(1, 0, 4, 1, dc, 0, 0, RasterOp::Copy);
    EXPECT_EQ(testing::picture(b, {{1, '1'}, {2, '2'}, {3, '3'}, {4, '4'}}), "11234\n");
}

} // namespace
} // namespace gfx
