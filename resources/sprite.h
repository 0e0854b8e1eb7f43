// A small picture with a hard-edged mask, as the program draws its logo and
// icons: the picture is exactly black wherever the mask is white, and the mask
// is black (0) where the picture shows and white (0x00FFFFFF) elsewhere. So a
// copy of the mask with AND followed by the picture with OR shows the picture
// and leaves the destination's own pixels everywhere else.
#pragma once

#include "platform/gfx/bitmap.h"

#include <functional>

namespace qelvon::resources {

constexpr gfx::ColorRef kMaskOpaque = 0x00000000;
constexpr gfx::ColorRef kMaskClear = 0x00FFFFFF;

// A colour with channels 0..255 as doubles, so that shading can mix and scale
// without rounding until the pixel is written.
struct Rgb {
    double r = 0, g = 0, b = 0;
};
Rgb operator*(const Rgb& c, double k);
Rgb operator+(const Rgb& a, const Rgb& b);
Rgb mix(const Rgb& a, const Rgb& b, double t); // a at t = 0, b at t = 1

// What a picture holds at one point: whether it is covered, and its colour.
struct Sample {
    bool covered = false;
    Rgb color;
};

// Picture and mask of the same size.
struct Sprite {
    gfx::Bitmap picture;
    gfx::Bitmap mask;
};

// Renders a sprite of width x height pixels from a function of continuous
// pixel coordinates (a pixel (x, y) spans x..x+1, y..y+1). Each pixel takes
// samplesPerAxis^2 samples; it is covered when at least half of them are, and
// its colour is the mean of its covered samples.
Sprite renderSprite(int width, int height, int samplesPerAxis,
                    const std::function<Sample(double x, double y)>& sample);

// Darkens every covered pixel that has an uncovered 4-neighbour (or lies on
// the border), so that the silhouette reads on any background.
void darkenOutline(Sprite& sprite, double factor);

gfx::ColorRef toColorRef(const Rgb& c);

} // namespace qelvon::resources
