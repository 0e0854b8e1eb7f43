// BitBlt: copies a block of pixels between device contexts, combining it
// with the destination by a raster operation.
#include "platform/gfx/canvas_internal.h"
#include "platform/gfx/device_context.h"

#include <algorithm>
#include <vector>

namespace gfx {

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
    const Bitmap& src = source.target_;
    // Both corners in pixels of their bitmaps; the block is clipped to the
    // destination's clip and to the source bitmap, both origins moving
    // together.
    x += origin_.x;
    y += origin_.y;
    sourceX += source.origin_.x;
    sourceY += source.origin_.y;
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

} // namespace gfx
