// The counter window's state: made when the window starts, alive until it
// is destroyed. The window object owns it; the analysis window is handed
// the watched path and the last run's file size when it opens.
#pragma once

#include "counting/counting.h"
#include "counting/counting_file.h"
#include "platform/ui/device_context.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/window.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace qelvon {

struct CounterState {
    ui::Window counterWindow = ui::kNoWindow;
    // The one device context every counter-window picture is drawn through.
    ui::WindowDC counterDC{nullptr, ui::ReleaseDC{}};
    gfx::Rect counterClientRect;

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
    // Set while the analysis window this window opened is open.
    bool analysisOpen = false;
    std::uintptr_t timerId = 0;
    CharTally tally;
    // The manuscript figures of the same run.
    ManuscriptFigures manuscript;
    // The encoding the counted file was read in.
    text::Encoding fileEncoding = text::Encoding::Cp932;
    // Why the watched path could not be counted the last time it was tried
    // (an errno), or 0. While it is set the title says what is wrong.
    int failure = 0;
    // The counts shown are those of the watched file before it went or
    // could no longer be read: they are drawn greyed.
    bool stale = false;

    // The clock the run paces its frames by, and the bytes it reads at a
    // time; tests set them to see each frame.
    std::function<std::uint32_t()> frameClock = ui::tickCount;
    std::size_t readBlockSize = kCountBlockSize;
};

} // namespace qelvon
