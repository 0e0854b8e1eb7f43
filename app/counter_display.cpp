/*
 * Paints the counter picture in numbered stages, and apart from them a progress bar with its fill.
 * paintCounterPicture draws one stage a call: the idle picture, the main labels, the main counts,
 * or the total with the breakdown. The two stages with numbers do not clear the area, so the label
 * stage has to be painted on the same target before them. Labels and values come from shared line
 * tables, each line taking its value from the tally.
 */
#include "app/counter_display.h"

#include "app/count_labels.h"
#include "common/text_buffer.h"

#include <algorithm>
#include <limits>
#include <string>

namespace qelvon {
namespace {

constexpr char kDropPrompt1[] = "\x82\xb1\x82\xb1\x82\xc9\x92\xb2\x82\xd7\x82\xbd\x82\xa2\x83\x65"
                                "\x83\x4c\x83\x58\x83\x67\x82\xf0"; // ここに調べたいテキストを
constexpr char kDropPrompt2[] = "\x83\x68\x83\x8d\x83\x62\x83\x76\x82\xb5\x82\xc4\x89\xba\x82\xb3"
                                "\x82\xa2..."; // ドロップして下さい...
constexpr char kPlugInLabel[] = "PlugIn:";
constexpr char kVersionText[] = "Ver1.3";
constexpr char kAnalysisHeading[] = "- SJIS\x82\xcc\x89\xf0\x90\xcd -"; // - SJISの解析 -
constexpr char kProgressScale[] = " 0   ...    50   ...  100";

constexpr int kLabelRight = 64;  // result labels end here, numbers start here
constexpr int kIdleCentre = 63;  // the idle picture's centre line
constexpr int kMainCountTop = 4; // y of the first main count; then every 14
// The first lines fall at y 4, 18 and 32; a fourth would start at 46, where the line above the
// total is drawn.
constexpr int kMainCountStep = 14;
constexpr int kBreakdownTop = 88; // y of the first breakdown line; then every 12
constexpr int kBreakdownStep = 12;
constexpr gfx::Rect kProgressBar{16, 46, 116, 54};
constexpr gfx::Rect kProgressInside{17, 47, 116, 53};

// Sets the alignment on each call, so no text depends on what the one before it left selected.
void drawText(gfx::DeviceContext& target, gfx::HorizontalAlign align, int x, int y,
              const char* text) {
    target.setTextAlign(align);
    target.textOut(x, y, text);
}

void paintIdle(gfx::DeviceContext& target, const CounterPictureSetting& setting) {
    TextBuffer text;
    target.fillRect(setting.clientRect, setting.theme.faceBrush);
    drawText(target, gfx::HorizontalAlign::Center, kIdleCentre, 16,
             text.format("%s", kDropPrompt1));
    drawText(target, gfx::HorizontalAlign::Center, kIdleCentre, 30,
             text.format("%s", kDropPrompt2));
    // The label ends at x 63 and the analyzer's name starts there, so the two read as one line;
    // without a loaded analyzer that row stays empty.
    if (setting.analyzer.loaded()) {
        drawText(target, gfx::HorizontalAlign::Right, kIdleCentre, 64,
                 text.format("%s", kPlugInLabel));
        // %s needs a terminated string, which the std::string provides.
        const std::string label(setting.analyzer.label());
        drawText(target, gfx::HorizontalAlign::Left, kIdleCentre, 64,
                 text.format("%s", label.c_str()));
    }
    drawText(target, gfx::HorizontalAlign::Center, kIdleCentre, 110,
             text.format("%s", kVersionText));
}

// Walks the same table with the same start and step as paintMainCounts, which is what keeps each
// number beside its label. A change to one has to be made in the other.
void paintLabels(gfx::DeviceContext& target, const CounterPictureSetting& setting) {
    TextBuffer text;
    target.fillRect(setting.clientRect, setting.theme.faceBrush);
    int y = kMainCountTop;
    for (const CountLine& line : kMainCountLines) {
        drawText(target, gfx::HorizontalAlign::Right, kLabelRight, y,
                 text.format("%s", line.label));
        y += kMainCountStep;
    }
}

void paintMainCounts(gfx::DeviceContext& target, const CharTally& t) {
    TextBuffer text;
    int y = kMainCountTop;
    for (const CountLine& line : kMainCountLines) {
        // The leading blank is the gap after the label. On an opaque background the trailing
        // blanks cover the end of a longer number painted earlier, as this stage clears nothing.
        drawText(target, gfx::HorizontalAlign::Left, kLabelRight, y,
                 text.format(" %d      ", shownCount(line.value(t))));
        y += kMainCountStep;
    }
}

void paintTotalAndBreakdown(gfx::DeviceContext& target, const CharTally& t) {
    TextBuffer text;
    // Drawn with whatever pen the target has selected.
    target.moveTo(16, 46);
    target.lineTo(116, 46);
    drawText(target, gfx::HorizontalAlign::Right, kLabelRight, 50, text.format("%s", kTotalLabel));
    drawText(target, gfx::HorizontalAlign::Left, kLabelRight, 50,
             text.format(" %d %s        ", shownCount(t.total()), kCharacterUnit));
    drawText(target, gfx::HorizontalAlign::Center, kLabelRight, 73,
             text.format("%s", kAnalysisHeading));
    // The lines start at y 88, 100, 112 and so on, below the heading at 73.
    int y = kBreakdownTop;
    for (const CountLine& line : kBreakdownLines) {
        drawText(target, gfx::HorizontalAlign::Right, kLabelRight, y,
                 text.format("%s", line.label));
        drawText(target, gfx::HorizontalAlign::Left, kLabelRight, y,
                 text.format(" %d      ", shownCount(line.value(t))));
        y += kBreakdownStep;
    }
}

} // namespace

// Holds a 64-bit count to what %d can print: 3000000000 is shown as 2147483647. Only the upper end
// is limited.
std::int32_t shownCount(std::int64_t count) {
    constexpr std::int64_t kMost = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(count > kMost ? kMost : count);
}

// Nothing here selects a font, a pen or a text colour, so dc must come with them set. tally is not
// read in stages 0 and 1, and a stage above 3 draws nothing.
void paintCounterPicture(gfx::DeviceContext& dc, const CounterPictureSetting& setting,
                         const CharTally& tally, unsigned stage) {
    switch (stage) {
    case 0:
        paintIdle(dc, setting);
        break;
    case 1:
        paintLabels(dc, setting);
        break;
    case 2:
        paintMainCounts(dc, tally);
        break;
    case 3:
        paintTotalAndBreakdown(dc, tally);
        break;
    default:
        break;
    }
}

void paintProgressBar(gfx::DeviceContext& dc) {
    TextBuffer text;
    dc.fillRect(kProgressBar, gfx::whiteBrush());
    dc.frameRect(kProgressBar, gfx::blackBrush());
    // The scale's text starts at y 54, the bottom edge of the bar.
    drawText(dc, gfx::HorizontalAlign::Left, 16, 54, text.format("%s", kProgressScale));
}

void paintProgressFill(gfx::DeviceContext& dc, int width) {
    // A file that grows while it is counted gives more reads than its size
    // promised: the fill stops at the end of the bar instead of running
    // over its frame.
    gfx::Rect fill = kProgressInside;
    // The inside is 99 wide, from 17 to 116: a width of 150 is held to 99, and a negative one
    // gives an empty fill.
    fill.right = fill.left + std::clamp(width, 0, kProgressInside.right - kProgressInside.left);
    dc.fillRect(fill, gfx::grayBrush());
}

} // namespace qelvon
