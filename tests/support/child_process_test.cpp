// The teardown of the processes tests start: a server that ignores SIGTERM
// is killed once the grace period is over, nothing of its process group is
// left and the test has no child left; a run past its limit is stopped with
// what it wrote so far; a process whose test dies goes with it.
#include "tests/support/child_process.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace test_support {
namespace {

using Clock = std::chrono::steady_clock;

const std::string kDeafServer = QELVON_SOURCE_DIR "/tests/support/fixtures/deaf_server.sh";
const std::string kMuteServer = QELVON_SOURCE_DIR "/tests/support/fixtures/mute_server.sh";
// Room for a loaded machine to schedule the stop, on top of the grace period.
constexpr Milliseconds kSlack{1500};

Milliseconds since(Clock::time_point start) {
    return std::chrono::duration_cast<Milliseconds>(Clock::now() - start);
}

// The test process has no child, running or unreaped.
bool noChildLeft() {
    int status = 0;
    return waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

// The state and process group of a process from /proc; false when it has
// gone.
bool readStat(const std::string& pid, char& state, pid_t& group) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) {
        return false;
    }
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    pid_t parent = 0;
    return static_cast<bool>(fields >> state >> parent >> group);
}

// The process neither runs nor waits to be reaped.
bool processGone(pid_t pid) {
    char state = 0;
    pid_t group = 0;
    return !readStat(std::to_string(pid), state, group) || state == 'Z';
}

// No process of the group is left but zombies (which the system reaps,
// their parent having gone), within a moment for SIGKILL to be delivered.
bool groupGone(pid_t group) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        bool found = false;
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string name = entry.path().filename();
            char state = 0;
            pid_t itsGroup = 0;
            if (name.find_first_not_of("0123456789") == std::string::npos &&
                readStat(name, state, itsGroup) && itsGroup == group && state != 'Z') {
                found = true;
                break;
            }
        }
        if (!found) {
            return true;
        }
        std::this_thread::sleep_for(Milliseconds{10});
    }
    return false;
}

// Waits (up to 10 s) until the process ignores SIGTERM: the deaf server
// does once its trap is set.
bool ignoresTerm(pid_t pid) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("SigIgn:", 0) == 0 &&
                (std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGTERM - 1))) != 0) {
                return true;
            }
        }
        std::this_thread::sleep_for(Milliseconds{10});
    }
    return false;
}

TEST(Teardown, FakeServerThatIgnoresTermIsEndedWithinTheBoundWhenTheFixtureGoes) {
    pid_t group = -1;
    Clock::time_point stopping;
    {
        Xvfb server(kDeafServer);
        ASSERT_TRUE(server.start(64, 48)) << server.error();
        EXPECT_EQ(server.display(), ":99");
        group = server.process().pid();
        stopping = Clock::now();
    }
    const Milliseconds took = since(stopping);
    EXPECT_GE(took, kStopGrace) << "killed before its grace period was over";
    EXPECT_LT(took, kStopGrace + kSlack);
    EXPECT_TRUE(noChildLeft());
    EXPECT_TRUE(groupGone(group)) << "the server's own child outlived it";
}

TEST(Teardown, StopKillsWhatIgnoresTermAndTermEndsTheRest) {
    struct Case {
        std::vector<std::string> argv;
        bool ignoresTerm;
    };
    for (const Case& c : {Case{{kDeafServer}, true}, Case{{"sleep", "60"}, false}}) {
        SCOPED_TRACE(c.argv[0]);
        ChildProcess child;
        ASSERT_TRUE(child.start(c.argv)) << child.error();
        const pid_t group = child.pid();
        if (c.ignoresTerm) {
            ASSERT_TRUE(ignoresTerm(child.pid()));
        }
        EXPECT_FALSE(child.waitFor(Milliseconds{100}));
        const Clock::time_point stopping = Clock::now();
        child.stop();
        const Milliseconds took = since(stopping);
        EXPECT_EQ(child.killed(), c.ignoresTerm);
        EXPECT_EQ(child.signal(), c.ignoresTerm ? SIGKILL : SIGTERM);
        if (c.ignoresTerm) {
            EXPECT_GE(took, kStopGrace);
            EXPECT_LT(took, kStopGrace + kSlack);
        } else {
            EXPECT_LT(took, kSlack);
        }
        EXPECT_FALSE(child.started());
        EXPECT_TRUE(noChildLeft());
        EXPECT_TRUE(groupGone(group));
    }
}

// The grace period is a lower bound too: a wait that gave up early would
// kill a process that was still within it.
TEST(Teardown, WaitForAProcessThatRunsOnLastsItsWholeLimit) {
    ChildProcess child;
    ASSERT_TRUE(child.start({"sleep", "60"})) << child.error();
    for (const Milliseconds limit : {Milliseconds{1}, Milliseconds{3}, Milliseconds{7}}) {
        for (int i = 0; i < 10; ++i) {
            const Clock::time_point start = Clock::now();
            EXPECT_FALSE(child.waitFor(limit));
            EXPECT_GE(Clock::now() - start, limit) << "gave up before " << limit.count() << " ms";
        }
    }
}

TEST(Teardown, ServerThatGivesNoDisplayIsStoppedAndSaysSo) {
    Xvfb server(kMuteServer);
    const Clock::time_point starting = Clock::now();
    EXPECT_FALSE(server.start(64, 48, Milliseconds{300}));
    EXPECT_LT(since(starting), Milliseconds{300} + kStopGrace + kSlack);
    EXPECT_NE(server.error().find("gave no display within 300 ms"), std::string::npos)
        << server.error();
    EXPECT_TRUE(noChildLeft());
}

TEST(Teardown, ProcessWhoseTestDiesGoesWithIt) {
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t test = fork();
    ASSERT_GE(test, 0);
    if (test == 0) {
        // A test that dies before it can stop its server: no destructor runs.
        close(report[0]);
        ChildProcess server;
        const pid_t pid = server.start({kDeafServer}) ? server.pid() : -1;
        [[maybe_unused]] ssize_t n = write(report[1], &pid, sizeof pid);
        _exit(0);
    }
    close(report[1]);
    pid_t server = -1;
    pollfd wait{report[0], POLLIN, 0};
    if (poll(&wait, 1, 10000) > 0) {
        [[maybe_unused]] ssize_t n = read(report[0], &server, sizeof server);
    }
    close(report[0]);
    int status = 0;
    for (int i = 0; i < 1000 && waitpid(test, &status, WNOHANG) == 0; ++i) {
        std::this_thread::sleep_for(Milliseconds{10});
    }
    ASSERT_GT(server, 0) << "the dying test did not start its server";
    bool gone = processGone(server);
    for (int i = 0; i < 200 && !gone; ++i) {
        std::this_thread::sleep_for(Milliseconds{10});
        gone = processGone(server);
    }
    EXPECT_TRUE(gone) << "the server outlived its test";
    EXPECT_TRUE(noChildLeft());
}

TEST(Teardown, ProgramThatCannotRunIsNotStarted) {
    for (const std::string& program : {std::string("qelvon-no-such-program"), kDeafServer + "x"}) {
        ChildProcess child;
        EXPECT_FALSE(child.start({program}));
        EXPECT_NE(child.error().find("is not installed or cannot be run"), std::string::npos)
            << child.error();
        EXPECT_FALSE(child.started());
    }
    ChildProcess notAProgram;
    EXPECT_FALSE(notAProgram.start({QELVON_SOURCE_DIR "/tests/support"}));
    EXPECT_NE(notAProgram.error().find("Permission denied"), std::string::npos)
        << notAProgram.error();
    EXPECT_TRUE(noChildLeft());
}

TEST(Run, CapturesBothStreamsAndTheExitCode) {
    const RunResult r =
        runShell("printf 'out\\n'; printf 'err\\n' >&2; exit 3", Milliseconds{20000});
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.out, "out\n");
    EXPECT_EQ(r.err, "err\n");
    EXPECT_TRUE(noChildLeft());
}

TEST(Run, EnvironmentIsSetAndUnsetForTheChildOnly) {
    setenv("QELVON_RUN_TEST_GONE", "here", 1);
    SpawnOptions options;
    options.setEnvironment = {"QELVON_RUN_TEST_SET=given"};
    options.unsetEnvironment = {"QELVON_RUN_TEST_GONE"};
    const RunResult r = runShell("echo \"$QELVON_RUN_TEST_SET/${QELVON_RUN_TEST_GONE-unset}\"",
                                 Milliseconds{20000}, options);
    EXPECT_EQ(r.out, "given/unset\n");
    EXPECT_STREQ(std::getenv("QELVON_RUN_TEST_GONE"), "here");
    unsetenv("QELVON_RUN_TEST_GONE");
}

TEST(Run, RunPastItsLimitIsStoppedAndKeepsWhatItWrote) {
    const Clock::time_point start = Clock::now();
    const RunResult r = runShell("trap '' TERM; echo started; sleep 60", Milliseconds{300});
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.exitCode, -1);
    EXPECT_EQ(r.out, "started\n");
    EXPECT_LT(since(start), Milliseconds{300} + kStopGrace + kSlack);
    EXPECT_TRUE(noChildLeft());
}

// A background process that keeps the output open would make a reader that
// waits for the end of the output wait as long as it lives.
TEST(Run, LeftoverHoldingTheOutputDoesNotHoldTheRun) {
    const Clock::time_point start = Clock::now();
    const RunResult r = runShell("sleep 60 & echo done", Milliseconds{20000});
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "done\n");
    EXPECT_LT(since(start), kSlack);
    EXPECT_TRUE(noChildLeft());
}

TEST(Run, ToolOnTheDisplayPastItsLimitIsStopped) {
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(runWithDisplay(":99", "test \"$DISPLAY\" = :99 && sleep 60", Milliseconds{300}), -1);
    EXPECT_LT(since(start), Milliseconds{300} + kSlack);
    EXPECT_EQ(runWithDisplay(":99", "test \"$DISPLAY\" = :99"), 0);
    EXPECT_TRUE(noChildLeft());
}

} // namespace
} // namespace test_support
