#include "analysis/corpus/search.h"

#include "analysis/corpus/field_rule.h"
#include "analysis/corpus/search_terms.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <thread>

namespace qelvon {

namespace {

// Whether one line of an output, with its line feed, is a token line that
// matches a term in field s. Only lines ended by a line feed are examined.
bool lineMatches(std::string_view line, int s, const std::vector<std::string_view>& terms,
                 std::string& scratch) {
    if (!line.ends_with('\n')) {
        return false;
    }
    line.remove_suffix(1);
    if (isClosingLine(line)) {
        return false;
    }
    std::string_view compared = comparedField(line, s, scratch);
    for (std::string_view term : terms) {
        if (fieldMatches(compared, s, term)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool sentenceMatches(std::string_view analysis, int s, const std::vector<std::string_view>& terms,
                     std::string& scratch) {
    for (std::size_t at = 0; at < analysis.size();) {
        const std::size_t feed = analysis.find('\n', at);
        const std::size_t end = feed == std::string_view::npos ? analysis.size() : feed + 1;
        if (lineMatches(analysis.substr(at, end - at), s, terms, scratch)) {
            return true;
        }
        at = end;
    }
    return false;
}

namespace {

// The hits among sentences [begin, end) of the corpus, in order. A line is
// matched once, the first time it comes: the corpus keeps each distinct
// line once and the sentences as runs of their numbers.
std::vector<SearchHit> searchRange(const Corpus& corpus, std::size_t begin, std::size_t end, int s,
                                   const std::vector<std::string_view>& terms,
                                   const PosFilter& filter) {
    std::vector<SearchHit> hits;
    std::string scratch;
    const LineTable& lines = corpus.sentences.lines();
    enum : std::uint8_t { kUnknown, kMatches, kDoesNot };
    std::vector<std::uint8_t> known(lines.size(), kUnknown);
    for (std::size_t i = begin; i < end; ++i) {
        const bool matches = corpus.sentences.anyLine(i, [&](std::uint32_t id) {
            std::uint8_t& k = known[id];
            if (k == kUnknown) {
                const std::string_view line = lines.line(id);
                k = filter.keeps(line, scratch) && lineMatches(line, s, terms, scratch) ? kMatches
                                                                                        : kDoesNot;
            }
            return k == kMatches;
        });
        if (matches) {
            hits.push_back(
                SearchHit{corpus.sentences.analysis(i), static_cast<std::int32_t>(i + 1)});
        }
    }
    return hits;
}

} // namespace

bool runSearch(SearchState& state, const Corpus& corpus, std::string_view searchText,
               const PosFilter& filter) {
    state.hitList.clear();
    state.hitCount = 0;
    std::optional<std::string> searchTerms = makeSearchTerms(searchText);
    if (!searchTerms) {
        return true;
    }
    state.searchTerms = std::move(searchTerms);
    std::vector<std::string_view> terms = splitSearchTerms(*state.searchTerms);

    // A large corpus is searched in ranges on several threads (the work
    // is reading memory); the ranges' hits, each in order, are joined in
    // range order, so the hits stay in ascending sentence number.
    constexpr std::size_t kSentencesPerRange = 8192;
    const std::size_t count = corpus.sentences.size();
    std::size_t ranges = std::clamp<std::size_t>(count / kSentencesPerRange, 1,
                                                 std::max(1u, std::thread::hardware_concurrency()));
    ranges = std::min<std::size_t>(ranges, 8);
    std::vector<std::future<std::vector<SearchHit>>> others;
    for (std::size_t r = 1; r < ranges; ++r) {
        others.push_back(std::async(std::launch::async, searchRange, std::cref(corpus),
                                    count * r / ranges, count * (r + 1) / ranges, state.searchField,
                                    std::cref(terms), std::cref(filter)));
    }
    state.hitList = searchRange(corpus, 0, count / ranges, state.searchField, terms, filter);
    for (auto& other : others) {
        std::vector<SearchHit> hits = other.get();
        state.hitList.insert(state.hitList.end(), std::make_move_iterator(hits.begin()),
                             std::make_move_iterator(hits.end()));
    }
    state.hitCount = static_cast<std::int32_t>(state.hitList.size());
    return true;
}

} // namespace qelvon
