/*
 * Reads the options, builds the corpus of the input file and lets the spectrum window draw itself
 * on the headless backend, then saves its client area as a PNG. All that can fail on the way to
 * the piece lengths comes before the backend starts, so those early returns need no shutdown. The
 * steps that act on the open window are queued as idle callbacks before it is opened, and they
 * report back through local variables that are read after the shutdown.
 */
#include "app/commands/spectrum_snapshot.h"

#include "app/commands/engine_command_support.h"
#include "app/program.h"
#include "platform/ui/backend.h"
#include "platform/ui/headless.h"
#include "platform/ui/scale.h"
#include "spectrum/spectrum_window.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace qelvon {

namespace {

constexpr char kUsage[] =
    "qelvon snapshot --window spectrum [--encoding E] [--scale N] FILE OUT.png [--pointer-x X]\n"
    "                [--analyzer K] [--dictionary DIR]";
// The pointer's row for the readout: inside the graph, clear of the button.
constexpr int kPointerY = 30;

// Gives the exit status itself, so that a caller can print and leave in one statement.
int usage(const std::string& why) {
    std::fprintf(stderr, "qelvon: %s\nusage: %s\n", why.c_str(), kUsage);
    return kExitUsage;
}

// X as a mouse message can carry it: a signed 16-bit client coordinate.
std::optional<int> parsePointerX(const std::string& text) {
    int value = 0;
    // The number must use up the whole text: "12px" stops at the p and is refused. A minus sign is
    // allowed, a plus sign is not, and a number too big for an int comes back as an error.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < -32768 ||
        value > 32767) {
        return std::nullopt;
    }
    return value;
}

} // namespace

int runSpectrumSnapshot(Program& program, const Args& args) {
    std::vector<std::string> positional;
    std::optional<int> pointerX;
    int scale = 1;
    text::EncodingChoice encoding = text::EncodingChoice::Auto;
    AnalyzerOptions analyzer;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string why;
        if (takeAnalyzerOption(args, i, analyzer, why)) {
            if (!why.empty()) {
                return usage(why);
            }
        } else if (args[i] == "--encoding") {
            const std::optional<text::EncodingChoice> named =
                i + 1 < args.size() ? text::parseEncodingChoice(args[i + 1]) : std::nullopt;
            if (!named) {
                return usage("--encoding needs one of auto, cp932, utf-8, utf-16, euc-jp");
            }
            encoding = *named;
            // i moves past the value only now, after it has been accepted.
            ++i;
        } else if (args[i] == "--pointer-x") {
            if (i + 1 >= args.size()) {
                return usage("--pointer-x needs a value");
            }
            pointerX = parsePointerX(args[++i]);
            if (!pointerX) {
                // i already stands on the value here, so the message quotes what was typed.
                return usage("--pointer-x takes a whole number of pixels, not '" + args[i] + "'");
            }
        } else if (args[i] == "--scale") {
            if (i + 1 >= args.size()) {
                return usage("--scale needs a value");
            }
            const std::optional<int> given = ui::parseScale(args[++i]);
            if (!given) {
                return usage("--scale takes 1, 2 or 3, not '" + args[i] + "'");
            }
            scale = *given;
        } else if (args[i].size() > 2 && args[i].compare(0, 2, "--") == 0) {
            return usage("unknown option " + args[i]);
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2 || positional[1].empty()) {
        return usage("wrong number of arguments");
    }
    if (!requestAnalyzer(program, analyzer)) {
        return kExitUsage;
    }
    const std::string& out = positional[1];

    // The lengths the analysis window hands over: those of its corpus.
    Corpus corpus;
    FileImage image;
    // A failed build has its status passed on unchanged.
    if (int status = buildCorpusOfFile(program, positional[0], encoding, corpus, image);
        status != 0) {
        return status;
    }
    std::vector<std::int32_t> lengths = pieceLengths(corpus);

    ui::initialize(true);
    ui::setScale(scale);
    bool written = false;
    int writeError = 0;
    // Stays -1 unless the window returns a result; only 0 counts as a proper close below.
    std::intptr_t result = -1;
    {
        // The dialog is the one top-level window; once it has painted, the
        // pointer moves over it (X is the window's own pixel: on the screen
        // it is the scale times as far), then its pixels are taken and Esc
        // closes it.
        auto dialog = [] {
            // Looked up when a callback runs, since the window does not exist yet when the
            // callbacks are queued.
            std::vector<ui::Window> windows = ui::headless::windows();
            return windows.empty() ? ui::kNoWindow : windows.back();
        };
        if (pointerX) {
            // Queued before the saving, so that the picture shows the readout. X 50 at scale 2
            // puts the pointer at 100, 60.
            ui::headless::whenIdle(
                [&] { ui::headless::moveMouse(dialog(), *pointerX * scale, kPointerY * scale); });
        }
        // The callback captures locals by reference; they stay valid because the window is opened
        // and closed within this function.
        ui::headless::whenIdle([&] {
            written = ui::headless::writeClientPng(dialog(), out);
            // Kept at once, because the key press and the shutdown that follow may change errno.
            writeError = errno;
            ui::headless::pressKey(dialog(), ui::VK_ESCAPE);
        });
        result = openSpectrumWindow(ui::kNoWindow, program.theme(), lengths);
    }
    ui::shutdown();
    // A picture that was not written is reported first, whatever the window returned.
    if (!written) {
        return cannotWrite(out, writeError);
    }
    if (result != 0) {
        std::fputs("qelvon: the spectrum window did not close as it should\n", stderr);
        return kExitFileError;
    }
    return 0;
}

} // namespace qelvon
