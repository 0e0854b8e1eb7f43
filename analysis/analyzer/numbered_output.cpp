/*
 * Turns analyzer output into bodies that send the text of each distinct line and base form once
 * per table and then only its number. A body is made between begin and end: begin settles which
 * table it continues, the add calls collect numbers and the text of new pairs, and end joins them.
 * New pairs carry no number of their own; they take the next ones in order, so writer and reader
 * must hold tables of the same size. remember and recall keep the numbers of whole pieces, which
 * hold only as long as the table does.
 */
#include "analysis/analyzer/numbered_output.h"

#include "analysis/analyzer/base_forms.h"

#include <functional>

namespace qelvon {
namespace {

// The | 1 makes the product odd, so a base that is not empty always changes the hash. The high
// half is folded in because only 32 bits are kept.
std::uint32_t hashOf(std::string_view line, std::string_view base) {
    std::size_t h = std::hash<std::string_view>()(line);
    if (!base.empty()) {
        h ^= (std::hash<std::string_view>()(base) | 1) * 0x9E3779B97F4A7C15ull;
    }
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

} // namespace

// Finds the pair's slot, or the empty one where it would go. A slot holds the pair's number plus
// 1, with 0 for empty. The mask needs a power of two, and the probing ends because add keeps at
// least half the slots empty. Both sizes are compared since the bytes lie joined: "ab" with "c" is
// not "a" with "bc".
std::size_t PairTable::slotOf(std::string_view a, std::string_view b, std::uint32_t h) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = h & mask;
    while (const std::uint32_t entry = slots_[slot]) {
        const std::uint32_t n = entry - 1;
        if (hashes_[n] == h && aSizes_[n] == a.size() && bSizes_[n] == b.size()) {
            const char* known = bytes_.data() + starts_[n];
            if (std::string_view(known, a.size()) == a &&
                std::string_view(known + a.size(), b.size()) == b) {
                return slot;
            }
        }
        slot = (slot + 1) & mask;
    }
    return slot;
}

std::int64_t PairTable::find(std::string_view a, std::string_view b) const {
    const std::uint32_t entry = slots_[slotOf(a, b, hashOf(a, b))];
    // An empty slot gives 0 - 1, so -1 means not found.
    return static_cast<std::int64_t>(entry) - 1;
}

std::uint32_t PairTable::add(std::string_view a, std::string_view b, bool& isNew) {
    const std::uint32_t h = hashOf(a, b);
    const std::size_t slot = slotOf(a, b, h);
    if (slots_[slot] != 0) {
        isNew = false;
        return slots_[slot] - 1;
    }
    isNew = true;
    const auto n = static_cast<std::uint32_t>(starts_.size());
    // An offset, not a pointer, as bytes_ may move when it grows.
    starts_.push_back(bytes_.size());
    bytes_.append(a);
    bytes_.append(b);
    aSizes_.push_back(static_cast<std::uint32_t>(a.size()));
    bSizes_.push_back(static_cast<std::uint32_t>(b.size()));
    hashes_.push_back(h);
    slots_[slot] = n + 1;
    // With 1024 slots the 513th pair doubles them. Numbers do not change, only slots, so n still
    // holds after grow.
    if (starts_.size() * 2 > slots_.size()) {
        grow();
    }
    return n;
}

void PairTable::grow() {
    slots_.assign(slots_.size() * 2, 0);
    const std::size_t mask = slots_.size() - 1;
    // The pairs are known to differ, so the stored hashes are enough to place them again without
    // comparing text.
    for (std::size_t n = 0; n < hashes_.size(); ++n) {
        std::size_t slot = hashes_[n] & mask;
        while (slots_[slot] != 0) {
            slot = (slot + 1) & mask;
        }
        slots_[slot] = static_cast<std::uint32_t>(n + 1);
    }
}

void PairTable::clear() {
    bytes_.clear();
    starts_.clear();
    aSizes_.clear();
    bSizes_.clear();
    hashes_.clear();
    slots_.assign(1024, 0);
}

// All go together: spelled_ and the remembered pieces hold numbers of entries_, which would name
// other lines in a new table.
void OutputNumbering::startAgain() {
    entries_.clear();
    spellings_.clear();
    spelled_.clear();
    pieces_.clear();
    remembered_.clear();
    rememberedBytes_ = 0;
}

// Call it before the next begin, which empties numbers_. Past the byte limit all remembered pieces
// are dropped, but the entries stay. A piece already known keeps its first record, and remembered_
// grows only with pieces_, so one index serves both.
void OutputNumbering::remember(std::string_view piece, bool hasOutput) {
    if (piece.size() > kLongestRemembered) {
        return;
    }
    const std::size_t bytes = piece.size() + (hasOutput ? numbers_.size() : 0) +
                              sizeof(Remembered) + 4 * sizeof(std::uint64_t);
    if (rememberedBytes_ + bytes > kRememberedBytes) {
        pieces_.clear();
        remembered_.clear();
        rememberedBytes_ = 0;
    }
    bool isNew = false;
    pieces_.add(piece, {}, isNew);
    if (isNew) {
        remembered_.push_back({hasOutput, hasOutput ? numbers_ : std::string()});
        rememberedBytes_ += bytes;
    }
}

OutputNumbering::Recalled OutputNumbering::recall(std::string_view piece, std::string& body) const {
    if (piece.size() > kLongestRemembered) {
        return Recalled::Unknown;
    }
    const std::int64_t known = pieces_.find(piece, {});
    if (known < 0) {
        return Recalled::Unknown;
    }
    const Remembered& r = remembered_[static_cast<std::size_t>(known)];
    if (!r.hasOutput) {
        return Recalled::NoOutput;
    }
    body.clear();
    // A body with no new pairs: the table's present size, a count of 0, then the old numbers,
    // which are still valid because the table only grows until startAgain.
    appendGroupedNumber(body, size());
    appendGroupedNumber(body, 0);
    body.append(r.numbers);
    return Recalled::Output;
}

// Checks room for the whole body at once, so the table never starts again between begin and end.
// `bytes` counts twice because a text may enter both entries_ and spellings_.
void OutputNumbering::begin(std::size_t bytes) {
    // A line longer than a table holds (a long run the analyzer gave as one
    // token) starts a table of its own.
    if (entries_.bytes() + spellings_.bytes() + 2 * bytes > kTableBytes) {
        startAgain();
    }
    first_ = size();
    freshCount_ = 0;
    fresh_.clear();
    numbers_.clear();
}

std::uint32_t OutputNumbering::number(std::string_view line, std::string_view base) {
    bool isNew = false;
    const std::uint32_t n = entries_.add(line, base, isNew);
    if (isNew) {
        appendGroupedNumber(fresh_, line.size());
        fresh_.append(line);
        appendGroupedNumber(fresh_, base.size());
        fresh_.append(base);
        ++freshCount_;
    }
    return n;
}

void OutputNumbering::add(std::string_view line, std::string_view base) {
    appendGroupedNumber(numbers_, number(line, base));
}

// Also ties another spelling of the pair to its number, so that addKnown can later find it from
// that spelling alone. Several spellings may share one number.
void OutputNumbering::add(std::string_view line, std::string_view base,
                          std::string_view spelledLine, std::string_view spelledBase) {
    const std::uint32_t n = number(line, base);
    bool isNew = false;
    spellings_.add(spelledLine, spelledBase, isNew);
    if (isNew) {
        spelled_.push_back(n);
    }
    appendGroupedNumber(numbers_, n);
}

bool OutputNumbering::addKnown(std::string_view spelledLine, std::string_view spelledBase) {
    const std::int64_t spelling = spellings_.find(spelledLine, spelledBase);
    if (spelling < 0) {
        return false;
    }
    // No text is sent: the spelling and its entry are cleared only together, so the pair is
    // already in the table.
    appendGroupedNumber(numbers_, spelled_[static_cast<std::size_t>(spelling)]);
    return true;
}

// With 5 entries in the table, a new line "x\n" without a base and then old entry 2 give 5, 1, 2,
// "x\n", 0, 5, 2. The closing numbers have no count; they run to the body's end.
void OutputNumbering::end(std::string& body) {
    body.clear();
    appendGroupedNumber(body, first_);
    appendGroupedNumber(body, freshCount_);
    body += fresh_;
    body += numbers_;
}

void OutputNumbering::write(std::string_view output, std::string_view baseForms,
                            std::string& body) {
    begin(output.size() + baseForms.size());
    BaseFormStreamReader bases(baseForms);
    for (std::size_t at = 0; at < output.size();) {
        const std::size_t feed = output.find('\n', at);
        const std::size_t end = feed == std::string_view::npos ? output.size() : feed + 1;
        const std::string_view line = output.substr(at, end - at);
        // The closing line has no base form, so next is not called for it; calling it there would
        // shift the bases of later lines.
        add(line,
            baseForms.empty() || isClosingOutputLine(line) ? std::string_view() : bases.next());
        at = end;
    }
    end(body);
}

// Checks a body against the reader's table before its numbers are used. `valid` is set only at the
// end, so each early return refuses the body.
NumberedOutputCheck checkNumberedOutput(std::string_view body, std::uint64_t tableSize) {
    NumberedOutputCheck check;
    const auto* p = reinterpret_cast<const unsigned char*>(body.data());
    const auto* end = p + body.size();
    std::uint64_t first = 0;
    std::uint64_t count = 0;
    if (!readGroupedNumber(p, end, first) || (first != tableSize && first != 0) ||
        !readGroupedNumber(p, end, count)) {
        return check;
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        for (int part = 0; part < 2; ++part) {
            std::uint64_t length = 0;
            if (!readGroupedNumber(p, end, length) ||
                length > static_cast<std::uint64_t>(end - p)) {
                return check;
            }
            p += length;
        }
    }
    // count cannot exceed the body's bytes, so the sum does not overflow.
    const std::uint64_t size = first + count;
    // Old and new entries may both be named: with first 5 and count 1, numbers 0 to 5 pass and 6
    // fails. A number cut off by the body's end fails too.
    while (p < end) {
        std::uint64_t n = 0;
        if (!readGroupedNumber(p, end, n) || n >= size) {
            return check;
        }
    }
    check.valid = true;
    check.newTable = first == 0;
    check.tableSize = size;
    return check;
}

} // namespace qelvon
