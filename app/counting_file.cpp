/*
 * Reads a file block by block into a character counter and takes the size and time stamp by which
 * a changed file is known. Failures come back as errno values, 0 meaning none.
 */
#include "app/counting_file.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace qelvon {

bool queryFileStamp(const char* path, FileStamp& stamp) {
    struct stat status {};
    if (::stat(path, &status) != 0) {
        return false;
    }
    stamp.size = static_cast<std::uint64_t>(status.st_size);
    stamp.modifiedSeconds = status.st_mtim.tv_sec;
    // The nanoseconds tell apart two writes within one second that leave the size the same.
    stamp.modifiedNanoseconds = status.st_mtim.tv_nsec;
    return true;
}

CountingFile::CountingFile(const char* path) {
    fd_ = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    struct stat status {};
    if (::fstat(fd_, &status) != 0) {
        error_ = errno;
    } else if (S_ISDIR(status.st_mode)) {
        // Opening a directory for reading succeeds, so it is refused here rather than at the first
        // read.
        error_ = EISDIR;
    } else {
        regular_ = S_ISREG(status.st_mode);
        ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
        return;
    }
    ::close(fd_);
    // Keeps the destructor from closing the descriptor a second time.
    fd_ = -1;
}

CountingFile::~CountingFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

int CountingFile::countInto(CharCounter& counter, const std::function<void()>& afterBlock,
                            std::size_t blockSize) {
    if (fd_ < 0) {
        return error_;
    }
    // A read of 0 bytes returns 0, which the loop would take for the end of the file.
    if (blockSize == 0) {
        blockSize = kCountBlockSize;
    }
    const auto block = std::make_unique_for_overwrite<unsigned char[]>(blockSize);
    int readError = 0;
    for (;;) {
        const ssize_t got = ::read(fd_, block.get(), blockSize);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // A failed read still goes on to finish(), so the counter holds what came before it.
            // With blocks of 65536, 150000 bytes normally arrive as 65536, 65536 and 18928, and
            // afterBlock runs four times, the last after finish().
            readError = got < 0 ? errno : 0;
            break;
        }
        counter.feed(block.get(), static_cast<std::size_t>(got));
        if (afterBlock) {
            afterBlock();
        }
    }
    counter.finish();
    if (afterBlock) {
        afterBlock();
    }
    return readError;
}

FileCount countPath(const std::string& path) {
    FileCount result;
    CountingFile file(path.c_str());
    if (!file.isOpen()) {
        result.error = file.error();
        return result;
    }
    CharCounter counter;
    result.error = file.countInto(counter);
    result.tally = counter.tally();
    return result;
}

} // namespace qelvon
