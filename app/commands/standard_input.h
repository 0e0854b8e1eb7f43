// "-" as FILE: the commands read standard input instead of a file.
#pragma once

#include <string>

namespace qelvon {

inline constexpr char kStandardInputName[] = "-";

inline bool isStandardInput(const std::string& path) {
    return path == kStandardInputName;
}

// Reads standard input to its end, whatever it is (a pipe, a file, a
// terminal), as raw bytes. False, with the system's reason in error, when
// a read fails.
bool readStandardInput(std::string& bytes, std::string& error);

} // namespace qelvon
