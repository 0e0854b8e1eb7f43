// The window icons: the logo's tea bowl scaled into a square. The counter
// window's icon is the red bowl; the analysis window's is a black bowl under
// a magnifying glass, for the window that looks into the text.
#include "resources/resources.h"
#include "resources/sprite.h"
#include "resources/tea_bowl.h"

#include <algorithm>
#include <cmath>

namespace qelvon::resources {

namespace {

double sq(double v) {
    return v * v;
}

// The bowl fitted into a square of `size` pixels, scaled by `fill` of the
// largest fit and placed with its box's centre at (centerX, centerY), in
// fractions of the square.
struct BowlPlacement {
    double scale, left, top;
};
BowlPlacement placeBowl(int size, double fill, double centerX, double centerY) {
    const double width = kBowlRight - kBowlLeft;
    const double height = kBowlBottom - kBowlTop;
    const double scale = fill * size / width;
    return {scale, centerX * size - width * scale / 2, centerY * size - height * scale / 2};
}
Sample bowlAt(const BowlPlacement& at, double u, double v, const Glaze& glaze) {
    return sampleTeaBowl(kBowlLeft + (u - at.left) / at.scale, kBowlTop + (v - at.top) / at.scale,
                         glaze);
}

// The magnifying glass over the lower right of the square: a lens that shows
// as glass over the bowl, a silver ring and a wooden handle.
Sample magnified(const BowlPlacement& at, double u, double v, int size) {
    const double cx = 0.62 * size, cy = 0.6 * size;
    const double radius = 0.26 * size;
    const double ring = std::max(1.3, 0.08 * size);
    const double du = u - cx, dv = v - cy;
    const double distance = std::sqrt(du * du + dv * dv);

    // The handle runs from the ring towards the lower right corner.
    const double along = (du + dv) / std::sqrt(2.0);
    const double across = (du - dv) / std::sqrt(2.0);
    const double handleHalf = std::max(1.0, 0.07 * size);
    if (along > radius && along < radius + 0.3 * size && std::fabs(across) <= handleHalf) {
        const double lit = across < 0 ? 1.0 : 0.7;
        return {true, Rgb{120, 70, 34} * lit};
    }
    if (distance <= radius && distance > radius - ring) {
        // Brighter on the upper left, where the light catches the ring.
        const double light = 0.75 + 0.35 * (-(du + dv) / (distance * std::sqrt(2.0) + 1e-9));
        return {true, Rgb{196, 200, 210} * light};
    }
    if (distance <= radius - ring) {
        // Pale glass, a little darker towards the lower right, over whatever
        // of the bowl lies beneath it, with a white glint at the upper left.
        const Sample beneath = bowlAt(at, u, v, kBlackRaku);
        Rgb color = Rgb{206, 226, 242} * (1.0 - 0.18 * (du + dv) / (2 * radius));
        if (beneath.covered) {
            color = mix(color, beneath.color, 0.3);
        }
        const double glint =
            sq((du + 0.35 * radius) / (0.3 * radius)) + sq((dv + 0.38 * radius) / (0.17 * radius));
        if (glint < 1) {
            color = mix(color, Rgb{255, 255, 255}, 0.85 * (1 - glint));
        }
        return {true, color};
    }
    return bowlAt(at, u, v, kBlackRaku);
}

Sprite renderIcon(int id, int size) {
    if (id == kCounterIconId) {
        const BowlPlacement at = placeBowl(size, 0.97, 0.5, 0.5);
        return renderSprite(size, size, 4,
                            [&](double u, double v) { return bowlAt(at, u, v, kRedRaku); });
    }
    const BowlPlacement at = placeBowl(size, 0.86, 0.44, 0.36);
    return renderSprite(size, size, 4,
                        [&](double u, double v) { return magnified(at, u, v, size); });
}

Sprite iconSprite(int id, int size) {
    if ((id != kCounterIconId && id != kAnalysisIconId) || size < 1) {
        return {};
    }
    Sprite sprite = renderIcon(id, size);
    darkenOutline(sprite, 0.6);
    return sprite;
}

} // namespace

gfx::Bitmap icon(int id, int size) {
    return iconSprite(id, size).picture;
}
gfx::Bitmap iconMask(int id, int size) {
    return iconSprite(id, size).mask;
}

} // namespace qelvon::resources
