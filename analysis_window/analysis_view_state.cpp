/*
 * Lays out the window's rectangles and maps tabs and toggles to term lists, labels and the
 * analysis fields a search compares. The layout is fixed except for the sort bar, which hangs off
 * the client height. A double-clicked term passes through listEntrySearch, whose field the window
 * keeps as the search field; toggleLabel then reads that field to name the toggle.
 */
#include "analysis_window/analysis_view_state.h"

#include "analysis/corpus/field_rule.h"
#include "analysis/corpus/output_reader.h"
#include "analysis/corpus/term_filter.h"
#include "analysis_window/panes.h"

namespace qelvon {

namespace {

// The search view's controls hang off two base values.
constexpr int kControlsLeft = 255;
constexpr int kControlsTop = 8;

} // namespace

AnalysisViewState initialViewState(int clientHeight) {
    AnalysisViewState s;
    for (int i = 0; i < 3; ++i) {
        s.listTabRects[i] = {32 * i, 48, 32 * i + 32, 64};
    }
    for (int i = 0; i < 2; ++i) {
        s.modeTabRects[i] = {128 + 32 * i, 48, 160 + 32 * i, 64};
    }
    // From the base values 255 and 8, the box spans x 255 to 511 and y 7 to 25, the button x 527
    // to 559, and the toggles start at x 255, 319 and 383, y 33.
    s.editBoxRect = {kControlsLeft, kControlsTop - 1, kControlsLeft + 256, kControlsTop + 17};
    s.searchButtonRect = {s.editBoxRect.right + 16, kControlsTop, s.editBoxRect.right + 48,
                          kControlsTop + 16};
    for (int k = 0; k < 3; ++k) {
        const int left = kControlsLeft + 64 * k;
        s.fieldToggleRects[k] = {left, s.editBoxRect.bottom + 8, left + 8,
                                 s.editBoxRect.bottom + 16};
    }
    s.fieldToggleOn = {true, false, false};
    s.textOrigin = {3, 3};
    // Only a starting value, y 382 to 396 for a height of 400: painting the left pane replaces it
    // with the part that shows.
    s.sortBarRect = {4, clientHeight - 18, 124, clientHeight - 4};
    return s;
}

// Hovering takes index minus 2 as the toggle number, so the three toggles must stay last and in
// order.
std::array<gfx::Rect, kControlCount> controlRects(const AnalysisViewState& s) {
    return {s.editBoxRect, s.searchButtonRect, s.fieldToggleRects[0], s.fieldToggleRects[1],
            s.fieldToggleRects[2]};
}

const TermList& termListOf(const Corpus& corpus, int tab) {
    switch (tab) {
    case kPosListTab:
        return corpus.posList;
    case kConjListTab:
        return corpus.conjList;
    default:
        return corpus.formList;
    }
}

const TermList& shownTermList(const Corpus& corpus, const AnalysisViewState& state) {
    const int tab = state.listTab % 3;
    if (tab == kFormListTab && state.showBaseForms) {
        return corpus.baseList;
    }
    return termListOf(corpus, tab);
}

namespace {

constexpr char kBaseFormLabel[] = "\x8c\xb4\x8c\x60";                // 原形
constexpr char kConjugationFormLabel[] = "\x8a\x88\x97\x70\x8c\x60"; // 活用形

} // namespace

const char* listTabLabel(int tab, const AnalysisViewState& state) {
    if (tab == kFormListTab && state.showBaseForms) {
        return kBaseFormLabel;
    }
    return kTermListLabels[tab % 3];
}

int searchFieldOfToggle(int toggle) {
    constexpr int kFields[3] = {kSurfaceField, kPartOfSpeechField, kConjugationField};
    return toggle >= 0 && toggle < 3 ? kFields[toggle] : 0;
}

const char* toggleLabel(int toggle, int searchField) {
    if (toggle == 0 && searchField == kBaseFormField) {
        return kBaseFormLabel;
    }
    if (toggle == 2 && searchField == kConjugationFormField) {
        return kConjugationFormLabel;
    }
    return kTermListLabels[toggle % 3];
}

const char* widestToggleLabel(int toggle) {
    // 原形 is two characters like 形態, but 活用形 is one longer than 活用, so only toggle 2 needs its
    // other label.
    return toggle == 2 ? kConjugationFormLabel : kTermListLabels[toggle % 3];
}

ListEntrySearch listEntrySearch(const Corpus& corpus, int tab, bool baseForms,
                                const std::string& term) {
    switch (tab) {
    case kPosListTab:
        if (!PosFilter({term}).unmatched(corpus).empty()) {
            // No part of speech begins with it: a conjugation type.
            std::string scratch;
            return {2, kConjugationField,
                    std::string(replacePairWithSlash(term, '\x81', '\x45', scratch))}; // ・
        }
        return {1, kPartOfSpeechField, term};
    case kConjListTab:
        return {2, kConjugationFormField, term};
    default:
        // Base forms have no toggle of their own: both cases turn on toggle 0, and the field tells
        // them apart.
        return {0, baseForms ? kBaseFormField : kSurfaceField, term};
    }
}

} // namespace qelvon
