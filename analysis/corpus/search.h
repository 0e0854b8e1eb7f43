// Finding the sentences whose tokens match comma-separated terms in one
// field of the analyzer's output.
#pragma once

#include "analysis/corpus/corpus.h"
#include "analysis/corpus/term_filter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelvon {

struct SearchHit {
    std::string analysis;        // a copy of the matching sentence's output
    std::int32_t sentenceNumber; // 1 for the file's first sentence
};

struct SearchState {
    // The last non-empty search text, cut to size and comma-terminated;
    // absent before the first search. Split it with splitSearchTerms.
    std::optional<std::string> searchTerms;
    int searchField = 0;            // 0, 2 or 3: see field_rule.h
    std::vector<SearchHit> hitList; // ascending sentenceNumber
    std::int32_t hitCount = 0;      // hitList.size()
};

// The analyzer's output of a hit's sentence. The result list reads it
// through this, whatever holds it.
inline std::string_view hitAnalysis(const Corpus&, const SearchHit& hit) {
    return hit.analysis;
}

// Empties the hits; for a non-empty searchText, stores its searchTerms and
// makes one hit for every sentence with a token line (closing lines
// excepted) whose compared field matches one of the terms. An empty text
// leaves searchTerms as they were. Returns true. (The window scrolls its
// result list back to the top after a search of a non-empty text.)
// With a filter, only the tokens it keeps can match (search --pos).
bool runSearch(SearchState& state, const Corpus& corpus, std::string_view searchText,
               const PosFilter& filter = {});

// Whether one sentence's output has a token line that matches a term in
// field s.
bool sentenceMatches(std::string_view analysis, int s, const std::vector<std::string_view>& terms,
                     std::string& scratch);

} // namespace qelvon
