#include "resources/name_plate.h"

#include <array>
#include <string_view>

namespace qelvon::resources {

namespace {

// The label as pixel art, one character a pixel:
//   .  the bowl shows through          f  frame, lit edge
//   F  frame, shaded edge              p  paper
//   i  ink                             j  ink where the brush ran dry
//   s  the label's shadow on the bowl
constexpr std::array<std::string_view, kLogoPlateRows> kLabel = {
    ".fffffffffffffffffffffffffffff..", "fpppppppppppppppppppppppppppppFs",
    "fpppppippppppppippppppipipppppFs", "fpppppipppppppiiiiippiipiiiippFs",
    "fppiiiiiiipppippipppppiiipiippFs", "fpppppipppppipiipppppiipipiippFs",
    "fppppipippppppiiiiipppippipippFs", "fpppipppipppppipppipppipippippFs",
    "fppipppppjppppiiiiipppiippijppFs", "fpppppppppppppppppppppppppppppFs",
    ".FFFFFFFFFFFFFFFFFFFFFFFFFFFFFss",
};
constexpr int kLabelLeft = 16; // the label's column 0 on the bowl

bool paint(char code, gfx::ColorRef under, bool underCovered, gfx::ColorRef& out) {
    switch (code) {
    case 'f':
        out = gfx::rgb(168, 120, 66);
        return true;
    case 'F':
        out = gfx::rgb(96, 62, 32);
        return true;
    case 'p':
        out = gfx::rgb(238, 228, 200);
        return true;
    case 'i':
        out = gfx::rgb(38, 30, 26);
        return true;
    case 'j':
        out = gfx::rgb(104, 90, 78);
        return true;
    case 's':
        if (!underCovered) {
            return false; // a shadow only falls on the bowl
        }
        out = toColorRef(
            Rgb{gfx::redOf(under) * 0.55, gfx::greenOf(under) * 0.55, gfx::blueOf(under) * 0.55});
        return true;
    default:
        return false;
    }
}

} // namespace

Sprite namePlateStrip(const Sprite& bowl) {
    const int width = bowl.picture.width();
    Sprite strip{gfx::Bitmap(width, kLogoPlateRows, 0),
                 gfx::Bitmap(width, kLogoPlateRows, kMaskClear)};
    for (int y = 0; y < kLogoPlateRows; ++y) {
        const int bowlRow = kLogoPlateOverRow + y;
        for (int x = 0; x < width; ++x) {
            const bool covered = bowl.mask.at(x, bowlRow) == kMaskOpaque;
            strip.picture.row(y)[x] = bowl.picture.at(x, bowlRow);
            strip.mask.row(y)[x] = bowl.mask.at(x, bowlRow);
            const int column = x - kLabelLeft;
            if (column < 0 || column >= static_cast<int>(kLabel[y].size())) {
                continue;
            }
            gfx::ColorRef color = 0;
            if (paint(kLabel[y][column], bowl.picture.at(x, bowlRow), covered, color)) {
                strip.picture.row(y)[x] = color;
                strip.mask.row(y)[x] = kMaskOpaque;
            }
        }
    }
    return strip;
}

} // namespace qelvon::resources
