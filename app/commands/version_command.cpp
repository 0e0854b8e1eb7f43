// Placeholder until the command is built.
#include "app/commands.h"

#include <cstdio>

namespace qelvon {

int runVersionCommand(const Args&) {
    std::fputs("qelvon: 'version' is not built yet\n", stderr);
    return 2;
}

} // namespace qelvon
