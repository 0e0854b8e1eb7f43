/*
 * Pins down exactly which pixels lineTo and polyline ink, by drawing on tiny canvases and
 * comparing sets of points or character pictures. A segment covers its start and leaves out its
 * end, so joined segments meet without a gap. lineTo starts at the current position and moves it
 * to the end point, even when nothing is drawn; polyline leaves the current position alone.
 */
#include "platform/gfx/device_context.h"
#include "tests/gfx/canvas_picture.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace gfx {
namespace {

using testing::kPaper;
using testing::picture;

using Pixels = std::set<std::pair<int, int>>;

// Collects the coordinates of pixels that differ from the paper, so the order in which they were
// drawn does not matter. A line drawn in the paper colour would not show up.
Pixels inked(const Bitmap& b) {
    Pixels out;
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            if (b.at(x, y) != kPaper) {
                out.insert({x, y});
            }
        }
    }
    return out;
}

struct LineCase {
    Point from, to;
    Pixels pixels;
};

TEST(LineTo, CoversTheStartAndStopsBeforeTheEndPoint) {
    const LineCase cases[] = {
        {{1, 1}, {5, 1}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {{5, 1}, {1, 1}, {{5, 1}, {4, 1}, {3, 1}, {2, 1}}},
        {{2, 0}, {2, 3}, {{2, 0}, {2, 1}, {2, 2}}},
        {{2, 3}, {2, 0}, {{2, 3}, {2, 2}, {2, 1}}},
        {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
        {{3, 3}, {3, 3}, {}},
        {{-2, 2}, {3, 2}, {{0, 2}, {1, 2}, {2, 2}}}, // clipped at the left edge
        {{4, 4}, {9, 4}, {{4, 4}, {5, 4}}},          // clipped at the right edge
    };
    for (const LineCase& c : cases) {
        // A fresh canvas for each case keeps the ink of one line out of the next comparison.
        Bitmap b(6, 5, kPaper);
        DeviceContext dc(b);
        dc.moveTo(c.from.x, c.from.y);
        dc.lineTo(c.to.x, c.to.y);
        EXPECT_EQ(inked(b), c.pixels)
            << "from " << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
        // The position becomes the end point as given, not the clipped one: after the last case it
        // is (9, 4), outside the 6 x 5 canvas.
        EXPECT_EQ(dc.currentPosition(), c.to);
    }
}

TEST(LineTo, ASteepLineHasOnePixelPerRow) {
    Bitmap b(8, 12, kPaper);
    DeviceContext dc(b);
    dc.moveTo(1, 0);
    dc.lineTo(6, 11);
    Pixels p = inked(b);
    // The line spans rows 0 to 10; row 11 holds the end point, which is left out.
    EXPECT_EQ(p.size(), 11u);
    for (int y = 0; y < 11; ++y) {
        int inRow = 0;
        for (auto [x, py] : p) {
            // The comparison adds 1 for each pixel in row y, so a gap gives 0 and a doubled step
            // gives 2.
            inRow += py == y;
        }
        EXPECT_EQ(inRow, 1) << "row " << y;
    }
    EXPECT_TRUE(p.count({1, 0}));
    EXPECT_FALSE(p.count({6, 11}));
}

TEST(LineTo, DrawsInThePenColourAndNotWithTheNullPen) {
    Bitmap b(5, 3, kPaper);
    DeviceContext dc(b);
    dc.selectPen(Pen::solid(1, 0x000000FF));
    dc.moveTo(0, 0);
    dc.lineTo(3, 0);
    dc.selectPen(nullPen());
    // The null pen leaves no ink but still moves the position to (3, 2).
    dc.lineTo(3, 2);
    EXPECT_EQ(picture(b, {{kPaper, '.'}, {0x000000FF, 'r'}}), "rrr..\n"
                                                              ".....\n"
                                                              ".....\n");
    EXPECT_EQ(dc.currentPosition(), (Point{3, 2}));
}

TEST(Polyline, DrawsEachCornerOnceAndKeepsTheCurrentPosition) {
    Bitmap b(6, 6, kPaper);
    DeviceContext dc(b);
    dc.selectPen(Pen::solid(1, 0x00010101));
    dc.moveTo(5, 5);
    // The tab outline of the tab strips: along, up, across, down, along.
    const Point outline[] = {{0, 4}, {1, 4}, {1, 1}, {4, 1}, {4, 4}, {6, 4}};
    // The last segment runs from x = 4 to x = 6 without its end, so it inks 4 and 5 and just
    // reaches the canvas edge.
    dc.polyline(outline);
    EXPECT_EQ(picture(b, {{kPaper, '.'}, {0x00010101, '#'}}), "......\n"
                                                              ".####.\n"
                                                              ".#..#.\n"
                                                              ".#..#.\n"
                                                              "##..##\n"
                                                              "......\n");
    EXPECT_EQ(dc.currentPosition(), (Point{5, 5}));
}

TEST(LineTo, TwoPixelPenDoublesAcrossTheLine) {
    Bitmap b(5, 5, kPaper);
    DeviceContext dc(b);
    dc.selectPen(Pen::solid(2, 0));
    dc.moveTo(0, 1);
    dc.lineTo(4, 1);
    dc.moveTo(4, 0);
    dc.lineTo(4, 0); // a zero-length line draws nothing, also when wide
    // The second row of a horizontal line goes below it: y = 1 inks rows 1 and 2, for x from 0 to
    // 3.
    EXPECT_EQ(picture(b, {{kPaper, '.'}, {0, '#'}}), ".....\n"
                                                     "####.\n"
                                                     "####.\n"
                                                     ".....\n"
                                                     ".....\n");
}

} // namespace
} // namespace gfx
