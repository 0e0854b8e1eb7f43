// The queue's order and the timers' timing.
#include "tests/ui/headless_fixture.h"

namespace ui {
namespace {

using testing::HeadlessTest;

TEST_F(HeadlessTest, PostedMessagesArriveInOrderAfterTheFirstPaint) {
    Window window = makeWindow();
    headless::runUntilIdle();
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
    EXPECT_FALSE(postMessage(Window{999}, WM_USER, 0, 0));
}

} // namespace
} // namespace ui
