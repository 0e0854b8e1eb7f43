// A child on a socket: what it is given, how it ends, and that it does not
// outlive the thread that started it, whatever program it runs.
#include "platform/process/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Everything the child printed, until it closes its output or the deadline.
std::string outputOf(process::ChildProcess& child, std::chrono::milliseconds deadline) {
    std::string kept;
    const auto end = std::chrono::steady_clock::now() + deadline;
    // Draining must not block, or the deadline would go unchecked. At the deadline the text
    // gathered so far is returned, so a caller sees a short string and not an error.
    while (child.drainOutput(kept, 1 << 16) && std::chrono::steady_clock::now() < end) {
        pollfd fd{child.output(), POLLIN, 0};
        // The 50 ms limit brings a silent child's loop back to the deadline check. The result can
        // be ignored, as a timeout or an interruption just leads to another drain.
        poll(&fd, 1, 50);
    }
    return kept;
}

TEST(ChildProcess, GetsTheSocketAsDescriptorThreeAndItsOutputInOnePipe) {
    process::ChildProcess child;
    int error = 0;
    // The last read meets the end of /dev/null and fails, so its echo is skipped; a third output
    // line would mean that standard input was something else.
    ASSERT_TRUE(child.start("/bin/sh",
                            {"sh", "-c",
                             "read line <&3; echo \"got $line\"; echo err >&2; "
                             "read none && echo \"stdin gave $none\"; exit 4"},
                            error))
        << error;
    // The newline is what completes the shell's read. MSG_NOSIGNAL turns a closed socket into a
    // failed send instead of a SIGPIPE that would end the test program.
    ASSERT_EQ(send(child.socket(), "hello\n", 6, MSG_NOSIGNAL), 6);
    EXPECT_EQ(outputOf(child, 10s), "got hello\nerr\n") << "standard input is /dev/null";
    process::ExitStatus status = child.stop(5000ms);
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 4);
    EXPECT_EQ(status.describe(), "exited with status 4");
}

TEST(ChildProcess, GetsTheParentsEnvironmentWithTheAddedEntriesSetOverIt) {
    setenv("QELVON_CHILD_KEPT", "kept", 1);
    // The parent holds an old value so that an entry merely appended to the environment would show
    // up twice in the grep count.
    setenv("QELVON_CHILD_REPLACED", "old", 1);
    process::ChildProcess child;
    int error = 0;
    ASSERT_TRUE(
        child.start("/bin/sh",
                    {"sh", "-c",
                     "echo \"$QELVON_CHILD_KEPT $QELVON_CHILD_REPLACED $QELVON_CHILD_NEW\"; "
                     "env | grep -c '^QELVON_CHILD_REPLACED='"},
                    error, {"QELVON_CHILD_REPLACED=new", "QELVON_CHILD_NEW=added"}))
        << error;
    EXPECT_EQ(outputOf(child, 10s), "kept new added\n1\n") << "each name once";
    child.stop(5000ms);
    // The variables belong to the whole test process, so they are removed before other tests run.
    unsetenv("QELVON_CHILD_KEPT");
    unsetenv("QELVON_CHILD_REPLACED");
    EXPECT_EQ(getenv("QELVON_CHILD_NEW"), nullptr) << "the parent's own is untouched";
}

TEST(ChildProcess, AProgramThatCannotBeRunIsReportedAtOnce) {
    process::ChildProcess child;
    int error = 0;
    // The failed exec has to come back through start itself, with its errno, and not as a child
    // that exits later.
    EXPECT_FALSE(child.start("/nonexistent/program", {"program"}, error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(child.running());
}

// Does nothing, as it only has to be installed: exec resets a handled signal to its default by
// itself, while ignored and blocked signals stay so unless the child undoes them first.
void noteSignal(int) {}

TEST(ChildProcess, HasEverySignalAtItsDefaultAndNoneBlockedAndNoDescriptorOfTheParent) {
    // The parent ignores one signal, handles another and blocks a third,
    // and has a descriptor open without close-on-exec.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction handle {};
    handle.sa_handler = noteSignal;
    struct sigaction oldPipe {};
    struct sigaction oldUsr2 {};
    sigaction(SIGPIPE, &ignore, &oldPipe);
    sigaction(SIGUSR2, &handle, &oldUsr2);
    sigset_t blocked;
    sigset_t before;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    // The mask belongs to this thread, and a child inherits the mask of the thread that creates
    // it.
    pthread_sigmask(SIG_BLOCK, &blocked, &before);
    const int open = dup(STDERR_FILENO);
    // F_DUPFD gives the lowest free number from 20 up, without close-on-exec, so it cannot be
    // confused with the low numbers expected in the listing.
    const int inherited = fcntl(open, F_DUPFD, 20);

    process::ChildProcess child;
    int error = 0;
    const bool started = child.start(
        "/bin/sh",
        {"sh", "-c",
         "grep -E '^Sig(Blk|Ign):' /proc/self/status; ls /proc/self/fd | sort -n | tr '\\n' ' '"},
        error);
    const std::string output = started ? outputOf(child, 10s) : std::string();
    child.stop(5000ms);
    // The parent's signals and descriptors are put back before any ASSERT, which would return at
    // once and leave them changed for later tests.
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    sigaction(SIGPIPE, &oldPipe, nullptr);
    sigaction(SIGUSR2, &oldUsr2, nullptr);
    close(inherited);
    close(open);
    ASSERT_TRUE(started) << error;
    // The mask is printed in hex with one bit per signal, so all zeros means none is blocked.
    EXPECT_NE(output.find("SigBlk:\t0000000000000000\n"), std::string::npos) << output;
    EXPECT_NE(output.find("SigIgn:\t0000000000000000\n"), std::string::npos) << output;
    // ls's own descriptor for the folder is the one past 3.
    EXPECT_NE(output.find("\n0 1 2 3 4 "), std::string::npos) << output;
    const std::string number = std::to_string(inherited);
    // The spaces on both sides keep 20 from matching inside a longer number.
    EXPECT_EQ(output.find(' ' + number + ' '), std::string::npos) << output;
}

TEST(ChildProcess, DiesWithTheThreadThatStartedIt) {
    // A program that knows nothing of its parent: only the parent-death
    // signal, set before exec, ends it.
    process::ChildProcess outlived;
    std::thread([&] {
        process::ChildProcess child;
        int error = 0;
        // A failed ASSERT leaves only the lambda, not the test; the running() check after the join
        // catches that case.
        ASSERT_TRUE(child.start("/bin/sleep", {"sleep", "30"}, error)) << error;
        // Moved out so that the handle survives the thread and the local object's destruction is
        // not what ends the process.
        outlived = std::move(child);
    }).join();
    ASSERT_TRUE(outlived.running());
    int status = 0;
    pid_t done = 0;
    const auto end = std::chrono::steady_clock::now() + 5s;
    // waitpid returns 0 while the child still runs. The 5 second limit is well below the 30
    // seconds of sleep, so an end seen here is not sleep finishing by itself.
    while ((done = waitpid(outlived.pid(), &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(done, outlived.pid()) << "the child outlived the thread that started it";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST(ChildProcess, KillEndsAChildThatIgnoresTheEndOfItsInput) {
    process::ChildProcess child;
    int error = 0;
    ASSERT_TRUE(child.start("/bin/sleep", {"sleep", "30"}, error)) << error;
    auto begin = std::chrono::steady_clock::now();
    // sleep never reads its input, so the 200 ms of grace run out and stop has to kill it.
    process::ExitStatus status = child.stop(200ms);
    // Far above the grace period but far below 30 seconds: stop must not have waited for sleep to
    // finish.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);
    EXPECT_FALSE(status.exited);
    EXPECT_EQ(status.signal, SIGKILL);
    EXPECT_FALSE(child.running());
}

} // namespace
