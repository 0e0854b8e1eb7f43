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
//   1. the logo, when paintScope is 2;
//   2. the list tab strip, when listTab differs from drawnListTab;
//   3. the view tab strip, when viewMode differs from drawnViewMode;
//   4. the left pane, when paintScope is 1;
//   5. the search view, when paintScope is 0 and viewMode is 1;
//   6. the standard view, when paintScope is 0 and viewMode is 0.
// A full repaint is four calls with paintScope 3, 2, 1 and 0 after both
// drawn-tab marks were made stale.
void paintAnalysisWindow(gfx::DeviceContext& dc, const Theme& theme, AnalysisViewState& state,
                         const Corpus& corpus, const SearchState& search, gfx::Size client);

// What a paint message paints: with paintScope 16 the full repaint (both
// tab strips made stale, then the scopes 3, 2, 1 and 0, leaving it at 0),
// otherwise the one call with the scope as it stands.
void paintStaged(gfx::DeviceContext& dc, const Theme& theme, AnalysisViewState& state,
                 const Corpus& corpus, const SearchState& search, gfx::Size client);

} // namespace qelvon
