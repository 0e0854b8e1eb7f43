// The spectrum of the piece lengths: a 512-point histogram of the lengths
// 0 to 255 (256 zeros after it), its direct discrete Fourier transform, and
// each result as magnitude, log magnitude and phase.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace qelvon {

inline constexpr int kSpectrumPoints = 512;

struct SpectrumBin {
    double magnitude;    // |X[k]|
    double logMagnitude; // ln |X[k]|; -infinity for 0
    double phase;        // arg X[k] in radians, -pi ... pi
};

using SpectrumBins = std::array<SpectrumBin, kSpectrumPoints>;

// Transforms the n complex values (re[j], im[j]) in place, directly: the
// forward transform X[k] = sum x[j] e^(-2 pi i jk / n) without scaling,
// the inverse one with e^(+2 pi i jk / n) divided by n. Returns true.
bool dft(bool inverse, int n, double* re, double* im);

// One complex value as magnitude (a scaled hypotenuse, which squares
// neither part), natural log of the magnitude and phase. Returns true.
bool toPolar(double re, double im, double& magnitude, double& logMagnitude, double& phase);

// spectrumBins for the given piece lengths, in any order; a length above
// 255 counts as 255, a negative one as 0.
SpectrumBins computeSpectrum(std::span<const std::int32_t> lengths);

} // namespace qelvon
