// The analysis window's input: hovering selects tabs, views, the sort
// order and the search field; the wheel scrolls the pane the pointer last
// moved over; keys come through the dialog manager's key query, at most one
// in 100 clock ticks.
#include "analysis/corpus/term_sort.h"
#include "analysis_window/analysis_window.h"
#include "analysis_window/build_progress.h"
#include "analysis_window/control_painters.h"
#include "analysis_window/panes.h"
#include "analysis_window/progress_overlay.h"
#include "platform/ui/device_context.h"
#include "platform/ui/dialog.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/message_loop.h"

#include <algorithm>

namespace qelvon {

namespace {

constexpr int kLeftPaneRight = 128; // x up to here is the left pane
constexpr int kListStep = 3;
constexpr int kHitStep = 3;
constexpr std::uint32_t kKeyInterval = 100;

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
    // Only chooses what the next paint and wheel turn act on.
    s.paintScope = x <= kLeftPaneRight ? kPaintLeftPane : kPaintRightPane;

    for (std::uint8_t i = 0; i < 3; ++i) {
        if (strictlyInside(s.listTabRects[i], x, y)) {
            if (s.listTab != i) {
                s.listTab = static_cast<ListTab>(i);
                requestPaint();
            }
            break;
        }
        if (i < 2 && strictlyInside(s.modeTabRects[i], x, y)) {
            if (s.viewMode != i) {
                s.caretBlink = i == kSearchView;
                s.viewMode = static_cast<ViewMode>(i);
                requestPaint();
            }
            break;
        }
    }

    if (strictlyInside(s.sortBarRect, x, y)) {
        s.sortByTerm = x <= s.sortBarRect.right / 2 ? kByTerm : kByCount;
        if (s.sortByTerm != s.appliedSort) {
            sortLists(s.sortByTerm);
        }
        return;
    }
    if (s.viewMode != kSearchView) {
        return;
    }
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
    s.listScroll = {0, 0, 0};
    s.appliedSort = byTerm;
    s.drawnListTab = kStaleTab;
    s.drawnViewMode = kStaleTab;
    s.paintScope = kPaintEverything;
    requestPaint();
}

void AnalysisWindow::hoverControls(int x, int y) {
    AnalysisViewState& s = viewState_;
    ui::WindowDC dc = ui::getDC(window_);
    const auto rects = controlRects(s);
    for (int c = 0; c < kControlCount; ++c) {
        const bool inside = strictlyInside(rects[c], x, y);
        const int toggle = c - 2; // the toggles follow the edit box and the button
        if (inside && toggle >= 0) {
            search_.searchField = searchFieldOfToggle(toggle);
            s.fieldToggleOn = {false, false, false};
            s.fieldToggleOn[toggle] = true;
            if (toggle != s.searchedToggle) {
                searchAndShowResults();
                s.searchedToggle = static_cast<std::uint8_t>(toggle);
                requestPaint();
            }
        }
        if (dc) {
            drawControlOutline(*dc, rects[c], inside ? setting_.theme.accentPen : gfx::blackPen());
        }
    }
}

void AnalysisWindow::searchAndShowResults() {
    runSearch(search_, corpus_, viewState_.searchText);
    if (!viewState_.searchText.empty()) {
        viewState_.hitScroll = 0;
    }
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
        searchAndShowResults();
    }
    if (strictlyInside(s.editBoxRect, x, y)) {
        clickInEditBox(x - s.editBoxRect.left);
    }
}

void AnalysisWindow::onButtonUp(const ui::MousePoint& point) {
    const AnalysisViewState& s = viewState_;
    if (s.viewMode == kSearchView && strictlyInside(s.searchButtonRect, point.x, point.y)) {
        if (ui::WindowDC dc = ui::getDC(window_)) {
            drawSearchButton(*dc, setting_.theme, s.searchButtonRect, kSearchButtonLabel, true);
        }
    }
}

void AnalysisWindow::onWheel(ui::WheelTurn turn) {
    AnalysisViewState& s = viewState_;
    // The turn's sign only: away from the user goes back, towards the
    // user (or no turn) goes on.
    const int step = turn.awayFromUser() ? -1 : 1;
    if (s.paintScope != kPaintRightPane) {
        const int tab = s.listTab % 3;
        s.listScroll[tab] =
            std::clamp(s.listScroll[tab] + step * kListStep, 0, termListOf(corpus_, tab).total);
    } else if (s.viewMode == kStandardView) {
        s.currentSentence = std::clamp(s.currentSentence + step, 0, corpus_.sentenceCount);
    } else {
        if (s.searchText.empty()) {
            return;
        }
        s.hitScroll = std::clamp(s.hitScroll + step * kHitStep, 0, search_.hitCount);
    }
    requestPaint();
}

void AnalysisWindow::switchView() {
    AnalysisViewState& s = viewState_;
    const bool toSearch = s.viewMode != kSearchView;
    s.viewMode = toSearch ? kSearchView : kStandardView;
    s.caretBlink = toSearch;
    requestPaint();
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
        switchView();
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
    case '5':
        s.showCounts = false;
        s.paintScope = kPaintEverything;
        requestPaint();
        break;
    case 'N':
        s.showCounts = true;
        s.paintScope = kPaintEverything;
        requestPaint();
        break;
    case 'V':
        // Ctrl+V pastes the clipboard's text as if the input method had
        // committed it; V alone is no command.
        if (ui::isKeyDown(ui::VK_CONTROL)) {
            pasteClipboard();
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
    s.viewMode = static_cast<ViewMode>(choice.viewMode % 2);
    s.caretBlink = s.viewMode == kSearchView;
    s.showCounts = choice.showCounts;
    s.currentSentence = std::clamp(choice.currentSentence, 0, corpus_.sentenceCount);
    s.sortByTerm = choice.sortByTerm != 0 ? kByTerm : kByCount;
    if (s.sortByTerm != s.appliedSort) {
        sortLists(s.sortByTerm);
        return;
    }
    s.paintScope = kPaintEverything;
    requestPaint();
}

} // namespace qelvon
