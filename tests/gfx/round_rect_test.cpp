/*
 * Checks roundRect by drawing it on a small canvas and turning the result into text, one character
 * per colour, to compare with a drawn expectation. The selected pen makes the outline and the
 * selected brush the inside; with the null pen the brush takes over the outline's pixels as well.
 * The last test draws several shapes over each other, as a toggle does, and checks that the inner
 * ones leave the outline alone.
 */
#include "platform/gfx/device_context.h"
#include "tests/gfx/canvas_picture.h"

#include <gtest/gtest.h>

namespace gfx {
namespace {

using testing::kPaper;
using testing::kWhite;

struct RoundCase {
    const char* name;
    Rect rect;
    int corner;
    Pen pen;
    Brush brush;
    const char* expected; // '.' untouched, '#' pen, 'o' brush
};

// Renders one case on its own canvas. The picture knows paper, black and white, so a case has to
// use a black or null pen and a white or hollow brush. The one corner value serves as both width
// and height.
std::string draw(const RoundCase& c, int width, int height) {
    Bitmap b(width, height, kPaper);
    DeviceContext dc(b);
    dc.selectPen(c.pen);
    dc.selectBrush(c.brush);
    dc.roundRect(c.rect, c.corner, c.corner);
    return testing::picture(b, {{kPaper, '.'}, {0, '#'}, {kWhite, 'o'}});
}

TEST(RoundRect, OutlineFillAndCorners) {
    // In the clipped case the left, top and bottom borders lie at column -1 and rows -1 and 6, off
    // the canvas. The right border at column 3 stays, and the brush reaches the canvas edge
    // without a new outline. With the 2-pixel pen the 6 x 5 shape keeps a 2 x 1 inside, since the
    // pen takes two pixels from each side.
    const RoundCase cases[] = {
        {"4x4 corners cut one pixel, outline on the outermost pixels",
         {0, 0, 6, 5},
         4,
         blackPen(),
         whiteBrush(),
         ".####.\n"
         "#oooo#\n"
         "#oooo#\n"
         "#oooo#\n"
         ".####.\n"},
        {"1x1 corners: a plain rectangle",
         {1, 1, 5, 4},
         1,
         blackPen(),
         whiteBrush(),
         "......\n"
         ".####.\n"
         ".#oo#.\n"
         ".####.\n"
         "......\n"},
        {"null pen fills the whole shape, corners still cut",
         {0, 0, 6, 5},
         4,
         nullPen(),
         whiteBrush(),
         ".oooo.\n"
         "oooooo\n"
         "oooooo\n"
         "oooooo\n"
         ".oooo.\n"},
        {"null pen with 1x1 corners covers the whole rectangle",
         {1, 1, 6, 5},
         1,
         nullPen(),
         whiteBrush(),
         "......\n"
         ".ooooo\n"
         ".ooooo\n"
         ".ooooo\n"
         ".ooooo\n"},
        {"hollow brush draws the outline only",
         {0, 0, 6, 5},
         4,
         blackPen(),
         hollowBrush(),
         ".####.\n"
         "#....#\n"
         "#....#\n"
         "#....#\n"
         ".####.\n"},
        {"2-pixel pen: outline plus the ring inside it",
         {0, 0, 6, 5},
         4,
         Pen::solid(2, 0),
         whiteBrush(),
         ".####.\n"
         "######\n"
         "##oo##\n"
         "######\n"
         ".####.\n"},
        {"empty rectangle draws nothing",
         {3, 1, 3, 4},
         4,
         blackPen(),
         whiteBrush(),
         "......\n"
         "......\n"
         "......\n"
         "......\n"
         "......\n"},
        {"inverted rectangle draws nothing",
         {5, 4, 1, 1},
         4,
         blackPen(),
         whiteBrush(),
         "......\n"
         "......\n"
         "......\n"
         "......\n"
         "......\n"},
        {"clipped at the target's edges",
         {-1, -1, 4, 7},
         4,
         blackPen(),
         whiteBrush(),
         "ooo#..\n"
         "ooo#..\n"
         "ooo#..\n"
         "ooo#..\n"
         "ooo#..\n"},
    };
    for (const RoundCase& c : cases) {
        // draw returns a std::string, so this compares characters and not pointers.
        EXPECT_EQ(draw(c, 6, 5), c.expected) << c.name;
    }
}

TEST(RoundRect, LargerCornersFollowTheEllipse) {
    // The larger corner cuts two pixels from the outer row and one from the next, where a 4x4
    // corner cuts a single pixel. At a height of 8 the upper and lower corners meet in the middle
    // without overlapping.
    const RoundCase c{"8x8 corners",
                      {0, 0, 10, 8},
                      8,
                      blackPen(),
                      whiteBrush(),
                      "..######..\n"
                      ".#oooooo#.\n"
                      "#oooooooo#\n"
                      "#oooooooo#\n"
                      "#oooooooo#\n"
                      "#oooooooo#\n"
                      ".#oooooo#.\n"
                      "..######..\n"};
    EXPECT_EQ(draw(c, 10, 8), c.expected);
}

TEST(RoundRect, ToggleOnAndOffLeavesTheFaceInsideTheOutline) {
    // A toggle: black outline with 4x4 corners, then the white "on" mark
    // with 1x1 corners two pixels in, then the face again for "off".
    const Rect toggle{0, 0, 8, 8};
    Bitmap b(8, 8, kPaper);
    DeviceContext dc(b);
    // The face has the colour of the paper, so inkBounds sees the outline and the mark but not the
    // face.
    dc.selectBrush(Brush::solid(kPaper));
    dc.roundRect(toggle, 4, 4);
    // Without a pen the mark has no black border and fills its rectangle to the edges.
    dc.selectPen(nullPen());
    dc.selectBrush(whiteBrush());
    // The mark covers columns and rows 2 to 6, right up against the outline at 7, so one pixel too
    // many would overwrite it.
    dc.roundRect({2, 2, 7, 7}, 1, 1);
    EXPECT_EQ(testing::inkBounds(b, kPaper), (Rect{0, 0, 8, 8}));
    // Starts inverted so that the first white pixel sets all four sides: (2, 2) gives {2, 2, 3,
    // 3}.
    Rect white{8, 8, 0, 0};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            if (b.at(x, y) == kWhite) {
                // The + 1 makes right and bottom exclusive, as in other rectangles.
                white = {std::min(white.left, x), std::min(white.top, y),
                         std::max(white.right, x + 1), std::max(white.bottom, y + 1)};
            }
        }
    }
    EXPECT_EQ(white, (Rect{2, 2, 7, 7}));
    dc.selectBrush(Brush::solid(kPaper));
    dc.roundRect({2, 2, 7, 7}, 1, 1);
    // The outline lies on rows and columns 0 and 7, so 1 to 6 is the whole inside; no white may be
    // left there.
    for (int y = 1; y < 7; ++y) {
        for (int x = 1; x < 7; ++x) {
            EXPECT_EQ(b.at(x, y), kPaper) << x << "," << y;
        }
    }
}

} // namespace
} // namespace gfx
