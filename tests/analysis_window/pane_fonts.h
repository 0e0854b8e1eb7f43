// The fonts the panes are checked with, and a search for a text's pixels
// in a picture. The panes draw in the program's Gothic (Ume UI Gothic) and
// must hold for a wider, taller one too: IPAPGothic, the fallback, whose
// 13- and 12-pixel cells and 8-pixel digits brought out the faults that the
// layout now measures its way round.
#pragma once

#include "platform/gfx/device_context.h"
#include "theme/theme.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qelvon::testing {

// A Theme whose two fonts are of the face given: "MS UI Gothic" is the
// program's own.
class FontTheme : public Theme {
public:
    explicit FontTheme(const std::string& face) {
        mainFont = fontOf(face, fontHeightForPoints(9));
        smallFont = fontOf(face, fontHeightForPoints(8));
    }

private:
    static gfx::Font fontOf(const std::string& face, int height) {
        gfx::FontParams params = createThemeFont(9).params;
        params.height = height;
        params.faceName = face;
        return gfx::createFont(params);
    }
};

inline constexpr const char* kPaneFaces[] = {"MS UI Gothic", "IPAPGothic"};

// The parameter's name for a test: the face without its spaces.
inline std::string faceName(const ::testing::TestParamInfo<const char*>& info) {
    std::string name;
    for (const char* c = info.param; *c; ++c) {
        if (*c != ' ') {
            name += *c;
        }
    }
    return name;
}

// Where the text, drawn in font and colour over background, shows whole in
// area of the picture: every pixel of its ink and of the background within
// its ink's bounds as drawn alone; the top left of those bounds, or nothing.
inline std::optional<gfx::Point> findText(const gfx::Bitmap& picture, const gfx::Rect& area,
                                          const std::string& text, const gfx::Font& font,
                                          gfx::ColorRef colour, gfx::ColorRef background) {
    gfx::Bitmap alone(400, 40, background);
    {
        gfx::DeviceContext dc(alone);
        dc.selectFont(font);
        dc.setBackgroundMode(gfx::BackgroundMode::Transparent);
        dc.setTextColor(colour);
        dc.textOut(4, 8, text);
    }
    gfx::Rect ink{alone.width(), alone.height(), 0, 0};
    for (int y = 0; y < alone.height(); ++y) {
        for (int x = 0; x < alone.width(); ++x) {
            if (alone.at(x, y) != background) {
                ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                       std::max(ink.bottom, y + 1)};
            }
        }
    }
    if (ink.empty()) {
        return std::nullopt;
    }
    for (int top = area.top; top + ink.height() <= area.bottom; ++top) {
        for (int left = area.left; left + ink.width() <= area.right; ++left) {
            bool same = true;
            for (int y = 0; same && y < ink.height(); ++y) {
                for (int x = 0; same && x < ink.width(); ++x) {
                    same = picture.at(left + x, top + y) == alone.at(ink.left + x, ink.top + y);
                }
            }
            if (same) {
                return gfx::Point{left, top};
            }
        }
    }
    return std::nullopt;
}

} // namespace qelvon::testing
