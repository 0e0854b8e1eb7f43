// The analysis window's input: hovering selects tabs, views, the sort
// order and the search field; the wheel and the page keys move the pane the
// pointer is over and paint what they moved; keys come through the dialog
// manager's key query, at most one in 100 clock ticks.
#include "analysis/corpus/kwic.h"
#include "analysis/corpus/term_sort.h"
#include "analysis_window/analysis_window.h"
#include "analysis_window/build_progress.h"
#include "analysis_window/control_painters.h"
#include "analysis_window/panes.h"
#include "analysis_window/progress_overlay.h"
#include "platform/ui/device_context.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input_method.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/message_loop.h"

#include <algorithm>
#include <climits>

namespace qelvon {

namespace {

constexpr int kLeftPaneRight = 128; // x up to here is the left pane
constexpr int kListStep = 3;
constexpr int kHitStep = 3;
constexpr int kSentencePage = 10; // the sentences Page Up and Page Down step by
constexpr std::uint32_t kKeyInterval = 100;

// Where Page Up, Page Down, Home or End take a position at of a list of
// count rows that shows page of them: a page back or on, but never on past
// the last page's start, or to either end.
std::int32_t pagedPosition(unsigned key, std::int32_t at, std::int32_t count, std::int32_t page) {
    const std::int32_t lastPage = std::max(count - page, std::int32_t{0});
    switch (key) {
    case ui::VK_PRIOR:
        return std::max(at - page, std::int32_t{0});
    case ui::VK_NEXT:
        return std::max(at, std::min(at + page, lastPage));
    case ui::VK_HOME:
        return 0;
    default:
        return lastPage;
    }
}

} // namespace

// The pointer's x is taken unsigned and its y signed (ui::MousePoint): a
// pointer held left of the window is far right of every control.
void AnalysisWindow::onMouseMove(const ui::MousePoint& point) {
    AnalysisViewState& s = viewState_;
    if (point.packed == s.lastMouseParam) {
        return;
    }
    s.lastMouseParam = point.packed;
    const int x = point.x;
    const int y = point.y;
    // Only chooses what the wheel and the page keys act on: a move by
    // itself paints nothing, and takes back no paint asked for before.
    s.pointerPane = x <= kLeftPaneRight ? kPaintLeftPane : kPaintRightPane;

    for (std::uint8_t i = 0; i < 3; ++i) {
        if (strictlyInside(s.listTabRects[i], x, y)) {
            if (s.listTab != i) {
                s.listTab = static_cast<ListTab>(i);
                requestPaint(kRequestLeftPane);
            }
            break;
        }
        if (i < 2 && strictlyInside(s.modeTabRects[i], x, y)) {
            if (s.viewMode != i) {
                showView(static_cast<ViewMode>(i));
            }
            break;
        }
    }

    if (strictlyInside(s.sortBarRect, x, y)) {
        s.sortByTerm = x <= s.sortBarRect.right / 2 ? kByTerm : kByCount;
        if (s.sortByTerm != s.appliedSort) {
            sortLists(s.sortByTerm);
            return; // everything is painted again
        }
    }
    if (s.viewMode != kSearchView) {
        return;
    }
    // Also over the sort bar: the control the pointer came from loses its
    // accent outline.
    hoverControls(x, y);
}

void AnalysisWindow::sortLists(SortOrder byTerm) {
    AnalysisViewState& s = viewState_;
    if (ui::WindowDC dc = ui::getDC(window_)) {
        showProgress(*dc, setting_.theme, clientSize(), progressRect_, kProgressMessage, 0,
                     kSortingText);
        dc->flush();
    }
    sortTermList(corpus_.formList.entries, byTerm);
    sortTermList(corpus_.posList.entries, byTerm);
    sortTermList(corpus_.conjList.entries, byTerm);
    sortTermList(corpus_.baseList.entries, byTerm);
    s.listScroll = {0, 0, 0};
    s.appliedSort = byTerm;
    requestPaint(kRequestEverything);
}

void AnalysisWindow::hoverControls(int x, int y) {
    AnalysisViewState& s = viewState_;
    ui::WindowDC dc = ui::getDC(window_);
    const auto rects = controlRects(s);
    for (int c = 0; c < kControlCount; ++c) {
        const bool inside = strictlyInside(rects[c], x, y);
        const int toggle = c - 2; // the toggles follow the edit box and the button
        if (inside && toggle >= 0 && toggle != s.searchedToggle) {
            // The toggle that searched last keeps its field: after a double
            // click on a term it may be another than the toggle's own.
            search_.searchField = searchFieldOfToggle(toggle);
            s.fieldToggleOn = {false, false, false};
            s.fieldToggleOn[toggle] = true;
            searchAndShowResults();
            s.searchedToggle = static_cast<std::uint8_t>(toggle);
            requestPaint(kRequestRightPane);
        }
        if (dc) {
            drawControlOutline(*dc, rects[c], inside ? setting_.theme.accentPen : gfx::blackPen());
        }
    }
}

void AnalysisWindow::searchBoxText() {
    runSearch(search_, corpus_, viewState_.searchText, {},
              viewState_.searchTextWhole ? TermText::kWhole : TermText::kTyped);
    if (viewState_.showKwic) {
        findKeyHits(search_, corpus_);
    }
    if (!viewState_.searchText.empty()) {
        viewState_.hitScroll = 0;
    }
}

void AnalysisWindow::searchAndShowResults() {
    searchBoxText();
    if (viewState_.viewMode == kSearchView) {
        if (ui::WindowDC dc = ui::getDC(window_)) {
            viewState_.hitScroll =
                paintSearchResults(*dc, setting_.theme, viewState_, search_, corpus_, clientSize());
        }
    }
}

void AnalysisWindow::onButtonDown(const ui::MousePoint& point) {
    const AnalysisViewState& s = viewState_;
    const int x = point.x;
    const int y = point.y;
    if (s.viewMode != kSearchView) {
        return;
    }
    if (strictlyInside(s.searchButtonRect, x, y)) {
        if (ui::WindowDC dc = ui::getDC(window_)) {
            drawSearchButton(*dc, setting_.theme, s.searchButtonRect, kSearchButtonLabel, false);
        }
        buttonPressed_ = true;
        searchAndShowResults();
    }
    if (strictlyInside(s.editBoxRect, x, y)) {
        clickInEditBox(x - s.editBoxRect.left);
    }
}

// The button comes back up wherever the button is released: the pressed
// look would otherwise stay after a press dragged off it.
void AnalysisWindow::onButtonUp(const ui::MousePoint&) {
    const AnalysisViewState& s = viewState_;
    if (buttonPressed_ && s.viewMode == kSearchView) {
        if (ui::WindowDC dc = ui::getDC(window_)) {
            drawSearchButton(*dc, setting_.theme, s.searchButtonRect, kSearchButtonLabel, true);
        }
    }
    buttonPressed_ = false;
}

void AnalysisWindow::onDoubleClick(const ui::MousePoint& point) {
    AnalysisViewState& s = viewState_;
    const std::optional<std::size_t> entry =
        termListEntryAt(s, corpus_, clientSize(), point.x, point.y);
    if (!entry) {
        return;
    }
    const ListEntrySearch chosen = listEntrySearch(corpus_, s.listTab % 3, s.showBaseForms,
                                                   shownTermList(corpus_, s).entries[*entry].term);
    // The term goes into the box whole, the caret after it, and stays one
    // term until the box is edited.
    s.searchText = chosen.text.substr(0, cutAtCharacter(chosen.text, TextBuffer::kSize - 1));
    s.caretIndex = static_cast<std::int32_t>(s.searchText.size());
    s.searchTextWhole = true;
    showLeftOutNotice({});
    search_.searchField = chosen.field;
    s.fieldToggleOn = {false, false, false};
    s.fieldToggleOn[chosen.toggle] = true;
    s.searchedToggle = static_cast<std::uint8_t>(chosen.toggle);
    if (s.viewMode != kSearchView) {
        showView(kSearchView);
    }
    caretMoved();
    searchBoxText();
    s.hitScroll = 0; // searchBoxText keeps the scroll for an empty text
    requestPaint(kRequestRightPane);
}

void AnalysisWindow::toggleKwic() {
    AnalysisViewState& s = viewState_;
    if (s.viewMode != kSearchView) {
        return;
    }
    if (!search_.keyHitsFound) {
        findKeyHits(search_, corpus_);
    }
    const std::vector<KeyHit>& keys = search_.keyHits;
    const std::vector<SearchHit>& hits = search_.hitList;
    if (!s.showKwic) {
        // The first key of the first sentence shown.
        const std::size_t hit =
            static_cast<std::size_t>(std::clamp(s.hitScroll, 0, search_.hitCount));
        const std::int32_t sentence = hit < hits.size() ? hits[hit].sentenceNumber : INT32_MAX;
        s.hitScroll = static_cast<std::int32_t>(
            std::lower_bound(keys.begin(), keys.end(), sentence,
                             [](const KeyHit& k, std::int32_t n) { return k.sentenceNumber < n; }) -
            keys.begin());
    } else {
        // The sentence of the first key shown.
        const std::size_t key = static_cast<std::size_t>(
            std::clamp<std::int32_t>(s.hitScroll, 0, static_cast<std::int32_t>(keys.size())));
        const std::int32_t sentence = key < keys.size() ? keys[key].sentenceNumber : INT32_MAX;
        s.hitScroll =
            static_cast<std::int32_t>(std::lower_bound(hits.begin(), hits.end(), sentence,
                                                       [](const SearchHit& h, std::int32_t n) {
                                                           return h.sentenceNumber < n;
                                                       }) -
                                      hits.begin());
    }
    s.showKwic = !s.showKwic;
    requestPaint(kRequestRightPane);
}

void AnalysisWindow::onWheel(ui::WheelTurn turn) {
    const AnalysisViewState& s = viewState_;
    // The turn's sign only: away from the user goes back, towards the
    // user (or no turn) goes on.
    const int step = turn.awayFromUser() ? -1 : 1;
    if (s.pointerPane == kPaintLeftPane) {
        scrollListTo(s.listScroll[s.listTab % 3] + step * kListStep);
    } else if (s.viewMode == kStandardView) {
        showSentence(std::max(s.currentSentence, std::int32_t{1}) + step);
    } else {
        scrollHitsTo(s.hitScroll + step * kHitStep);
    }
}

void AnalysisWindow::pageKey(unsigned key) {
    const AnalysisViewState& s = viewState_;
    const gfx::Size client = clientSize();
    if (s.pointerPane == kPaintLeftPane) {
        const int tab = s.listTab % 3;
        const auto entries =
            static_cast<std::int32_t>(shownTermList(corpus_, viewState_).entries.size());
        scrollListTo(pagedPosition(key, std::min(s.listScroll[tab], entries), entries,
                                   termListRowsShown(client)));
    } else if (s.viewMode == kStandardView) {
        const std::int32_t current = std::max(s.currentSentence, std::int32_t{1});
        switch (key) {
        case ui::VK_PRIOR:
            showSentence(current - kSentencePage);
            break;
        case ui::VK_NEXT:
            showSentence(current + kSentencePage);
            break;
        case ui::VK_HOME:
            showSentence(1);
            break;
        default:
            showSentence(corpus_.sentenceCount);
            break;
        }
    } else {
        scrollHitsTo(pagedPosition(key, std::min(s.hitScroll, resultRowCount(s, search_)),
                                   resultRowCount(s, search_), resultRowsShown(client)));
    }
}

void AnalysisWindow::scrollListTo(std::int32_t scroll) {
    AnalysisViewState& s = viewState_;
    const int tab = s.listTab % 3;
    // Within the list's total of occurrences, as the wheel always kept it;
    // the paint clamps it further to the number of entries.
    scroll = std::clamp(scroll, 0, termListOf(corpus_, tab).total);
    if (scroll != s.listScroll[tab]) {
        s.listScroll[tab] = scroll;
        requestPaint(kRequestLeftPane);
    }
}

void AnalysisWindow::showSentence(std::int32_t sentence) {
    AnalysisViewState& s = viewState_;
    // The view shows 0 as the first sentence: kept within 1 ... count.
    sentence = std::clamp(sentence, 1, std::max(corpus_.sentenceCount, 1));
    if (sentence != std::max(s.currentSentence, std::int32_t{1})) {
        s.currentSentence = sentence;
        requestPaint(kRequestRightPane);
    }
}

void AnalysisWindow::scrollHitsTo(std::int32_t scroll) {
    AnalysisViewState& s = viewState_;
    if (s.searchText.empty()) {
        return; // an empty box scrolls nothing
    }
    scroll = std::clamp(scroll, 0, resultRowCount(s, search_));
    if (scroll != s.hitScroll) {
        s.hitScroll = scroll;
        requestPaint(kRequestRightPane);
    }
}

void AnalysisWindow::showView(ViewMode view) {
    AnalysisViewState& s = viewState_;
    s.viewMode = view;
    s.caretBlink = view == kSearchView;
    // The standard view has no edit box: there the input method is off and
    // every key is a command (S, N, 5 compose nothing).
    ui::immEnableTextInput(window_, view == kSearchView);
    if (view == kSearchView) {
        tellInputMethod();
    }
    requestPaint(kRequestRightPane);
}

void AnalysisWindow::onKey(unsigned keyCode) {
    AnalysisViewState& s = viewState_;
    if (keyCode == ui::VK_CONTROL || keyCode == ui::VK_SHIFT) {
        // A modifier is no command: counted by the guard, it would swallow
        // the V of a brisk Ctrl+V.
        return;
    }
    const std::uint32_t now = ui::tickCount();
    if (now - s.lastKeyTime < kKeyInterval) {
        return; // a held key acts at most ten times a second
    }
    s.lastKeyTime = now;
    switch (keyCode) {
    case ui::VK_BACK:
        backspaceKey();
        break;
    case ui::VK_TAB:
        showView(s.viewMode == kSearchView ? kStandardView : kSearchView);
        break;
    case ui::VK_RETURN:
        searchAndShowResults();
        break;
    case ui::VK_ESCAPE:
        close();
        break;
    case ui::VK_LEFT:
        arrowKey(-1);
        break;
    case ui::VK_RIGHT:
        arrowKey(1);
        break;
    case ui::VK_DELETE:
        deleteKey();
        break;
    case ui::VK_PRIOR:
    case ui::VK_NEXT:
    case ui::VK_HOME:
    case ui::VK_END:
        pageKey(keyCode);
        break;
    case '5':
        s.showCounts = false;
        requestPaint(kRequestEverything);
        break;
    case 'N':
        s.showCounts = true;
        requestPaint(kRequestEverything);
        break;
    case 'V':
        // Ctrl+V pastes the clipboard's text as if the input method had
        // committed it; V alone is no command.
        if (ui::isKeyDown(ui::VK_CONTROL)) {
            pasteClipboard();
        }
        break;
    case 'B':
        toggleBaseForms();
        break;
    case 'K':
        toggleKwic();
        break;
    case 'C':
        // Ctrl+C copies what is under the pointer; C alone is no command.
        if (ui::isKeyDown(ui::VK_CONTROL)) {
            copyUnderPointer();
        }
        break;
    case 'S':
        if (setting_.openSpectrum) {
            const std::vector<std::int32_t> lengths = pieceLengths(corpus_);
            setting_.openSpectrum(window_, lengths);
        }
        break;
    default:
        break;
    }
}

void AnalysisWindow::select(const AnalysisSelection& choice) {
    AnalysisViewState& s = viewState_;
    s.listTab = static_cast<ListTab>(choice.listTab % 3);
    showView(static_cast<ViewMode>(choice.viewMode % 2));
    s.showCounts = choice.showCounts;
    s.currentSentence = std::clamp(choice.currentSentence, 0, corpus_.sentenceCount);
    s.sortByTerm = choice.sortByTerm != 0 ? kByTerm : kByCount;
    s.showBaseForms = choice.baseForms;
    if (s.sortByTerm != s.appliedSort) {
        sortLists(s.sortByTerm);
        return;
    }
    requestPaint(kRequestEverything);
}

} // namespace qelvon
