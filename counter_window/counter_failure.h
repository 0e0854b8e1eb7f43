// What the counter window says about a path it cannot count: a few words
// for its title ("<name> - 見つかりません") and the reason, for stderr.
#pragma once

#include <string>

namespace qelvon {

// The words after the file's name in the title, CP932, for the errno that
// stopped the count: missing, a folder, not a regular file (a pipe or a
// device, which the window never waits on), not enough memory, or
// unreadable for any other reason.
const char* failureTitleText(int error);

// The count failed because the path names no regular file (a FIFO, a
// socket, a device): the window reads nothing there, the analysis window
// neither.
bool isNotAFile(int error);

// The line for stderr: "qelvon: PATH: REASON\n", the path escaped as the
// commands print names; hadCounts adds that the window keeps the file's
// last counts, greyed.
std::string failureReport(const std::string& path, int error, bool hadCounts);

} // namespace qelvon
