// The analysis window with the real ChaSen: opened and closed again three
// times (the sanitizer build's leak check watches), and the snapshot
// command's picture of a small file.
#include "analysis/analyzer/analyzer_binding.h"
#include "analysis_window/analysis_window.h"
#include "app/commands.h"
#include "app/program.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/headless.h"
#include "platform/ui/ui.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace qelvon {
namespace {

namespace fs = std::filesystem;

// The process id in the name keeps test processes that run at the same time from sharing a file.
// Only a path is made here, so the caller has to see to removing the file.
std::string scratch(const std::string& name) {
    return (fs::temp_directory_path() /
            ("qelvon-snapshot-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

TEST(AnalysisWindowWithChasen, OpensAndClosesThreeTimesReleasingEverything) {
    ASSERT_EQ(ui::initialize(true), ui::BackendKind::Headless);
    const std::string text = scratch("three.txt");
    // 吾輩は猫である。名前はまだ無い。
    std::ofstream(text, std::ios::binary)
        << "\x8c\xe1\x94\x79\x82\xcd\x94\x4c\x82\xc5\x82\xa0\x82\xe9\x81\x42"
           "\x96\xbc\x91\x4f\x82\xcd\x82\xdc\x82\xbe\x96\xb3\x82\xa2\x81\x42\n";
    {
        // This block ends the analyzer and then the theme, in reverse order of their making,
        // before ui::shutdown() is called below.
        Theme theme;
        std::unique_ptr<AnalyzerBinding> analyzer = AnalyzerBinding::findInstalled();
        ASSERT_TRUE(analyzer->loaded()) << "install chasen and ipadic";
        bool eggShown = false;
        AnalysisWindowSetting setting{theme, *analyzer, eggShown, {}};
        for (int opening = 0; opening < 3; ++opening) {
            AnalysisWindow window(setting);
            std::int32_t sentences = 0;
            // Registered before run(), which returns only once the window has closed. The count is
            // taken in here because the corpus is expected to be empty after run(); Esc then
            // closes the window.
            ui::headless::whenIdle([&] {
                sentences = window.corpus().sentenceCount;
                ui::headless::pressKey(window.window(), 27); // Esc
            });
            // 33 is the file's length in bytes: 16 characters of two bytes each and the newline.
            window.load(text, 33);
            EXPECT_EQ(window.run(ui::kNoWindow), 0);
            // Each of the two full stops (81 42) ends a sentence. The count starts at 0 in every
            // opening, so an idle call that never came would fail here too.
            EXPECT_EQ(sentences, 2) << opening;
            EXPECT_TRUE(window.corpus().sentences.empty());
            EXPECT_TRUE(window.fileImage().bytes.empty());
        }
    }
    ui::shutdown();
    std::remove(text.c_str());
}

TEST(AnalysisSnapshotCommand, DrawsTheWindowOfAFileAtTheSizeAskedFor) {
    Program program;
    const std::string text = scratch("neko.txt");
    // 吾輩は猫である。名前はまだ無い。
    std::ofstream(text, std::ios::binary)
        << "\x8c\xe1\x94\x79\x82\xcd\x94\x4c\x82\xc5\x82\xa0\x82\xe9\x81\x42"
           "\x96\xbc\x91\x4f\x82\xcd\x82\xdc\x82\xbe\x96\xb3\x82\xa2\x81\x42\n";
    const std::string png = scratch("out.png");
    // The last two arguments are the text to read and the picture to write.
    ASSERT_EQ(runSnapshotCommand(program, {"--window", "analysis", "--size", "600x300",
                                           "--sentence", "2", text, png}),
              0);
    gfx::Bitmap picture;
    ASSERT_TRUE(gfx::readPng(png, picture));
    EXPECT_EQ(picture.width(), 600);
    EXPECT_EQ(picture.height(), 300);
    // The tab strips' outline and the left pane's border are black; the
    // grid's first strip is the light colour.
    EXPECT_EQ(picture.at(50, 64), 0u);
    EXPECT_EQ(picture.at(128, 200), 0u);
    EXPECT_NE(picture.at(300, 70), gfx::kFaceColor);
    // The picture has to go before the next command, which is given the same output path:
    // otherwise the check that no file exists would find this one.
    std::remove(png.c_str());

    EXPECT_EQ(runSnapshotCommand(program, {"--window", "analysis", scratch("missing.txt"), png}),
              1);
    EXPECT_FALSE(fs::exists(png));
    std::remove(text.c_str());
}

} // namespace
} // namespace qelvon
