// Counting terms into a term list by equality. An open-addressing hash
// table from term to entry index finds a field's entry without walking the
// list.
#pragma once

#include "analysis/corpus/corpus.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace qelvon {

class TermCounter {
public:
    // Entries already in the list (newest first) keep counting.
    explicit TermCounter(TermList& list);

    // Counts the field to the entry whose term equals it, or lists it as a
    // new entry with count 1. The field must not be empty.
    void count(std::string_view field) { countEntry(field); }
    // The same, returning the index of the field's entry: valid until
    // finish, for countAgain.
    std::uint32_t countEntry(std::string_view field);
    // Counts the field `times` times (at least once).
    void countTimes(std::string_view field, std::int32_t times) {
        const std::uint32_t index = countEntry(field);
        list_.entries[index].count += times - 1;
        list_.total += times - 1;
    }
    // Counts the entry at `index` (from countEntry) `times` more.
    void countAgain(std::uint32_t index, std::int32_t times = 1) {
        list_.entries[index].count += times;
        list_.total += times;
    }

    // Puts the entries into the order the list has before its first sort:
    // newest first (the last term to be listed comes first). Call it once,
    // after the last count.
    void finish();

private:
    void grow();

    TermList& list_;
    std::vector<std::uint32_t> slots_;  // entry index + 1; 0 for an empty slot
    std::vector<std::uint64_t> hashes_; // by entry index
};

} // namespace qelvon
