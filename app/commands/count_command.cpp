// Placeholder until the command is built.
#include "app/commands.h"

#include <cstdio>

namespace qelvon {

int runCountCommand(const Args&) {
    std::fputs("qelvon: 'count' is not built yet\n", stderr);
    return 2;
}

} // namespace qelvon
