// qelvon snapshot --window counter [--encoding E] [--scale N] FILE OUT.png:
// the counter window's result picture of FILE, drawn headless by the
// window's own code at the display scale given and written as a PNG of its
// client area.
#pragma once

#include "app/commands.h"

namespace qelvon {

// args are those after "--window counter"; the Theme and the analyzer (the
// picture names it) are the program's.
int runCounterSnapshot(Program& program, const Args& args);

} // namespace qelvon
