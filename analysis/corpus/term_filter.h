// Choosing what the term lists and the searches count: the tokens of some
// parts of speech only, and the lists without the terms of a stop list.
// The commands that list terms, search and compare share these.
#pragma once

#include "analysis/corpus/corpus.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace qelvon {

// The part of speech of a token line (with or without its line feed) as the
// 品詞 list shows it: its third field, each 0x81 0x5E (／) read as '/'.
// Empty for a line of fewer than three fields. May point into scratch.
std::string_view partOfSpeechOf(std::string_view line, std::string& scratch);

// Keeps the tokens whose part of speech begins with one of its prefixes
// (CP932); without prefixes it keeps every token.
class PosFilter {
public:
    PosFilter() = default;
    // The prefixes as given, empty ones left out.
    explicit PosFilter(const std::vector<std::string>& prefixes);

    bool keepsAll() const { return prefixes_.empty(); }
    const std::vector<std::string>& prefixes() const { return prefixes_; }

    // Whether the token of this line is kept. The closing line "EOS" is no
    // token: only a filter that keeps all keeps it.
    bool keeps(std::string_view line, std::string& scratch) const;

    // The prefixes that begin no token's part of speech in the corpus, in
    // the order given.
    std::vector<std::string> unmatched(const Corpus& corpus) const;

private:
    std::vector<std::string> prefixes_;
};

// Terms left out of the lists, one a line of a text (CP932; a line's CR
// before its LF dropped, empty lines passed over).
class StopList {
public:
    StopList() = default;
    explicit StopList(std::string_view text);
    bool contains(std::string_view term) const { return terms_.count(std::string(term)) != 0; }
    std::size_t size() const { return terms_.size(); }

private:
    std::unordered_set<std::string> terms_;
};

// Removes the entries whose term is in the stop list; the list's distinct
// and total become those of the entries that stay.
void removeStopTerms(TermList& list, const StopList& stop);

// The four term lists as the build counts them, of the tokens that the
// filter keeps only, sorted by count. Terms are listed in the order of
// their first kept token, as the build lists them, so with a filter that
// keeps all, the lists equal the corpus's own (for outputs that the build
// reads line by line, which is every output that does not begin with a tab
// or a line feed).
struct TermLists {
    TermList form;
    TermList pos;
    TermList conj;
    TermList base;
};
TermLists countTermLists(const Corpus& corpus, const PosFilter& filter);

} // namespace qelvon
