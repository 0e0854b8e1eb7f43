/*
 * Draws the manuscript figures where layoutResult places them, each line a right-aligned label and
 * a left-aligned value that meet at kLabelRight.
 */
#include "counter_window/counter_manuscript.h"

#include "common/text_buffer.h"
#include "counting/count_labels.h"

namespace qelvon {

void paintManuscriptLines(gfx::DeviceContext& dc, const CounterPictureSetting& setting,
                          const CounterPicture& picture) {
    const ResultLayout layout = layoutResult(dc, picture);
    if (layout.manuscriptRule < 0) {
        return;
    }
    const gfx::Rect& client = setting.clientRect;
    dc.fillRect({client.left, layout.manuscriptRule, client.right, client.bottom},
                setting.theme.faceBrush);
    dc.moveTo(16, layout.manuscriptRule);
    dc.lineTo(116, layout.manuscriptRule);
    TextBuffer text;
    const gfx::ColorRef ink = picture.stale ? kStaleTextColor : setting.theme.textColor;
    int i = 0;
    for (const ManuscriptLine& line : manuscriptLines(picture.manuscript)) {
        // With the rule at y 150 the first lines' tops are 154, 168 and 182.
        const int y = manuscriptLineTop(layout, i++);
        dc.setTextAlign(gfx::HorizontalAlign::Right);
        dc.textOut(kLabelRight, y, text.copy(line.label));
        // Only the value turns grey when stale; the label is drawn in the context's own colour, so
        // that colour must be back before the next line's label.
        const gfx::ColorRef before = dc.setTextColor(ink);
        dc.setTextAlign(gfx::HorizontalAlign::Left);
        dc.textOut(kLabelRight, y, text.copy(manuscriptValueText(line.value)));
        dc.setTextColor(before);
    }
}

} // namespace qelvon
