/*
 * Draws the counter window's idle picture, its result picture in stages, and the progress bar,
 * keeping no state between calls. paintCounterPicture picks one painter by stage. The idle and
 * label stages clear the client area, while the count stages draw over what is there, so a run can
 * repaint numbers without touching the labels. That works because number texts end in blanks that
 * wipe older digits, given a context with an opaque background. Rows that move with the content
 * come from layoutResult, computed from the same picture that is drawn.
 */
#include "counter_window/counter_display.h"

#include "common/text_buffer.h"
#include "counter_window/counter_failure.h"
#include "counter_window/counter_manuscript.h"
#include "counting/count_labels.h"

#include <algorithm>
#include <string>

namespace qelvon {
namespace {

constexpr char kProgressScale[] = " 0   ...    50   ...  100";
constexpr gfx::Rect kProgressBar{16, 46, 116, 54};
constexpr gfx::Rect kProgressInside{17, 47, 116, 53};

// Leaves the alignment changed; paintCounterPicture puts the caller's back once the stage is done.
void drawText(gfx::DeviceContext& target, gfx::HorizontalAlign align, int x, int y,
              const char* text) {
    target.setTextAlign(align);
    target.textOut(x, y, text);
}

// Draws a number in the colour its counts call for.
class NumberInk {
public:
    // The colour is chosen once, so numbers drawn through one object are either all grey or all
    // normal. The context is held by reference and must outlive the object.
    NumberInk(gfx::DeviceContext& target, const CounterPictureSetting& setting, bool stale)
        : target_(target), colour_(stale ? kStaleTextColor : setting.theme.textColor) {}

    // The colour is swapped just around the number, so labels drawn between two numbers keep the
    // context's own colour.
    void draw(int y, const std::string& number) {
        const gfx::ColorRef before = target_.setTextColor(colour_);
        drawText(target_, gfx::HorizontalAlign::Left, kLabelRight, y, text_.copy(number));
        target_.setTextColor(before);
    }

private:
    gfx::DeviceContext& target_;
    gfx::ColorRef colour_;
    TextBuffer text_;
};

void paintIdle(gfx::DeviceContext& target, const CounterPictureSetting& setting,
               const CounterPicture& picture) {
    // One buffer serves all the texts: each copy overwrites the last, so a text must be drawn
    // before the next is copied.
    TextBuffer text;
    // The centre is 63 at the base width and moves by half of any extra: a client 20 pixels wider
    // has it at 73.
    const int centre = idleCentreLine(setting.clientRect.width());
    target.fillRect(setting.clientRect, setting.theme.faceBrush);
    drawText(target, gfx::HorizontalAlign::Center, centre, 16, text.copy(kDropPrompt1));
    drawText(target, gfx::HorizontalAlign::Center, centre, 30, text.copy(kDropPrompt2));
    if (setting.analyzer.loaded()) {
        // Label and name meet at the centre line, the label ending there and the name starting
        // there.
        drawText(target, gfx::HorizontalAlign::Right, centre, 64, text.copy(kPlugInLabel));
        drawText(target, gfx::HorizontalAlign::Left, centre, 64,
                 text.copy(setting.analyzer.label()));
    }
    if (picture.failure != 0) {
        drawText(target, gfx::HorizontalAlign::Center, centre, kIdleFailureTop,
                 text.copy(failureTitleText(picture.failure)));
    }
    drawText(target, gfx::HorizontalAlign::Center, centre, 110, text.copy(kVersionText));
}

// Wipes the numbers too, so the count stages have to be drawn again after it.
void paintLabels(gfx::DeviceContext& target, const CounterPictureSetting& setting) {
    TextBuffer text;
    target.fillRect(setting.clientRect, setting.theme.faceBrush);
    int y = kMainCountTop;
    for (const CountLine& line : kMainCountLines) {
        drawText(target, gfx::HorizontalAlign::Right, kLabelRight, y, text.copy(line.label));
        y += kMainCountStep;
    }
}

// Steps through the same lines from the same top as paintLabels; the two loops must stay alike or
// numbers slip off their labels.
void paintMainCounts(gfx::DeviceContext& target, const CounterPictureSetting& setting,
                     const CounterPicture& picture) {
    NumberInk ink(target, setting, picture.stale);
    int y = kMainCountTop;
    for (const CountLine& line : kMainCountLines) {
        ink.draw(y, countText(line.value(picture.tally)));
        y += kMainCountStep;
    }
}

void paintTotalAndBreakdown(gfx::DeviceContext& target, const CounterPictureSetting& setting,
                            const CounterPicture& picture) {
    const CharTally& t = picture.tally;
    const ResultLayout layout = layoutResult(target, picture);
    const int shift = layout.shift;
    TextBuffer text;
    NumberInk ink(target, setting, picture.stale);
    // The line takes the fourth row, straight after the three main counts. The layout's shift is
    // one kMainCountStep in this case and 0 otherwise, which moves everything below down to make
    // room.
    if (layout.unmappedLine) {
        const int y = kMainCountTop + 3 * kMainCountStep;
        drawText(target, gfx::HorizontalAlign::Right, kLabelRight, y, text.copy(kUnmappedLabel));
        ink.draw(y, countText(t.unmappedCount));
    }
    // The rule is drawn with whatever pen the context has selected.
    target.moveTo(16, 46 + shift);
    target.lineTo(116, 46 + shift);
    drawText(target, gfx::HorizontalAlign::Right, kLabelRight, 50 + shift, text.copy(kTotalLabel));
    ink.draw(50 + shift, totalText(t.total()));
    drawText(target, gfx::HorizontalAlign::Center, kLabelRight, 73 + shift,
             text.copy(kAnalysisHeading));
    int y = kBreakdownTop + shift;
    for (const CountLine& line : kBreakdownLines) {
        drawText(target, gfx::HorizontalAlign::Right, kLabelRight, y, text.copy(line.label));
        ink.draw(y, countText(line.value(t)));
        y += kBreakdownStep;
    }
    // A negative encodingTop means no line; layoutResult gives it a position when the encoding is
    // not CP932.
    if (layout.encodingTop >= 0) {
        // The colour is set by hand because NumberInk draws left-aligned only, and this text is
        // centred.
        const gfx::ColorRef before =
            target.setTextColor(picture.stale ? kStaleTextColor : setting.theme.textColor);
        drawText(target, gfx::HorizontalAlign::Center, kLabelRight, layout.encodingTop,
                 text.copy(encodingText(picture.encoding)));
        target.setTextColor(before);
    }
}

} // namespace

void paintCounterPicture(gfx::DeviceContext& dc, const CounterPictureSetting& setting,
                         const CounterPicture& picture, CounterStage stage) {
    const gfx::HorizontalAlign align = dc.textAlign();
    switch (stage) {
    case kIdlePicture:
        paintIdle(dc, setting, picture);
        break;
    case kResultLabels:
        paintLabels(dc, setting);
        break;
    case kMainCounts:
        paintMainCounts(dc, setting, picture);
        break;
    case kBreakdown:
        paintTotalAndBreakdown(dc, setting, picture);
        break;
    case kManuscript:
        paintManuscriptLines(dc, setting, picture);
        break;
    default:
        break;
    }
    dc.setTextAlign(align);
}

// The white fill comes before the frame, which it would otherwise cover. It also wipes any earlier
// grey, so this goes before paintProgressFill.
void paintProgressBar(gfx::DeviceContext& dc) {
    TextBuffer text;
    dc.fillRect(kProgressBar, gfx::whiteBrush());
    dc.frameRect(kProgressBar, gfx::blackBrush());
    drawText(dc, gfx::HorizontalAlign::Left, 16, 54, text.copy(kProgressScale));
}

// Fills from the left edge each time and erases nothing: a smaller width than before leaves the
// longer grey standing.
void paintProgressFill(gfx::DeviceContext& dc, int width) {
    // A file that grows while it is counted gives more reads than its size
    // promised: the fill stops at the end of the bar instead of running
    // over its frame.
    gfx::Rect fill = kProgressInside;
    // The width is held to 0..99 (116 - 17): 40 ends the fill at x 57, 120 ends it at 116, and a
    // negative width gives an empty rectangle.
    fill.right = fill.left + std::clamp(width, 0, kProgressInside.right - kProgressInside.left);
    dc.fillRect(fill, gfx::grayBrush());
}

} // namespace qelvon
