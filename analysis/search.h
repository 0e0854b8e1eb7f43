// Finding the sentences whose tokens match comma-separated terms in one
// field of the analyzer's output.
#pragma once

#include "analysis/corpus.h"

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
    std::int32_t hitScroll = 0;     // first visible hit; a search sets it to 0
};

// Empties the hits; for a non-empty searchText, stores its searchTerms,
// makes one hit for every sentence with a token line (closing lines
// excepted) whose compared field matches one of the terms, and sets
// hitScroll to 0. An empty text leaves searchTerms and hitScroll as they
// were. Returns true.
bool runSearch(SearchState& state, const Corpus& corpus, std::string_view searchText);

// Whether one sentence's output has a token line that matches a term in
// field s.
bool sentenceMatches(std::string_view analysis, int s, const std::vector<std::string_view>& terms,
                     std::string& scratch);

} // namespace qelvon
