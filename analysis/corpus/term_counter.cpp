/*
 * Counts terms through a linearly probed slot table that points into the term list. The
 * constructor indexes the entries already listed, countEntry appends new ones at the end so that
 * indices stay put, and finish turns the list round and drops the table, so nothing can be counted
 * after it.
 */
#include "analysis/corpus/term_counter.h"

#include "analysis/corpus/text_hash.h"

#include <algorithm>
#include <cstring>

namespace qelvon {

TermCounter::TermCounter(TermList& list) : list_(list) {
    // Counting appends new entries; the list is newest first until finish.
    std::reverse(list_.entries.begin(), list_.entries.end());
    slots_.assign(1024, 0);
    // The number of slots stays a power of two, as the mask needs, and at least twice the entries:
    // 600 entries get 2048 slots.
    while (slots_.size() < list_.entries.size() * 2) {
        slots_.resize(slots_.size() * 2);
    }
    std::fill(slots_.begin(), slots_.end(), 0);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = 0; i < list_.entries.size(); ++i) {
        std::uint64_t h = textHash(list_.entries[i].term);
        hashes_.push_back(h);
        std::size_t slot = h & mask;
        while (slots_[slot] != 0) {
            slot = (slot + 1) & mask;
        }
        slots_[slot] = static_cast<std::uint32_t>(i + 1);
    }
}

std::uint32_t TermCounter::countEntry(std::string_view field) {
    const std::uint64_t h = textHash(field);
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = h & mask;
    // An empty slot proves the term is new; there always is one, as the table is at most half
    // full.
    while (std::uint32_t entry = slots_[slot]) {
        TermEntry& e = list_.entries[entry - 1];
        if (hashes_[entry - 1] == h && e.term.size() == field.size() &&
            std::memcmp(e.term.data(), field.data(), field.size()) == 0) {
            ++e.count;
            ++list_.total;
            return entry - 1;
        }
        slot = (slot + 1) & mask;
    }
    const auto index = static_cast<std::uint32_t>(list_.entries.size());
    slots_[slot] = index + 1;
    list_.entries.push_back(TermEntry{std::string(field), 1});
    hashes_.push_back(h);
    ++list_.distinct;
    ++list_.total;
    // With 1024 slots, the 513th entry makes the table double.
    if (list_.entries.size() * 2 > slots_.size()) {
        grow();
    }
    return index;
}

void TermCounter::grow() {
    doubleSlots(slots_, hashes_);
}

void TermCounter::finish() {
    std::reverse(list_.entries.begin(), list_.entries.end());
    slots_.clear();
    hashes_.clear();
}

} // namespace qelvon
