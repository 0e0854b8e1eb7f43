// The search view: its controls at the top of the right pane and the list
// of the last search's hits below them.
#include "analysis_window/control_painters.h"
#include "analysis_window/panes.h"

namespace qelvon {

namespace {

constexpr char kSearchLabel[] = "\x8c\x9f\x8d\xf5"; // 検索
constexpr char kToggleLabels[3][5] = {"\x8c\x60\x91\xd4", "\x95\x69\x8e\x8c",
                                      "\x8a\x88\x97\x70"}; // 形態 品詞 活用

} // namespace

std::int32_t paintSearchView(gfx::DeviceContext& dc, const Theme& theme,
                             const AnalysisViewState& state, const SearchState& search,
                             gfx::Size client) {
    // Nothing is cleared here: the right pane was cleared when the view tab
    // strip was drawn, and each control paints its own background.
    drawEditBox(dc, theme, state.editBoxRect, state.searchText, true, state.textOrigin);
    drawSearchButton(dc, theme, state.searchButtonRect, kSearchLabel, true);
    for (int k = 0; k < 3; ++k) {
        drawToggle(dc, theme, state.fieldToggleRects[k], kToggleLabels[k], state.fieldToggleOn[k]);
    }
    return paintSearchResults(dc, theme, state, search, client);
}

std::int32_t paintSearchResults(gfx::DeviceContext&, const Theme&, const AnalysisViewState& state,
                                const SearchState&, gfx::Size) {
    // The result list (the rows of hits, coloured by term, and the footer)
    // is drawn here; until it is, the area below the controls stays as the
    // view tab strip cleared it.
    return state.hitScroll;
}

} // namespace qelvon
