// The spectrum window's two pictures: the graph of bins 1 to 255 and the
// readout of one bin. Both only draw, through the context they are given;
// the window decides when.
#pragma once

#include "platform/gfx/device_context.h"
#include "spectrum/spectrum.h"
#include "theme/theme.h"

namespace qelvon {

// The graph: white, framed in black, one column per bin. Column x shows
// bin x for x = 1 ... 255; columns 0 and 256 are the frame.
inline constexpr gfx::Rect kSpectrumGraphRect{0, 0, 257, 64};
// The lowest row a column reaches: just above the bottom border.
inline constexpr int kSpectrumGraphBaseline = 62;

// The readout's labels end at x 32 and its values start there; the
// magnitude's line is at y 70, the phase's at y 80 (tops of the cells).
inline constexpr int kReadoutX = 32;
inline constexpr int kReadoutMagnitudeY = 70;
inline constexpr int kReadoutPhaseY = 80;

// Whether the pointer's x names a bin the graph shows (1 ... 255).
constexpr bool isSpectrumColumn(int x) {
    return x >= 1 && x < kSpectrumGraphRect.right - 1;
}

// A phase in radians as the window shows it: degrees plus 180, so that
// -pi ... pi become 0 ... 360. It is the colour's hue and the readout's
// angle.
double phaseDegreesPlus180(double phase);

// The colour of a bin's column: its phase as the hue, saturation 0.7,
// value 0.999.
gfx::ColorRef spectrumColumnColor(const SpectrumBin& bin);

// Fills the graph's rectangle white, frames it black and draws each column
// x = 255 ... 1 as high as bin x's magnitude (clamped to 0 ... 255,
// truncated), rising pixel by pixel from y 62; pixels above y 0 fall off
// the window, so a column shows at most 63 of them, the top one over the
// border. The graph draws only stock objects; the theme is the panes'
// common argument.
void drawSpectrumGraph(gfx::DeviceContext& dc, const Theme& theme, const SpectrumBins& bins);

// The readout of bin x (nothing for an x outside 1 ... 255): "Abs : " and
// "Ang : " right-aligned at x 32, the magnitude ("%.4f") and the phase in
// degrees plus 180 ("%.2f") left-aligned there, in the main font and the
// context's text colour. The band of both lines (y 70 to the second line's
// cell bottom, x 0 to valuesRight) is first filled with the face colour, so
// a shorter value leaves nothing of a longer earlier one, and the texts are
// drawn over it without a background of their own.
void drawSpectrumReadout(gfx::DeviceContext& dc, const Theme& theme, const SpectrumBins& bins,
                         int x, int valuesRight);

} // namespace qelvon
