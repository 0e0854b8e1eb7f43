// What a paint message paints: the regions asked for since the last one,
// together, in the staged order; a stale tab strip with its pane; nothing
// when nothing was asked; the left pane only in its own region.
#include "analysis_window/analysis_renderer.h"
#include "tests/analysis_window/corpus_fixture.h"
#include "tests/analysis_window/painter_calls.h"

#include <gtest/gtest.h>

namespace qelvon::testing {
namespace {

constexpr gfx::Size kClient{400, 200};
constexpr gfx::Rect kLeftPane{0, 65, 129, 200};
constexpr gfx::Rect kListStrip{0, 40, 128, 65};
constexpr gfx::Rect kViewStrip{128, 0, 400, 200}; // clears the whole right pane
constexpr gfx::Rect kStandardViewBand{129, 0, 400, 48};

class PaintRequest : public ::testing::Test {
protected:
    PaintRequest() {
        state_.pendingPaint = kRequestEverything;
        paint(); // all drawn once: no strip stale
    }

    // The fills of one paint message, in order.
    std::vector<gfx::Rect> paint() {
        gfx::DeviceContext dc(bitmap_);
        std::vector<gfx::DrawCall> calls;
        dc.setRecorder(&calls);
        paintStaged(dc, theme_, state_, corpus_, search_, kClient);
        std::vector<gfx::Rect> fills;
        for (const gfx::DrawCall& c : only(calls, Op::FillRect)) {
            fills.push_back(c.rect);
        }
        blits_ = static_cast<int>(only(calls, Op::BitBlt).size());
        return fills;
    }

    static int indexOf(const std::vector<gfx::Rect>& fills, const gfx::Rect& r) {
        for (std::size_t i = 0; i < fills.size(); ++i) {
            if (fills[i] == r) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    Theme theme_;
    gfx::Bitmap bitmap_{kClient.cx, kClient.cy, gfx::kFaceColor};
    Corpus corpus_ = corpusOf({{"a\n", token("a") + "EOS\n"}, {"b\n", token("b") + "EOS\n"}});
    SearchState search_;
    AnalysisViewState state_ = initialViewState(kClient.cy);
    int blits_ = 0;
};

TEST_F(PaintRequest, RequestsMadeBeforeThePaintArePaintedTogetherInTheStagedOrder) {
    state_.pendingPaint = kRequestRightPane;
    state_.pendingPaint |= kRequestLogo;
    state_.pendingPaint |= kRequestLeftPane;
    const auto fills = paint();
    EXPECT_EQ(blits_, 2) << "the logo";
    const int left = indexOf(fills, kLeftPane);
    const int right = indexOf(fills, kStandardViewBand);
    ASSERT_GE(left, 0);
    EXPECT_GT(right, left) << "the left pane, then the right one";
    EXPECT_EQ(indexOf(fills, kListStrip), -1) << "no strip was stale";
    EXPECT_EQ(state_.pendingPaint, kRequestNothing);
}

TEST_F(PaintRequest, NothingAskedPaintsNothing) {
    state_.pendingPaint = kRequestNothing;
    EXPECT_TRUE(paint().empty());
    EXPECT_EQ(blits_, 0);
}

// The view tab strip clears the whole right pane: whatever was asked, the
// view it shows is painted in the same message (a Tab with the pointer
// over the left pane).
TEST_F(PaintRequest, ANewViewPaintsItsPaneWithItsTabStrip) {
    state_.viewMode = kSearchView;
    state_.pendingPaint = kRequestLeftPane;
    const auto fills = paint();
    const int strip = indexOf(fills, kViewStrip);
    ASSERT_GE(strip, 0);
    EXPECT_GE(indexOf(fills, kLeftPane), 0);
    EXPECT_EQ(state_.drawnViewMode, kSearchView);
    // The search view's edit box was drawn after the strip cleared the pane.
    const gfx::ColorRef white = 0x00FFFFFF;
    EXPECT_EQ(bitmap_.at(300, 15), white) << "the edit box's inside";
}

TEST_F(PaintRequest, ANewListTabPaintsItsList) {
    state_.listTab = kPosListTab;
    state_.pendingPaint = kRequestRightPane;
    const auto fills = paint();
    const int strip = indexOf(fills, kListStrip);
    const int list = indexOf(fills, kLeftPane);
    ASSERT_GE(strip, 0);
    EXPECT_GT(list, strip);
}

// A window narrower than the left pane: the view tab strip's outline does
// not run back over the list tabs, which a new list tab repaints alone.
TEST_F(PaintRequest, ANewListTabInANarrowWindowGivesTheFullRepaintsPixels) {
    const gfx::Size narrow{54, 96};
    auto paintedAfter = [&](bool incremental) {
        gfx::Bitmap bitmap(narrow.cx, narrow.cy, gfx::kFaceColor);
        gfx::DeviceContext dc(bitmap);
        AnalysisViewState state = initialViewState(narrow.cy);
        paintStaged(dc, theme_, state, corpus_, search_, narrow);
        state.listTab = kPosListTab; // its tab open at x 32 to 64, towards the list
        state.pendingPaint = incremental ? kRequestLeftPane : kRequestEverything;
        paintStaged(dc, theme_, state, corpus_, search_, narrow);
        return bitmap;
    };
    const gfx::Bitmap full = paintedAfter(false);
    const gfx::Bitmap tab = paintedAfter(true);
    for (int y = 0; y < narrow.cy; ++y) {
        for (int x = 0; x < narrow.cx; ++x) {
            ASSERT_EQ(tab.at(x, y), full.at(x, y)) << x << ", " << y;
        }
    }
}

// A window lower than the list: the sort bar at its foot stays out of the
// tabs and the logo, which a left pane's repaint does not paint again.
TEST_F(PaintRequest, TheLeftPaneDrawsOnlyInItsRegionInAWindowTooLowForIt) {
    const gfx::Size low{400, 50};
    gfx::Bitmap bitmap(low.cx, low.cy, 0x00336699);
    gfx::DeviceContext dc(bitmap);
    AnalysisViewState state = initialViewState(low.cy);
    state.drawnListTab = state.listTab;
    state.drawnViewMode = state.viewMode;
    state.pendingPaint = kRequestLeftPane;
    paintStaged(dc, theme_, state, corpus_, search_, low);
    for (int y = 0; y < low.cy; ++y) {
        for (int x = 0; x < low.cx; ++x) {
            ASSERT_EQ(bitmap.at(x, y), 0x00336699u) << "drawn at " << x << ", " << y;
        }
    }
    EXPECT_TRUE(state.sortBarRect.empty()) << "a sort bar that does not show sorts nothing";
    // Lower than the bar's foot by a few rows: the pointer finds what shows.
    state.pendingPaint = kRequestLeftPane;
    paintStaged(dc, theme_, state, corpus_, search_, {400, 75});
    EXPECT_EQ(state.sortBarRect, (gfx::Rect{4, 65, 122, 71}));
}

} // namespace
} // namespace qelvon::testing
