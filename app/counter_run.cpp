// The counting run behind the counter window: a dropped file, a path from
// the command line and every tick of the watch timer start one.
#include "app/counter_display.h"
#include "app/counter_progress.h"
#include "app/counter_window.h"
#include "app/counting_file.h"
#include "platform/ui/device_context.h"

namespace qelvon {
namespace {

// Draws a frame of an interactive run when a frame interval has passed
// since the last one: the bar when it has grown and the three main counts.
// Drawing more often would only redraw the back buffer between presents.
class ProgressFrames {
public:
    ProgressFrames(CounterWindow& window, std::uint64_t fileSize)
        : window_(window), bar_(fileSize) {}

    void start() {
        window_.paintCounter(1);
        if (gfx::DeviceContext* dc = window_.state().counterDC.get()) {
            paintProgressBar(*dc);
        }
        present();
    }

    void update(const EncodedCharCounter& counter) {
        CounterState& s = window_.state();
        const std::uint32_t now = s.frameClock();
        if (now - lastFrame_ < ui::kFrameIntervalMs) {
            return;
        }
        const int width = bar_.widthAfter(counter.reads());
        if (width > drawnWidth_ && s.counterDC) {
            paintProgressFill(*s.counterDC, width);
            drawnWidth_ = width;
        }
        s.tally = counter.tally();
        window_.paintCounter(2);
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
    std::uint32_t lastFrame_ = 0;
};

} // namespace

bool CounterWindow::countFile(const std::string& path) {
    CounterState& s = state_;
    FileStamp stamp;
    if (!queryFileStamp(path.c_str(), stamp)) {
        return false;
    }
    if (s.lastStatus && *s.lastStatus == stamp) {
        return false;
    }
    // The run reads inside one message: a pipe or a device, which might
    // never end, is treated as a file that cannot be opened.
    CountingFile file(path.c_str(), CountingFile::Accept::RegularOnly);
    if (!file.isOpen()) {
        return false;
    }
    s.lastStatus = stamp;
    s.tally = {};

    EncodedCharCounter counter(s.encoding, CharCounter::Scan::Fastest, file.isRegular());
    if (s.interactiveCount) {
        ProgressFrames frames(*this, stamp.size);
        frames.start();
        file.countInto(
            counter, [&] { frames.update(counter); }, s.readBlockSize);
    } else {
        file.countInto(counter, {}, s.readBlockSize);
    }
    s.tally = counter.tally();

    paintCounter(1);
    paintCounter(2);
    paintCounter(3);
    s.interactiveCount = false;
    return true;
}

} // namespace qelvon
