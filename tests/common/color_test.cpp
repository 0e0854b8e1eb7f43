/*
 * Checks the colour arithmetic: a slight scaling of channel values done in place, and the
 * conversion from hue, saturation and value to a packed colour, including inputs outside their
 * ranges.
 */
#include "common/color.h"

#include <gtest/gtest.h>

#include <numbers>

namespace qelvon {
namespace {

TEST(ApplyGamma, ScalesPositiveValuesBy255Point4Over255AndKeepsTheRest) {
    float r = 255.0f, g = 0.0f, b = -3.0f;
    applyGamma(r, g, b);
    EXPECT_FLOAT_EQ(r, 255.4f);
    EXPECT_EQ(g, 0.0f);
    EXPECT_EQ(b, -3.0f);
    float x = 0.5f, y = 1.0f, z = 100.0f;
    applyGamma(x, y, z);
    // The expected values are computed in double and the results are floats, so a tolerance is
    // needed, wider for the larger number.
    EXPECT_NEAR(x, 0.5 * 255.4 / 255.0, 1e-6);
    EXPECT_NEAR(y, 255.4 / 255.0, 1e-6);
    EXPECT_NEAR(z, 100.0 * 255.4 / 255.0, 1e-4);
}

TEST(ApplyGamma, LeavesWholeByteValuesUnchangedAfterTruncation) {
    // The factor adds at most 0.4, at 255, so cutting off the fraction gives back every whole
    // value.
    for (int v = 1; v <= 255; ++v) {
        float r = static_cast<float>(v), g = r, b = r;
        applyGamma(r, g, b);
        EXPECT_EQ(static_cast<int>(r), v) << v;
    }
}

struct HsvCase {
    float hue, saturation, value;
    gfx::ColorRef expected;
};

// Hue 359 is one degree short of full red, which leaves blue at 255 / 60 = 4.25, cut to 4.
TEST(HsvToRgb, MatchesTheStatedValues) {
    const HsvCase cases[] = {
        {0, 0, 0.999f, gfx::rgb(255, 255, 255)},     // 0.999 still gives a full channel
        {0, 0, 0, 0},                                // black
        {0, 1, 1, gfx::rgb(255, 0, 0)},              // red
        {120, 1, 1, gfx::rgb(0, 255, 0)},            // green
        {240, 1, 1, gfx::rgb(0, 0, 255)},            // blue
        {400, 1, 1, gfx::rgb(255, 0, 4)},            // hue clamped to 359
        {-20, 2, 3, gfx::rgb(255, 0, 0)},            // all three clamped
        {180, 0.7f, 0.999f, gfx::rgb(76, 255, 255)}, // the spectrum's phase 0
        {60, 0.8f, 1.0f, gfx::rgb(255, 255, 51)},    // a search colour
    };
    for (const HsvCase& c : cases) {
        EXPECT_EQ(hsvToRgb(c.hue, c.saturation, c.value), c.expected)
            << c.hue << " " << c.saturation << " " << c.value;
    }
}

} // namespace
} // namespace qelvon
