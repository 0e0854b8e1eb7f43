// Putting a term list into count order or term order.
#pragma once

#include "analysis/corpus/corpus.h"

#include <vector>

namespace qelvon {

// The order of a term list: by count (as the build leaves it) or by term.
enum SortOrder : unsigned char {
    kByCount = 0,
    kByTerm = 1,
};

// byTerm kByCount: descending by count; entries with equal counts keep their
// relative order. byTerm kByTerm: ascending by the terms' bytes as unsigned
// values, a term before every longer term it begins. Any other value leaves
// the list as it is. Entries are reordered, never created or changed.
void sortTermList(std::vector<TermEntry>& list, SortOrder byTerm);

} // namespace qelvon
