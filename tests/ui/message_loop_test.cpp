// The queue's order and the timers' timing.
#include "tests/ui/headless_fixture.h"

namespace ui {
namespace {

using testing::HeadlessTest;

// Checks in which order the headless loop hands out posted messages, timers and the quit message,
// and when timers fall due. Time is the backend's own clock, which moves only as a test tells it
// to with runFor() or advanceClock(), so periods can be checked to the millisecond. Most tests let
// the window's first messages drain and then look only at what came later. The tests that call
// getMessage() themselves check how the loop ends.
TEST_F(HeadlessTest, PostedMessagesArriveInOrderAfterTheFirstPaint) {
    Window window = makeWindow();
    headless::runUntilIdle();
    // Drops the messages of creation and first paint, so that received[i] is the i-th posted
    // message.
    received.clear();
    for (int i = 0; i < 5; ++i) {
        postMessage(window, WM_USER + 1, static_cast<WParam>(i), -i);
    }
    headless::runUntilIdle();
    ASSERT_EQ(received.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(received[i].message, WM_USER + 1);
        EXPECT_EQ(received[i].wParam, static_cast<WParam>(i));
        EXPECT_EQ(received[i].lParam, -i);
    }
}

TEST_F(HeadlessTest, PostToAMissingWindowFails) {
    // No window has this handle, so the post is refused with false.
    EXPECT_FALSE(postMessage(Window{999}, WM_USER, 0, 0));
}

TEST_F(HeadlessTest, TimerRestartedOnEveryMessageFiresOnlyAfterQuietAndRepeatsWhileIdle) {
    constexpr unsigned kPeriod = 3000;
    Window window = makeWindow(122, 150, [](Window w, unsigned, WParam, LParam) {
        // This runs for WM_TIMER too, so each firing starts a fresh full period. That is why the
        // timer goes on repeating while nothing else arrives.
        setTimer(w, 1, kPeriod); // restarted by every message, as the counter window does
    });
    // The pointer moves once a second for ten seconds: never quiet for 3 s.
    for (int i = 0; i < 10; ++i) {
        headless::moveMouse(window, 10 + i, 20);
        headless::runFor(1000);
    }
    EXPECT_TRUE(only(WM_TIMER).empty());
    // The last pass of the loop already ran 1000 ms after its move, and 1000 + 1999 = 2999.
    headless::runFor(kPeriod - 1001); // 2999 ms after the last move
    EXPECT_TRUE(only(WM_TIMER).empty());
    headless::runFor(1);
    ASSERT_EQ(only(WM_TIMER).size(), 1u);
    EXPECT_EQ(only(WM_TIMER)[0].wParam, 1u);
    headless::runFor(2 * kPeriod);
    // One firing at 3000 ms of quiet and one for each of the two further periods.
    EXPECT_EQ(only(WM_TIMER).size(), 3u);
}

TEST_F(HeadlessTest, TimerWaitsBehindPostedMessages) {
    int chain = 0;
    Window window = makeWindow(122, 150, [&](Window w, unsigned m, WParam, LParam) {
        // Each posted message posts the next: the queue is never empty
        // until the chain ends, so the due timer must wait for it.
        if (m == WM_USER && ++chain < 5) {
            postMessage(w, WM_USER, 0, 0);
        }
    });
    headless::runUntilIdle();
    setTimer(window, 7, 100);
    // The 100 ms timer has now come due twice, at 100 and 200, yet just one WM_TIMER is expected
    // below.
    headless::advanceClock(250);
    // This post and the four it leads to make five: the callback posts again while chain is 1 to 4
    // and stops at 5.
    postMessage(window, WM_USER, 0, 0);
    received.clear();
    headless::runUntilIdle();
    std::vector<unsigned> order;
    for (const auto& r : received) {
        order.push_back(r.message);
    }
    EXPECT_EQ(order,
              (std::vector<unsigned>{WM_USER, WM_USER, WM_USER, WM_USER, WM_USER, WM_TIMER}));
}

TEST_F(HeadlessTest, StartingARunningTimerRestartsItsPeriodAndKillStopsIt) {
    Window window = makeWindow();
    setTimer(window, 1, 500);
    headless::runFor(400);
    setTimer(window, 1, 500); // restart at 400
    // Reaches 899. Without the restart the timer would have fired at 500; with it, it fires at 400
    // + 500 = 900.
    headless::runFor(499);
    EXPECT_TRUE(only(WM_TIMER).empty());
    headless::runFor(1);
    EXPECT_EQ(only(WM_TIMER).size(), 1u);
    EXPECT_TRUE(killTimer(window, 1));
    headless::runFor(5000);
    EXPECT_EQ(only(WM_TIMER).size(), 1u);
}

TEST_F(HeadlessTest, ClockCountsMillisecondsAsTheTestMovesIt) {
    std::uint32_t start = tickCount();
    EXPECT_EQ(start, headless::kClockStart);
    headless::advanceClock(1234);
    EXPECT_EQ(tickCount() - start, 1234u);
}

TEST_F(HeadlessTest, QuitEndsTheLoopWithItsCodeAfterPostedMessages) {
    Window window = makeWindow();
    postMessage(window, WM_USER, 0, 0);
    // Asked for while WM_USER is still queued. The loop hands out what is waiting before it ends.
    postQuitMessage(3);
    Message msg;
    std::vector<unsigned> got;
    while (getMessage(msg)) {
        got.push_back(msg.message);
    }
    // The call that returns false still fills msg, and the exit code is in its wParam.
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), WM_USER);
}

TEST_F(HeadlessTest, LoopWithoutInputLeftEndsInsteadOfWaitingForever) {
    Window window = makeWindow();
    setTimer(window, 1, 1000);
    bool stepRan = false;
    // The step runs when the loop has nothing left to hand out. It moves the clock by exactly the
    // timer's period, so the loop goes on for one WM_TIMER.
    headless::whenIdle([&] {
        stepRan = true;
        headless::advanceClock(1000);
    });
    Message msg;
    int timers = 0;
    while (getMessage(msg)) {
        timers += msg.message == WM_TIMER ? 1 : 0;
    }
    EXPECT_TRUE(stepRan);
    EXPECT_EQ(timers, 1);
    // Nobody posted a quit: with the idle step used up and the clock standing still, getMessage()
    // ends the loop by itself, although the timer is still set.
    EXPECT_EQ(msg.message, WM_QUIT);
}

// Work inside one message looks for the input that should end it: the
// input is seen where it waits, for its own window only, and stays queued,
// in its place, for the loop to deliver once.
TEST_F(HeadlessTest, AWaitingMessageIsSeenWithoutBeingTaken) {
    Window window = makeWindow();
    Window other = makeWindow();
    headless::runUntilIdle();
    received.clear();
    auto isEsc = [](const Message& m) { return m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE; };
    auto isClose = [](const Message& m) { return m.message == WM_CLOSE; };
    EXPECT_FALSE(isMessageWaiting(window, isEsc));

    postMessage(window, WM_USER, 0, 0);
    headless::pressKey(other, VK_ESCAPE);
    EXPECT_FALSE(isMessageWaiting(window, isEsc)) << "another window's key";
    headless::pressKey(window, 'N');
    headless::pressKey(window, VK_ESCAPE);
    headless::closeBox(window);
    EXPECT_TRUE(isMessageWaiting(window, isEsc));
    EXPECT_TRUE(isMessageWaiting(window, isClose));
    EXPECT_TRUE(isMessageWaiting(window, isEsc)) << "looking takes nothing";
    EXPECT_TRUE(received.empty()) << "nothing was delivered";

    headless::runUntilIdle();
    std::vector<std::pair<unsigned, WParam>> delivered;
    for (const testing::Received& r : received) {
        // Leaves out the other window's Escape and the WM_DESTROY that follows from the default
        // handling of WM_CLOSE.
        if (r.window == window && r.message != WM_DESTROY) {
            delivered.emplace_back(r.message, r.wParam);
        }
    }
    EXPECT_EQ(delivered,
              (std::vector<std::pair<unsigned, WParam>>{
                  {WM_USER, 0}, {WM_KEYDOWN, 'N'}, {WM_KEYDOWN, VK_ESCAPE}, {WM_CLOSE, 0}}));
    EXPECT_FALSE(isMessageWaiting(window, isEsc));
}

} // namespace
} // namespace ui
