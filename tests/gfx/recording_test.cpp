/*
 * Checks that a context with a recorder appends a DrawCall for each drawing operation, holding its
 * arguments and the pen, brush, font or colours then selected. The first test sets up the state,
 * draws, and goes through the list by index, so adding or moving a drawing call means renumbering
 * the checks after it. The second test counts how often the present callback runs.
 */
#include "platform/gfx/device_context.h"
#include "tests/gfx/text_fonts.h"

#include <gtest/gtest.h>

#include <vector>

namespace gfx {
namespace {

TEST(Recording, EveryDrawingCallIsRecordedWithItsState) {
    Bitmap b(50, 50);
    Bitmap other(4, 4);
    DeviceContext dc(b), src(other);
    std::vector<DrawCall> calls;
    dc.setRecorder(&calls);
    Font font = testing::gothic(-11);
    font.params.faceName = "MS UI Gothic";
    dc.selectFont(font);
    dc.selectPen(Pen::solid(2, 0x00ABCDEF));
    dc.selectBrush(hollowBrush());
    dc.setTextColor(0x00404040);
    dc.setBackgroundColor(0x00112233);
    dc.setBackgroundMode(BackgroundMode::Transparent);
    dc.setTextAlign(HorizontalAlign::Right);

    dc.fillRect({1, 2, 3, 4}, Brush::solid(0x00010203));
    dc.frameRect({5, 6, 7, 8}, blackBrush());
    // moveTo adds no entry of its own; its point turns up as the start of the following line.
    dc.moveTo(10, 11);
    dc.lineTo(12, 13);
    const Point path[] = {{0, 0}, {4, 0}, {4, 4}};
    dc.polyline(path);
    dc.roundRect({20, 21, 30, 31}, 4, 4);
    // The length of 11 takes in the NUL and the 7 letters after it; the recorded text must end
    // before the NUL, yet keep the invalid byte 0xff as it is.
    dc.textOut(64, 50, std::string_view("\x82\xa0\xff\0ignored", 11));
    // This box lies wholly below the 50 x 50 bitmap, so the call is recorded even though it can
    // change no pixel.
    Rect box{4, 81, 110, 91};
    dc.drawText(box, "term", kDrawTextEndEllipsis | kDrawTextNoClip);
    dc.setPixel(3, 3, 0x00FF00FF);
    // Recorded as a destination rectangle, where 1 + 3 gives the bottom 4, with the source origin
    // in corner. The origin's y = 42 is kept although the source is 4 pixels high.
    dc.bitBlt(0, 1, 4, 3, src, 0, 42, RasterOp::And);
    dc.textExtent("not drawn");
    (void)dc.getPixel(0, 0);

    using Op = DrawCall::Op;
    // Nine drawing calls give ten entries, because the polyline adds one per segment; textExtent
    // and getPixel add none. The assertion stops the test before an index could run past the end.
    ASSERT_EQ(calls.size(), 10u);
    EXPECT_EQ(calls[0].op, Op::FillRect);
    EXPECT_EQ(calls[0].rect, (Rect{1, 2, 3, 4}));
    // The colour is that of the brush passed in, not of the selected hollow brush or the pen.
    EXPECT_EQ(calls[0].color, 0x00010203u);
    EXPECT_EQ(calls[1].op, Op::FrameRect);
    EXPECT_EQ(calls[1].brush, blackBrush());
    EXPECT_EQ(calls[2].op, Op::LineTo);
    EXPECT_EQ(calls[2].from, (Point{10, 11}));
    EXPECT_EQ(calls[2].to, (Point{12, 13}));
    EXPECT_EQ(calls[2].color, 0x00ABCDEFu);
    EXPECT_EQ(calls[2].pen.width, 2);
    // The polyline's two segments.
    EXPECT_EQ(calls[3].from, (Point{0, 0}));
    EXPECT_EQ(calls[3].to, (Point{4, 0}));
    EXPECT_EQ(calls[4].from, (Point{4, 0}));
    EXPECT_EQ(calls[4].to, (Point{4, 4}));
    EXPECT_EQ(calls[5].op, Op::RoundRect);
    EXPECT_EQ(calls[5].rect, (Rect{20, 21, 30, 31}));
    EXPECT_EQ(calls[5].corner, (Point{4, 4}));
    EXPECT_EQ(calls[5].brush, hollowBrush());
    EXPECT_EQ(calls[6].op, Op::TextOut);
    EXPECT_EQ(calls[6].to, (Point{64, 50}));
    EXPECT_EQ(calls[6].text, "\x82\xa0\xff");
    EXPECT_EQ(calls[6].align, HorizontalAlign::Right);
    EXPECT_EQ(calls[6].backgroundMode, BackgroundMode::Transparent);
    // For text the colour field holds the text colour, while for lines it holds the pen's.
    EXPECT_EQ(calls[6].color, 0x00404040u);
    EXPECT_EQ(calls[6].backgroundColor, 0x00112233u);
    EXPECT_EQ(calls[6].fontFace, "MS UI Gothic");
    EXPECT_EQ(calls[6].fontHeight, -11);
    EXPECT_EQ(calls[7].op, Op::DrawText);
    EXPECT_EQ(calls[7].rect, (Rect{4, 81, 110, 91}));
    EXPECT_EQ(calls[7].text, "term");
    EXPECT_EQ(calls[7].flags, unsigned(kDrawTextEndEllipsis | kDrawTextNoClip));
    EXPECT_EQ(calls[8].op, Op::SetPixel);
    EXPECT_EQ(calls[8].to, (Point{3, 3}));
    EXPECT_EQ(calls[8].color, 0x00FF00FFu);
    EXPECT_EQ(calls[9].op, Op::BitBlt);
    EXPECT_EQ(calls[9].rect, (Rect{0, 1, 4, 4}));
    EXPECT_EQ(calls[9].corner, (Point{0, 42}));
    EXPECT_EQ(calls[9].rop, RasterOp::And);

    dc.setRecorder(nullptr);
    dc.fillRect({0, 0, 1, 1}, blackBrush());
    // After the recorder is detached, drawing adds nothing more.
    EXPECT_EQ(calls.size(), 10u);
}

TEST(Recording, FlushAndReleasePresentThroughTheCallback) {
    Bitmap b(2, 2);
    int presented = 0;
    {
        // The inner scope ends the context's life while presented can still be checked: flush
        // makes the count 1, destruction makes it 2, with no drawing in between.
        DeviceContext dc(b, [&] { ++presented; });
        dc.flush();
        EXPECT_EQ(presented, 1);
    }
    EXPECT_EQ(presented, 2);
}

} // namespace
} // namespace gfx
