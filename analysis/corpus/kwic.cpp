#include "analysis/corpus/kwic.h"

#include "analysis/analyzer/base_forms.h"
#include "analysis/corpus/field_rule.h"
#include "common/text_buffer.h"

#include <algorithm>
#include <functional>
#include <numeric>

namespace qelvon {

namespace {

bool isTokenLine(std::string_view line) {
    return line.ends_with('\n') && !isClosingOutputLine(line);
}

// A surface form as a context holds it: without carriage returns and line
// feeds.
void appendWithoutLineBreaks(std::string& out, std::string_view surface) {
    for (const char c : surface) {
        if (c != '\r' && c != '\n') {
            out += c;
        }
    }
}

// How many CP932 characters text holds, walked from its start.
std::size_t characterCount(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); i += characterLength(text, i)) {
        ++n;
    }
    return n;
}

// The length in bytes of the text's first `n` characters.
std::size_t firstCharacters(std::string_view text, std::size_t n) {
    std::size_t i = 0;
    for (; n > 0 && i < text.size(); --n) {
        i += characterLength(text, i);
    }
    return i;
}

// The text without its first `drop` characters.
std::string_view withoutFirstCharacters(std::string_view text, std::size_t drop) {
    return text.substr(firstCharacters(text, drop));
}

// What a key's context is made of: the words before and after it, the
// nearest first, as many as reach into the context, and the context.
struct Context {
    std::string text;
    std::string sortKey; // the words, nearest first, each ended by a NUL
};

// The context of `width` characters on one side of the key: the surface
// forms of the tokens from `from` on, walking by `step` (-1: leftwards),
// until the context is full.
Context contextOf(const LineTable& lines, const std::vector<std::uint32_t>& tokens,
                  std::ptrdiff_t from, std::ptrdiff_t step, std::size_t width) {
    std::vector<std::string> words;
    std::size_t characters = 0;
    for (std::ptrdiff_t t = from;
         t >= 0 && t < static_cast<std::ptrdiff_t>(tokens.size()) && characters < width;
         t += step) {
        std::string word;
        appendWithoutLineBreaks(word,
                                surfaceOfLine(lines.line(tokens[static_cast<std::size_t>(t)])));
        characters += characterCount(word);
        words.push_back(std::move(word));
    }
    Context context;
    for (const std::string& word : words) {
        context.sortKey += word;
        context.sortKey += '\0'; // before every byte: a word before every longer one it begins
    }
    if (step < 0) {
        std::reverse(words.begin(), words.end());
    }
    for (const std::string& word : words) {
        context.text += word;
    }
    if (characters > width) {
        context.text = step < 0
                           ? std::string(withoutFirstCharacters(context.text, characters - width))
                           : context.text.substr(0, firstCharacters(context.text, width));
    }
    return context;
}

// The file's line on which each sentence starts, counted from 1: the line
// feeds before it in the image the corpus was built from, or without one in
// the texts of the sentences before it. Counting goes on from the sentence
// asked for last, as the keys come in file order.
class LineCounter {
public:
    LineCounter(const Corpus& corpus, std::string_view image) : corpus_(corpus), image_(image) {}

    std::int64_t start(std::int32_t sentence) {
        const std::string_view text = sentenceText(corpus_, sentence);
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
            const std::string_view before = sentenceText(corpus_, countedTo_);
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

    const Corpus& corpus_;
    std::string_view image_;
    std::int64_t line_ = 1;
    const char* counted_ = image_.data(); // the image is counted up to here
    std::int32_t countedTo_ = 1;          // the sentences before this one are counted
};

} // namespace

std::vector<std::uint32_t> sentenceTokens(const Corpus& corpus, std::int32_t n) {
    std::vector<std::uint32_t> tokens;
    if (n < 1 || n > static_cast<std::int32_t>(corpus.sentences.size())) {
        return tokens;
    }
    const LineTable& lines = corpus.sentences.lines();
    corpus.sentences.anyLine(static_cast<std::size_t>(n - 1), [&](std::uint32_t id) {
        if (isTokenLine(lines.line(id))) {
            tokens.push_back(id);
        }
        return false;
    });
    return tokens;
}

void findKeyHits(SearchState& state, const Corpus& corpus, const PosFilter& filter) {
    state.keyHits.clear();
    const std::vector<std::string_view> terms = termsOf(state);
    const LineTable& lines = corpus.sentences.lines();
    std::string scratch;
    for (const SearchHit& hit : state.hitList) {
        std::int32_t token = 0;
        corpus.sentences.anyLine(
            static_cast<std::size_t>(hit.sentenceNumber - 1), [&](std::uint32_t id) {
                if (!isTokenLine(lines.line(id))) {
                    return false;
                }
                if (filter.keeps(lines.line(id), scratch) &&
                    tokenMatches(lines, id, state.searchField, terms, scratch)) {
                    state.keyHits.push_back({hit.sentenceNumber, token});
                }
                ++token;
                return false;
            });
    }
    state.keyHitsFound = true;
}

std::vector<KwicRow> kwicRows(const Corpus& corpus, std::string_view image,
                              const std::vector<KeyHit>& keys, std::size_t width, KwicOrder order) {
    const LineTable& lines = corpus.sentences.lines();
    std::vector<KwicRow> rows;
    std::vector<std::string> sortKeys;
    rows.reserve(keys.size());
    LineCounter lineOf(corpus, image);
    std::int32_t sentence = 0; // whose tokens `tokens` holds
    std::vector<std::uint32_t> tokens;
    for (const KeyHit& key : keys) {
        if (key.sentenceNumber != sentence) {
            sentence = key.sentenceNumber;
            tokens = sentenceTokens(corpus, sentence);
        }
        if (key.token < 0 || key.token >= static_cast<std::int32_t>(tokens.size())) {
            continue;
        }
        KwicRow row;
        row.sentence = key.sentenceNumber;
        const Context left = contextOf(lines, tokens, key.token - 1, -1, width);
        const Context right = contextOf(lines, tokens, key.token + 1, 1, width);
        row.left = left.text;
        row.right = right.text;
        row.key =
            std::string(surfaceOfLine(lines.line(tokens[static_cast<std::size_t>(key.token)])));
        // The key's line: that of its sentence's start, and one more for each
        // line feed before the key in the text, where the surface forms
        // before it are found one after another.
        const std::string_view text = sentenceText(corpus, key.sentenceNumber);
        std::size_t at = 0;
        for (std::int32_t t = 0; t <= key.token; ++t) {
            const std::string_view surface =
                surfaceOfLine(lines.line(tokens[static_cast<std::size_t>(t)]));
            const std::size_t found =
                surface.empty() ? std::string_view::npos : text.find(surface, at);
            if (found != std::string_view::npos) {
                at = t < key.token ? found + surface.size() : found;
            }
        }
        row.line = lineOf.start(key.sentenceNumber) +
                   std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
        switch (order) {
        case KwicOrder::kFile:
            break;
        case KwicOrder::kKey:
            sortKeys.push_back(row.key);
            break;
        case KwicOrder::kLeft:
            sortKeys.push_back(left.sortKey);
            break;
        case KwicOrder::kRight:
            sortKeys.push_back(right.sortKey);
            break;
        }
        rows.push_back(std::move(row));
    }
    if (order == KwicOrder::kFile) {
        return rows;
    }
    std::vector<std::size_t> places(rows.size());
    std::iota(places.begin(), places.end(), 0);
    // std::string compares as unsigned bytes, a prefix before the longer text.
    std::stable_sort(places.begin(), places.end(),
                     [&](std::size_t a, std::size_t b) { return sortKeys[a] < sortKeys[b]; });
    std::vector<KwicRow> sorted;
    sorted.reserve(rows.size());
    for (std::size_t p : places) {
        sorted.push_back(std::move(rows[p]));
    }
    return sorted;
}

} // namespace qelvon
