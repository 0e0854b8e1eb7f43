// Cutting the file image into pieces at line feeds and at the ideographic
// full stop 。 (0x81 0x42).
#pragma once

#include "analysis/corpus/file_image.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qelvon {

// Whether a piece ends at position p of the image (1 <= p <= size + 2).
// The test looks at the bytes p - 1 ... p + 2: a line feed ends a piece, a
// full stop ends it where it is not followed by LF or CR LF (then its piece
// ends at that line feed), a run of full stops ends at its last one, and a
// line feed directly followed by a full stop does not end a piece. A full
// stop is the pair 0x81 0x42 where it starts a character, so the trail
// byte of ａ (0x82 0x81) before a B is none.
bool endsPieceAt(const char* image, std::size_t p);

// Whether a character starts at position q of the image, its characters
// being read from its first byte: a lead byte (0x81-0x9F, 0xE0-0xFC)
// followed by a trail byte (0x40-0x7E, 0x80-0xFC) is one character, every
// other byte one of its own. It looks back only over the run of lead bytes
// before q, and at the byte at q.
bool startsCharacter(const char* image, std::size_t q);

// Receives the scan's pieces and progress ticks in their order.
class PieceSink {
public:
    virtual ~PieceSink() = default;
    // The bar is set once every step + 1 positions, to 0, 2, 4, ... pixels.
    virtual void progress(int barLength) = 0;
    // One piece: its bytes (terminator included, NULs included) and its
    // recorded length (the positions examined since the previous cut, one
    // short of its byte count for the first piece). Returns false to end
    // the scan.
    virtual bool piece(std::string_view bytes, std::int64_t recordedLength) = 0;
};

// The step of the scan's progress for an image of size bytes: size / 100,
// so that the bar is set about 100 times.
constexpr long long progressStep(std::size_t size) {
    return static_cast<long long>(size / 100);
}

// Scans positions 1 ... size + 2 of the image, setting the bar once every
// step + 1 positions (progressStep(size) gives about 100 settings).
void scanPieces(const FileImage& image, long long step, PieceSink& sink);

// The same on an image's bytes: size bytes of text and the 8 bytes after
// them as FileImage lays them out.
void scanPieces(const char* image, std::size_t size, long long step, PieceSink& sink);

// The recorded length of every piece, in cut order, as the spectrum takes
// them (spectrumLength): the lengthList that a build records, found
// without analysing anything.
std::vector<std::int32_t> cutPieceLengths(const FileImage& image);

} // namespace qelvon
