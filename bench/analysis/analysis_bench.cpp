// Times the phases of one corpus build over a CP932 file and prints them as
// "name value" lines for bench/analysis/run.sh: the whole build (with the
// given number of analyzer workers, with the tokens' base forms or, given
// no-base-forms, without them), sorting all four lists by term and back by
// count, a three-term search in each field, and kwic's work after the
// build for the particle の (its search, keys, rows and text).
#include "analysis/analyzer/analyzer_binding.h"
#include "analysis/corpus/corpus_builder.h"
#include "analysis/corpus/corpus_text.h"
#include "analysis/corpus/field_rule.h"
#include "analysis/corpus/kwic.h"
#include "analysis/corpus/search.h"
#include "analysis/corpus/term_sort.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>

namespace {

// User and system time of the process so far: unlike the wall clock, it
// does not count the time other processes on the machine take.
double cpuSeconds(int who = RUSAGE_SELF) {
    rusage usage{};
    getrusage(who, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    using namespace qelvon;
    if (argc < 2 || argc > 4 || (argc == 4 && std::string(argv[3]) != "no-base-forms")) {
        std::fputs("usage: analysis_bench CP932_FILE [JOBS [no-base-forms]]\n", stderr);
        return 2;
    }
    std::optional<int> jobs;
    if (argc >= 3) {
        jobs = std::atoi(argv[2]);
    }
    FileImage image;
    std::string error;
    if (!readFileImage(argv[1], image, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::unique_ptr<AnalyzerBinding> analyzer = AnalyzerBinding::findInstalled();
    if (!analyzer->loaded()) {
        std::fputs("no analyzer\n", stderr);
        return 3;
    }

    Corpus corpus;
    auto start = std::chrono::steady_clock::now();
    double cpuStart = cpuSeconds();
    double workersStart = cpuSeconds(RUSAGE_CHILDREN);
    AnalyzerPoolOptions options = analysisPoolOptions(jobs);
    options.baseForms = argc < 4;
    BuildOutcome outcome =
        buildCorpus(corpus, image, static_cast<long long>(image.size), nullptr, *analyzer, options);
    double build = secondsSince(start);
    if (outcome.status != BuildStatus::Built) {
        std::fprintf(stderr, "build failed: %s\n", outcome.analyzerError.c_str());
        return 3;
    }
    double buildCpu = cpuSeconds() - cpuStart;
    // The workers have all ended by now, so their time is counted.
    double workersCpu = cpuSeconds(RUSAGE_CHILDREN) - workersStart;

    start = std::chrono::steady_clock::now();
    for (SortOrder order : {kByTerm, kByCount}) {
        for (TermList* list :
             {&corpus.formList, &corpus.posList, &corpus.conjList, &corpus.baseList}) {
            sortTermList(list->entries, order);
        }
    }
    double sort = secondsSince(start);

    // "の,は,データ" / "名詞/固有名詞,動詞/自立,形容詞" / "五段/,一段,サ変"
    const struct {
        const char* name;
        int field;
        const char* terms;
    } searches[] = {
        {"form", kSurfaceField, "\x82\xcc,\x82\xcd,\x83\x66\x81\x5b\x83\x5e"},
        {"pos", kPartOfSpeechField,
         "\x96\xbc\x8e\x8c/\x8c\xc5\x97\x4c\x96\xbc\x8e\x8c,\x93\xae\x8e\x8c/\x8e\xa9\x97\xa7,"
         "\x8c\x60\x97\x65\x8e\x8c"},
        {"conj", kConjugationField, "\x8c\xdc\x92\x69/,\x88\xea\x92\x69,\x83\x54\x95\xcf"},
    };
    std::printf("jobs %d\nbuild_seconds %.3f\nbuild_cpu_seconds %.3f\nworkers_cpu_seconds %.3f\n",
                options.jobs, build, buildCpu, workersCpu);
    std::printf("sort_seconds %.4f\n", sort);
    for (const auto& s : searches) {
        // The best of three runs: one search is short enough for the
        // machine's other work to show in a single timing.
        double best = 1e9;
        SearchState state;
        for (int run = 0; run < 3; ++run) {
            state = SearchState{};
            state.searchField = s.field;
            start = std::chrono::steady_clock::now();
            runSearch(state, corpus, s.terms);
            best = std::min(best, secondsSince(start));
        }
        std::printf("search_%s_seconds %.4f\nsearch_%s_hits %d\n", s.name, best, s.name,
                    state.hitCount);
    }
    // kwic の: its search, its keys, their rows and their text, as the
    // command makes them after the build (the best of three).
    {
        double best = 1e9;
        std::size_t keys = 0;
        std::size_t bytes = 0;
        for (int run = 0; run < 3; ++run) {
            start = std::chrono::steady_clock::now();
            SearchState state;
            state.copyAnalyses = false;
            runSearch(state, corpus, "\x82\xcc"); // の
            findKeyHits(state, corpus);
            const KwicRows rows = kwicRows(corpus, std::string_view(image.bytes.data(), image.size),
                                           state.keyHits, 20, KwicOrder::kFile);
            bytes = kwicText(rows.rows, 20).size();
            best = std::min(best, secondsSince(start));
            keys = rows.rows.size();
        }
        std::printf("kwic_seconds %.4f\nkwic_keys %zu\nkwic_bytes %zu\n", best, keys, bytes);
    }
    std::size_t analysisBytes = 0;
    for (std::size_t i = 0; i < corpus.sentences.size(); ++i) {
        corpus.sentences.anyLine(i, [&](std::uint32_t id) {
            analysisBytes += corpus.sentences.lines().line(id).size();
            return false;
        });
    }
    std::printf("sentences %d\npieces %zu\nanalysis_bytes %zu\ntokens %d\nforms %d\n",
                corpus.sentenceCount, corpus.lengthList.size(), analysisBytes, corpus.formTotal(),
                corpus.formDistinct());
    return 0;
}
