// Test hooks of the headless backend: input pushed in as the user would
// give it, a loop run until nothing is left to do, a clock driven by the
// test, and the windows' pixels and draw calls read back.
//
// Input goes through the same checks as real input: a disabled window (the
// owner of an open dialog) drops it. Each call queues the messages the
// backend would generate; runUntilIdle (or a running modal loop) delivers
// them. Under the SDL2 backend the input hooks and runUntilIdle work as
// well (the clock then is real: runFor only runs until idle).
#pragma once

#include "platform/gfx/bitmap.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/window.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui::headless {

// The clock starts at kClockStart ticks and moves only when a test says so.
constexpr std::uint32_t kClockStart = 1000000;

// Mouse, in screen pixels of the window's client area (may be outside it
// while the left button is held, as a drag gives): at a display scale N
// (scale.h) the window gets them divided by N.
void moveMouse(Window window, int x, int y);
void pressMouse(Window window, int x, int y);   // left button down
void releaseMouse(Window window, int x, int y); // left button up
void click(Window window, int x, int y);        // down and up
// A wheel turn of delta (WHEEL_DELTA per notch, positive away from the user).
void turnWheel(Window window, int delta, int x = 0, int y = 0);

// Keys, as virtual-key codes. repeat marks an auto-repeat of a held key.
void pressKey(Window window, unsigned keyCode, bool repeat = false);
void releaseKey(Window window, unsigned keyCode);

// Files dropped together: one WM_DROPFILES.
void dropFiles(Window window, const std::vector<std::string>& paths);
// Input method: text composed but not yet committed, and committed text
// (both UTF-8, as the input method gives them).
void composeText(Window window, const std::string& utf8);
void commitText(Window window, const std::string& utf8);
// What the input method is told: nothing while text input is off, else the
// area of the composition (screen pixels of the active window's client
// area).
std::optional<gfx::Rect> textInputArea();
// The desktop's clipboard, holding this text (UTF-8) from now on.
void setClipboardText(const std::string& utf8);
// What the clipboard holds (UTF-8): the text last set, by the program or a test.
std::string clipboardText();

// The window manager, in screen pixels: a new client size (WM_SIZE with
// the logical size, WM_PAINT), the same when the window is maximized
// (WM_SIZE with SIZE_MAXIMIZED), the close box (WM_CLOSE; for a dialog
// without a system menu WM_COMMAND IDCANCEL, as Esc gives), this program
// becoming active or inactive (WM_ACTIVATEAPP).
void resize(Window window, int width, int height);
void maximize(Window window, int width, int height);
void closeBox(Window window);
void activateApp(bool active);

// Delivers everything queued and every timer due by now, without moving
// the clock; returns when nothing is left.
void runUntilIdle();
// Moves the clock by ms, delivering each timer at the tick it falls due
// (and everything it causes) on the way.
void runFor(unsigned ms);
// Moves the clock without delivering anything (for use inside a step).
void advanceClock(unsigned ms);

// Steps for a running loop (a modal dialog's, or the program's): when a
// loop finds nothing to do it runs the next step; when no step is left,
// getMessage gives WM_QUIT and a dialog's loop ends with -1, so that no
// test can hang on a loop waiting for input.
void whenIdle(std::function<void()> step);
std::size_t pendingSteps();

// Reading back. The pixels are the screen's: N times the logical size.
const gfx::Bitmap& pixels(Window window);
// Every device context obtained for the window (also one already held)
// appends its drawing calls to calls; nullptr stops.
void recordDrawCalls(Window window, std::vector<gfx::DrawCall>* calls);
// How often the window's back buffer was presented.
int presentCount(Window window);
bool writeClientPng(Window window, const std::string& path);

// All top-level windows that exist, oldest first.
std::vector<Window> windows();
bool isVisible(Window window);

// The message boxes shown so far: caption and text, CP932.
struct ShownMessageBox {
    Window owner;
    std::string caption;
    std::string text;
};
const std::vector<ShownMessageBox>& messageBoxes();

// The exit code of a quit message posted and not yet taken by a loop.
std::optional<int> quitCode();

} // namespace ui::headless
