// The display scale: an integer N (1, 2 or 3) for screens of high density.
//
// Every window made at scale N has N times its client size in screen
// pixels, and its device contexts draw at that scale (gfx::DeviceContext):
// the windows lay out and draw in their own logical pixels, and the layer
// divides the pointer's screen position by N before it reaches them, so
// every hit test holds. Sizes in WM_SIZE, getClientRect and setClientSize
// are logical; the headless test hooks take and give screen pixels, as a
// user's pointer and the screen have them.
#pragma once

#include <optional>
#include <string_view>

namespace ui {

constexpr int kLargestScale = 3;

// "1", "2" or "3"; nothing for any other text.
std::optional<int> parseScale(std::string_view text);

// What the desktop asks for: GDK_SCALE when it is a whole number (1 or
// more; 3 at most is taken), else the X resource Xft.dpi (192 dots per
// inch and more 2, 288 and more 3), else 1; always 1 where the desktop
// enlarges the windows itself (SDL2's Wayland windows). Call it after
// initialize(): the resource is read from the display.
int desktopScale();
// The scale of an Xft.dpi value.
int scaleOfDpi(double dpi);

// The windows made from now on are made at this scale (clamped to 1 ... 3);
// those that exist keep theirs. 1 after initialize().
void setScale(int scale);
int scale();

} // namespace ui
