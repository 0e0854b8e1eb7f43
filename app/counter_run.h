// The counting run behind the counter window: a dropped file, a path from
// the command line and every tick of the watch timer start one.
#pragma once

#include <string>

namespace qelvon {

// Counts path into the tally when it changed since the last run (size or
// modification time) or no run has completed since the path was given.
// With interactiveCount set it shows the run's progress, once per frame:
// the bar and the three main counts as they stand. At its end it draws the
// whole result and clears interactiveCount. Returns false, drawing nothing
// and keeping the last counts, when nothing changed or the file cannot be
// queried, opened or read as a regular file.
bool countFile(const std::string& path);

} // namespace qelvon
