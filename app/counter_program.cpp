// Placeholder until the counter window is built.
#include "app/commands.h"

#include <cstdio>

namespace qelvon {

int runCounterProgram(const std::string& path, bool) {
    if (path.empty()) {
        std::fputs("usage: qelvon [--headless] [FILE]\n", stderr);
        return 2;
    }
    return runCountCommand({path});
}

} // namespace qelvon
