/*
 * Counts a file fed in blocks while finding out its encoding. The first bytes are held until a
 * mark can be ruled in or out; after that the bytes go to the CP932 counter, the converting
 * counter or, while undecided, both. finish() must follow the last block, as it settles the
 * encoding and closes the counter that is used.
 */
#include "app/encoded_counting.h"

#include <algorithm>

namespace qelvon {

using text::Cp932Transcoder;

EncodedCharCounter::EncodedCharCounter(text::EncodingChoice choice, CharCounter::Scan scan)
    : choice_(choice), phase_(Phase::Start), bytes_(scan), converted_(scan) {
    // CP932 has no mark: its bytes are counted as they come.
    if (choice_ == text::EncodingChoice::Cp932) {
        phase_ = Phase::Decided;
    }
}

void EncodedCharCounter::decide(std::string_view start) {
    const text::StartDecision decision = text::decideFromStart(choice_, start);
    phase_ = decision.decided ? Phase::Decided : Phase::Undecided;
    encoding_ = decision.encoding;
    // While undecided the transcoder tries UTF-8, whatever encoding the decision carries.
    const text::Encoding converted = phase_ == Phase::Undecided ? text::Encoding::Utf8 : encoding_;
    if (converted != text::Encoding::Cp932) {
        transcoder_.emplace(converted, Cp932Transcoder::Unmapped::Skip,
                            Cp932Transcoder::Unreadable::KeepApart);
        utf8Possible_ = phase_ == Phase::Undecided;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(start.data());
    feedText(bytes + decision.markLength, start.size() - decision.markLength);
}

void EncodedCharCounter::feed(const unsigned char* data, std::size_t size) {
    bytesRead_ += size;
    if (phase_ == Phase::Start) {
        // Blocks may split a mark. If the limit is 3 and the first block has 2 bytes, both wait
        // and the next block gives 1; the rest of it goes to feedText.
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
    if (phase_ == Phase::Undecided || encoding_ == text::Encoding::Cp932) {
        bytes_.feed(data, size);
    }
    if (phase_ == Phase::Decided ? encoding_ != text::Encoding::Cp932 : utf8Possible_) {
        feedConverted(data, size);
    }
}

void EncodedCharCounter::feedConverted(const unsigned char* data, std::size_t size) {
    // Sized for the worst case before convert writes into it.
    buffer_.resize(Cp932Transcoder::outputBound(size));
    const std::size_t written = transcoder_->convert(data, size, buffer_.data());
    converted_.feed(buffer_.data(), written);
    if (phase_ == Phase::Undecided && transcoder_->stats().unreadable > 0) {
        utf8Possible_ = false; // CP932 it is: the UTF-8 count is of no use now
        buffer_ = {};
    }
}

void EncodedCharCounter::finishConverted() {
    // No new input, but the transcoder may still hold a character cut off by the end.
    buffer_.resize(Cp932Transcoder::outputBound(0));
    const std::size_t written = transcoder_->finish(buffer_.data());
    converted_.feed(buffer_.data(), written);
    converted_.finish();
}

void EncodedCharCounter::finish() {
    if (phase_ == Phase::Start) {
        decide(start_); // a file shorter than any mark
        start_.clear();
    }
    if (phase_ == Phase::Undecided) {
        if (utf8Possible_) {
            finishConverted();
            // Read only after finishConverted, since the end itself can turn up an unreadable
            // rest.
            const Cp932Transcoder::Stats& stats = transcoder_->stats();
            encoding_ = text::decideWithoutMark(stats.unreadable == 0, stats.multiByte);
        }
        utf8Possible_ = false;
        phase_ = Phase::Decided;
        if (encoding_ == text::Encoding::Cp932) {
            bytes_.finish();
        }
    } else if (encoding_ == text::Encoding::Cp932) {
        bytes_.finish();
    } else {
        finishConverted();
    }
    buffer_ = {};
}

bool EncodedCharCounter::countsConverted() const {
    if (phase_ == Phase::Undecided) {
        // UTF-8 is shown only once a multi-byte character has come; pure ASCII stays with the byte
        // count and is reported as CP932.
        return utf8Possible_ && transcoder_->stats().multiByte;
    }
    return phase_ == Phase::Decided && encoding_ != text::Encoding::Cp932;
}

CharTally EncodedCharCounter::tally() const {
    // In the Start phase this gives the still empty byte count, although bytesRead_ already
    // includes the held bytes.
    if (!countsConverted()) {
        return bytes_.tally();
    }
    CharTally tally = converted_.tally();
    // Skipped characters never reach converted_, so their number comes from the transcoder.
    tally.unmappedCount = static_cast<std::int64_t>(transcoder_->stats().unmapped);
    return tally;
}

text::Encoding EncodedCharCounter::encoding() const {
    if (phase_ == Phase::Undecided) {
        return countsConverted() ? text::Encoding::Utf8 : text::Encoding::Cp932;
    }
    return encoding_;
}

} // namespace qelvon
