#include "analysis/corpus/kwic.h"

#include "analysis/analyzer/base_forms.h"
#include "analysis/corpus/field_rule.h"
#include "analysis/corpus/work_ranges.h"
#include "common/text_buffer.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <future>
#include <numeric>
#include <thread>

namespace qelvon {

namespace {

bool isTokenLine(std::string_view line) {
    return line.ends_with('\n') && !isClosingOutputLine(line);
}

// Whether a surface form holds a carriage return or a line feed, which a
// context leaves out.
bool holdsLineBreak(std::string_view surface) {
    return std::memchr(surface.data(), '\n', surface.size()) != nullptr ||
           std::memchr(surface.data(), '\r', surface.size()) != nullptr;
}

// Appends a surface form without its carriage returns and line feeds.
template <class Text> void appendWithoutLineBreaks(Text& out, std::string_view surface) {
    if (!holdsLineBreak(surface)) {
        out.insert(out.end(), surface.begin(), surface.end()); // nearly every surface form
        return;
    }
    for (const char c : surface) {
        if (c != '\r' && c != '\n') {
            out.push_back(c);
        }
    }
}

// The length in bytes of the text's first `n` characters.
std::size_t firstCharacters(std::string_view text, std::size_t n) {
    std::size_t i = 0;
    for (; n > 0 && i < text.size(); --n) {
        i += characterLength(text, i);
    }
    return i;
}

// Where a text is in a range's text block, until the block stops growing.
struct Place {
    std::size_t at = 0;
    std::size_t size = 0;
};

// Appends the context of `width` characters on one side of a key to text:
// the surface forms of the tokens from `from` on, walking by `step` (-1:
// leftwards), until the context is full; and, when sortKey is given, the
// words that reach into it, nearest first, each ended by a NUL (before every
// byte: a word sorts before every longer word it begins). Gives its place.
Place appendContext(std::vector<char>& text, const LineTable& lines,
                    const std::vector<std::uint32_t>& tokens, std::ptrdiff_t from,
                    std::ptrdiff_t step, std::size_t width, std::vector<std::string_view>& words,
                    std::string* sortKey) {
    words.clear();
    std::size_t characters = 0;
    for (std::ptrdiff_t t = from;
         t >= 0 && t < static_cast<std::ptrdiff_t>(tokens.size()) && characters < width;
         t += step) {
        const std::string_view word =
            surfaceOfLine(lines.line(tokens[static_cast<std::size_t>(t)]));
        for (std::size_t i = 0; i < word.size(); i += characterLength(word, i)) {
            characters += word[i] != '\r' && word[i] != '\n';
        }
        words.push_back(word);
    }
    if (sortKey != nullptr) {
        for (const std::string_view word : words) {
            appendWithoutLineBreaks(*sortKey, word);
            *sortKey += '\0';
        }
    }
    Place place{text.size(), 0};
    if (step < 0) {
        for (auto word = words.rbegin(); word != words.rend(); ++word) {
            appendWithoutLineBreaks(text, *word);
        }
    } else {
        for (const std::string_view word : words) {
            appendWithoutLineBreaks(text, word);
        }
    }
    place.size = text.size() - place.at;
    if (characters > width) {
        const std::string_view all(text.data() + place.at, place.size);
        if (step < 0) {
            // The last width characters: the first ones are passed over.
            const std::size_t drop = firstCharacters(all, characters - width);
            place.at += drop;
            place.size -= drop;
        } else {
            place.size = firstCharacters(all, width);
        }
    }
    return place;
}

// The file's line on which each sentence starts, counted from 1: the line
// feeds before it in the image the corpus was built from, or without one in
// the texts of the sentences before it. Counting goes on from the sentence
// asked for last, as the keys come in file order.
class LineCounter {
public:
    LineCounter(const Corpus& corpus, std::string_view image) : corpus_(&corpus), image_(image) {}

    std::int64_t start(std::int32_t sentence) {
        const std::string_view text = sentenceText(*corpus_, sentence);
        const std::less_equal<const char*> notAfter;
        if (!image_.empty() && notAfter(image_.data(), text.data()) &&
            notAfter(text.data(), image_.data() + image_.size())) {
            if (!notAfter(counted_, text.data())) {
                restart();
            }
            line_ += std::count(counted_, text.data(), '\n');
            counted_ = text.data();
            return line_;
        }
        if (sentence < countedTo_) {
            restart();
        }
        for (; countedTo_ < sentence; ++countedTo_) {
            const std::string_view before = sentenceText(*corpus_, countedTo_);
            line_ += std::count(before.begin(), before.end(), '\n');
        }
        return line_;
    }

private:
    void restart() {
        line_ = 1;
        counted_ = image_.data();
        countedTo_ = 1;
    }

    const Corpus* corpus_;
    std::string_view image_;
    std::int64_t line_ = 1;
    const char* counted_ = image_.data(); // the image is counted up to here
    std::int32_t countedTo_ = 1;          // the sentences before this one are counted
};

} // namespace

std::vector<std::uint32_t> sentenceTokens(const Corpus& corpus, std::int32_t n) {
    std::vector<std::uint32_t> tokens;
    sentenceTokens(corpus, n, tokens);
    return tokens;
}

void sentenceTokens(const Corpus& corpus, std::int32_t n, std::vector<std::uint32_t>& tokens) {
    tokens.clear();
    if (n < 1 || n > static_cast<std::int32_t>(corpus.sentences.size())) {
        return;
    }
    const LineTable& lines = corpus.sentences.lines();
    corpus.sentences.anyLine(static_cast<std::size_t>(n - 1), [&](std::uint32_t id) {
        if (isTokenLine(lines.line(id))) {
            tokens.push_back(id);
        }
        return false;
    });
}

namespace {

// The keys of hits [begin, end) of the search, in order. Each distinct line
// is matched once, the first time it comes.
std::vector<KeyHit> keysOfRange(const SearchState& state, const Corpus& corpus,
                                const PosFilter& filter, const std::vector<std::string_view>& terms,
                                std::size_t begin, std::size_t end) {
    std::vector<KeyHit> keys;
    const LineTable& lines = corpus.sentences.lines();
    std::string scratch;
    enum : std::uint8_t { kUnknown, kNoToken, kKey, kNoKey };
    std::vector<std::uint8_t> known(lines.size(), kUnknown);
    for (std::size_t h = begin; h < end; ++h) {
        const std::int32_t sentence = state.hitList[h].sentenceNumber;
        std::int32_t token = 0;
        corpus.sentences.anyLine(static_cast<std::size_t>(sentence - 1), [&](std::uint32_t id) {
            std::uint8_t& k = known[id];
            if (k == kUnknown) {
                const std::string_view line = lines.line(id);
                k = !isTokenLine(line) ? kNoToken
                    : filter.keeps(line, scratch) &&
                            tokenMatches(lines, id, state.searchField, terms, scratch)
                        ? kKey
                        : kNoKey;
            }
            if (k == kKey) {
                keys.push_back({sentence, token});
            }
            token += k != kNoToken;
            return false;
        });
    }
    return keys;
}

} // namespace

void findKeyHits(SearchState& state, const Corpus& corpus, const PosFilter& filter) {
    const std::vector<std::string_view> terms = termsOf(state);
    // Many hits are looked through in ranges on several threads, joined in
    // order.
    constexpr std::size_t kHitsPerRange = 4096;
    std::vector<std::vector<KeyHit>> parts = resultsOfRanges(
        state.hitList.size(), kHitsPerRange, [&](std::size_t begin, std::size_t end) {
            return keysOfRange(state, corpus, filter, terms, begin, end);
        });
    state.keyHits = std::move(parts[0]);
    for (std::size_t r = 1; r < parts.size(); ++r) {
        state.keyHits.insert(state.keyHits.end(), parts[r].begin(), parts[r].end());
    }
    state.keyHitsFound = true;
}

namespace {

// The rows of keys [begin, end), in order, their text and their sort keys.
struct RowsOfRange {
    std::vector<KwicRow> rows;
    std::vector<char> text;
    std::vector<std::string> sortKeys;
};

// lineOf has counted up to the first key's sentence (or before it).
RowsOfRange rowsOfRange(const Corpus& corpus, LineCounter lineOf, const std::vector<KeyHit>& keys,
                        std::size_t begin, std::size_t end, std::size_t width, KwicOrder order) {
    const LineTable& lines = corpus.sentences.lines();
    RowsOfRange out;
    struct Placed {
        std::int32_t sentence;
        std::int64_t line;
        Place left;
        std::string_view key;
        Place right;
    };
    std::vector<Placed> placed;
    placed.reserve(end - begin);
    // Two contexts a key, of two bytes a character at most (a guess for wide
    // contexts: their sentences end sooner).
    out.text.reserve((end - begin) * std::min<std::size_t>(4 * width, 256));
    std::int32_t sentence = 0; // whose tokens `tokens` holds
    std::vector<std::uint32_t> tokens;
    // Where each token's surface form is in the sentence's text: found one
    // after another (a surface form that is not found, as the analyzer may
    // spell a character otherwise, stays where the one before ended).
    std::vector<std::size_t> offsets;
    std::vector<std::string_view> words;
    const bool sortByContext = order == KwicOrder::kLeft || order == KwicOrder::kRight;
    for (std::size_t k = begin; k < end; ++k) {
        const KeyHit& key = keys[k];
        const std::string_view text = sentenceText(corpus, key.sentenceNumber);
        if (key.sentenceNumber != sentence) {
            sentence = key.sentenceNumber;
            sentenceTokens(corpus, sentence, tokens);
            offsets.clear();
            // Only a text with a line feed before its end needs them: in
            // any other every key is on the line the sentence starts on.
            const bool linesInside =
                text.size() > 1 && std::memchr(text.data(), '\n', text.size() - 1) != nullptr;
            std::size_t at = 0;
            for (const std::uint32_t id : linesInside ? tokens : std::vector<std::uint32_t>()) {
                const std::string_view surface = surfaceOfLine(lines.line(id));
                const std::size_t found =
                    surface.empty() ? std::string_view::npos : text.find(surface, at);
                offsets.push_back(found != std::string_view::npos ? found : at);
                if (found != std::string_view::npos) {
                    at = found + surface.size();
                }
            }
        }
        if (key.token < 0 || key.token >= static_cast<std::int32_t>(tokens.size())) {
            continue;
        }
        const auto t = static_cast<std::size_t>(key.token);
        std::string* sortKey = sortByContext ? &out.sortKeys.emplace_back() : nullptr;
        Placed row{};
        row.sentence = key.sentenceNumber;
        row.left = appendContext(out.text, lines, tokens, key.token - 1, -1, width, words,
                                 order == KwicOrder::kLeft ? sortKey : nullptr);
        row.right = appendContext(out.text, lines, tokens, key.token + 1, 1, width, words,
                                  order == KwicOrder::kRight ? sortKey : nullptr);
        row.key = surfaceOfLine(lines.line(tokens[t]));
        if (order == KwicOrder::kKey) {
            out.sortKeys.emplace_back(row.key);
        }
        // The key's line: that of its sentence's start, and one more for each
        // line feed before the key in the text.
        row.line = lineOf.start(key.sentenceNumber) +
                   (offsets.empty()
                        ? 0
                        : std::count(text.begin(),
                                     text.begin() + static_cast<std::ptrdiff_t>(offsets[t]), '\n'));
        placed.push_back(row);
    }
    // The text has stopped growing: the places become texts.
    out.rows.reserve(placed.size());
    const char* base = out.text.data();
    for (const Placed& row : placed) {
        out.rows.push_back({row.sentence,
                            row.line,
                            {base + row.left.at, row.left.size},
                            row.key,
                            {base + row.right.at, row.right.size}});
    }
    return out;
}

} // namespace

KwicRows kwicRows(const Corpus& corpus, std::string_view image, const std::vector<KeyHit>& keys,
                  std::size_t width, KwicOrder order) {
    // Many keys are put in context in ranges on several threads, each range
    // beginning with a sentence; the ranges' rows, each in order, are joined
    // in range order.
    constexpr std::size_t kKeysPerRange = 4096;
    const std::size_t count = keys.size();
    const std::size_t ranges = workRanges(count, kKeysPerRange);
    std::vector<std::size_t> starts;
    for (std::size_t r = 0; r < ranges; ++r) {
        std::size_t at = count * r / ranges;
        while (at > 0 && at < count && keys[at].sentenceNumber == keys[at - 1].sentenceNumber) {
            ++at;
        }
        starts.push_back(std::max(at, starts.empty() ? 0 : starts.back()));
    }
    starts.push_back(count);
    // Each range counts the lines from its own first sentence on, where one
    // pass over the sentences before has counted them.
    std::vector<LineCounter> counters;
    LineCounter lines(corpus, image);
    for (std::size_t r = 0; r < ranges; ++r) {
        if (starts[r] < count) {
            lines.start(keys[starts[r]].sentenceNumber);
        }
        counters.push_back(lines);
    }
    std::vector<std::future<RowsOfRange>> others;
    for (std::size_t r = 1; r < ranges; ++r) {
        others.push_back(std::async(std::launch::async, rowsOfRange, std::cref(corpus), counters[r],
                                    std::cref(keys), starts[r], starts[r + 1], width, order));
    }
    RowsOfRange first = rowsOfRange(corpus, counters[0], keys, starts[0], starts[1], width, order);
    KwicRows joined;
    joined.rows = std::move(first.rows);
    std::vector<std::string> sortKeys = std::move(first.sortKeys);
    // (A vector's storage moves with it: the rows' texts stay where they are.)
    joined.texts.push_back(std::move(first.text));
    std::vector<RowsOfRange> parts;
    std::size_t rowCount = joined.rows.size();
    for (auto& other : others) {
        parts.push_back(other.get());
        rowCount += parts.back().rows.size();
    }
    joined.rows.reserve(rowCount);
    for (RowsOfRange& part : parts) {
        joined.rows.insert(joined.rows.end(), part.rows.begin(), part.rows.end());
        sortKeys.insert(sortKeys.end(), std::make_move_iterator(part.sortKeys.begin()),
                        std::make_move_iterator(part.sortKeys.end()));
        joined.texts.push_back(std::move(part.text));
    }
    if (order == KwicOrder::kFile) {
        return joined;
    }
    std::vector<std::size_t> places(joined.rows.size());
    std::iota(places.begin(), places.end(), 0);
    // std::string compares as unsigned bytes, a prefix before the longer text.
    std::stable_sort(places.begin(), places.end(),
                     [&](std::size_t a, std::size_t b) { return sortKeys[a] < sortKeys[b]; });
    std::vector<KwicRow> sorted;
    sorted.reserve(places.size());
    for (std::size_t p : places) {
        sorted.push_back(joined.rows[p]);
    }
    joined.rows = std::move(sorted);
    return joined;
}

} // namespace qelvon
