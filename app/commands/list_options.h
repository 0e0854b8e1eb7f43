// The options that choose what the term lists and the search count:
// --pos P[,P...] keeps the tokens whose part of speech begins with one of
// the prefixes, --stop FILE leaves the terms listed in FILE out of the
// lists.
#pragma once

#include "analysis/corpus/term_filter.h"
#include "app/commands/engine_command_support.h"

#include <map>
#include <string>
#include <vector>

namespace qelvon {

inline constexpr char kPosOption[] = "--pos";
inline constexpr char kStopOption[] = "--stop";

// The valued options for parseArgs of a command that builds a corpus and
// lists or searches its terms (analyze, search, kwic, compare): the
// command's own, with --encoding, --jobs, --pos, --format and the analyzer
// options that all of them take.
std::map<std::string, std::vector<std::string>>
corpusCommandOptions(std::map<std::string, std::vector<std::string>> own);

struct ListChoice {
    PosFilter pos;
    StopList stop;
};

// Reads --pos (comma-separated prefixes on the UTF-8 command line, taken
// as CP932) and --stop (the file read as every file is, in the encoding
// its bytes show; "-" is standard input). Returns 0, or the exit status
// after a message: kExitUsage for a --pos of no prefix, kExitFileError for
// a stop file that cannot be read.
int readListChoice(const ParsedArgs& parsed, ListChoice& choice);

// Says on stderr which prefixes of --pos begin no part of speech of the
// corpus (the lists are then empty of their tokens; that is no error),
// naming the file when given (for a command that reads two).
void warnAboutUnmatchedPrefixes(const PosFilter& filter, const Corpus& corpus,
                                const std::string& path = {});

// The lists the options ask for: the corpus's own (moved out of it), or
// counted again of the tokens --pos keeps (saying which prefixes match
// nothing); then without the stop list's terms.
TermLists chosenLists(Corpus& corpus, const ListChoice& choice, const std::string& path = {});

} // namespace qelvon
