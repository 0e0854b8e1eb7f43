// The progress overlay of the analysis window: while the corpus is built,
// and while the term lists are sorted again, it covers the whole client
// area with a progress bar or a centred message.
#pragma once

#include "platform/gfx/device_context.h"
#include "theme/theme.h"

#include <string_view>

namespace qelvon {

// "0          ...          50         ...         100": the scale under the bar.
inline constexpr char kProgressScale[] = "0          ...          50         ...         100";

// What one call of the overlay draws.
enum ProgressMode {
    // Clears the client area (width x height) with the face colour, draws
    // the empty 200 x 8 bar with its top at half the height, centred, the
    // text 13 pixels above it and the scale under it, and sets progressRect
    // to the bar's inside (198 x 6).
    kProgressEmptyBar = 0,
    // Fills progressRect in grey over barLength pixels from its left edge
    // (nothing for 0; a length over 198 runs over the frame).
    kProgressFill = 1,
    // Clears and draws the text centred, 21 pixels above half the height.
    kProgressMessage = 2,
};

// Draws what the mode says; any other mode draws nothing. Texts are in the
// 9-point font and black; the context's state is left as it was.
void showProgress(gfx::DeviceContext& dc, const Theme& theme, gfx::Size client,
                  gfx::Rect& progressRect, ProgressMode mode, int barLength, std::string_view text);

} // namespace qelvon
