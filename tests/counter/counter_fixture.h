// A fresh headless layer and a started counter window for each test, with
// files in a directory of the test's own.
#pragma once

#include "analysis/analyzer/analyzer_binding.h"
#include "counter_window/counter_window.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/headless.h"
#include "platform/ui/ui.h"
#include "theme/theme.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace qelvon::testing {

namespace fs = std::filesystem;

// A text drawn, as the recorder gives it.
struct DrawnText {
    // Part of the equality too: the same words at the same point with another alignment are a
    // different text. For Center, x is the centre line, not the left edge.
    gfx::HorizontalAlign align;
    int x;
    int y;
    std::string text;
    friend bool operator==(const DrawnText&, const DrawnText&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DrawnText. The text goes out as its raw bytes, which for Japanese are CP932.
inline void PrintTo(const DrawnText& t, std::ostream* out) {
    const char* align = t.align == gfx::HorizontalAlign::Left    ? "left"
                        : t.align == gfx::HorizontalAlign::Right ? "right"
                                                                 : "centre";
    *out << align << " (" << t.x << ", " << t.y << ") \"" << t.text << "\"";
}

// Keeps the drawing order, which tests rely on when they pick a text by index.
inline std::vector<DrawnText> textsOf(const std::vector<gfx::DrawCall>& calls) {
    std::vector<DrawnText> texts;
    for (const gfx::DrawCall& call : calls) {
        if (call.op == gfx::DrawCall::Op::TextOut) {
            texts.push_back({call.align, call.to.x, call.to.y, call.text});
        }
    }
    return texts;
}

inline std::vector<gfx::DrawCall> only(const std::vector<gfx::DrawCall>& calls,
                                       gfx::DrawCall::Op op) {
    std::vector<gfx::DrawCall> kept;
    for (const gfx::DrawCall& call : calls) {
        if (call.op == op) {
            kept.push_back(call);
        }
    }
    return kept;
}

// A test that needs its own opener_ or analyzer_ sets it before start(), which hands both to the
// window.
class CounterWindowTest : public ::testing::Test {
protected:
    // A failed assertion here skips the test's body, but TearDown still runs.
    void SetUp() override {
        ASSERT_EQ(ui::initialize(true), ui::BackendKind::Headless);
        // The process id keeps test processes running side by side apart, the test name the tests
        // within one.
        dir_ = fs::temp_directory_path() /
               ("qelvon-counter-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        // The stand-in library first on the search path.
        analyzer_ = AnalyzerBinding::findInstalled();
    }
    void TearDown() override {
        // The recorder holds a pointer to calls_, so it is detached before the window and the
        // fixture go.
        ui::headless::recordDrawCalls(window_, nullptr);
        // The window was built on the analyzer and the backend, so it goes before both.
        counter_.reset();
        analyzer_.reset();
        ui::shutdown();
        fs::remove_all(dir_);
    }

    // An empty path starts with no file. A failed assertion leaves only this function, not the
    // calling test.
    void start(const std::string& path = "") {
        counter_ = std::make_unique<CounterWindow>(theme_, *analyzer_);
        counter_->setAnalysisWindowOpener(opener_);
        ASSERT_TRUE(counter_->open(path));
        window_ = counter_->window();
        ui::headless::runUntilIdle();
    }

    // The counter window's own parts, as the tests reach them.
    CounterState& counterState() { return counter_->state(); }
    bool countFile(const std::string& path) { return counter_->countFile(path); }
    bool paintCounter(CounterStage stage) { return counter_->paintCounter(stage); }
    int runCounterLoop() { return counter_->run(); }

    // Replaces the whole content of an existing file. Binary mode keeps the bytes as given, and
    // the temporary stream closes before the path is returned.
    std::string write(const std::string& name, const std::string& bytes) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path.string();
    }

    // Starts recording what the window draws from now on.
    std::vector<gfx::DrawCall>& record() {
        // Each call reuses the one vector, so a reference from an earlier call sees its contents
        // replaced.
        calls_.clear();
        ui::headless::recordDrawCalls(window_, &calls_);
        return calls_;
    }

    const gfx::Bitmap& pixels() { return ui::headless::pixels(window_); }

    Theme theme_;
    std::unique_ptr<AnalyzerBinding> analyzer_;
    CounterWindow::AnalysisWindowOpener opener_; // given to the window at start
    std::unique_ptr<CounterWindow> counter_;
    ui::Window window_ = ui::kNoWindow;
    fs::path dir_;
    std::vector<gfx::DrawCall> calls_;
};

} // namespace qelvon::testing
