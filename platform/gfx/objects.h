// Drawing objects: brushes, pens and fonts. They are small values (a font
// shares its glyph source); selecting one into a device context copies it.
#pragma once

#include "platform/gfx/color.h"

#include <memory>
#include <string>

namespace gfx {

struct Brush {
    enum class Style { Solid, Hollow };
    Style style = Style::Solid;
    ColorRef color = 0;

    static Brush solid(ColorRef color) { return {Style::Solid, color}; }
    friend bool operator==(const Brush&, const Brush&) = default;
};

struct Pen {
    enum class Style { Solid, Null };
    Style style = Style::Solid;
    int width = 1; // 1 or 2 pixels
    ColorRef color = 0;

    static Pen solid(int width, ColorRef color) { return {Style::Solid, width, color}; }
    friend bool operator==(const Pen&, const Pen&) = default;
};

// Stock objects.
Brush whiteBrush();
Brush blackBrush();
Brush grayBrush(); // 0x00808080
Brush hollowBrush();
Pen blackPen();
Pen nullPen();

// The parameters of a font, as a logical-font record gives them.
struct FontParams {
    int height = 0; // negative: character height in pixels (cell less internal leading)
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 0; // 0 don't care, 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = 0; // 128 SHIFTJIS_CHARSET, 1 DEFAULT_CHARSET
    int outPrecision = 0;
    int clipPrecision = 0;
    int quality = 0;
    int pitchAndFamily = 0;
    std::string faceName; // CP932 bytes, e.g. "MS UI Gothic"
};

constexpr int kShiftJisCharSet = 128;
constexpr int kDefaultCharSet = 1;
constexpr int kVariablePitch = 2;
constexpr int kFamilySwiss = 0x20;

// Font metrics in pixels.
struct FontMetrics {
    int height = 0; // cell height: ascent + descent
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int averageCharWidth = 0;
};

class FontFace; // a FreeType face at one pixel size, with its glyph cache

struct Font {
    std::shared_ptr<FontFace> face;
    FontParams params;
    explicit operator bool() const { return face != nullptr; }
};

// Resolves the face through fontconfig ("MS UI Gothic" becomes the Japanese
// proportional Gothic) and opens it at the size the height asks for. Never
// fails while any font is installed; without one, text draws as boxes.
Font createFont(const FontParams& params);

// The stock system font.
Font systemFont();

FontMetrics metricsOf(const Font& font);

} // namespace gfx
