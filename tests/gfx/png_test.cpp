/*
 * Writes a small bitmap to disk as PNG, reads it back and compares the pixels, then checks that
 * both directions return false on input they cannot handle.
 */
#include "platform/gfx/device_context.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace gfx {
namespace {

// The process id in the name keeps test processes running side by side from sharing a file.
std::string scratch(const char* name) {
    return (std::filesystem::temp_directory_path() /
            (std::string("qelvon_gfx_") + std::to_string(::getpid()) + name))
        .string();
}

TEST(Png, WritesEveryPixelAndReadsItBack) {
    Bitmap b(3, 2);
    const ColorRef colours[] = {0x000000FF, 0x0000FF00, 0x00FF0000,
                                0x00000000, 0x00FFFFFF, 0x00C8D0D4};
    for (int i = 0; i < 6; ++i) {
        // Index 4 lands in row 1, column 1; the reading loop below uses the same mapping.
        b.row(i / 3)[i % 3] = colours[i];
    }
    const std::string path = scratch("roundtrip.png");
    ASSERT_TRUE(writePng(b, path));
    Bitmap back;
    ASSERT_TRUE(readPng(path, back));
    // Removed before the size checks, so a mismatch there leaves no file behind.
    std::remove(path.c_str());
    ASSERT_EQ(back.width(), 3);
    ASSERT_EQ(back.height(), 2);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(back.at(i % 3, i / 3), colours[i]) << i;
    }
}

TEST(Png, FailsCleanlyOnAPathThatCannotBeWrittenOrAFileThatIsNoPng) {
    Bitmap b(2, 2);
    EXPECT_FALSE(writePng(b, "/nonexistent-folder/out.png"));
    // An empty bitmap must be refused without leaving a file, which the next check confirms.
    EXPECT_FALSE(writePng(Bitmap(), scratch("empty.png")));
    EXPECT_FALSE(std::filesystem::exists(scratch("empty.png")));
    const std::string text = scratch("not.png");
    // The temporary stream closes at the end of this statement, so the text is written out before
    // readPng opens the file.
    std::ofstream(text) << "not a picture";
    Bitmap back;
    EXPECT_FALSE(readPng(text, back));
    std::remove(text.c_str());
    EXPECT_FALSE(readPng("/nonexistent-folder/in.png", back));
}

} // namespace
} // namespace gfx
