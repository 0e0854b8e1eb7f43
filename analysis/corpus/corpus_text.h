// The corpus as lines of UTF-8 text, as the commands print them and the
// analysis window copies them to the clipboard: one place, so that both
// give the same lines. Terms and sentences are text of the file: their
// control characters are written escaped (displayText), as a terminal
// should get them.
#pragma once

#include "analysis/corpus/corpus.h"
#include "analysis/corpus/kwic.h"
#include "analysis/corpus/search.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qelvon {

// A sentence's text without its line end (LF, or CR LF).
std::string_view withoutLineEnd(std::string_view text);

// "term<TAB>count" a line, for every entry in the list's order.
std::string termListLines(const TermList& list);

// "sentence<TAB>text" a line, for every hit: its number and its text
// without the line end.
std::string hitLines(const Corpus& corpus, const SearchState& search);

// "sentence<TAB>left<TAB>key<TAB>right" a line, for every key the search
// found (findKeyHits), its contexts of kwicWidth characters (kwic.h).
inline constexpr std::size_t kKwicWidth = 20;
std::string kwicLines(const Corpus& corpus, const SearchState& search);

// A text made in parts: the parts one after another are the text.
struct TextParts {
    std::vector<std::string> parts;
    std::size_t size() const;
    std::string joined() const;
};

// The keys in context as `qelvon kwic` prints them: one row a line, the
// left context right-aligned to the width of `width` full-width
// characters (each character as many columns as its CP932 bytes: two for a
// full-width one, one for ASCII and half-width katakana, as a terminal
// shows them; an escaped control character as its escape's), the key
// between two spaces, the right context.
// The text comes in parts, in order (see TextParts).
TextParts kwicText(const std::vector<KwicRow>& rows, std::size_t width);

// The text of rows [0, count), made in ranges on several threads (part
// gives that of rows [begin, end)): many rows take longer to write out
// than to find. The parts, in order, are the text; they are written one
// after another rather than joined into one block first, which would copy
// every byte once more (some 9 MB for kwic's rows of の in an 8 MB text).
TextParts textInRanges(std::size_t count,
                       const std::function<std::string(std::size_t, std::size_t)>& part);

// Sentence n's token lines (from 1), each with its five fields, without
// the closing "EOS" line.
std::string tokenLines(const Corpus& corpus, std::int32_t n);

} // namespace qelvon
