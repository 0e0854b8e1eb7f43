// The message box: a small modal dialog with a caption, lines of text and an
// OK button.
#include "platform/ui/dialog.h"

#include "platform/ui/device_context.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/internal/layer.h"

#include <algorithm>
#include <vector>

namespace ui {

namespace {

constexpr char kSystemFace[] = "MS UI Gothic";
constexpr int kMargin = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr char kOkText[] = "OK";

// Cuts only at CR LF pairs, so a lone LF stays inside its line. There is always at least one line:
// empty text gives one empty line, and "a\r\n" gives "a" and an empty line, which still takes up
// height in the box.
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            return lines;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 2;
    }
}

// Worked out once before the window exists, then used both to paint the text and to place the
// button, so the two agree. The rectangles are relative to the box's client area.
struct BoxLayout {
    std::vector<std::string> lines;
    int lineHeight = 0;
    gfx::Rect textRect;
    gfx::Rect buttonRect;
    gfx::Size client;
};

BoxLayout layOut(std::string_view text, const gfx::FontParams& params) {
    BoxLayout layout;
    layout.lines = splitLines(text);
    // Measured at the scale the box is drawn at, so that its lines fit.
    gfx::Bitmap scratch(1, 1);
    // Measuring needs a device context and there is no window yet, so a one-pixel bitmap stands
    // in; nothing is drawn on it.
    gfx::DeviceContext dc(scratch);
    dc.setDeviceScale(detail::state().scale);
    gfx::Font font = gfx::createFont(params);
    dc.selectFont(font);
    DialogBaseUnits units = dialogBaseUnits(9, kSystemFace);
    layout.lineHeight = std::max(gfx::metricsOf(font).height, units.y);
    int width = 0;
    for (const std::string& line : layout.lines) {
        int measured = dc.textExtent(line).cx;
        // The estimate counts bytes, so a two-byte CP932 character takes two units of width.
        if (measured == 0 && !line.empty()) {
            measured = static_cast<int>(line.size()) * units.x; // no font to measure with
        }
        width = std::max(width, measured);
    }
    int textHeight = layout.lineHeight * static_cast<int>(layout.lines.size());
    // The button with its margins sets the least width, 75 + 24 = 99. Text 200 wide gives a client
    // width of 224 and a button starting at (224 - 75) / 2 = 74.
    int clientWidth = std::max(width + 2 * kMargin, kButtonWidth + 2 * kMargin);
    layout.textRect = {kMargin, kMargin, kMargin + width, kMargin + textHeight};
    int buttonTop = layout.textRect.bottom + kMargin;
    layout.buttonRect = {(clientWidth - kButtonWidth) / 2, buttonTop,
                         (clientWidth - kButtonWidth) / 2 + kButtonWidth,
                         buttonTop + kButtonHeight};
    layout.client = {clientWidth, layout.buttonRect.bottom + kMargin};
    return layout;
}

} // namespace

// Blocks in a modal loop until the box is dismissed. The flags argument is ignored and the answer
// is IDOK on every path; before the layer is initialized nothing is shown or recorded.
int messageBox(Window owner, std::string_view textCp932, std::string_view captionCp932, unsigned) {
    if (!detail::hasState()) {
        return IDOK;
    }
    // Recorded before the loop starts, so that code run while the box is open already finds it in
    // the list.
    detail::state().shownMessageBoxes.push_back(
        {owner, std::string(captionCp932), std::string(textCp932)});
    gfx::FontParams params;
    params.height = -12; // 9 points at 96 dots per inch
    params.charSet = gfx::kDefaultCharSet;
    params.faceName = kSystemFace;
    // Shared because the procedure outlives this statement and is copied for each call; all copies
    // then use one layout.
    auto layout = std::make_shared<BoxLayout>(layOut(textCp932, params));
    auto procedure = [layout, params](Window box, unsigned message, WParam wParam,
                                      LParam) -> std::intptr_t {
        switch (message) {
        case WM_INITDIALOG:
            return 1;
        case WM_PAINT: {
            WindowDC dc = getDC(box);
            if (!dc) {
                return 0;
            }
            // The text is drawn with a transparent background, so the whole client area has to be
            // filled first.
            dc->fillRect(getClientRect(box), gfx::Brush::solid(gfx::kFaceColor));
            dc->selectFont(gfx::createFont(params));
            dc->setBackgroundMode(gfx::BackgroundMode::Transparent);
            dc->setTextColor(0);
            int y = layout->textRect.top;
            for (const std::string& line : layout->lines) {
                dc->textOut(layout->textRect.left, y, line);
                y += layout->lineHeight;
            }
            return 0; // the default handling validates and draws the button
        }
        case WM_COMMAND:
            // OK, Enter, Esc and the close box all dismiss it with IDOK.
            if (lowWord(wParam) == static_cast<unsigned>(IDOK) ||
                lowWord(wParam) == static_cast<unsigned>(IDCANCEL)) {
                endDialog(box, IDOK);
                return 1;
            }
            return 0;
        default:
            return 0;
        }
    };
    gfx::Rect client{0, 0, layout->client.cx, layout->client.cy};
    Window box =
        detail::createDialogWindow(captionCp932, kStyleCaption | kStyleSysMenu | kDialogModalFrame,
                                   0, client, true, owner, procedure, params);
    detail::addPushButton(box, IDOK, kOkText, layout->buttonRect, kStyleVisible | kStyleChild, 0);
    // Sent once the button exists and before the modal loop shows the box.
    detail::callProcedure(box, WM_INITDIALOG, 0, 0);
    // The loop also destroys the box, so its handle must not be used afterwards.
    std::intptr_t result = detail::runModalLoop(box);
    (void)result;
    return IDOK;
}

} // namespace ui
