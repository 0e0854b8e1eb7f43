// Modal dialogs from templates, their one push-button control, and the
// message box.
//
// dialogBox creates the dialog from its template (sizes in dialog units,
// converted with the base units of the template's font), sends
// WM_INITDIALOG, disables the owner, shows the dialog and runs its own loop
// until endDialog. That loop dispatches the messages of every window, so the
// owner still gets its timers and posted messages, but no input.
//
// After the dialog procedure answers FALSE (0) the dialog's default handling
// runs: WM_PAINT validates; WM_CLOSE (title-bar close) gives WM_COMMAND
// IDCANCEL. A dialog without a system menu has no close box of its own,
// but a window manager's frame gives it one: its close request gives
// WM_COMMAND IDCANCEL at once, as Esc does. A key press reaches the dialog procedure as
// WM_GETDLGCODE with the key code in wParam, once per press, auto-repeats included; then Esc gives
// WM_COMMAND IDCANCEL and Enter WM_COMMAND IDOK. F1 also sends WM_HELP. A click on a push button
// sends WM_COMMAND (id | BN_CLICKED << 16, lParam the button's handle).
#pragma once

#include "platform/gfx/geometry.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace ui {

// Answers TRUE (nonzero) for a message it handled; for WM_INITDIALOG, TRUE.
using DialogProc = std::function<std::intptr_t(Window, unsigned, WParam, LParam)>;

// Returns the result given to endDialog, or -1 when the dialog could not be
// created or its loop ended without one (the program quits, or the headless
// backend has no more input to give).
std::intptr_t dialogBox(const DialogTemplate& dialogTemplate, Window owner, DialogProc procedure,
                        LParam initParam = 0);
// Ends the dialog's loop with a result; the dialog is destroyed (WM_DESTROY)
// and its owner enabled before dialogBox returns.
void endDialog(Window dialog, std::intptr_t result);

// The control with this id, or kNoWindow.
Window getDlgItem(Window dialog, int id);
// Where a control sits in its dialog's client area (pixels).
gfx::Rect controlRect(Window control);

// Dialog units to pixels for a dialog font: x * baseX / 4, y * baseY / 8.
struct DialogBaseUnits {
    int x = 0;
    int y = 0;
};
DialogBaseUnits dialogBaseUnits(int fontPoints, std::string_view fontFaceCp932);
gfx::Rect dialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy);

// A modal box with a caption, a text (CP932, lines split at CR LF) and an OK
// button, owned by owner (disabled while it is open). Returns IDOK.
constexpr unsigned MB_OK = 0x0000;
int messageBox(Window owner, std::string_view textCp932, std::string_view captionCp932,
               unsigned type = MB_OK);

} // namespace ui
