// Device contexts of windows.
//
// getDC gives a fresh device context (default state) on the window's back
// buffer. Releasing it (destroying the returned object) or flushing it
// presents the back buffer when at least a frame interval (16 ms) has
// passed since the window's last present; the end of every message
// presents what is still pending. So a long run inside one message shows
// its progress at display rate. The context stays usable while the window
// lives, also across resizes.
#pragma once

#include "platform/gfx/device_context.h"
#include "platform/ui/window.h"

#include <memory>

namespace ui {

struct ReleaseDC {
    Window window = kNoWindow;
    void operator()(gfx::DeviceContext* dc) const;
};
using WindowDC = std::unique_ptr<gfx::DeviceContext, ReleaseDC>;

// Null for a window that does not exist.
WindowDC getDC(Window window);

// The frame interval below which a flush does not present again.
constexpr unsigned kFrameIntervalMs = 16;

} // namespace ui
