// The analysis window's state: its selections, scroll positions, what the
// next paint covers, the edit box's text and caret, and every layout
// rectangle the input is hit-tested against. Rectangles are (left, top,
// right, bottom) in client pixels; a point is inside one only strictly
// (left < x < right and top < y < bottom).
#pragma once

#include "analysis/corpus/corpus.h"
#include "analysis/corpus/term_sort.h"
#include "platform/gfx/geometry.h"

#include <array>
#include <cstdint>
#include <string>

namespace qelvon {

// What one call of the renderer paints (paintScope); also which pane the
// pointer is over (pointerPane: kPaintLeftPane or kPaintRightPane).
enum PaintScope : std::uint8_t {
    kPaintRightPane = 0,
    kPaintLeftPane = 1,
    kPaintLogo = 2,
    kPaintTabStrips = 3, // selects no region: only the tab strips that are stale
};

// What the next paint message paints (pendingPaint): the regions asked for
// since the last paint, any of them together. Asking never takes back what
// was asked before: a pointer's move behind a new size leaves the full
// repaint to come.
enum PaintRequest : std::uint8_t {
    kRequestNothing = 0,
    kRequestRightPane = 1,
    kRequestLeftPane = 2,
    kRequestLogo = 4,
    kRequestEverything = 8, // both tab strips, the logo and both panes
};

// The term list a list tab selects (listTab): 形態, 品詞, 活用.
enum ListTab : std::uint8_t {
    kFormListTab = 0,
    kPosListTab = 1,
    kConjListTab = 2,
};

// What the right pane shows (viewMode): the tabs 標準 and 検索.
enum ViewMode : std::uint8_t {
    kStandardView = 0,
    kSearchView = 1,
};

// A drawn-tab mark that makes its strip stale.
constexpr std::uint8_t kStaleTab = 255;
// searchedToggle before any toggle was hovered.
constexpr std::uint8_t kNoToggle = 255;

struct AnalysisViewState {
    std::array<gfx::Rect, 3> listTabRects; // the left tabs 形態, 品詞, 活用
    ListTab listTab = kFormListTab;
    std::uint8_t drawnListTab = kStaleTab; // a ListTab, or kStaleTab
    std::array<gfx::Rect, 2> modeTabRects; // the right tabs 標準, 検索
    ViewMode viewMode = kStandardView;
    std::uint8_t drawnViewMode = kStaleTab;         // a ViewMode, or kStaleTab
    std::uint8_t paintScope = kPaintRightPane;      // what the renderer's call paints
    std::uint8_t pendingPaint = kRequestEverything; // PaintRequest bits
    std::uint8_t pointerPane = kPaintRightPane;     // the pane the pointer last moved over
    bool showCounts = true;                         // the term lists show counts, else percentages
    // The sentence of the standard view, from 1 in file order; the wheel
    // keeps it within 0 to sentenceCount and the view raises 0 to 1.
    std::int32_t currentSentence = 0;
    std::array<std::int32_t, 3> listScroll{}; // entries scrolled off the top, per list tab
    std::int32_t hitScroll = 0;               // search hits scrolled off the top
    gfx::Rect editBoxRect;
    gfx::Rect searchButtonRect;
    std::array<gfx::Rect, 3> fieldToggleRects; // 形態, 品詞, 活用
    std::array<bool, 3> fieldToggleOn{};
    std::uint8_t searchedToggle = kNoToggle; // the toggle whose hover last ran the search
    std::string searchText;                  // the edit box's text (CP932)
    std::uint32_t lastKeyTime = 0;           // the clock at the last accepted key
    std::int32_t caretPixel = 0;             // width of the text before the caret
    std::int32_t caretIndex = 0;             // byte index of the caret
    gfx::Point textOrigin;                   // where the text is drawn in the edit box
    std::uint32_t lastMouseParam = 0;        // the packed point of the last move handled
    bool caretBlink = false;                 // set exactly while the search view shows
    gfx::Rect sortBarRect;
    SortOrder sortByTerm = kByCount;  // the order wanted
    SortOrder appliedSort = kByCount; // the order the lists are in
    bool showBaseForms = false;       // the 形態 tab shows base forms (its label 原形), B
    // The search view's results show a row per key, in its context, instead
    // of a row per sentence (K); hitScroll then counts keys.
    bool showKwic = false;
    // The edit box's text is one term whole, as a double click on a term of
    // a list put it there (、 and 1,000 are such terms), until it is edited.
    bool searchTextWhole = false;
};

// What a user can choose to see, as one set: the term list, its order and
// its numbers, the right pane's view and the standard view's sentence.
struct AnalysisSelection {
    ListTab listTab = kFormListTab;
    SortOrder sortByTerm = kByCount;
    bool showCounts = true; // counts, else percentages
    ViewMode viewMode = kStandardView;
    std::int32_t currentSentence = 1; // from 1 in file order
    bool baseForms = false;           // the 形態 tab shows base forms
};

// The state a window opens with, its sort bar at the foot of a client area
// clientHeight pixels high.
AnalysisViewState initialViewState(int clientHeight);

// The five controls of the search view in the order the hover walks them:
// the edit box, the search button and the three field toggles.
constexpr int kControlCount = 5;
std::array<gfx::Rect, kControlCount> controlRects(const AnalysisViewState& state);

// The term list a list tab shows; a value that is no tab shows the
// surface forms.
const TermList& termListOf(const Corpus& corpus, int tab);
// The term list the left pane shows: that of the selected tab, the base
// forms on the 形態 tab while B has them shown.
const TermList& shownTermList(const Corpus& corpus, const AnalysisViewState& state);
// The label of list tab i as the strip shows it: 原形 on the 形態 tab while
// it shows base forms.
const char* listTabLabel(int tab, const AnalysisViewState& state);

// The analysis field a toggle makes the search compare: 0, 2 or 3.
int searchFieldOfToggle(int toggle);

// The label of field toggle k as the search view shows it while the search
// compares `searchField`: 原形 on the 形態 toggle for the base forms, 活用形
// on the 活用 toggle for the conjugation forms (a double click on a term
// of those lists searches them), else the list's label.
const char* toggleLabel(int toggle, int searchField);
// The widest label toggle k can have, whose place each paint clears.
const char* widestToggleLabel(int toggle);

// What a double click on an entry of list tab `tab` (the 形態 tab showing
// base forms when baseForms) searches: the toggle turned on, the field
// compared and the text searched, one term whole. A 品詞 entry that is a
// conjugation type (the 品詞 list counts those too: the fourth field) is
// searched as the 活用 toggle compares it, its ・ written /; a 活用 entry
// (a conjugation form) in the conjugation forms.
struct ListEntrySearch {
    int toggle;
    int field;
    std::string text;
};
ListEntrySearch listEntrySearch(const Corpus& corpus, int tab, bool baseForms,
                                const std::string& term);

// Strictly inside: a point on an edge is outside.
inline bool strictlyInside(const gfx::Rect& r, int x, int y) {
    return r.left < x && x < r.right && r.top < y && y < r.bottom;
}

} // namespace qelvon
