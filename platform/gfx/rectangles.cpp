// FillRect and FrameRect.
#include "platform/gfx/canvas_internal.h"
#include "platform/gfx/device_context.h"

#include <algorithm>

namespace gfx {

// right and bottom are exclusive. The cut to the target's bounds keeps the row pointers inside the
// bitmap, whatever rect and clip are passed.
void fillClipped(Bitmap& target, const Rect& rect, const Rect& clip, ColorRef color) {
    Rect r = rect.intersected(clip).intersected(boundsOf(target));
    if (r.empty()) {
        return;
    }
    for (int y = r.top; y < r.bottom; ++y) {
        std::fill(target.row(y) + r.left, target.row(y) + r.right, color);
    }
}

// Stores the rectangle in logical coordinates. Both callers record before their early returns, so
// a hollow brush leaves a call in the record though it paints nothing.
void DeviceContext::recordBrushCall(DrawCall::Op op, const Rect& rect, const Brush& brush) const {
    if (recorder_) {
        DrawCall call = stamped(op);
        call.rect = rect;
        call.brush = brush;
        call.color = brush.color;
        record(std::move(call));
    }
}

void DeviceContext::fillRect(const Rect& rect, const Brush& brush) {
    recordBrushCall(DrawCall::Op::FillRect, rect, brush);
    if (brush.style == Brush::Style::Hollow) {
        return;
    }
    fillClipped(target_, toDevice(rect), deviceClip(), brush.color);
}

void DeviceContext::frameRect(const Rect& rect, const Brush& brush) {
    recordBrushCall(DrawCall::Op::FrameRect, rect, brush);
    if (brush.style == Brush::Style::Hollow || rect.empty()) {
        return;
    }
    // One logical pixel wide: the scale's number of target pixels.
    const Rect all = deviceClip();
    const Rect r = toDevice(rect);
    const int t = scale_;
    fillClipped(target_, {r.left, r.top, r.right, r.top + t}, all, brush.color);
    fillClipped(target_, {r.left, r.bottom - t, r.right, r.bottom}, all, brush.color);
    // The sides leave out the rows of the top and bottom bars. For a 20 x 12 device rectangle with
    // t = 2, the bars take rows 0-1 and 10-11, the sides rows 2-9.
    fillClipped(target_, {r.left, r.top + t, r.left + t, r.bottom - t}, all, brush.color);
    fillClipped(target_, {r.right - t, r.top + t, r.right, r.bottom - t}, all, brush.color);
}

} // namespace gfx
