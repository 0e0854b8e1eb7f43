// Input as the windows read it: drops, input-method text, keys, mouse packing.
#include "platform/ui/internal/input.h"
#include "platform/ui/message_input.h"
#include "tests/ui/headless_fixture.h"

namespace ui {
namespace {

using testing::HeadlessTest;

TEST_F(HeadlessTest, FilesDroppedTogetherArriveAsOneMessageWithEveryPath) {
    std::vector<std::string> paths;
    // Starts at a value the test cannot get by dropping three files, so the zero expected at the
    // end must come from the handler.
    unsigned countAfterRelease = 99;
    Window window = makeWindow(122, 150, [&](Window, unsigned m, WParam wp, LParam) {
        if (m == WM_DROPFILES) {
            for (unsigned i = 0; i < dropFileCount(wp); ++i) {
                paths.push_back(dropFilePath(wp, i));
            }
            // An index one past the last path gives an empty string, not a failure.
            EXPECT_EQ(dropFilePath(wp, dropFileCount(wp)), "");
            // The paths have to be copied out before this: once released, the handle counts no
            // files.
            releaseDrop(wp);
            countAfterRelease = dropFileCount(wp);
        }
    });
    dragAcceptFiles(window, true);
    // The second path has characters outside ASCII and the third has spaces. Both must come back
    // byte for byte in UTF-8, unlike input-method text, which is turned into CP932.
    const std::vector<std::string> dropped = {
        "/home/u/a.txt", "/home/u/\xe3\x83\xa1\xe3\x83\xa2.txt", "/tmp/with space"};
    headless::dropFiles(window, dropped);
    headless::runUntilIdle();
    EXPECT_EQ(only(WM_DROPFILES).size(), 1u);
    EXPECT_EQ(paths, dropped);
    EXPECT_EQ(countAfterRelease, 0u);
}

TEST_F(HeadlessTest, WindowThatDoesNotAcceptFilesGetsNoDrop) {
    // Nothing calls dragAcceptFiles for this window, which is the sole difference from a window
    // that gets the drop.
    Window window = makeWindow();
    headless::dropFiles(window, {"/tmp/a"});
    headless::runUntilIdle();
    EXPECT_TRUE(only(WM_DROPFILES).empty());
}

TEST_F(HeadlessTest, InputMethodCommitArrivesOnceAsCp932AndPlainKeysGiveNoText) {
    std::vector<std::string> results;
    // Adds one entry for every composition message, even when there is no text to read, so the
    // list shows how many messages came as well as what they held.
    Window window = makeWindow(122, 150, [&](Window w, unsigned m, WParam, LParam) {
        if (m == WM_IME_COMPOSITION) {
            InputContext context = immGetContext(w);
            immSetCompositionWindow(context, {258, 10});
            results.push_back(immGetResultString(context));
            immReleaseContext(w, context);
        }
    });
    headless::pressKey(window, 'A');
    headless::composeText(window, "\xe3\x81\x8b");            // か, still composing
    headless::commitText(window, "\xe6\xbc\xa2\xe5\xad\x97"); // 漢字
    headless::pressKey(window, VK_SPACE);
    headless::composeText(window, "\xe3\x81\x82"); // あ, a new composition
    headless::runUntilIdle();
    // The composition message before the commit and the one after it read
    // nothing: the text comes once.
    EXPECT_EQ(results, (std::vector<std::string>{"", "\x8a\xbf\x8e\x9a", ""}));
    // The letter and the space count here and have no entry in the results, so plain keys stay out
    // of the text path.
    EXPECT_EQ(only(WM_KEYDOWN).size(), 2u);
    EXPECT_EQ(compositionPoint(window), (gfx::Point{258, 10}));
    // Outside a composition message there is no result string.
    EXPECT_EQ(immGetResultString(immGetContext(window)), "");
}

TEST_F(HeadlessTest, TextTypedByAPlainKeyIsNotTextButCommitsAre) {
    std::vector<std::string> results;
    Window window = makeWindow(122, 150, [&](Window w, unsigned m, WParam, LParam) {
        if (m == WM_IME_COMPOSITION) {
            results.push_back(immGetResultString(immGetContext(w)));
        }
    });
    // What SDL gives for a plain key with the input method off: the key,
    // then its text with no composition before it.
    detail::commitInput(window, "a", true);
    // A composition ended by a key the input method took.
    detail::compositionInput(window, "\xe3\x81\x8b");
    detail::commitInput(window, "\xe3\x81\x8b", true);
    // An input method that commits without showing a composition.
    detail::commitInput(window, "\xe6\xbc\xa2", false);
    headless::runUntilIdle();
    EXPECT_EQ(results, (std::vector<std::string>{"", "\x82\xa9", "\x8a\xbf"}));
}

TEST_F(HeadlessTest, ResultStringIsCutAtACharacterBoundary) {
    std::string result;
    Window window = makeWindow(122, 150, [&](Window w, unsigned m, WParam, LParam) {
        if (m == WM_IME_COMPOSITION) {
            // The limit is in bytes. Each of the two characters takes 2, so a limit of 3 has room
            // for the first and half of the second; the half is dropped and 2 bytes remain.
            result = immGetResultString(immGetContext(w), 3);
        }
    });
    headless::commitText(window, "\xe6\xbc\xa2\xe5\xad\x97"); // 漢字: 4 bytes in CP932
    headless::runUntilIdle();
    EXPECT_EQ(result, "\x8a\xbf");
}

TEST_F(HeadlessTest, CommittedCharactersWithoutACp932CodeAreLeftOutAndListed) {
    std::string result;
    std::vector<char32_t> leftOut;
    Window window = makeWindow(122, 150, [&](Window w, unsigned m, WParam, LParam) {
        if (m == WM_IME_COMPOSITION) {
            result = immGetResultString(immGetContext(w));
            leftOut = immGetResultLeftOut(immGetContext(w));
        }
    });
    // The first character becomes 94 4C, the emoji has no code and goes to the left-out list, and
    // the wave dash becomes 81 60. The Windows table gives those bytes to U+FF5E, so U+301C has to
    // be accepted as a second spelling.
    headless::commitText(window, "\xe7\x8c\xab\xf0\x9f\x98\xba\xe3\x80\x9c"); // 猫😺〜 (U+301C)
    headless::runUntilIdle();
    EXPECT_EQ(result, "\x94\x4c\x81\x60");
    EXPECT_EQ(leftOut, (std::vector<char32_t>{U'\U0001F63A'}));
    EXPECT_TRUE(immGetResultLeftOut(immGetContext(window)).empty()) << "gone after its message";
}

TEST_F(HeadlessTest, TheKeyStateTellsCtrlVFromAPlainV) {
    std::vector<bool> ctrlAtV;
    Window window = makeWindow(122, 150, [&](Window, unsigned m, WParam wp, LParam) {
        if (m == WM_KEYDOWN && wp == 'V') {
            // Asked inside the handler on purpose. All four events below are given before the loop
            // runs, so the answer must match the moment of this key press and not the state after
            // the last release.
            ctrlAtV.push_back(isKeyDown(VK_CONTROL));
        }
    });
    headless::pressKey(window, VK_CONTROL);
    headless::pressKey(window, 'V');
    headless::releaseKey(window, 'V');
    headless::releaseKey(window, VK_CONTROL);
    headless::runUntilIdle();
    headless::pressKey(window, 'V');
    headless::runUntilIdle();
    EXPECT_EQ(ctrlAtV, (std::vector<bool>{true, false}));
    EXPECT_TRUE(isKeyDown('V')) << "pressed and not released";
    EXPECT_FALSE(isKeyDown(VK_CONTROL));
}

TEST_F(HeadlessTest, TextInputIsOnOnlyWhileAWindowThatTakesTextIsActive) {
    Window plain = makeWindow();
    Window typing = makeWindow(400, 200);
    // The window shown last is the active one, so text input depends on typing from here on.
    EXPECT_EQ(activeWindow(), typing);
    EXPECT_FALSE(headless::textInputArea()) << "no window takes text yet";
    immEnableTextInput(typing, true);
    InputContext context = immGetContext(typing);
    gfx::FontParams font;
    // A negative height means the height of the characters in pixels. With the point (258, 10) it
    // gives an area one pixel wide from y 10 to 22.
    font.height = -12;
    immSetCompositionFont(context, font);
    immSetCompositionWindow(context, {258, 10});
    immReleaseContext(typing, context);
    EXPECT_EQ(headless::textInputArea(), (gfx::Rect{258, 10, 259, 22}));
    setActiveWindow(plain);
    EXPECT_FALSE(headless::textInputArea()) << "keys over the other window are commands";
    // The position and font are kept while another window is active, so coming back gives the same
    // area without setting them again.
    setActiveWindow(typing);
    EXPECT_EQ(headless::textInputArea(), (gfx::Rect{258, 10, 259, 22}));
    destroyWindow(typing);
    EXPECT_FALSE(headless::textInputArea());
}

TEST_F(HeadlessTest, ClipboardTextComesAsCp932WithALineFeedForEachLineEnd) {
    makeWindow();
    EXPECT_EQ(getClipboardText().cp932, "");
    // Holds a CR LF pair, a character with no CP932 code and a bare LF at the end. The pair
    // shrinks to one line feed, the emoji is listed as left out, and the final line feed stays.
    headless::setClipboardText("\xe7\x8c\xab\r\n\xe7\x8a\xac\xf0\x9f\x98\x80\n"); // 猫 犬😀
    const text::EnteredText pasted = getClipboardText();
    EXPECT_EQ(pasted.cp932, "\x94\x4c\n\x8c\xa2\n");
    EXPECT_EQ(pasted.leftOut, (std::vector<char32_t>{U'\U0001F600'}));
}

TEST_F(HeadlessTest, MousePositionsArePackedWithSignedHalves) {
    Window window = makeWindow();
    // The button is held first, so the window goes on getting the moves after the pointer has left
    // it.
    headless::pressMouse(window, 10, 10);
    // Dragged out of the window above and left of it.
    headless::moveMouse(window, 5, -3);
    headless::moveMouse(window, -2, 7);
    headless::releaseMouse(window, -2, 7);
    // One less than the default width and height of makeWindow, and after the release, so no
    // button bit is set in wParam.
    headless::moveMouse(window, 121, 149);
    headless::runUntilIdle();
    auto moves = only(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 3u);
    // As 16 bits, -3 is 0xFFFD and fills the high half, while 5 fills the low one. Reading the
    // halves as unsigned would turn the -3 into 65533.
    EXPECT_EQ(moves[0].lParam, 0xFFFD0005);
    EXPECT_EQ(xOfLParam(moves[0].lParam), 5);
    EXPECT_EQ(yOfLParam(moves[0].lParam), -3);
    EXPECT_EQ(lowWord(static_cast<std::uintptr_t>(moves[1].lParam)), 0xFFFEu);
    EXPECT_EQ(xOfLParam(moves[1].lParam), -2);
    EXPECT_EQ(moves[0].wParam, MK_LBUTTON);
    EXPECT_EQ(moves[2].wParam, 0u);
    EXPECT_EQ(moves[2].lParam, makeLParam(121, 149));
    EXPECT_EQ(only(WM_LBUTTONUP).at(0).lParam, makeLParam(-2, 7));
}

// A second press soon after the first and close to it is a double click:
// its WM_LBUTTONDOWN, then WM_LBUTTONDBLCLK. Too late, too far, in another
// window, or the press after a double click: no double click.
TEST_F(HeadlessTest, ASecondPressSoonAndCloseIsADoubleClick) {
    Window window = makeWindow();
    Window other = makeWindow();
    // The clock moves before the click, so afterMs is the time since the previous press, whichever
    // window that was in.
    auto press = [&](Window w, int x, int y, std::uint32_t afterMs) {
        headless::advanceClock(afterMs);
        headless::click(w, x, y);
    };
    press(window, 10, 10, 0);
    press(window, 12, 8, 100); // a double click at (12, 8)
    press(window, 12, 8, 100); // the third press begins anew
    press(window, 40, 40, 600);
    press(window, 40, 40, kDoubleClickMs + 1); // too late
    // Three pixels away is too far, while the two pixels between (10, 10) and (12, 8) were close
    // enough.
    press(window, 43, 40, 10);                 // too far
    press(other, 43, 40, 10);                  // another window
    // Tests both limits from the inside: exactly kDoubleClickMs still counts, and so does a
    // distance of two pixels.
    press(other, 43, 42, kDoubleClickMs);      // a double click there
    headless::runUntilIdle();
    std::vector<testing::Received> downs;
    for (const testing::Received& r : received) {
        if (r.message == WM_LBUTTONDOWN || r.message == WM_LBUTTONDBLCLK) {
            downs.push_back(r);
        }
    }
    std::vector<unsigned> kinds;
    for (const testing::Received& r : downs) {
        kinds.push_back(r.message);
    }
    // Eight presses give eight WM_LBUTTONDOWN and two double clicks, ten entries in all. Each
    // WM_LBUTTONDBLCLK follows the ordinary press message of the same click.
    EXPECT_EQ(kinds,
              (std::vector<unsigned>{WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK,
                                     WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDOWN,
                                     WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
    ASSERT_EQ(only(WM_LBUTTONDBLCLK).size(), 2u);
    EXPECT_EQ(only(WM_LBUTTONDBLCLK)[0].window, window);
    EXPECT_EQ(only(WM_LBUTTONDBLCLK)[0].lParam, makeLParam(12, 8));
    EXPECT_EQ(only(WM_LBUTTONDBLCLK)[1].window, other);
}

TEST_F(HeadlessTest, WheelDeltaIsTheSignedHighHalfOfWParam) {
    Window window = makeWindow();
    headless::turnWheel(window, -WHEEL_DELTA, 30, 40);
    headless::turnWheel(window, 2 * WHEEL_DELTA, 30, 40);
    headless::runUntilIdle();
    auto turns = only(WM_MOUSEWHEEL);
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_EQ(wheelDeltaOf(turns[0].wParam), -120);
    // In 16 bits -120 is 65536 - 120 = 65416, or 0xFF88; wheelDeltaOf has to extend the sign to
    // get -120 back.
    EXPECT_EQ(highWord(turns[0].wParam), 0xFF88u);
    EXPECT_EQ(wheelDeltaOf(turns[1].wParam), 240);
}

// What a window's procedure hands its handlers: x unsigned, y signed, the
// packed value as it came; the wheel's turn by its sign.
TEST_F(HeadlessTest, DecodedInputTakesXUnsignedYSignedAndTheWheelsSign) {
    Window window = makeWindow();
    headless::moveMouse(window, -2, -3);
    headless::turnWheel(window, WHEEL_DELTA, 30, 40);
    headless::turnWheel(window, -WHEEL_DELTA, 30, 40);
    headless::runUntilIdle();
    const MousePoint point = pointOf(only(WM_MOUSEMOVE).at(0).lParam);
    // -2 stays as its 16 bits, 65534, because x is unsigned here; xOfLParam would give -2 for the
    // same value. The two halves together make 0xFFFDFFFE.
    EXPECT_EQ(point.x, 0xFFFE);
    EXPECT_EQ(point.y, -3);
    EXPECT_EQ(point.packed, 0xFFFDFFFEu);
    auto turns = only(WM_MOUSEWHEEL);
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_TRUE(wheelTurnOf(turns[0].wParam).awayFromUser());
    EXPECT_FALSE(wheelTurnOf(turns[1].wParam).awayFromUser());
    EXPECT_FALSE(WheelTurn{0}.awayFromUser()) << "no turn counts as towards the user";
}

TEST_F(HeadlessTest, KeysCarryTheirCodesRepeatsAreMarkedAndF1AsksForHelp) {
    Window window = makeWindow();
    headless::pressKey(window, VK_ESCAPE);
    headless::pressKey(window, VK_PROCESSKEY);
    headless::pressKey(window, VK_SPACE, true);
    headless::pressKey(window, VK_F1);
    headless::runUntilIdle();
    auto keys = only(WM_KEYDOWN);
    // Four presses, F1 among them: it gives its key message and WM_HELP besides.
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].wParam, 27u);
    EXPECT_EQ(keys[1].wParam, 229u);
    EXPECT_EQ(keys[2].wParam, 32u);
    // Bit 30 tells whether the key was already down before the message. It is clear for the first
    // press of Esc and set for the space sent as a repeat.
    EXPECT_EQ(keys[0].lParam & (LParam{1} << 30), 0);
    EXPECT_NE(keys[2].lParam & (LParam{1} << 30), 0);
    EXPECT_EQ(only(WM_HELP).size(), 1u);
}

TEST_F(HeadlessTest, CloseBoxClosesAndTheDefaultProcedureDestroys) {
    Window window = makeWindow();
    // The window has no handler of its own, so WM_CLOSE goes to the default procedure. That
    // destroys the window, which brings the one WM_DESTROY.
    headless::closeBox(window);
    headless::runUntilIdle();
    EXPECT_EQ(only(WM_CLOSE).size(), 1u);
    EXPECT_EQ(only(WM_DESTROY).size(), 1u);
    EXPECT_FALSE(isWindow(window));
}

TEST_F(HeadlessTest, ActivationOfTheProgramReachesEveryWindow) {
    Window a = makeWindow();
    Window b = makeWindow();
    headless::activateApp(true);
    headless::activateApp(true); // no change, no message
    headless::activateApp(false);
    headless::runUntilIdle();
    auto got = only(WM_ACTIVATEAPP);
    // Two windows and two real changes make four messages. The first pair says active, in the
    // order the windows were made, and the second pair says inactive.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].window, a);
    EXPECT_EQ(got[1].window, b);
    EXPECT_EQ(got[0].wParam, 1u);
    EXPECT_EQ(got[2].wParam, 0u);
}

} // namespace
} // namespace ui
