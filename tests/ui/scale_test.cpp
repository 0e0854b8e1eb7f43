// The display scale: windows N times their client size on the screen,
// drawn at that scale, with the pointer's screen position divided back
// before it reaches them; and the choice of N from the desktop.
#include "tests/ui/headless_fixture.h"

#include <cstdlib>
#include <optional>

namespace ui {
namespace {

using testing::HeadlessTest;

// Sets the scale to 2 before each test body runs, because a window keeps the scale in force when
// it was made.
class ScaledWindowTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        setScale(2);
    }
};

TEST_F(ScaledWindowTest, AWindowIsItsLogicalSizeOnTheScreenTimesTheScale) {
    Window window = makeWindow(122, 150);
    EXPECT_EQ(getClientRect(window), (gfx::Rect{0, 0, 122, 150}));
    EXPECT_EQ(headless::pixels(window).width(), 244);
    EXPECT_EQ(headless::pixels(window).height(), 300);
    {
        WindowDC dc = getDC(window);
        ASSERT_TRUE(dc);
        EXPECT_EQ(dc->deviceScale(), 2);
        EXPECT_EQ(dc->width(), 122);
        // Fills only the last logical pixel, (121, 149). At scale 2 it covers screen columns 242
        // and 243 and rows 298 and 299, so column 241, part of logical pixel 120, must keep the
        // face colour.
        dc->fillRect({121, 149, 122, 150}, gfx::blackBrush());
    }
    EXPECT_EQ(headless::pixels(window).at(242, 298), 0u);
    EXPECT_EQ(headless::pixels(window).at(243, 299), 0u);
    EXPECT_EQ(headless::pixels(window).at(241, 299), gfx::kFaceColor);
    // The program's own size changes are logical too.
    setClientSize(window, 130, 160);
    EXPECT_EQ(getClientRect(window), (gfx::Rect{0, 0, 130, 160}));
    EXPECT_EQ(headless::pixels(window).width(), 260);
    // Windows made before the scale changed keep theirs.
    setScale(1);
    // The new window is 10 screen pixels wide for 10 logical ones, while the older one still
    // reports 130 logical pixels over its 260.
    Window plain = makeWindow(10, 10);
    EXPECT_EQ(headless::pixels(plain).width(), 10);
    EXPECT_EQ(getClientRect(window).width(), 130);
}

TEST_F(ScaledWindowTest, ThePointersScreenPositionReachesTheWindowDividedByTheScale) {
    Window window = makeWindow();
    // Odd positions show the rounding: 81 / 2 gives 40 and 111 / 2 gives 55.
    headless::moveMouse(window, 81, 111);
    headless::pressMouse(window, 20, 41);
    // Division rounds down, not toward zero: -1 becomes -1, where truncation would give 0 and
    // place the pointer inside the window.
    headless::moveMouse(window, -1, -4); // held: left of and above the window
    headless::releaseMouse(window, -2, 7);
    headless::turnWheel(window, WHEEL_DELTA, 200, 298);
    headless::runUntilIdle();
    // Reads both coordinates as signed values, which the positions left of and above the window
    // need.
    auto point = [](const testing::Received& r) {
        return gfx::Point{xOfLParam(r.lParam), yOfLParam(r.lParam)};
    };
    ASSERT_EQ(only(WM_MOUSEMOVE).size(), 2u);
    EXPECT_EQ(point(only(WM_MOUSEMOVE)[0]), (gfx::Point{40, 55}));
    EXPECT_EQ(point(only(WM_LBUTTONDOWN)[0]), (gfx::Point{10, 20}));
    EXPECT_EQ(point(only(WM_MOUSEMOVE)[1]), (gfx::Point{-1, -2}));
    EXPECT_EQ(point(only(WM_LBUTTONUP)[0]), (gfx::Point{-1, 3}));
    EXPECT_EQ(point(only(WM_MOUSEWHEEL)[0]), (gfx::Point{100, 149}));
}

TEST_F(ScaledWindowTest, TheWindowManagersSizeIsScreenPixelsAndWmSizeLogical) {
    Window window = makeWindow(122, 150);
    {
        WindowDC dc = getDC(window);
        // Blackens the whole client area so that the checks after the resize can tell old pixels
        // from newly exposed ones.
        dc->fillRect({0, 0, 122, 150}, gfx::blackBrush());
    }
    // An odd width: its last screen column belongs to no logical pixel.
    headless::resize(window, 301, 201);
    headless::runUntilIdle();
    ASSERT_EQ(only(WM_SIZE).size(), 1u);
    // 301 / 2 and 201 / 2 round down to 150 and 100, though the buffer keeps all 301 columns.
    EXPECT_EQ(only(WM_SIZE)[0].lParam, makeLParam(150, 100));
    EXPECT_EQ(getClientRect(window), (gfx::Rect{0, 0, 150, 100}));
    EXPECT_EQ(headless::pixels(window).width(), 301);
    // Column 243 is the last one of the old 244-pixel buffer, so its black shows that the contents
    // survive up to their edge.
    EXPECT_EQ(headless::pixels(window).at(243, 10), 0u); // kept
    EXPECT_EQ(headless::pixels(window).at(300, 10), gfx::kFaceColor);
}

TEST_F(ScaledWindowTest, APushButtonTakesAClickAtTwiceItsCoordinates) {
    DialogTemplate t;
    t.style = kStyleCaption | kDialogCenter;
    t.cx = 151;
    t.cy = 65;
    t.fontPoints = 9;
    t.fontFace = "MS UI Gothic";
    t.controls.push_back({"BUTTON", "OK", 1009, 110, 45, 35, 19, kStyleChild | kStyleVisible, 0});
    std::optional<gfx::Rect> button;
    gfx::Size screen;
    // Both steps are queued before dialogBox, which does not return until the dialog ends. They
    // share the button's rectangle, so the first must run before the second.
    headless::whenIdle([&] {
        Window dialog = activeWindow();
        button = controlRect(getDlgItem(dialog, 1009));
        // Measured while the dialog is open, since the window is no longer there to ask once
        // dialogBox has returned.
        screen = {headless::pixels(dialog).width(), headless::pixels(dialog).height()};
        // The button's own coordinates on the screen are half-way to it:
        // nothing there.
        headless::click(dialog, button->left + 3, button->top + 3);
    });
    headless::whenIdle(
        [&] { headless::click(activeWindow(), 2 * button->left + 1, 2 * button->top + 1); });
    const std::intptr_t result =
        dialogBox(t, kNoWindow, [](Window w, unsigned m, WParam wp, LParam) -> std::intptr_t {
            if (m == WM_COMMAND) {
                // Ends the dialog with the control's id, so a result of 1009 shows that the click
                // reached the OK button.
                endDialog(w, static_cast<std::intptr_t>(lowWord(wp)));
            }
            return m == WM_INITDIALOG ? 1 : 0;
        });
    EXPECT_EQ(result, 1009);
    // Had the first click hit, the dialog would have closed with the second step still waiting.
    EXPECT_EQ(headless::pendingSteps(), 0u) << "the click at the button's own coordinates hit it";
    const DialogBaseUnits units = dialogBaseUnits(9, "MS UI Gothic");
    const gfx::Rect client = dialogUnitsToPixels(units, 0, 0, 151, 65);
    EXPECT_EQ(screen, (gfx::Size{2 * client.width(), 2 * client.height()}));
}

TEST_F(ScaledWindowTest, TheInputMethodIsToldScreenPixels) {
    Window window = makeWindow();
    immEnableTextInput(window, true);
    InputContext context = immGetContext(window);
    // The position doubles to (516, 20). The 12-pixel font height doubles to 24, giving a bottom
    // of 44, while the width stays one screen pixel.
    immSetCompositionWindow(context, {258, 10});
    gfx::FontParams font;
    font.height = -12;
    immSetCompositionFont(context, font);
    EXPECT_EQ(headless::textInputArea(), (gfx::Rect{516, 20, 517, 44}));
}

TEST(Scale, ParsedFromOneTwoOrThreeOnly) {
    EXPECT_EQ(parseScale("1"), 1);
    EXPECT_EQ(parseScale("2"), 2);
    EXPECT_EQ(parseScale("3"), 3);
    // The whole text must be exactly one accepted digit: a leading space or zero, a sign, a
    // fraction or a trailing letter gives no value.
    for (const char* bad : {"", "0", "4", "abc", "2x", " 2", "02", "-1", "1.5"}) {
        EXPECT_EQ(parseScale(bad), std::nullopt) << "'" << bad << "'";
    }
}

TEST(Scale, OfTheDesktopsDotsPerInch) {
    // Whole multiples of 96 count, held to 1..3: 191.9 is just short of two and gives 1, 240 gives
    // 2, 384 would be four but gives 3, and 0 gives 1.
    const std::pair<double, int> cases[] = {{96, 1},  {144, 1}, {191.9, 1}, {192, 2},
                                            {240, 2}, {288, 3}, {384, 3},   {0, 1}};
    for (auto [dpi, expected] : cases) {
        EXPECT_EQ(scaleOfDpi(dpi), expected) << dpi;
    }
}

// GDK_SCALE first; without a display there is no Xft.dpi to read.
TEST_F(HeadlessTest, TheDesktopsScaleComesFromGdkScale) {
    const char* saved = std::getenv("GDK_SCALE");
    // Copied into a string because the setenv calls below may invalidate the pointer from getenv.
    const std::optional<std::string> kept =
        saved ? std::optional<std::string>(saved) : std::nullopt;
    // Unlike parseScale, which rejects "4", this takes it as 3. Text that is not a whole number
    // falls back to 1.
    const std::pair<const char*, int> cases[] = {{"2", 2}, {"3", 3}, {"1", 1},   {"4", 3},
                                                 {"0", 1}, {"x", 1}, {"2.0", 1}, {"", 1}};
    for (auto [value, expected] : cases) {
        setenv("GDK_SCALE", value, 1);
        EXPECT_EQ(desktopScale(), expected) << "GDK_SCALE=" << value;
    }
    unsetenv("GDK_SCALE");
    EXPECT_EQ(desktopScale(), 1);
    // Puts the caller's value back for later tests in the process; if there was none, the unsetenv
    // above has already restored that state.
    if (kept) {
        setenv("GDK_SCALE", kept->c_str(), 1);
    }
}

TEST_F(HeadlessTest, TheScaleIsOneAtTheStartAndKeptWithinOneToThree) {
    EXPECT_EQ(scale(), 1);
    // Out-of-range values are moved to the nearest limit instead of being ignored: 5 becomes 3,
    // and 0 becomes 1.
    setScale(5);
    EXPECT_EQ(scale(), 3);
    setScale(0);
    EXPECT_EQ(scale(), 1);
}

} // namespace
} // namespace ui
