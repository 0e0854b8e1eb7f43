// Which text of a token line a search compares, and how it matches a term.
// The search and the colouring of its results use the same rule.
#pragma once

#include <string>
#include <string_view>

namespace qelvon {

// The fields a search can compare.
inline constexpr int kSurfaceField = 0;
inline constexpr int kPartOfSpeechField = 2;
inline constexpr int kConjugationField = 3;

// The compared text of one line (without its line feed) for field s: the
// line wrapped as tab, line, tab; the text after its (s + 1)-th tab up to
// the next tab; the whole wrapped text when it has fewer tabs than that.
// For s 3 each 0x81 0x45 (・) is made '/'. The result may point into
// `scratch`.
std::string_view comparedField(std::string_view line, int s, std::string& scratch);

// Field 0 matches a term equal to it; other fields match a term they begin
// with (so the empty term matches every one).
bool fieldMatches(std::string_view compared, int s, std::string_view term);

// Whether the line is the analyzer's closing line: "EOS" alone, with no
// tab. A token line whose surface form is or holds "EOS" (the word in the
// text) is a token like any other.
bool isClosingLine(std::string_view line);

} // namespace qelvon
