// Modal dialogs: creation from a template, the dialog manager's default
// handling, keys, and the modal loop.
#include "platform/ui/dialog.h"

#include "platform/text/cp932.h"
#include "platform/ui/internal/layer.h"
#include "platform/ui/internal/native_backend.h"

#include <algorithm>
#include <cctype>

namespace ui {

using detail::findWindow;
using detail::state;

namespace {

constexpr char kDialogClassName[] = "#32770";

// The first dialog registers the class in the layer's state; later ones find it by name and share
// the same record.
std::shared_ptr<detail::ClassRecord> dialogClass() {
    auto& classes = state().classes;
    auto found = classes.find(kDialogClassName);
    if (found != classes.end()) {
        return found->second;
    }
    auto record = std::make_shared<detail::ClassRecord>();
    record->name = kDialogClassName;
    record->procedure = detail::dialogWindowProc;
    classes[record->name] = record;
    return record;
}

// Computes a * b / c with a 64-bit product, so the multiplication cannot overflow int. c must be
// positive. For example, (-5, 2, 4) gives (-10 - 2) / 4 = -3.
int mulDiv(int a, int b, int c) {
    long long product = static_cast<long long>(a) * b;
    // Rounds half away from zero, as the original platform's MulDiv does.
    long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

gfx::FontParams dialogFontParams(int points, std::string_view face) {
    gfx::FontParams params;
    // Points become pixels at 96 to the inch: 9 points give 12, stored as -12. In Windows' font
    // convention a negative height means the character height, not the cell height.
    params.height = -mulDiv(points, 96, 72);
    params.charSet = gfx::kDefaultCharSet;
    params.faceName = std::string(face);
    return params;
}

} // namespace

// Measures the font on a scratch bitmap, as only the text metrics matter. A size of zero or less
// counts as 9 points, the same default dialogBox uses for the font itself.
DialogBaseUnits dialogBaseUnits(int fontPoints, std::string_view fontFaceCp932) {
    if (fontPoints <= 0) {
        fontPoints = 9;
    }
    gfx::Font font = gfx::createFont(dialogFontParams(fontPoints, fontFaceCp932));
    gfx::FontMetrics metrics = gfx::metricsOf(font);
    // The average width of the 52 letters, rounded, and the cell height.
    gfx::Bitmap scratch(1, 1);
    gfx::DeviceContext dc(scratch);
    dc.selectFont(font);
    gfx::Size letters = dc.textExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Adding 26, half of 52, rounds to nearest: a width of 340 gives 366 / 52 = 7, where plain
    // division would give 6.
    DialogBaseUnits units{(letters.cx + 26) / 52, metrics.height};
    // Without a font the canvas measures nothing; use the proportions of a
    // Gothic of this size so that layouts stay usable.
    int pixels = mulDiv(fontPoints, 96, 72);
    if (units.y <= 0) {
        units.y = pixels;
    }
    if (units.x <= 0) {
        // Half the height, rounded up: 9 points are 12 pixels and give 6, 10 points are 13 pixels
        // and give 7.
        units.x = (pixels + 1) / 2;
    }
    return units;
}

// Width and height are converted on their own and added to the corner, so equal sizes stay equal
// wherever they sit. With units.x = 6, x = 5 and cx = 5 each round from 7.5 to 8 and the right
// edge is 16; converting 10 at once would give 15.
gfx::Rect dialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy) {
    int left = mulDiv(x, units.x, 4);
    int top = mulDiv(y, units.y, 8);
    return {left, top, left + mulDiv(cx, units.x, 4), top + mulDiv(cy, units.y, 8)};
}

namespace detail {

// Builds the record and its native window but sends no message and does not show it; runModalLoop
// does that once the controls exist.
Window createDialogWindow(std::string_view titleCp932, std::uint32_t style, std::uint32_t exStyle,
                          gfx::Rect client, bool centred, Window owner, DialogProc procedure,
                          const gfx::FontParams& font) {
    auto record = std::make_unique<WindowRecord>();
    record->handle = Window{state().nextHandle++};
    record->kind = WindowKind::Dialog;
    record->windowClass = dialogClass();
    record->procedure = dialogWindowProc;
    record->dialogProcedure = std::move(procedure);
    record->style = style;
    record->exStyle = exStyle;
    record->owner = owner;
    record->titleUtf8 = text::cp932ToUtf8(titleCp932);
    record->requestedX = centred ? kUseDefault : client.left;
    record->requestedY = centred ? kUseDefault : client.top;
    record->centred = centred;
    record->dialogFont = font;
    record->scale = state().scale;
    // At least one logical pixel each way, so an empty template still has a buffer: 0 by 0 at
    // scale 2 gives 2 by 2.
    record->backBuffer = std::make_shared<gfx::Bitmap>(std::max(client.width(), 1) * record->scale,
                                                       std::max(client.height(), 1) * record->scale,
                                                       gfx::kFaceColor);
    Window handle = record->handle;
    // Taken before the move below. The map then owns the record, which stays at the same heap
    // address, so the reference remains valid.
    WindowRecord& window = *record;
    state().windows[static_cast<std::uint32_t>(handle)] = std::move(record);
    state().backend->createWindow(window);
    if (window.windowClass->largeIcon.width() != 0) {
        state().backend->setIcon(window, window.windowClass->largeIcon);
    }
    return handle;
}

// A button is only a record with a handle; no native window is made for it. Its rect is in the
// dialog's client area, and it takes its class and font from the dialog.
Window addPushButton(Window dialog, int id, std::string_view textCp932, gfx::Rect rect,
                     std::uint32_t style, std::uint32_t exStyle) {
    WindowRecord* parent = findWindow(dialog);
    if (!parent) {
        return kNoWindow;
    }
    auto record = std::make_unique<WindowRecord>();
    record->handle = Window{state().nextHandle++};
    record->kind = WindowKind::PushButton;
    record->windowClass = parent->windowClass;
    record->procedure = pushButtonProc;
    record->style = style;
    record->exStyle = exStyle;
    record->parent = dialog;
    record->rect = rect;
    record->controlId = id;
    record->text = std::string(textCp932);
    record->dialogFont = parent->dialogFont;
    record->visible = (style & kStyleVisible) != 0;
    Window handle = record->handle;
    state().windows[static_cast<std::uint32_t>(handle)] = std::move(record);
    // The order here decides painting order, and which control wins when ids repeat in getDlgItem
    // or rects overlap under the mouse.
    parent->controls.push_back(handle);
    return handle;
}

// Asks the dialog procedure first and falls back to the default handling only on 0. A procedure
// that answers nonzero to WM_PAINT therefore also skips the button drawing below.
LResult dialogWindowProc(Window window, unsigned message, WParam wParam, LParam lParam) {
    WindowRecord* record = findWindow(window);
    if (!record) {
        return 0;
    }
    // A copy, because the procedure may destroy the window, and with it the record holding the
    // function, while it is still running.
    DialogProc procedure = record->dialogProcedure;
    std::intptr_t answer = procedure ? procedure(window, message, wParam, lParam) : 0;
    if (answer != 0 || message == WM_INITDIALOG || message == WM_GETDLGCODE) {
        return answer;
    }
    switch (message) {
    // The record is looked up again, since the procedure may have destroyed the window and still
    // answered 0.
    case WM_PAINT:
        // Controls paint after their dialog, over what it drew.
        if ((record = findWindow(window)) != nullptr) {
            record->needsPaint = false;
            for (Window control : std::vector<Window>(record->controls)) {
                if (WindowRecord* button = findWindow(control); button && button->visible) {
                    drawPushButton(*button);
                }
            }
        }
        return 0;
    // Closing only reports Cancel. The dialog stays open unless its procedure reacts, normally
    // with endDialog.
    case WM_CLOSE:
        callProcedure(window, WM_COMMAND, makeWParam(IDCANCEL, BN_CLICKED), 0);
        return 0;
    default:
        return 0;
    }
}

void dialogKeyDown(Window dialog, const Message& msg) {
    // The procedure is asked first, once for every press and auto-repeat.
    LResult wants = callProcedure(dialog, WM_GETDLGCODE, msg.wParam, 0);
    constexpr LResult kWantsAllKeys = 0x0004;
    // With this bit in the answer, Esc and Enter are left to the procedure. The window is checked
    // too, as the procedure may have destroyed it while answering.
    if ((wants & kWantsAllKeys) != 0 || !findWindow(dialog)) {
        return;
    }
    if (msg.wParam == VK_ESCAPE) {
        callProcedure(dialog, WM_COMMAND, makeWParam(IDCANCEL, BN_CLICKED), 0);
    } else if (msg.wParam == VK_RETURN) {
        callProcedure(dialog, WM_COMMAND, makeWParam(IDOK, BN_CLICKED), 0);
    }
}

std::intptr_t runModalLoop(Window dialog) {
    WindowRecord* record = findWindow(dialog);
    if (!record) {
        return -1;
    }
    Window owner = record->owner;
    // Remembered so that an owner that was already disabled, for instance by another dialog, is
    // not enabled when this one ends.
    bool ownerWasEnabled = isWindowEnabled(owner);
    if (owner != kNoWindow) {
        enableWindow(owner, false);
    }
    showWindow(dialog);
    std::intptr_t result = -1;
    Message msg;
    for (;;) {
        // Looked up each round because any dispatched message may destroy the dialog. Testing
        // dialogEnded before fetching means that endDialog called during WM_INITDIALOG ends the
        // loop before it takes a message.
        record = findWindow(dialog);
        if (!record) {
            break; // destroyed without endDialog
        }
        if (record->dialogEnded) {
            result = record->dialogResult;
            break;
        }
        Next next = nextMessage(msg);
        if (next == Next::Quit) {
            // The program is ending: the quit message goes on to the loop
            // that waits for it.
            postQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (next == Next::Exhausted) {
            break;
        }
        dispatchMessage(msg);
    }
    // The owner is enabled before the dialog goes, so that it can take the focus back; focusInput
    // does not make a disabled window active.
    if (owner != kNoWindow && ownerWasEnabled) {
        enableWindow(owner, true);
    }
    destroyWindow(dialog);
    // The owner may itself have been destroyed by a message dispatched in the loop.
    if (owner != kNoWindow && isWindow(owner)) {
        setActiveWindow(owner);
    }
    presentPending();
    return result;
}

} // namespace detail

std::intptr_t dialogBox(const DialogTemplate& dialogTemplate, Window owner, DialogProc procedure,
                        LParam initParam) {
    if (!detail::hasState()) {
        return -1;
    }
    DialogBaseUnits units = dialogBaseUnits(dialogTemplate.fontPoints, dialogTemplate.fontFace);
    gfx::Rect client = dialogUnitsToPixels(units, dialogTemplate.x, dialogTemplate.y,
                                           dialogTemplate.cx, dialogTemplate.cy);
    gfx::FontParams font = dialogFontParams(
        dialogTemplate.fontPoints > 0 ? dialogTemplate.fontPoints : 9, dialogTemplate.fontFace);
    // These shape only the font the dialog keeps; the base units above were measured from size and
    // face alone.
    font.weight = dialogTemplate.fontWeight;
    font.italic = dialogTemplate.fontItalic;
    font.charSet = dialogTemplate.fontCharSet;
    Window dialog = detail::createDialogWindow(
        dialogTemplate.title, dialogTemplate.style, dialogTemplate.exStyle, client,
        (dialogTemplate.style & kDialogCenter) != 0, owner, std::move(procedure), font);
    Window firstControl = kNoWindow;
    for (const ControlTemplate& control : dialogTemplate.controls) {
        // The one control class the layer draws.
        std::string upper = control.className;
        // Going through unsigned char matters: std::toupper is undefined for negative values other
        // than EOF, which a plain char can hold.
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        // Other classes get no window, so getDlgItem finds nothing for their ids.
        if (upper != "BUTTON") {
            continue;
        }
        Window button = detail::addPushButton(
            dialog, control.id, control.text,
            dialogUnitsToPixels(units, control.x, control.y, control.cx, control.cy), control.style,
            control.exStyle);
        if (firstControl == kNoWindow) {
            firstControl = button;
        }
    }
    // Sent once all buttons exist, so the procedure can reach them with getDlgItem. wParam is the
    // first button, or kNoWindow when there is none; the answer is not used.
    detail::callProcedure(dialog, WM_INITDIALOG, static_cast<WParam>(firstControl), initParam);
    return detail::runModalLoop(dialog);
}

// Only marks the dialog. The window lives on until the current message returns and runModalLoop
// sees the mark, so the procedure may still use it. The first result counts; later calls are
// ignored.
void endDialog(Window dialog, std::intptr_t result) {
    detail::WindowRecord* record = findWindow(dialog);
    if (!record || record->kind != detail::WindowKind::Dialog || record->dialogEnded) {
        return;
    }
    record->dialogEnded = true;
    record->dialogResult = result;
}

// Gives the first match in the order the buttons were added.
Window getDlgItem(Window dialog, int id) {
    detail::WindowRecord* record = findWindow(dialog);
    if (!record) {
        return kNoWindow;
    }
    for (Window control : record->controls) {
        if (detail::WindowRecord* button = findWindow(control); button && button->controlId == id) {
            return control;
        }
    }
    return kNoWindow;
}

// An empty rect for a handle that is unknown or not a push button.
gfx::Rect controlRect(Window control) {
    detail::WindowRecord* record = findWindow(control);
    return record && record->kind == detail::WindowKind::PushButton ? record->rect : gfx::Rect{};
}

} // namespace ui
