// The progress bar of an interactive counting run, as arithmetic: the bar
// grows by one pixel every step + 1 reads, step being the file's size / 100,
// and its first fill is empty. A run draws the bar once per frame, at the
// width these reads have reached.
#pragma once

#include <cstdint>
#include <limits>

namespace qelvon {

class ProgressBarSteps {
public:
    explicit ProgressBarSteps(std::uint64_t fileSize)
        : step_(static_cast<std::uint64_t>(static_cast<double>(fileSize) / 100.0)) {}

    std::uint64_t step() const { return step_; }
    // How many fills the bar has had after this many reads.
    std::uint64_t fillsAfter(std::uint64_t reads) const { return reads / (step_ + 1); }
    // The width of the last of those fills in pixels, -1 before the first.
    // A file that grew while it was read can give more fills than an int
    // holds; the width then stays at the largest one.
    int widthAfter(std::uint64_t reads) const {
        const std::uint64_t fills = fillsAfter(reads);
        constexpr std::uint64_t kMost = std::numeric_limits<int>::max();
        return static_cast<int>(fills > kMost ? kMost : fills) - 1;
    }

private:
    std::uint64_t step_;
};

} // namespace qelvon
