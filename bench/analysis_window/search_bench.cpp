// A search for a frequent particle over a large corpus and the first
// picture of its results, against the corpus build.
//   analysis_window_search_bench FILE [ROUNDS] [TERM]
// Builds the corpus of FILE once, timed; then ROUNDS times (5 by default)
// runs the search for TERM (の by default, CP932) and paints the result list
// at 766 x 382, as Enter in the search view does (each search releasing the
// hits of the one before). Prints the median of the search with its picture
// against the build (target: at most 5 %).
#include "analysis//analyzer/analyzer_binding.h"
#include "analysis/corpus/corpus_builder.h"
#include "analysis_window/panes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace qelvon;

constexpr gfx::Size kClient{766, 382};
constexpr char kParticleNo[] = "\x82\xcc"; // の

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: analysis_window_search_bench FILE [ROUNDS] [TERM]\n", stderr);
        return 2;
    }
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::string term = argc > 3 ? argv[3] : kParticleNo;
    FileImage image;
    std::string error;
    if (!readFileImage(argv[1], image, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<AnalyzerBinding> analyzer = AnalyzerBinding::findInstalled();
    if (!analyzer->loaded()) {
        std::fputs("no analyzer\n", stderr);
        return 3;
    }
    Corpus corpus;
    const Clock::time_point built = Clock::now();
    buildCorpus(corpus, image, static_cast<long long>(image.size), {}, *analyzer);
    const double build = secondsSince(built);

    Theme theme;
    gfx::Bitmap canvas(kClient.cx, kClient.cy, gfx::kFaceColor);
    gfx::DeviceContext dc(canvas);
    AnalysisViewState state = initialViewState(kClient.cy);
    state.viewMode = kSearchView;
    state.searchText = term;
    std::vector<double> searches;
    std::int32_t hits = 0;
    // One search state for all rounds, as the window keeps it: each search
    // also releases the hits of the one before.
    SearchState search;
    for (int round = 0; round < rounds; ++round) {
        const Clock::time_point start = Clock::now();
        runSearch(search, corpus, state.searchText);
        state.hitScroll = 0;
        paintSearchResults(dc, theme, state, search, corpus, kClient);
        searches.push_back(secondsSince(start));
        hits = search.hitCount;
    }
    const double ratio = median(searches) / build;
    std::printf("corpus: %d sentences, built in %.3f s\n", corpus.sentenceCount, build);
    std::printf("search with its first picture: %d hits, median %.1f ms of %d rounds\n", hits,
                median(searches) * 1000, rounds);
    std::printf("ratio: the search and its picture take %.2f %% of the build (target: at most "
                "5 %%) %s\n",
                ratio * 100, ratio <= 0.05 ? "PASS" : "FAIL");
    return ratio <= 0.05 ? 0 : 1;
}
