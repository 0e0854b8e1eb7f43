/*
 * Samples a function of continuous coordinates into a picture and its hard-edged mask, and can
 * then darken the silhouette's rim. renderSprite starts from a black picture and a clear mask and
 * writes both for a covered pixel, so the two agree. darkenOutline finds the rim from that mask
 * and changes the picture alone, so a second call darkens the same pixels again.
 */
#include "resources/sprite.h"

#include <algorithm>
#include <cmath>

namespace qelvon::resources {

Rgb operator*(const Rgb& c, double k) {
    return {c.r * k, c.g * k, c.b * k};
}
Rgb operator+(const Rgb& a, const Rgb& b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
Rgb mix(const Rgb& a, const Rgb& b, double t) {
    return a * (1 - t) + b * t;
}

gfx::ColorRef toColorRef(const Rgb& c) {
    auto channel = [](double v) {
        // A covered pixel never becomes pure black, so that it can always be
        // told from the background in the picture alone.
        return static_cast<unsigned>(std::clamp(std::lround(v), 1L, 255L));
    };
    return gfx::rgb(channel(c.r), channel(c.g), channel(c.b));
}

Sprite renderSprite(int width, int height, int samplesPerAxis,
                    const std::function<Sample(double x, double y)>& sample) {
    Sprite sprite{gfx::Bitmap(width, height, 0), gfx::Bitmap(width, height, kMaskClear)};
    const int n = std::max(1, samplesPerAxis);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgb sum;
            int covered = 0;
            for (int j = 0; j < n; ++j) {
                for (int i = 0; i < n; ++i) {
                    // Samples sit at the centres of an n x n grid: with n = 2, at 0.25 and 0.75 of
                    // the pixel on each axis.
                    Sample s = sample(x + (i + 0.5) / n, y + (j + 0.5) / n);
                    if (s.covered) {
                        sum = sum + s.color;
                        ++covered;
                    }
                }
            }
            // An odd grid needs the larger half: with n = 3, 4 samples give 8 < 9 and fail, 5
            // pass. Since n is at least 1, passing also means covered is not 0 in the division
            // below.
            if (2 * covered >= n * n) {
                sprite.picture.row(y)[x] = toColorRef(sum * (1.0 / covered));
                sprite.mask.row(y)[x] = kMaskOpaque;
            }
        }
    }
    return sprite;
}

void darkenOutline(Sprite& sprite, double factor) {
    const int w = sprite.mask.width();
    const int h = sprite.mask.height();
    auto opaque = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && sprite.mask.at(x, y) == kMaskOpaque;
    };
    gfx::Bitmap out = sprite.picture;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!opaque(x, y) ||
                (opaque(x - 1, y) && opaque(x + 1, y) && opaque(x, y - 1) && opaque(x, y + 1))) {
                continue;
            }
            gfx::ColorRef c = sprite.picture.at(x, y);
            Rgb dark{gfx::redOf(c) * factor, gfx::greenOf(c) * factor, gfx::blueOf(c) * factor};
            out.row(y)[x] = toColorRef(dark);
        }
    }
    sprite.picture = std::move(out);
}

} // namespace qelvon::resources
