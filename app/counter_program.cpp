// qelvon [--headless] [--scale N] [--analyzer K] [FILE]: the counter
// window, or, without a display, the tally of FILE as the count command
// prints it ("-": standard input, which only the tally takes).
#include "app/commands.h"

#include "app/commands/analyzer_options.h"
#include "app/commands/engine_command_support.h"
#include "app/commands/standard_input.h"
#include "app/display_scale.h"
#include "app/program.h"
#include "platform/ui/backend.h"
#include "platform/ui/scale.h"

#include <cstdio>
#include <new>

namespace qelvon {

int runCounterProgram(const std::string& path, bool forceHeadless, const std::string& encoding,
                      const AnalyzerOptions& analyzer, std::optional<int> scale) {
    const std::optional<AnalyzerRequest> request =
        analyzerRequest(analyzer, UnknownAnalyzerVariable::UseDefault);
    if (!request) {
        return 2;
    }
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
    ui::setScale(chooseDisplayScale(scale));
    int exitCode = 1;
    try {
        Program program;
        program.requestAnalyzer(*request);
        if ((analyzer.choice || analyzer.dictionary) && !program.analyzer().loaded()) {
            // The analyzer asked for is not there: said, and the window counts.
            requireAnalyzer(program.analyzer());
        }
        if (program.start(
                path, text::parseEncodingChoice(encoding).value_or(text::EncodingChoice::Auto))) {
            exitCode = program.run();
        }
    } catch (const std::bad_alloc&) {
        // The windows cope with a count or an analysis that memory is too
        // short for; memory too short for a window itself ends the program
        // with its word rather than an abort.
        std::fputs("qelvon: not enough memory for the window\n", stderr);
        exitCode = 1;
    }
    ui::shutdown();
    return exitCode;
}

} // namespace qelvon
