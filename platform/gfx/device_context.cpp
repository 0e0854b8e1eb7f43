// The device context's state, pixels, recording and presentation. The
// drawing operations live in files of their own beside this one.
#include "platform/gfx/device_context.h"

#include "platform/gfx/canvas_internal.h"

#include <utility>

namespace gfx {

// One entry of the saveDC stack. saveDC fills it by position, so the order of the fields must
// match the list there. The device scale and the recorder are not part of it, and clip is in
// target pixels.
struct DeviceContext::SavedState {
    Font font;
    Pen pen;
    Brush brush;
    ColorRef textColor;
    ColorRef backgroundColor;
    BackgroundMode backgroundMode;
    HorizontalAlign textAlign;
    Point position;
    Point origin;
    bool clipped;
    Rect clip;
};

DeviceContext::DeviceContext(Bitmap& target, std::function<void()> onFlush)
    : target_(target), onFlush_(std::move(onFlush)), pen_(blackPen()), brush_(whiteBrush()) {}

// Presents one last time, so whatever onFlush uses must still be alive when the context is
// destroyed.
DeviceContext::~DeviceContext() {
    flush();
}

void DeviceContext::setDeviceScale(int scale) {
    // At least 1, because clipBox, width and height divide by it.
    scale_ = scale < 1 ? 1 : scale;
    deviceFace_.reset();
}

Font DeviceContext::selectFont(Font font) {
    // The cached face was made from the font now being replaced.
    deviceFace_.reset();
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

Point DeviceContext::setViewportOrigin(int x, int y) {
    return std::exchange(origin_, Point{x, y});
}

Rect DeviceContext::toDevice(const Rect& r) const {
    return scaledRect(
        {r.left + origin_.x, r.top + origin_.y, r.right + origin_.x, r.bottom + origin_.y}, scale_);
}

Point DeviceContext::toDevice(Point p) const {
    // Widened before the origin is added, so the sum cannot overflow an int. The origin is scaled
    // too: x = 10 with origin 5 at scale 2 lands on pixel 30.
    return {deviceCoordinate(static_cast<long long>(p.x) + origin_.x, scale_),
            deviceCoordinate(static_cast<long long>(p.y) + origin_.y, scale_)};
}

Rect DeviceContext::deviceClip() const {
    // The target's bounds are applied at each call, since the bitmap may have been resized after
    // the clip was set.
    return clipped_ ? clip_.intersected(boundsOf(target_)) : boundsOf(target_);
}

bool DeviceContext::intersectClipRect(const Rect& rect) {
    // Stored in target pixels, so a later setViewportOrigin does not move the clip. The first call
    // starts from the whole target, later ones from the clip so far, which can therefore only
    // shrink.
    clip_ = toDevice(rect).intersected(clipped_ ? clip_ : boundsOf(target_));
    clipped_ = true;
    return !deviceClip().empty();
}

Rect DeviceContext::clipBox() const {
    Rect r = deviceClip();
    if (r.empty()) {
        return {};
    }
    // Every logical pixel that is at least partly inside.
    const int left = r.left / scale_, top = r.top / scale_;
    // Left and top round down, right and bottom up: at scale 2, pixels 3 to 7 give logical 1 to 4.
    // Taking off the origin then undoes what toDevice added.
    const int right = (r.right + scale_ - 1) / scale_, bottom = (r.bottom + scale_ - 1) / scale_;
    return {left - origin_.x, top - origin_.y, right - origin_.x, bottom - origin_.y};
}

int DeviceContext::saveDC() {
    saved_.push_back({font_, pen_, brush_, textColor_, backgroundColor_, backgroundMode_,
                      textAlign_, position_, origin_, clipped_, clip_});
    return static_cast<int>(saved_.size());
}

bool DeviceContext::restoreDC(int level) {
    const int depth = static_cast<int>(saved_.size());
    // With three states saved, -1 becomes 3 and -3 becomes 1; -4 becomes 0 and is refused below,
    // as is a level of 0.
    if (level < 0) {
        level = depth + 1 + level;
    }
    if (level < 1 || level > depth) {
        return false;
    }
    // A reference into the stack, so everything is taken from it before the resize below destroys
    // the entry. The font can be moved out for the same reason.
    SavedState& s = saved_[static_cast<std::size_t>(level - 1)];
    font_ = std::move(s.font);
    deviceFace_.reset();
    pen_ = s.pen;
    brush_ = s.brush;
    textColor_ = s.textColor;
    backgroundColor_ = s.backgroundColor;
    backgroundMode_ = s.backgroundMode;
    textAlign_ = s.textAlign;
    position_ = s.position;
    origin_ = s.origin;
    clipped_ = s.clipped;
    clip_ = s.clip;
    saved_.resize(static_cast<std::size_t>(level - 1));
    return true;
}

ColorRef DeviceContext::getPixel(int x, int y) const {
    const Point d = toDevice(Point{x, y});
    // Outside the clip counts as outside, even on the target. The result has its top byte set,
    // which no 0x00BBGGRR colour has.
    if (!deviceClip().contains(d.x, d.y)) {
        return 0xFFFFFFFF;
    }
    return target_.at(d.x, d.y);
}

void DeviceContext::setPixel(int x, int y, ColorRef color) {
    // Recorded in logical coordinates and before clipping, so a pixel that ends up outside the
    // clip is still listed.
    if (recorder_) {
        DrawCall call = stamped(DrawCall::Op::SetPixel);
        call.to = {x, y};
        call.color = color & 0x00FFFFFF;
        record(std::move(call));
    }
    fillClipped(target_, toDevice(Rect{x, y, x + 1, y + 1}), deviceClip(), color & 0x00FFFFFF);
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

// Fills a mutable cache on first use at a scale above 1. Code that changes font_ or scale_ must
// reset deviceFace_, as selectFont, setDeviceScale and restoreDC do, or text would be drawn in the
// old face.
FontFace& DeviceContext::deviceFace() const {
    if (scale_ == 1) {
        return activeFace();
    }
    if (!deviceFace_) {
        deviceFace_ = activeFace().atScale(scale_);
    }
    return *deviceFace_;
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
    // A starting value only: setPixel, for one, replaces it with the pixel's colour.
    call.color = textColor_;
    call.backgroundColor = backgroundColor_;
    call.brush = brush_;
    call.pen = pen_;
    // Without a selected face the system font is reported, the same fallback activeFace draws
    // with. The height is the one asked for, not multiplied by the device scale.
    const Font& font = font_.face ? font_ : systemFont();
    call.fontFace = font.params.faceName;
    call.fontHeight = font.params.height;
    return call;
}

} // namespace gfx
