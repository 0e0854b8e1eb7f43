// MoveTo/LineTo and Polyline: 1-pixel lines that stop before their end point.
#include "platform/gfx/canvas_internal.h"
#include "platform/gfx/device_context.h"

#include <algorithm>
#include <cstdlib>

namespace gfx {

namespace {

void plot(Bitmap& target, const Rect& clip, int x, int y, ColorRef color) {
    if (clip.contains(x, y)) {
        target.row(y)[x] = color;
    }
}

// Bresenham's line from (x0, y0) towards (x1, y1), the end point left out,
// so that a polyline draws each shared corner once and horizontal and
// vertical lines cover exactly [start, end). A 2-pixel pen doubles each
// pixel across the line's main direction (below a flat line, to the right
// of a steep one). Only pixels inside clip (which lies within the target)
// change.
void drawLine(Bitmap& target, const Rect& clip, Point from, Point to, const Pen& pen) {
    if (pen.style == Pen::Style::Null) {
        return;
    }
    // A line wholly beside the clip draws nothing; this also keeps a far
    // off-screen line from being walked pixel by pixel. (A 2-pixel pen
    // reaches one pixel further.)
    if (std::max(from.x, to.x) + 1 < clip.left || std::max(from.y, to.y) + 1 < clip.top ||
        std::min(from.x, to.x) >= clip.right || std::min(from.y, to.y) >= clip.bottom) {
        return;
    }
    long dx = std::labs(long(to.x) - from.x);
    long dy = -std::labs(long(to.y) - from.y);
    int sx = from.x < to.x ? 1 : -1;
    int sy = from.y < to.y ? 1 : -1;
    bool flat = dx >= -dy;
    long err = dx + dy;
    int x = from.x;
    int y = from.y;
    // Horizontal and vertical lines: fill the span directly.
    if (dy == 0 || dx == 0) {
        Rect span =
            dy == 0
                ? Rect{std::min(from.x, to.x + 1), from.y, std::max(from.x + 1, to.x), from.y + 1}
                : Rect{from.x, std::min(from.y, to.y + 1), from.x + 1, std::max(from.y + 1, to.y)};
        if (from == to) {
            return;
        }
        if (pen.width >= 2) {
            (dy == 0 ? span.bottom : span.right) += 1;
        }
        fillClipped(target, span, clip, pen.color);
        return;
    }
    while (x != to.x || y != to.y) {
        plot(target, clip, x, y, pen.color);
        if (pen.width >= 2) {
            plot(target, clip, flat ? x : x + 1, flat ? y + 1 : y, pen.color);
        }
        long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

} // namespace

void DeviceContext::lineTo(int x, int y) {
    Point to{x, y};
    if (recorder_) {
        DrawCall call = stamped(DrawCall::Op::LineTo);
        call.from = position_;
        call.to = to;
        call.color = pen_.color;
        record(std::move(call));
    }
    drawLine(target_, deviceClip(), {position_.x + origin_.x, position_.y + origin_.y},
             {to.x + origin_.x, to.y + origin_.y}, pen_);
    position_ = to;
}

void DeviceContext::polyline(std::span<const Point> points) {
    if (points.empty()) {
        return;
    }
    // Drawn as MoveTo to the first point and LineTo through the rest, each
    // segment recorded as a LineTo; the current position is left as it was.
    Point saved = position_;
    position_ = points.front();
    for (std::size_t i = 1; i < points.size(); ++i) {
        lineTo(points[i].x, points[i].y);
    }
    position_ = saved;
}

} // namespace gfx
