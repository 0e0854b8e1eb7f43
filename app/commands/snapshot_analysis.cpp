// qelvon snapshot --window analysis [options] FILE OUT.png: the analysis
// window on FILE, drawn without a display by the window itself on the
// headless backend, written as a PNG.
#include "analysis_window/analysis_snapshot.h"
#include "app/commands.h"
#include "app/commands/engine_command_support.h"
#include "app/program.h"
#include "platform/text/encoding.h"
#include "platform/ui/backend.h"
#include "platform/ui/scale.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace qelvon {

namespace {

constexpr char kUsage[] =
    "qelvon snapshot --window analysis [--encoding E] [--size WxH] [--list form|base|pos|conj]\n"
    "                [--order count|term] [--percent] [--view standard|search]\n"
    "                [--sentence N] [--scale N] [--analyzer K] [--dictionary DIR]\n"
    "                FILE OUT.png";
constexpr int kLargestSide = 8192;

// Gives false so that parse can report a problem and fail in one return statement.
bool usage(const std::string& why) {
    std::fprintf(stderr, "qelvon: %s\nusage: %s\n", why.c_str(), kUsage);
    return false;
}

// A whole number in [least, most], nothing else.
bool parseNumber(const std::string& text, long least, long most, long& value) {
    // At most nine characters keep strtol inside even a 32-bit long, so overflow needs no check of
    // its own; the largest value that can pass is thus 999999999.
    if (text.empty() || text.size() > 9) {
        return false;
    }
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    // strtol would accept a sign, so the first character is looked at too, and *end refuses text
    // after the digits, such as "12a".
    return *end == '\0' && text[0] != '+' && text[0] != '-' && value >= least && value <= most;
}

// Splits at the first x: "640x480" gives 640 and 480, while "640x480x2" fails because "480x2" is
// not a number. size is written only when both halves pass.
bool parseSize(const std::string& text, gfx::Size& size) {
    const std::size_t x = text.find('x');
    long w = 0, h = 0;
    if (x == std::string::npos || !parseNumber(text.substr(0, x), 1, kLargestSide, w) ||
        !parseNumber(text.substr(x + 1), 1, kLargestSide, h)) {
        return false;
    }
    size = {static_cast<int>(w), static_cast<int>(h)};
    return true;
}

// What parse collects. The initial values here are those that stand when an option is not given.
struct Request {
    AnalysisSnapshotRequest snapshot;
    text::EncodingChoice encoding = text::EncodingChoice::Auto;
    int scale = 1;
    AnalyzerOptions analyzer;
    std::string out;
};

// Walks the arguments once; options and file names may come in any order, and a repeated option
// replaces its earlier value. A false return comes after the usage has been printed.
bool parse(const Args& args, Request& request) {
    AnalysisSelection& choice = request.snapshot.selection;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as the value, whatever it looks like, and moves i past it so
        // that the loop does not read it again.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                return usage(arg + " needs a value");
            }
            into = args[++i];
            return true;
        };
        std::string v;
        std::string why;
        // True means that the argument was an analyzer option; a text in why then says what is
        // wrong with it.
        if (takeAnalyzerOption(args, i, request.analyzer, why)) {
            if (!why.empty()) {
                return usage(why);
            }
        } else if (arg == "--encoding") {
            const std::optional<text::EncodingChoice> named =
                value(v) ? text::parseEncodingChoice(v) : std::nullopt;
            if (!named) {
                return usage("--encoding needs one of auto, cp932, utf-8, utf-16, euc-jp");
            }
            request.encoding = *named;
        } else if (arg == "--size") {
            if (!value(v) || !parseSize(v, request.snapshot.client)) {
                return usage("--size takes WIDTHxHEIGHT, each 1 to 8192");
            }
        } else if (arg == "--list") {
            if (!value(v) || (v != "form" && v != "base" && v != "pos" && v != "conj")) {
                return usage("--list takes form, base, pos or conj");
            }
            // form and base share one tab and differ only in baseForms: base gives kFormListTab
            // with true, form the same tab with false. Both fields are set each time, so a later
            // --list leaves nothing of an earlier one.
            choice.listTab = v == "pos" ? kPosListTab : v == "conj" ? kConjListTab : kFormListTab;
            choice.baseForms = v == "base";
        } else if (arg == "--order") {
            if (!value(v) || (v != "count" && v != "term")) {
                return usage("--order takes count or term");
            }
            choice.sortByTerm = v == "term" ? kByTerm : kByCount;
        } else if (arg == "--percent") {
            choice.showCounts = false;
        } else if (arg == "--view") {
            if (!value(v) || (v != "standard" && v != "search")) {
                return usage("--view takes standard or search");
            }
            choice.viewMode = v == "search" ? kSearchView : kStandardView;
        } else if (arg == "--sentence") {
            long n = 0;
            if (!value(v) || !parseNumber(v, 1, 2147483647L, n)) {
                return usage("--sentence takes a sentence number from 1");
            }
            choice.currentSentence = static_cast<std::int32_t>(n);
        } else if (arg == "--scale") {
            const std::optional<int> scale = value(v) ? ui::parseScale(v) : std::nullopt;
            if (!scale) {
                return usage("--scale takes 1, 2 or 3, not '" + v + "'");
            }
            // A lone "--" is too short for this test and counts as a file name, as does anything
            // with a single dash.
            request.scale = *scale;
        } else if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            return usage("unknown option " + arg);
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2 || positional[0].empty() || positional[1].empty()) {
        return usage("wrong number of arguments");
    }
    request.snapshot.path = positional[0];
    request.out = positional[1];
    return true;
}

} // namespace

int runAnalysisSnapshot(Program& program, const Args& args) {
    Request request;
    // The analyzer is requested only once the whole command line has parsed, and both failures
    // return before the backend is started.
    if (!parse(args, request) || !requestAnalyzer(program, request.analyzer)) {
        return kExitUsage;
    }
    ui::initialize(true);
    ui::setScale(request.scale);
    int status = 0;
    {
        // The inner scope ends the setting and the bitmap before ui::shutdown runs.
        const AnalysisWindowSetting setting{
            program.theme(), program.analyzer(), program.eggShown(), {}, request.encoding};
        gfx::Bitmap picture;
        std::string error;
        BuildOutcome built;
        // The steps run in order and the first that fails sets status. None returns from here,
        // because the backend must still be shut down below.
        if (!requireAnalyzer(setting.analyzer)) { // says what to install
            status = kExitNoAnalyzer;
        } else if (!snapshotAnalysisWindow(setting, request.snapshot, picture, error, &built)) {
            // built tells two failures apart: any status but Built means that the corpus could not
            // be made and has its own report; with Built the reason is in error.
            if (built.status != BuildStatus::Built) {
                status = reportBuildFailure(request.snapshot.path, built, setting.analyzer);
            } else {
                // The message may name the file: the terminal gets it escaped.
                std::fprintf(stderr, "qelvon: %s\n", displayText(error).c_str());
                status = kExitFileError;
            }
        } else if (!gfx::writePng(picture, request.out)) {
            // errno is read straight after the failed write, before another call can change it.
            status = cannotWrite(request.out, errno);
        }
    }
    ui::shutdown();
    return status;
}

} // namespace qelvon
