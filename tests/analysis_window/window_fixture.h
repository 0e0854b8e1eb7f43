// A fresh headless layer for each test, an owner window, files of the
// test's own, and the analysis window with a stand-in analyzer: each piece
// is cut at spaces into tokens whose part of speech is "pos/sub".
#pragma once

#include "analysis/analyzer/analyzer_binding.h"
#include "analysis_window/analysis_window.h"
#include "platform/ui/headless.h"
#include "platform/ui/ui.h"
#include "tests/analysis_window/corpus_fixture.h"
#include "theme/theme.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace qelvon::testing {

namespace fs = std::filesystem;

// The stand-in analyzer's output for a piece: a token per word.
inline std::string standInAnalysis(std::string_view piece) {
    std::string out;
    std::size_t end = piece.find_first_of("\r\n");
    std::string_view text = piece.substr(0, end);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t space = text.find(' ', start);
        if (space == std::string_view::npos) {
            space = text.size();
        }
        if (space > start) {
            out += token(std::string(text.substr(start, space - start)), "r", "pos/sub");
        }
        start = space + 1;
    }
    return out + "EOS\n";
}

class AnalysisWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ui::initialize(true), ui::BackendKind::Headless);
        dir_ = fs::temp_directory_path() /
               ("qelvon-analysis-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        ui::registerClass({"owner",
                           [this](ui::Window w, unsigned m, ui::WParam wp, ui::LParam lp) {
                               ownerMessages_.push_back(m);
                               return ui::defWindowProc(w, m, wp, lp);
                           },
                           {},
                           {},
                           ui::Cursor::Arrow});
        ui::CreateWindowParams params;
        params.className = "owner";
        params.clientWidth = 122;
        params.clientHeight = 150;
        params.style = ui::kStyleSysMenu;
        owner_ = ui::createWindow(params);
        ui::showWindow(owner_);
        ui::headless::runUntilIdle();
    }
    void TearDown() override {
        ui::destroyWindow(owner_);
        ui::shutdown();
        fs::remove_all(dir_);
    }

    std::string write(const std::string& name, const std::string& bytes) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path.string();
    }

    // A step the modal loop runs when it has nothing else to do.
    void then(std::function<void()> step) { ui::headless::whenIdle(std::move(step)); }

    // Opens the window on path (the counted size as the file's own) and
    // runs the steps queued before; returns when it closes, or when the
    // steps run out.
    std::intptr_t open(const std::string& path) {
        window_->load(path, fs::file_size(path));
        return window_->run(owner_);
    }

    // Opens the window on a file of the given bytes with the steps, each
    // run after the input of the one before was handled, then closes it
    // with Esc.
    void runSteps(const std::string& bytes, std::vector<std::function<void()>> steps) {
        const std::string path = write("steps.txt", bytes);
        for (auto& step : steps) {
            then(std::move(step));
        }
        then([&] {
            ui::headless::advanceClock(1000);
            ui::headless::pressKey(dialog(), ui::VK_ESCAPE);
        });
        EXPECT_EQ(open(path), 0);
    }

    // A new window object, as the next press of Space makes.
    void reopenObject() { window_ = std::make_unique<AnalysisWindow>(setting_); }

    ui::Window dialog() const { return window_->window(); }
    AnalysisViewState& state() { return window_->viewState(); }

    // Starts recording what the dialog draws.
    std::vector<gfx::DrawCall>& record() {
        calls_.clear();
        ui::headless::recordDrawCalls(dialog(), &calls_);
        return calls_;
    }

    // The input of a step is delivered after it: these queue a step that
    // gives the input and one that checks what came of it.
    void input(std::function<void()> give, std::function<void()> check) {
        then(std::move(give));
        then(std::move(check));
    }

    Theme theme_;
    int analyzed_ = 0; // pieces the stand-in analyzer was given
    std::unique_ptr<AnalyzerBinding> analyzer_ =
        AnalyzerBinding::standIn(AnalyzerKind::Newer, [this](std::string_view piece) {
            ++analyzed_;
            return std::optional<std::string>(standInAnalysis(piece));
        });
    bool eggShown_ = false;
    std::vector<std::vector<std::int32_t>> spectraOpened_;
    AnalysisWindowSetting setting_{theme_, *analyzer_, eggShown_,
                                   [this](ui::Window, std::span<const std::int32_t> lengths) {
                                       spectraOpened_.emplace_back(lengths.begin(), lengths.end());
                                   }};
    std::unique_ptr<AnalysisWindow> window_ = std::make_unique<AnalysisWindow>(setting_);
    ui::Window owner_ = ui::kNoWindow;
    std::vector<unsigned> ownerMessages_;
    fs::path dir_;
    std::vector<gfx::DrawCall> calls_;
};

} // namespace qelvon::testing
