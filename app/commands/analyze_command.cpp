// Placeholder until the command is built.
#include "app/commands.h"

#include <cstdio>

namespace qelvon {

int runAnalyzeCommand(const Args&) {
    std::fputs("qelvon: 'analyze' is not built yet\n", stderr);
    return 2;
}

} // namespace qelvon
