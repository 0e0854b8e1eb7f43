// Device contexts on windows' back buffers, and presenting on flush.
#include "platform/ui/device_context.h"

#include "platform/ui/internal/layer.h"

namespace ui {

void ReleaseDC::operator()(gfx::DeviceContext* dc) const {
    delete dc; // flushes, which presents when due
    if (detail::WindowRecord* record = detail::topLevelOf(window)) {
        record->liveContexts.erase(dc);
    }
}

WindowDC getDC(Window window) {
    detail::WindowRecord* record = detail::topLevelOf(window);
    if (!record || !record->backBuffer) {
        return WindowDC(nullptr, ReleaseDC{window});
    }
    Window top = record->handle;
    // The context keeps the buffer alive, so one held past its window's
    // end still draws somewhere harmless.
    std::shared_ptr<gfx::Bitmap> buffer = record->backBuffer;
    auto* dc = new gfx::DeviceContext(*buffer, [top, buffer] { detail::presentIfDue(top); });
    dc->setDeviceScale(record->scale);
    dc->setRecorder(record->recorder);
    record->liveContexts.insert(dc);
    record->dirty = true;
    return WindowDC(dc, ReleaseDC{top});
}

} // namespace ui
