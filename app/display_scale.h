// The display scale the program's windows are drawn at (1, 2 or 3), as
// the user chooses it: --scale N, else $QELVON_SCALE, else what the desktop
// asks for (ui::desktopScale: GDK_SCALE, or Xft.dpi), else 1.
#pragma once

#include <optional>
#include <string>

namespace qelvon {

// The value of a --scale option; on any other than 1, 2 or 3 it says so on
// stderr and gives nothing (the caller ends with the usage status).
std::optional<int> parseScaleOption(const std::string& value);

// The scale for the program's windows: the one given on the command line,
// else $QELVON_SCALE (a value that is not 1, 2 or 3 is warned about on
// stderr and taken as 1), else the desktop's. The layer must be running
// (the desktop's settings are read from its display).
int chooseDisplayScale(std::optional<int> given);

} // namespace qelvon
