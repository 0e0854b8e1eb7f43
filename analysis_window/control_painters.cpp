#include "analysis_window/control_painters.h"

#include "common/text_buffer.h"
#include "resources/resources.h"

#include <algorithm>

namespace qelvon {

namespace {

constexpr int kCorner = 4;
constexpr int kLabelMargin = 2; // cleared round a toggle's label

// Saves the context's state for one painter and gives it back at the end.
class SavedState {
public:
    explicit SavedState(gfx::DeviceContext& dc) : dc_(dc), level_(dc.saveDC()) {}
    ~SavedState() { dc_.restoreDC(level_); }
    // A copy would restore the same level twice.
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    gfx::DeviceContext& dc_;
    int level_;
};

void label(gfx::DeviceContext& dc, int x, int y, std::string_view text) {
    TextBuffer buffer;
    dc.textOut(x, y, buffer.copy(text));
}

// Leaves its settings in the context, so a caller needs a SavedState of its own first.
void labelSettings(gfx::DeviceContext& dc, const Theme& theme) {
    dc.selectFont(theme.smallFont);
    dc.setTextColor(theme.textColor);
    dc.setBackgroundMode(gfx::BackgroundMode::Transparent);
    dc.setTextAlign(gfx::HorizontalAlign::Left);
}

} // namespace

void drawRaisedEdge(gfx::DeviceContext& dc, const Theme& theme, const gfx::Rect& r) {
    SavedState saved(dc);
    dc.selectBrush(gfx::hollowBrush());
    dc.selectPen(theme.darkPen);
    dc.roundRect({r.left - 3, r.top - 3, r.right + 2, r.bottom + 2}, kCorner, kCorner);
    // The light outline comes second and wins where the two cross: for (10, 10, 60, 30) the dark
    // one runs on (7, 7, 62, 32), the light one on (9, 9, 64, 34).
    dc.selectPen(theme.lightPen);
    dc.roundRect({r.left - 1, r.top - 1, r.right + 4, r.bottom + 4}, kCorner, kCorner);
}

void drawSunkenEdge(gfx::DeviceContext& dc, const Theme& theme, const gfx::Rect& r) {
    SavedState saved(dc);
    dc.selectBrush(gfx::hollowBrush());
    dc.selectPen(theme.lightPen);
    dc.roundRect({r.left - 1, r.top - 1, r.right - 1, r.bottom - 1}, kCorner, kCorner);
    dc.selectPen(theme.darkPen);
    dc.roundRect({r.left + 1, r.top + 1, r.right + 2, r.bottom + 2}, kCorner, kCorner);
    dc.selectPen(gfx::blackPen());
    dc.roundRect(r, kCorner, kCorner);
}

void drawSearchButton(gfx::DeviceContext& dc, const Theme& theme, const gfx::Rect& r,
                      std::string_view text, bool raised) {
    SavedState saved(dc);
    labelSettings(dc, theme);
    if (raised) {
        drawRaisedEdge(dc, theme, r);
        dc.selectPen(gfx::nullPen());
        dc.selectBrush(theme.faceBrush);
        dc.roundRect(r, kCorner, kCorner);
        // The face brush is still selected, so this call fills the inside again as it strokes the
        // outline.
        dc.selectPen(gfx::blackPen());
        dc.roundRect(r, kCorner, kCorner);
        label(dc, r.left + 6, r.top + 3, text);
    } else {
        dc.selectPen(gfx::nullPen());
        dc.selectBrush(theme.darkBrush);
        dc.roundRect({r.left, r.top, r.right + 1, r.bottom + 1}, kCorner, kCorner);
        dc.selectBrush(theme.faceBrush);
        // Three pixels further right and down, the face leaves a dark strip at the left and top;
        // the label moves by two.
        dc.roundRect({r.left + 3, r.top + 3, r.right + 3, r.bottom + 3}, kCorner, kCorner);
        label(dc, r.left + 8, r.top + 5, text);
    }
}

void drawToggle(gfx::DeviceContext& dc, const Theme& theme, const gfx::Rect& r,
                std::string_view text, bool on, std::string_view widest) {
    SavedState saved(dc);
    dc.fillRect(r, theme.faceBrush);
    labelSettings(dc, theme);
    // The label's place is cleared before the edge is drawn: drawn again
    // over itself at every paint, the label's smoothed edges would darken.
    // Its glyphs may rise above their cell and overhang their advance: the
    // margin takes those rows and columns too.
    gfx::Size extent = dc.textExtent(text);
    if (!widest.empty()) {
        const gfx::Size wider = dc.textExtent(widest);
        extent = {std::max(extent.cx, wider.cx), std::max(extent.cy, wider.cy)};
    }
    dc.fillRect({r.right + 2 - kLabelMargin, r.top - kLabelMargin,
                 r.right + 2 + extent.cx + kLabelMargin, r.top + extent.cy + kLabelMargin},
                theme.faceBrush);
    drawSunkenEdge(dc, theme, r);
    label(dc, r.right + 2, r.top, text);
    if (on) {
        dc.selectPen(gfx::nullPen());
        dc.selectBrush(gfx::whiteBrush());
        dc.roundRect({r.left + 2, r.top + 2, r.right - 1, r.bottom - 1}, 1, 1);
    }
}

void drawEditBox(gfx::DeviceContext& dc, const Theme& theme, const gfx::Rect& r,
                 std::string_view text, bool filled, gfx::Point textOrigin) {
    SavedState saved(dc);
    labelSettings(dc, theme);
    drawSunkenEdge(dc, theme, r);
    if (filled) {
        dc.selectPen(gfx::nullPen());
        dc.selectBrush(gfx::whiteBrush());
        dc.roundRect({r.left + 2, r.top + 2, r.right - 1, r.bottom - 1}, 1, 1);
    }
    if (!text.empty()) {
        // The edit box's text has no length limit: it is drawn whole, not
        // through the 1024-byte buffer, from where it is scrolled to, and
        // clipped to the box's white inside. Run on past the box, it was
        // drawn again over the button and the window's edge at every edit.
        dc.intersectClipRect({r.left + 2, r.top + 2, r.right - 1, r.bottom - 1});
        dc.selectFont(theme.mainFont);
        dc.textOut(r.left + textOrigin.x, r.top + textOrigin.y, text);
    }
}

void drawControlOutline(gfx::DeviceContext& dc, const gfx::Rect& rect, const gfx::Pen& pen) {
    SavedState saved(dc);
    dc.selectBrush(gfx::hollowBrush());
    dc.selectPen(pen);
    dc.roundRect(rect, kCorner, kCorner);
}

void drawMaskedLogo(gfx::DeviceContext& dc, const Theme& theme, int x, int y) {
    using namespace resources;
    // AND must come first: it blackens the logo's shape, into which OR then sets the picture. The
    // other way round, the mask would black out the picture just drawn.
    dc.bitBlt(x, y, kLogoWidth, kLogoPictureRows, *theme.logoDC, 0, kLogoMaskTop,
              gfx::RasterOp::And);
    dc.bitBlt(x, y, kLogoWidth, kLogoPictureRows, *theme.logoDC, 0, kLogoPictureTop,
              gfx::RasterOp::Or);
}

} // namespace qelvon
