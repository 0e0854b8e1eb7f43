/*
 * Builds the brushes, pens, fonts and logo held by a Theme, all in its constructor. Font sizes
 * pass through fontHeightForPoints, and shadeOfFace derives the light and dark colours from the
 * face colour. Each shaded pen copies the colour of its brush.
 */
#include "theme/theme.h"

#include "common/color.h"
#include "resources/resources.h"

#include <algorithm>

namespace qelvon {

namespace {

constexpr gfx::ColorRef kAccentColor = 0x0085F3FF;
constexpr gfx::ColorRef kTextColor = 0x00404040;
constexpr int kShadeStep = 16;
constexpr char kThemeFace[] = "MS UI Gothic";

} // namespace

int fontHeightForPoints(int points) {
    // -MulDiv(points, 96, 72): rounded to the nearest pixel.
    long scaled = static_cast<long>(points) * 96;
    // Adding 36, half the divisor, rounds the division: 9 points give 864, then 900 / 72 = 12, so
    // the height is -12; 8 points give -11.
    long rounded = scaled >= 0 ? (scaled + 36) / 72 : -((-scaled + 36) / 72);
    return -static_cast<int>(rounded);
}

gfx::ColorRef shadeOfFace(gfx::ColorRef face, int delta) {
    auto shift = [delta](unsigned channel) {
        return static_cast<float>(std::clamp(static_cast<int>(channel) + delta, 0, 255));
    };
    float red = shift(gfx::redOf(face));
    float green = shift(gfx::greenOf(face));
    float blue = shift(gfx::blueOf(face));
    applyGamma(red, green, blue);
    // Clamped again after the gamma step, so the cast gets a value that fits a byte.
    auto toByte = [](float v) { return static_cast<unsigned>(std::clamp(v, 0.0f, 255.0f)); };
    return gfx::rgb(toByte(red), toByte(green), toByte(blue));
}

gfx::Font createThemeFont(int points) {
    gfx::FontParams params;
    params.height = fontHeightForPoints(points);
    params.weight = 0;
    params.charSet = gfx::kShiftJisCharSet;
    params.pitchAndFamily = gfx::kFamilySwiss | gfx::kVariablePitch;
    params.faceName = kThemeFace;
    return gfx::createFont(params);
}

// Members are initialised in the order theme.h declares them: lightBrush and darkBrush must stay
// ahead of their pens, and logoBitmap ahead of logoDC, which is built on it.
Theme::Theme()
    : faceBrush(gfx::Brush::solid(gfx::kFaceColor)), mainFont(createThemeFont(9)),
      smallFont(createThemeFont(8)),
      lightBrush(gfx::Brush::solid(shadeOfFace(gfx::kFaceColor, kShadeStep))),
      lightPen(gfx::Pen::solid(2, lightBrush.color)),
      darkBrush(gfx::Brush::solid(shadeOfFace(gfx::kFaceColor, -kShadeStep))),
      darkPen(gfx::Pen::solid(2, darkBrush.color)), accentPen(gfx::Pen::solid(1, kAccentColor)),
      textColor(kTextColor), logoBitmap(std::make_unique<gfx::Bitmap>(resources::logoBitmap())),
      logoDC(std::make_unique<gfx::DeviceContext>(*logoBitmap)) {}

} // namespace qelvon
