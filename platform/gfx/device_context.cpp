// The device context's state, pixels, recording and presentation. The
// drawing operations live in files of their own beside this one.
#include "platform/gfx/device_context.h"

#include "platform/gfx/canvas_internal.h"

#include <utility>

namespace gfx {

DeviceContext::DeviceContext(Bitmap& target, std::function<void()> onFlush)
    : target_(target), onFlush_(std::move(onFlush)), pen_(blackPen()), brush_(whiteBrush()) {}

DeviceContext::~DeviceContext() {
    flush();
}

Font DeviceContext::selectFont(Font font) {
    return std::exchange(font_, std::move(font));
}
Pen DeviceContext::selectPen(Pen pen) {
    return std::exchange(pen_, pen);
}
Brush DeviceContext::selectBrush(Brush brush) {
    return std::exchange(brush_, brush);
}
ColorRef DeviceContext::setTextColor(ColorRef c) {
    return std::exchange(textColor_, c);
}
ColorRef DeviceContext::setBackgroundColor(ColorRef c) {
    return std::exchange(backgroundColor_, c);
}
BackgroundMode DeviceContext::setBackgroundMode(BackgroundMode m) {
    return std::exchange(backgroundMode_, m);
}
HorizontalAlign DeviceContext::setTextAlign(HorizontalAlign a) {
    return std::exchange(textAlign_, a);
}

Point DeviceContext::moveTo(int x, int y) {
    return std::exchange(position_, Point{x, y});
}

ColorRef DeviceContext::getPixel(int x, int y) const {
    if (!boundsOf(target_).contains(x, y)) {
        return 0xFFFFFFFF;
    }
    return target_.at(x, y);
}

void DeviceContext::setPixel(int x, int y, ColorRef color) {
    if (recorder_) {
        DrawCall call = stamped(DrawCall::Op::SetPixel);
        call.to = {x, y};
        call.color = color & 0x00FFFFFF;
        record(std::move(call));
    }
    if (boundsOf(target_).contains(x, y)) {
        target_.row(y)[x] = color & 0x00FFFFFF;
    }
}

void DeviceContext::flush() {
    if (onFlush_) {
        onFlush_();
    }
}

FontFace& DeviceContext::activeFace() const {
    if (font_.face) {
        return *font_.face;
    }
    return *systemFont().face;
}

void DeviceContext::record(DrawCall call) const {
    if (recorder_) {
        recorder_->push_back(std::move(call));
    }
}

DrawCall DeviceContext::stamped(DrawCall::Op op) const {
    DrawCall call{};
    call.op = op;
    call.align = textAlign_;
    call.backgroundMode = backgroundMode_;
    call.color = textColor_;
    call.backgroundColor = backgroundColor_;
    call.brush = brush_;
    call.pen = pen_;
    const Font& font = font_.face ? font_ : systemFont();
    call.fontFace = font.params.faceName;
    call.fontHeight = font.params.height;
    return call;
}

} // namespace gfx
