// Laying out CP932 text in a font and drawing its glyphs.
#include "platform/gfx/canvas_internal.h"
#include "platform/text/cp932.h"

#include <algorithm>
#include <cstring>

namespace gfx {

std::string_view untilNul(std::string_view text) {
    const void* nul = std::memchr(text.data(), 0, text.size());
    if (nul) {
        return text.substr(0,
                           static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
    }
    return text;
}

// Each entry keeps the address of the glyph that face.glyph returned, so the list is good only as
// long as those glyphs stay where they are.
void layoutText(FontFace& face, std::string_view text, std::vector<TextChar>& out) {
    out.clear();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0;
    while (i < text.size()) {
        text::Cp932Char c;
        if (bytes[i] < 0x80) {
            c = {bytes[i], 1, true}; // ASCII needs no table
        } else {
            c = text::decodeCp932(bytes + i, text.size() - i);
        }
        // A length of 0 would leave i in place and the loop would never end, so at least one byte
        // is taken.
        unsigned length = std::max(1u, c.length);
        char32_t code = c.valid ? c.codePoint : 0xFFFD;
        // An undecodable byte still gets an entry with its offset and length, drawn with the glyph
        // for U+FFFD.
        out.push_back({&face.glyph(code), static_cast<unsigned>(i), length, code});
        i += length;
    }
}

int advanceOf(const std::vector<TextChar>& chars, std::size_t begin, std::size_t end) {
    int width = 0;
    for (std::size_t i = begin; i < end; ++i) {
        width += chars[i].glyph->advance;
    }
    return width;
}

namespace {

// Adding 127 before dividing by 255 rounds to the nearest value instead of down: source 255 over 0
// at alpha 128 gives 32767 / 255 = 128.
inline ColorRef blend(ColorRef dst, ColorRef src, unsigned alpha) {
    if (alpha == 255) {
        return src;
    }
    unsigned inv = 255 - alpha;
    unsigned r = (redOf(src) * alpha + redOf(dst) * inv + 127) / 255;
    unsigned g = (greenOf(src) * alpha + greenOf(dst) * inv + 127) / 255;
    unsigned b = (blueOf(src) * alpha + blueOf(dst) * inv + 127) / 255;
    return rgb(r, g, b);
}

} // namespace

void drawGlyphs(Bitmap& target, const Rect& clipRect, int x, int baseline,
                const std::vector<TextChar>& chars, std::size_t begin, std::size_t end,
                ColorRef color) {
    const Rect clip = clipRect.intersected(boundsOf(target));
    if (clip.empty()) {
        return;
    }
    int pen = x;
    for (std::size_t i = begin; i < end; ++i) {
        const Glyph& g = *chars[i].glyph;
        int left = pen + g.left;
        int top = baseline - g.top;
        // The pen moves before the clip test, so a glyph outside the clip still takes up its width
        // and the ones after it keep their places.
        pen += g.advance;
        Rect box = Rect{left, top, left + g.width, top + g.rows}.intersected(clip);
        if (box.empty()) {
            continue;
        }
        for (int y = box.top; y < box.bottom; ++y) {
            // Taking left off here lets the target's x index the coverage row directly: with left
            // = 10, px = 12 reads column 2.
            const std::uint8_t* cov =
                g.coverage.data() + static_cast<std::size_t>(y - top) * g.width - left;
            ColorRef* row = target.row(y);
            for (int px = box.left; px < box.right; ++px) {
                unsigned alpha = cov[px];
                if (alpha != 0) {
                    row[px] = blend(row[px], color, alpha);
                }
            }
        }
    }
}

} // namespace gfx
