// Where the spectrum window's parts go in its client area: how large the
// area must be for the graph and the readout, and how far the readout may
// clear its band without touching the push button.
#pragma once

#include "platform/gfx/geometry.h"

namespace qelvon {

// The client size the window needs: the size its template gives, widened
// (or made taller) where that leaves less than the 257-pixel graph, the
// readout's two lines of cellHeight pixels, or the button.
gfx::Size spectrumClientSize(gfx::Size fromTemplate, const gfx::Rect& button, int cellHeight);

// The right edge up to which the readout clears its band: the client's
// right edge, or the button's left edge where the button shares the band's
// rows, so that a hover never wipes part of the button.
int readoutValuesRight(int clientWidth, const gfx::Rect& button, int cellHeight);

} // namespace qelvon
