// Placeholder: the state, rectangles and pixels work; lines, round
// rectangles, text and blits come with the canvas.
#include "platform/gfx/device_context.h"

#include <algorithm>
#include <utility>

namespace gfx {

Brush whiteBrush() { return Brush::solid(rgb(255, 255, 255)); }
Brush blackBrush() { return Brush::solid(0); }
Brush grayBrush() { return Brush::solid(0x00808080); }
Brush hollowBrush() { return {Brush::Style::Hollow, 0}; }
Pen blackPen() { return Pen::solid(1, 0); }
Pen nullPen() { return {Pen::Style::Null, 1, 0}; }
Font createFont(const FontSpec& spec) { return Font{nullptr, spec}; }
Font systemFont() { return Font{}; }
FontMetrics metricsOf(const Font&) { return {}; }

DeviceContext::DeviceContext(Bitmap& target, std::function<void()> onFlush)
    : target_(target), onFlush_(std::move(onFlush)), pen_(blackPen()), brush_(whiteBrush()) {}

DeviceContext::~DeviceContext() { flush(); }

Font DeviceContext::selectFont(Font font) { return std::exchange(font_, std::move(font)); }
Pen DeviceContext::selectPen(Pen pen) { return std::exchange(pen_, pen); }
Brush DeviceContext::selectBrush(Brush brush) { return std::exchange(brush_, brush); }
ColorRef DeviceContext::setTextColor(ColorRef c) { return std::exchange(textColor_, c); }
ColorRef DeviceContext::setBackgroundColor(ColorRef c) { return std::exchange(backgroundColor_, c); }
BackgroundMode DeviceContext::setBackgroundMode(BackgroundMode m) {
    return std::exchange(backgroundMode_, m);
}
HorizontalAlign DeviceContext::setTextAlign(HorizontalAlign a) { return std::exchange(textAlign_, a); }

void DeviceContext::fillRect(const Rect& rect, const Brush& brush) {
    if (brush.style == Brush::Style::Hollow) {
        return;
    }
    Rect r = rect.intersected({0, 0, target_.width(), target_.height()});
    for (int y = r.top; y < r.bottom; ++y) {
        std::fill(target_.row(y) + r.left, target_.row(y) + r.right, brush.color);
    }
}
void DeviceContext::frameRect(const Rect&, const Brush&) {}
void DeviceContext::roundRect(const Rect&, int, int) {}
Point DeviceContext::moveTo(int x, int y) { return std::exchange(position_, Point{x, y}); }
void DeviceContext::lineTo(int x, int y) { position_ = {x, y}; }
void DeviceContext::polyline(std::span<const Point>) {}
void DeviceContext::textOut(int, int, std::string_view) {}
Size DeviceContext::textExtent(std::string_view) const { return {}; }
int DeviceContext::drawText(Rect&, std::string_view, unsigned) { return 0; }

ColorRef DeviceContext::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= target_.width() || y >= target_.height()) {
        return 0xFFFFFFFF;
    }
    return target_.at(x, y);
}
void DeviceContext::setPixel(int x, int y, ColorRef color) {
    if (x >= 0 && y >= 0 && x < target_.width() && y < target_.height()) {
        target_.row(y)[x] = color;
    }
}
void DeviceContext::bitBlt(int, int, int, int, const DeviceContext&, int, int, RasterOp) {}

void DeviceContext::flush() {
    if (onFlush_) {
        onFlush_();
    }
}

void DeviceContext::record(DrawCall call) const {
    if (recorder_) {
        recorder_->push_back(std::move(call));
    }
}

bool writePng(const Bitmap&, const std::string&) { return false; }

} // namespace gfx
