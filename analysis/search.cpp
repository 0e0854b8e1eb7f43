/*
 * Searches the corpus sentence by sentence: the search text becomes a list of terms, and each
 * sentence's output is checked line by line until one term matches the chosen field. Matching
 * sentences are copied into the state's hit list in corpus order.
 */
#include "analysis/search.h"

#include "analysis/field_rule.h"
#include "analysis/search_terms.h"

namespace qelvon {

bool sentenceMatches(std::string_view analysis, int s, const std::vector<std::string_view>& terms,
                     std::string& scratch) {
    std::size_t start = 0;
    // Only lines ended by a line feed are examined.
    for (std::size_t end = analysis.find('\n'); end != std::string_view::npos;
         start = end + 1, end = analysis.find('\n', start)) {
        std::string_view line = analysis.substr(start, end - start);
        if (isClosingLine(line)) {
            continue;
        }
        // The result may point into scratch, so it holds only until the next call and is tested
        // against all terms before the next line.
        std::string_view compared = comparedField(line, s, scratch);
        for (std::string_view term : terms) {
            if (fieldMatches(compared, s, term)) {
                return true;
            }
        }
    }
    return false;
}

bool runSearch(SearchState& state, const Corpus& corpus, std::string_view searchText) {
    state.hitList.clear();
    state.hitCount = 0;
    std::optional<std::string> searchTerms = makeSearchTerms(searchText);
    if (!searchTerms) {
        return true;
    }
    state.searchTerms = std::move(searchTerms);
    // Split only after the move, from the string that stays in state, because the terms are views
    // of its characters.
    std::vector<std::string_view> terms = splitSearchTerms(*state.searchTerms);
    std::string scratch;
    for (std::size_t i = 0; i < corpus.sentenceList.size(); ++i) {
        const Sentence& sentence = corpus.sentenceList[i];
        if (sentenceMatches(sentence.analysis, state.searchField, terms, scratch)) {
            state.hitList.push_back(SearchHit{sentence.analysis, static_cast<std::int32_t>(i + 1)});
            ++state.hitCount;
        }
    }
    state.hitScroll = 0;
    return true;
}

} // namespace qelvon
