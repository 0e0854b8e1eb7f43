// qelvon [--headless] [FILE]: the counter window, or, without a display,
// the tally of FILE as the count command prints it ("-": standard input,
// which only the tally takes).
#include "app/commands.h"

#include "app/commands/standard_input.h"
#include "app/program.h"
#include "platform/ui/backend.h"

#include <cstdio>

namespace qelvon {

int runCounterProgram(const std::string& path, bool forceHeadless, const std::string& encoding) {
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
    if (isStandardInput(path)) {
        // The window watches its file and counts it again when it changes;
        // standard input is read once and gone.
        ui::shutdown();
        std::fputs("qelvon: the counter window cannot watch standard input; count it with "
                   "'qelvon count -'\n",
                   stderr);
        return 2;
    }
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
