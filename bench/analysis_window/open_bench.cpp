// Opening the analysis window on a large file against the engine's build
// alone, and the memory of opening and closing it again.
//   analysis_window_open_bench open FILE [ROUNDS]
//     In the same run and alternating, times the corpus build alone and the
//     window from its opening to its first full picture (the overlay and
//     its frames included), on the backend the layer picks: SDL2 when a
//     display is set. Prints both and their ratio (target: at most 1.05).
//   analysis_window_open_bench memory FILE [OPENINGS]
//     Opens and closes the window OPENINGS times (3 by default) on the
//     headless backend and prints the resident size after each close and
//     the last against the first (target: at most 10 % more).
#include "analysis//analyzer/analyzer_binding.h"
#include "analysis/corpus/corpus_builder.h"
#include "analysis_window/analysis_window.h"
#include "platform/ui/headless.h"
#include "platform/ui/ui.h"
#include "theme/theme.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace qelvon;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// User and system time of the process (all its threads) so far: unlike the
// wall clock, it does not count what other processes on the machine take.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::uint64_t fileSize(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

// The resident size of the process in kB.
long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return 0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// What the program lends the window, with the real analyzer.
struct Lent {
    Theme theme;
    std::unique_ptr<AnalyzerBinding> analyzer = AnalyzerBinding::findInstalled();
    bool eggShown = false;
    AnalysisWindowSetting setting{theme, *analyzer, eggShown, {}};
};

// The owner of the analysis window. Its timer ticks whenever the loop has
// nothing else to do: the first tick after the corpus is built comes right
// after the first full picture was painted and presented.
struct Owner {
    ui::Window window = ui::kNoWindow;
    AnalysisWindow* watched = nullptr;
    Clock::time_point opened;
    double openedCpu = 0;
    double firstPicture = 0;
    double firstPictureCpu = 0;

    void pictureShown() {
        firstPicture = secondsSince(opened);
        firstPictureCpu = cpuSeconds() - openedCpu;
        ui::postMessage(watched->window(), ui::WM_CLOSE, 0, 0);
    }

    ui::LResult procedure(ui::Window w, unsigned message, ui::WParam wParam, ui::LParam lParam) {
        if (message == ui::WM_TIMER && watched && watched->corpus().built && firstPicture == 0) {
            pictureShown();
        }
        return ui::defWindowProc(w, message, wParam, lParam);
    }
};

int openBench(const std::string& path, int rounds) {
    const ui::BackendKind backend = ui::initialize();
    Lent lent;
    if (!lent.analyzer->loaded()) {
        std::fputs("no analyzer\n", stderr);
        return 3;
    }
    ui::registerClass({"benchOwner", ui::defWindowProc, {}, {}, ui::Cursor::Arrow});
    ui::CreateWindowParams params;
    params.className = "benchOwner";
    params.style = ui::kStyleSysMenu;
    params.clientWidth = 122;
    params.clientHeight = 150;
    params.x = params.y = 0;
    Owner state;
    state.window =
        ui::createWindow(params, [&state](ui::Window w, unsigned m, ui::WParam wp, ui::LParam lp) {
            return state.procedure(w, m, wp, lp);
        });
    ui::showWindow(state.window);
    ui::setTimer(state.window, 1, 10);
    const std::uint64_t size = fileSize(path);

    FileImage image;
    std::string error;
    if (!readFileImage(path, image, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::vector<double> builds, windows, buildsCpu, windowsCpu;
    for (int round = 0; round < rounds; ++round) {
        {
            Corpus corpus;
            const Clock::time_point start = Clock::now();
            const double startCpu = cpuSeconds();
            buildCorpus(corpus, image, static_cast<long long>(size), {}, *lent.analyzer);
            builds.push_back(secondsSince(start));
            buildsCpu.push_back(cpuSeconds() - startCpu);
        }
        AnalysisWindow window(lent.setting);
        state.watched = &window;
        state.firstPicture = 0;
        state.opened = Clock::now();
        state.openedCpu = cpuSeconds();
        if (backend == ui::BackendKind::Headless) {
            // No display: the first idle moment follows the first paint.
            ui::headless::whenIdle([&] { state.pictureShown(); });
        }
        window.load(path, size);
        window.run(state.window);
        state.watched = nullptr;
        windows.push_back(state.firstPicture);
        windowsCpu.push_back(state.firstPictureCpu);
        std::printf("round %d: build alone %.3f s (%.3f s CPU), window to its first full picture "
                    "%.3f s (%.3f s CPU)\n",
                    round + 1, builds.back(), buildsCpu.back(), windows.back(), windowsCpu.back());
        std::fflush(stdout);
    }
    ui::destroyWindow(state.window);
    ui::shutdown();
    const double ratio = median(windows) / median(builds);
    const double cpuRatio = median(windowsCpu) / median(buildsCpu);
    std::printf("backend: %s\n", backend == ui::BackendKind::Sdl ? "SDL2" : "headless");
    std::printf("median: build alone %.3f s (%.3f s CPU), window %.3f s (%.3f s CPU)\n",
                median(builds), median(buildsCpu), median(windows), median(windowsCpu));
    std::printf("ratio, wall clock: the window's first full picture takes %.3f times the build "
                "alone (target: at most 1.05) %s\n",
                ratio, ratio <= 1.05 ? "PASS" : "FAIL");
    std::printf("ratio, CPU time: %.3f\n", cpuRatio);
    return ratio <= 1.05 ? 0 : 1;
}

int memoryBench(const std::string& path, int openings) {
    ui::initialize(true);
    long afterClose[16] = {};
    {
        Lent lent;
        if (!lent.analyzer->loaded()) {
            std::fputs("no analyzer\n", stderr);
            return 3;
        }
        const long before = residentKb();
        std::printf("before the first opening: %ld MB\n", before / 1024);
        for (int i = 0; i < openings; ++i) {
            AnalysisWindow window(lent.setting);
            long open = 0;
            ui::headless::whenIdle([&] {
                open = residentKb();
                ui::postMessage(window.window(), ui::WM_CLOSE, 0, 0);
            });
            window.load(path, fileSize(path));
            window.run(ui::kNoWindow);
            afterClose[i] = residentKb();
            std::printf("opening %d: %ld MB open, %ld MB after the close\n", i + 1, open / 1024,
                        afterClose[i] / 1024);
        }
    }
    ui::shutdown();
    const double ratio =
        static_cast<double>(afterClose[openings - 1]) / static_cast<double>(afterClose[0]);
    // What matters is that openings do not pile up: the last close may not
    // keep more than 10 % above the first.
    const bool ok = ratio <= 1.10;
    std::printf("resident after close %d / after close 1: %.3f (target: at most 1.10) %s\n",
                openings, ratio, ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: analysis_window_open_bench open FILE [ROUNDS]\n"
                   "       analysis_window_open_bench memory FILE [OPENINGS]\n",
                   stderr);
        return 2;
    }
    const std::string mode = argv[1];
    const int count = argc > 3 ? std::clamp(std::atoi(argv[3]), 1, 16) : 3;
    if (mode == "open") {
        return openBench(argv[2], count);
    }
    if (mode == "memory") {
        return memoryBench(argv[2], count);
    }
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
}
