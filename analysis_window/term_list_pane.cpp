// The left pane: the selected term list with its heading, its count or
// percentage column and the sort bar at its foot.
#include "analysis_window/panes.h"

#include "common/text_buffer.h"

#include <algorithm>
#include <string>

namespace qelvon {

namespace {

constexpr char kHeading[] = " %d \x8d\x80\x96\xda %d \x8c\xc2"; // " %d 項目 %d 個"
constexpr char kByTermLabel[] = "\x8d\x80\x96\xda\x82\xc5\x83\x5c\x81\x5b\x83\x67"; // 項目でソート
constexpr char kByCountLabel[] = "\x8c\xc2\x90\x94\x82\xc5\x83\x5c\x81\x5b\x83\x67"; // 個数でソート
constexpr int kNumberRight = 126;
constexpr int kTermLeft = 4;
constexpr int kTermRight = 110; // where a term's box ends when its number leaves room
constexpr int kTermGap = 1;     // between a term's box and its number
constexpr int kFirstRow = 81;
constexpr int kRowStep = 13;
constexpr int kRowHeight = 10;
constexpr int kSortBarCentre = 63;
constexpr int kSortBarAbove = 18; // the sort bar's top, above the bottom edge

// "%d." for a count, or the share of the total with one decimal and a
// percent sign, at least 0.1.
const char* formatNumber(TextBuffer& text, const TermEntry& entry, std::int32_t total,
                         bool showCounts) {
    if (showCounts) {
        return text.format("%d.", entry.count);
    }
    double share = total > 0 ? static_cast<double>(entry.count) / total * 100.0 : 0.0;
    if (share < 0.1) {
        share = 0.1;
    }
    return text.format("%.1f%%", share);
}

} // namespace

TermListPaint paintTermListPane(gfx::DeviceContext& dc, const Theme& theme,
                                const AnalysisViewState& state, const Corpus& corpus,
                                gfx::Size client) {
    const int h = client.cy;
    const int level = dc.saveDC();
    TextBuffer text;
    dc.fillRect({0, 65, 129, h}, theme.faceBrush);
    dc.selectFont(theme.smallFont);
    dc.setTextColor(kNumberColor);
    dc.setBackgroundMode(gfx::BackgroundMode::Transparent);
    dc.selectPen(gfx::blackPen());
    dc.moveTo(128, 64);
    dc.lineTo(128, h - 2);

    const int tab = state.listTab % 3;
    const TermList& list = shownTermList(corpus, state);
    const gfx::Font& termFont = tab == kFormListTab ? theme.mainFont : theme.smallFont;
    dc.setTextAlign(gfx::HorizontalAlign::Right);
    dc.textOut(kNumberRight, 68, text.format(kHeading, list.distinct, list.total));

    const std::int32_t scroll = std::max(0, state.listScroll[tab]);
    const std::int32_t entries = static_cast<std::int32_t>(list.entries.size());
    const std::int32_t passedOver = std::min(scroll, entries);
    int y = kFirstRow;
    for (std::int32_t i = passedOver; i < entries; ++i) {
        const TermEntry& entry = list.entries[static_cast<std::size_t>(i)];
        const std::string number = formatNumber(text, entry, list.total, state.showCounts);
        dc.selectFont(theme.smallFont);
        // The term's box ends before its number, as wide as the number is
        // in the font drawn with: a long term ends in an ellipsis there and
        // never runs over the number's first digits.
        const int numberLeft = kNumberRight - dc.textExtent(number).cx;
        dc.selectFont(termFont);
        dc.setTextColor(theme.textColor);
        gfx::Rect box{kTermLeft, y, std::min(kTermRight, numberLeft - kTermGap), y + kRowHeight};
        dc.drawText(box, text.copy(entry.term), gfx::kDrawTextEndEllipsis | gfx::kDrawTextNoClip);
        dc.selectFont(theme.smallFont);
        dc.setTextColor(kNumberColor);
        dc.setTextAlign(gfx::HorizontalAlign::Right);
        dc.textOut(kNumberRight, y, number);
        y += kRowStep;
        if (y + kRowHeight > h) {
            break; // the first visible row is drawn however small the window
        }
    }

    const gfx::Rect sortBar{4, h - kSortBarAbove, 122, h - 4};
    dc.fillRect(sortBar, theme.darkBrush);
    dc.selectFont(theme.smallFont);
    dc.setTextColor(kNumberColor);
    dc.setTextAlign(gfx::HorizontalAlign::Center);
    dc.textOut(kSortBarCentre, h - 16, "|");
    dc.setTextColor(state.sortByTerm != kByCount ? kActiveColor : kInactiveColor);
    dc.setTextAlign(gfx::HorizontalAlign::Right);
    dc.textOut(kSortBarCentre, h - 16, kByTermLabel);
    dc.setTextColor(state.sortByTerm == kByTerm ? kInactiveColor : kActiveColor);
    dc.setTextAlign(gfx::HorizontalAlign::Left);
    dc.textOut(kSortBarCentre + 2, h - 16, kByCountLabel);
    dc.restoreDC(level);

    // A negative position comes back to 0, one past the end of the list to
    // its length.
    return {passedOver, sortBar};
}

int termListRowsShown(gfx::Size client) {
    const int room = client.cy - kSortBarAbove - kFirstRow - kRowHeight;
    return room < 0 ? 1 : room / kRowStep + 1;
}

std::optional<std::size_t> termListEntryAt(const AnalysisViewState& state, const Corpus& corpus,
                                           gfx::Size client, int x, int y) {
    constexpr int kPaneRight = 128;
    if (x < 0 || x > kPaneRight || y < kFirstRow || y >= client.cy - kSortBarAbove) {
        return std::nullopt;
    }
    const int row = (y - kFirstRow) / kRowStep;
    const std::size_t entries = shownTermList(corpus, state).entries.size();
    const auto scroll = static_cast<std::size_t>(std::clamp<std::int32_t>(
        state.listScroll[state.listTab % 3], 0, static_cast<std::int32_t>(entries)));
    if (row >= termListRowsShown(client) || scroll + static_cast<std::size_t>(row) >= entries) {
        return std::nullopt;
    }
    return scroll + static_cast<std::size_t>(row);
}

} // namespace qelvon
