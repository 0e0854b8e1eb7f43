// The two tab strips: each fills its band, lights the selected tab, writes
// the labels and draws one outline that leaves the selected tab open
// towards the pane below it.
#include "analysis_window/panes.h"

#include "common/text_buffer.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace qelvon {

namespace {

constexpr int kTabBottom = 64;
constexpr int kLabelTop = 52;
constexpr int kLabelInset = 6;
constexpr char kViewLabels[2][5] = {"\x95\x57\x8f\x80", "\x8c\x9f\x8d\xf5"}; // 標準 検索

// The tabs of a strip after its band was cleared: the selected one lit,
// every label, and one outline from (from, 64) along the bottom to the
// selected tab, round it, and on to (to, 64).
template <std::size_t N>
void drawTabs(gfx::DeviceContext& dc, const Theme& theme, const std::array<gfx::Rect, N>& tabs,
              const std::array<const char*, N>& labels, std::size_t selected, int from, int to) {
    TextBuffer text;
    const gfx::Rect& tab = tabs[selected % N];
    dc.fillRect(tab, theme.lightBrush);
    dc.selectFont(theme.smallFont);
    dc.setTextColor(theme.textColor);
    dc.setBackgroundMode(gfx::BackgroundMode::Transparent);
    dc.setTextAlign(gfx::HorizontalAlign::Left);
    for (std::size_t i = 0; i < N; ++i) {
        dc.textOut(tabs[i].left + kLabelInset, kLabelTop, text.copy(labels[i]));
    }
    dc.selectPen(gfx::blackPen());
    const gfx::Point points[] = {{from, kTabBottom},   {tab.left, kTabBottom},  {tab.left, tab.top},
                                 {tab.right, tab.top}, {tab.right, kTabBottom}, {to, kTabBottom}};
    dc.polyline(points);
}

} // namespace

void paintListTabStrip(gfx::DeviceContext& dc, const Theme& theme, const AnalysisViewState& s) {
    const int level = dc.saveDC();
    dc.fillRect({0, 40, 128, 65}, theme.faceBrush);
    const std::array<const char*, 3> labels = {listTabLabel(0, s), listTabLabel(1, s),
                                               listTabLabel(2, s)};
    drawTabs(dc, theme, s.listTabRects, labels, s.listTab, 0, 128);
    TextBuffer text;
    dc.selectFont(theme.mainFont);
    dc.textOut(s.listTabRects[2].left + 53, kLabelTop, text.copy(s.showCounts ? "N" : "%"));
    dc.restoreDC(level);
}

void paintViewTabStrip(gfx::DeviceContext& dc, const Theme& theme, const AnalysisViewState& s,
                       gfx::Size client) {
    const int level = dc.saveDC();
    dc.fillRect({128, 0, client.cx, client.cy}, theme.faceBrush);
    dc.fillRect({64, 0, 128, 48}, theme.faceBrush);
    // To W - 2, but never back over the list tab strip (x < 128) in a window
    // narrower than the left pane: that strip is repainted without this one.
    drawTabs(dc, theme, s.modeTabRects, std::array<const char*, 2>{kViewLabels[0], kViewLabels[1]},
             s.viewMode, 128, std::max(client.cx - 2, 128));
    // The left pane's border, down to where the left pane's own ends (H - 2),
    // so that a view change leaves the pixels a full repaint gives.
    dc.moveTo(128, kTabBottom);
    dc.lineTo(128, client.cy - 2);
    dc.restoreDC(level);
}

} // namespace qelvon
