// The renderer of the analysis window: one call paints what the state's
// paintScope selects, in a fixed order of sections, and keeps in the state
// what the panes report back.
#pragma once

#include "analysis/corpus/corpus.h"
#include "analysis/corpus/search.h"
#include "analysis_window/analysis_view_state.h"
#include "platform/gfx/device_context.h"
#include "theme/theme.h"

namespace qelvon {

// The sections, each only under its condition:
//   1. the logo, when paintScope is kPaintLogo;
//   2. the list tab strip, when listTab differs from drawnListTab;
//   3. the view tab strip, when viewMode differs from drawnViewMode;
//   4. the left pane, when paintScope is kPaintLeftPane;
//   5. the search view, when paintScope is kPaintRightPane and viewMode is
//      kSearchView;
//   6. the standard view, when paintScope is kPaintRightPane and viewMode
//      is kStandardView.
// A full repaint is four calls with paintScope kPaintTabStrips, kPaintLogo,
// kPaintLeftPane and kPaintRightPane after both drawn-tab marks were made
// stale.
void paintAnalysisWindow(gfx::DeviceContext& dc, const Theme& theme, AnalysisViewState& state,
                         const Corpus& corpus, const SearchState& search, gfx::Size client);

// What a paint message paints: what pendingPaint asks for, which it then
// clears. kRequestEverything is the full repaint (both tab strips made
// stale, then the four scopes in the order above, leaving paintScope at
// kPaintRightPane); otherwise the logo, the left pane and the right pane as
// asked, in that order, each pane also when its tab strip is stale. Nothing
// asked: nothing painted.
void paintStaged(gfx::DeviceContext& dc, const Theme& theme, AnalysisViewState& state,
                 const Corpus& corpus, const SearchState& search, gfx::Size client);

} // namespace qelvon
