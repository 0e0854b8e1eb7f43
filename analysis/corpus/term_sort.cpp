#include "analysis/corpus/term_sort.h"

#include <algorithm>

namespace qelvon {

void sortTermList(std::vector<TermEntry>& list, SortOrder byTerm) {
    if (byTerm == kByCount) {
        std::stable_sort(list.begin(), list.end(),
                         [](const TermEntry& a, const TermEntry& b) { return a.count > b.count; });
    } else if (byTerm == kByTerm) {
        // std::string compares its chars as unsigned bytes (char_traits
        // compares through memcmp), a prefix before the longer text.
        std::stable_sort(list.begin(), list.end(),
                         [](const TermEntry& a, const TermEntry& b) { return a.term < b.term; });
    }
}

} // namespace qelvon
