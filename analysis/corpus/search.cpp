#include "analysis/corpus/search.h"

#include "analysis/corpus/field_rule.h"
#include "analysis/corpus/work_ranges.h"
#include "common/text_buffer.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace qelvon {

namespace {

// The token line without its line feed; nothing for a line that is no
// token: one not ended by a line feed (only such lines are examined) or the
// closing line.
std::optional<std::string_view> tokenLine(std::string_view line) {
    if (!line.ends_with('\n')) {
        return std::nullopt;
    }
    line.remove_suffix(1);
    if (isClosingLine(line)) {
        return std::nullopt;
    }
    return line;
}

// The compared text of token line id in field s; nothing for a line that
// is no token.
std::optional<std::string_view> comparedTextOf(const LineTable& lines, std::uint32_t id, int s,
                                               std::string& scratch) {
    const std::optional<std::string_view> line = tokenLine(lines.line(id));
    if (!line) {
        return std::nullopt;
    }
    return comparedTokenText(*line, s == kBaseFormField ? lines.baseForm(id) : std::string_view(),
                             s, scratch);
}

} // namespace

bool tokenMatches(const LineTable& lines, std::uint32_t id, int s,
                  const std::vector<std::string_view>& terms, std::string& scratch,
                  std::size_t* term) {
    const std::optional<std::string_view> compared = comparedTextOf(lines, id, s, scratch);
    if (!compared) {
        return false;
    }
    for (std::size_t t = 0; t < terms.size(); ++t) {
        if (fieldMatches(*compared, s, terms[t])) {
            if (term != nullptr) {
                *term = t;
            }
            return true;
        }
    }
    return false;
}

TermGroups termGroupsOf(const SearchState& state) {
    TermGroups groups;
    if (!state.searchTerms) {
        return groups;
    }
    if (state.termText == TermText::kWhole) {
        groups.terms = {*state.searchTerms};
        groups.groupEnds = {1};
    } else {
        groups = splitSearchTermGroups(*state.searchTerms);
    }
    if (state.allTerms && !groups.terms.empty()) {
        groups.groupEnds = {groups.terms.size()};
    }
    return groups;
}

std::vector<std::string_view> termsOf(const SearchState& state) {
    return termGroupsOf(state).terms;
}

namespace {

struct Query {
    int field;
    const TermGroups& groups;
    const PosFilter& filter;
    bool copyAnalyses;
};

SearchHit hitOf(const Corpus& corpus, std::size_t i, const Query& query) {
    return {query.copyAnalyses ? corpus.sentences.analysis(i) : std::string(),
            static_cast<std::int32_t>(i + 1)};
}

// The hits among sentences [begin, end) of the corpus, in order, for a
// search of terms alone: a sentence is a hit at its first token that
// matches a term. A line is matched once, the first time it comes: the
// corpus keeps each distinct line once and the sentences as runs of their
// numbers.
std::vector<SearchHit> searchAnyTerm(const Corpus& corpus, std::size_t begin, std::size_t end,
                                     const Query& query) {
    std::vector<SearchHit> hits;
    std::string scratch;
    const LineTable& lines = corpus.sentences.lines();
    enum : std::uint8_t { kUnknown, kMatches, kDoesNot };
    std::vector<std::uint8_t> known(lines.size(), kUnknown);
    for (std::size_t i = begin; i < end; ++i) {
        const bool matches = corpus.sentences.anyLine(i, [&](std::uint32_t id) {
            std::uint8_t& k = known[id];
            if (k == kUnknown) {
                k = query.filter.keeps(lines.line(id), scratch) &&
                            tokenMatches(lines, id, query.field, query.groups.terms, scratch)
                        ? kMatches
                        : kDoesNot;
            }
            return k == kMatches;
        });
        if (matches) {
            hits.push_back(hitOf(corpus, i, query));
        }
    }
    return hits;
}

// The same for a search with joined terms: a sentence is a hit once its
// tokens have matched every term of one group. Each distinct line's terms
// are found once, as a set of bits, one word of 64 terms after another.
std::vector<SearchHit> searchJoinedTerms(const Corpus& corpus, std::size_t begin, std::size_t end,
                                         const Query& query) {
    std::vector<SearchHit> hits;
    std::string scratch;
    const LineTable& lines = corpus.sentences.lines();
    const std::vector<std::string_view>& terms = query.groups.terms;
    const std::size_t words = (terms.size() + 63) / 64;
    // The terms of each group, as the same sets.
    std::vector<std::uint64_t> groupBits(query.groups.groupEnds.size() * words, 0);
    for (std::size_t g = 0, t = 0; g < query.groups.groupEnds.size(); ++g) {
        for (; t < query.groups.groupEnds[g]; ++t) {
            groupBits[g * words + t / 64] |= std::uint64_t{1} << (t % 64);
        }
    }
    std::vector<std::uint64_t> lineBits(lines.size() * words, 0);
    std::vector<bool> known(lines.size(), false);
    std::vector<std::uint64_t> found(words);
    for (std::size_t i = begin; i < end; ++i) {
        std::fill(found.begin(), found.end(), 0);
        const bool matches = corpus.sentences.anyLine(i, [&](std::uint32_t id) {
            std::uint64_t* bits = lineBits.data() + std::size_t{id} * words;
            if (!known[id]) {
                known[id] = true;
                const std::optional<std::string_view> compared =
                    query.filter.keeps(lines.line(id), scratch)
                        ? comparedTextOf(lines, id, query.field, scratch)
                        : std::nullopt;
                for (std::size_t t = 0; compared && t < terms.size(); ++t) {
                    if (fieldMatches(*compared, query.field, terms[t])) {
                        bits[t / 64] |= std::uint64_t{1} << (t % 64);
                    }
                }
            }
            bool any = false;
            for (std::size_t w = 0; w < words; ++w) {
                any = any || bits[w] != 0;
                found[w] |= bits[w];
            }
            if (!any) {
                return false;
            }
            for (std::size_t g = 0; g < query.groups.groupEnds.size(); ++g) {
                bool all = true;
                for (std::size_t w = 0; w < words && all; ++w) {
                    const std::uint64_t wanted = groupBits[g * words + w];
                    all = (found[w] & wanted) == wanted;
                }
                if (all) {
                    return true;
                }
            }
            return false;
        });
        if (matches) {
            hits.push_back(hitOf(corpus, i, query));
        }
    }
    return hits;
}

std::vector<SearchHit> searchRange(const Corpus& corpus, std::size_t begin, std::size_t end,
                                   const Query& query) {
    return query.groups.joins() ? searchJoinedTerms(corpus, begin, end, query)
                                : searchAnyTerm(corpus, begin, end, query);
}

} // namespace

bool runSearch(SearchState& state, const Corpus& corpus, std::string_view searchText,
               const PosFilter& filter, TermText termText) {
    state.hitList.clear();
    state.hitCount = 0;
    state.keyHits.clear();
    state.keyHitsFound = false;
    std::optional<std::string> searchTerms;
    if (termText == TermText::kWhole && !searchText.empty()) {
        searchTerms =
            std::string(searchText.substr(0, cutAtCharacter(searchText, kSearchTextLimit)));
    } else {
        searchTerms = makeSearchTerms(searchText);
    }
    if (!searchTerms) {
        return true;
    }
    state.searchTerms = std::move(searchTerms);
    state.termText = termText;
    const TermGroups groups = termGroupsOf(state);
    const Query query{state.searchField, groups, filter, state.copyAnalyses};

    // A large corpus is searched in ranges on several threads (the work
    // is reading memory); the ranges' hits, each in order, are joined in
    // range order, so the hits stay in ascending sentence number.
    constexpr std::size_t kSentencesPerRange = 8192;
    std::vector<std::vector<SearchHit>> parts = resultsOfRanges(
        corpus.sentences.size(), kSentencesPerRange,
        [&](std::size_t begin, std::size_t end) { return searchRange(corpus, begin, end, query); });
    state.hitList = std::move(parts[0]);
    for (std::size_t r = 1; r < parts.size(); ++r) {
        state.hitList.insert(state.hitList.end(), std::make_move_iterator(parts[r].begin()),
                             std::make_move_iterator(parts[r].end()));
    }
    state.hitCount = static_cast<std::int32_t>(state.hitList.size());
    return true;
}

} // namespace qelvon
