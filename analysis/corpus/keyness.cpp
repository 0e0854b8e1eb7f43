/*
 * Merges two term lists into one row per term, then scores and sorts the rows. The first list's
 * rows go in first and are indexed by term, so the second list either fills in a count or appends
 * a row. Rates, side and G² need both counts, so they wait until the merge is done.
 */
#include "analysis/corpus/keyness.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

namespace qelvon {

namespace {

// One side's part of G²: count × ln(count ÷ expected), nothing for a
// count of 0.
double part(std::int64_t count, double expected) {
    // Without the zero case, 0 × ln 0 would give NaN, which the sort could not order.
    return count == 0
               ? 0.0
               : static_cast<double>(count) * std::log(static_cast<double>(count) / expected);
}

double per10k(std::int64_t count, std::int64_t total) {
    return total == 0 ? 0.0 : 10000.0 * static_cast<double>(count) / static_cast<double>(total);
}

} // namespace

std::vector<KeynessRow> compareTermLists(const TermList& a, const TermList& b) {
    std::vector<KeynessRow> rows;
    // The keys view the terms in `a`, not the copies in `rows`.
    std::unordered_map<std::string_view, std::size_t> rowOf;
    rows.reserve(a.entries.size() + b.entries.size());
    rowOf.reserve(a.entries.size() + b.entries.size());
    for (const TermEntry& entry : a.entries) {
        rowOf.emplace(entry.term, rows.size());
        rows.push_back({entry.term, entry.count, 0});
    }
    for (const TermEntry& entry : b.entries) {
        if (auto found = rowOf.find(entry.term); found != rowOf.end()) {
            rows[found->second].countB = entry.count;
        } else {
            rows.push_back({entry.term, 0, entry.count});
        }
    }
    const std::int64_t totalA = a.total;
    const std::int64_t totalB = b.total;
    const double both = static_cast<double>(totalA + totalB);
    for (KeynessRow& row : rows) {
        const std::int64_t ca = row.countA;
        const std::int64_t cb = row.countB;
        row.per10kA = per10k(ca, totalA);
        row.per10kB = per10k(cb, totalB);
        // Cross-multiplying avoids rounding: 3 of 1000 against 6 of 2000 gives 6000 on both sides,
        // so kNeither. An empty list with zero counts also ends there, before the division by
        // `both`.
        const std::int64_t left = ca * totalB;
        const std::int64_t right = cb * totalA;
        row.side = left > right ? KeySide::kA : left < right ? KeySide::kB : KeySide::kNeither;
        if (row.side != KeySide::kNeither) {
            const double sum = static_cast<double>(ca + cb);
            const double expectedA = static_cast<double>(totalA) * sum / both;
            const double expectedB = static_cast<double>(totalB) * sum / both;
            // With 10 against 0 in lists of 1000 each, both expected counts are 5 and G² is 2 × 10
            // × ln 2, about 13.86.
            row.g2 = 2.0 * (part(ca, expectedA) + part(cb, expectedB));
        }
    }
    std::sort(rows.begin(), rows.end(), [](const KeynessRow& x, const KeynessRow& y) {
        if (x.g2 != y.g2) {
            return x.g2 > y.g2;
        }
        return x.term < y.term;
    });
    return rows;
}

} // namespace qelvon
