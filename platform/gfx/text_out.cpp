// TextOut and the text extent.
#include "platform/gfx/canvas_internal.h"
#include "platform/gfx/device_context.h"

namespace gfx {

void DeviceContext::textOut(int x, int y, std::string_view text) {
    // The cut comes before recording, so the recorded call and the drawing hold the same text.
    text = untilNul(text);
    if (recorder_) {
        DrawCall call = stamped(DrawCall::Op::TextOut);
        // The recorded position is the caller's own, before the origin and the alignment are
        // applied.
        call.to = {x, y};
        call.text = std::string(text);
        record(std::move(call));
    }
    FontFace& face = activeFace();
    // The buffer keeps its capacity from call to call on each thread; layoutText clears the old
    // entries.
    static thread_local std::vector<TextChar> chars;
    layoutText(face, text, chars);
    const int width = advanceOf(chars, 0, chars.size());
    int left = x + origin_.x;
    if (textAlign_ == HorizontalAlign::Right) {
        left -= width;
    } else if (textAlign_ == HorizontalAlign::Center) {
        left -= width / 2;
    }
    y += origin_.y;
    const Rect all = deviceClip();
    if (backgroundMode_ == BackgroundMode::Opaque) {
        fillClipped(target_, {left, y, left + width, y + face.metrics().height}, all,
                    backgroundColor_);
    }
    // y is the top of the line, while drawGlyphs takes the baseline, hence the ascent. Drawing
    // after the fill keeps the glyphs on top of the background.
    drawGlyphs(target_, all, left, y + face.metrics().ascent, chars, 0, chars.size(), textColor_);
}

Size DeviceContext::textExtent(std::string_view text) const {
    FontFace& face = activeFace();
    static thread_local std::vector<TextChar> chars;
    layoutText(face, untilNul(text), chars);
    return {advanceOf(chars, 0, chars.size()), face.metrics().height};
}

} // namespace gfx
