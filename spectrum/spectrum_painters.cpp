#include "spectrum/spectrum_painters.h"

#include "common/color.h"
#include "common/text_buffer.h"

#include <algorithm>

namespace qelvon {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr float kColumnSaturation = 0.7f;
constexpr float kColumnValue = 0.999f;

} // namespace

double phaseDegreesPlus180(double phase) {
    return phase * 180.0 / kPi + 180.0;
}

gfx::ColorRef spectrumColumnColor(const SpectrumBin& bin) {
    return hsvToRgb(static_cast<float>(phaseDegreesPlus180(bin.phase)), kColumnSaturation,
                    kColumnValue);
}

void drawSpectrumGraph(gfx::DeviceContext& dc, const Theme& /*theme*/, const SpectrumBins& bins) {
    dc.fillRect(kSpectrumGraphRect, gfx::whiteBrush());
    dc.frameRect(kSpectrumGraphRect, gfx::blackBrush());
    // Right to left, as the columns have always been laid down; bin 0 (the
    // piece count) and the mirrored upper half are not shown.
    for (int x = kSpectrumGraphRect.right - 2; x >= 1; --x) {
        const SpectrumBin& bin = bins[static_cast<std::size_t>(x)];
        int height = static_cast<int>(std::clamp(bin.magnitude, 0.0, 255.0));
        gfx::ColorRef color = spectrumColumnColor(bin);
        // Rows above y 0 are outside the window: start at the highest one
        // that can be seen.
        for (int t = std::min(height, kSpectrumGraphBaseline + 1) - 1; t >= 0; --t) {
            dc.setPixel(x, kSpectrumGraphBaseline - t, color);
        }
    }
}

void drawSpectrumReadout(gfx::DeviceContext& dc, const Theme& theme, const SpectrumBins& bins,
                         int x, int valuesRight) {
    if (!isSpectrumColumn(x)) {
        return;
    }
    const SpectrumBin& bin = bins[static_cast<std::size_t>(x)];
    dc.selectFont(theme.mainFont);
    // The two lines are 10 pixels apart and a cell is taller than that, so
    // an opaque background of the second line would erase the first line's
    // lowest row of ink (its decimal point). The band of both lines is
    // cleared at once instead, which also takes away what a longer value
    // left, and the texts are drawn over it.
    int cellHeight = gfx::metricsOf(theme.mainFont).height;
    dc.fillRect({0, kReadoutMagnitudeY, valuesRight, kReadoutPhaseY + cellHeight}, theme.faceBrush);
    dc.setBackgroundMode(gfx::BackgroundMode::Transparent);

    TextBuffer text;
    dc.setTextAlign(gfx::HorizontalAlign::Right);
    dc.textOut(kReadoutX, kReadoutMagnitudeY, text.format("%s", "Abs : "));
    dc.textOut(kReadoutX, kReadoutPhaseY, text.format("%s", "Ang : "));
    dc.setTextAlign(gfx::HorizontalAlign::Left);
    dc.textOut(kReadoutX, kReadoutMagnitudeY, text.format("%.4f", bin.magnitude));
    dc.textOut(kReadoutX, kReadoutPhaseY, text.format("%.2f", phaseDegreesPlus180(bin.phase)));
}

} // namespace qelvon
