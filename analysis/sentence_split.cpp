/*
 * Walks the image byte by byte, cuts it after line feeds and full stops, and hands each piece to a
 * sink along with progress ticks. The sink can end the walk by returning false.
 */
#include "analysis/sentence_split.h"

#include "analysis/corpus.h"

namespace qelvon {
namespace {

bool isFullStop(const char* b) {
    return b[0] == '\x81' && b[1] == '\x42';
} // 。

} // namespace

bool endsPieceAt(const char* b, std::size_t p) {
    // A full stop that follows puts off the cut, so a run of them stays in one piece. Reading b[p
    // - 1] below needs p to be at least 1.
    if (isFullStop(b + p + 1)) {
        return false;
    }
    bool stopEndsHere = isFullStop(b + p - 1);
    if (stopEndsHere && b[p + 1] == '\x0A') {
        return false;
    }
    if (stopEndsHere && b[p + 1] == '\x0D' && b[p + 2] == '\x0A') {
        return false;
    }
    return b[p] == '\x0A' || stopEndsHere;
}

void scanPieces(const FileImage& image, long long step, PieceSink& sink) {
    scanPieces(image.bytes.data(), image.size, step, sink);
}

void scanPieces(const char* b, std::size_t size, long long step, PieceSink& sink) {
    // The line feed added behind the file, which closes the last piece.
    std::size_t last = size + 2;
    std::size_t pieceStart = 0;
    std::int64_t pieceCount = 0;
    long long stepCount = 0;
    int barLength = 0;
    for (std::size_t p = 1; p <= last; ++p) {
        ++pieceCount;
        // With step 100 the first tick comes at the 101st position, with length 0, the next with
        // 2.
        if (stepCount < step) {
            ++stepCount;
        } else {
            sink.progress(barLength);
            barLength += 2;
            stepCount = 0;
        }
        if (!endsPieceAt(b, p)) {
            continue;
        }
        std::int64_t recorded = pieceCount;
        pieceCount = 0;
        std::string_view bytes(b + pieceStart, p - pieceStart + 1);
        pieceStart = p + 1;
        if (!sink.piece(bytes, recorded)) {
            return;
        }
    }
}

std::vector<std::int32_t> cutPieceLengths(const FileImage& image) {
    struct LengthSink : PieceSink {
        std::vector<std::int32_t> lengths;
        void progress(int) override {}
        bool piece(std::string_view, std::int64_t recordedLength) override {
            lengths.push_back(spectrumLength(recordedLength));
            return true;
        }
    } sink;
    scanPieces(image, static_cast<long long>(image.size / 100), sink);
    return std::move(sink.lengths);
}

} // namespace qelvon
