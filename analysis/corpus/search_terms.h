// The search text as terms. The search and the colouring of its results
// split the same text the same way, through these functions.
//
// Terms are separated by a comma ',' as typed, by the commas an input
// method writes (、 and ，, which Anthy makes of ',') and by line breaks
// (a pasted list of one term per line). Each comma ends one term, so two
// in a row give an empty term; a line break ends the term before it but
// never makes an empty one: line breaks after a separator, after another
// line break or at the start are passed over. Nothing is trimmed.
//
// A plus '+' (or ＋, which input methods write for it) between two terms
// joins them: the terms joined so must all be in one sentence (猫+吾輩),
// while the separators keep the choice between terms (猫+吾輩,犬: a sentence
// with 猫 and 吾輩, or one with 犬). A plus joins only between two
// characters of terms: at a term's start or end, or next to another plus,
// it is a character of the term (C++, +1).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelvon {

// With the appended comma and a terminating NUL, this much text fits the
// 1024-byte buffer that the search text is formatted into.
inline constexpr std::size_t kSearchTextLimit = 1022;
inline constexpr std::size_t kSearchTermLimit = 256;

// The length, 1 or 2, of the separator that starts at byte i of text: ',',
// 、, ，, CR or LF; 0 for anything else. i must start a character (the
// text walked from its start), since a trail byte can pass for a lead.
std::size_t separatorLength(std::string_view text, std::size_t i);

// The searchTerms of a search text: its first kSearchTextLimit bytes (cut
// at a CP932 character boundary) with a comma appended unless they end in
// a separator. Nothing for an empty text.
std::optional<std::string> makeSearchTerms(std::string_view searchText);

// The terms of searchTerms in the order typed, separated and joined as
// above; bytes after the last separator are no term, and terms beyond the
// first kSearchTermLimit are ignored (with the whole group they are in, so
// that no group is searched with fewer terms than it has).
std::vector<std::string_view> splitSearchTerms(std::string_view searchTerms);

// The same terms and which of them are joined: group g is the terms from
// groupEnds[g - 1] (0 for the first) to groupEnds[g]; a group of one term
// is a term alone.
struct TermGroups {
    std::vector<std::string_view> terms;
    std::vector<std::size_t> groupEnds;
    // Whether some group joins two terms or more.
    bool joins() const { return groupEnds.size() < terms.size(); }
};
// (limit: the most terms kept, for counting what the search leaves out.)
TermGroups splitSearchTermGroups(std::string_view searchTerms,
                                 std::size_t limit = kSearchTermLimit);

// The length, 1 or 2, of the plus that starts at byte i of text ('+' or
// ＋); 0 for anything else. i must start a character.
std::size_t plusLength(std::string_view text, std::size_t i);

} // namespace qelvon
