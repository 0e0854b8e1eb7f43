// Colour helpers shared by the windows: the gamma step and HSV to COLORREF.
#pragma once

#include "platform/gfx/color.h"

namespace qelvon {

// The gamma exponent of the program's colour ramps.
constexpr double kGamma = 1.0;

// Changes each channel value x > 0 to exp(ln(x / 255) / gamma) * 255.4, in
// double precision; values of 0 or less stay. With gamma 1.0 this scales by
// 255.4 / 255, so a 0..1 value of 0.999 still reaches a full channel.
void applyGamma(float& red, float& green, float& blue);

// Hue in degrees (clamped to 0..359), saturation and value clamped to 0..1;
// passes through applyGamma, scales by 255 and truncates each channel.
gfx::ColorRef hsvToRgb(float hue, float saturation, float value);

} // namespace qelvon
