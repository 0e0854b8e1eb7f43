// The counter window's messages and counting runs, on the headless backend
// with its test-driven clock.
#include "app/counter_progress.h"
#include "tests/counter/counter_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace qelvon::testing {
namespace {

using Op = gfx::DrawCall::Op;

// Sets a file's modification time, to the nanosecond.
void setModified(const std::string& path, std::int64_t seconds, long nanoseconds) {
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(CounterWindowTest, APathGivenAtStartIsCountedAtOnceWithItsProgress) {
    const std::string path = write("start.txt", "\x82\xa0"
                                                "abc");
    start(path);
    EXPECT_EQ(counterState().tally.doubleByteCount, 1);
    EXPECT_EQ(counterState().tally.asciiCount, 3);
    EXPECT_FALSE(counterState().interactiveCount);
    EXPECT_EQ(ui::windowTitleUtf8(window_), "Qelvon") << "the title changes only on a drop";
}

TEST_F(CounterWindowTest, APathWithSpacesIsTakenWhole) {
    const std::string path = write("name with  spaces.txt", "abcd");
    start(path);
    EXPECT_EQ(counterState().watchedPath, path);
    EXPECT_EQ(counterState().tally.asciiCount, 4);
}

TEST_F(CounterWindowTest, EscEndsTheLoopWithStatusZero) {
    start();
    bool later = false;
    ui::headless::whenIdle([&] { ui::headless::pressKey(window_, ui::VK_ESCAPE); });
    ui::headless::whenIdle([&] { later = true; });
    EXPECT_EQ(runCounterLoop(), 0);
    EXPECT_FALSE(later) << "the loop ended on Esc, not for want of input";
}

TEST_F(CounterWindowTest, DestroyEndsTheLoop) {
    start();
    bool later = false;
    ui::headless::whenIdle([&] { ui::postMessage(window_, ui::WM_DESTROY, 0, 0); });
    ui::headless::whenIdle([&] { later = true; });
    EXPECT_EQ(runCounterLoop(), 0);
    EXPECT_FALSE(later);
}

TEST_F(CounterWindowTest, TheCloseBoxEndsTheLoop) {
    start();
    bool later = false;
    ui::headless::whenIdle([&] { ui::headless::closeBox(window_); });
    ui::headless::whenIdle([&] { later = true; });
    EXPECT_EQ(runCounterLoop(), 0);
    EXPECT_FALSE(later);
    EXPECT_FALSE(ui::isWindow(window_));
}

TEST_F(CounterWindowTest, TheLoopDropsTheMessagesOfOtherWindows) {
    start();
    int otherGot = 0;
    ui::WindowClass otherClass;
    otherClass.name = "other";
    otherClass.procedure = [&](ui::Window w, unsigned m, ui::WParam wp, ui::LParam lp) {
        otherGot += m == ui::WM_USER;
        return ui::defWindowProc(w, m, wp, lp);
    };
    ui::registerClass(otherClass);
    ui::CreateWindowParams params;
    params.className = "other";
    params.clientWidth = params.clientHeight = 10;
    const ui::Window other = ui::createWindow(params);
    ui::headless::whenIdle([&] {
        ui::postMessage(other, ui::WM_USER, 0, 0);
        ui::postMessage(window_, ui::WM_DESTROY, 0, 0);
    });
    EXPECT_EQ(runCounterLoop(), 0);
    EXPECT_EQ(otherGot, 0);
    ui::destroyWindow(other); // before its procedure's capture goes
}

TEST_F(CounterWindowTest, ADropOfThreeFilesCountsTheFirstAndNamesItInTheTitle) {
    start();
    const std::string first = write("first file.txt", "abc");
    const std::string second = write("second.txt", "\x82\xa0\x82\xa0");
    ui::headless::dropFiles(window_, {first, second, second});
    ui::headless::runUntilIdle();
    EXPECT_EQ(counterState().watchedPath, first);
    EXPECT_EQ(counterState().tally.asciiCount, 3);
    EXPECT_EQ(counterState().tally.doubleByteCount, 0);
    EXPECT_EQ(ui::windowTitleUtf8(window_), "first file.txt - 監視中");
}

TEST_F(CounterWindowTest, ANewlyDroppedFileIsCountedEvenWithTheSameSizeAndTime) {
    start();
    const std::string a = write("a.txt", "abc");
    const std::string b = write("b.txt", "\x82\xa0"
                                         "x");
    setModified(a, 1700000000, 5);
    setModified(b, 1700000000, 5);
    ui::headless::dropFiles(window_, {a});
    ui::headless::runUntilIdle();
    ASSERT_EQ(counterState().tally.asciiCount, 3);
    ui::headless::dropFiles(window_, {b});
    ui::headless::runUntilIdle();
    EXPECT_EQ(counterState().tally.asciiCount, 1);
    EXPECT_EQ(counterState().tally.hiraganaCount, 1);
    EXPECT_EQ(ui::windowTitleUtf8(window_), "b.txt - 監視中");
}

TEST_F(CounterWindowTest, TheSameFileDroppedAgainIsCountedAgain) {
    const std::string a = write("a.txt", "abc");
    start(a);
    auto& calls = record();
    ui::headless::dropFiles(window_, {a});
    ui::headless::runUntilIdle();
    EXPECT_FALSE(only(calls, Op::LineTo).empty()) << "the result was drawn again";
}

TEST_F(CounterWindowTest, AnEditThatKeepsTheSizeIsNoticedAtTheNextTick) {
    const std::string path = write("watched.txt", "abc");
    setModified(path, 1700000000, 100);
    start(path);
    ASSERT_EQ(counterState().tally.asciiCount, 3);
    write("watched.txt", "\x82\xa0"
                         "a");          // あa: three bytes as before
    setModified(path, 1700000000, 200); // only the sub-second part moves
    ui::headless::runFor(3000);
    EXPECT_EQ(counterState().tally.asciiCount, 1);
    EXPECT_EQ(counterState().tally.doubleByteCount, 1);
}

// A drop can be the last message the window gets for a long while: the
// watch must run from the drop on, with no other message to start it.
TEST_F(CounterWindowTest, ADroppedFileIsWatchedWithoutAnyFurtherMessage) {
    start();
    const std::string path = write("dropped.txt", "abc");
    ui::headless::dropFiles(window_, {path});
    ui::headless::runUntilIdle();
    ASSERT_EQ(counterState().tally.asciiCount, 3);
    write("dropped.txt", "abcdef");
    ui::headless::runFor(3000);
    EXPECT_EQ(counterState().tally.asciiCount, 6);
}

TEST_F(CounterWindowTest, AnUnchangedFileGivesNoRunAndNoDrawingAtATick) {
    const std::string path = write("watched.txt", "abc");
    start(path);
    auto& calls = record();
    ui::headless::runFor(3000);
    ui::headless::runFor(3000);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(countFile(path));
}

TEST_F(CounterWindowTest, AFileThatCannotBeQueriedKeepsTheLastResultAndDrawsNothing) {
    const std::string path = write("watched.txt", "abc");
    start(path);
    std::filesystem::remove(path);
    auto& calls = record();
    ui::headless::runFor(3000);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(counterState().tally.asciiCount, 3);
    EXPECT_FALSE(countFile(path));
    // Back again, it is counted at the next tick.
    write("watched.txt", "abcdef");
    ui::headless::runFor(3000);
    EXPECT_EQ(counterState().tally.asciiCount, 6);
}

TEST_F(CounterWindowTest, ADroppedDirectoryIsNotCountedButNamed) {
    const std::string path = write("watched.txt", "abc");
    start(path);
    const fs::path folder = dir_ / "folder";
    fs::create_directories(folder);
    auto& calls = record();
    ui::headless::dropFiles(window_, {folder.string()});
    ui::headless::runUntilIdle();
    EXPECT_TRUE(only(calls, Op::TextOut).empty());
    EXPECT_EQ(counterState().tally.asciiCount, 3);
    EXPECT_EQ(ui::windowTitleUtf8(window_), "folder - 監視中");
}

TEST_F(CounterWindowTest, APipeIsNotWaitedFor) {
    const std::string fifo = (dir_ / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    start(fifo); // no writer: opening it for reading as usual would wait for ever
    EXPECT_EQ(counterState().tally, CharTally{});
    EXPECT_EQ(counterState().watchedPath, fifo);
    ui::headless::runFor(3000);
    EXPECT_TRUE(counterState().interactiveCount) << "the run never got to count";
}

TEST_F(CounterWindowTest, TheTimerRestartsOnEveryMessageAndTicksAfterThreeQuietSeconds) {
    const std::string path = write("watched.txt", "abc");
    start(path);
    write("watched.txt", "abcd");
    for (int i = 0; i < 5; ++i) {
        ui::headless::moveMouse(window_, 10, 10 + i);
        ui::headless::runFor(2000);
    }
    EXPECT_EQ(counterState().tally.asciiCount, 3) << "no tick while messages keep coming";
    ui::headless::runFor(999);
    EXPECT_EQ(counterState().tally.asciiCount, 3);
    ui::headless::runFor(1);
    EXPECT_EQ(counterState().tally.asciiCount, 4);
    EXPECT_NE(counterState().timerId, 0u);
}

TEST_F(CounterWindowTest, NoTimerRunsBeforeAPathIsGiven) {
    start();
    ui::headless::moveMouse(window_, 1, 1);
    ui::headless::runUntilIdle();
    EXPECT_EQ(counterState().timerId, 0u);
    EXPECT_FALSE(ui::killTimer(window_, 1));
}

TEST_F(CounterWindowTest, SpaceOpensTheAnalysisWindowOnlyWhenItCan) {
    int opened = 0;
    const std::string path = write("a.txt", "abc");
    opener_ = [&](ui::Window owner, const std::string& opened_path, std::uint64_t statusSize) {
        EXPECT_EQ(owner, window_);
        EXPECT_EQ(opened_path, path);
        EXPECT_EQ(statusSize, 3u) << "the last run's file size";
        EXPECT_TRUE(counterState().analysisOpen);
        ++opened;
    };
    start();
    ASSERT_TRUE(analyzer_->loaded());
    ui::headless::pressKey(window_, ui::VK_SPACE);
    ui::headless::runUntilIdle();
    EXPECT_EQ(opened, 0) << "no file yet";
    ui::headless::dropFiles(window_, {path});
    ui::headless::runUntilIdle();
    ui::headless::pressKey(window_, ui::VK_SPACE);
    ui::headless::pressKey(window_, ui::VK_PROCESSKEY);
    ui::headless::runUntilIdle();
    EXPECT_EQ(opened, 2);
    EXPECT_FALSE(counterState().analysisOpen);
    counterState().analysisOpen = true;
    ui::headless::pressKey(window_, ui::VK_SPACE);
    ui::headless::runUntilIdle();
    EXPECT_EQ(opened, 2) << "not while it is open";
}

TEST_F(CounterWindowTest, SpaceWithoutAnAnalyzerOpensNothing) {
    int opened = 0;
    opener_ = [&](ui::Window, const std::string&, std::uint64_t) { ++opened; };
    analyzer_ = AnalyzerBinding::standIn(AnalyzerKind::None, {});
    start(write("a.txt", "abc"));
    ui::headless::pressKey(window_, ui::VK_SPACE);
    ui::headless::runUntilIdle();
    EXPECT_EQ(opened, 0);
}

// The fills the byte-per-read bar makes: every step + 1 reads, one pixel
// wider than the last, the first empty.
std::vector<int> fillsOfTheByteRun(std::uint64_t size) {
    const std::uint64_t step = static_cast<std::uint64_t>(static_cast<double>(size) / 100.0);
    std::vector<int> widths;
    std::uint64_t stepCount = 0;
    int barLength = 0;
    for (std::uint64_t read = 0; read <= size; ++read) {
        if (stepCount < step) {
            ++stepCount;
        } else {
            widths.push_back(barLength++);
            stepCount = 0;
        }
    }
    return widths;
}

TEST(ProgressBarSteps, FollowsTheByteRunForEveryRead) {
    for (std::uint64_t size : {0, 1, 50, 99, 100, 150, 199, 250, 1000, 12345}) {
        const ProgressBarSteps bar(size);
        const std::vector<int> fills = fillsOfTheByteRun(size);
        EXPECT_EQ(bar.fillsAfter(size + 1), fills.size()) << size;
        EXPECT_EQ(bar.widthAfter(size + 1), fills.back()) << size;
        EXPECT_LE(bar.widthAfter(size + 1), 99) << "the bar stays inside its frame";
    }
    EXPECT_EQ(ProgressBarSteps(250).fillsAfter(251), 83u);
    EXPECT_EQ(ProgressBarSteps(250).widthAfter(251), 82);
    EXPECT_EQ(ProgressBarSteps(50).fillsAfter(51), 51u);
    EXPECT_EQ(ProgressBarSteps(50).widthAfter(51), 50);
    EXPECT_EQ(ProgressBarSteps(250).widthAfter(2), -1) << "no fill before the third read";
    // An empty file that grew to 5 GB while it was read: the width does not
    // wrap to a negative number.
    EXPECT_EQ(ProgressBarSteps(0).widthAfter(5'000'000'000), std::numeric_limits<int>::max() - 1);
}

class InteractiveRun : public CounterWindowTest {
protected:
    // Every frame due: a frame interval passes with each block read.
    void everyBlockAFrame(std::size_t blockSize) {
        counterState().readBlockSize = blockSize;
        counterState().frameClock = [] {
            ui::headless::advanceClock(ui::kFrameIntervalMs);
            return ui::tickCount();
        };
    }
};

std::vector<int> barFillWidths(const std::vector<gfx::DrawCall>& calls) {
    std::vector<int> widths;
    for (const gfx::DrawCall& call : only(calls, Op::FillRect)) {
        if (call.color == gfx::grayBrush().color && call.rect.left == 17 && call.rect.top == 47 &&
            call.rect.bottom == 53) {
            widths.push_back(call.rect.width());
        }
    }
    return widths;
}

// A 250-byte file fills the bar at every third read, 83 times over its 251
// reads, 0 to 82 pixels wide; a 50-byte file at every read, 0 to 50.
TEST_F(InteractiveRun, TheBarGrowsOnePixelEveryStepPlusOneReads) {
    start();
    everyBlockAFrame(1);
    struct BarCase {
        std::size_t size;
        std::size_t fills;
    };
    for (const BarCase c : {BarCase{250, 83}, BarCase{50, 51}}) {
        auto& calls = record();
        const std::string name = std::to_string(c.size) + ".txt";
        ui::headless::dropFiles(window_, {write(name, std::string(c.size, 'a'))});
        ui::headless::runUntilIdle();
        const std::vector<int> widths = barFillWidths(calls);
        ASSERT_EQ(widths.size(), c.fills) << c.size << " bytes";
        for (std::size_t i = 0; i < widths.size(); ++i) {
            EXPECT_EQ(widths[i], static_cast<int>(i)) << c.size << " bytes, fill " << i;
        }
    }
}

TEST_F(InteractiveRun, EachFrameShowsTheCountsAsTheyStandAndTheEndShowsTheWholeResult) {
    start();
    everyBlockAFrame(100);
    auto& calls = record();
    const std::string path = write("frames.txt", std::string(1000, 'a'));
    const int presentsBefore = ui::headless::presentCount(window_);
    ui::headless::dropFiles(window_, {path});
    ui::headless::runUntilIdle();

    // The start: cleared with the labels, the bar and its scale.
    const auto texts = textsOf(calls);
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[3],
              (DrawnText{gfx::HorizontalAlign::Left, 16, 54, " 0   ...    50   ...  100"}));
    const auto frames = only(calls, Op::FrameRect);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].rect, (gfx::Rect{16, 46, 116, 54}));

    // One frame per block of 100 bytes and one for the end of the file, each
    // with the ASCII count read so far.
    std::vector<std::string> asciiShown;
    for (const DrawnText& t : texts) {
        if (t.x == 64 && t.y == 32 && t.align == gfx::HorizontalAlign::Left) {
            asciiShown.push_back(t.text);
        }
    }
    ASSERT_EQ(asciiShown.size(), 12u); // 10 blocks, the end, the final picture
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(asciiShown[static_cast<std::size_t>(i)],
                  " " + std::to_string((i + 1) * 100) + "      ");
    }
    EXPECT_GE(ui::headless::presentCount(window_) - presentsBefore, 11);

    // The end: the whole result picture, as a paint draws it.
    std::vector<gfx::DrawCall> painted;
    ui::headless::recordDrawCalls(window_, &painted);
    ui::sendMessage(window_, ui::WM_PAINT, 0, 0);
    const auto paintedTexts = textsOf(painted);
    ASSERT_LE(paintedTexts.size(), texts.size());
    EXPECT_TRUE(std::equal(paintedTexts.begin(), paintedTexts.end(),
                           texts.end() - static_cast<std::ptrdiff_t>(paintedTexts.size())));
}

// A file that grows while it is counted reads past the size the bar was
// scaled for: the fill stops at the bar's end and the grown bytes count.
TEST_F(InteractiveRun, AFileThatGrowsWhileCountedKeepsTheFillInsideTheBar) {
    start();
    counterState().readBlockSize = 10;
    const std::string path = write("growing.txt", std::string(100, 'a'));
    bool grown = false;
    counterState().frameClock = [&] {
        if (!grown) {
            grown = true;
            std::ofstream(path, std::ios::binary | std::ios::app) << std::string(2000, 'b');
        }
        ui::headless::advanceClock(ui::kFrameIntervalMs);
        return ui::tickCount();
    };
    auto& calls = record();
    ui::headless::dropFiles(window_, {path});
    ui::headless::runUntilIdle();
    EXPECT_EQ(counterState().tally.asciiCount, 2100);
    const auto fills = only(calls, Op::FillRect);
    ASSERT_FALSE(barFillWidths(calls).empty());
    for (const gfx::DrawCall& fill : fills) {
        if (fill.color == gfx::grayBrush().color) {
            EXPECT_LE(fill.rect.right, 116) << "over the bar's frame";
        }
    }
}

TEST_F(InteractiveRun, ASilentRunDrawsOnlyTheResult) {
    const std::string path = write("watched.txt", "abc");
    start(path);
    everyBlockAFrame(1);
    write("watched.txt", "abcdef");
    auto& calls = record();
    ui::headless::runFor(3000);
    EXPECT_TRUE(barFillWidths(calls).empty());
    EXPECT_TRUE(only(calls, Op::FrameRect).empty());
    EXPECT_EQ(textsOf(calls).size(), 19u);
}

} // namespace
} // namespace qelvon::testing
