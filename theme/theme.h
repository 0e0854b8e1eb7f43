// The Theme: the drawing objects made once at start-up and shared by every
// window, and the logo bitmap with the device context that holds it.
#pragma once

#include "platform/gfx/device_context.h"

#include <memory>

namespace qelvon {

// The height of a font of the given point size at 96 pixels per inch, as a
// logical-font record takes it: negative, the character height.
int fontHeightForPoints(int points);

// The face colour shifted by delta per channel (clamped to 0..255), passed
// through applyGamma and truncated back to bytes: +16 gives the light
// colour, -16 the dark one.
gfx::ColorRef shadeOfFace(gfx::ColorRef face, int delta);

// The 9- or 8-point "MS UI Gothic" of the windows.
gfx::Font createThemeFont(int points);

struct Theme {
    Theme();
    Theme(const Theme&) = delete;
    Theme& operator=(const Theme&) = delete;

    gfx::Brush faceBrush;
    gfx::Font mainFont;  // 9 point
    gfx::Font smallFont; // 8 point
    gfx::Brush lightBrush;
    gfx::Pen lightPen; // 2 pixels
    gfx::Brush darkBrush;
    gfx::Pen darkPen;   // 2 pixels
    gfx::Pen accentPen; // 1 pixel
    gfx::ColorRef textColor = 0x00404040;

    // The logo bitmap "#106" and the memory device context holding it; the
    // analysis window copies from it and draws on it.
    std::unique_ptr<gfx::Bitmap> logoBitmap;
    std::unique_ptr<gfx::DeviceContext> logoDC;
};

} // namespace qelvon
