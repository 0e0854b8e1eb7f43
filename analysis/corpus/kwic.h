// Keywords in context: every token of a search's hits that matches one of
// its terms (the key), with the words before and after it in its sentence,
// as `qelvon kwic` prints them and the search view's KWIC rows show them.
#pragma once

#include "analysis/corpus/corpus.h"
#include "analysis/corpus/search.h"
#include "analysis/corpus/term_filter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qelvon {

// The token lines of sentence n (from 1) in order, as numbers of the
// corpus's line table: every line ended by a line feed but the closing
// "EOS" line.
std::vector<std::uint32_t> sentenceTokens(const Corpus& corpus, std::int32_t n);
// The same into `tokens`, whose storage is kept for the next sentence.
void sentenceTokens(const Corpus& corpus, std::int32_t n, std::vector<std::uint32_t>& tokens);

// Finds the keys of the search's hits into state.keyHits (keyHitsFound
// set): in each hit sentence, in order, every token that the filter keeps
// and whose compared field matches one of the search's terms, the tokens
// that the result list colours.
void findKeyHits(SearchState& state, const Corpus& corpus, const PosFilter& filter = {});

// How the rows are ordered: in file order, or by the key's surface form,
// by the words before it (the nearest first) or by the words after it;
// rows equal so keep their file order. Words and keys are compared by their
// CP932 bytes, as the term lists are sorted by term.
enum class KwicOrder : std::uint8_t { kFile, kKey, kLeft, kRight };

// One key in its context (CP932 texts, held by the KwicRows it is in).
struct KwicRow {
    std::int32_t sentence;  // the sentence's number, from 1
    std::int64_t line;      // the file's line the key is on, from 1
    std::string_view left;  // at most width characters before the key
    std::string_view key;   // the key's surface form
    std::string_view right; // at most width characters after it
};

// Rows and the text they point into.
struct KwicRows {
    std::vector<KwicRow> rows;
    std::vector<std::vector<char>> texts; // the rows' texts, in blocks of their own
};

// The rows of the keys: each context the surface forms of the sentence's
// tokens before (after) the key, joined, carriage returns and line feeds
// left out, cut to its last (first) `width` CP932 characters; so a context
// never runs into another sentence. `image` is the text the corpus was
// built from (FileImage's first size bytes), for the line numbers; without
// it (a corpus given by hand) the lines are counted in the sentences'
// texts. "left" and "right" sort by the words of the context, each whole.
// The key's surface form is the one in the corpus.
KwicRows kwicRows(const Corpus& corpus, std::string_view image, const std::vector<KeyHit>& keys,
                  std::size_t width, KwicOrder order);

} // namespace qelvon
