// File names as a terminal should show them.
#pragma once

#include <string>

namespace qelvon {

// A file name for text output, as a terminal should show it: as it is,
// unless it holds a control character (an escape sequence would act on the
// terminal), a C1 control or bytes that are not UTF-8. Such a name is quoted
// for the shell, with those bytes written as $'\n' or $'\033', as ls does.
std::string displayPath(const std::string& path);

} // namespace qelvon
