// The program's commands. Each takes the arguments after its command word
// and returns the process's exit status; those that analyse or draw take
// what they need (the analyzer, the Theme) from the program object.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qelvon {

class Program;

using Args = std::vector<std::string>;

int runVersionCommand(const Args& args); // qelvon --version
// qelvon snapshot --demo OUT.png | --window ...
int runSnapshotCommand(Program& program, const Args& args);
// qelvon snapshot --window analysis [options] FILE OUT.png (the arguments
// after "analysis")
int runAnalysisSnapshot(Program& program, const Args& args);
int runCountCommand(const Args& args);                     // qelvon count [--json] FILE...
int runAnalyzeCommand(Program& program, const Args& args); // qelvon analyze [...] FILE
int runSearchCommand(Program& program, const Args& args);  // qelvon search [...] TERMS FILE
int runKwicCommand(Program& program, const Args& args);    // qelvon kwic [...] TERMS FILE
int runCompareCommand(Program& program, const Args& args); // qelvon compare [...] A B
int runSpectrumCommand(const Args& args);                  // qelvon spectrum [--json] FILE

// qelvon [--headless] [--encoding E] [--scale N] [--analyzer K]
// [--dictionary DIR] [FILE]: the counter window, or without a display the
// tally of FILE. path is empty when none was given; encoding is the
// --encoding value given, or empty; analyzer, what the analyzer options
// asked for; scale the --scale value given, if any.
struct AnalyzerOptions;
int runCounterProgram(const std::string& path, bool forceHeadless, const std::string& encoding,
                      const AnalyzerOptions& analyzer, std::optional<int> scale = std::nullopt);

} // namespace qelvon
