// The options that choose the analyzer, which the commands that analyse
// and the counter window's command line take:
//   --analyzer chasen|mecab   the analyzer; else QELVON_ANALYZER says, else
//                             ChaSen when it is installed, else MeCab
//   --dictionary DIR          MeCab's dictionary folder (MeCab's -d); it
//                             chooses MeCab when --analyzer does not say
#pragma once

#include "analysis/analyzer/analyzer_binding.h"

#include <optional>
#include <string>
#include <vector>

namespace qelvon {

class Program;

inline constexpr char kAnalyzerOption[] = "--analyzer";
inline constexpr char kDictionaryOption[] = "--dictionary";

// The values --analyzer takes.
const std::vector<std::string>& analyzerValues();

struct AnalyzerOptions {
    std::optional<AnalyzerChoice> choice;  // --analyzer
    std::optional<std::string> dictionary; // --dictionary
};

// Takes option args[i] with its value when it is one of the two; false
// when it is neither. A value that is missing or not one of --analyzer's,
// or an empty folder, sets `why`.
bool takeAnalyzerOption(const std::vector<std::string>& args, std::size_t& i,
                        AnalyzerOptions& options, std::string& why);

// What QELVON_ANALYZER being no analyzer's name does: the commands refuse
// to run (as for QELVON_JOBS), the counter window says so and goes on with
// the default.
enum class UnknownAnalyzerVariable { Refuse, UseDefault };

// The analyzer the options ask for. Nothing, after a message on stderr,
// when they ask for none: QELVON_ANALYZER names no analyzer (with Refuse),
// or --dictionary goes with --analyzer chasen.
std::optional<AnalyzerRequest>
analyzerRequest(const AnalyzerOptions& options,
                UnknownAnalyzerVariable unknown = UnknownAnalyzerVariable::Refuse);

// Hands that analyzer to the program, which looks for it when it first
// needs it; false when the options ask for none.
bool requestAnalyzer(Program& program, const AnalyzerOptions& options,
                     UnknownAnalyzerVariable unknown = UnknownAnalyzerVariable::Refuse);

} // namespace qelvon
