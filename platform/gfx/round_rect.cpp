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
    // Inside the shape and at most `ring` steps (left, right, up, down) from
    // a pixel outside it: the outermost ring for 1, that and the ring just
    // inside it for 2, and so on.
    bool inRing(int x, int y, int ring) const {
        if (!contains(x, y)) {
            return false;
        }
        for (int dy = -ring; dy <= ring; ++dy) {
            const int row = y + dy;
            const int steps = dy < 0 ? -dy : dy;
            if (row < rect_.top || row >= rect_.bottom) {
                return true; // that row is outside, steps away
            }
            // The nearer outside pixel of that row, across.
            const int across =
                std::min(x - (rect_.left + inset(row)) + 1, rect_.right - inset(row) - x);
            if (steps + std::max(across, 0) <= ring) {
                return true;
            }
        }
        return false;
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
    // The shape is worked out on the target, where it lands: at a device
    // scale with its corners and its pen the scale times as large, traced
    // at the target's resolution.
    const Rect rect = toDevice(logicalRect);
    const Rect visible = rect.intersected(deviceClip());
    if (visible.empty()) {
        return;
    }
    RoundShape shape(rect, cornerWidth * scale_, cornerHeight * scale_);
    const bool outline = pen_.style != Pen::Style::Null;
    const int ring = outline ? (pen_.width >= 2 ? 2 : 1) * scale_ : 0;
    const bool fill = brush_.style != Brush::Style::Hollow;
    for (int y = visible.top; y < visible.bottom; ++y) {
        ColorRef* row = target_.row(y);
        int from = std::max(visible.left, rect.left + shape.inset(y));
        int to = std::min(visible.right, rect.right - shape.inset(y));
        // Pixels more than the ring (and at least two) away from every edge
        // are plain inside; the rest are tested one by one.
        const int margin = std::max(ring, 2);
        int safeFrom = to, safeTo = to;
        if (y - margin >= rect.top && y + margin < rect.bottom) {
            int widest = 0;
            for (int k = y - margin; k <= y + margin; ++k) {
                widest = std::max(widest, shape.inset(k));
            }
            safeFrom = std::max(from, rect.left + widest + margin);
            safeTo = std::max(safeFrom, std::min(to, rect.right - widest - margin));
        }
        if (fill && safeFrom < safeTo) {
            std::fill(row + safeFrom, row + safeTo, brush_.color);
        }
        for (int x = from; x < to; ++x) {
            if (x == safeFrom && safeFrom < safeTo) {
                x = safeTo - 1;
                continue;
            }
            bool pen = outline && shape.inRing(x, y, ring);
            if (pen) {
                row[x] = pen_.color;
            } else if (fill) {
                row[x] = brush_.color;
            }
        }
    }
}

} // namespace gfx
