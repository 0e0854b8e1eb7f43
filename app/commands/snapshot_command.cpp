// Placeholder until the command is built.
#include "app/commands.h"

#include <cstdio>

namespace qelvon {

int runSnapshotCommand(const Args&) {
    std::fputs("qelvon: 'snapshot' is not built yet\n", stderr);
    return 2;
}

} // namespace qelvon
