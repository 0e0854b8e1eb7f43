// The corpus as lines of UTF-8 text, as the commands print them and the
// analysis window copies them to the clipboard: one place, so that both
// give the same lines. Terms and sentences are text of the file: their
// control characters are written escaped (displayText), as a terminal
// should get them.
#pragma once

#include "analysis/corpus/corpus.h"
#include "analysis/corpus/search.h"

#include <string>
#include <string_view>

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

// Sentence n's token lines (from 1), each with its five fields, without
// the closing "EOS" line.
std::string tokenLines(const Corpus& corpus, std::int32_t n);

} // namespace qelvon
