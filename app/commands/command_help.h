// What `qelvon COMMAND --help` (or -h) prints, and each command's usage
// line, which its usage errors print too.
#pragma once

#include <string>
#include <string_view>

namespace qelvon {

// The command's usage line(s), without "usage: "; nullptr for a word that
// is no command.
const char* commandUsage(std::string_view command);

// Its usage and what each of its options does; nullptr for no command.
const char* commandHelp(std::string_view command);

// The usage of the program: every command's usage, one after the other.
std::string programUsage();

} // namespace qelvon
