// The tea bowl the logo and the icons show: a hand-built raku-style bowl seen
// a little from above, with a rounded, nearly upright body, a foot ring of
// bare clay, a thick glaze that stops short of the foot, a lip and a bowl of
// whisked green tea inside. It is described as shapes and light, so that it
// can be rendered at the logo's size and at the icons' sizes alike.
#pragma once

#include "resources/sprite.h"

namespace qelvon::resources {

// The colours of one glaze.
struct Glaze {
    Rgb body;     // the glaze where it is even
    Rgb mottle;   // the patches where it ran thinner or thicker
    Rgb clay;     // the bare body below the glaze and the foot ring
    double shine; // strength of the glossy highlight
};

// Red raku: an ember-orange glaze with darker flashes.
extern const Glaze kRedRaku;
// Black raku: a deep brown-black glaze with a cooler gleam.
extern const Glaze kBlackRaku;

// The bowl's frame: the logo's picture area, 64 x 42 pixels.
constexpr double kBowlFrameWidth = 64;
constexpr double kBowlFrameHeight = 42;
// The box the bowl covers inside that frame (for scaling it into an icon).
constexpr double kBowlLeft = 5.5;
constexpr double kBowlTop = 2.8;
constexpr double kBowlRight = 58.5;
constexpr double kBowlBottom = 39.0;

// The bowl at a point of its frame (continuous coordinates, y downwards).
Sample sampleTeaBowl(double x, double y, const Glaze& glaze);

} // namespace qelvon::resources
