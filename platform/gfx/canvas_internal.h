// Helpers shared by the files that make up the device context.
#pragma once

#include "platform/gfx/bitmap.h"
#include "platform/gfx/font_face.h"
#include "platform/gfx/geometry.h"

#include <string_view>
#include <vector>

namespace gfx {

inline Rect boundsOf(const Bitmap& bitmap) {
    return {0, 0, bitmap.width(), bitmap.height()};
}

// A logical coordinate (the viewport origin added) in target pixels at a
// device scale, kept within a range that later sums cannot overflow; no
// target is that large.
inline int deviceCoordinate(long long logical, int scale) {
    constexpr long long kLimit = 1LL << 29;
    const long long d = logical * scale;
    return static_cast<int>(d < -kLimit ? -kLimit : d > kLimit ? kLimit : d);
}

inline Rect scaledRect(const Rect& r, int scale) {
    return {deviceCoordinate(r.left, scale), deviceCoordinate(r.top, scale),
            deviceCoordinate(r.right, scale), deviceCoordinate(r.bottom, scale)};
}

// Fills the part of rect that lies in clip.
void fillClipped(Bitmap& target, const Rect& rect, const Rect& clip, ColorRef color);

// One character of a text laid out in a font.
struct TextChar {
    const Glyph* glyph;
    unsigned offset; // first byte in the text
    unsigned length; // 1 or 2 bytes
    char32_t codePoint;
};

// The text up to its first NUL.
std::string_view untilNul(std::string_view text);

// Decodes CP932 bytes (an invalid byte is one replacement character) and
// looks up each character's glyph.
void layoutText(FontFace& face, std::string_view text, std::vector<TextChar>& out);

int advanceOf(const std::vector<TextChar>& chars, std::size_t begin, std::size_t end);

// Draws chars[begin, end) with the pen starting at x on the baseline,
// blending each glyph's coverage in color; only pixels inside clip change.
void drawGlyphs(Bitmap& target, const Rect& clip, int x, int baseline,
                const std::vector<TextChar>& chars, std::size_t begin, std::size_t end,
                ColorRef color);

} // namespace gfx
