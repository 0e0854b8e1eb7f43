// MoveTo/LineTo and Polyline: 1-pixel lines that stop before their end point.
#include "platform/gfx/canvas_internal.h"
#include "platform/gfx/device_context.h"

#include <algorithm>
#include <cstdlib>

namespace gfx {

namespace {

// Where a line's pixels land: each logical pixel is a block of scale x
// scale target pixels, clipped to clip (which lies within the target).
struct Blocks {
    Bitmap& target;
    Rect clip;
    int scale;

    void fill(const Rect& r, ColorRef color) const {
        fillClipped(target, scaledRect(r, scale), clip, color);
    }
    void plot(int x, int y, ColorRef color) const {
        if (scale != 1) {
            fill({x, y, x + 1, y + 1}, color);
        } else if (clip.contains(x, y)) {
            target.row(y)[x] = color;
        }
    }
    // The logical pixels the clip touches.
    Rect logicalClip() const {
        return {clip.left / scale, clip.top / scale, (clip.right + scale - 1) / scale,
                (clip.bottom + scale - 1) / scale};
    }
};

// Bresenham's line from (x0, y0) towards (x1, y1), the end point left out,
// so that a polyline draws each shared corner once and horizontal and
// vertical lines cover exactly [start, end). A 2-pixel pen doubles each
// pixel across the line's main direction (below a flat line, to the right
// of a steep one). The points are logical, on the target; at a device
// scale each pixel of the line is a block, so the line keeps its shape and
// its pen is the scale times as wide.
void drawLine(const Blocks& blocks, Point from, Point to, const Pen& pen) {
    if (pen.style == Pen::Style::Null) {
        return;
    }
    const Rect clip = blocks.logicalClip();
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
        blocks.fill(span, pen.color);
        return;
    }
    while (x != to.x || y != to.y) {
        blocks.plot(x, y, pen.color);
        if (pen.width >= 2) {
            blocks.plot(flat ? x : x + 1, flat ? y + 1 : y, pen.color);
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
    drawLine({target_, deviceClip(), scale_}, {position_.x + origin_.x, position_.y + origin_.y},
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
