#include "platform/backends/sdl2/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <unistd.h>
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

// The connection to the server is gone. Xlib's own handler calls exit(),
// whose clean-up (the windows' and SDL's destructors) calls Xlib again on
// the dead connection, which then loops for ever without a system call.
// Nothing may touch the display now: the message is written with write()
// alone and the process ends with _exit(), which runs no clean-up at all.
// The children it started go with it (their parent-death signal, and the
// kernel closes their sockets).
[[noreturn]] int onXIoError(Display*) {
    const char* name = program_invocation_short_name;
    const char* const parts[] = {name, ": the display went away\n"};
    for (const char* part : parts) {
        std::size_t left = std::strlen(part);
        while (left > 0) {
            const ssize_t n = ::write(STDERR_FILENO, part, left);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            part += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    ::_exit(1);
}

} // namespace

void keepX11ErrorsFromEndingTheProgram() {
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onXIoError);
}

} // namespace ui::detail
