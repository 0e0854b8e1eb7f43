// Starting and stopping the layer, and choosing its backend.
#include "platform/ui/backend.h"

#include "platform/ui/internal/layer.h"
#include "platform/ui/internal/native_backend.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace ui {

namespace {

bool displayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable set to an empty string counts as no display, like an unset one.
    return (x11 && *x11) || (wayland && *wayland);
}

} // namespace

BackendKind initialize(bool forceHeadless) {
    // A repeated call returns the running backend's kind and ignores forceHeadless until shutdown
    // clears the state.
    if (detail::hasState()) {
        return detail::state().kind;
    }
    auto fresh = std::make_unique<detail::State>();
    if (!forceHeadless && displayAvailable()) {
        fresh->backend = detail::makeSdlBackend();
        fresh->kind = BackendKind::Sdl;
    }
    // Still null when SDL was not tried or makeSdlBackend returned null; kind is set again because
    // the SDL branch already changed it.
    if (!fresh->backend) {
        fresh->backend = detail::makeHeadlessBackend();
        fresh->kind = BackendKind::Headless;
    }
    // Read before the move, which leaves fresh null.
    BackendKind kind = fresh->kind;
    detail::resetState(std::move(fresh));
    return kind;
}

void shutdown() {
    if (!detail::hasState()) {
        return;
    }
    // Top-level windows first (each takes its owned windows with it).
    std::vector<Window> windows;
    // Handles are collected first, so that no window is destroyed while this loop walks the map.
    for (auto& [handle, window] : detail::state().windows) {
        if (window->kind != detail::WindowKind::PushButton) {
            windows.push_back(window->handle);
        }
    }
    for (Window window : windows) {
        destroyWindow(window);
    }
    detail::resetState(nullptr);
}

bool isInitialized() {
    return detail::hasState();
}

BackendKind backendKind() {
    // Headless is also the answer before initialize and after shutdown; isInitialized tells these
    // cases apart.
    return detail::hasState() ? detail::state().kind : BackendKind::Headless;
}

bool isHeadlessArgument(const char* argument) {
    return argument && std::strcmp(argument, "--headless") == 0;
}

} // namespace ui
