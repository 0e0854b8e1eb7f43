// Small canvases shown as text pictures, one character per pixel, so that a
// test states the pixels it expects as a drawing.
#pragma once

#include "platform/gfx/bitmap.h"
#include "platform/gfx/geometry.h"

#include <algorithm>

#include <map>
#include <string>

namespace gfx::testing {

// Rows joined by '\n'; a colour missing from the legend shows as '?'.
inline std::string picture(const Bitmap& bitmap, const std::map<ColorRef, char>& legend) {
    std::string out;
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            auto it = legend.find(bitmap.at(x, y));
            out += it == legend.end() ? '?' : it->second;
        }
        out += '\n';
    }
    return out;
}

// The smallest rectangle holding every pixel that differs from background;
// empty when there is none.
inline Rect inkBounds(const Bitmap& bitmap, ColorRef background) {
    Rect r{bitmap.width(), bitmap.height(), 0, 0};
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            if (bitmap.at(x, y) != background) {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
        }
    }
    return r.empty() ? Rect{} : r;
}

constexpr ColorRef kPaper = 0x00336699; // a background no drawing uses
constexpr ColorRef kInk = 0x00000000;
constexpr ColorRef kWhite = 0x00FFFFFF;

} // namespace gfx::testing
