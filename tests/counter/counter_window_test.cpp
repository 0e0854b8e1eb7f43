// The counter window's messages and counting runs, on the headless backend
// with its test-driven clock.
#include "counter_window/counter_layout.h"
#include "counter_window/counter_progress.h"
#include "platform/text/cp932.h"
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
    // A menu entry or "Open with" gives the file on the command line: it is
    // named as a dropped file is.
    EXPECT_EQ(ui::windowTitleUtf8(window_), "start.txt - 監視中");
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

// The darkest channel value among the numbers' pixels (right of x 64) in
// the rows of the line at y: the text colour 0x40, or the grey 0x80 of
// stale counts (smoothing makes it a little lighter at most).
int darkestNumberInk(const gfx::Bitmap& b, int y) {
    int darkest = 255;
    for (int row = y; row < y + 12; ++row) {
        for (int x = 64; x < b.width(); ++x) {
            if (b.at(x, row) != gfx::kFaceColor) {
                darkest = std::min(darkest, static_cast<int>(gfx::redOf(b.at(x, row))));
            }
        }
    }
    return darkest;
}

// A watched file that goes keeps its last counts, drawn grey as stale; the
// title says it is missing and stderr why, once, however many ticks find
// it gone. Back again (even with the stamp it had), it is counted and shown
// as usual.
TEST_F(CounterWindowTest, AWatchedFileThatGoesKeepsItsCountsGreyedAndSaysSo) {
    const std::string path = write("watched.txt", "abc");
    setModified(path, 1700000000, 0);
    start(path);
    ASSERT_LT(darkestNumberInk(pixels(), 32), 0x50);
    std::filesystem::remove(path);
    auto& calls = record();
    ::testing::internal::CaptureStderr();
    ui::headless::runFor(3000);
    ui::headless::runFor(3000);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "qelvon: " + path +
                        ": No such file or directory; its last counts stay in the window, "
                        "greyed\n");
    EXPECT_EQ(counterState().tally.asciiCount, 3);
    EXPECT_TRUE(counterState().stale);
    EXPECT_EQ(ui::windowTitleUtf8(window_), "watched.txt - 見つかりません");
    EXPECT_GE(darkestNumberInk(pixels(), 32), 0x80) << "the ASCII count is not grey";
    EXPECT_GE(darkestNumberInk(pixels(), 50), 0x80) << "the total is not grey";
    const std::size_t drawn = calls.size();
    ui::headless::runFor(3000);
    EXPECT_EQ(calls.size(), drawn) << "a tick that finds it still gone draws nothing";
    EXPECT_FALSE(countFile(path));

    write("watched.txt", "abc");
    setModified(path, 1700000000, 0); // as it was
    ui::headless::runFor(3000);
    EXPECT_FALSE(counterState().stale);
    EXPECT_EQ(counterState().tally.asciiCount, 3);
    EXPECT_EQ(ui::windowTitleUtf8(window_), "watched.txt - 監視中");
    EXPECT_LT(darkestNumberInk(pixels(), 32), 0x50);
}

// A path that cannot be counted, given on the command line or dropped: the
// title names it with what is wrong, stderr says why, and the window shows
// no counts (none of the file watched before, which are not this one's).
TEST_F(CounterWindowTest, APathThatCannotBeCountedIsNamedWithWhatIsWrong) {
    const fs::path folder = dir_ / "folder";
    fs::create_directories(folder);
    const std::string fifo = (dir_ / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* title;
        const char* words; // CP932, under the prompt
        const char* reason;
    };
    const Case cases[] = {
        {(dir_ / "missing.txt").string(), "missing.txt - 見つかりません",
         "\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1", "No such file or directory"},
        {folder.string(), "folder - フォルダです",
         "\x83\x74\x83\x48\x83\x8b\x83\x5f\x82\xc5\x82\xb7", "Is a directory"},
        {fifo, "pipe - ファイルではありません",
         "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xc5\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1",
         "not a regular file"},
        // Opens as a regular file; its first read fails.
        {"/proc/self/mem", "mem - 読めません", "\x93\xc7\x82\xdf\x82\xdc\x82\xb9\x82\xf1",
         "Input/output error"},
    };
    const std::string other = write("other.txt", "abc");
    for (bool dropped : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path + (dropped ? ", dropped" : ", on the command line"));
            ::testing::internal::CaptureStderr();
            if (dropped) {
                ui::headless::dropFiles(window_, {other});
                ui::headless::runUntilIdle();
                ASSERT_EQ(counterState().tally.asciiCount, 3);
                ui::headless::dropFiles(window_, {c.path});
                ui::headless::runUntilIdle();
            } else {
                counter_.reset();
                start(c.path);
            }
            record();
            ui::sendMessage(window_, ui::WM_PAINT, 0, 0);
            const std::string said = ::testing::internal::GetCapturedStderr();
            // A paint keeps the title saying what is wrong.
            EXPECT_EQ(ui::windowTitleUtf8(window_), c.title);
            EXPECT_EQ(said.rfind("qelvon: " + c.path + ": ", 0), 0u) << said;
            EXPECT_NE(said.find(c.reason), std::string::npos) << said;
            EXPECT_EQ(counterState().tally, CharTally{});
            EXPECT_FALSE(counterState().stale);
            const auto texts = textsOf(calls_);
            ASSERT_FALSE(texts.empty());
            EXPECT_EQ(texts[0].text, kDropPrompt1) << "the idle picture";
            const int centre = idleCentreLine(ui::getClientRect(window_).width());
            EXPECT_NE(std::find(texts.begin(), texts.end(),
                                DrawnText{gfx::HorizontalAlign::Center, centre, 88, c.words}),
                      texts.end())
                << "what is wrong, under the prompt";
        }
    }
}

TEST_F(CounterWindowTest, APipeIsNotWaitedFor) {
    int opened = 0;
    opener_ = [&](ui::Window, const std::string&, std::uint64_t) { ++opened; };
    const std::string fifo = (dir_ / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    start(fifo); // no writer: opening it for reading as usual would wait for ever
    EXPECT_EQ(counterState().tally, CharTally{});
    EXPECT_EQ(counterState().watchedPath, fifo);
    ui::headless::runFor(3000);
    EXPECT_TRUE(counterState().interactiveCount) << "the run never got to count";
    // Space reads nothing the count refused: the analysis window would wait
    // in its open for ever.
    ASSERT_TRUE(analyzer_->loaded());
    ui::headless::pressKey(window_, ui::VK_SPACE);
    ui::headless::runUntilIdle();
    EXPECT_EQ(opened, 0);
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
    // 10 blocks, the end, the final picture, and the paint of the window
    // that grew at the first frame to show the manuscript figures.
    ASSERT_EQ(asciiShown.size(), 13u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(asciiShown[static_cast<std::size_t>(i)],
                  " " + std::to_string((i + 1) * 100) + "      ");
    }
    // And the manuscript figures under the breakdown's place, as they stand.
    std::vector<std::string> bodyShown;
    for (const DrawnText& t : texts) {
        if (t.x == 64 && t.y == 155 && t.align == gfx::HorizontalAlign::Left) {
            bodyShown.push_back(t.text);
        }
    }
    ASSERT_EQ(bodyShown.size(), 13u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(bodyShown[static_cast<std::size_t>(i)],
                  " " + std::to_string((i + 1) * 100) + " \x8e\x9a"); // N 字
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

// A character CP932 lacks, found while a UTF-8 file is counted, gives the
// picture the line その他 above the total: the manuscript figures, drawn at
// every frame, move one line down, and none of them is left where they
// were drawn before.
TEST_F(InteractiveRun, TheManuscriptFiguresMoveDownWithoutALeftOverWhenALineComesAbove) {
    start();
    counterState().readBlockSize = 100;
    std::vector<int> rules; // the rows of the figures' rule at each frame, as drawn
    int leftOver = 0;
    counterState().frameClock = [&] {
        const gfx::Bitmap& b = pixels();
        int rule = -1;
        for (int y : {151, 165}) {
            if (y >= b.height()) {
                continue;
            }
            int black = 0;
            for (int x = 16; x < 116; ++x) {
                black += b.at(x, y) == 0;
            }
            rule = black == 100 ? y : rule;
        }
        if (rule >= 0) {
            rules.push_back(rule);
            // Under the new place's rule nothing but its lines; over it, the
            // rows of the old one are face colour.
            for (int x = 0; rule == 165 && x < b.width(); ++x) {
                leftOver += b.at(x, 151) != gfx::kFaceColor;
            }
        }
        ui::headless::advanceClock(ui::kFrameIntervalMs);
        return ui::tickCount();
    };
    std::string text(350, 'a');
    text += "\xF0\x9F\x98\x80"; // 😀
    text += std::string(350, 'b');
    ui::headless::dropFiles(window_, {write("moving.txt", text)});
    ui::headless::runUntilIdle();
    ASSERT_GE(rules.size(), 4u);
    EXPECT_EQ(rules.front(), 151);
    EXPECT_EQ(rules.back(), 165);
    EXPECT_EQ(leftOver, 0);
    EXPECT_EQ(counterState().manuscript, (ManuscriptFigures{701, 701, 36}));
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
    EXPECT_EQ(textsOf(calls).size(), 27u);
}

// Esc or the close box while a long count runs: the count stops at the
// frame that finds it waiting, the last whole counts stay, and the loop
// then ends the program on it. Any other key waits for the count's end.
TEST_F(InteractiveRun, EscOrTheCloseBoxEndsALongCountAndTheProgram) {
    struct Case {
        const char* what;
        bool silent; // a re-count at a tick rather than a drop
        std::function<void(ui::Window)> give;
    };
    const Case cases[] = {
        {"Esc during a drop's count", false,
         [](ui::Window w) { ui::headless::pressKey(w, ui::VK_ESCAPE); }},
        {"the close box during a drop's count", false,
         [](ui::Window w) { ui::headless::closeBox(w); }},
        {"Esc during a tick's re-count", true,
         [](ui::Window w) { ui::headless::pressKey(w, ui::VK_ESCAPE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string small = write("small.txt", "abc");
        // The window of the case before goes; its end posts a quit.
        counter_.reset();
        ui::Message rest;
        while (ui::getMessage(rest)) {
        }
        start(c.silent ? small : "");
        const std::string path = c.silent ? small : write("long.txt", "");
        write(c.silent ? "small.txt" : "long.txt", std::string(100 * 1000, 'a'));
        counterState().readBlockSize = 1000;
        int frame = 0;
        int framesAfter = 0;
        counterState().frameClock = [&] {
            ++frame;
            if (frame == 6) {
                c.give(window_);
            } else if (frame > 6) {
                ++framesAfter;
            }
            ui::headless::advanceClock(ui::kFrameIntervalMs);
            return ui::tickCount();
        };
        bool later = false;
        if (c.silent) {
            ui::headless::whenIdle([] { ui::headless::advanceClock(3000); });
        } else {
            ui::headless::whenIdle([&] { ui::headless::dropFiles(window_, {path}); });
        }
        ui::headless::whenIdle([&] { later = true; });
        EXPECT_EQ(runCounterLoop(), 0);
        EXPECT_FALSE(later) << "the loop ended on the input, not for want of it";
        EXPECT_GE(frame, 6) << "the input came during the count";
        EXPECT_LE(framesAfter, 2) << "the count went on after the input";
        EXPECT_EQ(counterState().tally.asciiCount, c.silent ? 3 : 0) << "no counts of part of it";
        // The step left over runs while what it sets is alive.
        while (ui::headless::pendingSteps() > 0) {
            while (ui::getMessage(rest)) {
            }
        }
    }
}

TEST_F(InteractiveRun, AnotherKeyDuringACountWaitsForItsEnd) {
    start();
    const std::string path = write("long.txt", std::string(100 * 1000, 'a'));
    counterState().readBlockSize = 1000;
    int frame = 0;
    counterState().frameClock = [&] {
        if (++frame == 6) {
            ui::headless::pressKey(window_, 'N');
            ui::headless::pressKey(window_, ui::VK_SPACE);
            ui::headless::moveMouse(window_, 5, 5);
        }
        ui::headless::advanceClock(ui::kFrameIntervalMs);
        return ui::tickCount();
    };
    ui::headless::dropFiles(window_, {path});
    ui::headless::runUntilIdle();
    EXPECT_EQ(counterState().tally.asciiCount, 100000);
    EXPECT_TRUE(ui::isWindow(window_));
}

// The same text in CP932 and in UTF-8 shows the same counts; the UTF-8
// file's picture adds the line that says what it was read from.
TEST_F(CounterWindowTest, AUtf8FileShowsTheCountsOfTheSameTextInCp932) {
    const std::string cp932 =
        "\x8c\xe1\x94\x79\x82\xcd\x94\x4c\x82\xc5\x82\xa0\x82\xe9\x81\x42\r\n" // 吾輩は猫である。
        "\xb1\xb2\xb3 abc \xe9\x85\xe9\x86\r\n"; // ｱｲｳ abc 薔薇
    start();
    ui::headless::dropFiles(window_, {write("neko.sjis", cp932)});
    ui::headless::runUntilIdle();
    auto& asCp932 = record();
    ui::sendMessage(window_, ui::WM_PAINT, 0, 0);
    const auto cp932Texts = textsOf(asCp932);

    ui::headless::dropFiles(window_, {write("neko-utf8.txt", text::cp932ToUtf8(cp932))});
    ui::headless::runUntilIdle();
    EXPECT_EQ(counterState().fileEncoding, text::Encoding::Utf8);
    auto& asUtf8 = record();
    ui::sendMessage(window_, ui::WM_PAINT, 0, 0);
    auto utf8Texts = textsOf(asUtf8);
    // The counts, the encoding line, and the manuscript figures one line
    // lower, under it.
    ASSERT_EQ(cp932Texts.size(), 27u);
    ASSERT_EQ(utf8Texts.size(), cp932Texts.size() + 1);
    EXPECT_EQ(utf8Texts[19], (DrawnText{gfx::HorizontalAlign::Center, 64, 150,
                                        "UTF-8 \x82\xa9\x82\xe7\x95\xcf\x8a\xb7"}));
    utf8Texts.erase(utf8Texts.begin() + 19);
    for (std::size_t i = 19; i < utf8Texts.size(); ++i) {
        utf8Texts[i].y -= 14;
    }
    EXPECT_EQ(utf8Texts, cp932Texts);
    EXPECT_EQ(counterState().tally.doubleByteCount, 10);
    // 吾輩は猫である。 and ｱｲｳ abc 薔薇: 8 + 10 characters on two rows.
    EXPECT_EQ(counterState().manuscript, (ManuscriptFigures{18, 16, 2}));
}

// A long count widens the window before a frame shows a count that would
// not fit, and its result shows every digit.
TEST_F(InteractiveRun, ACountOfEightDigitsWidensTheWindowAsItGrows) {
    start();
    const int idleWidth = ui::getClientRect(window_).width();
    // From the pictures' own width, where seven digits do not fit already
    // (a run keeps the width it starts with until a count needs more).
    ui::setClientSize(window_, 122, 150);
    counterState().readBlockSize = 1 << 20;
    int frames = 0;
    int cutFrames = 0;
    counterState().frameClock = [&] {
        // What the frame before this one drew fits the window it drew in:
        // the main counts and the manuscript figures.
        const int needed = mainCountsWidth(*counterState().counterDC, counterState().tally);
        CounterPicture live;
        live.tally = counterState().tally;
        live.manuscript = counterState().manuscript;
        const gfx::Size all = layoutResult(*counterState().counterDC, live).client;
        const gfx::Rect client = ui::getClientRect(window_);
        cutFrames +=
            needed > client.width() || all.cx > client.width() || all.cy > client.height() ? 1 : 0;
        ++frames;
        ui::headless::advanceClock(ui::kFrameIntervalMs);
        return ui::tickCount();
    };
    ui::headless::dropFiles(window_, {write("eight.txt", std::string(12'345'678, 'a'))});
    ui::headless::runUntilIdle();
    EXPECT_GT(frames, 20);
    EXPECT_EQ(cutFrames, 0);
    EXPECT_EQ(counterState().tally.asciiCount, 12'345'678);
    const int width = ui::getClientRect(window_).width();
    EXPECT_GT(width, idleWidth);
    CounterPicture shown;
    shown.tally = counterState().tally;
    shown.manuscript = counterState().manuscript;
    EXPECT_EQ(width, layoutResult(*counterState().counterDC, shown).client.cx)
        << "as wide as the longest line needs";
}

} // namespace
} // namespace qelvon::testing
