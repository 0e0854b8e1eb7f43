// The analysed file read whole, with the terminator layout that the split
// relies on: the file's bytes, a 0, a carriage return, a line feed and five
// more zeros, so that every byte the scan looks at lies inside the block.
//
// A file in another encoding is converted to CP932 when it is read, so the
// image is always CP932: a character that CP932 has no code for becomes the
// geta mark 〓, and so does a byte the encoding cannot read that CP932 would
// take for a lead byte (it would join the next byte); the image counts them.
#pragma once

#include "platform/text/encoding.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qelvon {

struct FileImage {
    std::vector<char> bytes; // fileImageSize + 8 bytes
    std::size_t size = 0;    // fileImageSize: the file's text at the start, in CP932
    text::Encoding encoding = text::Encoding::Cp932; // what the file was read in
    std::int64_t replacedCount = 0; // geta marks put in for what CP932 could not hold
};

// The image of CP932 text, as it stands.
FileImage makeFileImage(std::string_view contents);

// The image of a file's bytes in the encoding chosen (or found, for Auto),
// converted to CP932 unless they are CP932 already.
FileImage makeFileImage(std::string_view fileBytes, text::EncodingChoice choice);

// Reads the file at path as raw bytes and makes its image. On failure
// returns false and puts a message for the user into `error`, starting with
// the path (the file is missing, is a directory, cannot be read).
bool readFileImage(const std::string& path, FileImage& image, std::string& error,
                   text::EncodingChoice choice = text::EncodingChoice::Auto);

} // namespace qelvon
