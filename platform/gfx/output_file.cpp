#include "platform/gfx/output_file.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <linux/magic.h>
#include <string>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace gfx {

namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;
// Names tried for the new file before giving up.
constexpr int kMaxAttempts = 100;

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A link in /proc names an open descriptor (/dev/stdout leads to
// /proc/self/fd/1), not a place in a folder: its text may be "pipe:[42]",
// and a file put where it points would not be where the descriptor writes.
bool isDescriptorLink(const std::string& link) {
    struct statfs fs {};
    return ::statfs(folderOf(link).c_str(), &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

enum class Route { Replace, StraightThrough };

// Follows the symbolic links that path's last name leads through, to the
// name a new file would replace. False, with errno set, when they loop or
// cannot be read.
bool resolve(const std::string& path, std::string& target, Route& route) {
    target = path;
    for (int links = 0; links < kMaxLinks; ++links) {
        struct stat status {};
        if (::lstat(target.c_str(), &status) != 0) {
            route = Route::Replace; // nothing there yet
            return errno == ENOENT;
        }
        if (!S_ISLNK(status.st_mode)) {
            route = S_ISREG(status.st_mode) ? Route::Replace : Route::StraightThrough;
            return true;
        }
        if (isDescriptorLink(target)) {
            route = Route::StraightThrough;
            return true;
        }
        char text[PATH_MAX];
        const ssize_t length = ::readlink(target.c_str(), text, sizeof text);
        if (length < 0 || length == static_cast<ssize_t>(sizeof text)) {
            errno = length < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        const std::string next(text, static_cast<std::size_t>(length));
        target = next[0] == '/' ? next : folderOf(target) + "/" + next;
    }
    errno = ELOOP;
    return false;
}

// Opens what path names for writing without creating, removing or
// replacing anything. O_NONBLOCK makes a FIFO without a reader fail at once
// instead of waiting for one.
int openStraightThrough(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return -1;
    }
    struct stat status {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ::fstat(fd, &status) != 0 ||
        (S_ISREG(status.st_mode) && ::ftruncate(fd, 0) != 0)) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// A new file beside target, with a name of its own; its mode is target's
// when target exists, else what the umask gives.
int createBeside(const std::string& target, std::string& created) {
    const std::string stem = folderOf(target) + "/." + nameOf(target).substr(0, 64) + "." +
                             std::to_string(::getpid()) + ".";
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        const std::string name = stem + std::to_string(attempt) + ".tmp";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return -1;
        }
        struct stat status {};
        if (::stat(target.c_str(), &status) == 0) {
            // Best effort: the picture keeps the old file's permissions.
            [[maybe_unused]] const int kept = ::fchmod(fd, status.st_mode & 07777);
        }
        created = name;
        return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

OutputFile::~OutputFile() {
    // What made the write fail is still what errno says after the clean-up.
    const int error = errno;
    discard();
    errno = error;
}

bool OutputFile::open(const std::string& path) {
    discard();
    Route route = Route::Replace;
    if (!resolve(path, target_, route)) {
        return false;
    }
    const int fd =
        route == Route::Replace ? createBeside(target_, temporary_) : openStraightThrough(path);
    if (fd < 0) {
        return false;
    }
    stream_ = ::fdopen(fd, "wb");
    if (!stream_) {
        const int error = errno;
        ::close(fd);
        discard();
        errno = error;
        return false;
    }
    return true;
}

bool OutputFile::commit() {
    if (!stream_) {
        errno = EBADF;
        return false;
    }
    bool written = std::fflush(stream_) == 0 && !std::ferror(stream_);
    // The new file's bytes are on the disk before its name replaces the old
    // file, so that a crash cannot leave an empty file in its place.
    if (written && !temporary_.empty() && ::fsync(::fileno(stream_)) != 0) {
        written = false;
    }
    int error = errno;
    if (std::fclose(stream_) != 0 && written) {
        written = false;
        error = errno;
    }
    stream_ = nullptr;
    if (written && !temporary_.empty()) {
        // Only a regular file (or nothing) is replaced: whatever took the
        // target's place meanwhile stays.
        struct stat status {};
        if (::lstat(target_.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
            written = false;
            error = EEXIST;
        } else if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
            written = false;
            error = errno;
        } else {
            temporary_.clear();
        }
    }
    discard();
    errno = error;
    return written;
}

void OutputFile::discard() {
    if (stream_) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

} // namespace gfx
