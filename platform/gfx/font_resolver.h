// Finds the font file for a face name through fontconfig.
#pragma once

#include <string>

namespace gfx {

struct FontFile {
    std::string path; // empty when no font is installed at all
    int index = 0;
    bool bold = false;   // the file's own weight is bold
    bool italic = false; // the file's own slant is italic or oblique
};

// faceNameUtf8 as the program asks for it ("MS UI Gothic"); weight 0 or 400
// normal, 700 bold. The Windows Japanese faces are aliased to the installed
// Japanese Gothic; a face that is not installed, or a match without Japanese
// glyphs, falls back to any Japanese sans-serif font.
FontFile resolveFontFile(const std::string& faceNameUtf8, int weight, bool italic);

} // namespace gfx
