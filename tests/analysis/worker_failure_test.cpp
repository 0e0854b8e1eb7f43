// Workers that crash, exit, stop answering or cannot start, on a stand-in
// library whose text chooses how it fails (fixtures/newer_behaviours.c):
// each failure costs its own pieces only, nothing waits without a deadline
// and no worker outlives the pool.
#include "analysis/analyzer/analyzer_pool.h"
#include "delivered_text.h"
#include "tests/support/case_name.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"
#include "worker_processes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sched.h>
#include <unistd.h>
#include <vector>

namespace qelvon {
namespace {

using namespace std::chrono_literals;

// One call of the pool's callback, kept past the call: the piece arrives as a view and is copied
// into a string, and the output is moved out of the result.
struct Delivered {
    std::string piece;
    PieceStatus status;
    std::string output;
};

// What is left of a pool once it is gone. A failed start leaves finished false and delivered
// empty, with the reason in error.
struct PoolRun {
    bool started = false;
    bool finished = false;
    std::string error;
    PoolReport report;
    std::vector<Delivered> delivered;
    std::size_t mostWorkers = 0; // seen at once while pieces came back
};

// The inputs here are small, so bytesPerWorker is 1. The timeouts are generous, and tests that
// must see a timeout, or outlast one, set a shorter answerTimeout themselves.
AnalyzerPoolOptions options(int jobs) {
    AnalyzerPoolOptions o;
    o.jobs = jobs;
    o.program = QELVON_PROGRAM;
    o.bytesPerWorker = 1;
    o.answerTimeout = 5s;
    o.startTimeout = 10s;
    return o;
}

PoolRun runPool(const std::vector<std::string>& pieces, AnalyzerPoolOptions o,
                AnalyzerKind kind = AnalyzerKind::Newer) {
    PoolRun run;
    DeliveredText text;
    AnalyzerPool pool(kind, o, [&](std::string_view piece, PieceResult&& result) {
        run.delivered.push_back({std::string(piece), result.status, text.read(result).output});
        if (run.delivered.size() % 100 == 1) { // reading /proc takes a while
            run.mostWorkers = std::max(run.mostWorkers, analyzerWorkersOf(getpid()).size());
        }
    });
    std::size_t total = 0;
    for (const std::string& piece : pieces) {
        total += piece.size();
    }
    run.started = pool.start(total);
    if (run.started) {
        bool submitted = true;
        for (const std::string& piece : pieces) {
            if (!pool.submit(piece)) {
                submitted = false;
                break;
            }
        }
        run.finished = pool.finish() && submitted;
    }
    run.error = pool.error();
    run.report = pool.report();
    return run;
}

// The newer fixture's answer to a piece it does not fail on. It contains the piece itself, so an
// output delivered with the wrong piece shows up.
std::string echoed(const std::string& piece) {
    return piece + "\tFIXTURE\tnewer\t\t \nEOS\n";
}

// The number makes each text different, so that a swap or a repeat is noticed. A stem holding a
// trigger word, such as "crash ", makes every piece fail.
std::vector<std::string> numbered(int count, const std::string& stem = "piece ") {
    std::vector<std::string> pieces;
    for (int i = 0; i < count; ++i) {
        pieces.push_back(stem + std::to_string(i));
    }
    return pieces;
}

class WorkerFailure : public testing::Test {
protected:
    // Runs after a failed ASSERT as well, and after the pools local to the test body are
    // destroyed. The variables would otherwise stay set for later tests in the same process.
    void TearDown() override {
        EXPECT_TRUE(analyzerWorkersOf(getpid()).empty()) << "a worker outlived its pool";
        unsetenv("FIXTURE_SETUP_FAILS");
        unsetenv("FIXTURE_MARKER_DIR");
    }
};

TEST_F(WorkerFailure, PiecesComeBackInOrderFromSeveralWorkers) {
    std::vector<std::string> pieces = numbered(3000);
    PoolRun run = runPool(pieces, options(4));
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_TRUE(run.finished);
    ASSERT_EQ(run.delivered.size(), pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // ASSERT, not EXPECT: one missing piece shifts all later ones, and thousands of failures
        // would follow from it.
        ASSERT_EQ(run.delivered[i].piece, pieces[i]);
        EXPECT_EQ(run.delivered[i].status, PieceStatus::Analysed);
        EXPECT_EQ(run.delivered[i].output, echoed(pieces[i]));
    }
    EXPECT_EQ(run.report.workerFailures, 0);
    // Rests on the samples taken in the callback, 30 of them for 3000 pieces; one that sees two
    // workers is enough.
    EXPECT_GT(run.mostWorkers, 1u);
    EXPECT_LE(run.mostWorkers, 4u);
}

struct FailureCase {
    const char* name;
    const char* trigger;
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

// WithParamInterface rather than TestWithParam, which would bring in testing::Test a second time
// beside the one from WorkerFailure.
class FailingPiece : public WorkerFailure, public testing::WithParamInterface<FailureCase> {};

TEST_P(FailingPiece, CostsItsOwnPieceOnly) {
    // The piece fails in a worker among others' pieces, then alone in a
    // fresh one: it comes back failed, every other piece analysed, in order.
    std::vector<std::string> pieces = numbered(400);
    pieces[150] = std::string("this piece ") + GetParam().trigger;
    AnalyzerPoolOptions o = options(3);
    // The hanging piece has to run into this timeout twice, among others and alone: about 0.8 s
    // here, against 10 s with the default of 5 s.
    o.answerTimeout = 400ms;
    PoolRun run = runPool(pieces, o);
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_TRUE(run.finished) << run.error;
    ASSERT_EQ(run.delivered.size(), pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        ASSERT_EQ(run.delivered[i].piece, pieces[i]);
        if (i == 150) {
            EXPECT_EQ(run.delivered[i].status, PieceStatus::Failed);
            EXPECT_EQ(run.delivered[i].output, "");
        } else {
            EXPECT_EQ(run.delivered[i].status, PieceStatus::Analysed) << i;
            EXPECT_EQ(run.delivered[i].output, echoed(pieces[i]));
        }
    }
    EXPECT_EQ(run.report.workerFailures, 2) << "once among others, once alone";
    EXPECT_EQ(run.report.failedPieces, 1);
    // Only a lower bound, since how many other pieces the failing worker held depends on timing.
    EXPECT_GE(run.report.retriedPieces, 1);
    EXPECT_FALSE(run.report.lastFailure.empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, FailingPiece,
                         testing::Values(FailureCase{"Crash", "crash"},
                                         FailureCase{"LibraryEndsTheProcess", "exits"},
                                         FailureCase{"StopsAnswering", "hangs"}),
                         CaseName());

TEST_P(FailingPiece, InAGroupCostsTheGroupOnlyThePiecesNotYetAnswered) {
    // One worker takes the 200 short pieces as one group (they are fewer
    // and shorter than a group holds) and fails at piece 100: the pieces
    // whose answers had not reached the program, 100 to 199 and those
    // before 100 still waiting in the worker to be sent, are tried again,
    // each alone, and piece 100 fails again.
    std::vector<std::string> pieces = numbered(200, "p");
    pieces[100] = GetParam().trigger;
    AnalyzerPoolOptions o = options(1);
    o.answerTimeout = 400ms;
    PoolRun run = runPool(pieces, o);
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_TRUE(run.finished) << run.error;
    ASSERT_EQ(run.delivered.size(), pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        ASSERT_EQ(run.delivered[i].piece, pieces[i]);
        EXPECT_EQ(run.delivered[i].status, i == 100 ? PieceStatus::Failed : PieceStatus::Analysed)
            << i;
        EXPECT_EQ(run.delivered[i].output, i == 100 ? "" : echoed(pieces[i])) << i;
    }
    EXPECT_EQ(run.report.workerFailures, 2) << "once in the group, once alone";
    EXPECT_GE(run.report.retriedPieces, 100);
    EXPECT_LE(run.report.retriedPieces, 200);
    EXPECT_EQ(run.report.failedPieces, 1);
}

TEST_P(FailingPiece, AmongPiecesThatComeAgainCostsItsOwnPieceOnly) {
    // Workers that answer on the library's thread answer a piece that
    // came before as they did then; one fails among them, and its second
    // tries go to workers that have answered such pieces before.
    std::vector<std::string> pieces;
    for (int i = 0; i < 600; ++i) {
        pieces.push_back("again " + std::to_string(i % 20));
    }
    pieces[300] = std::string("this piece ") + GetParam().trigger;
    AnalyzerPoolOptions o = options(3);
    o.answerTimeout = 400ms;
    o.answerThread = AnswerThread::Library;
    PoolRun run = runPool(pieces, o);
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_TRUE(run.finished) << run.error;
    ASSERT_EQ(run.delivered.size(), pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        ASSERT_EQ(run.delivered[i].piece, pieces[i]);
        EXPECT_EQ(run.delivered[i].status, i == 300 ? PieceStatus::Failed : PieceStatus::Analysed)
            << i;
        EXPECT_EQ(run.delivered[i].output, i == 300 ? "" : echoed(pieces[i])) << i;
    }
    EXPECT_EQ(run.report.workerFailures, 2);
    EXPECT_EQ(run.report.failedPieces, 1);
}

TEST_F(WorkerFailure, AWorkerKilledOnceHasItsPiecesAnalysedAgain) {
    // The process id keeps test processes running at the same time out of each other's directory.
    std::filesystem::path markers =
        std::filesystem::temp_directory_path() / ("qelvon_markers_" + std::to_string(getpid()));
    std::filesystem::create_directories(markers);
    setenv("FIXTURE_MARKER_DIR", markers.c_str(), 1);
    std::vector<std::string> pieces = numbered(400);
    pieces[200] = "killed once";
    PoolRun run = runPool(pieces, options(3));
    // Removed before the first ASSERT, which could leave the test early and the directory behind.
    std::filesystem::remove_all(markers);
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_TRUE(run.finished);
    ASSERT_EQ(run.delivered.size(), pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(run.delivered[i].status, PieceStatus::Analysed) << i;
        EXPECT_EQ(run.delivered[i].output, echoed(pieces[i])) << i;
    }
    EXPECT_EQ(run.report.workerFailures, 1);
    EXPECT_EQ(run.report.failedPieces, 0);
    EXPECT_GE(run.report.retriedPieces, 1);
    // Signal 9 is SIGKILL; the failure text has to name how the worker ended.
    EXPECT_NE(run.report.lastFailure.find("signal 9"), std::string::npos) << run.report.lastFailure;
}

TEST_F(WorkerFailure, ALongPieceIsNotTakenForAWorkerThatStoppedAnswering) {
    // Fifteen calls of 100 ms each: far longer than the answer timeout, but
    // the worker says it is alive between them.
    std::string piece;
    // Each round adds 4 + 6995 + 1 = 7000 bytes, 105000 in all. The calls take 1.5 s together,
    // nearly twice the 800 ms timeout, while a single one stays well below it.
    for (int i = 0; i < 15; ++i) {
        piece += "slow" + std::string(6995, 'a') + " ";
    }
    AnalyzerPoolOptions o = options(1);
    o.answerTimeout = 800ms;
    PoolRun run = runPool({piece}, o);
    ASSERT_TRUE(run.started) << run.error;
    ASSERT_EQ(run.delivered.size(), 1u);
    EXPECT_EQ(run.delivered[0].status, PieceStatus::Analysed);
    EXPECT_EQ(run.report.workerFailures, 0);
}

TEST_F(WorkerFailure, ASetUpThatEndsTheWorkerIsReportedInTheLibrarysWords) {
    setenv("FIXTURE_SETUP_FAILS", "fixture: the grammar is not there", 1);
    auto begin = std::chrono::steady_clock::now();
    PoolRun run = runPool(numbered(10), options(4));
    EXPECT_FALSE(run.started);
    EXPECT_EQ(run.error, "fixture: the grammar is not there");
    EXPECT_TRUE(run.delivered.empty());
    // Half the start timeout of 10 s, so the failure must have been noticed from the worker's end
    // and not by waiting for the deadline.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);
}

TEST_F(WorkerFailure, AWorkerThatCannotBeStartedIsReported) {
    AnalyzerPoolOptions o = options(2);
    o.program = "/nonexistent/qelvon";
    PoolRun run = runPool(numbered(10), o);
    EXPECT_FALSE(run.started) << run.error;
    EXPECT_NE(run.error.find("No such file or directory"), std::string::npos) << run.error;
}

TEST_F(WorkerFailure, AnAnalyzerThatFailsOnEveryPieceIsGivenUp) {
    // The pool gives up rather than restarting workers without end; the
    // test's time limit catches a pool that would go on.
    std::vector<std::string> pieces = numbered(200, "crash ");
    PoolRun run = runPool(pieces, options(2));
    ASSERT_TRUE(run.started);
    // False whether the pool refused a piece in submit or gave up in finish; runPool joins the
    // two.
    EXPECT_FALSE(run.finished);
    EXPECT_NE(run.error.find("times in a row"), std::string::npos) << run.error;
    EXPECT_LT(run.delivered.size(), pieces.size());
}

TEST_F(WorkerFailure, NoWorkerOutlivesAPoolDestroyedMidWay) {
    std::vector<std::string> pieces = numbered(50);
    pieces[10] = "hangs";
    {
        AnalyzerPool pool(AnalyzerKind::Newer, options(2), [](std::string_view, PieceResult&&) {});
        // A rough size is enough here; the pieces come to fewer than 1000 bytes.
        ASSERT_TRUE(pool.start(1000));
        for (const std::string& piece : pieces) {
            pool.submit(piece);
        }
        // Shows that workers were running before the destructor, without which the check after the
        // block would prove nothing.
        EXPECT_FALSE(analyzerWorkersOf(getpid()).empty());
        // Destroyed here, without finish, one worker inside the library.
    }
    EXPECT_TRUE(analyzerWorkersOf(getpid()).empty());
}

TEST_F(WorkerFailure, TheWorkersAreTheWorkerExecutableBesideThisOne) {
    // This test lies beside the worker executable, as the program does:
    // with no program named, the pool starts that, not this executable.
    AnalyzerPoolOptions o = options(1);
    o.program.clear();
    std::vector<std::string> executables;
    AnalyzerPool pool(AnalyzerKind::Newer, o, [&](std::string_view, PieceResult&&) {
        for (pid_t worker : analyzerWorkersOf(getpid())) {
            executables.push_back(
                std::filesystem::read_symlink("/proc/" + std::to_string(worker) + "/exe"));
        }
    });
    ASSERT_TRUE(pool.start(10));
    ASSERT_TRUE(pool.submit("slow piece"));
    ASSERT_TRUE(pool.finish());
    ASSERT_FALSE(executables.empty());
    EXPECT_EQ(executables.front(), std::filesystem::canonical(QELVON_WORKER).string());
}

TEST_F(WorkerFailure, AProgramLaidOutAsInstalledFindsTheWorkerInItsHelperFolder) {
    // The program in bin/, the worker executable where the package puts it
    // (LIBEXECDIR/qelvon), nothing beside the program: its pool starts the
    // worker from there, not the program itself again.
    test_support::ScratchFolder root;
    ASSERT_FALSE(root.path().empty());
    const std::filesystem::path bin = root.path() / "bin";
    const std::filesystem::path helpers = bin / QELVON_WORKER_FROM_BINDIR;
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(helpers);
    std::filesystem::copy_file(QELVON_WORKER_REPORTER, bin / "program");
    std::filesystem::copy_file(QELVON_WORKER, helpers / "qelvon-worker");
    const test_support::RunResult run = test_support::run({(bin / "program").string()}, 20s);
    ASSERT_EQ(run.exitCode, 0) << run.err << run.error;
    EXPECT_EQ(run.out, std::filesystem::canonical(helpers / "qelvon-worker").string() + "\n");
}

TEST_F(WorkerFailure, AProcessStartedAsAWorkerStartsNoWorkers) {
    setenv("QELVON_ANALYZER_WORKER", "1", 1);
    PoolRun run = runPool(numbered(10), options(2));
    // Unset right after the run, before the checks: left in place, it would make the pools of
    // later tests refuse to start.
    unsetenv("QELVON_ANALYZER_WORKER");
    EXPECT_FALSE(run.started);
    EXPECT_EQ(run.error, "this process was started as an analyzer process "
                         "(QELVON_ANALYZER_WORKER is set) and starts none of its own");
    EXPECT_TRUE(run.delivered.empty());
}

TEST_F(WorkerFailure, AWorkerThatRunsAProgramStartingWorkersEndsTheChainAtOnce) {
    // The "worker" runs a program whose main starts workers from the same
    // script: that program is refused in the first worker, and its words
    // are the reason the pool could not start.
    setenv("FIXTURE_POOL_STARTER", QELVON_POOL_STARTER, 1);
    AnalyzerPoolOptions o = options(1);
    o.program = QELVON_NOT_A_WORKER;
    PoolRun run = runPool(numbered(10), o);
    unsetenv("FIXTURE_POOL_STARTER");
    EXPECT_FALSE(run.started);
    // The same words as in the test before, but the variable is not set in this process, so they
    // must have come up from the started program.
    EXPECT_EQ(run.error, "this process was started as an analyzer process "
                         "(QELVON_ANALYZER_WORKER is set) and starts none of its own");
}

TEST_F(WorkerFailure, TheOlderGenerationRunsInOneWorker) {
    std::vector<std::string> pieces = numbered(500);
    PoolRun run = runPool(pieces, options(8), AnalyzerKind::Older);
    ASSERT_TRUE(run.started) << run.error;
    ASSERT_EQ(run.delivered.size(), pieces.size());
    EXPECT_EQ(run.delivered[7].output, "piece 7\tFIXTURE\tolder\t\t \nEOS\n");
    // Eight jobs are allowed and 500 pieces give five samples, yet one worker is the most ever
    // seen.
    EXPECT_EQ(run.mostWorkers, 1u);
}

TEST(WorkerCount, FollowsTheCoresThisProcessMayUse) {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    // Core numbers may have gaps: with 0, 2 and 3 allowed, a count of 2 must pick 0 and 2, not 0
    // and 1.
    std::vector<int> cores;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            cores.push_back(cpu);
        }
    }
    // On a machine with one or two cores a count comes up twice, which only repeats a check; a
    // count above the cores at hand is skipped.
    for (std::size_t count : {std::size_t{1}, std::size_t{2}, cores.size()}) {
        if (count > cores.size()) {
            continue;
        }
        cpu_set_t some;
        CPU_ZERO(&some);
        for (std::size_t i = 0; i < count; ++i) {
            CPU_SET(cores[i], &some);
        }
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        EXPECT_EQ(defaultJobCount(), std::min<int>(static_cast<int>(count), kMaxJobs)) << count;
    }
    // Gives back the full set, so that tests run later in this process are not held to the last
    // subset.
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
}

} // namespace
} // namespace qelvon
