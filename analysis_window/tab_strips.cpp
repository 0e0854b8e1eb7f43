// The two tab strips: each fills its band, lights the selected tab, writes
// the labels and draws one outline that leaves the selected tab open
// towards the pane below it.
#include "analysis_window/panes.h"

#include "common/text_buffer.h"

namespace qelvon {

namespace {

constexpr int kTabBottom = 64;
constexpr int kLabelTop = 52;
constexpr int kLabelInset = 6;
constexpr char kListLabels[3][5] = {"\x8c\x60\x91\xd4", "\x95\x69\x8e\x8c",
                                    "\x8a\x88\x97\x70"};                     // 形態 品詞 活用
constexpr char kViewLabels[2][5] = {"\x95\x57\x8f\x80", "\x8c\x9f\x8d\xf5"}; // 標準 検索

void labelSettings(gfx::DeviceContext& dc, const Theme& theme) {
    dc.selectFont(theme.smallFont);
    dc.setTextColor(theme.textColor);
    dc.setBackgroundMode(gfx::BackgroundMode::Transparent);
    dc.setTextAlign(gfx::HorizontalAlign::Left);
}

// From (from, 64) along the bottom to the selected tab, round it, and on
// to (to, 64).
void tabOutline(gfx::DeviceContext& dc, int from, const gfx::Rect& tab, int to) {
    const gfx::Point points[] = {{from, kTabBottom},   {tab.left, kTabBottom},  {tab.left, tab.top},
                                 {tab.right, tab.top}, {tab.right, kTabBottom}, {to, kTabBottom}};
    dc.polyline(points);
}

} // namespace

void paintListTabStrip(gfx::DeviceContext& dc, const Theme& theme, const AnalysisViewState& s) {
    const int level = dc.saveDC();
    TextBuffer text;
    dc.fillRect({0, 40, 128, 65}, theme.faceBrush);
    const gfx::Rect& selected = s.listTabRects[s.listTab % 3];
    dc.fillRect(selected, theme.lightBrush);
    labelSettings(dc, theme);
    for (int i = 0; i < 3; ++i) {
        dc.textOut(s.listTabRects[i].left + kLabelInset, kLabelTop, text.copy(kListLabels[i]));
    }
    dc.selectPen(gfx::blackPen());
    tabOutline(dc, 0, selected, 128);
    dc.selectFont(theme.mainFont);
    dc.textOut(s.listTabRects[2].left + 53, kLabelTop, text.copy(s.showCounts ? "N" : "%"));
    dc.restoreDC(level);
}

void paintViewTabStrip(gfx::DeviceContext& dc, const Theme& theme, const AnalysisViewState& s,
                       gfx::Size client) {
    const int level = dc.saveDC();
    TextBuffer text;
    dc.fillRect({128, 0, client.cx, client.cy}, theme.faceBrush);
    dc.fillRect({64, 0, 128, 48}, theme.faceBrush);
    const gfx::Rect& selected = s.modeTabRects[s.viewMode % 2];
    dc.fillRect(selected, theme.lightBrush);
    labelSettings(dc, theme);
    for (int i = 0; i < 2; ++i) {
        dc.textOut(s.modeTabRects[i].left + kLabelInset, kLabelTop, text.copy(kViewLabels[i]));
    }
    dc.selectPen(gfx::blackPen());
    tabOutline(dc, 128, selected, client.cx - 2);
    dc.moveTo(128, kTabBottom);
    dc.lineTo(128, client.cy);
    dc.restoreDC(level);
}

} // namespace qelvon
