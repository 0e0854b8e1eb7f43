// The distinct lines of the analyzer's output, each kept once. The output
// of a whole file repeats the same token lines over and over (a particle, a
// full stop, "EOS"), so a corpus keeps each sentence's output as the
// numbers of its lines in this table. A token line is kept with its token's
// base form (base_forms.h): the same line with another base form is
// another entry, so that every occurrence of a line has the base form of
// its entry, and the base forms cost nothing per token.
#pragma once

#include "analysis/corpus/mapped_array.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace qelvon {

class LineTable {
public:
    LineTable();

    // The number of the line equal to `line` (its bytes as given, line feed
    // and all) with the base-form entry `base` (empty: the base form is the
    // surface form), listed now if it is new. Throws std::bad_alloc when
    // memory runs out or the table is full.
    std::uint32_t add(std::string_view line, std::string_view base = {});

    std::string_view line(std::uint32_t id) const {
        return {bytes_.data() + starts_[id],
                static_cast<std::size_t>(starts_[id + 1] - starts_[id] - baseLengths_[id])};
    }
    // The line's base-form entry: empty when the base form is the surface form.
    std::string_view baseEntry(std::uint32_t id) const {
        return {bytes_.data() + starts_[id + 1] - baseLengths_[id], baseLengths_[id]};
    }
    // The base form of the line's token: its entry, or else its surface form.
    std::string_view baseForm(std::uint32_t id) const;
    std::size_t size() const { return starts_.size() - 1; }

private:
    void grow();

    MappedArray<char> bytes_;                // each line followed by its base-form entry
    std::vector<std::uint64_t> starts_;      // of line id; one more at the end
    std::vector<std::uint32_t> baseLengths_; // by line id: of the entry at its end
    std::vector<std::uint32_t> hashes_;      // by line id, the low half of the hash
    std::vector<std::uint32_t> slots_;       // line id + 1; 0 for an empty slot
};

} // namespace qelvon
