// RoundRect: a rectangle whose corners are cut by quarter ellipses.
#include "platform/gfx/canvas_internal.h"
#include "platform/gfx/device_context.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gfx {

namespace {

// The shape as one span [left, right) per row of the rectangle. A pixel
// belongs to it when its centre lies inside the corner ellipse, which is
// cornerWidth x cornerHeight and touches the rectangle's two edges there.
class RoundShape {
public:
    RoundShape(const Rect& rect, int cornerWidth, int cornerHeight) : rect_(rect) {
        double a = std::clamp(cornerWidth, 0, rect.width()) / 2.0;
        double b = std::clamp(cornerHeight, 0, rect.height()) / 2.0;
        int rows = rect.height();
        inset_.assign(static_cast<std::size_t>(rows), 0);
        for (int i = 0; i < rows; ++i) {
            // Distance of the row's centre from the nearer ellipse centre
            // (top or bottom), when the row lies in a corner band.
            double fromTop = b - (i + 0.5);
            double fromBottom = b - (rows - i - 0.5);
            double d = std::max(fromTop, fromBottom);
            if (d <= 0 || b <= 0) {
                continue;
            }
            double ratio = d / b;
            double cut = a - a * std::sqrt(std::max(0.0, 1.0 - ratio * ratio));
            inset_[static_cast<std::size_t>(i)] =
                std::max(0, static_cast<int>(std::ceil(cut - 0.5 - 1e-9)));
        }
    }

    bool contains(int x, int y) const {
        if (y < rect_.top || y >= rect_.bottom) {
            return false;
        }
        int inset = inset_[static_cast<std::size_t>(y - rect_.top)];
        return x >= rect_.left + inset && x < rect_.right - inset;
    }
    // Inside the shape with a 4-neighbour outside it: the outermost ring.
    bool onEdge(int x, int y) const {
        return contains(x, y) && (!contains(x - 1, y) || !contains(x + 1, y) ||
                                  !contains(x, y - 1) || !contains(x, y + 1));
    }
    // Inside, not on the edge, with a 4-neighbour on it: the ring just inside.
    bool onInnerRing(int x, int y) const {
        return contains(x, y) && !onEdge(x, y) &&
               (onEdge(x - 1, y) || onEdge(x + 1, y) || onEdge(x, y - 1) || onEdge(x, y + 1));
    }
    int inset(int y) const { return inset_[static_cast<std::size_t>(y - rect_.top)]; }

private:
    Rect rect_;
    std::vector<int> inset_;
};

} // namespace

void DeviceContext::roundRect(const Rect& logicalRect, int cornerWidth, int cornerHeight) {
    if (recorder_) {
        DrawCall call = stamped(DrawCall::Op::RoundRect);
        call.rect = logicalRect;
        call.corner = {cornerWidth, cornerHeight};
        call.color = pen_.color;
        record(std::move(call));
    }
    if (logicalRect.empty()) {
        return;
    }
    // The shape is worked out on the target, where it lands.
    const Rect rect = toDevice(logicalRect);
    const Rect visible = rect.intersected(deviceClip());
    if (visible.empty()) {
        return;
    }
    RoundShape shape(rect, cornerWidth, cornerHeight);
    const bool outline = pen_.style != Pen::Style::Null;
    const bool wide = outline && pen_.width >= 2;
    const bool fill = brush_.style != Brush::Style::Hollow;
    for (int y = visible.top; y < visible.bottom; ++y) {
        ColorRef* row = target_.row(y);
        int from = std::max(visible.left, rect.left + shape.inset(y));
        int to = std::min(visible.right, rect.right - shape.inset(y));
        // Pixels two or more away from every edge are plain inside; the
        // rest are tested one by one.
        int safeFrom = to, safeTo = to;
        if (y - 2 >= rect.top && y + 2 < rect.bottom) {
            int widest = 0;
            for (int k = y - 2; k <= y + 2; ++k) {
                widest = std::max(widest, shape.inset(k));
            }
            safeFrom = std::max(from, rect.left + widest + 2);
            safeTo = std::max(safeFrom, std::min(to, rect.right - widest - 2));
        }
        if (fill && safeFrom < safeTo) {
            std::fill(row + safeFrom, row + safeTo, brush_.color);
        }
        for (int x = from; x < to; ++x) {
            if (x == safeFrom && safeFrom < safeTo) {
                x = safeTo - 1;
                continue;
            }
            bool pen = outline && (shape.onEdge(x, y) || (wide && shape.onInnerRing(x, y)));
            if (pen) {
                row[x] = pen_.color;
            } else if (fill) {
                row[x] = brush_.color;
            }
        }
    }
}

} // namespace gfx
