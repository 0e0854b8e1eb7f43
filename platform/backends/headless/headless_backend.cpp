// The headless backend: windows without a display. Its clock moves only
// when a test moves it, and when a loop runs out of messages it runs the
// test's next step instead of waiting.
#include "platform/ui/internal/native_backend.h"

namespace ui::detail {

namespace {

// Keeps a settable clock and an in-memory clipboard, and answers the window calls with nothing.
// waitForEvents drives a waiting program by running one step from the shared idleSteps queue per
// call. The free functions below reach the clock and clipboard by casting the active backend, so
// with another backend the setters do nothing and the getter gives an empty string.
class HeadlessBackend final : public NativeBackend {
public:
    std::uint64_t nowMs() override { return now_; }
    void advance(std::uint64_t ms) { now_ += ms; }
    // Unlike advance, this can also move the clock back; runFor guards against that for overdue
    // timers.
    void setNow(std::uint64_t ms) { now_ = ms; }

    void createWindow(WindowRecord&) override {}
    void destroyWindow(WindowRecord&) override {}
    void showWindow(WindowRecord&) override {}
    void setTitle(WindowRecord&) override {}
    void setIcon(WindowRecord&, const gfx::Bitmap&) override {}
    void setClientSize(WindowRecord&) override {}
    void raise(WindowRecord&) override {}
    gfx::Point clientOrigin(WindowRecord&) override { return {}; }
    void updateTextInput() override {}
    std::string clipboardText() override { return clipboard_; }
    std::optional<double> desktopDpi() override { return std::nullopt; }
    bool desktopScalesWindows() override { return false; }
    void setClipboardText(const std::string& utf8) override { clipboard_ = utf8; }
    void present(WindowRecord&) override {}
    void pumpEvents() override {}

    // The wake-up time is ignored, since waiting moves no clock here. False tells the caller that
    // no step was left to run.
    bool waitForEvents(std::optional<std::uint64_t>) override {
        auto& steps = state().idleSteps;
        if (steps.empty()) {
            return false;
        }
        // Taken off the queue before it runs: a step may queue more steps or wait again itself,
        // and a nested wait must not find this one still in front.
        std::function<void()> step = std::move(steps.front());
        steps.pop_front();
        step();
        return true;
    }

private:
    std::uint64_t now_ = 1000000;
    std::string clipboard_;
};

} // namespace

std::unique_ptr<NativeBackend> makeHeadlessBackend() {
    return std::make_unique<HeadlessBackend>();
}

void advanceHeadlessClock(std::uint64_t ms) {
    if (auto* headless = dynamic_cast<HeadlessBackend*>(state().backend.get())) {
        headless->advance(ms);
    }
}

std::string headlessClipboard() {
    if (auto* headless = dynamic_cast<HeadlessBackend*>(state().backend.get())) {
        return headless->clipboardText();
    }
    return {};
}

void setHeadlessClipboard(std::string utf8) {
    if (auto* headless = dynamic_cast<HeadlessBackend*>(state().backend.get())) {
        headless->setClipboardText(utf8);
    }
}

void setHeadlessClock(std::uint64_t ms) {
    if (auto* headless = dynamic_cast<HeadlessBackend*>(state().backend.get())) {
        headless->setNow(ms);
    }
}

} // namespace ui::detail
