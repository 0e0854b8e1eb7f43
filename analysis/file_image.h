// The analysed file read whole, with the terminator layout that the split
// relies on: the file's bytes, a 0, a carriage return, a line feed and five
// more zeros, so that every byte the scan looks at lies inside the block.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qelvon {

struct FileImage {
    std::vector<char> bytes; // fileImageSize + 8 bytes
    std::size_t size = 0;    // fileImageSize: the file's bytes at the start
};

FileImage makeFileImage(std::string_view contents);

// Reads the file at path as raw bytes. On failure returns false and puts a
// message for the user into `error` (the file is missing, is a directory,
// cannot be read).
bool readFileImage(const std::string& path, FileImage& image, std::string& error);

} // namespace qelvon
