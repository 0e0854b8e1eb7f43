// Fonts: from a logical-font record to a shared face at its pixel size.
#include "platform/gfx/font_face.h"
#include "platform/gfx/font_resolver.h"
#include "platform/text/cp932.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>
#include <vector>

namespace gfx {

namespace {

// The em size a height asks for, measured on the file itself (a positive
// height is the whole cell, whose share of the em depends on the face).
int emSizeFor(const FontFile& file, int height) {
    if (height <= 0 || file.path.empty()) {
        return pixelSizeForHeight(nullptr, height);
    }
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        return height;
    }
    FT_Face face = nullptr;
    int size = height;
    if (FT_New_Face(lib, file.path.c_str(), file.index, &face) == 0) {
        size = pixelSizeForHeight(face, height);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return size;
}

// Faces are shared between the fonts that ask for the same file at the same
// size, so a window that creates its fonts again reuses the rendered glyphs.
std::shared_ptr<FontFace> sharedFace(const FaceKey& key) {
    static std::mutex mutex;
    static std::vector<std::weak_ptr<FontFace>> faces;
    std::lock_guard lock(mutex);
    for (auto it = faces.begin(); it != faces.end();) {
        if (auto face = it->lock()) {
            if (face->key() == key) {
                return face;
            }
            ++it;
        } else {
            it = faces.erase(it);
        }
    }
    auto face = std::make_shared<FontFace>(key);
    faces.push_back(face);
    return face;
}

} // namespace

std::shared_ptr<FontFace> FontFace::atScale(int scale) {
    for (const auto& [n, face] : scaled_) {
        if (n == scale) {
            return face;
        }
    }
    FaceKey key = key_;
    if (key_.cellHeight > 0) {
        // A cell height asked for is asked for again N times as tall: the
        // em follows from the file as it does at the logical size.
        key.cellHeight = key_.cellHeight * scale;
        key.pixelSize = emSizeFor({key_.file, key_.index}, key.cellHeight);
    } else {
        key.pixelSize = key_.pixelSize * scale;
    }
    std::shared_ptr<FontFace> face = sharedFace(key);
    scaled_.emplace_back(scale, face);
    return face;
}

Font createFont(const FontParams& params) {
    std::string family = text::cp932ToUtf8(params.faceName);
    FontFile file = resolveFontFile(family, params.weight, params.italic);
    FaceKey key;
    key.file = file.path;
    key.index = file.index;
    key.pixelSize = emSizeFor(file, params.height);
    key.cellHeight = params.height > 0 ? params.height : 0;
    key.embolden = params.weight >= 600 && !file.bold;
    key.oblique = params.italic && !file.italic;
    return Font{sharedFace(key), params};
}

Font systemFont() {
    // The stock font: the Japanese Gothic with a 16-pixel cell, kept for the
    // whole run so that every new device context starts with it at no cost.
    static const Font font = [] {
        FontParams params;
        params.height = 16;
        params.charSet = kShiftJisCharSet;
        params.pitchAndFamily = kVariablePitch | kFamilySwiss;
        params.faceName = "System";
        return createFont(params);
    }();
    return font;
}

FontMetrics metricsOf(const Font& font) {
    if (!font.face) {
        return metricsOf(systemFont());
    }
    return font.face->metrics();
}

} // namespace gfx
