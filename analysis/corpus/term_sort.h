// Putting a term list into count order or term order.
#pragma once

#include "analysis/corpus/corpus.h"

#include <vector>

namespace qelvon {

inline constexpr unsigned char kByCount = 0;
inline constexpr unsigned char kByTerm = 1;

// byTerm kByCount: descending by count; entries with equal counts keep their
// relative order. byTerm kByTerm: ascending by the terms' bytes as unsigned
// values, a term before every longer term it begins. Any other value leaves
// the list as it is. Entries are reordered, never created or changed.
void sortTermList(std::vector<TermEntry>& list, unsigned char byTerm);

} // namespace qelvon
