// The counter window's pictures: the idle picture that asks for a file, and
// the result picture of the last counting run in stages (clear and labels,
// the three main counts, the total and the breakdown, the manuscript
// figures), so that a run can redraw just the numbers while it counts. Also the run's progress
// bar. The painters only draw, through the device context they are given;
// where each line goes is counter_layout.h.
#pragma once

#include "analysis/analyzer/analyzer_binding.h"
#include "counter_window/counter_layout.h"
#include "platform/gfx/device_context.h"
#include "theme/theme.h"

namespace qelvon {

// What the pictures are drawn with besides what they show.
struct CounterPictureSetting {
    const Theme& theme;
    const AnalyzerBinding& analyzer; // the idle picture names it
    gfx::Rect clientRect; // cleared by kIdlePicture and kResultLabels; centres the idle picture
};

// The colour of stale counts: the grey of text that no longer applies.
inline constexpr gfx::ColorRef kStaleTextColor = gfx::rgb(0x80, 0x80, 0x80);

// The stages of the pictures: the idle picture alone, or the result
// picture as the four stages after it, in their order.
enum CounterStage : unsigned {
    // The idle picture (with, under the prompt, what is wrong with the path
    // when it cannot be counted).
    kIdlePicture = 0,
    // Clear and the three labels.
    kResultLabels = 1,
    // The three main counts.
    kMainCounts = 2,
    // The characters CP932 has no code for (when there are any), the rule,
    // the total, the breakdown and the encoding (for a file not in CP932).
    kBreakdown = 3,
    // The manuscript figures under them (counter_manuscript.h).
    kManuscript = 4,
};

// Draws the stage; any other stage draws nothing. Stale counts are drawn in
// kStaleTextColor. The context is expected to hold the window's font and
// text settings (the 9-point font, opaque on the face colour); they are as
// found afterwards.
void paintCounterPicture(gfx::DeviceContext& dc, const CounterPictureSetting& setting,
                         const CounterPicture& picture, CounterStage stage);

// The progress bar: its white inside with a black frame at (16, 46, 116, 54)
// and the scale under it; then the grey fill of the given width from x 17,
// never past the bar's inside.
void paintProgressBar(gfx::DeviceContext& dc);
void paintProgressFill(gfx::DeviceContext& dc, int width);

} // namespace qelvon
