// Counting terms into a term list by equality, with a hash map from term to
// entry so that counting a field does not walk the list.
#pragma once

#include "analysis/corpus.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qelvon {

class TermCounter {
public:
    explicit TermCounter(TermList& list);

    // Counts the field to the entry whose term equals it, or lists it as a
    // new entry with count 1. The field must not be empty.
    void count(std::string_view field);

    // Puts the entries into the order the list has before its first sort:
    // newest first (the last term to be listed comes first).
    void finish();

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    TermList& list_;
    std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> index_;
};

} // namespace qelvon
