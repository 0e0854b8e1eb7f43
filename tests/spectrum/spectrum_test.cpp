/*
 * Checks the numeric side of the spectrum against answers that can be worked out by hand, with no
 * window and no state shared between tests. The expected bins follow from taking the list as a
 * count of pieces per length and transforming those counts, so bin 0 is the number of pieces and a
 * single shared length gives a pure phase shift. The forward and inverse transforms are checked
 * against each other, and the polar conversion on its own.
 */
#include "spectrum/spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace qelvon {
namespace {

TEST(Spectrum, EmptyListGivesZeroBins) {
    SpectrumBins bins = computeSpectrum({});
    for (const SpectrumBin& bin : bins) {
        EXPECT_EQ(bin.magnitude, 0.0);
        EXPECT_TRUE(std::isinf(bin.logMagnitude) && bin.logMagnitude < 0);
        EXPECT_EQ(bin.phase, 0.0);
    }
}

TEST(Spectrum, OnePieceOfLengthZeroIsFlat) {
    std::vector<std::int32_t> lengths = {0};
    SpectrumBins bins = computeSpectrum(lengths);
    for (const SpectrumBin& bin : bins) {
        EXPECT_DOUBLE_EQ(bin.magnitude, 1.0);
        EXPECT_DOUBLE_EQ(bin.logMagnitude, 0.0);
        EXPECT_EQ(bin.phase, 0.0);
    }
}

TEST(Spectrum, NPiecesOfLengthLHaveMagnitudeNAndTheShiftsPhase) {
    for (int length : {1, 37, 255}) {
        std::vector<std::int32_t> lengths(7, length);
        SpectrumBins bins = computeSpectrum(lengths);
        for (int k = 0; k < kSpectrumPoints; ++k) {
            EXPECT_NEAR(bins[k].magnitude, 7.0, 1e-9) << "L " << length << " k " << k;
            // Seven pieces of length L are one spike of height 7 at position L, whose transform is
            // 7 times this unit vector.
            std::complex<double> expected =
                std::polar(1.0, -2 * std::numbers::pi * k * length / kSpectrumPoints);
            // Compared as points on the unit circle, because the expected angle runs through many
            // turns while the stored phase is wrapped into one.
            std::complex<double> actual = std::polar(1.0, bins[k].phase);
            EXPECT_NEAR(std::abs(actual - expected), 0.0, 1e-9) << "L " << length << " k " << k;
        }
        EXPECT_EQ(bins[0].phase, 0.0);
    }
}

TEST(Spectrum, LengthsAreClampedTo0To255) {
    std::vector<std::int32_t> clamped = {300, -4, 12};
    std::vector<std::int32_t> same = {255, 0, 12};
    SpectrumBins a = computeSpectrum(clamped);
    SpectrumBins b = computeSpectrum(same);
    for (int k = 0; k < kSpectrumPoints; ++k) {
        EXPECT_EQ(a[k].magnitude, b[k].magnitude);
        EXPECT_EQ(a[k].phase, b[k].phase);
    }
    // Out-of-range lengths are moved to the nearest end and not dropped, so all three still count
    // in bin 0.
    EXPECT_DOUBLE_EQ(a[0].magnitude, 3.0);
}

TEST(Spectrum, RealInputIsSymmetric) {
    std::vector<std::int32_t> lengths = {3, 3, 10, 40, 41, 200, 17};
    SpectrumBins bins = computeSpectrum(lengths);
    for (int k = 1; k < kSpectrumPoints; ++k) {
        EXPECT_NEAR(bins[k].magnitude, bins[kSpectrumPoints - k].magnitude, 1e-9);
        // A bin near zero has a phase made of rounding noise, and at half a turn +pi and -pi name
        // the same angle, so the sign rule is checked only away from both.
        if (bins[k].magnitude > 1e-9 &&
            std::fabs(std::fabs(bins[k].phase) - std::numbers::pi) > 1e-6) {
            EXPECT_NEAR(bins[k].phase, -bins[kSpectrumPoints - k].phase, 1e-9);
        }
    }
    EXPECT_DOUBLE_EQ(bins[0].magnitude, 7.0);
}

TEST(Spectrum, InverseUndoesForward) {
    std::vector<double> re = {1, 2, 3, 4, 0, -1, 0.5};
    std::vector<double> im = {0, 1, 0, -2, 0, 0, 3};
    std::vector<double> re0 = re, im0 = im;
    // Both calls work in place on the same arrays. The round trip gives back the input with no
    // further division by 7, and 7 shows that the length need not be a power of two.
    dft(false, 7, re.data(), im.data());
    dft(true, 7, re.data(), im.data());
    for (std::size_t i = 0; i < re.size(); ++i) {
        EXPECT_NEAR(re[i], re0[i], 1e-12);
        EXPECT_NEAR(im[i], im0[i], 1e-12);
    }
}

TEST(ToPolar, StatedValues) {
    double magnitude, logMagnitude, phase;
    EXPECT_TRUE(toPolar(3, 4, magnitude, logMagnitude, phase));
    EXPECT_DOUBLE_EQ(magnitude, 5.0);
    EXPECT_DOUBLE_EQ(logMagnitude, std::log(5.0));
    EXPECT_DOUBLE_EQ(phase, std::atan2(4.0, 3.0));
    toPolar(0, -2, magnitude, logMagnitude, phase);
    EXPECT_DOUBLE_EQ(magnitude, 2.0);
    EXPECT_DOUBLE_EQ(phase, -std::numbers::pi / 2);
    // The scaled hypotenuse does not overflow where the squares would.
    toPolar(3e200, 4e200, magnitude, logMagnitude, phase);
    EXPECT_DOUBLE_EQ(magnitude, 5e200);
    // On the negative real axis the phase is +pi, not -pi.
    toPolar(-7, 0, magnitude, logMagnitude, phase);
    EXPECT_DOUBLE_EQ(magnitude, 7.0);
    EXPECT_DOUBLE_EQ(phase, std::numbers::pi);
}

} // namespace
} // namespace qelvon
