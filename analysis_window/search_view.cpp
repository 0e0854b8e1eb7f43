// The search view: its controls at the top of the right pane, then the list
// of the last search's hits below them (search_results.cpp).
#include "analysis_window/control_painters.h"
#include "analysis_window/panes.h"

namespace qelvon {

std::int32_t paintSearchView(gfx::DeviceContext& dc, const Theme& theme,
                             const AnalysisViewState& state, const SearchState& search,
                             const Corpus& corpus, gfx::Size client) {
    // Nothing is cleared here: the right pane was cleared when the view tab
    // strip was drawn, and each control paints its own background.
    drawEditBox(dc, theme, state.editBoxRect, state.searchText, true, state.textOrigin);
    drawSearchButton(dc, theme, state.searchButtonRect, kSearchButtonLabel, true);
    for (int k = 0; k < 3; ++k) {
        drawToggle(dc, theme, state.fieldToggleRects[k], toggleLabel(k, search.searchField),
                   state.fieldToggleOn[k], widestToggleLabel(k));
    }
    return paintSearchResults(dc, theme, state, search, corpus, client);
}

} // namespace qelvon
