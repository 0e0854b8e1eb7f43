#include "resources/tea_bowl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qelvon::resources {

const Glaze kRedRaku{{184, 82, 44}, {124, 42, 26}, {198, 162, 120}, 0.85};
const Glaze kBlackRaku{{40, 36, 34}, {78, 60, 48}, {156, 126, 96}, 1.0};

namespace {

// Shape, in the 64 x 42 frame.
constexpr double kCenterX = 32;
constexpr double kRimY = 8; // the rim's ellipse is centred on this row
constexpr double kRimHalfWidth = 26.5;
constexpr double kRimHalfHeight = 5.2; // the rim seen a little from above
constexpr double kLipWidth = 2.0;      // how much of the rim's thickness shows
constexpr double kBodyDepth = 26;      // rim line to the bottom of the body
constexpr double kBodyRoundness = 2.8; // superellipse exponent of the profile
constexpr double kFootHalfWidth = 12.5;
constexpr double kFootTop = 30;
constexpr double kFootBottom = 37; // plus the foot's own curve, up to 2 px

double sq(double v) {
    return v * v;
}

struct Vec {
    double x, y, z;
};
double dot(const Vec& a, const Vec& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec normalized(const Vec& v) {
    double len = std::sqrt(dot(v, v));
    return {v.x / len, v.y / len, v.z / len};
}

// Light from the upper left and in front; the eye a little above the rim.
const Vec kLight = normalized({-0.6, -0.25, 0.76});
const Vec kHalfway = normalized({kLight.x, kLight.y - 0.15, kLight.z + 1.0});

// Smooth value noise in 0..1, the same for every run.
double lattice(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFF) / 65535.0;
}
double noise(double x, double y, std::uint32_t seed) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    const double tx = smooth(x - fx), ty = smooth(y - fy);
    const double top = lattice(ix, iy, seed) * (1 - tx) + lattice(ix + 1, iy, seed) * tx;
    const double bottom = lattice(ix, iy + 1, seed) * (1 - tx) + lattice(ix + 1, iy + 1, seed) * tx;
    return top * (1 - ty) + bottom * ty;
}

// The glaze's mottled colour at a point.
Rgb glazeColor(const Glaze& glaze, double x, double y) {
    double n = 0.65 * noise(x * 0.3, y * 0.45, 1) + 0.35 * noise(x * 0.9, y * 1.1, 2);
    return mix(glaze.body, glaze.mottle, std::clamp((n - 0.35) * 1.6, 0.0, 1.0));
}
Rgb clayColor(const Glaze& glaze, double x, double y) {
    return glaze.clay * (0.9 + 0.18 * noise(x * 1.3, y * 1.3, 3));
}

// Where the glaze ends on the body: a wavy line with two drips.
double glazeEdge(double dx) {
    return kRimY + 20.5 + 1.3 * std::sin(0.41 * dx + 0.8) + 0.6 * std::sin(1.23 * dx + 2.1) +
           3.2 * std::exp(-sq((dx + 9) / 1.7)) + 2.4 * std::exp(-sq((dx - 13) / 1.4));
}

Rgb shadeBody(double x, double y, double dx, double s, double halfWidth, const Glaze& glaze) {
    // The body is a surface of revolution: its normal leans outward by the
    // position across the row and downward by the profile's slope there.
    const double n = kBodyRoundness;
    const double nx = std::clamp(dx / halfWidth, -1.0, 1.0);
    const double nz = std::sqrt(std::max(0.0, 1 - nx * nx));
    double slope = kRimHalfWidth / kBodyDepth * std::pow(s, n - 1) *
                   std::pow(std::max(1e-9, 1 - std::pow(s, n)), 1 / n - 1);
    slope = std::min(slope, 5.0);
    const double c = 1 / std::sqrt(1 + slope * slope);
    const Vec normal{nx * c, slope * c, nz * c};
    double diffuse = std::max(0.0, dot(normal, kLight));
    const double facing = std::max(0.0, dot(normal, kHalfway));
    double specular = 0.5 * std::pow(facing, 30) * glaze.shine;
    specular += 0.12 * std::pow(facing, 5) * glaze.shine;

    const double edge = glazeEdge(dx);
    Rgb base;
    if (y < edge) {
        base = glazeColor(glaze, x, y);
        if (edge - y < 1.3) {
            base = base * 0.72; // the glaze rolls into a thick edge where it stopped
        }
        // The glossy glaze mirrors a bright window as a tall soft streak.
        const double streak = sq((dx + 13.5) / 2.0) + sq((y - 15.5) / 4.5);
        if (streak < 1) {
            specular += 0.75 * (1 - streak) * glaze.shine;
        }
    } else {
        base = clayColor(glaze, x, y);
        specular *= 0.12; // bare clay is matte
        diffuse += 0.12;  // and pale, so it catches light from the table
    }
    return base * (0.18 + 0.95 * diffuse) + Rgb{255, 244, 228} * specular;
}

Rgb shadeLip(double x, double y, double dx, double ry, const Glaze& glaze) {
    // The glaze thins over the rim, so the lip shows some of the clay; its
    // top faces the light on the left.
    Rgb base = mix(glazeColor(glaze, x, y), glaze.clay, 0.4);
    double light = (ry < 0 ? 0.85 : 1.0) + 0.35 * (-dx / kRimHalfWidth);
    return base * light;
}

Rgb shadeInside(double x, double y, double dx, double ry, double halfWidth, double halfHeight,
                const Glaze& glaze) {
    // Whisked tea fills the bowl; around it the inner wall, lit on the right
    // because the light comes over the left rim.
    const double teaA = halfWidth * 0.8, teaB = halfHeight * 0.62, teaY = 1.3;
    const double tea = sq(dx / teaA) + sq((ry - teaY) / teaB);
    if (tea <= 1) {
        const Rgb matcha{92, 128, 38};
        const Rgb froth{168, 190, 96};
        double f = noise(x * 1.7, y * 2.3, 4);
        Rgb c = mix(matcha, froth, std::clamp((f - 0.45) * 2.2, 0.0, 1.0));
        c = c * (0.75 + 0.35 * (dx / teaA + 1) / 2); // the left rim shades the tea
        if (tea > 0.75) {
            c = c * 0.8; // meniscus against the wall
        }
        double glint = sq((dx + 8) / 4.0) + sq((ry - teaY + 0.6) / 0.9);
        if (glint <= 1) {
            c = mix(c, Rgb{236, 242, 210}, 0.6 * (1 - glint));
        }
        return c;
    }
    const double across = (dx / halfWidth + 1) / 2;
    double light = ry < teaY ? 0.3 + 0.5 * across : 0.22;
    return glazeColor(glaze, x, y) * light;
}

Rgb shadeFoot(double x, double y, double dx, double bottom, const Glaze& glaze) {
    const double nx = std::clamp(dx / kFootHalfWidth, -1.0, 1.0);
    const double nz = std::sqrt(std::max(0.0, 1 - nx * nx));
    const double diffuse = std::max(0.0, nx * kLight.x + nz * kLight.z);
    // The body overhangs the foot and shades its upper part.
    const double bodyBottom =
        kRimY + kBodyDepth * std::pow(std::max(0.0, 1 - std::pow(std::fabs(dx) / kRimHalfWidth,
                                                                 kBodyRoundness)),
                                      1 / kBodyRoundness);
    double shadow = std::clamp((y - bodyBottom) / 2.5, 0.0, 1.0);
    double light = (0.25 + 0.6 * diffuse) * (0.55 + 0.45 * shadow);
    if (bottom - y < 1.0) {
        light *= 0.8; // the foot's lower edge
    }
    return clayColor(glaze, x, y) * light;
}

} // namespace

Sample sampleTeaBowl(double x, double y, const Glaze& glaze) {
    const double dx = x - kCenterX;
    const double ry = y - kRimY;

    const double innerA = kRimHalfWidth - kLipWidth;
    const double innerB = kRimHalfHeight - 1.5;
    if (sq(dx / innerA) + sq((ry + 0.2) / innerB) <= 1) {
        return {true, shadeInside(x, y, dx, ry, innerA, innerB, glaze)};
    }
    if (sq(dx / kRimHalfWidth) + sq(ry / kRimHalfHeight) <= 1) {
        return {true, shadeLip(x, y, dx, ry, glaze)};
    }
    if (ry >= 0 && ry < kBodyDepth) {
        const double s = ry / kBodyDepth;
        const double halfWidth =
            kRimHalfWidth * std::pow(1 - std::pow(s, kBodyRoundness), 1 / kBodyRoundness);
        if (std::fabs(dx) <= halfWidth) {
            return {true, shadeBody(x, y, dx, s, halfWidth, glaze)};
        }
    }
    if (std::fabs(dx) <= kFootHalfWidth && y >= kFootTop) {
        const double bottom = kFootBottom + 2 * std::sqrt(1 - sq(dx / kFootHalfWidth));
        if (y <= bottom) {
            return {true, shadeFoot(x, y, dx, bottom, glaze)};
        }
    }
    return {};
}

} // namespace qelvon::resources
