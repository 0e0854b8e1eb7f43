/*
 * Writes the X properties that tell a window manager how to treat a window, over the connection
 * SDL2 already holds, and reads the desktop's font resolution over a short-lived connection of its
 * own. setX11WindowHints gets display and window from SDL, writes the type and modal state on
 * request and the Motif hints in every case, then flushes. x11ResourceDpi shares no state with it
 * and needs no SDL window.
 */
#include "platform/backends/sdl2/x11_window_hints.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstdlib>
#include <cstring>

namespace ui::detail {

namespace {

// The Motif window manager hints: which functions the frame offers and
// which of its decorations it shows. Openbox, Xfwm, KWin and Mutter read
// them; they are five longs.
constexpr long kMotifHintsFunctions = 1L << 0;
constexpr long kMotifHintsDecorations = 1L << 1;
// Functions and decorations are separate sets, so equal bits differ in meaning: 1L << 1 is
// resizing in one and the border in the other.
constexpr long kMotifFunctionResize = 1L << 1;
constexpr long kMotifFunctionMove = 1L << 2;
constexpr long kMotifFunctionMinimize = 1L << 3;
constexpr long kMotifFunctionMaximize = 1L << 4;
constexpr long kMotifFunctionClose = 1L << 5;
constexpr long kMotifDecorationBorder = 1L << 1;
constexpr long kMotifDecorationResizeHandle = 1L << 2;
constexpr long kMotifDecorationTitle = 1L << 3;
constexpr long kMotifDecorationMenu = 1L << 4;
constexpr long kMotifDecorationMinimize = 1L << 5;
constexpr long kMotifDecorationMaximize = 1L << 6;

Atom atom(Display* display, const char* name) {
    return XInternAtom(display, name, False);
}

void setMotifHints(Display* display, ::Window window, const X11WindowHints& hints) {
    long functions = kMotifFunctionMove | kMotifFunctionClose;
    long decorations = kMotifDecorationBorder | kMotifDecorationTitle | kMotifDecorationMenu;
    if (hints.resizable) {
        functions |= kMotifFunctionResize;
        decorations |= kMotifDecorationResizeHandle;
    }
    // Maximize without a sizing frame is ignored. With minimize alone, functions come to 4 + 32 +
    // 8 = 44 and decorations to 2 + 8 + 16 + 32 = 58.
    if (hints.resizable && hints.maximize) {
        functions |= kMotifFunctionMaximize;
        decorations |= kMotifDecorationMaximize;
    }
    if (hints.minimize) {
        functions |= kMotifFunctionMinimize;
        decorations |= kMotifDecorationMinimize;
    }
    // Xlib takes format 32 data as an array of long, even where long has 64 bits, so the element
    // type must stay long.
    long motif[5] = {kMotifHintsFunctions | kMotifHintsDecorations, functions, decorations, 0, 0};
    const Atom name = atom(display, "_MOTIF_WM_HINTS");
    XChangeProperty(display, window, name, name, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(motif), 5);
}

} // namespace

void setX11WindowHints(SDL_Window* sdlWindow, const X11WindowHints& hints) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo checks this version against its own, so it must be filled in before the
    // call.
    SDL_VERSION(&info.version);
    if (!sdlWindow || !SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    Display* display = info.info.x11.display;
    const ::Window window = info.info.x11.window;
    if (hints.dialog) {
        Atom type = atom(display, "_NET_WM_WINDOW_TYPE_DIALOG");
        XChangeProperty(display, window, atom(display, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
    }
    if (hints.modal) {
        // Beside whatever states SDL set at creation.
        Atom modal = atom(display, "_NET_WM_STATE_MODAL");
        // Appending demands the type and format the property already has; a mismatch is a BadMatch
        // error.
        XChangeProperty(display, window, atom(display, "_NET_WM_STATE"), XA_ATOM, 32,
                        PropModeAppend, reinterpret_cast<unsigned char*>(&modal), 1);
    }
    setMotifHints(display, window, hints);
    XFlush(display);
}

std::optional<double> x11ResourceDpi() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        return std::nullopt;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return std::nullopt;
    }
    std::optional<double> dpi;
    // The resources as the desktop loaded them into the server (xrdb).
    if (const char* resources = XResourceManagerString(display)) {
        XrmInitialize();
        if (XrmDatabase database = XrmGetStringDatabase(resources)) {
            char* type = nullptr;
            XrmValue value{};
            // value.addr points into the database, so the number is parsed before
            // XrmDestroyDatabase.
            if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr &&
                type && std::strcmp(type, "String") == 0) {
                char* end = nullptr;
                const double parsed = std::strtod(value.addr, &end);
                // Text with no leading number leaves end at the start and gives nothing, as do
                // zero and negative values.
                if (end != value.addr && parsed > 0) {
                    dpi = parsed;
                }
            }
            XrmDestroyDatabase(database);
        }
    }
    XCloseDisplay(display);
    return dpi;
}

} // namespace ui::detail
