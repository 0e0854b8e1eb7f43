// What a backend does for the layer: show windows and their back buffers,
// turn its events into input (through input.h), and keep the clock.
#pragma once

#include "platform/ui/internal/state.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ui::detail {

class NativeBackend {
public:
    virtual ~NativeBackend() = default;

    // Milliseconds on a monotonic clock.
    virtual std::uint64_t nowMs() = 0;

    virtual void createWindow(WindowRecord& window) = 0;
    virtual void destroyWindow(WindowRecord& window) = 0;
    virtual void showWindow(WindowRecord& window) = 0;
    virtual void setTitle(WindowRecord& window) = 0;
    virtual void setIcon(WindowRecord& window, const gfx::Bitmap& icon) = 0;
    virtual void setClientSize(WindowRecord& window) = 0;
    virtual void raise(WindowRecord& window) = 0;
    virtual gfx::Point clientOrigin(WindowRecord& window) = 0;
    // Text input on or off, and the input method's composition area, as
    // textInputArea() (layer.h) says they should now be.
    virtual void updateTextInput() = 0;
    // The clipboard's text, UTF-8; empty when it holds none.
    virtual std::string clipboardText() = 0;
    // Puts UTF-8 text on the clipboard.
    virtual void setClipboardText(const std::string& utf8) = 0;
    // The dots per inch the desktop's settings give for its fonts (the X
    // resource Xft.dpi); nothing when they give none.
    virtual std::optional<double> desktopDpi() = 0;
    // Whether the desktop enlarges the windows itself to its scale (a
    // Wayland compositor does, for a window that does not say it draws at
    // the screen's density): the desktop's scale is then not the program's
    // to apply again.
    virtual bool desktopScalesWindows() = 0;
    // Shows the back buffer on the screen.
    virtual void present(WindowRecord& window) = 0;

    // Turns waiting native events into queued input; never waits.
    virtual void pumpEvents() = 0;
    // Waits until an event comes or the clock reaches wakeAtMs. false when
    // nothing can ever come (the headless backend out of steps).
    virtual bool waitForEvents(std::optional<std::uint64_t> wakeAtMs) = 0;
};

std::unique_ptr<NativeBackend> makeHeadlessBackend();
// Null when SDL2 cannot start its video subsystem.
std::unique_ptr<NativeBackend> makeSdlBackend();

} // namespace ui::detail
