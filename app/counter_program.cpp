// qelvon [--headless] [--analyzer K] [FILE]: the counter window, or, without a display,
// the tally of FILE as the count command prints it.
#include "app/commands.h"

#include "app/commands/analyzer_options.h"
#include "app/commands/engine_command_support.h"
#include "app/program.h"
#include "platform/ui/backend.h"

#include <cstdio>
#include <memory>

namespace qelvon {

int runCounterProgram(const std::string& path, bool forceHeadless, const std::string& encoding,
                      const AnalyzerOptions& analyzer) {
    // The windows end with the Program, which must end before the layer.
    auto program = std::make_unique<Program>();
    if (!requestAnalyzer(*program, analyzer, UnknownAnalyzerVariable::UseDefault)) {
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
    if ((analyzer.choice || analyzer.dictionary) && !program->analyzer().loaded()) {
        // The analyzer asked for is not there: said, and the window counts.
        requireAnalyzer(program->analyzer());
    }
    int exitCode = 1;
    if (program->start(path,
                       text::parseEncodingChoice(encoding).value_or(text::EncodingChoice::Auto))) {
        exitCode = program->run();
    }
    program.reset();
    ui::shutdown();
    return exitCode;
}

} // namespace qelvon
