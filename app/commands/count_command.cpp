// qelvon count [--json] FILE...: the tally of each file on standard output.
#include "app/commands.h"

#include "app/count_report.h"
#include "app/counting_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qelvon {

int runCountCommand(const Args& args) {
    bool json = false;
    bool optionsEnded = false;
    std::vector<std::string> paths;
    for (const std::string& arg : args) {
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--json") {
            json = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "qelvon count: unknown option '%s'\n", arg.c_str());
            std::fputs("usage: qelvon count [--json] FILE...\n", stderr);
            return 2;
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.empty()) {
        std::fputs("usage: qelvon count [--json] FILE...\n", stderr);
        return 2;
    }

    int status = 0;
    bool first = true;
    for (const std::string& path : paths) {
        const FileCount count = countPath(path);
        if (count.error != 0) {
            std::fflush(stdout);
            std::fprintf(stderr, "qelvon count: %s: %s\n", path.c_str(),
                         countErrorText(count.error).c_str());
            status = 1;
            continue;
        }
        if (!json && !first) {
            std::fputc('\n', stdout); // a blank line between two files' tallies
        }
        first = false;
        const std::string out =
            json ? formatTallyJson(path, count.tally) : formatTallyText(path, count.tally);
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "qelvon count: standard output: %s\n", std::strerror(errno));
        return 1;
    }
    return status;
}

} // namespace qelvon
