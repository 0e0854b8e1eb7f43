// The input method: an input context per window.
//
// Text reaches a window only as the input method's committed text: a
// WM_IME_COMPOSITION with GCS_RESULTSTR in lParam, during which the result
// string can be read; it arrives once per commit. While a composition is in
// progress WM_IME_COMPOSITION comes with GCS_COMPSTR and an empty result.
// Plain key presses give WM_KEYDOWN only, never text.
#pragma once

#include "platform/gfx/geometry.h"
#include "platform/gfx/objects.h"
#include "platform/ui/window.h"

#include <string>

namespace ui {

// An input context; valid until released.
struct InputContext {
    Window window = kNoWindow;
    explicit operator bool() const { return window != kNoWindow; }
};

InputContext immGetContext(Window window);
void immReleaseContext(Window window, InputContext context);

// Where the composition is shown: the point (client pixels) where the next
// character will be drawn.
void immSetCompositionWindow(InputContext context, gfx::Point point);
void immSetCompositionFont(InputContext context, const gfx::FontSpec& font);
// The committed text of the composition message being handled, in CP932
// (converted from the input method's UTF-8), at most maxBytes bytes cut at
// a character boundary; empty outside such a message.
std::string immGetResultString(InputContext context, std::size_t maxBytes = 1023);

// What was last set, for the backend and for tests.
gfx::Point compositionPoint(Window window);
gfx::FontSpec compositionFont(Window window);

} // namespace ui
