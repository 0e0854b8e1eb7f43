// The counter window's program-wide state: made at start-up, alive until the
// program ends. The analysis window reads some of it (the watched path, the
// last run's file size, the Theme) and sets and clears analysisOpen.
#pragma once

#include "app/counting.h"
#include "app/counting_file.h"
#include "common/theme.h"
#include "platform/ui/device_context.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/window.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qelvon {

struct CounterState {
    ui::Window counterWindow = ui::kNoWindow;
    // The one device context every counter-window picture is drawn through.
    ui::WindowDC counterDC{nullptr, ui::ReleaseDC{}};
    gfx::Rect counterClientRect;
    std::unique_ptr<Theme> theme;

    // The file counted and watched; empty until a path is given.
    std::string watchedPath;
    // The status of the last completed run; none at start-up and after a new
    // path was given, so that a new file is always counted.
    std::optional<FileStamp> lastStatus;
    // What the files are read in (from --encoding; found out by default).
    text::EncodingChoice encoding = text::EncodingChoice::Auto;
    // Set by whoever starts a run that should show its progress; cleared by
    // the run when it completes.
    bool interactiveCount = false;
    bool analysisOpen = false;
    bool eggShown = false;
    std::uintptr_t timerId = 0;
    CharTally tally;

    // The clock the run paces its frames by, and the bytes it reads at a
    // time; tests set them to see each frame.
    std::function<std::uint32_t()> frameClock = ui::tickCount;
    std::size_t readBlockSize = kCountBlockSize;
};

CounterState& counterState();
// Back to the state before start-up (releases the device context and the
// Theme).
void resetCounterState();

} // namespace qelvon
