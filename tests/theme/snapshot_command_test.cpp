/*
 * Runs the snapshot command in-process and checks its exit codes: 2 for a wrong command line, 1
 * for a path it cannot write, 0 with a PNG that reads back. The picture is then judged by its
 * corner pixel and by counts of the Theme's colours.
 */
#include "app/commands.h"
#include "app/program.h"
#include "platform/gfx/device_context.h"
#include "theme/theme.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace qelvon {
namespace {

// Only builds a path; the process id keeps test processes running at once apart. With id 812,
// "demo.png" gives qelvon_snapshot_812demo.png.
std::string scratch(const char* name) {
    return (std::filesystem::temp_directory_path() /
            (std::string("qelvon_snapshot_") + std::to_string(::getpid()) + name))
        .string();
}

TEST(SnapshotCommand, UsageErrorsExitWithTwo) {
    Program program;
    // Two of these have the right number of arguments, but one has an empty path and the other an
    // unknown option.
    const Args cases[] = {
        {}, {"--demo"}, {"out.png"}, {"--demo", ""}, {"--demo", "a", "b"}, {"--other", "out.png"}};
    for (const Args& args : cases) {
        EXPECT_EQ(runSnapshotCommand(program, args), 2) << args.size();
    }
}

TEST(SnapshotCommand, AnUnwritablePathExitsWithOne) {
    Program program;
    EXPECT_EQ(runSnapshotCommand(program, {"--demo", "/nonexistent-folder/out.png"}), 1);
}

TEST(SnapshotCommand, WritesThePictureOnTheFaceColour) {
    Program program;
    const std::string path = scratch("demo.png");
    ASSERT_EQ(runSnapshotCommand(program, {"--demo", path}), 0);
    gfx::Bitmap picture;
    ASSERT_TRUE(gfx::readPng(path, picture));
    std::remove(path.c_str());
    ASSERT_GT(picture.width(), 64);
    ASSERT_GT(picture.height(), 42);
    EXPECT_EQ(picture.at(picture.width() - 1, picture.height() - 1), gfx::kFaceColor);
    // The Theme's colours appear as swatches, and text in the text colour.
    Theme theme;
    auto count = [&](gfx::ColorRef c) {
        int n = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                // The comparison adds 1 for a match and 0 otherwise.
                n += picture.at(x, y) == c;
            }
        }
        return n;
    };
    for (gfx::ColorRef c :
         {theme.lightBrush.color, theme.darkBrush.color, theme.accentPen.color, theme.textColor}) {
        EXPECT_GE(count(c), 200) << std::hex << c;
    }
}

} // namespace
} // namespace qelvon
