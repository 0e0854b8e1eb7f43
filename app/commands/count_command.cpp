// qelvon count [--encoding E] [--format text|tsv|csv|json] [--json] FILE...:
// the tally of each file on standard output ("-": standard input).
#include "app/commands.h"

#include "app/commands/command_help.h"
#include "app/commands/count_report.h"
#include "app/commands/engine_command_support.h"
#include "app/commands/output_format.h"
#include "app/commands/standard_input.h"
#include "counting/counting_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qelvon {

namespace {

// Every refusal below ends with this text; it comes from commandUsage, so this command keeps no
// copy of its own.
const char* usage() {
    return commandUsage("count");
}

} // namespace

// Arguments are read to the end before a file is opened, so a bad option leaves standard output
// empty. Files are then counted and written one at a time, in the order given. A file that fails
// is named on standard error and the rest are still counted; the status is then 1.
int runCountCommand(const Args& args) {
    // Any number of files, each counted after all the options are read.
    bool json = false;
    std::optional<OutputFormat> format;
    text::EncodingChoice choice = text::EncodingChoice::Auto;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            // Whatever follows is a path, even one that starts with a dash. With "--" as the last
            // argument the range is empty and adds nothing.
            paths.insert(paths.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                         args.end());
            break;
        }
        if (arg == "--json") {
            json = true;
        } else if (arg == "--encoding") {
            // The value is the next argument; with none left, the result is the same nullopt as
            // for an unknown name, so one message serves both.
            const std::optional<text::EncodingChoice> named =
                i + 1 < args.size() ? text::parseEncodingChoice(args[i + 1]) : std::nullopt;
            if (!named) {
                std::fprintf(stderr,
                             "qelvon count: --encoding needs one of auto, cp932, utf-8, "
                             "utf-16, euc-jp\nusage: %s\n",
                             usage());
                return kExitUsage;
            }
            choice = *named;
            ++i;
        } else if (arg == kFormatOption) {
            format = i + 1 < args.size() ? outputFormatNamed(args[i + 1]) : std::nullopt;
            if (!format) {
                std::fprintf(stderr,
                             "qelvon count: --format needs one of text, tsv, csv, json\n"
                             "usage: %s\n",
                             usage());
                return kExitUsage;
            }
            ++i;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A dash alone has size 1 and misses this branch, so it is kept as a path and means
            // standard input.
            std::fprintf(stderr, "qelvon count: unknown option '%s'\nusage: %s\n",
                         displayPath(arg).c_str(), usage());
            return kExitUsage;
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.empty()) {
        std::fprintf(stderr, "usage: %s\n", usage());
        return kExitUsage;
    }
    // Tested after the loop, so the order of the two options does not matter. "--json --format
    // json" passes; "--json --format csv" is refused.
    if (json && format && *format != OutputFormat::Json) {
        std::fputs("qelvon count: --json is --format json; it cannot go with another --format\n",
                   stderr);
        return kExitUsage;
    }
    const OutputFormat shown = json ? OutputFormat::Json : format.value_or(OutputFormat::Text);
    const bool table = shown == OutputFormat::Tsv || shown == OutputFormat::Csv;

    int status = 0;
    bool first = true;
    for (const std::string& path : paths) {
        const FileCount count =
            isStandardInput(path) ? countStandardInput(choice) : countPath(path, choice);
        if (count.error != 0) {
            // What earlier files put in the stdout buffer goes out before the message, which keeps
            // the two streams in file order on a shared terminal.
            std::fflush(stdout);
            std::fprintf(stderr, "qelvon count: %s: %s\n", displayPath(path).c_str(),
                         countErrorText(count.error).c_str());
            status = 1;
            continue;
        }
        std::string out;
        if (table) {
            // One header above the rows of all the files.
            TableWriter writer(shown, first ? TableWriter::kStartOfText : TableWriter::kMoreRows);
            if (first) {
                writer.row(tallyTableHeader());
            }
            writer.row(tallyTableRow(path, count.tally, count.manuscript, count.encoding));
            out = writer.text();
        } else if (shown == OutputFormat::Json) {
            out = formatTallyJson(path, count.tally, count.manuscript, count.encoding);
        } else {
            out = formatTallyText(path, count.tally, count.manuscript);
            if (!first) {
                out.insert(out.begin(), '\n'); // a blank line between two files' tallies
            }
        }
        // Reached only by a file that was counted. If the first of three files fails, the second
        // still brings the table header, and no blank line comes before its text.
        first = false;
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "qelvon count: standard output: %s\n", std::strerror(errno));
        return 1;
    }
    return status;
}

} // namespace qelvon
