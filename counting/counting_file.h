// Counting a file: its status (what the watch compares), opening it for
// reading, and reading it in blocks through a CharCounter. Shared by the
// count command and the counter window, so both count with the same code.
#pragma once

#include "counting/counting.h"
#include "counting/encoded_counting.h"
#include "platform/text/encoding.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace qelvon {

// What the watch compares between two runs: the size and the modification
// time to the nanosecond, so that an edit that keeps the size is noticed.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The status of path; false (and errno set) when it cannot be queried.
bool queryFileStamp(const char* path, FileStamp& stamp);

// Bytes read per block.
constexpr std::size_t kCountBlockSize = 256 * 1024;

// A file open for counting; closes it on destruction.
class CountingFile {
public:
    enum class Accept {
        AnyButDirectory, // block devices too
        RegularOnly,     // any other kind is refused with EINVAL
    };

    // Opens path read-only, never waiting. A directory is refused with
    // EISDIR (it opens on this platform but holds no bytes to count), a
    // FIFO or a socket with ESPIPE (opening one for reading waits for a
    // writer that may never come, and reading it for an end that may never
    // come), and a character device with ENODEV: /dev/zero and its kind
    // never end, so counting one would never finish. error() holds the
    // errno of any failure, 0 when the file is open.
    explicit CountingFile(const char* path, Accept accept = Accept::AnyButDirectory);
    // Standard input, whatever it is (a pipe, a terminal, a file): what the
    // user gave to be read to its end. Only a directory is refused.
    struct StandardInput {};
    explicit CountingFile(StandardInput);
    ~CountingFile();
    CountingFile(const CountingFile&) = delete;
    CountingFile& operator=(const CountingFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // A regular file, which can be read again from its start.
    bool isRegular() const { return regular_; }
    int error() const { return error_; }

    // Reads the file from where it stands to its end, block by block,
    // feeding counter (which the caller has reset) and calling afterBlock
    // after every block and once more after the read that finds the end.
    // Returns 0, or the errno of a read error, which ends the reading like
    // the end of the file (the counts up to it stay).
    int countInto(CharCounter& counter, const std::function<void()>& afterBlock = {},
                  std::size_t blockSize = kCountBlockSize);
    // The same for a file in any encoding. When the counter wants the file
    // again from its start (see EncodedCharCounter::wantsRestart), it is
    // read again; afterBlock then sees the count start over.
    int countInto(EncodedCharCounter& counter, const std::function<void()>& afterBlock = {},
                  std::size_t blockSize = kCountBlockSize);
    // Called from afterBlock: the reading ends there, the counter is left
    // unfinished and countInto returns ECANCELED. For a reader who must give
    // up a long count at once (the user asked to quit).
    void stop() { stopped_ = true; }

private:
    template <class Counter>
    int countWith(Counter& counter, const std::function<void()>& afterBlock, std::size_t blockSize);

    int fd_ = -1;
    int error_ = 0;
    bool regular_ = false;
    bool stopped_ = false;
};

// The counts of one whole file and the encoding it was taken in; error is 0
// or the errno that stopped it (a failure to open, a directory, a read
// error, ENOMEM when not even the smallest blocks could be had).
struct FileCount {
    CharTally tally;
    text::Encoding encoding = text::Encoding::Cp932;
    int error = 0;
};
FileCount countPath(const std::string& path,
                    text::EncodingChoice choice = text::EncodingChoice::Auto);

// What went wrong, for a message: the system's text for the errno, except
// that ENODEV says the path is a device rather than that none exists,
// ESPIPE that it is a FIFO or a socket, and ENOMEM that memory was short.
std::string countErrorText(int error);

// The counts of standard input, read to its end as countPath reads a file.
FileCount countStandardInput(text::EncodingChoice choice = text::EncodingChoice::Auto);

} // namespace qelvon
