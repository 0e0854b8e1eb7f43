// Entry point: picks the command from the first argument.
#include "app/commands.h"
#include "app/commands/analyzer_options.h"
#include "app/commands/command_help.h"
#include "app/display_scale.h"
#include "app/program.h"
#include "platform/text/cp932.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <optional>
#include <string_view>

namespace {

// Printed straight after programUsage(), hence the empty first line. It goes out through fputs,
// not as a format, so a percent sign would need no doubling. The five encodings named here are the
// ones the check in main accepts, and the order given for the scale is that of chooseDisplayScale;
// a change there needs one here.
constexpr char kHelp[] =
    "\n"
    "Without a command, the counter window counts FILE and watches it (without a\n"
    "display, FILE's counts are printed as by count).\n"
    "\n"
    "  --encoding E  what FILE is in: auto (the default), cp932, utf-8, utf-16 or\n"
    "                euc-jp. auto: a byte-order mark decides (UTF-8, UTF-16); else a\n"
    "                file that is UTF-8 throughout with a character beyond ASCII is\n"
    "                UTF-8; else CP932. EUC-JP is only read when asked for. utf-16\n"
    "                without a mark is little-endian. Characters are counted by\n"
    "                their CP932 codes; those CP932 has none for are counted as\n"
    "                other (その他) and analysed as the geta mark 〓.\n"
    "  --json        one JSON object per file instead of text.\n"
    "  --format F    text (the default), tsv, csv or json; --json is --format json.\n"
    "  FILE          - reads standard input (count, analyze, search, kwic, compare,\n"
    "                spectrum).\n"
    "  --scale N     draw the windows N times as large (1, 2 or 3), for screens of\n"
    "                high density: every line and box at N times its place, the\n"
    "                text in fonts N times the size. Without it: QELVON_SCALE if\n"
    "                set, else the desktop's GDK_SCALE, else 2 when the X resource\n"
    "                Xft.dpi is 192 or more (3 from 288), else 1. A snapshot is\n"
    "                drawn at its --scale, else at 1, and is N times the size.\n"
    "  --analyzer K  the morphological analyzer: chasen or mecab. Without it,\n"
    "                QELVON_ANALYZER names it; else ChaSen when it is installed,\n"
    "                else MeCab.\n"
    "  --dictionary DIR  MeCab's dictionary folder (IPAdic or UniDic, in UTF-8);\n"
    "                it chooses MeCab. Without it MeCab's own set-up names one\n"
    "                (~/.mecabrc, else $MECABRC, else /etc/mecabrc).\n"
    "\n"
    "analyze --list, the term list printed (each token line of the analyzer's\n"
    "output is: surface form, reading, part of speech, conjugation type,\n"
    "conjugation form):\n"
    "  form  形態: surface forms (the first field)\n"
    "  base  原形: the base forms of the same tokens (the surface form where\n"
    "        the analyzer gives none)\n"
    "  pos   品詞: parts of speech and conjugation types (the third field and\n"
    "        every field after it but the last)\n"
    "  conj  活用: conjugation forms (the last field)\n"
    "  Each field is counted to the listed term it equals (東 and 東京 are two\n"
    "  terms).\n"
    "\n"
    "search --field (and kwic --field), the field each comma-separated term is\n"
    "compared with; terms joined by + (or search --all) must all be in a sentence:\n"
    "  form  形態: the surface form (the first field), equal to the term\n"
    "  base  原形: the base form, equal to the term\n"
    "  pos   品詞: the part of speech (the third field), beginning with the term\n"
    "  conj  活用: the conjugation type (the fourth field, ・ read as /), beginning\n"
    "        with the term\n"
    "  Only the first 256 terms and the first 1022 bytes (in CP932) are searched.\n"
    "\n"
    "kwic: every token the terms match, with the words before and after it.\n"
    "compare A B: the terms of two files' lists, their counts, rates per 10,000\n"
    "tokens and Dunning's log-likelihood G², the most characteristic first.\n"
    "\n"
    "--pos P[,P...] (analyze, search, kwic, compare): only the tokens whose part of\n"
    "speech begins with one of the P. --stop FILE (analyze, compare): the terms\n"
    "FILE lists are left out.\n"
    "qelvon COMMAND --help says more of each command.\n"
    "\n"
    "Exit status: 0 done; 1 a file could not be read or the output not written;\n"
    "2 a usage error; 3 a command that analyses without the analyzer, or with one\n"
    "that cannot start (its set-up or its dictionary cannot be read, say); 1 also\n"
    "when memory runs out.\n";

} // namespace

// The first argument decides the path through here: a command name runs that command with the
// arguments after it, --help or -h prints the help, and anything else is read as options and at
// most one FILE for the counter window. main itself returns 0, 1 or 2; other statuses come from
// the command or the window program it returns.
int main(int argc, char** argv) {
    using namespace qelvon;
    // The analyzer runs in copies of this program started for it; such a
    // copy has become a worker before main (analyzer_worker.h) and is not
    // here.
    Args args(argv + 1, argv + argc);
    // Every text the program shows passes through the CP932 tables: they
    // are built now, where memory too short for them can still be said.
    try {
        text::prepareCp932();
    } catch (const std::bad_alloc&) {
        std::fputs("qelvon: not enough memory\n", stderr);
        return 1;
    }
    // A table that takes no memory of its own: the little memory left under
    // a limit goes to the command, which can say when it runs short.
    struct Command {
        // Compared with the whole argument, so a shortened name is no command.
        std::string_view name;
        // One signature for the whole table. Lambdas without captures convert to it, which lets
        // commands that need no Program stand beside those that do.
        int (*run)(Program&, const Args&);
    };
    static constexpr Command kCommands[] = {
        {"--version", [](Program&, const Args& a) { return runVersionCommand(a); }},
        {"snapshot", runSnapshotCommand},
        {"count", [](Program&, const Args& a) { return runCountCommand(a); }},
        {"analyze", runAnalyzeCommand},
        {"search", runSearchCommand},
        {"kwic", runKwicCommand},
        {"compare", runCompareCommand},
        {"spectrum", [](Program&, const Args& a) { return runSpectrumCommand(a); }},
    };
    if (!args.empty()) {
        // Only the first argument can name a command. A file called count is therefore reached
        // with "qelvon -- count": "--" matches no entry, the option loop drops it, and count is
        // left as the path.
        const Command* found =
            std::find_if(std::begin(kCommands), std::end(kCommands),
                         [&](const Command& c) { return c.name == args.front(); });
        if (found != std::end(kCommands)) {
            // COMMAND --help or -h, before any "--": that command's usage.
            for (auto arg = args.begin() + 1; arg != args.end() && *arg != "--"; ++arg) {
                // Help is looked for at any place before "--", so "count a.txt --help" prints the
                // usage and counts nothing. For a command without a help text the argument is left
                // for the command itself.
                if (const char* help = commandHelp(args.front());
                    help != nullptr && (*arg == "--help" || *arg == "-h")) {
                    std::fputs(help, stdout);
                    // Buffered output may fail only when it is written out, for example on a full
                    // disk, so the status waits for the flush.
                    return std::fflush(stdout) == 0 ? 0 : 1;
                }
            }
            // The analyzer is looked for only by a command that analyses,
            // the Theme made only by one that draws.
            Program program;
            // The command gets its arguments without its own name. The Program lives until the
            // command has returned.
            return found->run(program, Args(args.begin() + 1, args.end()));
        }
        // Tested only after the table has found no command, and only for the first argument.
        if (args.front() == "--help" || args.front() == "-h") {
            std::fputs(programUsage().c_str(), stdout);
            std::fputs(kHelp, stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
    bool forceHeadless = false;
    // Empty means not given: the count command is then passed no --encoding, and the window falls
    // back to Auto.
    std::string encoding;
    AnalyzerOptions analyzer;
    // Stays empty unless --scale is given, so that chooseDisplayScale can go on to QELVON_SCALE
    // and then the desktop.
    std::optional<int> scale;
    // Each round removes the option it has read from the front, so args.front() is the next one to
    // look at. Options come before FILE: "qelvon a.txt --headless" stops at a.txt with two
    // arguments left and ends in the usage error below. When --encoding or --scale is repeated,
    // the last value counts.
    while (!args.empty()) {
        std::size_t taken = 0;
        std::string why;
        if (takeAnalyzerOption(args, taken, analyzer, why)) {
            // A true result means the argument was an analyzer option, not that its value was
            // good; a text in why is the complaint about it.
            if (!why.empty()) {
                std::fprintf(stderr, "qelvon: %s\n%s", why.c_str(), programUsage().c_str());
                return 2;
            }
            // taken is the index of the last argument the option used, and erase stops before its
            // end, hence the + 1: with taken at 1, arguments 0 and 1 go.
            args.erase(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(taken) + 1);
        } else if (args.front() == "--headless") {
            forceHeadless = true;
            args.erase(args.begin());
        } else if (args.front() == "--encoding" && args.size() > 1) {
            // Copied before the erase, which moves or destroys the string in args[1].
            encoding = args[1];
            args.erase(args.begin(), args.begin() + 2);
            // Checked here because runCounterProgram takes a value it cannot parse as Auto without
            // a word.
            if (encoding != "auto" && encoding != "cp932" && encoding != "utf-8" &&
                encoding != "utf-16" && encoding != "euc-jp") {
                std::fprintf(stderr, "qelvon: unknown value '%s' for --encoding\n%s",
                             encoding.c_str(), programUsage().c_str());
                return 2;
            }
        } else if (args.front() == "--scale" && args.size() > 1) {
            scale = parseScaleOption(args[1]);
            if (!scale) {
                // parseScaleOption has already said what is wrong with the value, so only the
                // usage follows.
                std::fputs(programUsage().c_str(), stderr);
                return 2;
            }
            args.erase(args.begin(), args.begin() + 2);
        } else if (args.front() == "--") {
            args.erase(args.begin());
            // Whatever follows "--" is no longer read as an option, so a FILE named --headless can
            // be given after it.
            break;
        } else {
            break;
        }
    }
    if (args.size() > 1 ||
        (!args.empty() && (args.front() == "--encoding" || args.front() == "--scale"))) {
        // Reached with more than one argument left, or with --encoding or --scale as the last one.
        // "qelvon --scale" has no value to take, so the loop stops at it, and it is refused here
        // instead of being opened as a file.
        std::fputs(programUsage().c_str(), stderr);
        return 2;
    }
    // The path is the one argument, taken whole: a path with spaces arrives
    // as one argument without quotes.
    return runCounterProgram(args.empty() ? std::string() : args.front(), forceHeadless, encoding,
                             analyzer, scale);
}
