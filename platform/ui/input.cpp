// Input turned into messages, with the rules every backend shares.
#include "platform/ui/internal/input.h"

#include "platform/ui/dialog_template.h"
#include "platform/ui/internal/layer.h"
#include "platform/ui/internal/native_backend.h"
#include "platform/ui/keyboard.h"

#include <cstdlib>

namespace ui::detail {

namespace {

// Input reaches a window only while it (or, for a control, its dialog) is
// enabled: the owner of an open dialog gets none.
WindowRecord* inputTarget(Window window) {
    // Both records are tested, so a button is cut off by its own disabling as well as by that of
    // its dialog.
    WindowRecord* record = findWindow(window);
    WindowRecord* top = topLevelOf(window);
    if (!record || !top || !top->enabled || !record->enabled) {
        return nullptr;
    }
    return record;
}

void queue(Window window, unsigned message, WParam wParam, LParam lParam) {
    // The second, empty part is the text that goes with a message; only commitInput fills it.
    queueMessage({{window, message, wParam, lParam}, {}});
}

// A screen coordinate as the window's logical one: the logical pixel whose
// block holds it (rounded down, also left of and above the window).
int toLogical(int screen, int scale) {
    return screen >= 0 ? screen / scale : -((-screen + scale - 1) / scale);
}

} // namespace

void mouseInput(Window window, MouseAction action, int screenX, int screenY) {
    WindowRecord* top = findWindow(window);
    if (!top) {
        return;
    }
    const int x = toLogical(screenX, top->scale);
    const int y = toLogical(screenY, top->scale);
    State& s = state();
    Window target = window;
    int tx = x, ty = y;
    WindowRecord* captured = findWindow(s.capture);
    if (captured && topLevelOf(s.capture) == top) {
        target = s.capture;
    } else if (top->kind == WindowKind::Dialog) {
        for (Window control : top->controls) {
            WindowRecord* button = findWindow(control);
            if (button && button->rect.contains(x, y)) {
                target = control;
                break;
            }
        }
    }
    if (WindowRecord* record = findWindow(target);
        record && record->kind == WindowKind::PushButton) {
        tx = x - record->rect.left;
        ty = y - record->rect.top;
    }
    if (!inputTarget(target)) {
        return;
    }
    unsigned message = WM_MOUSEMOVE;
    bool doubleClick = false;
    if (action == MouseAction::Press) {
        message = WM_LBUTTONDOWN;
        s.leftButtonDown = true;
        s.capture = target;
        const std::uint64_t now = nowMs();
        doubleClick = s.lastPressWindow == target && now - s.lastPressMs <= kDoubleClickMs &&
                      std::abs(tx - s.lastPressX) <= kDoubleClickDistance &&
                      std::abs(ty - s.lastPressY) <= kDoubleClickDistance;
        // The press after a double click begins a new one.
        s.lastPressWindow = doubleClick ? kNoWindow : target;
        s.lastPressX = tx;
        s.lastPressY = ty;
        s.lastPressMs = now;
    } else if (action == MouseAction::Release) {
        message = WM_LBUTTONUP;
        s.leftButtonDown = false;
        s.capture = kNoWindow;
    }
    queue(target, message, s.leftButtonDown ? MK_LBUTTON : 0, makeLParam(tx, ty));
    if (doubleClick) {
        queue(target, WM_LBUTTONDBLCLK, MK_LBUTTON, makeLParam(tx, ty));
    }
}

void wheelInput(Window window, int delta, int screenX, int screenY) {
    WindowRecord* record = inputTarget(window);
    if (!record) {
        return;
    }
    const int x = toLogical(screenX, record->scale);
    const int y = toLogical(screenY, record->scale);
    WParam buttons = state().leftButtonDown ? MK_LBUTTON : 0;
    queue(window, WM_MOUSEWHEEL,
          makeWParam(static_cast<unsigned>(buttons), static_cast<unsigned>(delta)),
          makeLParam(x, y));
}

void keyInput(Window window, unsigned keyCode, bool down, bool repeat) {
    // Input that names no window goes to the active one.
    if (window == kNoWindow) {
        window = state().active;
    }
    if (!inputTarget(window)) {
        return;
    }
    // lParam: a repeat count of 1; bit 30 for a key that was already down,
    // bit 31 for a release.
    LParam flags = 1;
    // A first press gives 1, an auto-repeat 0x40000001 and a release 0xC0000001.
    if (!down) {
        flags |= LParam{1} << 30 | LParam{1} << 31;
    } else if (repeat) {
        flags |= LParam{1} << 30;
    }
    queue(window, down ? WM_KEYDOWN : WM_KEYUP, keyCode, flags);
    // Queued after the key message, so the window sees the key before the help request;
    // auto-repeats of F1 ask again.
    if (down && keyCode == VK_F1) {
        queue(window, WM_HELP, 0, 0);
    }
}

void dropInput(Window window, const std::vector<std::string>& paths) {
    WindowRecord* record = inputTarget(window);
    if (!record || !record->acceptsFiles || paths.empty()) {
        return;
    }
    State& s = state();
    // The message carries only the handle; the paths wait in the table until releaseDrop. A
    // refused drop has returned above and takes no handle.
    WParam drop = s.nextDrop++;
    s.drops[drop] = paths;
    queue(window, WM_DROPFILES, drop, 0);
}

// The composing flag pairs each start with one end: the texts "a", "ab" and "" queue a start, two
// compositions and an end. The text itself is not passed on.
void compositionInput(Window window, const std::string& utf8) {
    WindowRecord* record = inputTarget(window);
    if (!record) {
        return;
    }
    if (utf8.empty()) {
        if (record->composing) {
            record->composing = false;
            queue(window, WM_IME_ENDCOMPOSITION, 0, 0);
        }
        return;
    }
    if (!record->composing) {
        record->composing = true;
        queue(window, WM_IME_STARTCOMPOSITION, 0, 0);
    }
    queue(window, WM_IME_COMPOSITION, 0, GCS_COMPSTR);
}

void commitInput(Window window, const std::string& utf8, bool typedByPlainKey) {
    WindowRecord* record = inputTarget(window);
    // Text from a plain key counts only while a composition is open; otherwise the key is left to
    // its WM_KEYDOWN.
    if (!record || utf8.empty() || (typedByPlainKey && !record->composing)) {
        return;
    }
    // The text travels with its message, and the end of the composition is queued after it, so the
    // window receives the result first.
    queueMessage({{window, WM_IME_COMPOSITION, 0, GCS_RESULTSTR}, utf8});
    if (record->composing) {
        record->composing = false;
        queue(window, WM_IME_ENDCOMPOSITION, 0, 0);
    }
}

void closeInput(Window window) {
    WindowRecord* record = inputTarget(window);
    if (!record) {
        return;
    }
    // A window manager gives every frame a close box, whether the window
    // has a system menu or not, and users press it: the window then goes
    // its own way out. A window with a system menu gets WM_CLOSE, as from
    // its title bar (a dialog's default handling turns it into IDCANCEL);
    // a dialog without one gets IDCANCEL itself, as the Esc key gives it.
    if (record->kind == WindowKind::Dialog && (record->style & kStyleSysMenu) == 0) {
        queue(window, WM_COMMAND, makeWParam(IDCANCEL, BN_CLICKED), 0);
        return;
    }
    queue(window, WM_CLOSE, 0, 0);
}

void focusInput(Window window) {
    WindowRecord* record = findWindow(window);
    if (!record) {
        return;
    }
    if (!record->enabled) {
        // The owner of an open dialog: the dialog comes to the front instead.
        for (auto it = state().windows.rbegin(); it != state().windows.rend(); ++it) {
            // Handles count upwards and the table is walked from its end, so with nested dialogs
            // the newest enabled one is chosen.
            WindowRecord& other = *it->second;
            if (other.kind == WindowKind::Dialog && other.visible && other.enabled) {
                state().active = other.handle;
                state().backend->raise(other);
                textInputChanged();
                return;
            }
        }
        return;
    }
    state().active = window;
    textInputChanged();
}

void appActivation(bool active) {
    State& s = state();
    // Only a change is announced; a repeated report queues nothing.
    if (s.appActive == active) {
        return;
    }
    s.appActive = active;
    for (auto& [handle, window] : s.windows) {
        // Buttons are passed over. No enabled check is made here, so the disabled owner of a
        // dialog hears of the change too.
        if (window->kind != WindowKind::PushButton) {
            queue(window->handle, WM_ACTIVATEAPP, active ? 1 : 0, 0);
        }
    }
}

} // namespace ui::detail

namespace ui {

// Answers from the recorded set of held keys, and gives false while the layer has no state.
bool isKeyDown(unsigned keyCode) {
    return detail::hasState() && detail::state().keysDown.count(keyCode) != 0;
}

} // namespace ui
