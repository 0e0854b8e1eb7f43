// The search text as comma-separated terms. The search and the colouring of
// its results split the same text the same way, through these functions.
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

// The searchTerms of a search text: its first kSearchTextLimit bytes (cut
// at a CP932 character boundary) with a comma appended unless they end in
// one. Nothing for an empty text.
std::optional<std::string> makeSearchTerms(std::string_view searchText);

// The terms of searchTerms in the order typed: every comma ends one term
// (two commas in a row give an empty term; nothing is trimmed), bytes after
// the last comma are no term, and terms beyond the first kSearchTermLimit
// are ignored.
std::vector<std::string_view> splitSearchTerms(std::string_view searchTerms);

} // namespace qelvon
