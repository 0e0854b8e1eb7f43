#include "analysis/sentence_split.h"

namespace qelvon {
namespace {

bool isFullStop(const char* b) {
    return b[0] == '\x81' && b[1] == '\x42';
} // 。

// Where the image's characters start, walked from its first byte: a lead
// byte (0x81-0x9F, 0xE0-0xFC) followed by a trail byte (0x40-0x7E,
// 0x80-0xFC) is one character of two bytes, every other byte one of its
// own. Positions are asked about in any order, as long as none lies more
// than two bytes before the furthest one asked about so far; the walk is
// done once over the image.
class CharacterStarts {
public:
    explicit CharacterStarts(const char* image)
        : b_(reinterpret_cast<const unsigned char*>(image)) {}

    bool at(std::size_t q) {
        // walked_ stays a character start at most two bytes before q.
        while (walked_ + lengthAt(walked_) + 2 <= q) {
            walked_ += lengthAt(walked_);
        }
        std::size_t s = walked_;
        while (s < q) {
            s += lengthAt(s);
        }
        return s == q;
    }

private:
    std::size_t lengthAt(std::size_t i) const {
        unsigned lead = b_[i];
        unsigned trail = b_[i + 1];
        bool isLead = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
        bool isTrail = trail >= 0x40 && trail <= 0xFC && trail != 0x7F;
        return isLead && isTrail ? 2 : 1;
    }

    const unsigned char* b_;
    std::size_t walked_ = 0;
};

// The cut at p; the full stops are taken only where a character starts.
bool endsPieceAt(const char* b, std::size_t p, CharacterStarts& starts) {
    if (isFullStop(b + p + 1) && starts.at(p + 1)) {
        return false;
    }
    bool stopEndsHere = isFullStop(b + p - 1) && starts.at(p - 1);
    if (stopEndsHere && b[p + 1] == '\x0A') {
        return false;
    }
    if (stopEndsHere && b[p + 1] == '\x0D' && b[p + 2] == '\x0A') {
        return false;
    }
    return b[p] == '\x0A' || stopEndsHere;
}

} // namespace

bool endsPieceAt(const char* b, std::size_t p) {
    CharacterStarts starts(b);
    return endsPieceAt(b, p, starts);
}

void scanPieces(const FileImage& image, long long step, PieceSink& sink) {
    const char* b = image.bytes.data();
    CharacterStarts starts(b);
    std::size_t last = image.size + 2;
    std::size_t pieceStart = 0;
    std::int32_t pieceCount = 0;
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
        if (!endsPieceAt(b, p, starts)) {
            continue;
        }
        std::int32_t recorded = pieceCount;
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
        bool piece(std::string_view, std::int32_t recordedLength) override {
            lengths.push_back(recordedLength);
            return true;
        }
    } sink;
    scanPieces(image, static_cast<long long>(image.size / 100), sink);
    return std::move(sink.lengths);
}

} // namespace qelvon
