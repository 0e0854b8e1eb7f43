/*
 * Counts lengths into a histogram, transforms it in place and turns each complex result into a
 * polar bin. computeSpectrum drives the other two functions and keeps nothing between calls. The
 * transform takes n * n steps, 262144 sine and cosine pairs for 512 points, so a repaint should
 * reuse the bins.
 */
#include "spectrum/spectrum.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qelvon {

bool dft(bool inverse, int n, double* re, double* im) {
    if (n <= 0) {
        return true;
    }
    const double w = (inverse ? 6.283185307179586 : -6.283185307179586) / n;
    // Each output sums over all inputs, so results wait here until the last k; writing them to re
    // and im earlier would spoil later sums.
    std::vector<double> outRe(static_cast<std::size_t>(n));
    std::vector<double> outIm(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        double sumRe = 0;
        double sumIm = 0;
        for (int j = 0; j < n; ++j) {
            double theta = (k * w) * j;
            double c = std::cos(theta);
            double s = std::sin(theta);
            sumRe += c * re[j] - s * im[j];
            sumIm += s * re[j] + c * im[j];
        }
        if (inverse) {
            sumRe /= n;
            sumIm /= n;
        }
        outRe[static_cast<std::size_t>(k)] = sumRe;
        outIm[static_cast<std::size_t>(k)] = sumIm;
    }
    std::copy(outRe.begin(), outRe.end(), re);
    std::copy(outIm.begin(), outIm.end(), im);
    return true;
}

bool toPolar(double re, double im, double& magnitude, double& logMagnitude, double& phase) {
    // Tested first so that 0 + 0i gives magnitude 0 rather than 0 / 0 in the last branch.
    if (re == 0) {
        magnitude = std::fabs(im);
    } else if (im == 0) {
        magnitude = std::fabs(re);
    } else if (std::fabs(re) < std::fabs(im)) {
        // Dividing by the larger part keeps r below 1: 3 + 4i gives r = 0.75 and 4 * 1.25 = 5.
        double r = re / im;
        magnitude = std::fabs(im) * std::sqrt(1 + r * r);
    } else {
        double r = im / re;
        magnitude = std::fabs(re) * std::sqrt(1 + r * r);
    }
    logMagnitude = 0.5 * std::log(re * re + im * im);
    phase = std::atan2(im, re);
    return true;
}

SpectrumBins computeSpectrum(std::span<const std::int32_t> lengths) {
    std::vector<double> re(kSpectrumPoints, 0.0);
    std::vector<double> im(kSpectrumPoints, 0.0);
    for (std::int32_t length : lengths) {
        re[static_cast<std::size_t>(std::clamp<std::int32_t>(length, 0, 255))] += 1;
    }
    dft(false, kSpectrumPoints, re.data(), im.data());
    SpectrumBins bins{};
    for (std::size_t k = 0; k < bins.size(); ++k) {
        toPolar(re[k], im[k], bins[k].magnitude, bins[k].logMagnitude, bins[k].phase);
    }
    return bins;
}

} // namespace qelvon
