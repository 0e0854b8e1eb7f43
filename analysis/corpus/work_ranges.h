// How many ranges a corpus-wide piece of work (a search, kwic's keys, rows
// and text) is cut into, each range on a thread of its own: one for every
// `perRange` items, at most one a core. The work reads memory and writes
// fresh memory; on a 15-core machine kwic's rows and text of 87,551 keys
// took 11 and 8.5 ms on 8 threads (ranges of 8192), 8.5 and 6.7 ms on 15
// (ranges of 4096).
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>

namespace qelvon {

inline std::size_t workRanges(std::size_t count, std::size_t perRange) {
    return std::clamp<std::size_t>(count / perRange, 1,
                                   std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace qelvon
