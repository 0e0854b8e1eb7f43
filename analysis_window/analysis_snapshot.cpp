#include "analysis_window/analysis_snapshot.h"

#include "platform/ui/headless.h"
#include "platform/ui/ui.h"

#include <sys/stat.h>

namespace qelvon {

bool snapshotAnalysisWindow(const AnalysisWindowSetting& setting,
                            const AnalysisSnapshotRequest& request, gfx::Bitmap& picture,
                            std::string& error, BuildOutcome* built) {
    // The counting run's size paces only the progress bar, which the
    // picture does not show; the file's own size stands in for it.
    struct stat status {};
    const std::uint64_t size =
        ::stat(request.path.c_str(), &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
    AnalysisWindow window(setting);
    if (!window.load(request.path, size)) {
        error = window.loadError();
        return false;
    }
    bool taken = false;
    ui::headless::whenIdle([&] {
        if (request.client.cx > 0 && request.client.cy > 0) {
            // The window manager's size is in screen pixels.
            ui::headless::resize(window.window(), request.client.cx * ui::scale(),
                                 request.client.cy * ui::scale());
        }
    });
    ui::headless::whenIdle([&] { window.select(request.selection); });
    ui::headless::whenIdle([&] {
        picture = ui::headless::pixels(window.window());
        taken = true;
        ui::sendMessage(window.window(), ui::WM_CLOSE, 0, 0);
    });
    window.run(ui::kNoWindow);
    if (built != nullptr) {
        *built = window.buildOutcome();
    }
    if (window.buildOutcome().status != BuildStatus::Built) {
        // The window said why in a box and closed: its picture is of the
        // progress overlay, not of an analysis.
        error = "the analysis window got no corpus";
        return false;
    }
    if (!taken) {
        error = "the window did not open";
    }
    return taken;
}

} // namespace qelvon
