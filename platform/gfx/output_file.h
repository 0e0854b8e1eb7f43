// Where a written file goes, so that a failed write never costs the user
// what the path named before.
#pragma once

#include <cstdio>
#include <string>

namespace gfx {

// A file being written to a path. A regular file (or a path that names
// nothing yet) is written as a new file beside it, which replaces it only
// when the whole write succeeded: a failure leaves the old file as it was
// and removes only that new file. A symbolic link is followed, and the file
// it leads to is the one replaced; the link stays. Anything else a path can
// name (a terminal, a device, a FIFO with a reader, a descriptor such as
// /dev/stdout) is written straight through and never removed or truncated,
// except that a regular file reached through a descriptor is truncated as
// a shell's > would. A FIFO without a reader, a socket or a folder fails at
// once.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Removes the new file if commit did not happen.
    ~OutputFile();

    // False, with errno set, when the path cannot be written.
    bool open(const std::string& path);
    // The stream to write to; null before open succeeded.
    std::FILE* stream() const { return stream_; }
    // Closes the stream and, for a new file, puts it in the target's place.
    // False, with errno set, when anything written did not reach the file;
    // the new file is then removed.
    bool commit();

private:
    void discard();

    std::FILE* stream_ = nullptr;
    std::string target_;    // the path the new file replaces
    std::string temporary_; // the new file, empty when writing straight through
};

} // namespace gfx
