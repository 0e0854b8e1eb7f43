// The search edit box's input: the input method's committed text (text
// input is on only while the search view shows the box) and the
// clipboard's (in either view) go in at the caret, the editing keys and a
// click move the caret or delete, and the window's timer blinks the caret.
// The line breaks of an entered text become the commas between terms.
// The input method is told where the caret is after every change, so that
// it composes just where the next character will be drawn.
#include "analysis_window/analysis_window.h"
#include "analysis_window/control_painters.h"
#include "analysis_window/edit_box.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/device_context.h"
#include "platform/ui/input_method.h"
#include "platform/ui/message_loop.h"

namespace qelvon {

namespace {

// The most bytes of one entry read, as the 1024-byte scratch it was read
// into holds them; cut at a character boundary.
constexpr std::size_t kResultLimit = TextBuffer::kSize - 1;

// Entered text as it goes into the one-line box: each run of line breaks
// inside it (a pasted list of one term per line) becomes the comma that
// separates the terms; those at its start and end (a copied line's own
// end) go.
std::string asOneLine(std::string_view entered) {
    const std::size_t first = entered.find_first_not_of('\n');
    if (first == std::string_view::npos) {
        return {};
    }
    entered = entered.substr(first, entered.find_last_not_of('\n') + 1 - first);
    std::string line;
    line.reserve(entered.size());
    for (std::size_t i = 0; i < entered.size(); ++i) {
        if (entered[i] != '\n') {
            line += entered[i];
        } else if (entered[i - 1] != '\n') {
            line += ',';
        }
    }
    return line;
}

} // namespace

int AnalysisWindow::textWidth(gfx::DeviceContext* dc, std::string_view text) const {
    if (!dc || text.empty()) {
        return 0;
    }
    dc->selectFont(setting_.theme.mainFont);
    return dc->textExtent(text).cx;
}

void AnalysisWindow::tellInputMethod() {
    ui::InputContext context = ui::immGetContext(window_);
    if (!context) {
        return;
    }
    ui::immSetCompositionWindow(context, caretPoint(viewState_));
    ui::immSetCompositionFont(context, setting_.theme.mainFont.params);
    ui::immReleaseContext(window_, context);
}

void AnalysisWindow::caretMoved() {
    ui::WindowDC dc = ui::getDC(window_);
    measureCaret(viewState_, [&](std::string_view text) { return textWidth(dc.get(), text); });
    tellInputMethod();
}

void AnalysisWindow::refreshEditBox() {
    caretMoved();
    if (viewState_.viewMode == kSearchView) {
        // The box painted afresh wipes the caret; the tick posted below
        // draws it again at once.
        if (ui::WindowDC dc = ui::getDC(window_)) {
            drawEditBox(*dc, setting_.theme, viewState_.editBoxRect, viewState_.searchText, true,
                        viewState_.textOrigin);
        }
    }
    ui::postMessage(window_, ui::WM_TIMER, 0, 0);
}

void AnalysisWindow::enterText(std::string_view cp932, const std::vector<char32_t>& leftOut) {
    const std::string line = asOneLine(cp932);
    const std::string_view entered =
        std::string_view(line).substr(0, cutAtCharacter(line, kResultLimit));
    const bool inserted = insertAtCaret(viewState_, entered);
    if (!leftOut.empty()) {
        showLeftOutNotice(leftOut);
    } else if (inserted) {
        showLeftOutNotice({});
    }
    if (inserted) {
        viewState_.searchTextWhole = false; // typed text is split into terms again
        refreshEditBox();
    }
}

void AnalysisWindow::insertComposition() {
    if (viewState_.viewMode != kSearchView) {
        // Text input is off while the edit box is hidden: what an input
        // method still commits then is not meant for it.
        return;
    }
    ui::InputContext context = ui::immGetContext(window_);
    if (!context) {
        return;
    }
    // Also while a composition is still in progress: it shows at the caret.
    tellInputMethod();
    const std::string result = ui::immGetResultString(context, kResultLimit);
    const std::vector<char32_t> leftOut = ui::immGetResultLeftOut(context);
    ui::immReleaseContext(window_, context);
    enterText(result, leftOut);
}

void AnalysisWindow::pasteClipboard() {
    const text::EnteredText pasted = ui::getClipboardText();
    enterText(pasted.cp932, pasted.leftOut);
}

void AnalysisWindow::backspaceKey() {
    if (deleteBeforeCaret(viewState_)) {
        viewState_.searchTextWhole = false;
        showLeftOutNotice({});
        refreshEditBox();
    }
}

void AnalysisWindow::deleteKey() {
    if (deleteAtCaret(viewState_)) {
        viewState_.searchTextWhole = false;
        showLeftOutNotice({});
        refreshEditBox();
    }
}

void AnalysisWindow::arrowKey(int direction) {
    if (direction < 0 ? moveCaretLeft(viewState_) : moveCaretRight(viewState_)) {
        refreshEditBox();
    }
}

void AnalysisWindow::clickInEditBox(int dx) {
    {
        ui::WindowDC dc = ui::getDC(window_);
        placeCaretAt(viewState_, dx,
                     [&](std::string_view text) { return textWidth(dc.get(), text); });
    }
    tellInputMethod();
    if (!viewState_.searchText.empty()) {
        requestPaint(kRequestRightPane);
    }
}

void AnalysisWindow::blinkCaret() {
    if (!viewState_.caretBlink) {
        return;
    }
    ui::WindowDC dc = ui::getDC(window_);
    if (!dc) {
        return;
    }
    measureCaret(viewState_, [&](std::string_view text) { return textWidth(dc.get(), text); });
    invertCaret(*dc, viewState_);
    tellInputMethod();
}

} // namespace qelvon
