// The program as a whole on the headless backend: Space over the counter
// window opens the analysis window on the watched file, the counter window
// keeps watching meanwhile, and Esc in each closes it.
#include "app/program.h"
#include "platform/text/cp932.h"
#include "tests/analysis_window/window_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace qelvon::testing {
namespace {

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ui::initialize(true), ui::BackendKind::Headless);
        dir_ = fs::temp_directory_path() /
               ("qelvon-program-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        program_ = std::make_unique<Program>(
            AnalyzerBinding::standIn(AnalyzerKind::Newer, [this](std::string_view piece) {
                ++analyzed_;
                pieces_.emplace_back(piece);
                return std::optional<std::string>(standInAnalysis(piece));
            }));
    }
    void TearDown() override {
        // The program goes first, while the backend its windows belong to is still up; the
        // directory goes last.
        program_.reset();
        ui::shutdown();
        fs::remove_all(dir_);
    }

    // Replaces the file's content, or adds to it when mode is std::ios::app. Binary mode keeps
    // line ends as given, and the temporary stream closes at the end of its statement, so the
    // bytes are in the file when the path is returned.
    std::string write(const std::string& name, const std::string& bytes,
                      std::ios::openmode mode = std::ios::trunc) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary | mode) << bytes;
        return path.string();
    }

    ui::Window counter() { return program_->counterWindow().window(); }
    // The analysis window while it is open: the newest window.
    ui::Window analysis() { return ui::headless::windows().back(); }
    // Steps run in the order queued, each once the windows are idle, so a step can count on the
    // effects of the one before it.
    void then(std::function<void()> step) { ui::headless::whenIdle(std::move(step)); }

    int analyzed_ = 0;
    std::vector<std::string> pieces_;
    std::unique_ptr<Program> program_;
    fs::path dir_;
};

TEST_F(ProgramTest, SpaceOpensTheAnalysisWindowAndTheCounterKeepsWatchingMeanwhile) {
    // Two lines make two pieces for the analyzer. The counter leaves line ends out: 3 for "a b"
    // and 1 for "c" make 4.
    const std::string path = write("novel.txt", "a b\nc\n");
    ASSERT_TRUE(program_->start(path));
    ui::headless::runUntilIdle();
    ASSERT_EQ(program_->counterWindow().state().tally.asciiCount, 4);
    then([&] { ui::headless::pressKey(counter(), ui::VK_SPACE); });
    then([&] {
        // With no analysis window open, the newest window is the counter window itself.
        ASSERT_NE(analysis(), counter()) << "the analysis window is open";
        EXPECT_EQ(analyzed_, 2);
        EXPECT_TRUE(program_->counterWindow().state().analysisOpen);
        // An edit saved while it is open is counted 3 seconds later.
        write("novel.txt", "d e f\n", std::ios::app);
        // Time passes inside this step, so the count reaches 4 + 5 = 9 with the analysis window
        // still open.
        ui::headless::runFor(3000);
        EXPECT_EQ(program_->counterWindow().state().tally.asciiCount, 9);
        ui::headless::advanceClock(200);
        ui::headless::pressKey(analysis(), ui::VK_ESCAPE);
    });
    then([&] {
        EXPECT_EQ(ui::headless::windows().size(), 1u) << "closed";
        EXPECT_FALSE(program_->counterWindow().state().analysisOpen);
        // Opened again, it reads the file as it now is.
        ui::headless::pressKey(counter(), ui::VK_SPACE);
    });
    then([&] {
        // 2 pieces from the first opening and 3 from the second, so the appended line was counted
        // while the window was open but not analysed.
        EXPECT_EQ(analyzed_, 2 + 3);
        ui::headless::advanceClock(200);
        ui::headless::pressKey(analysis(), ui::VK_ESCAPE);
    });
    then([&] { ui::headless::pressKey(counter(), ui::VK_ESCAPE); });
    EXPECT_EQ(program_->run(), 0) << "Esc in the counter window ends the program with 0";
    EXPECT_EQ(ui::headless::pendingSteps(), 0u);
}

TEST_F(ProgramTest, AFileGoneSinceItWasCountedGivesTheCounterWindowAMessage) {
    const std::string path = write("novel.txt", "a\n");
    ASSERT_TRUE(program_->start(path));
    ui::headless::runUntilIdle();
    // Removed after the first count, so the program starts as usual and it is Space that meets the
    // missing file.
    fs::remove(path);
    then([&] { ui::headless::pressKey(counter(), ui::VK_SPACE); });
    then([&] { ui::headless::pressKey(counter(), ui::VK_ESCAPE); });
    EXPECT_EQ(program_->run(), 0);
    ASSERT_EQ(ui::headless::messageBoxes().size(), 1u);
    EXPECT_EQ(ui::headless::messageBoxes()[0].owner, counter());
    EXPECT_NE(ui::headless::messageBoxes()[0].text.find("novel.txt"), std::string::npos);
    EXPECT_EQ(analyzed_, 0);
    EXPECT_EQ(program_->counterWindow().state().tally.asciiCount, 1) << "nothing else changed";
    EXPECT_EQ(program_->counterWindow().state().watchedPath, path);
}

// The address space this process uses now, in bytes.
rlim_t addressSpaceInUse() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // For a line such as "VmSize:   2048 kB", std::stoull skips the blanks after the 7
        // characters of the label and stops at the unit; 2048 * 1024 gives 2097152 bytes.
        if (line.rfind("VmSize:", 0) == 0) {
            return static_cast<rlim_t>(std::stoull(line.substr(7))) * 1024;
        }
    }
    return 0;
}

// Space over a file larger than the memory the program may use: no
// analysis window opens, a box owned by the counter window says that
// memory ran out, and the counter window goes on. The limit is put on the
// address space of a child process (as ulimit -v does), which runs the
// program and exits with the number of checks that failed.
TEST_F(ProgramTest, AFileLargerThanTheMemoryLeftGivesTheMemoryMessage) {
    if (QELVON_SANITIZED) {
        GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
    }
    const std::string path = write("novel.txt", "a\n");
    ASSERT_TRUE(program_->start(path));
    ui::headless::runUntilIdle();
    // Grown into a sparse file of 1 GiB since it was counted: its image
    // cannot be had within 256 MB more than the process holds.
    fs::resize_file(path, std::uintmax_t{1} << 30);
    auto spaceUnderTheLimit = [&] {
        // Measured right before the limit is set, because what is already mapped counts against
        // RLIMIT_AS. 256 << 20 is 268435456 bytes, a quarter of the file's size.
        const rlim_t limit = addressSpaceInUse() + (rlim_t{256} << 20);
        const rlimit space{limit, limit};
        if (setrlimit(RLIMIT_AS, &space) != 0) {
            std::fprintf(stderr, "setrlimit failed\n");
            // At most 6 checks can fail below, so 100 cannot be mistaken for their count.
            std::_Exit(100);
        }
        then([&] { ui::headless::pressKey(counter(), ui::VK_SPACE); });
        then([&] { ui::headless::pressKey(counter(), ui::VK_ESCAPE); });
        int failed = 0;
        // A failed EXPECT in the child would not reach the parent's results, so failures go to
        // stderr and into the exit code.
        auto check = [&](bool ok, const char* what) {
            if (!ok) {
                std::fprintf(stderr, "%s\n", what);
                ++failed;
            }
        };
        check(program_->run() == 0, "Esc in the counter window did not end the program");
        const auto& boxes = ui::headless::messageBoxes();
        check(boxes.size() == 1, "not one box");
        if (!boxes.empty()) {
            check(boxes[0].owner == counter(), "the box is not the counter window's");
            // "メモリが足りないため、解析を続けられません。"
            check(boxes[0].text == text::utf8ToCp932("メモリが足りないため、解析を続けられ"
                                                     "ません。"),
                  "the box does not say that memory ran out");
        }
        check(analyzed_ == 0, "something was analysed");
        check(!program_->counterWindow().state().analysisOpen, "the window is marked open");
        // Leaves without destructors or TearDown, so the directory stays for the parent to remove.
        std::_Exit(failed);
    };
    EXPECT_EXIT(spaceUnderTheLimit(), ::testing::ExitedWithCode(0), "");
}

TEST_F(ProgramTest, SOpensTheSpectrumWindowOverTheAnalysisWindow) {
    const std::string path = write("novel.txt", "a\nbb\n");
    ASSERT_TRUE(program_->start(path));
    ui::headless::runUntilIdle();
    // Kept separately because analysis() gives the newest window, which is the spectrum window
    // once S has opened it.
    ui::Window analysisWindow = ui::kNoWindow;
    then([&] { ui::headless::pressKey(counter(), ui::VK_SPACE); });
    then([&] {
        analysisWindow = analysis();
        ui::headless::pressKey(analysisWindow, 'S');
    });
    then([&] {
        ASSERT_EQ(ui::headless::windows().size(), 3u);
        EXPECT_EQ(ui::windowTitleUtf8(analysis()), " Spectre");
        EXPECT_FALSE(ui::isWindowEnabled(analysisWindow)) << "the spectrum window is modal";
        ui::headless::pressKey(analysis(), ui::VK_ESCAPE);
    });
    then([&] {
        EXPECT_EQ(ui::headless::windows().size(), 2u);
        EXPECT_TRUE(ui::isWindowEnabled(analysisWindow)) << "input again";
        ui::headless::advanceClock(200);
        ui::headless::pressKey(analysisWindow, ui::VK_ESCAPE);
    });
    then([&] { ui::headless::pressKey(counter(), ui::VK_ESCAPE); });
    EXPECT_EQ(program_->run(), 0);
}

TEST_F(ProgramTest, TheAnalysisWindowReadsTheFileInTheEncodingTheProgramWasGiven) {
    const std::string path = write("novel.euc", "\xc7\xad\x20\xb8\xa4\x0a"); // 猫 犬, EUC-JP
    ASSERT_TRUE(program_->start(path, text::EncodingChoice::EucJp));
    ui::headless::runUntilIdle();
    then([&] { ui::headless::pressKey(counter(), ui::VK_SPACE); });
    then([&] {
        ASSERT_EQ(analyzed_, 1);
        ui::headless::advanceClock(200);
        ui::headless::pressKey(analysis(), ui::VK_ESCAPE);
    });
    then([&] { ui::headless::pressKey(counter(), ui::VK_ESCAPE); });
    EXPECT_EQ(program_->run(), 0);
    // Each character stays two bytes long, and the blank and the line feed are unchanged: 6 bytes
    // are read and 6 reach the analyzer, line feed included.
    EXPECT_EQ(pieces_, (std::vector<std::string>{"\x94\x4c\x20\x8c\xa2\x0a"}))
        << "the piece the analyzer got is CP932";
}

TEST_F(ProgramTest, TheHelpPictureTextIsShownOnceForTheWholeRun) {
    const std::string path = write("novel.txt", "a\n");
    ASSERT_TRUE(program_->start(path));
    ui::headless::runUntilIdle();
    for (int opening = 0; opening < 2; ++opening) {
        then([&] { ui::headless::pressKey(counter(), ui::VK_SPACE); });
        then([&] { ui::headless::pressKey(analysis(), ui::VK_F1); });
        // Decided while the steps are queued, not when they run: opening is gone by then, so the
        // steps must not use it.
        if (opening == 0) {
            then([&] { ui::headless::pressKey(ui::activeWindow(), ui::VK_RETURN); });
        }
        then([&] {
            ui::headless::advanceClock(200);
            ui::headless::pressKey(analysis(), ui::VK_ESCAPE);
        });
    }
    then([&] { ui::headless::pressKey(counter(), ui::VK_ESCAPE); });
    EXPECT_EQ(program_->run(), 0);
    // The second F1 adds no box although the analysis window was closed and opened anew in
    // between: the memory of it is the program's, as eggShown() tells.
    EXPECT_EQ(ui::headless::messageBoxes().size(), 1u);
    EXPECT_TRUE(program_->eggShown());
}

} // namespace
} // namespace qelvon::testing
