// Comparing the term lists of two texts: how often each term comes in each,
// per 10,000 tokens of its list, and how far the difference stands out, by
// Dunning's log-likelihood G².
#pragma once

#include "analysis/corpus/corpus.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qelvon {

// Where a term's rate is higher.
enum class KeySide : std::uint8_t { kA, kB, kNeither };

struct KeynessRow {
    std::string term; // CP932
    std::int32_t countA = 0;
    std::int32_t countB = 0;
    double per10kA = 0; // 10000 × countA ÷ A's total (0 for an empty list)
    double per10kB = 0;
    // 2 × (a ln(a ÷ E_A) + b ln(b ÷ E_B)) with the expected counts
    // E_A = total_A × (a + b) ÷ (total_A + total_B) and E_B likewise; a count
    // of 0 adds nothing. Exactly 0 where the rates are equal.
    double g2 = 0;
    // The side whose rate is higher; kNeither where the two are equal
    // (a × total_B = b × total_A, compared in whole numbers).
    KeySide side = KeySide::kNeither;
};

// A row for every term of either list, the most characteristic first: by
// G², the higher first, then by term (CP932 bytes, as the lists sort by
// term). The totals are the lists' own.
std::vector<KeynessRow> compareTermLists(const TermList& a, const TermList& b);

} // namespace qelvon
