// The sentences of a corpus, kept compact: each text as a range of the file
// image (or of the store's own text, for sentences given by hand), and each
// analyzer output as a run of line numbers into a table of distinct lines
// (line_table.h), written in 7-bit groups so that the frequent lines, which
// come first and so have small numbers, take one byte. An output is rebuilt
// from its lines when it is asked for; a reader that only looks at lines
// can walk them without rebuilding. Each token line's entry in the table
// holds its base form too, so a walk of the lines has the tokens' base
// forms at hand (LineTable::baseForm).
#pragma once

#include "analysis/analyzer/base_forms.h"
#include "analysis/corpus/compact_numbers.h"
#include "analysis/corpus/line_table.h"
#include "analysis/corpus/mapped_array.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qelvon {

class SentenceStore {
public:
    // From now on the texts added are ranges of `image`, which must outlive
    // the store and stay as it is. Call it before the first add.
    void useImage(std::string_view image) { image_ = image; }

    // Adds a sentence: its text (a range of the image, when there is one;
    // otherwise copied) and the analyzer's output for it, cut into lines
    // after each line feed (a last line without one is a line too).
    void add(std::string_view text, std::string_view analysis, std::string_view baseForms = {}) {
        add(text, analysis, baseForms, [](std::string_view, std::uint32_t) {});
    }
    // The same with the output's base-form stream (base_forms.h), calling
    // seen(line, id) for each line of the output in order with the line's
    // number in lines().
    template <class Seen>
    void add(std::string_view text, std::string_view analysis, std::string_view baseForms,
             Seen&& seen) {
        // A failure (memory) leaves the store half added to: the build then
        // drops the whole corpus.
        const std::uint64_t start = addText(text);
        BaseFormStreamReader bases(baseForms);
        for (std::size_t at = 0; at < analysis.size();) {
            const std::size_t feed = analysis.find('\n', at);
            const std::size_t end = feed == std::string_view::npos ? analysis.size() : feed + 1;
            const std::string_view line = analysis.substr(at, end - at);
            const std::string_view base =
                baseForms.empty() || isClosingOutputLine(line) ? std::string_view() : bases.next();
            const std::uint32_t id = lines_.add(line, base);
            seen(line, id);
            addLineNumber(id);
            at = end;
        }
        finishSentence(start, text.size());
    }

    // The number in lines() of the line `line` with the base-form entry
    // `base`, listed now if it is new.
    std::uint32_t listLine(std::string_view line, std::string_view base) {
        return lines_.add(line, base);
    }
    // Adds a sentence whose output is given as numbers in lines():
    // forEachNumber(put) calls put(id) for each line of the output in
    // order; seen as for add.
    template <class ForEachNumber, class Seen>
    void addNumbered(std::string_view text, ForEachNumber&& forEachNumber, Seen&& seen) {
        const std::uint64_t start = addText(text);
        forEachNumber([&](std::uint32_t id) {
            seen(lines_.line(id), id);
            addLineNumber(id);
        });
        finishSentence(start, text.size());
    }

    std::size_t size() const { return textStart_.size(); }
    bool empty() const { return size() == 0; }

    std::string_view text(std::size_t i) const {
        const char* base = image_.data() != nullptr ? image_.data() : ownText_.data();
        return {base + textStart_[i], static_cast<std::size_t>(textLength_[i])};
    }

    // The output of sentence i (counted from 0), rebuilt.
    std::string analysis(std::size_t i) const;

    // Calls visit(id) for each line of sentence i's output in order, until
    // it returns true; returns whether one did.
    template <class Visit> bool anyLine(std::size_t i, Visit&& visit) const {
        const std::uint8_t* p = runs_.data() + (i == 0 ? 0 : runEnd_[i - 1]);
        const std::uint8_t* end = runs_.data() + runEnd_[i];
        while (p < end) {
            std::uint32_t id = 0;
            for (int shift = 0;; shift += 7) {
                const std::uint8_t byte = *p++;
                id |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
                if (byte < 0x80) {
                    break;
                }
            }
            if (visit(id)) {
                return true;
            }
        }
        return false;
    }

    const LineTable& lines() const { return lines_; }

private:
    std::uint64_t addText(std::string_view text);
    void addLineNumber(std::uint32_t id);
    void finishSentence(std::uint64_t start, std::size_t length);

    std::string_view image_;
    MappedArray<char> ownText_;
    RisingList textStart_;      // of each text, in the image or ownText_
    RarelyWideList textLength_; // of each text
    RisingList runEnd_;         // where each sentence's run of line numbers ends in runs_
    MappedArray<std::uint8_t> runs_;
    LineTable lines_;
};

} // namespace qelvon
