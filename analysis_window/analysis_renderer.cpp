#include "analysis_window/analysis_renderer.h"

#include "analysis_window/panes.h"

namespace qelvon {

namespace {

// The left pane's region (panes.h): (0, 65) to (129, H).
constexpr int kLeftPaneTop = 65;
constexpr int kLeftPaneRight = 129;
// The logo's box above the list tab strip, which fills rows 40 and 41 of
// the 64 x 42 logo.
constexpr gfx::Rect kLogoBox{0, 0, 64, 40};

} // namespace

void paintAnalysisWindow(gfx::DeviceContext& dc, const Theme& theme, AnalysisViewState& state,
                         const Corpus& corpus, const SearchState& search, gfx::Size client) {
    const int level = dc.saveDC();
    dc.setTextColor(theme.textColor);
    dc.setTextAlign(gfx::HorizontalAlign::Left);
    dc.setBackgroundMode(gfx::BackgroundMode::Transparent);
    if (state.paintScope == kPaintLogo) {
        // No other section paints the logo's box: cleared first, it shows
        // the bowl on the face whatever was drawn there before (the sorting
        // message over a window a few pixels high).
        dc.fillRect(kLogoBox, theme.faceBrush);
        paintLogo(dc, theme);
    }
    if (state.listTab != state.drawnListTab) {
        paintListTabStrip(dc, theme, state);
        state.drawnListTab = state.listTab;
    }
    if (state.viewMode != state.drawnViewMode) {
        paintViewTabStrip(dc, theme, state, client);
        state.drawnViewMode = state.viewMode;
    }
    if (state.paintScope == kPaintLeftPane) {
        // Within its own region: in a window too low for the list, the sort
        // bar at its foot would reach up over the tabs and the logo, which
        // are not painted again with it.
        const gfx::Rect region{0, kLeftPaneTop, kLeftPaneRight, client.cy};
        const int pane = dc.saveDC();
        dc.intersectClipRect(region);
        const TermListPaint painted = paintTermListPane(dc, theme, state, corpus, client);
        dc.restoreDC(pane);
        state.listScroll[state.listTab % 3] = painted.listScroll;
        // The pointer finds the sort bar only where it shows.
        const gfx::Rect shown = painted.sortBarRect.intersected(region);
        state.sortBarRect = shown.empty() ? gfx::Rect{} : shown;
    }
    if (state.paintScope == kPaintRightPane && state.viewMode == kSearchView) {
        state.hitScroll = paintSearchView(dc, theme, state, search, corpus, client);
    }
    if (state.paintScope == kPaintRightPane && state.viewMode == kStandardView) {
        state.currentSentence = paintStandardView(dc, theme, state, corpus, client);
    }
    dc.restoreDC(level);
}

void paintStaged(gfx::DeviceContext& dc, const Theme& theme, AnalysisViewState& state,
                 const Corpus& corpus, const SearchState& search, gfx::Size client) {
    std::uint8_t pending = state.pendingPaint;
    state.pendingPaint = kRequestNothing;
    if ((pending & kRequestEverything) != 0) {
        state.drawnListTab = kStaleTab;
        state.drawnViewMode = kStaleTab;
        for (std::uint8_t scope : {kPaintTabStrips, kPaintLogo, kPaintLeftPane, kPaintRightPane}) {
            state.paintScope = scope;
            paintAnalysisWindow(dc, theme, state, corpus, search, client);
        }
        return;
    }
    // A stale strip is drawn with its pane: another list tab shows another
    // list, and the view tab strip clears the whole right pane.
    if (state.listTab != state.drawnListTab) {
        pending |= kRequestLeftPane;
    }
    if (state.viewMode != state.drawnViewMode) {
        pending |= kRequestRightPane;
    }
    constexpr struct {
        std::uint8_t request;
        std::uint8_t scope;
    } kStages[] = {{kRequestLogo, kPaintLogo},
                   {kRequestLeftPane, kPaintLeftPane},
                   {kRequestRightPane, kPaintRightPane}};
    for (const auto& stage : kStages) {
        if ((pending & stage.request) != 0) {
            state.paintScope = stage.scope;
            paintAnalysisWindow(dc, theme, state, corpus, search, client);
        }
    }
}

} // namespace qelvon
