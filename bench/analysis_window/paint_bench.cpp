// The analysis window's paints over a large corpus, at 894 x 414: the full
// repaint, the left pane's repaint after a hover onto another list tab, the
// standard view's after a wheel step, re-sorting all three lists by term,
// and the search view's KWIC rows (K) of the particle の, some 90,000 keys:
// their full repaint and a wheel step through them. The corpus is built
// once from the file named by QELVON_BENCH_CORPUS
// (bench/data/corpus.cp932.txt by default).
#include "analysis//analyzer/analyzer_binding.h"
#include "analysis/corpus/corpus_builder.h"
#include "analysis/corpus/kwic.h"
#include "analysis/corpus/term_sort.h"
#include "analysis_window/analysis_renderer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace qelvon;

constexpr gfx::Size kClient{894, 414};

struct Fixture {
    Theme theme;
    // The corpus's sentence texts are ranges of the image: it outlives the
    // corpus.
    FileImage image;
    Corpus corpus;
    SearchState search;
    gfx::Bitmap canvas{kClient.cx, kClient.cy, gfx::kFaceColor};
    gfx::DeviceContext dc{canvas};
    AnalysisViewState state = initialViewState(kClient.cy);

    Fixture() {
        const char* path = std::getenv("QELVON_BENCH_CORPUS");
        std::string error;
        if (!readFileImage(path ? path : "bench/data/corpus.cp932.txt", image, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        std::unique_ptr<AnalyzerBinding> analyzer = AnalyzerBinding::findInstalled();
        if (!analyzer->loaded()) {
            std::fputs("no analyzer\n", stderr);
            std::exit(3);
        }
        buildCorpus(corpus, image, static_cast<long long>(image.size), {}, *analyzer);
        // A sentence in the middle of the file.
        state.currentSentence = corpus.sentenceCount / 2;
        state.pendingPaint = kRequestEverything;
        paintStaged(dc, theme, state, corpus, search, kClient);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void FullRepaint(benchmark::State& bench) {
    Fixture& f = fixture();
    for (auto _ : bench) {
        f.state.pendingPaint = kRequestEverything;
        paintStaged(f.dc, f.theme, f.state, f.corpus, f.search, kClient);
    }
}
BENCHMARK(FullRepaint)->Unit(benchmark::kMillisecond);

void HoverRepaintOfTheLeftPane(benchmark::State& bench) {
    Fixture& f = fixture();
    int tab = 0;
    for (auto _ : bench) {
        // The pointer onto the next list tab: the strip and the list.
        tab = (tab + 1) % 3;
        f.state.listTab = static_cast<ListTab>(tab);
        f.state.paintScope = kPaintLeftPane;
        paintAnalysisWindow(f.dc, f.theme, f.state, f.corpus, f.search, kClient);
    }
    f.state.listTab = kFormListTab;
}
BENCHMARK(HoverRepaintOfTheLeftPane)->Unit(benchmark::kMillisecond);

void WheelStepInTheStandardView(benchmark::State& bench) {
    Fixture& f = fixture();
    std::int32_t step = 1;
    for (auto _ : bench) {
        f.state.currentSentence += step;
        step = -step;
        f.state.paintScope = kPaintRightPane;
        paintAnalysisWindow(f.dc, f.theme, f.state, f.corpus, f.search, kClient);
    }
}
BENCHMARK(WheelStepInTheStandardView)->Unit(benchmark::kMillisecond);

void ResortAllThreeListsByTerm(benchmark::State& bench) {
    Fixture& f = fixture();
    for (auto _ : bench) {
        bench.PauseTiming();
        for (TermList* list : {&f.corpus.formList, &f.corpus.posList, &f.corpus.conjList}) {
            sortTermList(list->entries, kByCount);
        }
        bench.ResumeTiming();
        for (TermList* list : {&f.corpus.formList, &f.corpus.posList, &f.corpus.conjList}) {
            sortTermList(list->entries, kByTerm);
        }
    }
}
BENCHMARK(ResortAllThreeListsByTerm)->Unit(benchmark::kMillisecond);

// The search view showing the keys of の in context, from the middle of
// them, as K shows them.
void showKwicRows(Fixture& f) {
    if (!f.search.keyHitsFound) {
        f.state.searchText = "\x82\xcc"; // の
        runSearch(f.search, f.corpus, f.state.searchText);
        findKeyHits(f.search, f.corpus);
    }
    f.state.viewMode = kSearchView;
    f.state.showKwic = true;
    f.state.hitScroll = static_cast<std::int32_t>(f.search.keyHits.size() / 2);
}

void FullRepaintOfKwicRows(benchmark::State& bench) {
    Fixture& f = fixture();
    showKwicRows(f);
    for (auto _ : bench) {
        f.state.pendingPaint = kRequestEverything;
        paintStaged(f.dc, f.theme, f.state, f.corpus, f.search, kClient);
    }
    // (A label, not a counter: the CSV report wants every counter in every run.)
    bench.SetLabel(std::to_string(f.search.keyHits.size()) + " keys");
    f.state.viewMode = kStandardView;
    f.state.showKwic = false;
}
BENCHMARK(FullRepaintOfKwicRows)->Unit(benchmark::kMillisecond);

void WheelStepInKwicRows(benchmark::State& bench) {
    Fixture& f = fixture();
    showKwicRows(f);
    f.state.pendingPaint = kRequestEverything;
    paintStaged(f.dc, f.theme, f.state, f.corpus, f.search, kClient);
    std::int32_t step = 3;
    for (auto _ : bench) {
        f.state.hitScroll += step;
        step = -step;
        f.state.paintScope = kPaintRightPane;
        paintAnalysisWindow(f.dc, f.theme, f.state, f.corpus, f.search, kClient);
    }
    f.state.viewMode = kStandardView;
    f.state.showKwic = false;
}
BENCHMARK(WheelStepInKwicRows)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
