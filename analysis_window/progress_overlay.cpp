/*
 * Drawing a running bar takes separate calls that share the caller's progressRect:
 * kProgressEmptyBar lays the bar out and stores its inside there, and each later kProgressFill
 * paints into it without looking at the client size. The empty bar must therefore come first.
 * kProgressMessage leaves progressRect alone.
 */
#include "analysis_window/progress_overlay.h"

#include "common/text_buffer.h"

namespace qelvon {

void showProgress(gfx::DeviceContext& dc, const Theme& theme, gfx::Size client,
                  gfx::Rect& progressRect, ProgressMode mode, int barLength,
                  std::string_view text) {
    const int w = client.cx;
    const int h = client.cy;
    const int level = dc.saveDC();
    TextBuffer buffer;
    switch (mode) {
    case kProgressEmptyBar: {
        dc.fillRect({0, 0, w, h}, theme.faceBrush);
        dc.selectFont(theme.mainFont);
        dc.setTextColor(0);
        dc.setBackgroundMode(gfx::BackgroundMode::Transparent);
        dc.setTextAlign(gfx::HorizontalAlign::Left);
        const gfx::Rect bar{w / 2 - 100, h / 2, w / 2 + 100, h / 2 + 8};
        dc.fillRect(bar, gfx::whiteBrush());
        dc.frameRect(bar, gfx::blackBrush());
        dc.textOut(bar.left, bar.bottom - 21, buffer.copy(text));
        dc.textOut(bar.left, bar.bottom, kProgressScale);
        // In a client 800 wide the bar spans 300 to 500, so left is 301; a fill of 198 ends at
        // 499, short of the frame's last column.
        progressRect = {bar.left + 1, bar.top + 1, bar.right, bar.bottom - 1};
        break;
    }
    case kProgressFill:
        // The length is a total from the left edge, not a step; a shorter one erases no grey
        // already drawn.
        progressRect.right = progressRect.left + barLength;
        if (barLength > 0) {
            dc.fillRect(progressRect, gfx::grayBrush());
        }
        break;
    case kProgressMessage:
        dc.fillRect({0, 0, w, h}, theme.faceBrush);
        dc.selectFont(theme.mainFont);
        dc.setTextColor(0);
        dc.setBackgroundMode(gfx::BackgroundMode::Transparent);
        dc.setTextAlign(gfx::HorizontalAlign::Center);
        dc.textOut(w / 2, h / 2 - 21, buffer.copy(text));
        break;
    default:
        break;
    }
    dc.restoreDC(level);
}

} // namespace qelvon
