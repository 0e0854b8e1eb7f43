// The analysis window: a modal dialog that the counter window opens on its
// watched file. It reads the file whole, builds the corpus at its first
// paint under the progress overlay, and shows the term lists on the left
// and the standard or the search view on the right, all drawn by hand. It
// owns its view state, the file image, the corpus and the search data from
// its opening to its closing; the Theme, the analyzer and the flag of the
// help picture text are lent to it by the program.
#pragma once

#include "analysis/analyzer/analyzer_binding.h"
#include "analysis/corpus/corpus.h"
#include "analysis/corpus/corpus_builder.h"
#include "analysis/corpus/file_image.h"
#include "analysis/corpus/search.h"
#include "analysis_window/analysis_view_state.h"
#include "common/text_buffer.h"
#include "platform/text/encoding.h"
#include "platform/ui/message_input.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "theme/theme.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qelvon {

// What the program lends the window.
struct AnalysisWindowSetting {
    Theme& theme; // the logo gets its name plate after the help picture text
    const AnalyzerBinding& analyzer;
    bool& eggShown; // set once the help picture text was shown, for the whole run
    // S: the spectrum window of the piece lengths, modal over owner. Empty:
    // S does nothing.
    std::function<void(ui::Window owner, std::span<const std::int32_t> pieceLengths)> openSpectrum;
    // What the file is read in: found out from its bytes by default.
    text::EncodingChoice encoding = text::EncodingChoice::Auto;
};

class AnalysisWindow {
public:
    explicit AnalysisWindow(const AnalysisWindowSetting& setting);
    AnalysisWindow(const AnalysisWindow&) = delete;
    AnalysisWindow& operator=(const AnalysisWindow&) = delete;

    // What the window shows: reads path whole; statusSize is the file size
    // the counting run recorded (the bar is paced by what was read, which
    // may differ from it for a file that changed since). False, with
    // the reason in loadError(), when the file cannot be read or does not
    // fit in the memory the program may use.
    bool load(const std::string& path, std::uint64_t statusSize);
    const std::string& loadError() const { return loadError_; }

    // Runs the window modally over owner until it closes, on the file load
    // read. When it read none, a message box owned by owner says why (the
    // file and the reason, or that memory ran out) and no window opens. Returns the dialog's
    // result: 0 after a close, -1 when it did not open.
    std::intptr_t run(ui::Window owner);

    // The dialog procedure: it restarts the blink timer, decodes the input
    // messages' parameters and hands the handlers points, wheel turns and
    // key codes.
    ui::LResult procedure(ui::Window window, unsigned message, ui::WParam wParam,
                          ui::LParam lParam);

    // Shows what the selection chooses, as the hover, the sort bar, the
    // keys and the wheel would have chosen it, with a full repaint.
    void select(const AnalysisSelection& selection);

    ui::Window window() const { return window_; }
    AnalysisViewState& viewState() { return viewState_; }
    const Corpus& corpus() const { return corpus_; }
    const FileImage& fileImage() const { return fileImage_; }
    const SearchState& search() const { return search_; }
    // What the last build gave: Built, or why there is no corpus.
    const BuildOutcome& buildOutcome() const { return buildOutcome_; }
    // Every timer start of the window stores its result here.
    std::uintptr_t timerId() const { return timerId_; }
    // The ticks of the blink timer so far: one after every 777 ms without
    // a message.
    std::uint32_t timerTicks() const { return timerTicks_; }

private:
    void initialise(ui::Window window);
    void paint();
    // Builds the corpus under the progress overlay; the outcome says why
    // when it could not be built.
    BuildOutcome buildCorpusWithOverlay();
    // Sets the title: the analyzer's label, what became of characters and
    // pieces the analysis could not take as they are, then the hint.
    void showTitle();
    void showHelpPicture();
    void close();
    // Asks for a paint of what (PaintRequest bits), on top of whatever was
    // asked and not painted yet.
    void requestPaint(std::uint8_t what);
    gfx::Size clientSize() const;

    // Input (analysis_input.cpp): each changes the state and asks for a
    // repaint; only the sort overlay, the pressed button and the control
    // outlines are drawn at once.
    void onMouseMove(const ui::MousePoint& point);
    void onButtonDown(const ui::MousePoint& point);
    void onButtonUp(const ui::MousePoint& point);
    // A double click on a term of the list: that term searched in the
    // list's field (listEntrySearch), in the search view.
    void onDoubleClick(const ui::MousePoint& point);
    void onWheel(ui::WheelTurn turn);
    // Page Up, Page Down, Home and End over the pane under the pointer: the
    // term list and the hits by a page of the rows they show, the sentences
    // by ten; Home and End to the ends.
    void pageKey(unsigned key);
    // Move the term list, the standard view's sentence or the hits to a
    // place (kept within their ends) and paint what moved; nothing when
    // nothing moved.
    void scrollListTo(std::int32_t scroll);
    void showSentence(std::int32_t sentence);
    void scrollHitsTo(std::int32_t scroll);
    void onKey(unsigned keyCode);
    void sortLists(SortOrder byTerm);
    // Searches the edit box's text (whole, when searchTextWhole), its keys
    // found too for the KWIC rows, the results shown from their top.
    void searchBoxText();
    // searchBoxText, and the results drawn at once.
    void searchAndShowResults();
    // K: the results' rows between sentences and keys in context, the first
    // row shown kept as near as the other rows allow.
    void toggleKwic();
    void hoverControls(int x, int y);
    // Shows the view: its tab, the right pane, and text input from the
    // input method exactly while the search view shows the edit box.
    void showView(ViewMode view);

    // The 形態 tab's base forms and the clipboard (list_copy_input.cpp).
    void toggleBaseForms();
    void copyUnderPointer();

    // The edit box (edit_box_input.cpp): text from the input method and
    // the clipboard, the editing keys, a click, the caret's blink.
    void clickInEditBox(int dx);
    void backspaceKey();
    void deleteKey();
    void arrowKey(int direction);
    void insertComposition();
    void pasteClipboard();
    void blinkCaret();
    void enterText(std::string_view cp932, const std::vector<char32_t>& leftOut);
    void refreshEditBox();
    void caretMoved();
    void tellInputMethod();
    int textWidth(gfx::DeviceContext* dc, std::string_view text) const;
    void showLeftOutNotice(const std::vector<char32_t>& leftOut);

    const AnalysisWindowSetting& setting_;
    ui::Window window_ = ui::kNoWindow;
    std::uint64_t statusSize_ = 0;
    bool loaded_ = false;          // load read the file; run releases it when the window closes
    std::string loadError_;        // why load read nothing
    bool loadOutOfMemory_ = false; // the file did not fit in memory
    std::uintptr_t timerId_ = 0;
    std::uint32_t timerTicks_ = 0;
    bool closed_ = false;

    AnalysisViewState viewState_;
    FileImage fileImage_;
    Corpus corpus_;
    BuildOutcome buildOutcome_;
    SearchState search_;
    gfx::Rect progressRect_;     // the bar's inside, from kProgressEmptyBar to kProgressFill
    TextBuffer textBuffer_;      // the window's scratch for texts it formats once
    std::string title_;          // the title the window was given (CP932)
    bool noticeInTitle_ = false; // the title says what the last entry left out
    bool buttonPressed_ = false; // the search button is drawn pressed
};

// Opens the analysis window as the counter window's Space does: loads the
// file and runs the window over owner.
std::intptr_t openAnalysisWindow(ui::Window owner, const AnalysisWindowSetting& setting,
                                 const std::string& path, std::uint64_t statusSize);

} // namespace qelvon
