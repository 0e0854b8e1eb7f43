// A 32-bit pixel buffer: a window's back buffer or a memory bitmap.
#pragma once

#include "platform/gfx/color.h"

#include <cstdint>
#include <vector>

namespace gfx {

// Pixels are COLORREF values (0x00BBGGRR), row by row from the top. The
// object keeps its address when resized, so a device context that draws on
// a window's back buffer stays valid across a resize of that window.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, ColorRef fill = 0) { resize(width, height, fill); }

    int width() const { return width_; }
    int height() const { return height_; }
    ColorRef* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    const ColorRef* row(int y) const {
        return pixels_.data() + static_cast<std::size_t>(y) * width_;
    }
    ColorRef* data() { return pixels_.data(); }
    const ColorRef* data() const { return pixels_.data(); }
    ColorRef at(int x, int y) const { return row(y)[x]; }

    void resize(int width, int height, ColorRef fill = 0) {
        width_ = width > 0 ? width : 0;
        height_ = height > 0 ? height : 0;
        pixels_.assign(static_cast<std::size_t>(width_) * height_, fill);
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<ColorRef> pixels_;
};

} // namespace gfx
