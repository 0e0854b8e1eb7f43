// A picture of the analysis window without a display: the window itself,
// opened on the headless backend, sized and set to a selection, and its
// client area read back. So the picture is exactly what the window shows.
#pragma once

#include "analysis_window/analysis_window.h"
#include "platform/gfx/bitmap.h"

#include <string>

namespace qelvon {

struct AnalysisSnapshotRequest {
    std::string path;
    gfx::Size client; // 0 x 0: the size the window opens with
    AnalysisSelection selection;
};

// The layer must run the headless backend. Returns false, with the reason
// in error, when the file cannot be read (the window then never opens), or
// when the window got no corpus to show: then `built` (when given) says why.
bool snapshotAnalysisWindow(const AnalysisWindowSetting& setting,
                            const AnalysisSnapshotRequest& request, gfx::Bitmap& picture,
                            std::string& error, BuildOutcome* built = nullptr);

} // namespace qelvon
