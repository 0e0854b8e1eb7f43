// The counter window's pictures: the idle picture that asks for a file, and
// the result picture of the last counting run in three stages (clear and
// labels, the three main counts, the total and the breakdown), so that a
// run can redraw just the numbers while it counts. Also the run's progress
// bar. The painters only draw, through the device context they are given.
#pragma once

#include "analysis/analyzer_binding.h"
#include "app/counting.h"
#include "common/theme.h"
#include "platform/gfx/device_context.h"

#include <cstdint>

namespace qelvon {

// What the pictures are drawn with besides the counts.
struct CounterPictureSetting {
    const Theme& theme;
    const AnalyzerBinding& analyzer; // the idle picture names it
    gfx::Rect clientRect;            // cleared by stages 0 and 1
};

// stage 0: the idle picture; 1: clear and the three labels; 2: the three
// main counts; 3: the rule, the total and the breakdown. Any other stage
// draws nothing. The context is expected to hold the window's font and text
// settings (the 9-point font, opaque on the face colour).
void paintCounterPicture(gfx::DeviceContext& dc, const CounterPictureSetting& setting,
                         const CharTally& tally, unsigned stage);

// A count as the window shows it: the window's counters are 32-bit signed,
// so a count beyond 2147483647 (a file of more than 2 GB) shows as
// 2147483647; the count command prints the exact value.
std::int32_t shownCount(std::int64_t count);

// The progress bar: its white inside with a black frame at (16, 46, 116, 54)
// and the scale under it; then the grey fill of the given width from x 17,
// never past the bar's inside.
void paintProgressBar(gfx::DeviceContext& dc);
void paintProgressFill(gfx::DeviceContext& dc, int width);

} // namespace qelvon
