#include "analysis/corpus/file_image.h"

#include "platform/text/transcoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace qelvon {

namespace {

// The image of converted text.
FileImage convertedImage(std::string_view fileBytes, const text::StartDecision& decision) {
    text::Cp932Transcoder::Stats stats;
    const std::string converted =
        text::toCp932(decision.encoding, fileBytes.substr(decision.markLength),
                      text::Cp932Transcoder::Unmapped::Geta,
                      text::Cp932Transcoder::Unreadable::KeepOrGeta, &stats);
    FileImage image = makeFileImage(converted);
    image.encoding = decision.encoding;
    image.replacedCount = static_cast<std::int64_t>(stats.replaced);
    return image;
}

// Puts the terminator layout after the first `size` bytes of `bytes`.
void terminate(std::vector<char>& bytes, std::size_t size) {
    bytes.resize(size + 8);
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(size), bytes.end(), '\0');
    bytes[size + 1] = '\x0D';
    bytes[size + 2] = '\x0A';
}

} // namespace

FileImage makeFileImage(std::string_view contents) {
    FileImage image;
    image.size = contents.size();
    image.bytes.assign(contents.begin(), contents.end());
    terminate(image.bytes, image.size);
    return image;
}

FileImage makeFileImage(std::string_view fileBytes, text::EncodingChoice choice) {
    const text::StartDecision decision = text::decideEncoding(choice, fileBytes);
    if (decision.encoding == text::Encoding::Cp932) {
        return makeFileImage(fileBytes);
    }
    return convertedImage(fileBytes, decision);
}

bool readFileImage(const std::string& path, FileImage& image, std::string& error,
                   text::EncodingChoice choice) {
    // Only a regular file is read, and what is opened is what is checked:
    // the open does not wait (a FIFO would wait for a writer that may
    // never come), so that a path swapped for a FIFO cannot hold the
    // reader either.
    struct stat status {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int openErrno = errno;
        error = path + (openErrno == ENXIO && ::stat(path.c_str(), &status) == 0 &&
                                S_ISSOCK(status.st_mode)
                            ? ": is a socket, not a text file"
                            : ": " + std::string(std::strerror(openErrno)));
        return false;
    }
    const char* refusal = nullptr;
    if (::fstat(fd, &status) != 0) {
        refusal = std::strerror(errno);
    } else if (S_ISDIR(status.st_mode)) {
        refusal = "is a directory, not a text file";
    } else if (S_ISFIFO(status.st_mode)) {
        refusal = "is a FIFO, not a text file";
    } else if (S_ISSOCK(status.st_mode)) {
        refusal = "is a socket, not a text file";
    } else if (!S_ISREG(status.st_mode)) {
        // A device such as /dev/zero never ends: reading it would never return.
        refusal = "is a device, not a text file";
    }
    std::FILE* file = nullptr;
    if (!refusal) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        file = ::fdopen(fd, "rb");
        if (!file) {
            refusal = std::strerror(errno);
        }
    }
    if (!file) {
        ::close(fd);
        error = path + ": " + refusal;
        return false;
    }
    // Closed on every way out, also when the image's block cannot be had
    // (std::bad_alloc, which the callers turn into their memory message).
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, std::fclose);
    // Read to the end rather than trusting the size: a file that changes
    // while it is read still gives what was read. The bytes go straight
    // into the block that becomes the image, which for CP932 text is the
    // only copy of the file the program holds.
    std::vector<char> bytes(static_cast<std::size_t>(status.st_size) + 8);
    std::size_t size = 0;
    bool failed = false;
    for (;;) {
        std::size_t n = std::fread(bytes.data() + size, 1, bytes.size() - 8 - size, file);
        if (n == 0 && size + 8 == bytes.size()) {
            // The block is full: a byte more means that the file is longer
            // than it said (it grows).
            char more;
            if (std::fread(&more, 1, 1, file) == 1) {
                bytes.resize(bytes.size() * 2);
                bytes[size] = more;
                n = 1;
            }
        }
        size += n;
        if (n == 0) {
            failed = std::ferror(file) != 0;
            break;
        }
    }
    int readErrno = errno;
    if (failed) {
        error = path + ": " + std::strerror(readErrno);
        return false;
    }
    const std::string_view fileBytes(bytes.data(), size);
    const text::StartDecision decision = text::decideEncoding(choice, fileBytes);
    if (decision.encoding != text::Encoding::Cp932) {
        image = convertedImage(fileBytes, decision);
        return true;
    }
    terminate(bytes, size);
    if (bytes.capacity() > bytes.size() + bytes.size() / 4) {
        bytes.shrink_to_fit(); // a file that grew while it was read
    }
    image = FileImage{};
    image.bytes = std::move(bytes);
    image.size = size;
    return true;
}

} // namespace qelvon
