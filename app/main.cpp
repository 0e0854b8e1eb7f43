// Entry point: picks the command from the first argument.
#include "analysis/analyzer_worker.h"
#include "app/commands.h"

#include <cstdio>
#include <cstring>
#include <map>

namespace {

void printUsage() {
    std::fputs("usage: qelvon [--headless] [FILE]\n"
               "       qelvon count [--json] FILE...\n"
               "       qelvon analyze [--list form|pos|conj] [--order count|term] [--jobs N] "
               "[--json] FILE\n"
               "       qelvon search [--field form|pos|conj] [--jobs N] [--json] TERMS FILE\n"
               "       qelvon spectrum [--json] FILE\n"
               "       qelvon snapshot --demo OUT.png\n"
               "       qelvon snapshot --window spectrum FILE OUT.png [--pointer-x X]\n"
               "       qelvon --version\n",
               stderr);
}

} // namespace

int main(int argc, char** argv) {
    using namespace qelvon;
    // The analyzer runs in copies of this program started for it; such a
    // copy does nothing else.
    if (isAnalyzerWorkerInvocation(argc, argv)) {
        return runAnalyzerWorker(argc, argv);
    }
    Args args(argv + 1, argv + argc);
    static const std::map<std::string, int (*)(const Args&)> commands = {
        {"--version", runVersionCommand}, {"snapshot", runSnapshotCommand},
        {"count", runCountCommand},       {"analyze", runAnalyzeCommand},
        {"search", runSearchCommand},     {"spectrum", runSpectrumCommand},
    };
    if (!args.empty()) {
        if (auto found = commands.find(args.front()); found != commands.end()) {
            return found->second(Args(args.begin() + 1, args.end()));
        }
        if (args.front() == "--help" || args.front() == "-h") {
            printUsage();
            return 0;
        }
    }
    bool forceHeadless = false;
    if (!args.empty() && args.front() == "--headless") {
        forceHeadless = true;
        args.erase(args.begin());
    }
    if (args.size() > 1) {
        printUsage();
        return 2;
    }
    // The path is the one argument, taken whole: a path with spaces arrives
    // as one argument without quotes.
    return runCounterProgram(args.empty() ? std::string() : args.front(), forceHeadless);
}
