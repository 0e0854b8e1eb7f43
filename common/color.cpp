/*
 * Turns hue, saturation and value into a packed colour, and offers its gamma step to other code.
 * hsvToRgb clamps its input, mixes the channels by hue sector, then sends the 0..1 values through
 * applyGamma before scaling them to bytes. Nothing is kept between calls.
 */
#include "common/color.h"

#include <algorithm>
#include <cmath>

namespace qelvon {
namespace {

float gammaOf(float x) {
    // The logarithm has no finite value at 0, so black channels skip the formula.
    if (x <= 0.0f) {
        return x;
    }
    return static_cast<float>(std::exp(std::log(static_cast<double>(x) / 255.0) / kGamma) * 255.4);
}

unsigned channelByte(float v) {
    float scaled = v * 255.0f;
    scaled = std::clamp(scaled, 0.0f, 255.0f);
    return static_cast<unsigned>(scaled);
}

} // namespace

void applyGamma(float& red, float& green, float& blue) {
    red = gammaOf(red);
    green = gammaOf(green);
    blue = gammaOf(blue);
}

gfx::ColorRef hsvToRgb(float hue, float saturation, float value) {
    hue = std::clamp(hue, 0.0f, 359.0f);
    saturation = std::clamp(saturation, 0.0f, 1.0f);
    value = std::clamp(value, 0.0f, 1.0f);
    float red;
    float green;
    float blue;
    if (saturation == 0.0f) {
        red = green = blue = value;
    } else {
        // Hue 90 at full saturation and value gives h = 1.5, so i = 1, f = 0.5, p = 0 and q = 0.5:
        // red 0.5, green 1, blue 0, which end as the bytes 127, 255, 0.
        float h = hue / 60.0f;
        int i = static_cast<int>(std::floor(h));
        float f = h - static_cast<float>(i);
        float p = (1.0f - saturation) * value;
        float q = (1.0f - saturation * f) * value;
        float t = (1.0f - saturation * (1.0f - f)) * value;
        switch (i) {
        case 0:
            red = value, green = t, blue = p;
            break;
        case 1:
            red = q, green = value, blue = p;
            break;
        case 2:
            red = p, green = value, blue = t;
            break;
        case 3:
            red = p, green = q, blue = value;
            break;
        case 4:
            red = t, green = p, blue = value;
            break;
        // Sector 5; the clamp to 359 keeps i from reaching 6.
        default:
            red = value, green = p, blue = q;
            break;
        }
    }
    applyGamma(red, green, blue);
    return gfx::rgb(channelByte(red), channelByte(green), channelByte(blue));
}

} // namespace qelvon
