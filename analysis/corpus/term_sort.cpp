#include "analysis/corpus/term_sort.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace qelvon {

namespace {

// An entry's place in the sort: a number that orders it (ties broken by
// tie below) and the entry's index. Sorting these, side by side in memory,
// reads no entry for most comparisons.
struct Keyed {
    std::uint64_t key;
    std::uint32_t index;
};

// Sorts the entries by their keys (stably; tie decides equal keys) and then
// moves each entry into its place: an entry (a string and its count) is
// large to move, and a sort moves its elements many times over. The entries
// move round the cycles of the order in the list itself, with no second
// list to allocate (and fault in) at every sort.
template <class Tie>
void stableSortEntries(std::vector<TermEntry>& list, std::vector<Keyed>& keyed, Tie tie) {
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        return a.key != b.key ? a.key < b.key : tie(a.index, b.index);
    });
    std::vector<std::uint32_t> order(keyed.size()); // order[k]: the entry that goes to k
    for (std::size_t k = 0; k < keyed.size(); ++k) {
        order[k] = keyed[k].index;
    }
    for (std::uint32_t i = 0; i < order.size(); ++i) {
        if (order[i] == i) {
            continue;
        }
        TermEntry held = std::move(list[i]);
        std::uint32_t j = i;
        while (order[j] != i) {
            const std::uint32_t next = order[j];
            list[j] = std::move(list[next]);
            order[j] = j;
            j = next;
        }
        list[j] = std::move(held);
        order[j] = j;
    }
}

// A term's first eight bytes as one number that orders as they do, the
// missing ones as zero bytes. Two terms whose numbers differ are in the
// order of their numbers (a zero byte is the least, so a term that ends
// there sorts before every longer one, as it does); only equal numbers
// need the terms compared.
std::uint64_t orderingPrefix(const std::string& term) {
    std::uint64_t prefix = 0;
    const std::size_t n = std::min<std::size_t>(term.size(), 8);
    for (std::size_t i = 0; i < 8; ++i) {
        prefix = (prefix << 8) | (i < n ? static_cast<unsigned char>(term[i]) : 0u);
    }
    return prefix;
}

} // namespace

void sortTermList(std::vector<TermEntry>& list, SortOrder byTerm) {
    if (byTerm != kByCount && byTerm != kByTerm) {
        return;
    }
    std::vector<Keyed> keyed(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Counts are at least 1: the largest count gets the least key.
        keyed[i] = {byTerm == kByCount ? std::numeric_limits<std::uint32_t>::max() -
                                             static_cast<std::uint32_t>(list[i].count)
                                       : orderingPrefix(list[i].term),
                    static_cast<std::uint32_t>(i)};
    }
    if (byTerm == kByCount) {
        stableSortEntries(list, keyed, [](std::uint32_t, std::uint32_t) { return false; });
    } else {
        // std::string compares its chars as unsigned bytes (char_traits
        // compares through memcmp), a prefix before the longer text.
        stableSortEntries(list, keyed, [&](std::uint32_t a, std::uint32_t b) {
            return list[a].term < list[b].term;
        });
    }
}

} // namespace qelvon
