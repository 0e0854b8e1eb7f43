#include "counting/encoded_counting.h"

#include <algorithm>

namespace qelvon {

using text::Cp932Transcoder;
using text::Encoding;

EncodedCharCounter::EncodedCharCounter(text::EncodingChoice choice, CharCounter::Scan scan,
                                       bool rereadable)
    : choice_(choice), phase_(Phase::Start), rereadable_(rereadable), bytes_(scan), utf8_(scan),
      converted_(scan) {
    // CP932 has no mark: its bytes are counted as they come.
    if (choice_ == text::EncodingChoice::Cp932) {
        phase_ = Phase::Decided;
    }
}

void EncodedCharCounter::decide(std::string_view start) {
    const text::StartDecision decision = text::decideFromStart(choice_, start);
    phase_ = decision.decided ? Phase::Decided : Phase::Undecided;
    encoding_ = decision.encoding;
    if (phase_ == Phase::Decided && encoding_ != Encoding::Cp932 && encoding_ != Encoding::Utf8) {
        transcoder_.emplace(encoding_, Cp932Transcoder::Unmapped::Skip,
                            Cp932Transcoder::Unreadable::KeepApart);
        transcoder_->listSkipped(&skipped_);
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(start.data());
    feedText(bytes + decision.markLength, start.size() - decision.markLength);
}

void EncodedCharCounter::feed(const unsigned char* data, std::size_t size) {
    bytesRead_ += size;
    if (phase_ == Phase::Start) {
        const std::size_t taken = std::min(size, text::kMaxMarkLength - start_.size());
        start_.append(reinterpret_cast<const char*>(data), taken);
        data += taken;
        size -= taken;
        if (start_.size() < text::kMaxMarkLength) {
            return;
        }
        decide(start_);
        start_.clear();
    }
    feedText(data, size);
}

void EncodedCharCounter::feedText(const unsigned char* data, std::size_t size) {
    if (phase_ == Phase::Undecided) {
        feedUndecided(data, size);
    } else if (encoding_ == Encoding::Cp932) {
        bytes_.feed(data, size);
    } else if (encoding_ == Encoding::Utf8) {
        utf8_.feed(data, size);
    } else {
        feedConverted(data, size);
    }
}

void EncodedCharCounter::feedUndecided(const unsigned char* data, std::size_t size) {
    if (wantsRestart_) {
        return;
    }
    if (!utf8_.multiByte()) {
        // All ASCII so far, which CP932 counts alike: what is kept or
        // counted alongside starts here, with the bytes of a character the
        // last block cut, and the manuscript figures go on from the ASCII's.
        asciiBefore_ = utf8_.tally();
        kept_ = utf8_.waiting();
        keeping_ = true;
        alongside_ = false;
        bytes_.reset();
        bytes_.continueManuscript(utf8_.manuscriptCounter());
    }
    utf8_.feed(data, size);
    if (alongside_) {
        bytes_.feed(data, size);
    }
    if (!utf8_.valid()) {
        if (!keeping_ && !alongside_) {
            wantsRestart_ = true;
            return;
        }
        if (keeping_) {
            bytes_.feed(reinterpret_cast<const unsigned char*>(kept_.data()), kept_.size());
            bytes_.feed(data, size);
        }
        takeAsCp932();
        return;
    }
    if (!keeping_) {
        return;
    }
    if (kept_.size() + size <= kKeepLimit) {
        kept_.append(reinterpret_cast<const char*>(data), size);
        return;
    }
    // Too much to keep: read it again if it is not UTF-8, or count it as
    // CP932 from here on as well.
    keeping_ = false;
    if (!rereadable_) {
        alongside_ = true;
        bytes_.feed(reinterpret_cast<const unsigned char*>(kept_.data()), kept_.size());
        bytes_.feed(data, size);
    }
    kept_ = {};
}

void EncodedCharCounter::takeAsCp932() {
    phase_ = Phase::Decided;
    encoding_ = Encoding::Cp932;
    kept_ = {};
    utf8_.reset();
}

void EncodedCharCounter::restartAsCp932() {
    takeAsCp932();
    bytes_.reset();
    asciiBefore_ = {};
    bytesRead_ = 0;
    finished_ = false;
    wantsRestart_ = false;
}

void EncodedCharCounter::feedConverted(const unsigned char* data, std::size_t size) {
    buffer_.resize(Cp932Transcoder::outputBound(size));
    countConverted(transcoder_->convert(data, size, buffer_.data()));
}

// The conversion, with the characters it skipped where they stood: the
// tally has them from the transcoder, the manuscript figures each as a
// character of its own.
void EncodedCharCounter::countConverted(std::size_t written) {
    std::size_t from = 0;
    for (const Cp932Transcoder::Skipped& s : skipped_) {
        converted_.feed(buffer_.data() + from, s.at - from);
        converted_.feedUncoded(s.codePoint);
        from = s.at;
    }
    converted_.feed(buffer_.data() + from, written - from);
}

void EncodedCharCounter::finishConverted() {
    buffer_.resize(Cp932Transcoder::outputBound(0));
    countConverted(transcoder_->finish(buffer_.data()));
    converted_.finish();
    buffer_ = {};
}

void EncodedCharCounter::finish() {
    if (phase_ == Phase::Start) {
        decide(start_); // a file shorter than any mark
        start_.clear();
    }
    if (phase_ == Phase::Undecided && !wantsRestart_) {
        utf8_.finish();
        if (utf8_.valid()) {
            // UTF-8; or ASCII alone, which both encodings count alike.
            encoding_ = text::decideWithoutMark(true, utf8_.multiByte());
            phase_ = Phase::Decided;
            if (encoding_ == Encoding::Cp932) {
                encoding_ = Encoding::Utf8; // counted so; named CP932 below
                asciiOnly_ = true;
            }
        } else if (keeping_ || alongside_) {
            if (keeping_) {
                bytes_.feed(reinterpret_cast<const unsigned char*>(kept_.data()), kept_.size());
            }
            takeAsCp932();
        } else {
            wantsRestart_ = true;
            return;
        }
    }
    if (wantsRestart_) {
        return;
    }
    finished_ = true;
    if (encoding_ == Encoding::Cp932) {
        bytes_.finish();
    } else if (encoding_ == Encoding::Utf8) {
        utf8_.finish();
    } else {
        finishConverted();
    }
    kept_ = {};
}

CharTally EncodedCharCounter::tally() const {
    if (phase_ == Phase::Undecided || encoding_ == Encoding::Utf8) {
        return utf8_.tally(); // while Undecided it is UTF-8 or ASCII so far
    }
    if (encoding_ == Encoding::Cp932) {
        CharTally tally = asciiBefore_;
        tally += bytes_.tally();
        return tally;
    }
    CharTally tally = converted_.tally();
    tally.unmappedCount = static_cast<std::int64_t>(transcoder_->stats().unmapped);
    return tally;
}

ManuscriptFigures EncodedCharCounter::manuscript() const {
    if (phase_ == Phase::Undecided || encoding_ == Encoding::Utf8) {
        return utf8_.manuscript();
    }
    if (encoding_ == Encoding::Cp932) {
        return bytes_.manuscript();
    }
    return converted_.manuscript();
}

Encoding EncodedCharCounter::encoding() const {
    if (phase_ == Phase::Undecided) {
        return utf8_.multiByte() ? Encoding::Utf8 : Encoding::Cp932;
    }
    return asciiOnly_ ? Encoding::Cp932 : encoding_;
}

} // namespace qelvon
