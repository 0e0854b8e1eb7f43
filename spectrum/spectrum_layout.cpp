/*
 * Computes the spectrum window's client size and the readout's right limit from rectangles alone,
 * without touching a window.
 */
#include "spectrum/spectrum_layout.h"

#include "spectrum/spectrum_painters.h"

#include <algorithm>

namespace qelvon {

gfx::Size spectrumClientSize(gfx::Size fromTemplate, const gfx::Rect& button, int cellHeight) {
    int width = std::max({fromTemplate.cx, kSpectrumGraphRect.right, button.right});
    int height = std::max(
        {fromTemplate.cy, kSpectrumGraphRect.bottom, kReadoutPhaseY + cellHeight, button.bottom});
    return {width, height};
}

int readoutValuesRight(int clientWidth, const gfx::Rect& button, int cellHeight) {
    // Edges that only touch do not count: with cellHeight 16 the band is rows 70 to 95, so a
    // button ending at 70 or starting at 96 leaves it full width.
    bool sharesRows = !button.empty() && button.top < kReadoutPhaseY + cellHeight &&
                      button.bottom > kReadoutMagnitudeY;
    return sharesRows ? std::clamp(button.left, 0, clientWidth) : clientWidth;
}

} // namespace qelvon
