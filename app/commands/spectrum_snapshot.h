// qelvon snapshot --window spectrum FILE OUT.png [--pointer-x X]: the
// spectrum window of FILE's pieces, drawn headless by the window's own code
// and written as a PNG of its client area.
#pragma once

#include "app/commands.h"

namespace qelvon {

// args are those after "--window spectrum".
int runSpectrumSnapshot(Program& program, const Args& args);

} // namespace qelvon
