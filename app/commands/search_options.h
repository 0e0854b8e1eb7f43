// What the commands that search share (search, kwic): the terms from the
// command line in CP932, the warnings about what of them is left out, and
// the field chosen with --field.
#pragma once

#include "analysis/corpus/search.h"
#include "app/commands/engine_command_support.h"

#include <string>
#include <string_view>

namespace qelvon {

// Whether TERMS (the first positional argument) is given; when it is empty,
// says so on stderr with the usage.
bool termsGiven(const ParsedArgs& parsed, const char* usage);

// The search text in CP932, converted as the file's text is: a character
// CP932 has no code for becomes 〓, as it did in the file's analysis, and
// its term is named on stderr (after "qelvon COMMAND: "); bytes that are
// not UTF-8 are taken as CP932 bytes as they are.
std::string searchTextOf(const char* command, std::string_view utf8);

// Says on stderr what of the search text the search leaves out: the bytes
// past the limit and the terms past the limit.
void warnAboutIgnoredTerms(const char* command, std::string_view searchText);

// The field of a --field value (form, base, pos, conj; none given: form).
int searchFieldOf(const ParsedArgs& parsed);

// Says on stderr that the analyzer gives no base forms, when it gives none
// and base forms are asked for: they are then the surface forms.
void warnWithoutBaseForms(const AnalyzerBinding& analyzer, const char* what);

} // namespace qelvon
