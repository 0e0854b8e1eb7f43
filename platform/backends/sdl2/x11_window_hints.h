// What the window managers of X11 desktops read from a window: its type,
// its modal state and the functions its frame offers; and the desktop's
// font resolution from the X resources.
#pragma once

#include <SDL.h>

#include <optional>

namespace ui::detail {

struct X11WindowHints {
    bool dialog = false;    // _NET_WM_WINDOW_TYPE_DIALOG (else SDL's NORMAL stays)
    bool modal = false;     // _NET_WM_STATE_MODAL: it blocks the window it is transient for
    bool resizable = false; // a sizing frame
    bool maximize = false;  // a maximize box (only with a sizing frame)
    bool minimize = false;  // may be iconified
};

// Sets the hints on a window that is not mapped yet, where the managers
// read them as they map it. Nothing happens for a window not on X11 (a
// Wayland one).
void setX11WindowHints(SDL_Window* window, const X11WindowHints& hints);

// The X resource Xft.dpi of the display named by $DISPLAY, which the
// desktops set to the resolution they scale to (192 at 200 %); nothing when
// there is no such display or resource.
std::optional<double> x11ResourceDpi();

} // namespace ui::detail
