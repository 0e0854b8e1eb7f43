#include "analysis_window/build_progress.h"

#include "analysis/corpus/sentence_split.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qelvon {

BuildProgressBar::BuildProgressBar(std::size_t imageSize)
    : positions_(static_cast<double>(imageSize) + 2.0), stepPlusOne_(progressStep(imageSize) + 1) {}

int BuildProgressBar::lengthAt(double fraction) const {
    // The fraction is a position over positions_; both are far below 2^52,
    // so rounding gives the position back exactly.
    const long long position = std::llround(std::clamp(fraction, 0.0, 1.0) * positions_);
    const long long steps = position / stepPlusOne_;
    constexpr long long kMost = std::numeric_limits<int>::max() / 2;
    return static_cast<int>(2 * (std::min(steps, kMost) - 1));
}

} // namespace qelvon
