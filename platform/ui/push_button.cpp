// The push button: drawn by the layer into its dialog's client area, with a
// raised edge, a pressed look while the button is held over it, and a click
// (press and release over it) that sends WM_COMMAND to the dialog.
#include "platform/ui/device_context.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/internal/layer.h"

namespace ui::detail {

namespace {

// The system colours of a raised edge.
constexpr gfx::ColorRef kHighlight = gfx::rgb(255, 255, 255);
constexpr gfx::ColorRef kShadow = gfx::rgb(128, 128, 128);
constexpr gfx::ColorRef kDarkShadow = gfx::rgb(64, 64, 64);
constexpr gfx::ColorRef kButtonText = gfx::rgb(0, 0, 0);

// One-pixel edge lines: top and left in one colour, bottom and right in the
// other.
void edge(gfx::DeviceContext& dc, const gfx::Rect& r, gfx::ColorRef topLeft,
          gfx::ColorRef bottomRight) {
    if (r.empty()) {
        return;
    }
    dc.fillRect({r.left, r.top, r.right - 1, r.top + 1}, gfx::Brush::solid(topLeft));
    dc.fillRect({r.left, r.top, r.left + 1, r.bottom - 1}, gfx::Brush::solid(topLeft));
    dc.fillRect({r.left, r.bottom - 1, r.right, r.bottom}, gfx::Brush::solid(bottomRight));
    dc.fillRect({r.right - 1, r.top, r.right, r.bottom}, gfx::Brush::solid(bottomRight));
}

gfx::Rect inset(const gfx::Rect& r, int by) {
    return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

} // namespace

void drawPushButton(WindowRecord& button) {
    WindowDC dc = getDC(button.parent);
    if (!dc) {
        return;
    }
    gfx::Rect r = button.rect;
    if ((button.exStyle & kExStyleStaticEdge) != 0) {
        // The static edge: a one-pixel sunken border around the button.
        edge(*dc, r, kShadow, kHighlight);
        r = inset(r, 1);
    }
    dc->fillRect(r, gfx::Brush::solid(gfx::kFaceColor));
    if (button.pressed) {
        edge(*dc, r, kDarkShadow, kHighlight);
        edge(*dc, inset(r, 1), kShadow, gfx::kFaceColor);
    } else {
        edge(*dc, r, kHighlight, kDarkShadow);
        edge(*dc, inset(r, 1), gfx::kFaceColor, kShadow);
    }
    // The caption, centred; one pixel down and right while pressed.
    dc->selectFont(gfx::createFont(button.dialogFont));
    dc->setBackgroundMode(gfx::BackgroundMode::Transparent);
    dc->setTextColor(kButtonText);
    gfx::Size extent = dc->textExtent(button.text);
    int shift = button.pressed ? 1 : 0;
    dc->setTextAlign(gfx::HorizontalAlign::Center);
    dc->textOut((r.left + r.right) / 2 + shift, r.top + (r.height() - extent.cy) / 2 + shift,
                button.text);
}

LResult pushButtonProc(Window window, unsigned message, WParam wParam, LParam lParam) {
    WindowRecord* button = findWindow(window);
    if (!button) {
        return 0;
    }
    int x = xOfLParam(lParam), y = yOfLParam(lParam);
    bool over = x >= 0 && y >= 0 && x < button->rect.width() && y < button->rect.height();
    switch (message) {
    case WM_LBUTTONDOWN:
        button->pressed = true;
        drawPushButton(*button);
        return 0;
    case WM_MOUSEMOVE:
        // While held, the look follows whether the pointer is over it.
        if ((wParam & MK_LBUTTON) != 0 && button->pressed != over) {
            button->pressed = over;
            drawPushButton(*button);
        }
        return 0;
    case WM_LBUTTONUP: {
        bool clicked = button->pressed && over;
        button->pressed = false;
        drawPushButton(*button);
        if (clicked) {
            callProcedure(button->parent, WM_COMMAND,
                          makeWParam(static_cast<unsigned>(button->controlId), BN_CLICKED),
                          static_cast<LParam>(window));
        }
        return 0;
    }
    case WM_PAINT:
        drawPushButton(*button);
        return 0;
    default:
        return 0;
    }
}

} // namespace ui::detail
