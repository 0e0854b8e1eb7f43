// The control painters and the progress overlay, by their recorded calls
// at the window's layout and by pixels.
#include "analysis_window/control_painters.h"
#include "analysis_window/progress_overlay.h"
#include "resources/resources.h"
#include "tests/analysis_window/painter_calls.h"
#include "tests/resources/masked_copy.h"

#include <gtest/gtest.h>

namespace qelvon::testing {
namespace {

// The labels are Shift_JIS, two bytes to a character, written as escapes so that the encoding of
// the source does not matter.
constexpr char kSearch[] = "\x8c\x9f\x8d\xf5"; // 検索
constexpr char kForm[] = "\x8c\x60\x91\xd4";   // 形態
// Right and bottom are exclusive in these rectangles: the button is 32 x 16 and its last column is
// 558.
constexpr gfx::Rect kButton{527, 8, 559, 24};
constexpr gfx::Rect kToggle{255, 33, 263, 41};
constexpr gfx::Rect kEditBox{255, 7, 511, 25};

// Each drawing is seen twice: as a list of calls in calls_, which pins the order and the
// coordinates, and as pixels in canvas_, which shows what is left after later calls have painted
// over earlier ones.
class Painters : public ::testing::Test {
protected:
    // The recorder is set in the body, when calls_, declared last, has been constructed.
    Painters() : canvas_(600, 60, gfx::kFaceColor), dc_(canvas_) { dc_.setRecorder(&calls_); }

    gfx::Pen light() const { return theme_.lightPen; }
    gfx::Pen dark() const { return theme_.darkPen; }
    gfx::Brush face() const { return theme_.faceBrush; }

    Theme theme_;
    gfx::Bitmap canvas_;
    gfx::DeviceContext dc_;
    std::vector<gfx::DrawCall> calls_;
};

TEST_F(Painters, TheSearchButtonNormalLook) {
    // The expected rectangles derive from kButton: the dark ring is 3 out at the left and top and
    // 2 at the right and bottom, the light ring 1 and 4. Both are hollow, so they leave the middle
    // alone. The label starts 6 right of and 3 below the corner.
    drawSearchButton(dc_, theme_, kButton, kSearch, true);
    const gfx::Brush hollow = gfx::hollowBrush();
    EXPECT_EQ(roundedOf(calls_), (std::vector<Rounded>{
                                     {{524, 5, 561, 26}, dark(), hollow},
                                     {{526, 7, 563, 28}, light(), hollow},
                                     {kButton, gfx::nullPen(), face()},
                                     {kButton, gfx::blackPen(), face()},
                                 }));
    EXPECT_EQ(textsOf(calls_), (std::vector<Text>{{533, 11, kSearch}}));
    // The face inside its black outline, the dark and light rings outside.
    EXPECT_EQ(canvas_.at(527, 16), 0u);
    // This point is left of the label, which starts at x = 533, so no glyph can cover the face
    // here.
    EXPECT_EQ(canvas_.at(530, 20), gfx::kFaceColor);
    EXPECT_EQ(canvas_.at(524, 16), dark().color);
    // The light ring's right edge is 563, exclusive, so its last column is 562.
    EXPECT_EQ(canvas_.at(562, 16), light().color);
}

TEST_F(Painters, TheSearchButtonPressedPaintsOnlyItsInsideAndComesBackNormal) {
    drawSearchButton(dc_, theme_, kButton, kSearch, true);
    const gfx::Bitmap normal = canvas_;
    // The recorder appends, so the list is emptied to leave just the calls of the pressed look.
    calls_.clear();
    drawSearchButton(dc_, theme_, kButton, kSearch, false);
    // The face is laid over the dark fill 3 further right and down (530 against 527, 11 against
    // 8), which leaves a dark step at the left and top. The label moves by 2, from 533, 11 to 535,
    // 13.
    EXPECT_EQ(roundedOf(calls_), (std::vector<Rounded>{
                                     {{527, 8, 560, 25}, gfx::nullPen(), theme_.darkBrush},
                                     {{530, 11, 562, 27}, gfx::nullPen(), face()},
                                 }));
    EXPECT_EQ(textsOf(calls_), (std::vector<Text>{{535, 13, kSearch}}));
    EXPECT_EQ(canvas_.at(528, 9), theme_.darkBrush.color) << "the dark step at the top left";
    EXPECT_EQ(canvas_.at(524, 16), dark().color) << "the outer outlines stay";
    // Going back to normal must repaint whatever the pressed look touched, without the background
    // being cleared first. The comparison starts at x = 515, left of the outer ring at 524, so a
    // stray pixel beside the button is caught as well.
    drawSearchButton(dc_, theme_, kButton, kSearch, true);
    for (int y = 0; y < canvas_.height(); ++y) {
        for (int x = 515; x < canvas_.width(); ++x) {
            ASSERT_EQ(canvas_.at(x, y), normal.at(x, y)) << x << "," << y;
        }
    }
}

TEST_F(Painters, AToggleOnAndOff) {
    drawToggle(dc_, theme_, kToggle, kForm, true);
    const gfx::Brush hollow = gfx::hollowBrush();
    // The toggle's inside, and the label's place with a margin of 2.
    gfx::Bitmap scratch(1, 1);
    // The label's size depends on the font, so it is measured rather than written down. A context
    // of its own keeps the measuring out of calls_ and the font of dc_ unchanged.
    gfx::DeviceContext measure(scratch);
    measure.selectFont(theme_.smallFont);
    const gfx::Size label = measure.textExtent(kForm);
    // The label is drawn at 265, 33, so a margin of 2 gives 263, 31 for the corner and 267 + cx,
    // 35 + cy for the far edges.
    EXPECT_EQ(fillsOf(calls_),
              (std::vector<Fill>{{kToggle, gfx::kFaceColor},
                                 {{263, 31, 267 + label.cx, 35 + label.cy}, gfx::kFaceColor}}));
    EXPECT_EQ(roundedOf(calls_),
              (std::vector<Rounded>{
                  {{254, 32, 262, 40}, light(), hollow},
                  {{256, 34, 265, 43}, dark(), hollow},
                  {kToggle, gfx::blackPen(), hollow},
                  {{257, 35, 262, 40}, gfx::nullPen(), gfx::whiteBrush(), {1, 1}},
              }));
    EXPECT_EQ(textsOf(calls_), (std::vector<Text>{{265, 33, kForm}}));
    EXPECT_EQ(canvas_.at(259, 37), 0x00FFFFFFu) << "white inside when on";
    calls_.clear();
    // Drawn over the toggle that is on, without clearing the canvas: the face colour at 259, 37
    // shows that the first fill wipes the old white.
    drawToggle(dc_, theme_, kToggle, kForm, false);
    EXPECT_EQ(roundedOf(calls_).size(), 3u) << "no white inside when off";
    EXPECT_EQ(canvas_.at(259, 37), gfx::kFaceColor) << "off shows the face inside its outline";
    EXPECT_EQ(canvas_.at(258, 33), 0u) << "the black outline";
}

TEST_F(Painters, TheEditBoxWithAndWithoutText) {
    drawEditBox(dc_, theme_, kEditBox, "abc", true);
    const gfx::Brush hollow = gfx::hollowBrush();
    EXPECT_TRUE(fillsOf(calls_).empty()) << "nothing is cleared first";
    // The white inside comes last and is what wipes the old text. It is the box less 2 at the left
    // and top and 1 at the right and bottom: 255 + 2 = 257, 511 - 1 = 510.
    EXPECT_EQ(roundedOf(calls_), (std::vector<Rounded>{
                                     {{254, 6, 510, 24}, light(), hollow},
                                     {{256, 8, 513, 27}, dark(), hollow},
                                     {kEditBox, gfx::blackPen(), hollow},
                                     {{257, 9, 510, 24}, gfx::nullPen(), gfx::whiteBrush(), {1, 1}},
                                 }));
    EXPECT_EQ(textsOf(calls_),
              (std::vector<Text>{{258, 10, "abc", gfx::HorizontalAlign::Left, -12}}))
        << "in the 9-point font";

    calls_.clear();
    // An empty text makes no text call, yet the white inside must still be painted, or "abc" would
    // stay visible.
    drawEditBox(dc_, theme_, kEditBox, "", true);
    EXPECT_TRUE(textsOf(calls_).empty());
    for (int x = 258; x < 509; ++x) {
        ASSERT_EQ(canvas_.at(x, 16), 0x00FFFFFFu) << "the old text is wiped at " << x;
    }
}

TEST_F(Painters, ATextWiderThanTheEditBoxIsClippedToItsWhiteInside) {
    drawEditBox(dc_, theme_, kEditBox, "", true);
    const gfx::Bitmap empty = canvas_;
    const std::string wide(80, 'W');
    // The origin counts from the box's corner: 3 starts the text at x = 258 and lets it run past
    // the right side, -200 starts it at x = 55, well left of the box.
    for (int origin : {3, -200}) { // from the start, and scrolled
        drawEditBox(dc_, theme_, kEditBox, wide, true, {origin, 3});
        int ink = 0;
        for (int y = 0; y < canvas_.height(); ++y) {
            for (int x = 0; x < canvas_.width(); ++x) {
                const bool inside = x >= 257 && x < 510 && y >= 9 && y < 24;
                if (!inside) {
                    ASSERT_EQ(canvas_.at(x, y), empty.at(x, y)) << x << "," << y;
                }
                ink += inside && canvas_.at(x, y) != empty.at(x, y);
            }
        }
        // Without this, a painter that clipped the whole text away would pass.
        EXPECT_GT(ink, 500) << "origin " << origin;
    }
}

TEST_F(Painters, PaintersLeaveTheContextAsTheyFoundIt) {
    // Colours and an alignment unlike the usual ones, so that a painter that forgot to restore
    // them would be noticed.
    dc_.setTextColor(0x00123456);
    dc_.setTextAlign(gfx::HorizontalAlign::Right);
    dc_.selectPen(gfx::Pen::solid(1, 0x00ABCDEF));
    drawSearchButton(dc_, theme_, kButton, kSearch, true);
    drawToggle(dc_, theme_, kToggle, kForm, true);
    drawEditBox(dc_, theme_, kEditBox, "x", true);
    drawControlOutline(dc_, kButton, theme_.accentPen);
    EXPECT_EQ(dc_.textColor(), 0x00123456u);
    EXPECT_EQ(dc_.textAlign(), gfx::HorizontalAlign::Right);
    EXPECT_EQ(dc_.pen(), gfx::Pen::solid(1, 0x00ABCDEF));
}

TEST_F(Painters, TheHoverOutlineIsTheControlsRectangleInThePenGiven) {
    drawControlOutline(dc_, kToggle, theme_.accentPen);
    EXPECT_EQ(roundedOf(calls_),
              (std::vector<Rounded>{{kToggle, theme_.accentPen, gfx::hollowBrush()}}));
    EXPECT_EQ(canvas_.at(258, 33), theme_.accentPen.color);
}

TEST(MaskedLogo, ShowsTheBowlAndLeavesTheBackgroundAroundItUntouched) {
    Theme theme;
    // Six columns and eight rows larger than the 64 x 42 logo, so that drawing past its edges
    // would show.
    gfx::Bitmap canvas(70, 50);
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 70; ++x) {
            canvas.row(y)[x] = resources::testing::busyBackground(x, y);
        }
    }
    const gfx::Bitmap before = canvas;
    gfx::DeviceContext dc(canvas);
    std::vector<gfx::DrawCall> calls;
    dc.setRecorder(&calls);
    drawMaskedLogo(dc, theme, 0, 0);
    // The bitmap holds the picture in rows 0 to 41 and its mask below, from row 42. And with the
    // mask blackens the bowl's pixels and keeps the rest; Or then puts the picture into the black.
    // In the other order the mask would wipe the bowl again.
    const auto blits = only(calls, Op::BitBlt);
    ASSERT_EQ(blits.size(), 2u);
    EXPECT_EQ(blits[0].rect, (gfx::Rect{0, 0, 64, 42}));
    EXPECT_EQ(blits[0].corner, (gfx::Point{0, 42})) << "the mask first";
    EXPECT_EQ(blits[0].rop, gfx::RasterOp::And);
    EXPECT_EQ(blits[1].corner, (gfx::Point{0, 0}));
    EXPECT_EQ(blits[1].rop, gfx::RasterOp::Or);
    const gfx::Bitmap& logo = *theme.logoBitmap;
    int bowl = 0;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 70; ++x) {
            const bool inLogo = x < 64 && y < 42;
            // A mask pixel of 0 belongs to the bowl; every other pixel, inside the logo's
            // rectangle or outside it, must keep the background.
            if (inLogo && logo.at(x, y + 42) == 0) {
                ASSERT_EQ(canvas.at(x, y), logo.at(x, y)) << x << "," << y;
                ++bowl;
            } else {
                ASSERT_EQ(canvas.at(x, y), before.at(x, y)) << "background at " << x << "," << y;
            }
        }
    }
    // Guards against a mask with hardly any zeros, for which the loop would compare little but
    // background.
    EXPECT_GT(bowl, 500);
}

// The overlay over a client area of 766 x 382.
class Overlay : public ::testing::Test {
protected:
    // The canvas starts in a colour other than the face, so the clearing can be seen in the
    // pixels.
    Overlay() : canvas_(766, 382, 0x00336699), dc_(canvas_) { dc_.setRecorder(&calls_); }

    Theme theme_;
    gfx::Bitmap canvas_;
    gfx::DeviceContext dc_;
    std::vector<gfx::DrawCall> calls_;
    // Written by the empty bar mode and read by the fill mode, so it has to live from one call to
    // the next.
    gfx::Rect progress_;
};

TEST_F(Overlay, ModeZeroClearsAndDrawsTheEmptyBarTheTextAndTheScale) {
    // The bar is 200 x 8 with its top at half the height: 766 / 2 - 100 = 283 and 382 / 2 = 191.
    // The text stands 13 above it and the scale starts at its bottom, 199.
    showProgress(dc_, theme_, {766, 382}, progress_, kProgressEmptyBar, 0, "abc");
    EXPECT_EQ(fillsOf(calls_), (std::vector<Fill>{{{0, 0, 766, 382}, gfx::kFaceColor},
                                                  {{283, 191, 483, 199}, 0x00FFFFFF}}));
    const auto frames = only(calls_, Op::FrameRect);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].rect, (gfx::Rect{283, 191, 483, 199}));
    EXPECT_EQ(frames[0].color, 0u);
    EXPECT_EQ(textsOf(calls_),
              (std::vector<Text>{{283, 178, "abc", gfx::HorizontalAlign::Left, -12, 0},
                                 {283, 199, kProgressScale, gfx::HorizontalAlign::Left, -12, 0}}));
    EXPECT_EQ(progress_, (gfx::Rect{284, 192, 483, 198}));
    EXPECT_EQ(canvas_.at(283, 191), 0u) << "the frame";
    EXPECT_EQ(canvas_.at(300, 195), 0x00FFFFFFu) << "the empty inside";
    EXPECT_EQ(canvas_.at(10, 10), gfx::kFaceColor);
}

TEST_F(Overlay, ModeOneFillsTheBarFromItsLeftEdge) {
    // The empty bar has to come first: it sets progress_, from which the fill takes its place.
    showProgress(dc_, theme_, {766, 382}, progress_, kProgressEmptyBar, 0, "x");
    calls_.clear();
    showProgress(dc_, theme_, {766, 382}, progress_, kProgressFill, 0, {});
    EXPECT_TRUE(calls_.empty()) << "nothing for 0";
    // 198 is the full inside, the bar's 200 less a frame column at each side: 284 + 198 = 482,
    // where the frame's right column stands.
    showProgress(dc_, theme_, {766, 382}, progress_, kProgressFill, 198, {});
    EXPECT_EQ(fillsOf(calls_), (std::vector<Fill>{{{284, 192, 482, 198}, 0x00808080}}));
    // Exactly the inside of the frame is grey.
    for (int x = 283; x < 483; ++x) {
        EXPECT_EQ(canvas_.at(x, 191), 0u) << x;
        EXPECT_EQ(canvas_.at(x, 198), 0u) << x;
    }
    for (int x = 284; x < 482; ++x) {
        for (int y = 192; y < 198; ++y) {
            ASSERT_EQ(canvas_.at(x, y), 0x00808080u) << x << "," << y;
        }
    }
    EXPECT_EQ(canvas_.at(482, 195), 0u) << "the frame's right side";
}

TEST_F(Overlay, ModeTwoClearsAndCentresTheText) {
    showProgress(dc_, theme_, {766, 382}, progress_, kProgressMessage, 0, "sorting");
    EXPECT_EQ(fillsOf(calls_), (std::vector<Fill>{{{0, 0, 766, 382}, gfx::kFaceColor}}));
    // With centred text x is the middle, 766 / 2 = 383, not the left edge.
    EXPECT_EQ(textsOf(calls_),
              (std::vector<Text>{{383, 170, "sorting", gfx::HorizontalAlign::Center, -12, 0}}));
    showProgress(dc_, theme_, {766, 382}, progress_, static_cast<ProgressMode>(3), 0, "x");
    // The list was not cleared, so the 2 are the fill and the text of the message before.
    EXPECT_EQ(calls_.size(), 2u) << "mode 3 draws nothing";
}

} // namespace
} // namespace qelvon::testing
