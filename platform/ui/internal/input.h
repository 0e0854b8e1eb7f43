// Input as the user gives it, turned into messages. Both backends and the
// headless test hooks come through here, so the rules (disabled windows get
// nothing, a held button captures the mouse, push buttons take their
// clicks, keys to the active window, F1 gives WM_HELP) hold alike.
#pragma once

#include "platform/ui/window.h"

#include <string>
#include <vector>

namespace ui::detail {

enum class MouseAction { Move, Press, Release };
// x, y in screen pixels of window's client area (a top-level window or
// dialog); the window gets them divided by its scale.
void mouseInput(Window window, MouseAction action, int x, int y);
void wheelInput(Window window, int delta, int x, int y);
void keyInput(Window window, unsigned keyCode, bool down, bool repeat);
void dropInput(Window window, const std::vector<std::string>& paths);
void compositionInput(Window window, const std::string& utf8);
// Committed text. Text that a plain key press typed (the input method off
// or passing the key through) is dropped: plain keys are commands. Text
// that ends a composition, or that came without any key press reaching us
// (an input method that commits without showing a composition), is text.
void commitInput(Window window, const std::string& utf8, bool typedByPlainKey);
void closeInput(Window window);
void focusInput(Window window); // the window got the keyboard focus
void appActivation(bool active);

} // namespace ui::detail
