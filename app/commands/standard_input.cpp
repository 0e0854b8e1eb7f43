/*
 * Reads standard input to its end into a growing string.
 */
#include "app/commands/standard_input.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace qelvon {

bool readStandardInput(std::string& bytes, std::string& error) {
    bytes.clear();
    std::size_t size = 0;
    for (;;) {
        // Keeps at least 64 KiB free for each read: a full 65536 bytes doubles to 131072.
        if (bytes.size() - size < (1u << 16)) {
            bytes.resize(std::max<std::size_t>(bytes.size() * 2, 1u << 16));
        }
        const ssize_t n = ::read(STDIN_FILENO, bytes.data() + size, bytes.size() - size);
        if (n > 0) {
            size += static_cast<std::size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            // An interrupted read is simply tried again; other errors drop what was read.
            error = std::strerror(errno);
            bytes.clear();
            return false;
        }
    }
    bytes.resize(size);
    bytes.shrink_to_fit();
    return true;
}

} // namespace qelvon
