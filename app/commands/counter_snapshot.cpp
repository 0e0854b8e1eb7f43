#include "app/commands/counter_snapshot.h"

#include "app/commands/engine_command_support.h"
#include "app/program.h"
#include "counter_window/counter_window.h"
#include "counting/counting_file.h"
#include "platform/ui/backend.h"
#include "platform/ui/headless.h"
#include "platform/ui/scale.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace qelvon {

namespace {

constexpr char kUsage[] =
    "qelvon snapshot --window counter [--encoding E] [--scale N] FILE OUT.png";

int usage(const std::string& why) {
    std::fprintf(stderr, "qelvon: %s\nusage: %s\n", why.c_str(), kUsage);
    return kExitUsage;
}

} // namespace

int runCounterSnapshot(Program& program, const Args& args) {
    std::vector<std::string> positional;
    text::EncodingChoice encoding = text::EncodingChoice::Auto;
    int scale = 1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--encoding") {
            const std::optional<text::EncodingChoice> named =
                i + 1 < args.size() ? text::parseEncodingChoice(args[i + 1]) : std::nullopt;
            if (!named) {
                return usage("--encoding needs one of auto, cp932, utf-8, utf-16, euc-jp");
            }
            encoding = *named;
            ++i;
        } else if (args[i] == "--scale") {
            const std::optional<int> given =
                i + 1 < args.size() ? ui::parseScale(args[i + 1]) : std::nullopt;
            if (!given) {
                return usage("--scale takes 1, 2 or 3, not '" +
                             (i + 1 < args.size() ? args[i + 1] : std::string()) + "'");
            }
            scale = *given;
            ++i;
        } else if (args[i].size() > 2 && args[i].compare(0, 2, "--") == 0) {
            return usage("unknown option " + args[i]);
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2 || positional[0].empty() || positional[1].empty()) {
        return usage("wrong number of arguments");
    }
    const std::string& path = positional[0];
    const std::string& out = positional[1];
    // A file that cannot be read gives no result picture to take. (Opened
    // as the count opens it: a FIFO, which would hold an open that waits,
    // a socket or a device is refused at once.)
    if (const CountingFile file(path.c_str()); !file.isOpen()) {
        std::fprintf(stderr, "qelvon: %s: %s\n", displayPath(path).c_str(),
                     countErrorText(file.error()).c_str());
        return kExitFileError;
    }

    ui::initialize(true);
    ui::setScale(scale);
    bool written = false;
    int writeError = EIO; // the window did not open
    {
        CounterWindow counter(program.theme(), program.analyzer());
        // The count runs to its end as the window starts; the paint that
        // follows the show draws the result picture.
        if (counter.open(path, encoding)) {
            ui::headless::runUntilIdle();
            written = ui::headless::writeClientPng(counter.window(), out);
            writeError = errno;
        }
    }
    ui::shutdown();
    if (!written) {
        return cannotWrite(out, writeError);
    }
    return 0;
}

} // namespace qelvon
