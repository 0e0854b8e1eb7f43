#include "analysis/corpus/sentence_split.h"

#include "analysis/corpus/corpus.h"

namespace qelvon {
namespace {

bool isFullStop(const char* b) {
    return b[0] == '\x81' && b[1] == '\x42';
} // 。

bool isLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool isTrailByte(unsigned char b) {
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

} // namespace

bool startsCharacter(const char* image, std::size_t q) {
    // A byte that is no lead byte ends a character, whether it is one of its
    // own or the trail byte of the one before it. The lead bytes after it are
    // all trail bytes too, so from there they pair up; only the last of an
    // odd run may be a character of its own, when no trail byte follows it.
    const auto* b = reinterpret_cast<const unsigned char*>(image);
    std::size_t s = q;
    while (s > 0 && isLeadByte(b[s - 1])) {
        --s;
    }
    return (q - s) % 2 == 0 || !isTrailByte(b[q]);
}

bool endsPieceAt(const char* b, std::size_t p) {
    if (isFullStop(b + p + 1) && startsCharacter(b, p + 1)) {
        return false;
    }
    bool stopEndsHere = isFullStop(b + p - 1) && startsCharacter(b, p - 1);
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
    std::size_t last = size + 2;
    std::size_t pieceStart = 0;
    std::int64_t pieceCount = 0;
    long long stepCount = 0;
    int barLength = 0;
    for (std::size_t p = 1; p <= last; ++p) {
        ++pieceCount;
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
