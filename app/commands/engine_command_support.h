// What the analyze, search and spectrum commands share: their option
// reading, the file, the analyzer check, the progress bar on a terminal
// and UTF-8 output.
#pragma once

#include "analysis/corpus/corpus.h"
#include "analysis/corpus/corpus_builder.h"
#include "analysis/corpus/corpus_text.h"
#include "analysis/corpus/file_image.h"
#include "app/commands.h"
#include "app/commands/analyzer_options.h"
#include "common/display_path.h"

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qelvon {

inline constexpr int kExitFileError = 1; // also: not enough memory
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoAnalyzer = 3;

// Options of the form --name VALUE (listed in valued, with the values
// allowed; none listed: any value) or --name (listed in flags), then the
// positional arguments; "--" ends the options, and "-" alone is a
// positional argument (standard input). Returns false, with a message on
// stderr, for an unknown option (any other argument that starts with '-'),
// a missing or unlisted value or the wrong number of positional arguments.
struct ParsedArgs {
    std::map<std::string, std::string> values;
    std::vector<std::string> flags;
    std::vector<std::string> positional;
    bool has(const std::string& flag) const;
};
bool parseArgs(const Args& args, const std::map<std::string, std::vector<std::string>>& valued,
               const std::vector<std::string>& flags, std::size_t positionalCount,
               const char* usage, ParsedArgs& parsed);

// The values of --encoding, which every command that reads a file takes.
extern const std::vector<std::string> kEncodingNames;
// The choice of a parsed --encoding (Auto when none was given).
text::EncodingChoice encodingChoice(const ParsedArgs& parsed);

// Reads the file in the encoding chosen ("-": standard input, whatever its
// bytes); on failure prints why and returns false. When characters had to
// be replaced by 〓, says how many on stderr.
bool loadFile(const std::string& path, text::EncodingChoice choice, FileImage& image);

// Whether there is an analyzer; without one prints what to install (for
// the analyzer asked for) and returns false.
bool requireAnalyzer(const AnalyzerBinding& analyzer);

// Hands what the parsed analyzer options (analyzer_options.h; valued
// { kAnalyzerOption, analyzerValues() } and { kDictionaryOption, {} } for
// parseArgs) ask for to the program (requestAnalyzer). False after a message (with usage) when they
// ask for none: the command then ends with kExitUsage.
bool requestParsedAnalyzer(Program& program, const ParsedArgs& parsed, const char* usage);

// The --jobs option of the commands that analyse: its values and the
// number it asks for (nothing when it is not given).
inline constexpr char kJobsOption[] = "--jobs";
const std::vector<std::string>& jobsValues();
std::optional<int> jobsAsked(const ParsedArgs& parsed);

// Reads the file, finds the program's analyzer and builds the corpus in `jobs`
// worker processes (nothing: as QELVON_JOBS says, else one for each core),
// drawing a progress bar on stderr when it is a terminal. Says on stderr
// what became of pieces on which the analyzer failed, and how many pieces
// with text it gave no token for. Returns 0, or the
// exit status after a message: kExitFileError (also when memory runs out),
// kExitUsage (QELVON_JOBS is not a worker count) or kExitNoAnalyzer (also
// when the analyzer cannot start). image receives the file image the
// corpus was built from.
int buildCorpusOfFile(Program& program, const std::string& path, text::EncodingChoice choice,
                      Corpus& corpus, FileImage& image, std::optional<int> jobs = std::nullopt);

// The parts of buildCorpusOfFile, for a command that builds several
// corpora: whether QELVON_JOBS (when jobs is not given) is a worker count
// (false after a message: kExitUsage); the size of a regular file, known
// before it is read (none for standard input and the rest); the workers of
// one build, started now for about expectedBytes of text (so that they set
// the library up while the file is read; with none, they start with the
// build) and kept to the end of the run, which they end with after the
// command's output; the progress bar drawn on stderr when it is a terminal
// (else none); and the build of an image already read with those workers,
// with the messages and the statuses of buildCorpusOfFile (a progress
// callback given is taken for such a bar, whose line it clears at the end).
bool jobsSettingIsSound(std::optional<int> jobs);
std::optional<std::size_t> regularFileSize(const std::string& path);
PreparedWorkers& prepareWorkers(Program& program, std::optional<int> jobs,
                                std::optional<std::size_t> expectedBytes);
ProgressCallback terminalProgressBar();
int buildCorpusOfImage(Program& program, const std::string& path, const FileImage& image,
                       Corpus& corpus, PreparedWorkers& workers, const ProgressCallback& progress);

// The end of a command that built a corpus, once its output is written:
// the process ends at once with `status`, and its memory, the corpus, the
// workers (whose sockets are closed) go with it, instead of each being
// taken down first. The sanitizer build returns status instead, so that
// the command returns and everything is taken down, for its leak checker.
int endRun(int status);

// Says why a build of the file gave no corpus (the analyzer could not start
// or stopped working, or memory ran out) and returns the exit status for it
// (kExitNoAnalyzer, kExitFileError); 0 for a build that gave one. The
// analyzer is named as the binding names it ("ChaSen", "MeCab").
int reportBuildFailure(const std::string& path, const BuildOutcome& outcome,
                       const AnalyzerBinding& analyzer);

// Says "qelvon: cannot write OUT: REASON" (REASON errno's text for error)
// for a picture that could not be written; returns kExitFileError.
int cannotWrite(const std::string& out, int error);

// Says "qelvon: not enough memory for FILE"; returns kExitFileError.
int outOfMemory(const std::string& path);

// Runs a command's work on the file; when memory runs out anywhere in it,
// says so (outOfMemory) instead of aborting.
int withMemoryGuard(const std::string& path, const std::function<int()>& work);

// ", \"encoding\": \"UTF-8\", \"replacedCount\": 0": the image's fields of
// the commands' JSON.
std::string jsonImageFields(const FileImage& image);

// CP932 text as UTF-8 for the terminal (invalid bytes as U+FFFD).
std::string toUtf8(std::string_view cp932);

// The text with every byte that is not UTF-8 made U+FFFD, so that what is
// printed is UTF-8 throughout (a path's bytes need not be).
std::string validUtf8(std::string_view text);

// A JSON string literal for UTF-8 text; bytes that are not UTF-8 become
// U+FFFD so that the output stays valid JSON.
std::string jsonString(std::string_view utf8);

// Writes all of text to stdout and flushes it. When that fails (a full
// disk, say) prints why and returns false: the command then ends with
// kExitFileError, as its result did not arrive.
bool writeOut(std::string_view text);
// The same for a text made in parts, written one after another.
bool writeOut(const TextParts& text);
bool writeOut(std::span<const std::string_view> parts);

} // namespace qelvon
