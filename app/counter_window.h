// The counter window: start-up, its procedure, its message loop and the
// shutdown. The window is 128 x 181 on the platform its sizes were chosen
// on, which leaves a client area of 122 x 150.
#pragma once

#include "platform/text/encoding.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

#include <functional>
#include <string>

namespace qelvon {

// The counter window's procedure: restarts the watch timer on every message
// while a file is watched, then handles paint, Esc, Space, the timer, drops
// and the end of the window; answers as the default procedure does.
ui::LResult counterWindowProc(ui::Window window, unsigned message, ui::WParam wParam,
                              ui::LParam lParam);

// Makes the window, the Theme and the device context, loads the analyzer,
// and when path is not empty counts it with its progress shown. The layer
// must be initialized. Returns false when the window cannot be made.
bool startCounterWindow(const std::string& path,
                        text::EncodingChoice encoding = text::EncodingChoice::Auto);

// Takes messages until the quit message: the counter window's go straight to
// counterWindowProc, those of any other window are dropped. Returns the
// quit message's exit code.
int runCounterLoop();

// Releases the analyzer, the Theme, the device context and the window.
void shutdownCounterWindow();

// A new path to watch, from a drop or the command line: counted at once,
// with its progress shown, whatever the last run found.
void watchNewPath(const std::string& path);

// What Space (or a key taken by the input method) opens: the analysis
// window, modal and owned by the counter window. Until one is set, Space
// does nothing.
using AnalysisWindowOpener = std::function<void(ui::Window owner)>;
void setAnalysisWindowOpener(AnalysisWindowOpener opener);

} // namespace qelvon
