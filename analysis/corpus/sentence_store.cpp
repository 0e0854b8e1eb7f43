/*
 * Keeps sentences as offsets into shared arrays. A sentence is written by addText, then
 * addLineNumber for each output line, then finishSentence, which closes the run at the current end
 * of runs_.
 */
#include "analysis/corpus/sentence_store.h"

namespace qelvon {

std::uint64_t SentenceStore::addText(std::string_view text) {
    if (image_.data() != nullptr) {
        // The start is a pointer difference, so the text must be a view into the image itself, not
        // a copy.
        return static_cast<std::uint64_t>(text.data() - image_.data());
    }
    const std::uint64_t start = ownText_.size();
    ownText_.append(text.data(), text.size());
    return start;
}

void SentenceStore::addLineNumber(std::uint32_t id) {
    while (id >= 0x80) {
        // Low groups go first, and the high bit says more follow: 300 becomes 0xAC 0x02.
        runs_.push_back(static_cast<std::uint8_t>(id | 0x80));
        id >>= 7;
    }
    runs_.push_back(static_cast<std::uint8_t>(id));
}

void SentenceStore::finishSentence(std::uint64_t start, std::size_t length) {
    runEnd_.push_back(runs_.size());
    textStart_.push_back(start);
    textLength_.push_back(length);
}

std::string SentenceStore::analysis(std::size_t i) const {
    std::size_t size = 0;
    anyLine(i, [&](std::uint32_t id) {
        size += lines_.line(id).size();
        return false;
    });
    std::string out;
    out.reserve(size);
    anyLine(i, [&](std::uint32_t id) {
        out += lines_.line(id);
        return false;
    });
    return out;
}

} // namespace qelvon
