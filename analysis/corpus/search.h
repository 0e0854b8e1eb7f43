// Finding the sentences whose tokens match the terms of a search text in
// one field of the analyzer's output: any of the terms separated by
// commas, every term of those joined by '+' (search_terms.h).
#pragma once

#include "analysis/corpus/corpus.h"
#include "analysis/corpus/search_terms.h"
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

// One token that a search's term matches, in a sentence it found: what a
// keyword-in-context row shows (kwic.h finds them).
struct KeyHit {
    std::int32_t sentenceNumber; // 1 for the file's first sentence
    std::int32_t token;          // the token's place among the sentence's tokens, from 0
};

// How a search text is taken: as typed (split into terms at the separators,
// '+' joining), or whole as one term, as a term picked from a term list is
// searched (、 and 1,000 are such terms).
enum class TermText : std::uint8_t { kTyped, kWhole };

struct SearchState {
    // The last non-empty search text, cut to size and, when typed,
    // comma-terminated; absent before the first search. termsOf splits it.
    std::optional<std::string> searchTerms;
    TermText termText = TermText::kTyped; // how searchTerms was taken
    // The field compared (field_rule.h): 0, 2 or 3 as the toggles choose
    // them, kConjugationFormField or kBaseFormField.
    int searchField = 0;
    // Every term must be in the sentence, whatever joins them (search --all).
    bool allTerms = false;
    // Whether each hit keeps a copy of its sentence's output; without, its
    // analysis is empty (the corpus holds the output, by the number).
    bool copyAnalyses = true;
    std::vector<SearchHit> hitList; // ascending sentenceNumber
    std::int32_t hitCount = 0;      // hitList.size()
    // The tokens of the hits that match a term, in file order, once found
    // (findKeyHits); every search empties them.
    std::vector<KeyHit> keyHits;
    bool keyHitsFound = false;
};

// The terms of the last search and which of them must be found together:
// as typed, or the one term (with allTerms, all in one group).
TermGroups termGroupsOf(const SearchState& state);
std::vector<std::string_view> termsOf(const SearchState& state);

// Empties the hits; for a non-empty searchText, stores its searchTerms and
// makes one hit for every sentence with token lines (closing lines
// excepted) whose compared fields match the terms: one of the terms alone,
// or every term of a group joined by '+' (of all the terms with
// allTerms). An empty text leaves searchTerms as they were. Returns true.
// (The window scrolls its result list back to the top after a search of a
// non-empty text.) With a filter, only the tokens it keeps can match
// (search --pos).
bool runSearch(SearchState& state, const Corpus& corpus, std::string_view searchText,
               const PosFilter& filter = {}, TermText termText = TermText::kTyped);

// Whether token line `id` of the corpus (a line ended by a line feed, not
// the closing line) has a compared field that matches one of the terms in
// field s: the rule the search, the colouring of its results and the
// keyword-in-context rows share. Gives the first such term's index in
// `term`.
bool tokenMatches(const LineTable& lines, std::uint32_t id, int s,
                  const std::vector<std::string_view>& terms, std::string& scratch,
                  std::size_t* term = nullptr);

} // namespace qelvon
