// Two keys of the analysis window: B switches the 形態 tab between the
// surface forms and the base forms (原形), and Ctrl+C copies what is under
// the pointer to the desktop's clipboard, as the commands print it.
#include "analysis/corpus/corpus_text.h"
#include "analysis_window/analysis_window.h"
#include "platform/ui/clipboard.h"

#include <algorithm>

namespace qelvon {

void AnalysisWindow::toggleBaseForms() {
    AnalysisViewState& s = viewState_;
    s.showBaseForms = !s.showBaseForms;
    // The list switched shows from its top, on its tab, with the tab's new label.
    s.listTab = kFormListTab;
    s.listScroll[kFormListTab] = 0;
    s.drawnListTab = kStaleTab;
    requestPaint(kRequestLeftPane);
}

void AnalysisWindow::copyUnderPointer() {
    const AnalysisViewState& s = viewState_;
    std::string text;
    if (s.pointerPane == kPaintLeftPane) {
        // The whole list the pane shows, in its order: every entry, not the
        // visible rows only.
        text = termListLines(shownTermList(corpus_, s));
    } else if (s.viewMode == kStandardView) {
        // The sentence the view shows: it raises 0 to 1.
        const std::int32_t shown = std::clamp(s.currentSentence, 1, corpus_.sentenceCount);
        text = tokenLines(corpus_, shown);
    } else if (s.showKwic) {
        text = kwicLines(corpus_, search_); // the keys as the view lists them
    } else {
        text = hitLines(corpus_, search_);
    }
    if (!text.empty()) {
        ui::setClipboardText(text);
    }
}

} // namespace qelvon
