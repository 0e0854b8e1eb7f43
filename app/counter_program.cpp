// qelvon [--headless] [--scale N] [FILE]: the counter window, or, without a
// display, the tally of FILE as the count command prints it.
#include "app/commands.h"

#include "app/display_scale.h"
#include "app/program.h"
#include "platform/ui/backend.h"
#include "platform/ui/scale.h"

#include <cstdio>

namespace qelvon {

int runCounterProgram(const std::string& path, bool forceHeadless, const std::string& encoding,
                      std::optional<int> scale) {
    if (ui::initialize(forceHeadless) == ui::BackendKind::Headless) {
        ui::shutdown();
        if (path.empty()) {
            std::fputs("qelvon: no display to open the window on; give a FILE to count\n"
                       "usage: qelvon [--headless] [--encoding E] [FILE]\n",
                       stderr);
            return 2;
        }
        if (!encoding.empty()) {
            return runCountCommand({"--encoding", encoding, "--", path});
        }
        return runCountCommand({"--", path});
    }
    ui::setScale(chooseDisplayScale(scale));
    int exitCode = 1;
    {
        Program program;
        if (program.start(
                path, text::parseEncodingChoice(encoding).value_or(text::EncodingChoice::Auto))) {
            exitCode = program.run();
        }
    }
    ui::shutdown();
    return exitCode;
}

} // namespace qelvon
