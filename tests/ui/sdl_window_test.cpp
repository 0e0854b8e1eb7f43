// The SDL2 backend on a real X server: the window shows the back buffer's
// pixels where the window is, and real pointer and key events reach the
// window procedure as messages.
#include "platform/ui/ui.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ui {
namespace {

// Runs the SDL backend against an X server started for each test and checks both directions: what
// the window puts on the screen, and what reaches its procedure from outside. The fixture starts
// the server, points the environment at it and only then initializes the backend. A test makes a
// window, pumps the loop until a wanted message is recorded, and then acts from outside through
// xdotool, or looks through xprop or a screenshot. Since the server and the tools run in their own
// processes, results are waited for with a time limit. The last test needs no server and checks
// which backend gets chosen.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// The pattern: four quadrants of distinct colours and a one-pixel marker.
constexpr gfx::ColorRef kQuadrant[4] = {gfx::rgb(200, 30, 40), gfx::rgb(20, 180, 60),
                                        gfx::rgb(30, 40, 220), gfx::rgb(240, 220, 10)};
// A single pixel near one corner, so that a picture shifted by even one pixel or flipped does not
// match.
constexpr gfx::ColorRef kMarker = gfx::rgb(255, 0, 255);
constexpr int kWidth = 160, kHeight = 120;

// The expected colour at a client position, used both to paint and to check. The quadrant index
// adds 1 for the right half and 2 for the lower half: (100, 70) gives 1 + 2 = 3. The marker is
// tested first because it lies inside quadrant 0.
gfx::ColorRef patternAt(int x, int y) {
    if (x == 7 && y == 5) {
        return kMarker;
    }
    return kQuadrant[(x >= kWidth / 2 ? 1 : 0) + (y >= kHeight / 2 ? 2 : 0)];
}

// A recorded message without its window: no test here makes more than one pattern window, and only
// that window's procedure fills the list.
struct Received {
    unsigned message;
    WParam wParam;
    LParam lParam;
};

// Gives each test its own server and backend. The messages of the pattern window collect in
// received, which tests clear before the step they want to watch.
class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, but GoogleTest still calls TearDown,
        // so shutdown() can run here without an initialize() before it.
        if (!server_.start(kScreenWidth, kScreenHeight)) {
            GTEST_SKIP() << "Xvfb cannot start here (" << server_.error()
                         << "); the real-window tests need it";
        }
        // These must be set before initialize(), because SDL picks its video driver and display
        // when it starts. Dropping WAYLAND_DISPLAY and naming x11 keeps it off the desktop the
        // tests may be run from.
        setenv("DISPLAY", server_.display().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_EQ(initialize(), BackendKind::Sdl) << "SDL2 did not open " << server_.display();
    }
    void TearDown() override { shutdown(); }

    Window makePatternWindow(int x, int y) {
        registerClass({"pattern",
                       [this](Window w, unsigned m, WParam wp, LParam lp) -> LResult {
                           // Recorded before the painting, so got(WM_PAINT) says that the message
                           // came, not that the pixels are on the screen yet.
                           received.push_back({m, wp, lp});
                           if (m == WM_PAINT) {
                               // Lives only inside this block, so the drawing context is gone
                               // before defWindowProc handles the same message.
                               WindowDC dc = getDC(w);
                               for (int py = 0; py < kHeight; ++py) {
                                   for (int px = 0; px < kWidth; ++px) {
                                       dc->setPixel(px, py, patternAt(px, py));
                                   }
                               }
                           }
                           return defWindowProc(w, m, wp, lp);
                       },
                       {},
                       {},
                       Cursor::Arrow});
        Window window = createWindow(
            {"pattern", "pattern", kStyleSysMenu, 0, x, y, kWidth, kHeight, kNoWindow});
        showWindow(window);
        return window;
    }

    // Runs the loop on the real clock until done() or the time is up.
    template <class Done> bool pumpUntil(Done done, int ms = 3000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // The queue is emptied before each look at done(), so when it succeeds, everything that
        // was waiting has been dispatched too. A done() that is never true turns this into pumping
        // for a fixed time.
        while (std::chrono::steady_clock::now() < end) {
            Message msg;
            while (peekMessage(msg)) {
                dispatchMessage(msg);
            }
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // A last look, since the time can run out during the sleep.
        return done();
    }

    bool got(unsigned message) const {
        for (const Received& r : received) {
            if (r.message == message) {
                return true;
            }
        }
        return false;
    }

    // The whole screen as RGB bytes, taken by ImageMagick's import.
    std::vector<unsigned char> screenshot() {
        // The process id keeps test programs running side by side from writing the same file.
        std::string path =
            ::testing::TempDir() + "qelvon_screen_" + std::to_string(getpid()) + ".rgb";
        int status = test_support::runWithDisplay(server_.display(),
                                                  "import -window root -depth 8 rgb:" + path);
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        std::remove(path.c_str());
        // An ASSERT cannot be used in a function that returns a value, so a failed capture is
        // noted here and the bytes are returned as they are. The caller checks their number.
        EXPECT_EQ(status, 0) << "import failed";
        return bytes;
    }

    test_support::Xvfb server_;
    std::vector<Received> received;
};

TEST_F(SdlWindowTest, WindowOfTheRequestedSizeShowsThePatternAtItsPosition) {
    Window window = makePatternWindow(37, 23);
    ASSERT_TRUE(pumpUntil([&] { return got(WM_PAINT); }));
    pumpUntil([] { return false; }, 200); // let the present reach the server
    EXPECT_EQ(getClientRect(window), (gfx::Rect{0, 0, kWidth, kHeight}));
    // The pixels are looked up from where the backend says the client area is, not from the
    // requested 37, 23, so the picture and the reported origin have to agree.
    gfx::Point origin = clientOriginOnScreen(window);
    std::vector<unsigned char> screen = screenshot();
    // 640 * 480 * 3 = 921600 bytes. This has to stop the test on a mismatch, because screenAt
    // indexes without a check.
    ASSERT_EQ(screen.size(), static_cast<std::size_t>(kScreenWidth * kScreenHeight * 3));
    auto screenAt = [&](int x, int y) {
        // Rows follow each other without padding, three bytes to a pixel: (1, 1) starts at (640 +
        // 1) * 3 = 1923.
        const unsigned char* p = &screen[(static_cast<std::size_t>(y) * kScreenWidth + x) * 3];
        return gfx::rgb(p[0], p[1], p[2]);
    };
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Every wrong pixel is counted, but only the first five are reported, so a fully wrong
            // picture does not print 19200 failures.
            if (screenAt(origin.x + x, origin.y + y) != patternAt(x, y) && ++wrong <= 5) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") of the window";
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    // Just outside the window the screen is not the pattern.
    EXPECT_NE(screenAt(origin.x + kWidth, origin.y), kQuadrant[1]);
}

TEST_F(SdlWindowTest, PointerAndKeyFromTheServerReachTheProcedure) {
    Window window = makePatternWindow(60, 50);
    ASSERT_TRUE(pumpUntil([&] { return got(WM_PAINT); }));
    gfx::Point origin = clientOriginOnScreen(window);
    received.clear();
    // xdotool takes screen positions, while the message must carry the client position 33, 44.
    std::string move =
        "xdotool mousemove " + std::to_string(origin.x + 33) + " " + std::to_string(origin.y + 44);
    ASSERT_EQ(test_support::runWithDisplay(server_.display(), move), 0);
    ASSERT_TRUE(pumpUntil([&] {
        for (const Received& r : received) {
            if (r.message == WM_MOUSEMOVE && xOfLParam(r.lParam) == 33 &&
                yOfLParam(r.lParam) == 44) {
                return true;
            }
        }
        return false;
    })) << "no WM_MOUSEMOVE at (33, 44)";
    // Out of the window: no move on its edge, where the pointer never was.
    std::string out = "xdotool mousemove " + std::to_string(origin.x + kWidth + 100) + " " +
                      std::to_string(origin.y + 44);
    ASSERT_EQ(test_support::runWithDisplay(server_.display(), out), 0);
    // Pumps for the whole time: the check is that something does not arrive, so there is no
    // message to wait for.
    pumpUntil([] { return false; }, 300);
    for (const Received& r : received) {
        if (r.message == WM_MOUSEMOVE) {
            // x = 159 is the last column inside, where a position beyond the window would land if
            // it were clamped.
            EXPECT_NE(xOfLParam(r.lParam), kWidth - 1) << "a move clamped to the edge";
        }
    }
    // The pointer was left outside; it goes back over the window before the key is pressed.
    ASSERT_EQ(test_support::runWithDisplay(server_.display(), move), 0);
    ASSERT_EQ(test_support::runWithDisplay(server_.display(), "xdotool key n"), 0);
    // The release comes after the press, so once it is here the list of presses is complete.
    ASSERT_TRUE(pumpUntil([&] { return got(WM_KEYUP); })) << "no key release";
    std::vector<WParam> downs;
    for (const Received& r : received) {
        if (r.message == WM_KEYDOWN) {
            downs.push_back(r.wParam);
        }
    }
    // wParam is the key's code and not the typed character: a plain n gives 'N'.
    EXPECT_EQ(downs, (std::vector<WParam>{'N'}));
    // A plain key is a command, not text.
    EXPECT_FALSE(got(WM_IME_COMPOSITION));
}

// A key from the server is seen waiting while nothing is dispatched (as
// long work inside one message looks for Esc), and reaches the procedure
// afterwards, once.
TEST_F(SdlWindowTest, AKeyFromTheServerIsSeenWaitingBeforeItIsDispatched) {
    Window window = makePatternWindow(60, 50);
    ASSERT_TRUE(pumpUntil([&] { return got(WM_PAINT); }));
    gfx::Point origin = clientOriginOnScreen(window);
    std::string move =
        "xdotool mousemove " + std::to_string(origin.x + 20) + " " + std::to_string(origin.y + 20);
    ASSERT_EQ(test_support::runWithDisplay(server_.display(), move), 0);
    ASSERT_EQ(test_support::runWithDisplay(server_.display(), "xdotool key Escape"), 0);
    // The key has been sent but not dispatched, since the loop has not run since the wait for the
    // first paint. Whatever is recorded from here on was dispatched by the look itself.
    received.clear();
    auto isEsc = [](const Message& m) { return m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE; };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    bool seen = false;
    while (!seen && std::chrono::steady_clock::now() < end) {
        // Nothing else in this loop touches the queue, so the look has to notice by itself a key
        // that the server delivers in the meantime.
        seen = isMessageWaiting(window, isEsc);
        if (!seen) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ASSERT_TRUE(seen) << "the key never showed as waiting";
    EXPECT_TRUE(received.empty()) << "looking dispatched something";
    ASSERT_TRUE(pumpUntil([&] { return got(WM_KEYDOWN); }));
    int downs = 0;
    for (const Received& r : received) {
        downs += r.message == WM_KEYDOWN && r.wParam == VK_ESCAPE;
    }
    EXPECT_EQ(downs, 1);
}

TEST_F(SdlWindowTest, DragAboveTheWindowGivesNegativeYWhileTheButtonIsHeld) {
    // Placed far enough down that 30 pixels above its client area is still on the screen.
    Window window = makePatternWindow(80, 100);
    ASSERT_TRUE(pumpUntil([&] { return got(WM_PAINT); }));
    gfx::Point origin = clientOriginOnScreen(window);
    received.clear();
    std::string x = std::to_string(origin.x + 20);
    // One command presses at y 10 inside the window, moves to 30 above it and lets go there, so
    // the button is held during the move that is checked.
    std::string drag = "xdotool mousemove " + x + " " + std::to_string(origin.y + 10) +
                       " mousedown 1 mousemove " + x + " " + std::to_string(origin.y - 30) +
                       " mouseup 1";
    ASSERT_EQ(test_support::runWithDisplay(server_.display(), drag), 0);
    ASSERT_TRUE(pumpUntil([&] { return got(WM_LBUTTONUP); })) << "no button release";
    bool above = false;
    for (const Received& r : received) {
        if (r.message == WM_MOUSEMOVE && yOfLParam(r.lParam) == -30) {
            above = true;
            EXPECT_EQ(xOfLParam(r.lParam), 20);
            // -30 in 16 bits is 0x10000 - 30 = 0xFFE2.
            EXPECT_EQ(highWord(static_cast<std::uintptr_t>(r.lParam)), 0xFFE2u);
            EXPECT_EQ(r.wParam & MK_LBUTTON, MK_LBUTTON);
        }
    }
    EXPECT_TRUE(above) << "no WM_MOUSEMOVE at y -30";
}

TEST_F(SdlWindowTest, RealClickOnADialogsPushButtonEndsItsModalLoop) {
    Window owner = makePatternWindow(10, 10);
    ASSERT_TRUE(pumpUntil([&] { return got(WM_PAINT); }));
    DialogTemplate t;
    t.style = kStyleCaption | kDialogModalFrame | kDialogSetFont | kDialogCenter;
    t.cx = 151;
    t.cy = 65;
    t.fontPoints = 9;
    t.fontFace = "MS UI Gothic";
    t.controls.push_back({"BUTTON", "\x8f\x49\x97\xb9", 1009, 110, 45, 35, 19,
                          kStyleChild | kStyleVisible, kExStyleStaticEdge});
    // The click waits until the modal loop is running. The second timer ends the dialog with -2 if
    // the click never works, so the test fails on the result instead of hanging.
    constexpr std::uintptr_t kClickTimer = 1, kGiveUpTimer = 2;
    bool ownerTimerRan = false;
    // Set on the owner before the dialog opens. At 50 ms it comes due well before the click at 300
    // ms, if the dialog's loop serves other windows' timers.
    setTimer(owner, 9, 50);
    received.clear();
    std::intptr_t result = dialogBox(t, owner, [&](Window w, unsigned m, WParam wp, LParam) {
        if (m == WM_INITDIALOG) {
            setTimer(w, kClickTimer, 300);
            setTimer(w, kGiveUpTimer, 5000);
            return std::intptr_t{1};
        }
        if (m == WM_TIMER && wp == kClickTimer) {
            // Timers repeat, so without this another click would be sent every 300 ms.
            killTimer(w, kClickTimer);
            // Only the owner's procedure adds to received, so the dialog's own WM_TIMER messages
            // cannot make this true.
            ownerTimerRan = got(WM_TIMER);
            // The button's rectangle is relative to the dialog's client area, so the client origin
            // is added to get a screen position, and 5 pixels more to land inside the button.
            gfx::Rect r = controlRect(getDlgItem(w, 1009));
            gfx::Point o = clientOriginOnScreen(w);
            std::string click = "xdotool mousemove " + std::to_string(o.x + r.left + 5) + " " +
                                std::to_string(o.y + r.top + 5) + " click 1";
            EXPECT_EQ(test_support::runWithDisplay(server_.display(), click), 0);
        }
        if (m == WM_TIMER && wp == kGiveUpTimer) {
            endDialog(w, -2);
        }
        if (m == WM_COMMAND) {
            // Here wp equals the button's id, which makes 1009 the result of dialogBox().
            endDialog(w, static_cast<std::intptr_t>(wp));
        }
        return std::intptr_t{0};
    });
    EXPECT_EQ(result, 1009);
    EXPECT_TRUE(ownerTimerRan) << "the owner's timer did not run inside the dialog's loop";
    // The owner must be usable again once the modal loop has ended.
    EXPECT_TRUE(isWindowEnabled(owner));
}

TEST_F(SdlWindowTest, TitleReachesTheServerInUtf8) {
    Window window = makePatternWindow(20, 20);
    ASSERT_TRUE(pumpUntil([&] { return got(WM_PAINT); }));
    // メモ.txt (native) + " - 監視中" (CP932)
    setWindowTextWithFileName(window, "\xe3\x83\xa1\xe3\x83\xa2.txt",
                              " - \x8a\xc4\x8e\x8b\x92\x86");
    // There is no message to wait for when a title changes, so the loop is simply given some time
    // before the server is asked. The check passes only if grep finds the name and the suffix
    // joined in one title, each converted from its own encoding.
    pumpUntil([] { return false; }, 100);
    // The desktop shows _NET_WM_NAME, the UTF-8 title (xprop prints it as
    // text only in a UTF-8 locale).
    EXPECT_EQ(test_support::runWithDisplay(
                  server_.display(),
                  "LC_ALL=C.UTF-8 xprop -id $(xdotool search --name . | head -n 1) _NET_WM_NAME | "
                  "grep -qF "
                  "'\"\xe3\x83\xa1\xe3\x83\xa2.txt - \xe7\x9b\xa3\xe8\xa6\x96\xe4\xb8\xad\"'"),
              0);
}

TEST_F(SdlWindowTest, ClassIconAndFixedFrameReachTheServer) {
    registerClass({"iconic",
                   [](Window w, unsigned m, WParam wp, LParam lp) -> LResult {
                       return defWindowProc(w, m, wp, lp);
                   },
                   gfx::Bitmap(32, 32, gfx::rgb(10, 20, 30)), gfx::Bitmap(16, 16), Cursor::Arrow});
    Window fixed = createWindow({"iconic", "fixed", kStyleSysMenu, 0, 10, 10, 122, 150, kNoWindow});
    showWindow(fixed);
    pumpUntil([] { return false; }, 100);
    // Put into the commands as text and run by the shell in each of them. The anchors keep the
    // search to a window titled exactly "fixed". In the icon check 0x20 is 32, for width and
    // height, and the first pixel is alpha ff followed by 10, 20, 30 as 0a, 14, 1e.
    std::string id = "$(xdotool search --name '^fixed$' | head -n 1)";
    // The icon: 32 x 32, opaque, the class icon's colour (ARGB).
    EXPECT_EQ(test_support::runWithDisplay(server_.display(),
                                           "xprop -id " + id +
                                               " -f _NET_WM_ICON 32x ' $0, $1, $2' _NET_WM_ICON | "
                                               "grep -q ' 0x20, 0x20, 0xff0a141e'"),
              0);
    // A fixed frame: the size hints pin the client size.
    EXPECT_EQ(test_support::runWithDisplay(
                  server_.display(),
                  "xprop -id " + id + " WM_NORMAL_HINTS | grep -q 'maximum size: 122 by 150'"),
              0);
}

// Uses no fixture, because it initializes the backend itself, three times, each time followed by
// shutdown() before the environment changes again.
TEST(BackendChoiceTest, NoDisplayGivesHeadlessAndHeadlessCanBeForced) {
    const char* saved = std::getenv("DISPLAY");
    // Copied at once, since changing the environment may invalidate the pointer from getenv.
    // Afterwards the pointer only tells whether the variable was set at all.
    std::string display = saved ? saved : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(initialize(), BackendKind::Headless);
    shutdown();
    setenv("DISPLAY", ":12345", 1); // set, but forced away
    EXPECT_EQ(initialize(true), BackendKind::Headless);
    shutdown();
    // A display that cannot be opened falls back as well.
    EXPECT_EQ(initialize(), BackendKind::Headless);
    shutdown();
    // An unset variable is removed again rather than set to an empty string.
    if (saved) {
        setenv("DISPLAY", display.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
    EXPECT_TRUE(isHeadlessArgument("--headless"));
    // One letter short: the whole argument has to match, not just its beginning.
    EXPECT_FALSE(isHeadlessArgument("--headles"));
}

} // namespace
} // namespace ui
