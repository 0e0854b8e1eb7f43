// File names, and other text from outside the program, as a terminal
// should show them.
#pragma once

#include <string>
#include <string_view>

namespace qelvon {

// A file name for text output, as a terminal should show it: as it is,
// unless it holds a control character (an escape sequence would act on the
// terminal), a C1 control or bytes that are not UTF-8. Such a name is quoted
// for the shell, with those bytes written as $'\n' or $'\033', as ls does.
std::string displayPath(const std::string& path);

// UTF-8 text from outside the program (an analyzer's message, a term of the
// file) for a terminal or a message line: as it is, except that the same
// bytes are written as \n, \t, \r or \033 and the like, without quotes.
std::string displayText(std::string_view text);

} // namespace qelvon
