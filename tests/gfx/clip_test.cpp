// The clip rectangle, the viewport origin and saving and restoring a
// context's state, as pictures.
#include "platform/gfx/device_context.h"
#include "tests/gfx/canvas_picture.h"
#include "tests/gfx/text_fonts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace gfx {
namespace {

using testing::kPaper;
using testing::picture;

constexpr ColorRef kRed = 0x000000FF;

// A colour outside these four shows as '?', so a wrongly blended or stray colour fails the
// comparison too.
std::string show(const Bitmap& b) {
    return picture(b, {{kPaper, '.'}, {0, '#'}, {kRed, 'r'}, {testing::kWhite, 'w'}});
}

// One drawing operation, drawn with its coordinates as given; every case
// runs it on an 8 x 6 canvas clipped to (2, 1, 6, 5) and then again moved
// by the viewport origin (1, 1) with the same logical clip.
struct ClipCase {
    const char* name;
    // May select pens and brushes or move the position without putting them back, so the tests
    // give each run a new context.
    std::function<void(DeviceContext&)> draw;
    const char* clipped; // the picture with the clip at (2, 1, 6, 5)
};

const ClipCase kClipCases[] = {
    {"fillRect",
     [](DeviceContext& dc) {
         // Right and bottom edges are exclusive: the clip leaves x 2 to 5 and y 1 to 4, a block of
         // 4 by 4.
         dc.fillRect({0, 0, 8, 6}, blackBrush());
     },
     "........\n"
     "..####..\n"
     "..####..\n"
     "..####..\n"
     "..####..\n"
     "........\n"},
    {"frameRect",
     [](DeviceContext& dc) {
         // The border runs along x 1 and 6 and y 0 and 5, each just outside the clip, so nothing
         // shows. Shrinking the rectangle to the clip before framing it would wrongly draw a
         // border along the clip's edge.
         dc.frameRect({1, 0, 7, 6}, blackBrush());
     },
     "........\n"
     "........\n"
     "........\n"
     "........\n"
     "........\n"
     "........\n"},
    {"frameRect inside",
     [](DeviceContext& dc) {
         dc.frameRect({2, 1, 6, 5}, blackBrush());
     },
     "........\n"
     "..####..\n"
     "..#..#..\n"
     "..#..#..\n"
     "..####..\n"
     "........\n"},
    {"horizontal line",
     [](DeviceContext& dc) {
         // The line starts outside the clip and still has to enter it, so a start point beyond the
         // clip must not discard the line.
         dc.moveTo(0, 2);
         dc.lineTo(8, 2);
     },
     "........\n"
     "........\n"
     "..####..\n"
     "........\n"
     "........\n"
     "........\n"},
    {"diagonal line",
     [](DeviceContext& dc) {
         // Of the diagonal's pixels, (1, 1) fails on the left edge and (5, 5) on the bottom one,
         // which leaves (2, 2), (3, 3) and (4, 4).
         dc.moveTo(0, 0);
         dc.lineTo(6, 6);
     },
     "........\n"
     "........\n"
     "..#.....\n"
     "...#....\n"
     "....#...\n"
     "........\n"},
    {"2-pixel vertical line",
     [](DeviceContext& dc) {
         // The picture has column 5 but not column 4, so the pen's second column is 6, which the
         // clip cuts off.
         dc.selectPen(Pen::solid(2, 0));
         dc.moveTo(5, 0);
         dc.lineTo(5, 6);
     },
     "........\n"
     ".....#..\n"
     ".....#..\n"
     ".....#..\n"
     ".....#..\n"
     "........\n"},
    {"setPixel",
     [](DeviceContext& dc) {
         // Tests both sides of the edges: (2, 1) and (5, 4) are the first and last pixels inside,
         // (1, 1) and (6, 4) lie one step outside.
         dc.setPixel(1, 1, 0);
         dc.setPixel(2, 1, 0);
         dc.setPixel(5, 4, 0);
         dc.setPixel(6, 4, 0);
     },
     "........\n"
     "..#.....\n"
     "........\n"
     "........\n"
     ".....#..\n"
     "........\n"},
    {"roundRect",
     [](DeviceContext& dc) {
         // With no corner rounding this is a plain rectangle whose outline lies on the canvas
         // edge, outside the clip, so only the white filling shows.
         dc.selectBrush(whiteBrush());
         dc.roundRect({0, 0, 8, 6}, 0, 0);
     },
     "........\n"
     "..wwww..\n"
     "..wwww..\n"
     "..wwww..\n"
     "..wwww..\n"
     "........\n"},
};

TEST(Clip, EveryOperationChangesOnlyPixelsInsideTheClip) {
    for (const ClipCase& c : kClipCases) {
        Bitmap b(8, 6, kPaper);
        DeviceContext dc(b);
        EXPECT_TRUE(dc.intersectClipRect({2, 1, 6, 5}));
        c.draw(dc);
        EXPECT_EQ(show(b), c.clipped) << c.name;
    }
}

TEST(Clip, TheViewportMovesTheDrawingAndTheClipTogether) {
    for (const ClipCase& c : kClipCases) {
        // One pixel wider and taller than the 8 by 6 reference, to hold the whole picture after
        // the move.
        Bitmap moved(9, 7, kPaper);
        DeviceContext dc(moved);
        dc.setViewportOrigin(1, 1);
        // Set after the origin, the clip is taken in logical coordinates and lands on pixels (3,
        // 2) to (7, 6).
        dc.intersectClipRect({2, 1, 6, 5});
        c.draw(dc);
        // The same picture, one pixel right and down.
        Bitmap reference(8, 6, kPaper);
        {
            DeviceContext plain(reference);
            plain.intersectClipRect({2, 1, 6, 5});
            c.draw(plain);
        }
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 8; ++x) {
                ASSERT_EQ(moved.at(x + 1, y + 1), reference.at(x, y))
                    << c.name << " at " << x << "," << y;
            }
        }
        // The top row is logical y -1, outside the clip, so it must stay paper. The loop above
        // does not reach it.
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(moved.at(i, 0), kPaper) << c.name;
        }
    }
}

TEST(Clip, ClipsNarrowAndReportWhatIsLeft) {
    Bitmap b(8, 6, kPaper);
    DeviceContext dc(b);
    EXPECT_EQ(dc.clipBox(), (Rect{0, 0, 8, 6})) << "the whole target before any clip";
    // The part beyond the target is cut away: left -5 becomes 0 and bottom 20 becomes 6.
    EXPECT_TRUE(dc.intersectClipRect({-5, 2, 6, 20}));
    EXPECT_EQ(dc.clipBox(), (Rect{0, 2, 6, 6}));
    EXPECT_TRUE(dc.intersectClipRect({3, 0, 8, 4}));
    EXPECT_EQ(dc.clipBox(), (Rect{3, 2, 6, 4})) << "a second clip narrows the first";
    // The remaining clip starts at x 3 and this one ends before x 3, so they touch without sharing
    // a pixel. The result is false and an empty clip, which must not be mistaken for no clip at
    // all.
    EXPECT_FALSE(dc.intersectClipRect({0, 0, 3, 6}));
    EXPECT_EQ(dc.clipBox(), Rect{});
    dc.fillRect({0, 0, 8, 6}, blackBrush());
    EXPECT_EQ(testing::inkBounds(b, kPaper), Rect{}) << "an empty clip draws nothing";
}

TEST(Clip, ATargetThatGrowsIsDrawnWholeUntilAClipIsSet) {
    Bitmap b(4, 4, kPaper);
    DeviceContext dc(b);
    // The context was made while the bitmap was 4 by 4, so limits remembered from that moment
    // would leave the new area undrawn.
    b.resize(8, 6, kPaper);
    dc.fillRect({0, 0, 8, 6}, blackBrush());
    EXPECT_EQ(testing::inkBounds(b, kPaper), (Rect{0, 0, 8, 6}));
}

TEST(Viewport, LogicalPointsLandOffsetAndReadBackLogically) {
    Bitmap b(6, 4, kPaper);
    DeviceContext dc(b);
    // Returns the origin it replaces, here the initial (0, 0).
    EXPECT_EQ(dc.setViewportOrigin(-2, 1), (Point{0, 0}));
    dc.setPixel(3, 0, kRed);                 // lands on (1, 1)
    dc.fillRect({4, 1, 6, 2}, blackBrush()); // lands on (2, 2) to (4, 3)
    EXPECT_EQ(show(b), "......\n"
                       ".r....\n"
                       "..##..\n"
                       "......\n");
    EXPECT_EQ(dc.getPixel(3, 0), kRed);
    EXPECT_EQ(dc.getPixel(1, 1), 0xFFFFFFFFu) << "device pixel (-1, 2) is outside";
    // The box is the whole target in logical coordinates: subtracting the origin (-2, 1) turns (0,
    // 0, 6, 4) into (2, -1, 8, 3).
    EXPECT_EQ(dc.clipBox(), (Rect{2, -1, 8, 3}));
}

TEST(Viewport, RecordedCallsKeepTheCoordinatesThePainterGave) {
    Bitmap b(20, 20, kPaper);
    DeviceContext dc(b);
    std::vector<DrawCall> calls;
    dc.setRecorder(&calls);
    dc.setViewportOrigin(5, 5);
    dc.fillRect({1, 2, 3, 4}, blackBrush());
    dc.moveTo(1, 1);
    dc.lineTo(4, 1);
    // Three drawing calls leave two records: moveTo adds none of its own, and its point appears as
    // the start of the line.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rect, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(calls[1].from, (Point{1, 1}));
    // Recording does not replace drawing: logical (1, 2) is still filled, at pixel (6, 7).
    EXPECT_EQ(b.at(6, 7), 0u);
}

TEST(Viewport, TextAndDrawTextAreMovedAndClipped) {
    const Font font = testing::gothic(-12);
    Bitmap plain(60, 20, kPaper);
    {
        DeviceContext dc(plain);
        dc.selectFont(font);
        dc.setBackgroundMode(BackgroundMode::Transparent);
        dc.textOut(2, 2, "Abc");
    }
    // The glyphs' extent depends on the font, so it is measured from an unmoved drawing instead of
    // being written as numbers.
    const Rect ink = testing::inkBounds(plain, kPaper);
    // Stops here if no text was drawn; otherwise two blank canvases could pass for a correct move.
    ASSERT_FALSE(ink.empty());

    Bitmap moved(60, 20, kPaper);
    DeviceContext dc(moved);
    dc.selectFont(font);
    dc.setBackgroundMode(BackgroundMode::Transparent);
    dc.setViewportOrigin(10, 3);
    dc.textOut(2, 2, "Abc");
    EXPECT_EQ(testing::inkBounds(moved, kPaper),
              (Rect{ink.left + 10, ink.top + 3, ink.right + 10, ink.bottom + 3}));

    // DrawText without DT_NOCLIP is clipped to its box and to the clip.
    Bitmap boxed(60, 20, kPaper);
    DeviceContext box(boxed);
    box.selectFont(font);
    box.setBackgroundMode(BackgroundMode::Transparent);
    box.setViewportOrigin(10, 3);
    box.intersectClipRect({0, 0, 4, 20});
    Rect r{2, 2, 40, 16};
    box.drawText(r, "Abc", kDrawTextNoClip);
    const Rect clippedInk = testing::inkBounds(boxed, kPaper);
    // The box's left edge 2 and the clip's right edge 4 become pixels 12 and 14 under the origin.
    // Blank output would fail here as well, because empty bounds have left 0.
    EXPECT_GE(clippedInk.left, 12);
    EXPECT_LE(clippedInk.right, 14);
}

TEST(Viewport, BitBltReadsTheSourceThroughItsOriginAndWritesThroughTheDestinations) {
    Bitmap source(6, 4, 0);
    source.row(2)[3] = kRed;
    DeviceContext src(source);
    // The two contexts get different origins, so using one in place of the other would shift the
    // red pixel.
    src.setViewportOrigin(1, 1); // logical (2, 1) is pixel (3, 2)
    Bitmap b(6, 6, kPaper);
    DeviceContext dc(b);
    dc.setViewportOrigin(2, 0);
    dc.intersectClipRect({0, 0, 2, 6}); // pixels x 2 and 3
    // Logical (-1, 1) is destination pixel (1, 1) and logical (1, 0) is source pixel (2, 1), so
    // each pixel reads one column to its right: the red at (3, 2) lands on (2, 2).
    dc.bitBlt(-1, 1, 3, 2, src, 1, 0, RasterOp::Copy);
    // The block covers pixels (1..3, 1..2), clipped to x 2..3, whose
    // source is pixels (3..4, 1..2), where (3, 2) is red.
    EXPECT_EQ(show(b), "......\n"
                       "..##..\n"
                       "..r#..\n"
                       "......\n"
                       "......\n"
                       "......\n");
}

TEST(SaveDC, RestoresObjectsTextSettingsPositionClipAndOrigin) {
    Bitmap b(10, 10, kPaper);
    DeviceContext dc(b);
    const Font font = testing::gothic(-12);
    dc.selectFont(font);
    dc.selectPen(Pen::solid(2, kRed));
    dc.selectBrush(blackBrush());
    dc.setTextColor(0x00111111);
    dc.setBackgroundColor(0x00222222);
    dc.setBackgroundMode(BackgroundMode::Transparent);
    dc.setTextAlign(HorizontalAlign::Right);
    dc.moveTo(3, 4);
    EXPECT_EQ(dc.saveDC(), 1);

    // Everything set before the first save is changed, so a setting that restoreDC forgets keeps
    // its new value and shows up below.
    dc.selectFont(systemFont());
    dc.selectPen(nullPen());
    dc.selectBrush(whiteBrush());
    dc.setTextColor(0);
    dc.setBackgroundColor(0);
    dc.setBackgroundMode(BackgroundMode::Opaque);
    dc.setTextAlign(HorizontalAlign::Center);
    dc.moveTo(0, 0);
    dc.setViewportOrigin(4, 4);
    dc.intersectClipRect({0, 0, 1, 1});
    EXPECT_EQ(dc.saveDC(), 2);
    // Changed after the second save, so restoring must bring back (4, 4), not this origin.
    dc.setViewportOrigin(7, 7);

    // A negative argument counts back from the newest save, so -1 is level 2 here. A positive one,
    // as below, names the level itself.
    ASSERT_TRUE(dc.restoreDC(-1));
    EXPECT_EQ(dc.viewportOrigin(), (Point{4, 4}));
    // The clip reads (0, 0, 1, 1) only because the origin came back with it: on the bitmap it is
    // pixel (4, 4).
    EXPECT_EQ(dc.clipBox(), (Rect{0, 0, 1, 1}));

    ASSERT_TRUE(dc.restoreDC(1));
    EXPECT_EQ(dc.font().face, font.face);
    EXPECT_EQ(dc.pen(), Pen::solid(2, kRed));
    EXPECT_EQ(dc.brush(), blackBrush());
    EXPECT_EQ(dc.textColor(), 0x00111111u);
    EXPECT_EQ(dc.backgroundColor(), 0x00222222u);
    EXPECT_EQ(dc.backgroundMode(), BackgroundMode::Transparent);
    EXPECT_EQ(dc.textAlign(), HorizontalAlign::Right);
    EXPECT_EQ(dc.currentPosition(), (Point{3, 4}));
    EXPECT_EQ(dc.viewportOrigin(), (Point{0, 0}));
    EXPECT_EQ(dc.clipBox(), (Rect{0, 0, 10, 10}));
    // Draws as well as asking for the box, to show that the pixels are free of the clip too.
    dc.fillRect({0, 0, 10, 10}, blackBrush());
    EXPECT_EQ(testing::inkBounds(b, kPaper), (Rect{0, 0, 10, 10})) << "the clip is gone";
}

TEST(SaveDC, LevelsThatWereNotSavedChangeNothing) {
    Bitmap b(4, 4, kPaper);
    DeviceContext dc(b);
    EXPECT_FALSE(dc.restoreDC(-1)) << "nothing saved";
    dc.setTextColor(1);
    EXPECT_EQ(dc.saveDC(), 1);
    dc.setTextColor(2);
    EXPECT_EQ(dc.saveDC(), 2);
    dc.setTextColor(3);
    // With two levels saved, 3 is above the top, 0 names no level and -3 reaches below the first.
    // Each must fail and leave the colour at 3.
    EXPECT_FALSE(dc.restoreDC(3));
    EXPECT_FALSE(dc.restoreDC(0));
    EXPECT_FALSE(dc.restoreDC(-3));
    EXPECT_EQ(dc.textColor(), 3u);
    // Restoring the first level drops the second with it.
    EXPECT_TRUE(dc.restoreDC(1));
    EXPECT_EQ(dc.textColor(), 1u);
    // Restoring level 1 used it up together with level 2, so nothing is left and the next save is
    // numbered 1 again.
    EXPECT_FALSE(dc.restoreDC(-1));
    EXPECT_EQ(dc.saveDC(), 1);
}

} // namespace
} // namespace gfx
