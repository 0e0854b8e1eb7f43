/*
 * Copies the program path and output option into zero-filled buffers and builds the
 * null-terminated vector over them.
 */
#include "analysis/analyzer/analyzer_arguments.h"

#include <algorithm>
#include <string>

namespace qelvon {
namespace {

void store(std::array<char, AnalyzerArguments::kBufferSize>& buffer, std::string_view text) {
    buffer.fill('\0');
    // At most 1023 bytes are copied, so the last stays NUL.
    std::size_t n = std::min(text.size(), buffer.size() - 1);
    std::copy_n(text.data(), n, buffer.data());
}

} // namespace

void buildAnalyzerArguments(AnalyzerArguments& arguments, std::string_view currentDirectory,
                            std::string_view outputOption) {
    std::string programPath(currentDirectory);
    programPath += "\\exe.exe";
    store(arguments.buffers[0], programPath);
    store(arguments.buffers[1], outputOption);
    store(arguments.buffers[2], {});
    store(arguments.buffers[3], {});
    // The pointers lead into this same object: a copy would still point at the original's buffers.
    for (std::size_t i = 0; i < arguments.buffers.size(); ++i) {
        arguments.vector[i] = arguments.buffers[i].data();
    }
    arguments.vector[4] = nullptr;
}

} // namespace qelvon
