/*
 * Loads a text file whole and lays it out for the piece scan, as CP932 whatever its encoding was.
 * readFileImage refuses what cannot be read as a file, gathers the bytes and passes them to the
 * makeFileImage that decides the encoding, which leaves the layout to the other one.
 */
#include "analysis/file_image.h"

#include "platform/text/transcoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace qelvon {

FileImage makeFileImage(std::string_view contents) {
    FileImage image;
    image.size = contents.size();
    // A 3-byte file gives 11 bytes: index 3 stays 0, 4 and 5 become the line end. The scan stops
    // at size + 2 and looks two bytes ahead, so the zeros after the line feed must stay.
    image.bytes.assign(contents.size() + 8, '\0');
    std::copy(contents.begin(), contents.end(), image.bytes.begin());
    image.bytes[image.size + 1] = '\x0D';
    image.bytes[image.size + 2] = '\x0A';
    return image;
}

FileImage makeFileImage(std::string_view fileBytes, text::EncodingChoice choice) {
    const text::StartDecision decision = text::decideEncoding(choice, fileBytes);
    if (decision.encoding == text::Encoding::Cp932) {
        return makeFileImage(fileBytes);
    }
    text::Cp932Transcoder::Stats stats;
    // The encoding mark is cut off first, so it does not become text. The image's size then counts
    // converted bytes, not the file's.
    const std::string converted =
        text::toCp932(decision.encoding, fileBytes.substr(decision.markLength),
                      text::Cp932Transcoder::Unmapped::Geta,
                      text::Cp932Transcoder::Unreadable::KeepOrGeta, &stats);
    FileImage image = makeFileImage(converted);
    image.encoding = decision.encoding;
    image.replacedCount = static_cast<std::int64_t>(stats.replaced);
    return image;
}

bool readFileImage(const std::string& path, FileImage& image, std::string& error,
                   text::EncodingChoice choice) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        error = path + ": is a directory, not a text file";
        return false;
    }
    // A device such as /dev/zero never ends: reading it would never return.
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
        error = path + ": is a device, not a text file";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // Read to the end rather than trusting the size: a file that changes
    // while it is read, or a pipe, still gives what was read.
    std::string contents;
    // Only a regular file has a size worth reserving for.
    if (S_ISREG(status.st_mode)) {
        contents.reserve(static_cast<std::size_t>(status.st_size));
    }
    char buffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        contents.append(buffer, n);
    }
    bool failed = std::ferror(file) != 0;
    // Saved before fclose, which may change errno.
    int readErrno = errno;
    std::fclose(file);
    if (failed) {
        error = path + ": " + std::strerror(readErrno);
        return false;
    }
    // image is assigned only here, so a failure leaves the caller's old one untouched.
    image = makeFileImage(contents, choice);
    return true;
}

} // namespace qelvon
