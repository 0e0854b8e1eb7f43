// BitBlt: copies a block of pixels between device contexts, combining it
// with the destination by a raster operation.
#include "platform/gfx/canvas_internal.h"
#include "platform/gfx/device_context.h"

#include <algorithm>
#include <vector>

namespace gfx {

namespace {

ColorRef combine(ColorRef d, ColorRef s, RasterOp rop) {
    switch (rop) {
    case RasterOp::Copy:
        return s;
    case RasterOp::And:
        return d & s;
    case RasterOp::Or:
        return d | s;
    }
    return s;
}

} // namespace

void DeviceContext::bitBlt(int x, int y, int width, int height, const DeviceContext& source,
                           int sourceX, int sourceY, RasterOp rop) {
    if (recorder_) {
        DrawCall call = stamped(DrawCall::Op::BitBlt);
        call.rect = {x, y, x + width, y + height};
        call.corner = {sourceX, sourceY};
        call.rop = rop;
        record(std::move(call));
    }
    if (width <= 0 || height <= 0) {
        return;
    }
    if (source.scale_ != scale_) {
        blitResampled(x, y, width, height, source, sourceX, sourceY, rop);
        return;
    }
    // Both at one scale: the block in target pixels.
    const int n = scale_;
    width = deviceCoordinate(width, n);
    height = deviceCoordinate(height, n);
    const Bitmap& src = source.target_;
    // Both corners in pixels of their bitmaps; the block is clipped to the
    // destination's clip and to the source bitmap, both origins moving
    // together.
    const Point at = toDevice(Point{x, y});
    const Point from = source.toDevice(Point{sourceX, sourceY});
    x = at.x;
    y = at.y;
    sourceX = from.x;
    sourceY = from.y;
    const Rect clip = deviceClip();
    long left = std::max({0L, long(clip.left) - x, -long(sourceX)});
    long top = std::max({0L, long(clip.top) - y, -long(sourceY)});
    long right = std::min({long(width), long(clip.right) - x, long(src.width()) - sourceX});
    long bottom = std::min({long(height), long(clip.bottom) - y, long(src.height()) - sourceY});
    if (right <= left || bottom <= top) {
        return;
    }
    const int w = static_cast<int>(right - left);
    // Rows go through a buffer, so a copy within one bitmap is exact even
    // when the two blocks overlap.
    std::vector<std::vector<ColorRef>> rows;
    const bool sameBitmap = &src == &target_;
    if (sameBitmap) {
        for (long r = top; r < bottom; ++r) {
            const ColorRef* s = src.row(static_cast<int>(sourceY + r)) + sourceX + left;
            rows.emplace_back(s, s + w);
        }
    }
    for (long r = top; r < bottom; ++r) {
        const ColorRef* s = sameBitmap ? rows[static_cast<std::size_t>(r - top)].data()
                                       : src.row(static_cast<int>(sourceY + r)) + sourceX + left;
        ColorRef* d = target_.row(static_cast<int>(y + r)) + x + left;
        switch (rop) {
        case RasterOp::Copy:
            std::copy(s, s + w, d);
            break;
        case RasterOp::And:
            for (int i = 0; i < w; ++i) {
                d[i] &= s[i];
            }
            break;
        case RasterOp::Or:
            for (int i = 0; i < w; ++i) {
                d[i] |= s[i];
            }
            break;
        }
    }
}

void DeviceContext::blitResampled(int x, int y, int width, int height, const DeviceContext& source,
                                  int sourceX, int sourceY, RasterOp rop) {
    // Each target pixel of the block takes the source pixel under it: the
    // logical position it stands for, at the source's scale.
    const Bitmap& src = source.target_;
    const Rect block = toDevice(Rect{x, y, x + width, y + height});
    const Rect visible = block.intersected(deviceClip());
    const long long sourceLeft =
        (static_cast<long long>(sourceX) + source.origin_.x) * source.scale_;
    const long long sourceTop =
        (static_cast<long long>(sourceY) + source.origin_.y) * source.scale_;
    auto sourceOffset = [&](int i) { return static_cast<long long>(i) * source.scale_ / scale_; };
    for (int ty = visible.top; ty < visible.bottom; ++ty) {
        const long long sy = sourceTop + sourceOffset(ty - block.top);
        if (sy < 0 || sy >= src.height()) {
            continue;
        }
        const ColorRef* from = src.row(static_cast<int>(sy));
        ColorRef* to = target_.row(ty);
        for (int tx = visible.left; tx < visible.right; ++tx) {
            const long long sx = sourceLeft + sourceOffset(tx - block.left);
            if (sx >= 0 && sx < src.width()) {
                to[tx] = combine(to[tx], from[sx], rop);
            }
        }
    }
}

} // namespace gfx
