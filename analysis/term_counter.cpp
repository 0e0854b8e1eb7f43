/*
 * Counts terms into a list through a map from term to entry index. Between construction and finish
 * the entries stand oldest first, so new ones append without shifting the stored indices.
 */
#include "analysis/term_counter.h"

#include <algorithm>

namespace qelvon {

TermCounter::TermCounter(TermList& list) : list_(list) {
    // Entries already listed (newest first) keep counting.
    index_.reserve(list_.entries.size());
    std::reverse(list_.entries.begin(), list_.entries.end());
    for (std::size_t i = 0; i < list_.entries.size(); ++i) {
        index_.emplace(list_.entries[i].term, static_cast<std::uint32_t>(i));
    }
}

void TermCounter::count(std::string_view field) {
    auto found = index_.find(field);
    if (found != index_.end()) {
        ++list_.entries[found->second].count;
    } else {
        // The size before the push_back is the new entry's index, so the map is filled first.
        index_.emplace(std::string(field), static_cast<std::uint32_t>(list_.entries.size()));
        list_.entries.push_back(TermEntry{std::string(field), 1});
        ++list_.distinct;
    }
    ++list_.total;
}

void TermCounter::finish() {
    std::reverse(list_.entries.begin(), list_.entries.end());
    index_.clear();
}

} // namespace qelvon
