// The search text as terms. The search and the colouring of its results
// split the same text the same way, through these functions.
//
// Terms are separated by a comma ',' as typed, by the commas an input
// method writes (、 and ，, which Anthy makes of ',') and by line breaks
// (a pasted list of one term per line). Each comma ends one term, so two
// in a row give an empty term; a line break ends the term before it but
// never makes an empty one: line breaks after a separator, after another
// line break or at the start are passed over. Nothing is trimmed.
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

// The terms of searchTerms in the order typed, separated as above; bytes
// after the last separator are no term, and terms beyond the first
// kSearchTermLimit are ignored.
std::vector<std::string_view> splitSearchTerms(std::string_view searchTerms);

} // namespace qelvon
