/*
 * Opens a path or standard input, reads it in blocks and feeds them to a character counter,
 * reporting failures as errno values. A constructor leaves either an open descriptor or a stored
 * error, and counting first checks which. One template drives both kinds of counter, and only a
 * counter that can ask for a restart gets the rewind to the start of the file. The free functions
 * at the end wrap opening, counting and collecting the result in one call.
 */
#include "counting/counting_file.h"

#include "counting/counting_reader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace qelvon {

// Follows symbolic links, so the stamp is that of the target; on failure stamp is left as it was.
bool queryFileStamp(const char* path, FileStamp& stamp) {
    struct stat status {};
    if (::stat(path, &status) != 0) {
        return false;
    }
    stamp.size = static_cast<std::uint64_t>(status.st_size);
    stamp.modifiedSeconds = status.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = status.st_mtim.tv_nsec;
    return true;
}

CountingFile::CountingFile(const char* path, Accept accept) {
    // Opening a FIFO waits for a writer, and one may never come: the open
    // does not wait, and the type of what was opened is checked before
    // anything is read, so that a path swapped for a FIFO after a check of
    // its own cannot hold the reader either.
    fd_ = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        // Saved before the stat below, which may overwrite errno.
        error_ = errno;
        // A socket cannot be opened at all (ENXIO): said as a FIFO is.
        struct stat status {};
        if (error_ == ENXIO && ::stat(path, &status) == 0 && S_ISSOCK(status.st_mode)) {
            error_ = ESPIPE;
        }
        return;
    }
    struct stat status {};
    if (::fstat(fd_, &status) != 0) {
        error_ = errno;
    } else if (S_ISDIR(status.st_mode)) {
        error_ = EISDIR;
    } else if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) {
        // Tested before the RegularOnly rule, so a FIFO gives ESPIPE under either accept mode,
        // while a character device gives EINVAL under RegularOnly and ENODEV otherwise.
        error_ = ESPIPE;
    } else if (accept == Accept::RegularOnly && !S_ISREG(status.st_mode)) {
        error_ = EINVAL;
    } else if (S_ISCHR(status.st_mode)) {
        error_ = ENODEV;
    } else {
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
        ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
        regular_ = S_ISREG(status.st_mode);
        return;
    }
    ::close(fd_);
    // Keeps the destructor from closing the same number again, and makes countWith return error_.
    fd_ = -1;
}

CountingFile::CountingFile(StandardInput) {
    // A duplicate lets the destructor close its own descriptor and leave STDIN_FILENO open; both
    // share one file offset, so reading here moves standard input too.
    fd_ = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    struct stat status {};
    if (::fstat(fd_, &status) != 0) {
        error_ = errno;
    } else if (S_ISDIR(status.st_mode)) {
        error_ = EISDIR;
    } else {
        // Not read again from its start even when it is a file: standard
        // input may stand anywhere in it.
        return;
    }
    ::close(fd_);
    fd_ = -1;
}

CountingFile::~CountingFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

// Returns 0 or an errno value. afterBlock runs after each block and once more after the end, so a
// run of three blocks without stop or restart calls it four times, and an empty file calls it
// once.
template <class Counter>
int CountingFile::countWith(Counter& counter, const std::function<void()>& afterBlock,
                            std::size_t blockSize) {
    if (fd_ < 0) {
        return error_;
    }
    if (blockSize == 0) {
        blockSize = kCountBlockSize;
    }
    // Forgets a stop left from before, so only one made during this call, such as from afterBlock,
    // ends it.
    stopped_ = false;
    auto wantsRestart = [&] {
        // A counter without this method, such as CharCounter, compiles to a plain false and never
        // restarts.
        if constexpr (requires { counter.wantsRestart(); }) {
            return counter.wantsRestart();
        }
        return false;
    };
    for (;;) {
        int readError = 0;
        {
            BlockReader reader(fd_, blockSize);
            for (std::span<const unsigned char> block = reader.next(); !block.empty();
                 block = reader.next()) {
                counter.feed(block.data(), block.size());
                if (afterBlock) {
                    afterBlock();
                }
                if (stopped_) {
                    // Leaves without finish(), so the counter holds only the blocks fed so far.
                    return ECANCELED;
                }
                if (wantsRestart()) {
                    break;
                }
            }
            readError = reader.error();
        }
        // Also reached after a read error, so the bytes read before it still count as a finished
        // stream.
        if (!wantsRestart()) {
            counter.finish();
        }
        if constexpr (requires { counter.restartAsCp932(); }) {
            // Asked again because finish() has run since the last check. A restart drops this
            // pass's readError, and the next pass begins with a new reader.
            if (counter.wantsRestart()) {
                if (::lseek(fd_, 0, SEEK_SET) != 0) {
                    return errno;
                }
                counter.restartAsCp932();
                continue;
            }
        }
        if (afterBlock) {
            afterBlock();
        }
        // A stop outranks a read error.
        return stopped_ ? ECANCELED : readError;
    }
}

int CountingFile::countInto(CharCounter& counter, const std::function<void()>& afterBlock,
                            std::size_t blockSize) {
    return countWith(counter, afterBlock, blockSize);
}

int CountingFile::countInto(EncodedCharCounter& counter, const std::function<void()>& afterBlock,
                            std::size_t blockSize) {
    return countWith(counter, afterBlock, blockSize);
}

namespace {

FileCount countOpenFile(CountingFile& file, text::EncodingChoice choice) {
    FileCount result;
    if (!file.isOpen()) {
        result.error = file.error();
        return result;
    }
    try {
        EncodedCharCounter counter(choice, CharCounter::Scan::Fastest, file.isRegular());
        result.error = file.countInto(counter);
        result.tally = counter.tally();
        result.encoding = counter.encoding();
    } catch (const std::bad_alloc&) {
        // Drops anything already filled in, whereas after a read error the partial tally stays
        // beside the error.
        result = FileCount{};
        result.error = ENOMEM;
    }
    return result;
}

} // namespace

FileCount countPath(const std::string& path, text::EncodingChoice choice) {
    CountingFile file(path.c_str());
    return countOpenFile(file, choice);
}

FileCount countStandardInput(text::EncodingChoice choice) {
    CountingFile file(CountingFile::StandardInput{});
    return countOpenFile(file, choice);
}

// The codes the constructors assign for devices and FIFOs get their own words, since strerror
// would speak of a missing device or an illegal seek.
std::string countErrorText(int error) {
    if (error == ENODEV) {
        return "Is a device, not a file";
    }
    if (error == ESPIPE) {
        return "Is a FIFO or a socket, not a file";
    }
    if (error == ENOMEM) {
        return "Not enough memory to count it";
    }
    return std::strerror(error);
}

} // namespace qelvon
