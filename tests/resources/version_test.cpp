/*
 * Checks the program's version block and the --version command that prints it. The block holds its
 * comment in CP932 and the command prints UTF-8, so both are compared with one UTF-8 literal. The
 * command tests start the built binary through runProgram and look at its exit status and output.
 */
#include "platform/text/cp932.h"
#include "resources/resources.h"
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace qelvon::resources {
namespace {

constexpr char kExpectedComment[] = "テキストファイルを読み込んで、その文字数を数えます。"
                                    "テキストをウインドウにドロップして使います。"
                                    "ショートカットから開いても動きます。"
                                    "制御文字のほかは、すべての文字を数えます。";

TEST(VersionBlock, NamesTheProgramAndItsVersion) {
    EXPECT_EQ(versionInfo().fileDescription, "Qelvon");
    EXPECT_EQ(versionInfo().fileVersion, "1.3");
    // The build's version and the block's must not drift apart.
    EXPECT_EQ(versionInfo().fileVersion, QELVON_PROJECT_VERSION);
}

TEST(VersionBlock, CommentIsCp932ThatRoundTripsToTheJapaneseText) {
    const std::string& comment = versionInfo().comments;
    EXPECT_EQ(text::cp932ToUtf8(comment, text::Invalid::PassThrough), kExpectedComment);
    // Decoding alone could accept other bytes that read as the same text, so encoding the literal
    // again pins the stored bytes exactly.
    EXPECT_EQ(text::utf8ToCp932(kExpectedComment), comment);
    // Stored as CP932, not as UTF-8: テ is 0x83 0x65 there.
    ASSERT_GE(comment.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(comment[0]), 0x83);
    EXPECT_EQ(static_cast<unsigned char>(comment[1]), 0x65);
}

struct ProgramRun {
    int status;
    std::string out;
};
// The arguments go unquoted into a shell command, so "--version extra" reaches the program as two
// of them.
ProgramRun runProgram(const std::string& arguments) {
    const std::string command = std::string(QELVON_BINARY_DIR) + "/qelvon " + arguments;
    const test_support::RunResult r = test_support::runShell(command, std::chrono::seconds(30));
    // A timeout is recorded as a failure but the result is still returned, so the caller's own
    // checks run as well.
    EXPECT_FALSE(r.timedOut) << command << " ran past 30 s";
    return {r.exitCode, r.out};
}

TEST(VersionCommand, PrintsTheBlockInUtf8) {
    const ProgramRun run = runProgram("--version");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string("Qelvon 1.3\n") + kExpectedComment + "\n");
}

TEST(VersionCommand, RefusesExtraArguments) {
    const ProgramRun run = runProgram("--version extra");
    EXPECT_EQ(run.status, 2);
    // Empty output means the extra argument is noticed before any of the block is printed.
    EXPECT_EQ(run.out, "");
}

} // namespace
} // namespace qelvon::resources
