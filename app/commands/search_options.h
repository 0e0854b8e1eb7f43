// What the commands that search share (search, kwic): the check of TERMS
// and the search of FILE's corpus, with the warnings about what of the
// terms is left out.
#pragma once

#include "analysis/corpus/search.h"
#include "app/commands/engine_command_support.h"
#include "app/commands/list_options.h"

#include <string>
#include <string_view>

namespace qelvon {

class Program;

// Whether TERMS (the first positional argument) is given; when it is empty,
// says so on stderr with the usage.
bool termsGiven(const ParsedArgs& parsed, const char* usage);

// Says on stderr that the analyzer gives no base forms, when it gives none
// and base forms are asked for: they are then the surface forms.
void warnWithoutBaseForms(const AnalyzerBinding& analyzer, const char* what);

// What search and kwic do before their output: take the search text of
// TERMS (saying what of it is left out), build the corpus of FILE (the
// second positional argument) into corpus and image, and search it in the
// --field chosen, among the tokens --pos keeps (saying when base forms or
// prefixes are missing). state's other settings are the caller's. Returns
// 0, or buildCorpusOfFile's status after its message.
int searchCorpusOfFile(Program& program, const char* command, const ParsedArgs& parsed,
                       const ListChoice& choice, Corpus& corpus, FileImage& image,
                       SearchState& state);

} // namespace qelvon
