// A corpus build that its cancel check ends: at once, whatever the workers
// are doing (one inside the library for good, one stopped by SIGSTOP), with
// every worker killed and reaped and the corpus left empty; and a build in
// this process, which stops before the next piece. The library is the
// stand-in whose text chooses how it behaves (fixtures/newer_behaviours.c).
#include "analysis/corpus/corpus_builder.h"
#include "worker_processes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <thread>

namespace qelvon {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

AnalyzerPoolOptions oneWorker() {
    AnalyzerPoolOptions o;
    o.jobs = 1;
    o.program = QELVON_PROGRAM;
    return o; // the answer timeout is the program's own 30 s
}

struct StuckCase {
    const char* name;
    std::string text;
    bool stopTheWorker; // SIGSTOP once a piece has come back
    friend void PrintTo(const StuckCase& c, std::ostream* os) { *os << c.name; }
};

std::string lines(const std::string& stem, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += stem + " " + std::to_string(i) + "\n";
    }
    return text;
}

class CancelledBuild : public testing::TestWithParam<StuckCase> {
protected:
    void TearDown() override {
        EXPECT_TRUE(analyzerWorkersOf(getpid()).empty()) << "a worker outlived the build";
    }
};

TEST_P(CancelledBuild, EndsAtOnceWhileTheBuildWaitsOnAStuckWorker) {
    const StuckCase& c = GetParam();
    const std::unique_ptr<AnalyzerBinding> library = AnalyzerBinding::findInstalled();
    ASSERT_TRUE(library->loaded()) << "the stand-in library is not on the library path";
    FileImage image = makeFileImage(c.text);
    bool delivered = false;
    auto progress = [&](BuildPhase, double fraction) { delivered = delivered || fraction > 0; };
    std::optional<Clock::time_point> stuckSince;
    int asked = 0;
    auto cancelled = [&] {
        ++asked;
        if (!stuckSince && (!c.stopTheWorker || delivered)) {
            if (c.stopTheWorker) {
                for (pid_t worker : analyzerWorkersOf(getpid())) {
                    kill(worker, SIGSTOP);
                }
            }
            stuckSince = Clock::now();
        }
        // Esc, as it were, a moment after the worker got stuck.
        return stuckSince && Clock::now() - *stuckSince >= 300ms;
    };
    Corpus corpus;
    const Clock::time_point begin = Clock::now();
    const BuildOutcome outcome = buildCorpus(corpus, image, static_cast<long long>(image.size),
                                             progress, *library, oneWorker(), cancelled);
    const Clock::duration took = Clock::now() - begin;
    EXPECT_EQ(outcome.status, BuildStatus::Cancelled);
    ASSERT_TRUE(stuckSince);
    EXPECT_LT(Clock::now() - *stuckSince, 5s) << "not the 30 s of the answer timeout";
    EXPECT_LT(took, 20s);
    EXPECT_GT(asked, 2) << "asked again and again while the build waited";
    EXPECT_FALSE(corpus.built);
    EXPECT_EQ(corpus.sentenceCount, 0);
    EXPECT_TRUE(corpus.lengthList.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CancelledBuild,
    testing::Values(StuckCase{"TheLibraryNeverReturns",
                              lines("piece", 5) + "this hangs\n" + lines("piece", 50), false},
                    StuckCase{"TheWorkerIsStopped", lines("slow", 40), true}),
    [](const testing::TestParamInfo<StuckCase>& param) { return std::string(param.param.name); });

TEST(CancelledBuildInThisProcess, StopsBeforeTheNextPiece) {
    FileImage image = makeFileImage(lines("piece", 200));
    int analysed = 0;
    bool saidStop = false;
    Corpus corpus;
    const BuildOutcome outcome = buildCorpus(
        corpus, image, static_cast<long long>(image.size), nullptr,
        [&](std::string_view) {
            if (++analysed == 3) {
                saidStop = true;
                // Past the time between two looks at the check.
                std::this_thread::sleep_for(kCancelCheckPeriod + 10ms);
            }
            return std::optional<std::string>("EOS\n");
        },
        [&] { return saidStop; });
    EXPECT_EQ(outcome.status, BuildStatus::Cancelled);
    EXPECT_EQ(analysed, 3);
    EXPECT_FALSE(corpus.built);
    EXPECT_EQ(corpus.sentenceCount, 0);

    // Without a check, or one that never says stop, the build is whole.
    for (const CancelCheck& never : {CancelCheck(), CancelCheck([] { return false; })}) {
        Corpus whole;
        analysed = 0;
        saidStop = false;
        EXPECT_EQ(buildCorpus(
                      whole, image, static_cast<long long>(image.size), nullptr,
                      [&](std::string_view) {
                          ++analysed;
                          return std::optional<std::string>("EOS\n");
                      },
                      never)
                      .status,
                  BuildStatus::Built);
        EXPECT_EQ(analysed, 200);
        EXPECT_TRUE(whole.built);
    }
}

} // namespace
} // namespace qelvon
