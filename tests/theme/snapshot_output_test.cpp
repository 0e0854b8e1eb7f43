// qelvon snapshot run as the built program, writing where a shell points
// it: a failed write keeps the file that was there, and a path that names
// the program's standard output writes there and removes nothing.
#include "platform/gfx/device_context.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class SnapshotOutputTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(folder_.path().empty()); }
    std::string at(const char* name) const { return folder_.at(name); }
    std::vector<std::string> names() const { return folder_.names(); }
    // Runs the shell command with $Q the program and $D the folder.
    test_support::RunResult shell(const std::string& command) const {
        test_support::SpawnOptions options;
        options.setEnvironment = {"Q=" QELVON_BINARY_DIR "/qelvon", "D=" + folder_.path().string()};
        test_support::RunResult r =
            test_support::runShell(command, std::chrono::seconds(20), options);
        EXPECT_FALSE(r.timedOut) << command;
        return r;
    }

    test_support::ScratchFolder folder_{"qelvon_snapshot_out"};
};

TEST_F(SnapshotOutputTest, AWriteThatFailsKeepsTheFileThatWasThereAndLeavesNothingBeside) {
    std::ofstream(at("shot.png")) << "the old picture";
    // No byte may be written to a file (EFBIG instead of SIGXFSZ).
    const test_support::RunResult r =
        shell("trap '' XFSZ; ulimit -f 0; \"$Q\" snapshot --demo \"$D/shot.png\"");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(test_support::fileBytes(at("shot.png")), "the old picture");
    EXPECT_EQ(names(), std::vector<std::string>{"shot.png"});
}

TEST_F(SnapshotOutputTest, ALinkToTheStandardOutputWritesThereAndStays) {
    // As /dev/stdout is, but in the test's own folder.
    fs::create_symlink("/proc/self/fd/1", at("stdout"));
    const test_support::RunResult full = shell("\"$Q\" snapshot --demo \"$D/stdout\" > /dev/full");
    EXPECT_EQ(full.exitCode, 1) << full.err;
    EXPECT_TRUE(fs::is_symlink(at("stdout")));

    const test_support::RunResult file =
        shell("\"$Q\" snapshot --demo \"$D/stdout\" > \"$D/redirected.png\"");
    EXPECT_EQ(file.exitCode, 0) << file.err;
    const test_support::RunResult pipe =
        shell("\"$Q\" snapshot --demo \"$D/stdout\" | cat > \"$D/piped.png\"");
    EXPECT_EQ(pipe.exitCode, 0) << pipe.err;
    for (const char* name : {"redirected.png", "piped.png"}) {
        gfx::Bitmap picture;
        EXPECT_TRUE(gfx::readPng(at(name), picture)) << name;
        EXPECT_GT(picture.width(), 64) << name;
    }
    EXPECT_TRUE(fs::is_symlink(at("stdout")));
    EXPECT_EQ(names(), (std::vector<std::string>{"piped.png", "redirected.png", "stdout"}));
}

} // namespace
