#include "counter_window/counter_layout.h"

#include "counting/count_labels.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace qelvon {
namespace {

constexpr int kIdleCentre = 63;     // the idle picture's centre line in the base width
constexpr int kLineCellHeight = 14; // a line's cell and the pixel under it
constexpr int kLeastShownBreakdown = kBreakdownTop + 4 * kBreakdownStep; // 英数記号 at y 136
constexpr char kConvertedFrom[] = " \x82\xa9\x82\xe7\x95\xcf\x8a\xb7";   // " から変換"

// The width of the part of a text that shows: the spaces a number text
// ends in only wipe.
int shownWidth(const gfx::DeviceContext& dc, std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? 0 : dc.textExtent(text.substr(0, end + 1)).cx;
}

// The least width in which a text starting at x ends kEdgeMargin before the
// right edge.
int widthForLeftAligned(int x, int textWidth) {
    return x + textWidth + kEdgeMargin;
}

int widthForCentred(int centre, int textWidth) {
    return centre + (textWidth - textWidth / 2) + kEdgeMargin;
}

} // namespace

std::string countText(std::int64_t count) {
    char text[40];
    std::snprintf(text, sizeof text, " %lld      ", static_cast<long long>(count));
    return text;
}

std::string totalText(std::int64_t total) {
    char text[48];
    std::snprintf(text, sizeof text, " %lld %s        ", static_cast<long long>(total),
                  kCharacterUnit);
    return text;
}

std::string encodingText(text::Encoding encoding) {
    return std::string(text::encodingName(encoding)) + kConvertedFrom;
}

std::string manuscriptValueText(const std::string& value) {
    return ' ' + value;
}

int mainCountsWidth(const gfx::DeviceContext& dc, const CharTally& tally) {
    int width = kBaseClientSize.cx;
    for (const CountLine& line : kMainCountLines) {
        width = std::max(
            width, widthForLeftAligned(kLabelRight, shownWidth(dc, countText(line.value(tally)))));
    }
    return width;
}

ResultLayout layoutResult(const gfx::DeviceContext& dc, const CounterPicture& picture) {
    const CharTally& t = picture.tally;
    ResultLayout layout;
    layout.unmappedLine = t.unmappedCount > 0;
    layout.shift = layout.unmappedLine ? kMainCountStep : 0;
    int width = mainCountsWidth(dc, t);
    auto fitLeftAligned = [&](std::string_view text) {
        width = std::max(width, widthForLeftAligned(kLabelRight, shownWidth(dc, text)));
    };
    if (layout.unmappedLine) {
        fitLeftAligned(countText(t.unmappedCount));
    }
    fitLeftAligned(totalText(t.total()));
    for (const CountLine& line : kBreakdownLines) {
        fitLeftAligned(countText(line.value(t)));
    }
    width = std::max(width, widthForCentred(kLabelRight, shownWidth(dc, kAnalysisHeading)));
    int bottom = kLeastShownBreakdown + layout.shift + kLineCellHeight;
    if (picture.encoding != text::Encoding::Cp932) {
        layout.encodingTop = bottom;
        bottom += kLineCellHeight;
        width = std::max(
            width, widthForCentred(kLabelRight, shownWidth(dc, encodingText(picture.encoding))));
    }
    // Counts of nothing are never shown (the idle picture is): no lines for
    // their figures.
    if (t.total() > 0) {
        layout.manuscriptRule = bottom + kManuscriptRuleGap;
        const auto manuscript = manuscriptLines(picture.manuscript);
        for (const ManuscriptLine& line : manuscript) {
            fitLeftAligned(manuscriptValueText(line.value));
        }
        bottom =
            manuscriptLineTop(layout, static_cast<int>(manuscript.size()) - 1) + kLineCellHeight;
    }
    layout.client = {width, std::max(bottom, kBaseClientSize.cy)};
    return layout;
}

int idleCentreLine(int clientWidth) {
    return kIdleCentre + std::max(clientWidth - kBaseClientSize.cx, 0) / 2;
}

gfx::Size idleClientSize(const gfx::DeviceContext& dc, std::string_view analyzerLabel,
                         std::string_view failureText) {
    // Each line as (width left of the centre line, width right of it).
    std::array<std::pair<int, int>, 5> lines{};
    std::size_t count = 0;
    for (std::string_view text : {std::string_view(kDropPrompt1), std::string_view(kDropPrompt2),
                                  std::string_view(kVersionText), failureText}) {
        const int w = shownWidth(dc, text);
        lines[count++] = {w / 2, w - w / 2};
    }
    if (!analyzerLabel.empty()) {
        lines[count++] = {shownWidth(dc, kPlugInLabel), shownWidth(dc, analyzerLabel)};
    }
    // The base width, widened two pixels at a time (one on each side) until
    // every line is inside the margins.
    int width = kBaseClientSize.cx;
    auto fits = [&] {
        const int centre = idleCentreLine(width);
        for (std::size_t i = 0; i < count; ++i) {
            if (centre - lines[i].first < kEdgeMargin ||
                centre + lines[i].second > width - kEdgeMargin) {
                return false;
            }
        }
        return true;
    };
    while (!fits()) {
        width += 2;
    }
    return {width, kBaseClientSize.cy};
}

} // namespace qelvon
