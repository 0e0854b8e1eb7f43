// Placeholder until the command is built.
#include "app/commands.h"

#include <cstdio>

namespace qelvon {

int runSearchCommand(const Args&) {
    std::fputs("qelvon: 'search' is not built yet\n", stderr);
    return 2;
}

} // namespace qelvon
