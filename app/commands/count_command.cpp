// qelvon count [--encoding E] [--json] FILE...: the tally of each file on
// standard output.
#include "app/commands.h"

#include "app/commands/count_report.h"
#include "app/commands/engine_command_support.h"
#include "counting/counting_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qelvon {

namespace {

constexpr char kUsage[] = "qelvon count [--encoding E] [--json] FILE...";

} // namespace

int runCountCommand(const Args& args) {
    // Any number of files, each counted after all the options are read.
    bool json = false;
    text::EncodingChoice choice = text::EncodingChoice::Auto;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            paths.insert(paths.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                         args.end());
            break;
        }
        if (arg == "--json") {
            json = true;
        } else if (arg == "--encoding") {
            const std::optional<text::EncodingChoice> named =
                i + 1 < args.size() ? text::parseEncodingChoice(args[i + 1]) : std::nullopt;
            if (!named) {
                std::fprintf(stderr,
                             "qelvon count: --encoding needs one of auto, cp932, utf-8, "
                             "utf-16, euc-jp\nusage: %s\n",
                             kUsage);
                return kExitUsage;
            }
            choice = *named;
            ++i;
        } else if (arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "qelvon count: unknown option '%s'\nusage: %s\n",
                         displayPath(arg).c_str(), kUsage);
            return kExitUsage;
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.empty()) {
        std::fprintf(stderr, "usage: %s\n", kUsage);
        return kExitUsage;
    }

    int status = 0;
    bool first = true;
    for (const std::string& path : paths) {
        const FileCount count = countPath(path, choice);
        if (count.error != 0) {
            std::fflush(stdout);
            std::fprintf(stderr, "qelvon count: %s: %s\n", displayPath(path).c_str(),
                         countErrorText(count.error).c_str());
            status = 1;
            continue;
        }
        if (!json && !first) {
            std::fputc('\n', stdout); // a blank line between two files' tallies
        }
        first = false;
        const std::string out =
            json ? formatTallyJson(path, count.tally, count.manuscript, count.encoding)
                 : formatTallyText(path, count.tally, count.manuscript);
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "qelvon count: standard output: %s\n", std::strerror(errno));
        return 1;
    }
    return status;
}

} // namespace qelvon
