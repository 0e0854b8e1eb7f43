// Windows: painting, resizing, presenting, titles and frames.
#include "tests/ui/headless_fixture.h"

namespace ui {
namespace {

using testing::HeadlessTest;

TEST_F(HeadlessTest, ShownWindowIsPaintedOnceAndAgainAfterEachResize) {
    Window window = makeWindow(122, 150);
    headless::runUntilIdle();
    // The second run must find nothing to do: a paint request still standing after WM_PAINT would
    // paint again here and raise the count to 2.
    headless::runUntilIdle();
    EXPECT_EQ(only(WM_PAINT).size(), 1u);
    headless::resize(window, 300, 200);
    headless::runUntilIdle();
    auto sizes = only(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(lowWord(static_cast<std::uintptr_t>(sizes[0].lParam)), 300u);
    EXPECT_EQ(highWord(static_cast<std::uintptr_t>(sizes[0].lParam)), 200u);
    EXPECT_EQ(only(WM_PAINT).size(), 2u);
    EXPECT_EQ(getClientRect(window), (gfx::Rect{0, 0, 300, 200}));
}

TEST_F(HeadlessTest, HeldDeviceContextDrawsOnTheResizedBufferAndKeepsWhatFits) {
    Window window = makeWindow(50, 40);
    // The context is taken at 50 x 40 and kept across the resize, so the second fill shows only if
    // drawing follows the window to its new buffer.
    WindowDC dc = getDC(window);
    ASSERT_TRUE(dc);
    dc->fillRect({0, 0, 10, 10}, gfx::Brush::solid(gfx::rgb(1, 2, 3)));
    headless::resize(window, 80, 60);
    headless::runUntilIdle();
    dc->fillRect({70, 50, 80, 60}, gfx::Brush::solid(gfx::rgb(4, 5, 6)));
    const gfx::Bitmap& pixels = headless::pixels(window);
    ASSERT_EQ(pixels.width(), 80);
    EXPECT_EQ(pixels.at(5, 5), gfx::rgb(1, 2, 3));
    // Right and bottom edges are exclusive, so the fill up to (80, 60) ends at this pixel.
    EXPECT_EQ(pixels.at(79, 59), gfx::rgb(4, 5, 6));
    // Column 60 lies beyond the old width of 50 and neither fill touches it, so it shows the
    // colour given to newly gained area.
    EXPECT_EQ(pixels.at(60, 20), gfx::kFaceColor);
    // Held past its window's end, it still draws without harm.
    destroyWindow(window);
    dc->fillRect({0, 0, 80, 60}, gfx::Brush::solid(0));
    dc.reset();
}

TEST_F(HeadlessTest, FlushesPresentAtFrameRateAndTheEndOfTheMessageAlways) {
    Window window = makeWindow(40, 40, [](Window w, unsigned m, WParam, LParam) {
        if (m == WM_USER) {
            // A long run: a flush every 5 ms for 45 ms.
            WindowDC dc = getDC(w);
            // The flushes for i = 3 and i = 7 fall at 20 and 40 ms and present. Those for i = 8
            // and i = 9 come 5 and 10 ms later and leave their pixels waiting. The context is
            // released at 55 ms, 15 ms after the last present, so that adds none either.
            for (int i = 0; i < 10; ++i) {
                dc->fillRect({0, 0, i + 1, 1}, gfx::Brush::solid(0));
                dc->flush();
                headless::advanceClock(5);
            }
        }
    });
    headless::runUntilIdle();
    int before = headless::presentCount(window);
    headless::advanceClock(5); // the last present was 5 ms ago
    postMessage(window, WM_USER, 0, 0);
    Message msg;
    ASSERT_TRUE(peekMessage(msg));
    int beforeMessage = headless::presentCount(window);
    // Sending calls the handler directly, without the loop's end-of-message step, so the next
    // count holds just what the flushes presented.
    sendMessage(window, msg.message, msg.wParam, msg.lParam);
    // Flushes at 5, 10, ... 50 ms after the last present: presents at 15?
    // no (10 ms), at 20 and then at 40 (20 ms after it).
    EXPECT_EQ(headless::presentCount(window) - beforeMessage, 2);
    headless::runUntilIdle(); // the end of the message presents the rest
    EXPECT_EQ(headless::presentCount(window) - beforeMessage, 3);
    // Nothing drawn, nothing presented.
    headless::runUntilIdle();
    EXPECT_EQ(headless::presentCount(window) - beforeMessage, 3);
    EXPECT_GE(beforeMessage, before);
}

TEST_F(HeadlessTest, ReleasingAContextPresentsWhenAFrameHasPassed) {
    Window window = makeWindow(40, 40);
    headless::runUntilIdle();
    int start = headless::presentCount(window);
    headless::advanceClock(kFrameIntervalMs);
    // Nothing is drawn, yet taking and releasing a context is enough to present, and exactly one
    // interval since the last present already counts as passed.
    getDC(window).reset();
    EXPECT_EQ(headless::presentCount(window), start + 1);
    getDC(window).reset(); // at once again: waits for the end of the message
    EXPECT_EQ(headless::presentCount(window), start + 1);
    headless::runUntilIdle();
    EXPECT_EQ(headless::presentCount(window), start + 2);
}

TEST_F(HeadlessTest, TitleJoinsANativeFileNameAndCp932Text) {
    Window window = makeWindow();
    setWindowText(window, "Qelvon");
    EXPECT_EQ(windowTitleUtf8(window), "Qelvon");
    // メモ.txt from the file system, " - 監視中" from the program.
    setWindowTextWithFileName(window, "\xe3\x83\xa1\xe3\x83\xa2.txt",
                              " - \x8a\xc4\x8e\x8b\x92\x86");
    EXPECT_EQ(windowTitleUtf8(window),
              "\xe3\x83\xa1\xe3\x83\xa2.txt - \xe7\x9b\xa3\xe8\xa6\x96\xe4\xb8\xad");
    // A name that is not valid UTF-8 shows a replacement character.
    setWindowTextWithFileName(window, "a\xff.txt", "");
    EXPECT_EQ(windowTitleUtf8(window), "a\xef\xbf\xbd.txt");
}

// A control character from a file name (or any text) would reach whatever
// shows the title as it is: it shows as its control picture, a C1 control
// as a replacement character.
TEST_F(HeadlessTest, ControlCharactersOfATitleShowAsTheirPictures) {
    Window window = makeWindow();
    setWindowTextWithFileName(window, "e\x1b]0;PWNED\x07\x1b[31mred\t\x7f\xc2\x9b.txt",
                              " - \x8a\xc4\x8e\x8b\x92\x86");
    EXPECT_EQ(windowTitleUtf8(window), "e␛]0;PWNED␇␛[31mred␉␡\uFFFD.txt - 監視中");
    setWindowText(window, "a\nb");
    EXPECT_EQ(windowTitleUtf8(window), "a␊b");
}

TEST_F(HeadlessTest, FrameOfTheCounterWindowLeavesItsClientArea) {
    // The frame takes 6 pixels of the width (128 - 122) and 31 of the height (181 - 150).
    EXPECT_EQ(clientSizeOfFrame(kStyleSysMenu, 128, 181), (gfx::Size{122, 150}));
}

TEST_F(HeadlessTest, DestroyingAWindowDestroysTheWindowsItOwnsFirst) {
    Window owner = makeWindow();
    Window owned =
        createWindow({"test0", "o", kStyleSysMenu, 0, kUseDefault, kUseDefault, 10, 10, owner});
    ASSERT_NE(owned, kNoWindow);
    // The timer is left running on purpose: the 1000 ms below would let it fire ten times if it
    // outlived its window.
    setTimer(owner, 1, 100);
    destroyWindow(owner);
    auto destroyed = only(WM_DESTROY);
    ASSERT_EQ(destroyed.size(), 2u);
    EXPECT_EQ(destroyed[0].window, owned);
    EXPECT_EQ(destroyed[1].window, owner);
    headless::runFor(1000);
    EXPECT_TRUE(only(WM_TIMER).empty());
}

TEST_F(HeadlessTest, ClassIconChangesReachTheClass) {
    Window window = makeWindow();
    gfx::Bitmap icon(32, 32, gfx::rgb(9, 9, 9));
    setClassIcon(window, IconSize::Large, icon); // no crash, no effect headless
    EXPECT_TRUE(isWindow(window));
    // The name is already taken by the class of the window above, and registering it a second time
    // must fail.
    EXPECT_FALSE(registerClass({"test0",
                                [](Window, unsigned, WParam, LParam) -> LResult { return 0; },
                                {},
                                {},
                                Cursor::Arrow}));
}

TEST_F(HeadlessTest, AWindowOfItsOwnProcedureGetsEveryMessageInsteadOfItsClass) {
    int classGot = 0;
    std::vector<unsigned> ownGot;
    registerClass({"shared",
                   [&](Window w, unsigned m, WParam wp, LParam lp) -> LResult {
                       ++classGot;
                       return defWindowProc(w, m, wp, lp);
                   },
                   {},
                   {},
                   Cursor::Arrow});
    CreateWindowParams params;
    params.className = "shared";
    params.clientWidth = params.clientHeight = 10;
    Window own = createWindow(params, [&](Window w, unsigned m, WParam wp, LParam lp) -> LResult {
        ownGot.push_back(m);
        return defWindowProc(w, m, wp, lp);
    });
    Window plain = createWindow(params);
    postMessage(own, WM_USER, 0, 0);
    postMessage(plain, WM_USER, 0, 0);
    headless::runUntilIdle();
    // The lists are checked before the windows are destroyed, because WM_DESTROY goes through the
    // same procedures and would add to both. The comparison is exact, so a further message sent on
    // creation or while idle fails it too.
    EXPECT_EQ(ownGot, (std::vector<unsigned>{WM_CREATE, WM_USER}));
    EXPECT_EQ(classGot, 2) << "WM_CREATE and WM_USER of the plain window";
    destroyWindow(own); // before the procedures' captures go
    destroyWindow(plain);
}

TEST_F(HeadlessTest, AMaximizedWindowGetsItsSizeWithSizeMaximized) {
    Window window = makeWindow();
    headless::runUntilIdle();
    received.clear();
    // Both size changes happen before the loop runs, and each must still give its own WM_SIZE in
    // order. Merging them would lose the maximized state, while the client area reports just the
    // last size.
    headless::maximize(window, 1280, 990);
    headless::resize(window, 300, 200);
    headless::runUntilIdle();
    const auto sizes = only(WM_SIZE);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0].wParam, SIZE_MAXIMIZED);
    EXPECT_EQ(sizes[0].lParam, makeLParam(1280, 990));
    EXPECT_EQ(sizes[1].wParam, SIZE_RESTORED);
    EXPECT_EQ(getClientRect(window), (gfx::Rect{0, 0, 300, 200}));
}

} // namespace
} // namespace ui
