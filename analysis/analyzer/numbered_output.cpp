#include "analysis/analyzer/numbered_output.h"

#include "analysis/analyzer/base_forms.h"

#include <functional>

namespace qelvon {
namespace {

std::uint32_t hashOf(std::string_view line, std::string_view base) {
    std::size_t h = std::hash<std::string_view>()(line);
    if (!base.empty()) {
        h ^= (std::hash<std::string_view>()(base) | 1) * 0x9E3779B97F4A7C15ull;
    }
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

} // namespace

void OutputNumbering::startAgain() {
    bytes_.clear();
    lineStarts_.clear();
    lineSizes_.clear();
    baseSizes_.clear();
    hashes_.clear();
    slots_.assign(1024, 0);
}

std::uint32_t OutputNumbering::number(std::string_view line, std::string_view base,
                                      std::string& fresh, std::size_t& freshCount) {
    const std::uint32_t h = hashOf(line, base);
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = h & mask;
    while (const std::uint32_t entry = slots_[slot]) {
        const std::uint32_t n = entry - 1;
        if (hashes_[n] == h && lineSizes_[n] == line.size() && baseSizes_[n] == base.size()) {
            const char* known = bytes_.data() + lineStarts_[n];
            if (std::string_view(known, line.size()) == line &&
                std::string_view(known + line.size(), base.size()) == base) {
                return n;
            }
        }
        slot = (slot + 1) & mask;
    }
    const auto n = static_cast<std::uint32_t>(lineStarts_.size());
    lineStarts_.push_back(bytes_.size());
    bytes_.append(line);
    bytes_.append(base);
    lineSizes_.push_back(static_cast<std::uint32_t>(line.size()));
    baseSizes_.push_back(static_cast<std::uint32_t>(base.size()));
    hashes_.push_back(h);
    slots_[slot] = n + 1;
    if (lineStarts_.size() * 2 > slots_.size()) {
        grow();
    }
    appendGroupedNumber(fresh, line.size());
    fresh.append(line);
    appendGroupedNumber(fresh, base.size());
    fresh.append(base);
    ++freshCount;
    return n;
}

void OutputNumbering::grow() {
    slots_.assign(slots_.size() * 2, 0);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t n = 0; n < hashes_.size(); ++n) {
        std::size_t slot = hashes_[n] & mask;
        while (slots_[slot] != 0) {
            slot = (slot + 1) & mask;
        }
        slots_[slot] = static_cast<std::uint32_t>(n + 1);
    }
}

void OutputNumbering::write(std::string_view output, std::string_view baseForms,
                            std::string& body) {
    // A line longer than a table holds (a long run the analyzer gave as one
    // token) starts a table of its own.
    if (bytes_.size() + output.size() + baseForms.size() > kTableBytes) {
        startAgain();
    }
    const std::size_t first = size();
    fresh_.clear();
    numbers_.clear();
    std::size_t freshCount = 0;
    BaseFormStreamReader bases(baseForms);
    for (std::size_t at = 0; at < output.size();) {
        const std::size_t feed = output.find('\n', at);
        const std::size_t end = feed == std::string_view::npos ? output.size() : feed + 1;
        const std::string_view line = output.substr(at, end - at);
        const std::string_view base =
            baseForms.empty() || isClosingOutputLine(line) ? std::string_view() : bases.next();
        appendGroupedNumber(numbers_, number(line, base, fresh_, freshCount));
        at = end;
    }
    body.clear();
    appendGroupedNumber(body, first);
    appendGroupedNumber(body, freshCount);
    body += fresh_;
    body += numbers_;
}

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
