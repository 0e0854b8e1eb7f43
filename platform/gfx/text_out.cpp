// TextOut and the text extent.
#include "platform/gfx/canvas_internal.h"
#include "platform/gfx/device_context.h"

namespace gfx {

void DeviceContext::textOut(int x, int y, std::string_view text) {
    text = untilNul(text);
    if (recorder_) {
        DrawCall call = stamped(DrawCall::Op::TextOut);
        call.to = {x, y};
        call.text = std::string(text);
        record(std::move(call));
    }
    // Laid out and aligned in target pixels, in the face of the device
    // scale; the opaque background is the logical cell, scaled.
    FontFace& face = deviceFace();
    static thread_local std::vector<TextChar> chars;
    layoutText(face, text, chars);
    const int width = advanceOf(chars, 0, chars.size());
    const Point at = toDevice(Point{x, y});
    int left = at.x;
    if (textAlign_ == HorizontalAlign::Right) {
        left -= width;
    } else if (textAlign_ == HorizontalAlign::Center) {
        left -= width / 2;
    }
    const Rect all = deviceClip();
    if (backgroundMode_ == BackgroundMode::Opaque) {
        const int cellHeight = activeFace().metrics().height * scale_;
        fillClipped(target_, {left, at.y, left + width, at.y + cellHeight}, all, backgroundColor_);
    }
    drawGlyphs(target_, all, left, at.y + face.metrics().ascent, chars, 0, chars.size(),
               textColor_);
}

Size DeviceContext::textExtent(std::string_view text) const {
    static thread_local std::vector<TextChar> chars;
    layoutText(deviceFace(), untilNul(text), chars);
    return {toLogicalWidth(advanceOf(chars, 0, chars.size())), activeFace().metrics().height};
}

} // namespace gfx
