#include "analysis/corpus/file_image.h"

#include "platform/text/transcoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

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
    // while it is read, or a pipe, still gives what was read. The bytes go
    // straight into the block that becomes the image, which for CP932 text
    // is the only copy of the file the program holds.
    std::vector<char> bytes(S_ISREG(status.st_mode) ? static_cast<std::size_t>(status.st_size) + 8
                                                    : std::size_t{1} << 16);
    std::size_t size = 0;
    bool failed = false;
    for (;;) {
        std::size_t n = std::fread(bytes.data() + size, 1, bytes.size() - 8 - size, file);
        if (n == 0 && size + 8 == bytes.size()) {
            // The block is full: a byte more means that the file is longer
            // than it said (it grows, or it is a pipe).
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
    std::fclose(file);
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
        bytes.shrink_to_fit(); // what a pipe gave, read in growing blocks
    }
    image = FileImage{};
    image.bytes = std::move(bytes);
    image.size = size;
    return true;
}

} // namespace qelvon
