// Choosing and starting the backend: SDL2 for real windows when a display
// is available, headless otherwise or when asked for (--headless).
#pragma once

namespace ui {

enum class BackendKind { Sdl, Headless };

// Starts the layer once, before any window is made. Returns the backend
// that runs. Without forceHeadless it tries SDL2 when $DISPLAY or
// $WAYLAND_DISPLAY is set and falls back to headless when SDL2 cannot open
// its video subsystem.
BackendKind initialize(bool forceHeadless = false);
// Destroys every window and stops the backend; initialize may follow again
// (tests start a fresh layer for each test).
void shutdown();
bool isInitialized();
BackendKind backendKind();

// true when argument is "--headless".
bool isHeadlessArgument(const char* argument);

} // namespace ui
