// The input method: an input context per window.
//
// A window takes input-method text only once it asks for it
// (immEnableTextInput): while such a window is active, the desktop's input
// method is on and composes at the window's composition point; over any
// other window keys go straight to the program as commands.
//
// Text reaches a window only as the input method's committed text: a
// WM_IME_COMPOSITION with GCS_RESULTSTR in lParam, during which the result
// string can be read; it arrives once per commit. The input method draws its
// composition itself, at the composition point; an input method that hands
// the composition to the program instead gives WM_IME_COMPOSITION with
// GCS_COMPSTR and an empty result while it lasts. Plain key presses give
// WM_KEYDOWN only, never text.
#pragma once

#include "platform/gfx/geometry.h"
#include "platform/gfx/objects.h"
#include "platform/ui/window.h"

#include <string>
#include <vector>

namespace ui {

// An input context; valid until released.
struct InputContext {
    Window window = kNoWindow;
    explicit operator bool() const { return window != kNoWindow; }
};

// Whether the window (a top-level window or dialog) takes input-method
// text; off for every window until asked.
void immEnableTextInput(Window window, bool enabled);

InputContext immGetContext(Window window);
void immReleaseContext(Window window, InputContext context);

// Where the composition is shown: the point (client pixels) where the next
// character will be drawn, and the font it is drawn in.
void immSetCompositionWindow(InputContext context, gfx::Point point);
void immSetCompositionFont(InputContext context, const gfx::FontParams& font);
// The committed text of the composition message being handled, in CP932
// (converted from the input method's UTF-8, each line end one LF), at most
// maxBytes bytes cut at a character boundary; empty outside such a message.
std::string immGetResultString(InputContext context, std::size_t maxBytes = 1023);
// The committed characters that CP932 has no code for, left out of the
// result string (U+FFFD for bytes that were not UTF-8); empty outside a
// composition message.
std::vector<char32_t> immGetResultLeftOut(InputContext context);

// What was last set, for the backend and for tests.
gfx::Point compositionPoint(Window window);
gfx::FontParams compositionFont(Window window);

} // namespace ui
