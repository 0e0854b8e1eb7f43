/*
 * Gives equal pairs of line and base one number, counted up from 0. Text is appended to bytes_,
 * and slots_ is a hash index over it, probed linearly. Entries are never removed.
 */
#include "analysis/corpus/line_table.h"

#include "analysis/analyzer/base_forms.h"
#include "analysis/corpus/text_hash.h"

#include <cstring>
#include <new>

namespace qelvon {

LineTable::LineTable() : starts_{0}, slots_(1024, 0) {}

std::uint32_t LineTable::add(std::string_view line, std::string_view base) {
    std::uint64_t full = textHash(line);
    if (!base.empty()) {
        // The product is odd, so a line with a base never shares h with the same line without one.
        full += (textHash(base) | 1) * 0x9E3779B97F4A7C15ull;
    }
    const auto h = static_cast<std::uint32_t>(full);
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = h & mask;
    while (const std::uint32_t entry = slots_[slot]) {
        const std::uint32_t id = entry - 1;
        if (hashes_[id] == h) {
            const std::string_view known = this->line(id);
            if (known.size() == line.size() &&
                std::memcmp(known.data(), line.data(), line.size()) == 0 && baseEntry(id) == base) {
                return id;
            }
        }
        slot = (slot + 1) & mask;
    }
    const std::size_t id = size();
    if (id >= 0xFFFFFFFEu || base.size() > 0xFFFFFFFFu) {
        throw std::bad_alloc(); // as many distinct lines as the numbers hold
    }
    // A 10-byte line with a 4-byte base, added first, gives starts_ {0, 14}; line(0) is then bytes
    // 0 to 9.
    bytes_.append(line.data(), line.size());
    bytes_.append(base.data(), base.size());
    starts_.push_back(bytes_.size());
    baseLengths_.push_back(static_cast<std::uint32_t>(base.size()));
    hashes_.push_back(h);
    slots_[slot] = static_cast<std::uint32_t>(id + 1);
    // The probing loop needs an empty slot to end at; with 1024 slots, the 513th entry makes them
    // grow.
    if (size() * 2 > slots_.size()) {
        grow();
    }
    return static_cast<std::uint32_t>(id);
}

std::string_view LineTable::baseForm(std::uint32_t id) const {
    const std::string_view entry = baseEntry(id);
    return entry.empty() ? surfaceOfLine(line(id)) : entry;
}

void LineTable::grow() {
    doubleSlots(slots_, hashes_);
}

} // namespace qelvon
