/*
 * Stores each sentence as a place in the text and a run of line ids, and joins the lines again
 * when its output is asked for.
 */
#include "analysis/sentence_store.h"

namespace qelvon {

void SentenceStore::add(std::string_view text, std::string_view analysis) {
    std::uint64_t start;
    // With an image, text must be a view into it, since only its offset is kept.
    if (image_.data() != nullptr) {
        start = static_cast<std::uint64_t>(text.data() - image_.data());
    } else {
        start = ownText_.size();
        ownText_.append(text.data(), text.size());
    }
    // A failure (memory) leaves the store half added to: the build then
    // drops the whole corpus.
    for (std::size_t at = 0; at < analysis.size();) {
        const std::size_t feed = analysis.find('\n', at);
        const std::size_t end = feed == std::string_view::npos ? analysis.size() : feed + 1;
        std::uint32_t id = lines_.add(analysis.substr(at, end - at));
        at = end;
        // Seven bits per byte, lowest first, the top bit meaning that more follow: id 300 becomes
        // 0xAC 0x02.
        while (id >= 0x80) {
            runs_.push_back(static_cast<std::uint8_t>(id | 0x80));
            id >>= 7;
        }
        runs_.push_back(static_cast<std::uint8_t>(id));
    }
    runEnd_.push_back(runs_.size());
    textStart_.push_back(start);
    textLength_.push_back(text.size());
}

std::string SentenceStore::analysis(std::size_t i) const {
    std::size_t size = 0;
    // The first walk only adds up sizes, so that the second fills one allocation.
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
