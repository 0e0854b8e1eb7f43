// A font face opened at one pixel size, with the cache of its rendered
// glyphs. Internal to the canvas: the rest of the program sees Font.
#pragma once

#include "platform/gfx/objects.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct FT_FaceRec_; // FreeType's face record

namespace gfx {

// One rendered glyph: 8-bit coverage, placed relative to the pen position
// on the baseline.
struct Glyph {
    int left = 0;                       // from the pen position to the bitmap's first column
    int top = 0;                        // from the baseline up to the bitmap's first row
    int width = 0;                      // bitmap columns
    int rows = 0;                       // bitmap rows
    int advance = 0;                    // whole pixels the pen moves on
    std::vector<std::uint8_t> coverage; // rows x width, 0 clear .. 255 covered
};

// Where a face comes from and how it is drawn; faces that agree on all of it
// are shared.
struct FaceKey {
    std::string file; // empty: no font file, every glyph is a box
    int index = 0;
    int pixelSize = 0;  // the em size in pixels
    int cellHeight = 0; // the cell asked for by a positive height, else 0
    bool embolden = false;
    bool oblique = false;
    friend bool operator==(const FaceKey&, const FaceKey&) = default;
};

class FontFace {
public:
    explicit FontFace(const FaceKey& key);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const FontMetrics& metrics() const { return metrics_; }
    const FaceKey& key() const { return key_; }
    bool hasOutlines() const { return face_ != nullptr; }

    // This face made at scale times its size, for a device context that
    // draws at that scale: made once, kept as long as this face, shared as
    // every face is. For scales of 2 and more.
    std::shared_ptr<FontFace> atScale(int scale);

    // The glyph of a code point, rendered once and kept. The cache is not
    // locked: faces are drawn with from the one user-interface thread. U+FFFD, and any
    // code point the face lacks, give a box of the font's size.
    const Glyph& glyph(char32_t codePoint);

private:
    Glyph render(char32_t codePoint) const;
    Glyph box() const;

    FaceKey key_;
    FT_FaceRec_* face_ = nullptr;
    FontMetrics metrics_;
    // Printable ASCII and the half-width katakana are looked up directly;
    // they make up most of what the windows draw.
    static constexpr char32_t kDirectCount = 0x100;
    std::unique_ptr<Glyph> direct_[kDirectCount];
    std::unordered_map<char32_t, Glyph> others_;
    // The scaled faces made from this one, by scale.
    std::vector<std::pair<int, std::shared_ptr<FontFace>>> scaled_;
};

// Pixel em size that gives a logical height: negative heights are the
// character height, positive ones the whole cell.
int pixelSizeForHeight(FT_FaceRec_* face, int height);

} // namespace gfx
