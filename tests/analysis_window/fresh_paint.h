// What an analysis window should show: a fresh full paint of its state, on
// a bitmap of its client size, by the renderer from a copy of its view
// state with its corpus and search; and how a picture differs from it.
#pragma once

#include "analysis_window/analysis_renderer.h"
#include "analysis_window/analysis_window.h"
#include "platform/gfx/bitmap.h"
#include "platform/ui/headless.h"
#include "theme/theme.h"

#include <algorithm>
#include <sstream>
#include <string>

namespace qelvon::testing {

inline gfx::Bitmap freshPaint(AnalysisWindow& window, const Theme& theme) {
    const gfx::Bitmap& shown = ui::headless::pixels(window.window());
    gfx::Bitmap fresh(shown.width(), shown.height(), gfx::kFaceColor);
    AnalysisViewState state = window.viewState();
    state.pendingPaint = kRequestEverything;
    gfx::DeviceContext dc(fresh);
    paintStaged(dc, theme, state, window.corpus(), window.search(),
                {shown.width(), shown.height()});
    return fresh;
}

// Where two pictures of one size differ: how many pixels, within which
// rectangle.
struct PictureDifference {
    long pixels = 0;
    gfx::Rect bounds{0, 0, 0, 0};
    std::string describe() const {
        std::ostringstream out;
        out << pixels << " pixels differ within (" << bounds.left << ", " << bounds.top << ") to ("
            << bounds.right << ", " << bounds.bottom << ")";
        return out.str();
    }
};

inline PictureDifference differenceOf(const gfx::Bitmap& a, const gfx::Bitmap& b) {
    PictureDifference d;
    if (a.width() != b.width() || a.height() != b.height()) {
        d.pixels = -1;
        return d;
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.at(x, y) == b.at(x, y)) {
                continue;
            }
            if (d.pixels++ == 0) {
                d.bounds = {x, y, x + 1, y + 1};
            } else {
                d.bounds = {std::min(d.bounds.left, x), std::min(d.bounds.top, y),
                            std::max(d.bounds.right, x + 1), std::max(d.bounds.bottom, y + 1)};
            }
        }
    }
    return d;
}

} // namespace qelvon::testing
