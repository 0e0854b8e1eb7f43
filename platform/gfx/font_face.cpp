// FreeType faces and their glyph cache.
#include "platform/gfx/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

namespace gfx {

namespace {

// Created on first use and shared by all faces. It stays null when FreeType cannot start, and
// FontFace then draws boxes. It is not released, so a face destroyed at exit can still use it.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            l = nullptr;
        }
        return l;
    }();
    return lib;
}

// The face's ascent and descent in font units, as the Windows metrics give
// them (the cell GDI uses), else as the horizontal header does.
void cellUnits(FT_Face face, long& ascent, long& descent) {
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType sets version 0xFFFF when the font has no usable OS/2 table.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        ascent = os2->usWinAscent;
        descent = os2->usWinDescent;
    } else {
        ascent = face->ascender;
        // FreeType gives the descender as negative below the baseline; the callers want a positive
        // distance.
        descent = -face->descender;
    }
}

// Index into the directly looked-up glyphs, or -1.
int directIndex(char32_t c) {
    if (c < 0x80) {
        return static_cast<int>(c);
    }
    // U+FF60 to U+FFDF follow ASCII in slots 0x80 to 0xFF, so U+FF71 lands in 0x91 and direct_
    // needs 256 slots.
    if (c >= 0xFF60 && c < 0xFFE0) {
        return static_cast<int>(0x80 + (c - 0xFF60));
    }
    return -1;
}

} // namespace

// A negative height is the em size itself; a positive one is the cell height and is scaled down to
// the em. With 2048 units per em and a cell of 2400, height 16 gives 13.65, rounded to 14.
int pixelSizeForHeight(FT_Face face, int height) {
    if (height < 0) {
        return -height;
    }
    if (height == 0) {
        return 12;
    }
    if (!face) {
        return height;
    }
    long ascent = 0, descent = 0;
    cellUnits(face, ascent, descent);
    long cell = ascent + descent;
    if (cell <= 0) {
        return height;
    }
    int size = static_cast<int>(std::lround(double(height) * face->units_per_EM / double(cell)));
    return std::max(size, 1);
}

FontFace::FontFace(const FaceKey& key) : key_(key) {
    int size = std::max(key.pixelSize, 1);
    if (!key.file.empty() && library() &&
        FT_New_Face(library(), key.file.c_str(), key.index, &face_) == 0) {
        // A width of 0 means the same as the height. A face that refuses the size is released at
        // once, leaving face_ null as if the file had not opened.
        if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size)) != 0) {
            FT_Done_Face(face_);
            face_ = nullptr;
        }
    } else {
        face_ = nullptr;
    }
    if (face_ && FT_IS_SCALABLE(face_)) {
        long ascent = 0, descent = 0;
        cellUnits(face_, ascent, descent);
        double scale = double(size) / face_->units_per_EM;
        metrics_.ascent = static_cast<int>(std::lround(ascent * scale));
        metrics_.descent = static_cast<int>(std::lround(descent * scale));
        auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA));
        long lineGap = hhea ? hhea->Line_Gap : 0;
        metrics_.externalLeading = static_cast<int>(std::lround(std::max(0L, lineGap) * scale));
    } else {
        // No outlines: a box font whose cell is the em.
        metrics_.ascent = size - size / 8;
        metrics_.descent = size / 8;
    }
    if (key.cellHeight > 0) {
        // A cell height asked for is met exactly, as the ascent and descent
        // round separately.
        metrics_.descent = std::max(0, key.cellHeight - metrics_.ascent);
    }
    metrics_.height = metrics_.ascent + metrics_.descent;
    metrics_.internalLeading = std::max(0, metrics_.height - size);
    // Must come after the ascent is set, because glyph() may fall back to box(), which takes its
    // height from it.
    metrics_.averageCharWidth = std::max(1, glyph('x').advance);
}

FontFace::~FontFace() {
    if (face_) {
        FT_Done_Face(face_);
    }
}

// Renders a character on first request and keeps the result. Common characters are found by array
// index, the rest through a map.
const Glyph& FontFace::glyph(char32_t codePoint) {
    int i = directIndex(codePoint);
    if (i >= 0) {
        if (!direct_[i]) {
            direct_[i] = std::make_unique<Glyph>(render(codePoint));
        }
        return *direct_[i];
    }
    auto it = others_.find(codePoint);
    if (it == others_.end()) {
        it = others_.emplace(codePoint, render(codePoint)).first;
    }
    return it->second;
}

Glyph FontFace::box() const {
    // An outlined box, half an em wide and as tall as the ascent, standing on
    // the baseline with a pixel of room each side.
    Glyph g;
    // The minimums keep the outline drawable at tiny sizes. An em of 12 gives an advance of 7 and
    // a box 5 wide.
    int em = std::max(key_.pixelSize, 4);
    g.advance = std::max(em / 2 + 1, 3);
    g.width = g.advance - 2;
    g.rows = std::max(metrics_.ascent - 1, 2);
    g.left = 1;
    g.top = g.rows;
    g.coverage.assign(static_cast<std::size_t>(g.width) * g.rows, 0);
    for (int y = 0; y < g.rows; ++y) {
        for (int x = 0; x < g.width; ++x) {
            if (y == 0 || y == g.rows - 1 || x == 0 || x == g.width - 1) {
                g.coverage[static_cast<std::size_t>(y) * g.width + x] = 255;
            }
        }
    }
    return g;
}

Glyph FontFace::render(char32_t codePoint) const {
    // U+FFFD is drawn as the box even when the font has a glyph for it, as are characters the font
    // lacks and glyphs that fail to load or render.
    if (!face_ || codePoint == 0xFFFD) {
        return box();
    }
    FT_UInt index = FT_Get_Char_Index(face_, codePoint);
    if (index == 0) {
        return box();
    }
    if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0) {
        return box();
    }
    FT_GlyphSlot slot = face_->glyph;
    // Both styles alter the loaded outline, so they come before rendering. Emboldening also widens
    // the advance, which is why that is read afterwards.
    if (key_.embolden) {
        FT_GlyphSlot_Embolden(slot);
    }
    if (key_.oblique) {
        FT_GlyphSlot_Oblique(slot);
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        return box();
    }
    Glyph g;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(slot->bitmap.width);
    g.rows = static_cast<int>(slot->bitmap.rows);
    // The advance is in 1/64 pixel and is rounded to the nearest whole one: 450 gives 482 >> 6 =
    // 7.
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.coverage.resize(static_cast<std::size_t>(g.width) * g.rows);
    const FT_Bitmap& bm = slot->bitmap;
    for (int y = 0; y < g.rows; ++y) {
        // Rows are pitch bytes apart, which can differ from the width through padding or bit
        // packing.
        const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            std::copy(src, src + g.width,
                      g.coverage.begin() + static_cast<std::ptrdiff_t>(y) * g.width);
        } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
            for (int x = 0; x < g.width; ++x) {
                // Eight pixels share a byte, leftmost in the highest bit: x = 10 is bit 5 of byte
                // 1.
                bool on = (src[x >> 3] >> (7 - (x & 7))) & 1;
                g.coverage[static_cast<std::size_t>(y) * g.width + x] = on ? 255 : 0;
            }
        }
    }
    return g;
}

} // namespace gfx
