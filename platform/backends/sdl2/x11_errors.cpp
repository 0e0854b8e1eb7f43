/*
 * Replaces Xlib's process-wide error handler with one that drops BadWindow answers to X_SendEvent
 * and prints the rest to stderr.
 */
#include "platform/backends/sdl2/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdio>
#include <set>
#include <utility>

namespace ui::detail {

namespace {

int onXError(Display* display, XErrorEvent* error) {
    // An event sent to a window that is gone: nothing is lost.
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) {
        return 0;
    }
    static std::set<std::pair<int, int>> reported;
    // insert() yields true just for a new pair, so BadWindow from two different requests prints
    // twice, while repeats of either stay silent.
    if (reported.insert({error->error_code, error->request_code}).second) {
        char text[256] = {};
        XGetErrorText(display, error->error_code, text, sizeof text);
        std::fprintf(stderr, "X error: %s (request %d, resource 0x%lx)\n", text,
                     error->request_code, error->resourceid);
    }
    return 0;
}

} // namespace

void keepX11ErrorsFromEndingTheProgram() {
    XSetErrorHandler(onXError);
}

} // namespace ui::detail
