// Placeholder until the command is built.
#include "app/commands.h"

#include <cstdio>

namespace qelvon {

int runSpectrumCommand(const Args&) {
    std::fputs("qelvon: 'spectrum' is not built yet\n", stderr);
    return 2;
}

} // namespace qelvon
