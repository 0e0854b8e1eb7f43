// Lists of 64-bit numbers kept in 32 bits each, for lists whose values
// rarely or never need more: a corpus holds one or more per sentence, and
// there are millions of sentences in a large file.
#pragma once

#include "analysis/corpus/mapped_array.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace qelvon {

// Values that fit in 32 bits but for a rare few: those are kept apart, with
// their index, and their 32-bit place holds a mark.
class RarelyWideList {
public:
    void push_back(std::uint64_t value) {
        if (value >= kWide) {
            wide_.emplace_back(narrow_.size(), value);
            narrow_.push_back(kWide);
        } else {
            narrow_.push_back(static_cast<std::uint32_t>(value));
        }
    }
    std::uint64_t operator[](std::size_t i) const {
        const std::uint32_t value = narrow_[i];
        if (value != kWide) {
            return value;
        }
        auto at =
            std::lower_bound(wide_.begin(), wide_.end(), i,
                             [](const auto& entry, std::size_t j) { return entry.first < j; });
        return at->second;
    }
    std::size_t size() const { return narrow_.size(); }
    bool empty() const { return narrow_.empty(); }

private:
    static constexpr std::uint32_t kWide = 0xFFFFFFFFu;
    MappedArray<std::uint32_t> narrow_;
    std::vector<std::pair<std::size_t, std::uint64_t>> wide_; // ascending index
};

// Values that never fall (offsets into a growing block): the low 32 bits of
// each, and the indexes from which the high part is one more.
class RisingList {
public:
    void push_back(std::uint64_t value) {
        for (std::uint64_t high = value >> 32; high_ < high; ++high_) {
            steps_.push_back(low_.size());
        }
        low_.push_back(static_cast<std::uint32_t>(value));
    }
    std::uint64_t operator[](std::size_t i) const {
        const auto high = static_cast<std::uint64_t>(
            std::upper_bound(steps_.begin(), steps_.end(), i) - steps_.begin());
        return high << 32 | low_[i];
    }
    std::size_t size() const { return low_.size(); }

private:
    MappedArray<std::uint32_t> low_;
    std::vector<std::size_t> steps_; // steps_[k]: the first index with a high part above k
    std::uint64_t high_ = 0;
};

} // namespace qelvon
