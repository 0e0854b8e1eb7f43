// Which text of a token line a search compares, and how it matches a term.
// The search and the colouring of its results use the same rule.
#pragma once

#include <string>
#include <string_view>

namespace qelvon {

// The fields a search can compare: the three the search view's toggles
// choose (surface form, part of speech, conjugation type), the
// conjugation form (the fifth, which the 活用 list counts) and the base
// form, which is no field of the line: the corpus keeps it beside the line
// (the analyzer's format gives it as a sixth field).
inline constexpr int kSurfaceField = 0;
inline constexpr int kPartOfSpeechField = 2;
inline constexpr int kConjugationField = 3;
inline constexpr int kConjugationFormField = 4;
inline constexpr int kBaseFormField = 5;

// The compared text of one line (without its line feed) for field s: the
// line wrapped as tab, line, tab; the text after its (s + 1)-th tab up to
// the next tab; the whole wrapped text when it has fewer tabs than that.
// For s 3 and 4 each 0x81 0x45 (・) is made '/'. The result may point into
// `scratch`.
std::string_view comparedField(std::string_view line, int s, std::string& scratch);

// The compared text of a token: its base form (baseForm, as the line table
// gives it) for kBaseFormField, else comparedField of its line.
std::string_view comparedTokenText(std::string_view line, std::string_view baseForm, int s,
                                   std::string& scratch);

// The surface form and the base form match a term equal to them; other
// fields match a term they begin with (so the empty term matches every
// one).
bool fieldMatches(std::string_view compared, int s, std::string_view term);

// Whether the line is the analyzer's closing line: "EOS" alone, with no
// tab. A token line whose surface form is or holds "EOS" (the word in the
// text) is a token like any other.
bool isClosingLine(std::string_view line);

} // namespace qelvon
