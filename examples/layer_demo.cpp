// A small program that shows the windowing layer at work: two windows, a
// timer that keeps running while a modal dialog is open, the dialog with its
// push button, drops and input-method text.
//
//   layer_demo [--headless] [--open-dialog] [--quit-after MS]
//
// Window "timer": a bar grows on every tick; the pointer leaves a mark;
// Space opens the dialog, Esc quits. Window "input": each key press changes
// its colour; dropped files and committed input-method text are listed.
// The dialog: Esc or its button closes it; while it is open the timer
// window goes on ticking but takes no input.
#include "platform/ui/ui.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace ui;

// Two window procedures and a dialog procedure share the single global demo object: message
// handlers change it, and the paint functions draw whatever it holds at that moment. main
// registers the classes, creates the windows, arms the timers and then pumps messages until
// getMessage returns false. Opening the dialog blocks inside dialogBox, so ticks show in the
// meantime only if timer messages still reach timerWindowProc during that call.
constexpr char kQuitText[] = "\x8f\x49\x97\xb9"; // 終了
constexpr int kQuitId = 1009;
// Timer ids come back in the wParam of WM_TIMER, so the two must differ.
constexpr std::uintptr_t kTickTimer = 1;
constexpr std::uintptr_t kQuitTimer = 2;
constexpr unsigned kOpenDialog = WM_USER + 1;

struct Demo {
    Window timerWindow = kNoWindow;
    Window inputWindow = kNoWindow;
    int ticks = 0;
    // A negative x means the pointer has not moved over the window yet; paintTimerWindow tests x
    // alone.
    gfx::Point mark{-1, -1};
    int keyPresses = 0;
    std::vector<std::string> lines; // CP932
    bool dialogOpen = false;
} demo;

gfx::Font demoFont() {
    gfx::FontParams params;
    params.height = -12;
    params.charSet = gfx::kShiftJisCharSet;
    params.faceName = "MS UI Gothic";
    return gfx::createFont(params);
}

void paintTimerWindow(Window window) {
    WindowDC dc = getDC(window);
    gfx::Rect client = getClientRect(window);
    dc->fillRect(client, gfx::Brush::solid(gfx::kFaceColor));
    // The bar: one step per tick, wrapping.
    gfx::Rect track{10, 40, client.right - 10, 60};
    dc->fillRect(track, gfx::Brush::solid(gfx::rgb(255, 255, 255)));
    // The modulus is one more than the width so that the full bar is shown too: a track 150 pixels
    // wide is full at tick 150 and empty again at tick 151.
    int filled = demo.ticks % (track.width() + 1);
    dc->fillRect({track.left, track.top, track.left + filled, track.bottom},
                 gfx::Brush::solid(gfx::rgb(40, 90, 200)));
    // Ten squares: green while the dialog is open (the window still ticks).
    gfx::ColorRef state = demo.dialogOpen ? gfx::rgb(30, 160, 60) : gfx::rgb(160, 160, 160);
    for (int i = 0; i < 10; ++i) {
        dc->fillRect({10 + 14 * i, 80, 20 + 14 * i, 90}, gfx::Brush::solid(state));
    }
    if (demo.mark.x >= 0) {
        // Five pixels each way with the pointer position in the middle, as the right and bottom
        // edges are exclusive.
        dc->fillRect({demo.mark.x - 2, demo.mark.y - 2, demo.mark.x + 3, demo.mark.y + 3},
                     gfx::Brush::solid(gfx::rgb(220, 30, 30)));
    }
    dc->selectFont(demoFont());
    dc->setBackgroundMode(gfx::BackgroundMode::Transparent);
    dc->textOut(10, 10, "Space: dialog   Esc: quit");
    char ticks[32];
    std::snprintf(ticks, sizeof ticks, "ticks %d", demo.ticks);
    dc->textOut(10, 100, ticks);
}

void paintInputWindow(Window window) {
    static const gfx::ColorRef colours[] = {gfx::rgb(250, 240, 200), gfx::rgb(200, 240, 250),
                                            gfx::rgb(230, 210, 250)};
    WindowDC dc = getDC(window);
    gfx::Rect client = getClientRect(window);
    dc->fillRect(client, gfx::Brush::solid(colours[demo.keyPresses % 3]));
    dc->frameRect(client, gfx::blackBrush());
    dc->selectFont(demoFont());
    dc->setBackgroundMode(gfx::BackgroundMode::Transparent);
    dc->textOut(6, 6, "Drop files or type with the input method");
    int y = 24;
    for (const std::string& line : demo.lines) {
        // The lines start at 24 and are 14 apart; the WM_IME_COMPOSITION case computes the same
        // positions, so change both together.
        dc->textOut(6, y, line);
        y += 14;
    }
}

// Returns 1 for a message it has dealt with and 0 to leave the message to the default handling.
std::intptr_t dialogProc(Window dialog, unsigned message, WParam wParam, LParam) {
    switch (message) {
    case WM_INITDIALOG: {
        // The graph is 257 pixels wide: widen the dialog where its dialog
        // units give less.
        gfx::Rect client = getClientRect(dialog);
        if (client.width() < 257) {
            setClientSize(dialog, 257, client.height());
        }
        return 1;
    }
    case WM_PAINT: {
        WindowDC dc = getDC(dialog);
        dc->fillRect({0, 0, 257, 64}, gfx::whiteBrush());
        for (int x = 1; x < 256; ++x) {
            // The height runs from 5 to 61, which keeps each bar inside the 64-pixel white area: x
            // = 8 gives 5 + 56 = 61, drawn from y = 1 to 62.
            int h = 5 + (x * 7) % 57;
            dc->fillRect({x, 62 - h, x + 1, 62},
                         gfx::Brush::solid(gfx::rgb(x, 255 - x, (x * 3) % 256)));
        }
        return 0; // the default handling validates and draws the button
    }
    case WM_COMMAND:
        if (lowWord(wParam) == static_cast<unsigned>(IDCANCEL) ||
            lowWord(wParam) == static_cast<unsigned>(kQuitId)) {
            // The id passed here is what dialogBox returns in openDialog, so the printed result
            // tells which way the dialog was closed.
            endDialog(dialog, static_cast<std::intptr_t>(lowWord(wParam)));
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

DialogTemplate dialogTemplate() {
    DialogTemplate t;
    t.style = kStyleCaption | kStyleSysMenu | kDialogModalFrame | kDialogSetFont | kDialogCenter;
    t.cx = 151;
    t.cy = 65;
    t.title = " Dialog";
    t.fontPoints = 9;
    t.fontFace = "MS UI Gothic";
    t.controls.push_back({"BUTTON", kQuitText, kQuitId, 110, 45, 35, 19,
                          kStyleChild | kStyleVisible | kStyleTabStop | kButtonPush,
                          kExStyleStaticEdge});
    return t;
}

// Returns only when the dialog has ended. The flag turns away a second request that arrives in the
// meantime, which would otherwise nest another dialog.
void openDialog(Window owner) {
    if (demo.dialogOpen) {
        return;
    }
    demo.dialogOpen = true;
    // Posted before dialogBox blocks, so the squares can change colour without waiting for the
    // next tick.
    postMessage(owner, WM_PAINT, 0, 0);
    std::intptr_t result = dialogBox(dialogTemplate(), owner, dialogProc);
    demo.dialogOpen = false;
    std::printf("dialog ended with %ld\n", static_cast<long>(result));
    postMessage(owner, WM_PAINT, 0, 0);
}

LResult timerWindowProc(Window window, unsigned message, WParam wParam, LParam lParam) {
    switch (message) {
    case WM_PAINT:
        paintTimerWindow(window);
        break;
    case WM_TIMER:
        if (wParam == kTickTimer) {
            ++demo.ticks;
            paintTimerWindow(window);
        } else if (wParam == kQuitTimer) {
            postQuitMessage(0);
        }
        break;
    case WM_MOUSEMOVE:
        demo.mark = {xOfLParam(lParam), yOfLParam(lParam)};
        paintTimerWindow(window);
        break;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            // Quitting goes through WM_DESTROY below, which posts the quit message.
            destroyWindow(window);
        } else if (wParam == VK_SPACE) {
            openDialog(window);
        }
        break;
    case kOpenDialog:
        openDialog(window);
        break;
    case WM_DESTROY:
        postQuitMessage(0);
        break;
    default:
        break;
    }
    // Handled messages come here as well; WM_PAINT relies on it, since the paint functions do not
    // validate the window themselves.
    return defWindowProc(window, message, wParam, lParam);
}

// Has no WM_DESTROY case: unlike the timer window, this one does not end the message loop when it
// is destroyed.
LResult inputWindowProc(Window window, unsigned message, WParam wParam, LParam lParam) {
    switch (message) {
    case WM_PAINT:
        paintInputWindow(window);
        break;
    case WM_KEYDOWN:
        ++demo.keyPresses;
        paintInputWindow(window);
        break;
    case WM_DROPFILES:
        for (unsigned i = 0; i < dropFileCount(wParam); ++i) {
            std::string path = dropFilePath(wParam, i);
            std::printf("dropped: %s\n", path.c_str());
            // Keeps the part after the last slash. Without a slash rfind gives npos, and npos + 1
            // wraps to 0, so the whole path is kept.
            demo.lines.push_back(path.substr(path.rfind('/') + 1));
        }
        releaseDrop(wParam);
        paintInputWindow(window);
        break;
    case WM_IME_COMPOSITION: {
        InputContext context = immGetContext(window);
        // Places the composition where the next line will be drawn: with two lines listed, y is 24
        // + 28 = 52.
        immSetCompositionWindow(context, {6, 24 + 14 * static_cast<int>(demo.lines.size())});
        std::string result = immGetResultString(context);
        immReleaseContext(window, context);
        // The result is empty while text is still being composed; only committed text is added.
        if (!result.empty()) {
            demo.lines.push_back(result);
            paintInputWindow(window);
        }
        break;
    }
    default:
        break;
    }
    return defWindowProc(window, message, wParam, lParam);
}

} // namespace

int main(int argc, char** argv) {
    bool headless = false, openAtStart = false;
    unsigned quitAfter = 0;
    for (int i = 1; i < argc; ++i) {
        if (isHeadlessArgument(argv[i])) {
            headless = true;
        } else if (std::strcmp(argv[i], "--open-dialog") == 0) {
            openAtStart = true;
        } else if (std::strcmp(argv[i], "--quit-after") == 0 && i + 1 < argc) {
            // Takes the next argument as the value. Text that is not a number gives 0, which sets
            // no quit timer; the option without a value ends in the usage message.
            quitAfter = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else {
            std::fprintf(stderr,
                         "usage: layer_demo [--headless] [--open-dialog] [--quit-after MS]\n");
            return 2;
        }
    }
    BackendKind kind = initialize(headless);
    std::printf("backend: %s\n", kind == BackendKind::Sdl ? "SDL2" : "headless");
    registerClass({"DemoTimer", timerWindowProc, {}, {}, Cursor::Arrow});
    registerClass({"DemoInput", inputWindowProc, {}, {}, Cursor::Arrow});
    demo.timerWindow = createWindow(
        {"DemoTimer", "Layer demo: timer", kStyleSysMenu, 0, 40, 40, 170, 120, kNoWindow});
    demo.inputWindow =
        createWindow({"DemoInput", "Layer demo: input", kStyleSysMenu | kStyleThickFrame, 0, 260,
                      40, 240, 120, kNoWindow});
    dragAcceptFiles(demo.inputWindow, true);
    showWindow(demo.inputWindow);
    showWindow(demo.timerWindow);
    setTimer(demo.timerWindow, kTickTimer, 100);
    if (quitAfter > 0) {
        setTimer(demo.timerWindow, kQuitTimer, quitAfter);
    }
    if (openAtStart) {
        // Posted so that the dialog opens from the message loop; calling openDialog here would
        // block main before the loop starts.
        postMessage(demo.timerWindow, kOpenDialog, 0, 0);
    }
    Message msg;
    while (getMessage(msg)) {
        dispatchMessage(msg);
    }
    std::printf("ticks: %d\n", demo.ticks);
    shutdown();
    // The loop ends on the quit message, whose wParam is the code given to postQuitMessage.
    return static_cast<int>(msg.wParam);
}
