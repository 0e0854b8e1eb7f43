// How many ranges a corpus-wide piece of work (a search, kwic's keys, rows
// and text) is cut into, each range on a thread of its own: one for every
// `perRange` items, at most one a core. The work reads memory and writes
// fresh memory; on a 15-core machine kwic's rows and text of 87,551 keys
// took 11 and 8.5 ms on 8 threads (ranges of 8192), 8.5 and 6.7 ms on 15
// (ranges of 4096).
#pragma once

#include <algorithm>
#include <cstddef>
#include <future>
#include <thread>
#include <vector>

namespace qelvon {

inline std::size_t workRanges(std::size_t count, std::size_t perRange) {
    return std::clamp<std::size_t>(count / perRange, 1,
                                   std::max(1u, std::thread::hardware_concurrency()));
}

// The results of part(begin, end) for each of the workRanges(count,
// perRange) ranges that cut [0, count) evenly, in range order: the first
// range is worked on this thread, each other on a thread of its own.
template <class Part> auto resultsOfRanges(std::size_t count, std::size_t perRange, Part part) {
    using Result = decltype(part(std::size_t{0}, std::size_t{0}));
    const std::size_t ranges = workRanges(count, perRange);
    std::vector<std::future<Result>> others;
    for (std::size_t r = 1; r < ranges; ++r) {
        others.push_back(std::async(std::launch::async,
                                    [&part, begin = count * r / ranges,
                                     end = count * (r + 1) / ranges] { return part(begin, end); }));
    }
    std::vector<Result> results;
    results.reserve(ranges);
    results.push_back(part(0, count / ranges));
    for (auto& other : others) {
        results.push_back(other.get());
    }
    return results;
}

} // namespace qelvon
