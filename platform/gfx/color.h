// Colour values as the canvas takes them.
#pragma once

#include <cstdint>

namespace gfx {

// 0x00BBGGRR, red in the lowest byte. The canvas stores pixels in this same
// form, so a pixel read back compares equal to the colour that drew it.
using ColorRef = std::uint32_t;

constexpr ColorRef rgb(unsigned red, unsigned green, unsigned blue) {
    return (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16;
}
constexpr unsigned redOf(ColorRef c) {
    return c & 0xFF;
}
constexpr unsigned greenOf(ColorRef c) {
    return c >> 8 & 0xFF;
}
constexpr unsigned blueOf(ColorRef c) {
    return c >> 16 & 0xFF;
}

// The system face colour (COLOR_BTNFACE), the one place it is defined: the
// classic warm grey, dark enough that the face lightened by 16 per channel
// is still distinct from white.
constexpr ColorRef kFaceColor = rgb(0xD4, 0xD0, 0xC8);

} // namespace gfx
