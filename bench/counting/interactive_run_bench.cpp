// The interactive counting run against the silent one, on the headless
// backend with its clock following the real one: an interactive run (the
// live bar and counts) may take at most 1.5 times the silent run and must
// show at least 30 frames a second while it runs.
//   counting_interactive_bench FILE [RUNS]
#include "app/program.h"
#include "platform/ui/headless.h"
#include "platform/ui/ui.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The headless clock moved to the real time passed since the start, so that
// the run's frame pacing and the layer's presenting see real time.
std::uint32_t realTicks() {
    static const Clock::time_point origin = Clock::now();
    static std::uint64_t movedMs = 0;
    const auto realMs = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - origin).count());
    if (realMs > movedMs) {
        ui::headless::advanceClock(static_cast<unsigned>(realMs - movedMs));
        movedMs = realMs;
    }
    return ui::tickCount();
}

struct Timed {
    double seconds;
    int frames;
};

Timed timeRun(qelvon::CounterWindow& counter, const std::string& path, bool interactive) {
    qelvon::CounterState& s = counter.state();
    s.lastStatus.reset();
    s.interactiveCount = interactive;
    const int presentsBefore = ui::headless::presentCount(s.counterWindow);
    const Clock::time_point start = Clock::now();
    counter.countFile(path);
    const Clock::duration took = Clock::now() - start;
    return {seconds(took), ui::headless::presentCount(s.counterWindow) - presentsBefore};
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: counting_interactive_bench FILE [RUNS]\n", stderr);
        return 2;
    }
    const std::string path = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    ui::initialize(true);
    auto program = std::make_unique<qelvon::Program>(
        qelvon::AnalyzerBinding::standIn(qelvon::AnalyzerKind::None, {}));
    program->start("");
    qelvon::CounterWindow& counter = program->counterWindow();
    counter.state().frameClock = realTicks;

    timeRun(counter, path, false); // warm the page cache and the glyph cache
    timeRun(counter, path, true);
    double silent = 1e9, interactive = 1e9, framesPerSecond = 0;
    int frames = 0;
    for (int i = 0; i < runs; ++i) {
        silent = std::min(silent, timeRun(counter, path, false).seconds);
        const Timed run = timeRun(counter, path, true);
        if (run.seconds < interactive) {
            interactive = run.seconds;
            frames = run.frames;
            framesPerSecond = run.frames / run.seconds;
        }
    }
    program.reset();
    ui::shutdown();

    const double ratio = interactive / silent;
    const bool ok = ratio <= 1.5 && framesPerSecond >= 30;
    std::printf("silent run:      %7.3f s\n", silent);
    std::printf("interactive run: %7.3f s, %d frames shown (%.0f frames/s; target: at least 30)\n",
                interactive, frames, framesPerSecond);
    std::printf("ratio: interactive run takes %.2f times the silent run (target: at most 1.5) %s\n",
                ratio, ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
