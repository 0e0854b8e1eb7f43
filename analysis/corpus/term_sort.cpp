#include "analysis/corpus/term_sort.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace qelvon {

namespace {

// Sorts the entries' numbers and then moves each entry once into its
// place: an entry (a string and its count) is large to move, and a sort
// moves its elements many times over.
template <class Before> void stableSortEntries(std::vector<TermEntry>& list, Before before) {
    std::vector<std::uint32_t> order(list.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return before(list[a], list[b]); });
    std::vector<TermEntry> sorted;
    sorted.reserve(list.size());
    for (const std::uint32_t i : order) {
        sorted.push_back(std::move(list[i]));
    }
    list = std::move(sorted);
}

} // namespace

void sortTermList(std::vector<TermEntry>& list, SortOrder byTerm) {
    if (byTerm == kByCount) {
        stableSortEntries(list,
                          [](const TermEntry& a, const TermEntry& b) { return a.count > b.count; });
    } else if (byTerm == kByTerm) {
        // std::string compares its chars as unsigned bytes (char_traits
        // compares through memcmp), a prefix before the longer text.
        stableSortEntries(list,
                          [](const TermEntry& a, const TermEntry& b) { return a.term < b.term; });
    }
}

} // namespace qelvon
