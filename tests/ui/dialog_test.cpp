// Modal dialogs: their loop, the dialog manager's keys, the push button and
// the message box.
#include "tests/ui/headless_fixture.h"

namespace ui {
namespace {

using testing::HeadlessTest;
using testing::Received;

// Draw calls are recorded by the canvas; a build whose canvas does not
// record yet cannot check them.
bool canvasRecords() {
    // The probe draws into a scratch bitmap of its own, so no window is needed. One textOut must
    // leave at least one recorded call; an empty list means this canvas does not record.
    gfx::Bitmap bitmap(2, 2);
    gfx::DeviceContext dc(bitmap);
    std::vector<gfx::DrawCall> calls;
    dc.setRecorder(&calls);
    dc.textOut(0, 0, "a");
    return !calls.empty();
}

// Four bytes for two CP932 characters, written as escapes so that the encoding of the source file
// cannot change them. The drawing test compares the recorded caption with exactly these bytes.
constexpr char kQuitText[] = "\x8f\x49\x97\xb9"; // 終了
// Also the result of a dialog closed by its button, because run() ends it with the command's id.
// It must differ from IDCANCEL, or a click could not be told from Esc.
constexpr int kQuitId = 1009;

// The template leaves out kStyleSysMenu on purpose of the close box tests: one adds the style to
// get WM_CLOSE, the other relies on its absence.
DialogTemplate spectrumLikeTemplate() {
    DialogTemplate t;
    t.style = kStyleCaption | kDialogModalFrame | kDialogSetFont | kDialogCenter;
    t.exStyle = kExStyleNoParentNotify;
    t.cx = 151;
    t.cy = 65;
    t.title = " Spectre";
    t.fontPoints = 9;
    t.fontFace = "MS UI Gothic";
    // Position and size are in dialog units, not pixels: the button spans 110 to 145 of 151 across
    // and 45 to 64 of 65 down. Tests therefore ask controlRect for the real place. The static edge
    // gives the button a second, outer border, which the pixel checks count on.
    t.controls.push_back({"BUTTON", kQuitText, kQuitId, 110, 45, 35, 19,
                          kStyleChild | kStyleVisible | kStyleTabStop | kButtonPush,
                          kExStyleStaticEdge});
    return t;
}

// dialogBox does not return until the dialog ends, so a test queues its input with whenIdle before
// the call. The modal loop runs those steps one by one, in order, whenever it has nothing else to
// do. A step must read the member dialog when it runs, as the handle does not exist when the step
// is queued.
class DialogTest : public HeadlessTest {
protected:
    // Runs a dialog; its procedure records every message and handles
    // WM_COMMAND by ending the dialog with the command's id.
    std::intptr_t run(const DialogTemplate& t, Window owner, bool endOnCommand = true) {
        return dialogBox(
            t, owner,
            [this, endOnCommand](Window w, unsigned m, WParam wp, LParam lp) -> std::intptr_t {
                // Recorded before it is acted on, so messages that arrive while this one is being
                // handled come later in the list. The order checks depend on that.
                dialogMessages.push_back({w, m, wp, lp});
                // This is where the test learns the handle, since dialogBox hands back just the
                // result. The queued steps use it from here on.
                if (m == WM_INITDIALOG) {
                    dialog = w;
                    return 1;
                }
                // The low word is the control's id and the high word the notification, so a click
                // on the button ends the dialog with 1009 and Esc ends it with IDCANCEL.
                if (m == WM_COMMAND && endOnCommand) {
                    endDialog(w, static_cast<std::intptr_t>(lowWord(wp)));
                }
                // Zero means not handled and leaves the default action to the dialog manager.
                // Without it WM_CLOSE would not turn into a Cancel command.
                return 0;
            });
    }

    // Reads the dialog's own list; the fixture's only() reads what windows from makeWindow got.
    // Messages keep the order of arrival, and none of the kind gives an empty vector.
    std::vector<Received> dialogOnly(unsigned message) const {
        std::vector<Received> result;
        for (const Received& r : dialogMessages) {
            if (r.message == message) {
                result.push_back(r);
            }
        }
        return result;
    }

    // Keeps its value after the dialog has ended, so a test can check that the window is gone. A
    // nested dialog overwrites it.
    Window dialog = kNoWindow;
    std::vector<Received> dialogMessages;
};

TEST_F(DialogTest, LoopDispatchesOwnerTimersButWithholdsOwnerInput) {
    Window owner = makeWindow();
    dragAcceptFiles(owner, true);
    headless::runUntilIdle();
    // The period equals the clock step made inside the dialog, so exactly one WM_TIMER falls due
    // there.
    setTimer(owner, 1, 500);
    bool ownerDisabledInside = false;
    // Runs inside the modal loop, where the owner is already disabled. Seven kinds of input are
    // aimed at it, and then the clock moves so that its timer has something to deliver.
    headless::whenIdle([&] {
        ownerDisabledInside = !isWindowEnabled(owner);
        headless::pressKey(owner, VK_SPACE);
        headless::moveMouse(owner, 10, 10);
        headless::click(owner, 10, 10);
        headless::turnWheel(owner, WHEEL_DELTA);
        headless::dropFiles(owner, {"/tmp/a"});
        headless::commitText(owner, "x");
        headless::closeBox(owner);
        headless::advanceClock(500);
    });
    // A separate step, so that the loop goes through the input and the timer above before Esc ends
    // the dialog.
    headless::whenIdle([&] { headless::pressKey(dialog, VK_ESCAPE); });
    // Drops what creating and showing the owner produced; the counts below start from zero at the
    // dialog.
    received.clear();
    EXPECT_EQ(run(spectrumLikeTemplate(), owner), IDCANCEL);
    EXPECT_TRUE(ownerDisabledInside);
    EXPECT_EQ(only(WM_TIMER).size(), 1u);
    // Eight messages for seven calls, because a click gives both a press and a release.
    for (unsigned input : {WM_KEYDOWN, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEWHEEL,
                           WM_DROPFILES, WM_IME_COMPOSITION, WM_CLOSE}) {
        EXPECT_TRUE(only(input).empty()) << "owner got message " << input;
    }
    EXPECT_TRUE(isWindowEnabled(owner));
    EXPECT_EQ(activeWindow(), owner);
    EXPECT_FALSE(isWindow(dialog));
    // After the dialog the owner takes input again.
    headless::pressKey(owner, VK_SPACE);
    headless::runUntilIdle();
    // The list was not cleared after the dialog, so a count of one also shows that the space
    // pressed while the owner was disabled was dropped, not kept for later.
    EXPECT_EQ(only(WM_KEYDOWN).size(), 1u);
}

TEST_F(DialogTest, KeysReachTheProcedureAsDialogCodeQueriesOncePerPressAndRepeat) {
    // One press, two repeats of it, another key and its release. The release must add no query, so
    // with the Esc of the next step five codes are expected from six events.
    headless::whenIdle([&] {
        headless::pressKey(dialog, 'S');
        headless::pressKey(dialog, 'S', true);
        headless::pressKey(dialog, 'S', true);
        headless::pressKey(dialog, VK_LEFT);
        headless::releaseKey(dialog, VK_LEFT);
    });
    headless::whenIdle([&] { headless::pressKey(dialog, VK_ESCAPE); });
    run(spectrumLikeTemplate(), kNoWindow);
    std::vector<WParam> codes;
    for (const Received& r : dialogOnly(WM_GETDLGCODE)) {
        codes.push_back(r.wParam);
    }
    EXPECT_EQ(codes, (std::vector<WParam>{'S', 'S', 'S', VK_LEFT, VK_ESCAPE}));
    // The dialog manager turns the presses into queries, so the procedure does not see the key
    // messages themselves.
    EXPECT_TRUE(dialogOnly(WM_KEYDOWN).empty());
}

TEST_F(DialogTest, EscapeGivesCancelAfterTheQueryAndF1GivesHelp) {
    headless::whenIdle([&] { headless::pressKey(dialog, VK_F1); });
    headless::whenIdle([&] { headless::pressKey(dialog, VK_ESCAPE); });
    EXPECT_EQ(run(spectrumLikeTemplate(), kNoWindow), IDCANCEL);
    EXPECT_EQ(dialogOnly(WM_HELP).size(), 1u);
    auto commands = dialogOnly(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(lowWord(commands[0].wParam), static_cast<unsigned>(IDCANCEL));
    // The query came first, so a procedure that closes on it sees Esc there.
    auto query = std::find_if(dialogMessages.begin(), dialogMessages.end(), [](const Received& r) {
        return r.message == WM_GETDLGCODE && r.wParam == VK_ESCAPE;
    });
    auto command = std::find_if(dialogMessages.begin(), dialogMessages.end(),
                                [](const Received& r) { return r.message == WM_COMMAND; });
    // Both iterators become positions in the one list. A missing query would stand at the end,
    // past the command, and fail here; the command is known to exist from the assertion above.
    EXPECT_LT(query - dialogMessages.begin(), command - dialogMessages.begin());
}

TEST_F(DialogTest, ClickOnThePushButtonSendsItsCommand) {
    headless::whenIdle([&] {
        // The rectangle is asked for inside the step because the button exists only while the
        // dialog runs. It is in the dialog's coordinates, the same ones click takes.
        gfx::Rect r = controlRect(getDlgItem(dialog, kQuitId));
        headless::click(dialog, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    });
    EXPECT_EQ(run(spectrumLikeTemplate(), kNoWindow), kQuitId);
    auto commands = dialogOnly(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, makeWParam(kQuitId, BN_CLICKED));
    // The button took the click: the dialog itself saw no button messages.
    EXPECT_TRUE(dialogOnly(WM_LBUTTONDOWN).empty());
}

TEST_F(DialogTest, PushButtonLooksPressedWhileHeldAndReleaseOutsideDoesNothing) {
    // Filled by the first step and read by the later ones and by corner(), all by reference, so
    // these variables must outlive the dialog call.
    gfx::Rect r;
    gfx::ColorRef raisedTopLeft = 0, pressedTopLeft = 0, movedOffTopLeft = 0;
    // The button's own top-left corner, inside the static edge.
    auto corner = [&] { return headless::pixels(dialog).at(r.left + 1, r.top + 1); };
    // Press, move and release each get a step of their own. The button is repainted in between,
    // and every step first reads the corner as the step before left it.
    headless::whenIdle([&] {
        r = controlRect(getDlgItem(dialog, kQuitId));
        raisedTopLeft = corner();
        headless::pressMouse(dialog, r.left + 5, r.top + 5);
    });
    headless::whenIdle([&] {
        pressedTopLeft = corner();
        headless::moveMouse(dialog, r.right + 10, r.top + 5);
    });
    headless::whenIdle([&] {
        movedOffTopLeft = corner();
        headless::releaseMouse(dialog, r.right + 10, r.top + 5);
    });
    // Releasing outside sends no command, so the dialog is still open and needs Esc to end.
    headless::whenIdle([&] { headless::pressKey(dialog, VK_ESCAPE); });
    run(spectrumLikeTemplate(), kNoWindow);
    EXPECT_EQ(raisedTopLeft, gfx::rgb(255, 255, 255));
    EXPECT_EQ(pressedTopLeft, gfx::rgb(64, 64, 64));
    EXPECT_EQ(movedOffTopLeft, gfx::rgb(255, 255, 255));
    auto commands = dialogOnly(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u); // only the Esc
    EXPECT_EQ(lowWord(commands[0].wParam), static_cast<unsigned>(IDCANCEL));
}

TEST_F(DialogTest, PushButtonDrawsItsEdgesAndCaptionThroughTheCanvas) {
    std::vector<gfx::DrawCall> calls;
    gfx::Rect r;
    gfx::Bitmap pixels;
    // The pixels are taken before the press and show the raised button, while recording starts in
    // time to catch the redraw that the press causes.
    headless::whenIdle([&] {
        r = controlRect(getDlgItem(dialog, kQuitId));
        headless::recordDrawCalls(dialog, &calls);
        pixels = headless::pixels(dialog);
        headless::pressMouse(dialog, r.left + 2, r.top + 2);
    });
    headless::whenIdle([&] { headless::pressKey(dialog, VK_ESCAPE); });
    run(spectrumLikeTemplate(), kNoWindow);
    ASSERT_FALSE(r.empty());
    // Guards the pixel reads below. Right and bottom lie one past the last pixel, hence the minus
    // one.
    ASSERT_TRUE(
        gfx::Rect({0, 0, pixels.width(), pixels.height()}).contains(r.right - 1, r.bottom - 1));
    // Sunken static edge outside, the button's raised edge inside it.
    EXPECT_EQ(pixels.at(r.left, r.top), gfx::rgb(128, 128, 128));
    // Going inwards from the bottom right corner: white from the sunken edge, then 64 and 128 from
    // the raised one. Edges swapped or drawn one pixel off would fail one of these.
    EXPECT_EQ(pixels.at(r.right - 1, r.bottom - 1), gfx::rgb(255, 255, 255));
    EXPECT_EQ(pixels.at(r.right - 2, r.bottom - 2), gfx::rgb(64, 64, 64));
    EXPECT_EQ(pixels.at(r.right - 3, r.bottom - 3), gfx::rgb(128, 128, 128));
    EXPECT_EQ(pixels.at(r.left + 4, r.top + 4), gfx::kFaceColor);
    if (!canvasRecords()) {
        GTEST_SKIP() << "the canvas of this build records no draw calls";
    }
    auto text = std::find_if(calls.begin(), calls.end(), [](const gfx::DrawCall& c) {
        return c.op == gfx::DrawCall::Op::TextOut;
    });
    ASSERT_NE(text, calls.end());
    EXPECT_EQ(text->text, kQuitText);
    EXPECT_EQ(text->align, gfx::HorizontalAlign::Center);
    EXPECT_TRUE(r.contains(text->to.x, text->to.y));
}

TEST_F(DialogTest, NestedDialogsKeepTheFirstOwnerDisabledUntilTheOuterOneEnds) {
    Window counter = makeWindow();
    headless::runUntilIdle();
    bool counterDisabled = false, outerDisabled = false, outerEnabledAfter = false;
    Window outer = kNoWindow;
    // The handle is copied because the inner dialog's WM_INITDIALOG overwrites the member. The
    // next step then runs in the inner loop, and the one after it in the outer loop again.
    headless::whenIdle([&] {
        outer = dialog;
        headless::pressKey(outer, 'S'); // the outer procedure opens the inner dialog
    });
    headless::whenIdle([&] {
        counterDisabled = !isWindowEnabled(counter);
        outerDisabled = !isWindowEnabled(outer);
        headless::pressKey(dialog, VK_ESCAPE);
    });
    headless::whenIdle([&] {
        // The moment between the two endings: the inner dialog gave the outer one back its input,
        // but the first owner must still wait.
        outerEnabledAfter = isWindowEnabled(outer) && !isWindowEnabled(counter);
        headless::pressKey(outer, VK_ESCAPE);
    });
    DialogTemplate t = spectrumLikeTemplate();
    std::intptr_t inner = 0;
    // Written out instead of calling run(), because this procedure has to open a second dialog.
    // Its messages are not recorded; those of the inner dialog are.
    std::intptr_t result = dialogBox(t, counter, [&](Window w, unsigned m, WParam wp, LParam) {
        if (m == WM_INITDIALOG) {
            dialog = w;
            return std::intptr_t{1};
        }
        if (m == WM_GETDLGCODE && wp == 'S') {
            // The inner dialog runs its whole loop inside the handling of this message, so the
            // outer procedure does not return until the inner one has ended.
            inner = run(t, w);
        }
        if (m == WM_COMMAND) {
            // Any number other than IDCANCEL would do; it keeps the outer result apart from the
            // inner one.
            endDialog(w, 5);
        }
        return std::intptr_t{0};
    });
    EXPECT_EQ(result, 5);
    EXPECT_EQ(inner, IDCANCEL);
    EXPECT_TRUE(counterDisabled);
    EXPECT_TRUE(outerDisabled);
    EXPECT_TRUE(outerEnabledAfter);
    EXPECT_TRUE(isWindowEnabled(counter));
}

TEST_F(DialogTest, CloseBoxGivesCloseAndThenCancelByDefault) {
    DialogTemplate t = spectrumLikeTemplate();
    // With a system menu the close request reaches the procedure as WM_CLOSE. The procedure
    // answers zero, and the default then sends the Cancel command that ends the dialog.
    t.style |= kStyleSysMenu;
    headless::whenIdle([&] { headless::closeBox(dialog); });
    EXPECT_EQ(run(t, kNoWindow), IDCANCEL);
    EXPECT_EQ(dialogOnly(WM_CLOSE).size(), 1u);
}

// A window manager's frame has a close box whether the dialog has a system
// menu or not: without one, its close request is the dialog's Esc.
TEST_F(DialogTest, WithoutASystemMenuTheCloseBoxGivesCancelAsEscDoes) {
    headless::whenIdle([&] { headless::closeBox(dialog); });
    EXPECT_EQ(run(spectrumLikeTemplate(), kNoWindow), IDCANCEL);
    EXPECT_TRUE(dialogOnly(WM_CLOSE).empty());
    ASSERT_EQ(dialogOnly(WM_COMMAND).size(), 1u);
    EXPECT_EQ(dialogOnly(WM_COMMAND)[0].wParam, makeWParam(IDCANCEL, BN_CLICKED));
}

TEST_F(DialogTest, LoopWithNoInputLeftEndsWithMinusOneAndQuitIsPassedOn) {
    // No step is queued, so nothing could ever end this dialog. The headless loop gives up with -1
    // instead of hanging the test.
    EXPECT_EQ(run(spectrumLikeTemplate(), kNoWindow), -1);
    headless::whenIdle([] { postQuitMessage(4); });
    EXPECT_EQ(run(spectrumLikeTemplate(), kNoWindow), -1);
    // Both runs return -1, so the exit code is what shows that the quit came through the modal
    // loop with its value.
    EXPECT_EQ(headless::quitCode(), 4);
}

TEST_F(DialogTest, InitDialogComesFirstWithTheParameterAndPaintFollowsTheShow) {
    Window button = kNoWindow;
    headless::whenIdle([&] { headless::pressKey(dialog, VK_ESCAPE); });
    dialogBox(
        spectrumLikeTemplate(), kNoWindow,
        [&](Window w, unsigned m, WParam wp, LParam lp) -> std::intptr_t {
            dialogMessages.push_back({w, m, wp, lp});
            if (m == WM_INITDIALOG) {
                dialog = w;
                // The controls must already exist when WM_INITDIALOG arrives, while the dialog
                // itself is not shown yet.
                button = getDlgItem(w, kQuitId);
                EXPECT_FALSE(headless::isVisible(w));
                return 1;
            }
            if (m == WM_COMMAND) {
                endDialog(w, 0);
            }
            return 0;
        },
        42);
    ASSERT_FALSE(dialogMessages.empty());
    EXPECT_EQ(dialogMessages[0].message, WM_INITDIALOG);
    EXPECT_EQ(dialogMessages[0].lParam, 42);
    EXPECT_NE(button, kNoWindow);
    // WM_INITDIALOG carries in wParam the control that is to get the focus, here the one button of
    // the template.
    EXPECT_EQ(dialogMessages[0].wParam, static_cast<WParam>(button));
    EXPECT_EQ(dialogOnly(WM_PAINT).size(), 1u);
    EXPECT_EQ(dialogOnly(WM_DESTROY).size(), 1u);
}

TEST_F(HeadlessTest, MessageBoxIsModalShowsItsTextAndReturnsOk) {
    Window owner = makeWindow();
    headless::runUntilIdle();
    bool ownerDisabled = false;
    Window box = kNoWindow;
    headless::whenIdle([&] {
        // messageBox returns just the button, so the box's handle can be had only while it is
        // open, as the active window.
        box = activeWindow();
        ownerDisabled = !isWindowEnabled(owner);
        headless::pressKey(box, VK_RETURN);
    });
    const char caption[] = " caption ";
    // Spaces around the caption and line breaks around the text are there to show that both are
    // passed on untrimmed.
    const char text[] = "\r\nline one\r\n\r\nline two\r\n";
    EXPECT_EQ(messageBox(owner, text, caption), IDOK);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_NE(box, owner);
    EXPECT_FALSE(isWindow(box));
    ASSERT_EQ(headless::messageBoxes().size(), 1u);
    EXPECT_EQ(headless::messageBoxes()[0].caption, caption);
    EXPECT_EQ(headless::messageBoxes()[0].text, text);
    EXPECT_EQ(headless::messageBoxes()[0].owner, owner);
}

// Every way out of the box gives its default button, the close box too;
// the loop ends on it (the step after it is left over).
TEST_F(HeadlessTest, MessageBoxEndsWithItsDefaultButtonOnEnterEscAndTheCloseBox) {
    const std::pair<const char*, std::function<void(Window)>> ways[] = {
        {"Enter", [](Window box) { headless::pressKey(box, VK_RETURN); }},
        {"Esc", [](Window box) { headless::pressKey(box, VK_ESCAPE); }},
        {"close box", [](Window box) { headless::closeBox(box); }},
    };
    for (const auto& [name, way] : ways) {
        Window owner = makeWindow();
        // The init-capture makes a copy of the function, because C++17 does not let a lambda
        // capture a structured binding directly.
        headless::whenIdle([&, way = way] { way(activeWindow()); });
        headless::whenIdle([] {});
        EXPECT_EQ(messageBox(owner, "text", "caption"), IDOK) << name;
        // If the box stayed open, its loop would also run the empty step and leave none. In later
        // rounds the old empty step runs first, then the way out, so again one remains.
        EXPECT_EQ(headless::pendingSteps(), 1u) << name << " did not end the box";
        EXPECT_EQ(activeWindow(), owner) << name;
        // The next box's loop runs the step left over first.
    }
}

TEST_F(HeadlessTest, MessageBoxDrawsEachLineAndItsOkButton) {
    if (!canvasRecords()) {
        GTEST_SKIP() << "the canvas of this build records no draw calls";
    }
    std::vector<gfx::DrawCall> calls;
    headless::whenIdle([&] {
        Window box = activeWindow();
        // Paint again while recording.
        headless::recordDrawCalls(box, &calls);
        // The box has already painted itself when the step runs, so a new paint is posted to have
        // something to record.
        postMessage(box, WM_PAINT, 0, 0);
    });
    // Only that paint: the button's own redraws on the click come after.
    headless::whenIdle([&] { headless::recordDrawCalls(activeWindow(), nullptr); });
    headless::whenIdle([&] {
        Window box = activeWindow();
        gfx::Rect ok = controlRect(getDlgItem(box, IDOK));
        headless::click(box, ok.left + 3, ok.top + 3);
    });
    messageBox(kNoWindow, "first\r\nsecond", "c");
    std::vector<std::string> texts;
    for (const auto& c : calls) {
        if (c.op == gfx::DrawCall::Op::TextOut) {
            texts.push_back(c.text);
        }
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"first", "second", "OK"}));
    // All three steps ran, so the box was still open for the click and did not end early.
    EXPECT_EQ(headless::pendingSteps(), 0u);
}

} // namespace
} // namespace ui
