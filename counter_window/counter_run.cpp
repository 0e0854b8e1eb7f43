// The counting run behind the counter window: a dropped file, a path from
// the command line and every tick of the watch timer start one.
#include "counter_window/counter_display.h"
#include "counter_window/counter_failure.h"
#include "counter_window/counter_progress.h"
#include "counter_window/counter_window.h"
#include "counting/counting_file.h"
#include "platform/ui/device_context.h"

#include <cerrno>
#include <cstdio>
#include <new>
#include <optional>

namespace qelvon {
namespace {

// The frames of a run, one a frame interval at most. At each the run looks
// for input that ends it; an interactive run also shows the bar (when it
// has grown), the three main counts and the manuscript figures as they
// stand. Drawing more often would only redraw the back buffer between
// presents.
class RunFrames {
public:
    RunFrames(CounterWindow& window, std::uint64_t fileSize) : window_(window), bar_(fileSize) {}

    void start() {
        window_.paintCounter(kResultLabels);
        if (gfx::DeviceContext* dc = window_.state().counterDC.get()) {
            paintProgressBar(*dc);
        }
        present();
    }

    bool due() {
        const std::uint32_t now = window_.state().frameClock();
        if (now - lastFrame_ < ui::kFrameIntervalMs) {
            return false;
        }
        lastFrame_ = now;
        return true;
    }

    void show(const EncodedCharCounter& counter) {
        CounterState& s = window_.state();
        const int width = bar_.widthAfter(counter.reads());
        if (width > drawnWidth_ && s.counterDC) {
            paintProgressFill(*s.counterDC, width);
            drawnWidth_ = width;
        }
        s.tally = counter.tally();
        s.manuscript = counter.manuscript();
        window_.fitMainCounts();
        const int rule = window_.fitManuscriptLines();
        if (rule != manuscriptRule_ && manuscriptRule_ >= 0 && rule >= 0) {
            // The figures moved down (a line for characters CP932 lacks came
            // above them): the picture is drawn again, without the old ones.
            window_.paintCounter(kResultLabels);
            if (s.counterDC) {
                paintProgressBar(*s.counterDC);
                paintProgressFill(*s.counterDC, drawnWidth_);
            }
        }
        manuscriptRule_ = rule;
        window_.paintCounter(kMainCounts);
        window_.paintCounter(kManuscript);
        present();
    }

private:
    void present() {
        CounterState& s = window_.state();
        lastFrame_ = s.frameClock();
        if (s.counterDC) {
            s.counterDC->flush();
        }
    }

    CounterWindow& window_;
    ProgressBarSteps bar_;
    int drawnWidth_ = -1;
    int manuscriptRule_ = -1; // where the figures were drawn at the last frame
    std::uint32_t lastFrame_ = 0;
};

} // namespace

bool CounterWindow::endRequested() const {
    return ui::isMessageWaiting(state_.counterWindow, [](const ui::Message& m) {
        return (m.message == ui::WM_KEYDOWN && ui::keyCodeOf(m.wParam) == ui::VK_ESCAPE) ||
               m.message == ui::WM_CLOSE;
    });
}

bool CounterWindow::countFile(const std::string& path) {
    return runCount(path) == CountOutcome::Counted;
}

CounterWindow::CountOutcome CounterWindow::runCount(const std::string& path) {
    CounterState& s = state_;
    FileStamp stamp;
    if (!queryFileStamp(path.c_str(), stamp)) {
        fail(path, errno, false);
        return CountOutcome::Failed;
    }
    // A path that failed is tried again even when it looks the same: a file
    // put back as it was has the stamp it had.
    if (s.failure == 0 && s.lastStatus && *s.lastStatus == stamp) {
        return CountOutcome::Unchanged;
    }
    // The run reads inside one message: a pipe or a device, which might
    // never end, is treated as a file that cannot be opened.
    CountingFile file(path.c_str(), CountingFile::Accept::RegularOnly);
    if (!file.isOpen()) {
        fail(path, file.error(), false);
        return CountOutcome::Failed;
    }
    const CharTally before = s.tally;
    const ManuscriptFigures manuscriptBefore = s.manuscript;
    s.tally = {};
    s.manuscript = {};

    const bool interactive = s.interactiveCount;
    RunFrames frames(*this, stamp.size);
    counting_ = true;
    if (interactive) {
        frames.start();
    }
    // Short of memory the reader takes smaller blocks; when not even those
    // can be had, the window says so and tries again at the next tick.
    int error = 0;
    std::optional<EncodedCharCounter> counter;
    try {
        counter.emplace(s.encoding, CharCounter::Scan::Fastest, file.isRegular());
        error = file.countInto(
            *counter,
            [&] {
                if (!frames.due()) {
                    return;
                }
                if (interactive) {
                    frames.show(*counter);
                }
                if (endRequested()) {
                    file.stop();
                }
            },
            s.readBlockSize);
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
    }
    counting_ = false;
    if (error != 0) {
        // Counts of part of the file would be wrong for it: the last whole
        // ones stay.
        s.tally = before;
        s.manuscript = manuscriptBefore;
        if (error == ECANCELED) {
            return CountOutcome::GivenUp;
        }
        fail(path, error, interactive);
        return CountOutcome::Failed;
    }
    s.lastStatus = stamp;
    s.tally = counter->tally();
    s.manuscript = counter->manuscript();
    s.fileEncoding = counter->encoding();
    s.stale = false;
    const bool recovered = s.failure != 0;
    s.failure = 0;

    paintCounter(kResultLabels);
    paintCounter(kMainCounts);
    paintCounter(kBreakdown);
    paintCounter(kManuscript);
    s.interactiveCount = false;
    if (recovered) {
        showTitle();
    }
    return CountOutcome::Counted;
}

void CounterWindow::fail(const std::string& path, int error, bool drewPartly) {
    CounterState& s = state_;
    const bool changed = error != s.failure;
    s.failure = error;
    if (!changed && !drewPartly) {
        return; // said already; the next tick tries again
    }
    const bool hadCounts = s.tally.total() > 0;
    if (changed) {
        std::fputs(failureReport(path, error, hadCounts).c_str(), stderr);
    }
    s.stale = hadCounts;
    onPaint();
    showTitle();
}

} // namespace qelvon
