/*
 * Common ground for the commands that analyse text: reading arguments, loading input, starting
 * workers, building a corpus and reporting what went wrong. buildCorpusOfFile shows the whole
 * path: check the jobs setting, start the workers, load the file, require an analyzer, then build.
 * Failures are printed to standard error where they are found and travel up as false or an exit
 * code, so a caller should not print them again. Text for the terminal passes through displayPath
 * or displayText where it may hold odd bytes, and output for programs through validUtf8 or
 * jsonString.
 */
#include "app/commands/engine_command_support.h"

#include "analysis/analyzer/analyzer_pool.h"
#include "analysis/corpus/corpus_builder.h"
#include "analysis_window/build_progress.h"
#include "app/commands/standard_input.h"
#include "app/program.h"
#include "platform/text/cp932.h"
#include "platform/text/transcoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <span>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace qelvon {

// The flags are kept in the order given and may repeat; one match is enough.
bool ParsedArgs::has(const std::string& flag) const {
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

// valued maps each option that takes a value to the values it allows, and flags lists those that
// take none. The first problem prints its reason with the usage and returns false; parsed may then
// be half filled and should not be used. On success positional holds exactly positionalCount
// entries.
bool parseArgs(const Args& args, const std::map<std::string, std::vector<std::string>>& valued,
               const std::vector<std::string>& flags, std::size_t positionalCount,
               const char* usage, ParsedArgs& parsed) {
    auto fail = [&](const std::string& why) {
        std::fprintf(stderr, "qelvon: %s\nusage: %s\n", why.c_str(), usage);
        return false;
    };
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // "-" alone is standard input, a positional argument like a path.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            // The first "--" is dropped; a second one is then a positional argument like the rest.
            optionsEnded = true;
            continue;
        }
        if (auto option = valued.find(arg); option != valued.end()) {
            if (i + 1 >= args.size()) {
                return fail(arg + " needs a value");
            }
            // The next argument is the value whatever it looks like, even with a leading dash; the
            // step of i keeps it from being read again as an option.
            const std::string& value = args[++i];
            const std::vector<std::string>& allowed = option->second;
            // An empty list means that any value will do, an empty string included, so such
            // options need their own check later.
            if (!allowed.empty() &&
                std::find(allowed.begin(), allowed.end(), value) == allowed.end()) {
                return fail("unknown value '" + value + "' for " + arg);
            }
            // An option given twice keeps its last value.
            parsed.values[arg] = value;
        } else if (std::find(flags.begin(), flags.end(), arg) != flags.end()) {
            parsed.flags.push_back(arg);
        } else {
            return fail("unknown option " + arg);
        }
    }
    if (parsed.positional.size() != positionalCount) {
        return fail("wrong number of arguments");
    }
    return true;
}

// The values to allow for --encoding in parseArgs. Each should also be known to
// text::parseEncodingChoice, since encodingChoice turns a name it does not know into Auto without
// a message.
const std::vector<std::string> kEncodingNames = {"auto", "cp932", "utf-8", "utf-16", "euc-jp"};

text::EncodingChoice encodingChoice(const ParsedArgs& parsed) {
    const auto found = parsed.values.find("--encoding");
    if (found == parsed.values.end()) {
        return text::EncodingChoice::Auto;
    }
    return text::parseEncodingChoice(found->second).value_or(text::EncodingChoice::Auto);
}

// Fills image from standard input or from a file and prints the reason when it cannot. Characters
// without a CP932 code do not make it fail: they are reported as a warning and the result is still
// true.
bool loadFile(const std::string& path, text::EncodingChoice choice, FileImage& image) {
    std::string error;
    if (isStandardInput(path)) {
        std::string bytes;
        if (!readStandardInput(bytes, error)) {
            std::fprintf(stderr, "qelvon: standard input: %s\n", error.c_str());
            return false;
        }
        image = makeFileImage(bytes, choice);
    } else if (!readFileImage(path, image, error, choice)) {
        // The message starts with the path; the terminal gets it escaped.
        if (error.starts_with(path)) {
            error = displayPath(path) + error.substr(path.size());
        }
        std::fprintf(stderr, "qelvon: %s\n", error.c_str());
        return false;
    }
    if (image.replacedCount > 0) {
        const long long n = image.replacedCount;
        std::fprintf(stderr, "qelvon: %s (%s): %lld character%s with no CP932 code read as %s\n",
                     displayPath(path).c_str(), text::encodingName(image.encoding), n,
                     n == 1 ? "" : "s", toUtf8(text::kGetaMark).c_str());
    }
    return true;
}

// Prints how to install what was asked for, so the message follows the choice made and not what
// happens to be on the machine.
bool requireAnalyzer(const AnalyzerBinding& analyzer) {
    if (analyzer.loaded()) {
        return true;
    }
    switch (analyzer.choice()) {
    case AnalyzerChoice::ChaSen:
        std::fputs("qelvon: no ChaSen analyzer found (libchasen.so.2). Install ChaSen and its "
                   "dictionary: apt install chasen libchasen2 ipadic\n",
                   stderr);
        break;
    case AnalyzerChoice::MeCab:
        std::fputs("qelvon: no MeCab analyzer found (libmecab.so.2). Install MeCab and its "
                   "dictionary: apt install libmecab2 mecab-ipadic-utf8\n",
                   stderr);
        break;
    case AnalyzerChoice::Any:
        std::fputs("qelvon: no analyzer found (ChaSen's libchasen.so.2 or MeCab's "
                   "libmecab.so.2). Install one with its dictionary: apt install chasen "
                   "libchasen2 ipadic, or apt install libmecab2 mecab-ipadic-utf8\n",
                   stderr);
        break;
    }
    return false;
}

// An option that was not given leaves the default of AnalyzerOptions in place. Nothing is asked of
// the program until both options have been read.
bool requestParsedAnalyzer(Program& program, const ParsedArgs& parsed, const char* usage) {
    AnalyzerOptions options;
    if (auto found = parsed.values.find(kAnalyzerOption); found != parsed.values.end()) {
        options.choice = parseAnalyzerChoice(found->second);
    }
    if (auto found = parsed.values.find(kDictionaryOption); found != parsed.values.end()) {
        // parseArgs lets an empty value through when an option has no list of allowed values, so
        // it is refused here.
        if (found->second.empty()) {
            std::fprintf(stderr, "qelvon: %s needs a folder\nusage: %s\n", kDictionaryOption,
                         usage);
            return false;
        }
        options.dictionary = found->second;
    }
    return requestAnalyzer(program, options);
}

// The strings "1" to kMaxJobs, made on the first call and kept for the whole run, so the reference
// stays valid. parseArgs compares whole strings, which means that "04" or "4x" does not pass as 4.
const std::vector<std::string>& jobsValues() {
    static const std::vector<std::string> values = [] {
        std::vector<std::string> v;
        for (int n = 1; n <= kMaxJobs; ++n) {
            v.push_back(std::to_string(n));
        }
        return v;
    }();
    return values;
}

// Expects a value already checked against jobsValues: std::stoi throws on text that is not a
// number.
std::optional<int> jobsAsked(const ParsedArgs& parsed) {
    auto found = parsed.values.find(kJobsOption);
    if (found == parsed.values.end()) {
        return std::nullopt;
    }
    return std::stoi(found->second);
}

namespace {

// What became of the pieces of workers that failed, when any did.
void reportWorkerFailures(const std::string& path, const Corpus& corpus,
                          const BuildOutcome& outcome) {
    const PoolReport& report = outcome.report;
    // The notes on pieces left without analysis below are also skipped when no worker failed.
    if (report.workerFailures == 0) {
        return;
    }
    const std::string shown = displayPath(path);
    std::fprintf(
        stderr,
        "qelvon: %s: %d analyzer process%s failed and %s replaced; %lld piece%s "
        "analysed again (last: %s)\n",
        shown.c_str(), report.workerFailures, report.workerFailures == 1 ? "" : "es",
        report.workerFailures == 1 ? "was" : "were", static_cast<long long>(report.retriedPieces),
        report.retriedPieces == 1 ? " was" : "s were", displayText(report.lastFailure).c_str());
    if (corpus.unanalysedCount == 1) {
        std::fprintf(stderr,
                     "qelvon: %s: the analyzer failed twice on 1 piece; it is kept as a sentence "
                     "without tokens\n",
                     shown.c_str());
    } else if (corpus.unanalysedCount > 1) {
        std::fprintf(stderr,
                     "qelvon: %s: the analyzer failed twice on %d pieces; they are kept as "
                     "sentences without tokens\n",
                     shown.c_str(), corpus.unanalysedCount);
    }
}

// The pieces with text whose analysis came back without a token, when there
// are any: their words are missing from the lists.
void reportTokenless(const std::string& path, const Corpus& corpus) {
    if (corpus.tokenlessCount == 0) {
        return;
    }
    const bool one = corpus.tokenlessCount == 1;
    std::fprintf(stderr,
                 "qelvon: %s: the analyzer gave no token for %d piece%s with text (ChaSen drops "
                 "a run of 50 katakana or more); %s without tokens\n",
                 displayPath(path).c_str(), corpus.tokenlessCount, one ? "" : "s",
                 one ? "it is kept as a sentence" : "they are kept as sentences");
}

} // namespace

// A number from the command line wins, and the environment is then not looked at. Without one, a 0
// from jobsFromEnvironment marks a setting that cannot be used.
bool jobsSettingIsSound(std::optional<int> jobs) {
    if (!jobs && jobsFromEnvironment() == 0) {
        std::fprintf(stderr, "qelvon: QELVON_JOBS must be a number from 1 to %d\n", kMaxJobs);
        return false;
    }
    return true;
}

// Gives no size for standard input, a path that stat fails on, or anything but a regular file.
// stat follows symbolic links, so a link to a regular file gives the size of its target.
std::optional<std::size_t> regularFileSize(const std::string& path) {
    struct stat status {};
    if (isStandardInput(path) || stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(status.st_size);
}

PreparedWorkers& prepareWorkers(Program& program, std::optional<int> jobs,
                                std::optional<std::size_t> expectedBytes) {
    auto workers = std::make_unique<PreparedWorkers>(program.analyzer(), analysisPoolOptions(jobs),
                                                     expectedBytes);
    // The reference is taken before the pointer is moved. The object itself stays where it is on
    // the heap, and the program now owns it, so callers must not delete it.
    PreparedWorkers& prepared = *workers;
    program.keepToTheEnd(std::move(workers));
    return prepared;
}

// Off a terminal the callback is empty, which keeps control codes out of logs; callers must test
// it before a call, as buildCorpusOfImage does.
ProgressCallback terminalProgressBar() {
    if (!isatty(STDERR_FILENO)) {
        return {};
    }
    return [](BuildPhase phase, double fraction) {
        // A fraction of exactly zero shows the name of the phase in place of a bar.
        if (fraction == 0.0) {
            const char* text = phase == BuildPhase::Sorting ? kSortingText : kSplittingText;
            std::fprintf(stderr, "\r\033[K%s", toUtf8(text).c_str());
        } else {
            // The bar is 30 columns wide. A fraction of 0.5 gives 50 percent, 15 marks and 15
            // spaces; the clamp keeps both widths from going negative if a fraction falls outside
            // 0 to 1.
            int percent = std::clamp(static_cast<int>(fraction * 100.0), 0, 100);
            int filled = percent * 30 / 100;
            std::fprintf(stderr, "\r\033[K[%.*s%*s] %3d%%", filled,
                         "##############################", 30 - filled, "", percent);
        }
        std::fflush(stderr);
    };
}

// For callers that already hold the image and the workers. Notes about failed workers and pieces
// without tokens are printed only after a build that succeeded, and the result is still 0; any
// other outcome gets its message and code from reportBuildFailure.
int buildCorpusOfImage(Program& program, const std::string& path, const FileImage& image,
                       Corpus& corpus, PreparedWorkers& workers, const ProgressCallback& progress) {
    const AnalyzerBinding& analyzer = program.analyzer();
    BuildOutcome outcome =
        buildCorpus(corpus, image, static_cast<long long>(image.size), progress, workers);
    if (progress) {
        std::fputs("\r\033[K", stderr); // the bar's line cleared for what follows
    }
    if (outcome.status == BuildStatus::Built) {
        reportWorkerFailures(path, corpus, outcome);
        reportTokenless(path, corpus);
        return 0;
    }
    return reportBuildFailure(path, outcome, analyzer);
}

int buildCorpusOfFile(Program& program, const std::string& path, text::EncodingChoice choice,
                      Corpus& corpus, FileImage& image, std::optional<int> jobs) {
    // Comes before prepareWorkers so that a bad setting ends the command before any worker is
    // prepared.
    if (!jobsSettingIsSound(jobs)) {
        return kExitUsage;
    }
    // The workers of a regular file start first, and set the library up
    // while the file is read; they end with the run, after the command's
    // output.
    PreparedWorkers& workers = prepareWorkers(program, jobs, regularFileSize(path));
    if (!loadFile(path, choice, image)) {
        return kExitFileError;
    }
    // Asked only after the file is loaded, so a file that cannot be read is reported ahead of a
    // missing analyzer.
    if (!requireAnalyzer(program.analyzer())) {
        return kExitNoAnalyzer;
    }
    return buildCorpusOfImage(program, path, image, corpus, workers, terminalProgressBar());
}

// Ends the process at once and does not return, except under AddressSanitizer, where the status
// goes back to the caller for a normal exit and the leak check that can run there.
int endRun(int status) {
#if defined(__SANITIZE_ADDRESS__)
    return status;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return status;
#endif
#endif
    // std::_Exit runs no destructors or atexit handlers and need not flush the streams, so
    // buffered output could be lost without these two calls.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

// Turns a build status into a message and an exit code. Both analyzer failures give
// kExitNoAnalyzer, while a cancelled build and a lack of memory give kExitFileError.
int reportBuildFailure(const std::string& path, const BuildOutcome& outcome,
                       const AnalyzerBinding& analyzer) {
    const std::string name(analyzer.name());
    switch (outcome.status) {
    case BuildStatus::Built:
        return 0;
    case BuildStatus::AnalyzerFailed:
        // The analyzer's own words, which may echo back any bytes of its
        // set-up: escaped for the terminal.
        std::fprintf(stderr, "qelvon: the %s analyzer could not start: %s\n", name.c_str(),
                     displayText(outcome.analyzerError).c_str());
        return kExitNoAnalyzer;
    case BuildStatus::AnalyzerStopped:
        std::fprintf(stderr, "qelvon: %s: the %s analyzer stopped working: %s\n",
                     displayPath(path).c_str(), name.c_str(),
                     displayText(outcome.analyzerError).c_str());
        return kExitNoAnalyzer;
    case BuildStatus::Cancelled: // the commands give no cancel check
        std::fprintf(stderr, "qelvon: %s: the analysis was cancelled\n", displayPath(path).c_str());
        return kExitFileError;
    case BuildStatus::OutOfMemory:
        // Leaves the switch for the shared outOfMemory message at the end.
        break;
    }
    return outOfMemory(path);
}

// The error number is passed in, because errno may have changed by the time the message is
// printed.
int cannotWrite(const std::string& out, int error) {
    std::fprintf(stderr, "qelvon: cannot write %s: %s\n", displayPath(out).c_str(),
                 std::strerror(error));
    return kExitFileError;
}

int outOfMemory(const std::string& path) {
    std::fprintf(stderr, "qelvon: not enough memory for %s\n", displayPath(path).c_str());
    return kExitFileError;
}

// Runs work and passes its result on. Running out of memory becomes a message and kExitFileError;
// other exceptions go on to the caller.
int withMemoryGuard(const std::string& path, const std::function<int()>& work) {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        return outOfMemory(path);
    } catch (const std::system_error& e) {
        // A thread that cannot be had for want of memory.
        if (e.code() == std::errc::resource_unavailable_try_again ||
            e.code() == std::errc::not_enough_memory) {
            return outOfMemory(path);
        }
        // Rethrows the same exception, so a system error with another cause is not passed off as a
        // lack of memory.
        throw;
    }
}

// Bytes that are not valid CP932 are replaced and do not make the conversion fail, so it suits
// messages.
std::string toUtf8(std::string_view cp932) {
    return text::cp932ToUtf8(cp932, text::Invalid::Replace);
}

// Copies valid characters byte for byte and puts U+FFFD in place of each byte that cannot be
// decoded. The bytes "a", FF, "b" become "a", EF BF BD, "b": three bytes in, five out.
std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        if (p[i] < 0x80) {
            out += static_cast<char>(p[i++]);
            continue;
        }
        const text::Utf8Char decoded = text::decodeUtf8(p + i, text.size() - i);
        if (decoded.length == 0) {
            out += "\xEF\xBF\xBD"; // U+FFFD
            // A failed decode has length 0, so the index must move by one here or the loop would
            // not end. Only one byte is given up, and a valid character right after it is still
            // found.
            ++i;
        } else {
            out.append(text.substr(i, decoded.length));
            i += decoded.length;
        }
    }
    return out;
}

// Returns the text with its quotes. It is made valid UTF-8 first, so bytes from 0x80 up can be
// copied as they are and only ASCII needs escaping.
std::string jsonString(std::string_view utf8) {
    std::string out = "\"";
    const std::string valid = validUtf8(utf8);
    for (const char byte : valid) {
        // char may be signed; without the cast, bytes from 0x80 up could be negative and fall into
        // the control character branch.
        const auto c = static_cast<unsigned char>(byte);
        if (c >= 0x80) {
            out += byte;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

// Starts with a comma, so it must follow another field in an object that the caller opens and
// closes.
std::string jsonImageFields(const FileImage& image) {
    return ", \"encoding\": " + jsonString(text::encodingName(image.encoding)) +
           ", \"replacedCount\": " + std::to_string(image.replacedCount);
}

// Treats the text as a list of one part; the span points at the parameter, which lives until the
// call returns.
bool writeOut(std::string_view text) {
    return writeOut(std::span<const std::string_view>(&text, 1));
}

bool writeOut(const TextParts& text) {
    // Only views are gathered, so the text itself is not copied and must outlive the call.
    std::vector<std::string_view> parts(text.parts.begin(), text.parts.end());
    return writeOut(std::span<const std::string_view>(parts));
}

bool writeOut(std::span<const std::string_view> parts) {
    bool written = true;
    for (const std::string_view part : parts) {
        // After the first short write the remaining parts are skipped, so no later part follows a
        // gap. An empty part writes 0 of 0 bytes and counts as written.
        written = written && std::fwrite(part.data(), 1, part.size(), stdout) == part.size();
    }
    // The flush brings out errors that buffering had put off, and ferror also catches one left by
    // earlier output on the stream.
    if (std::fflush(stdout) != 0 || !written || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "qelvon: standard output: %s\n", std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace qelvon
