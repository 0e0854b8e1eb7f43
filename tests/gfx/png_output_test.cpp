// What a picture written to a path does to what the path names: a failed
// write removes nothing the program did not create, a device or a FIFO is
// written straight through, a link stays a link.
#include "platform/gfx/device_context.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace gfx {
namespace {

namespace fs = std::filesystem;

class PngOutputTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(folder_.path().empty()); }

    std::string at(const char* name) const { return folder_.at(name); }
    // A character device of the test's own: 1,7 is the full device (every
    // write fails with ENOSPC), 1,3 the null device.
    bool makeDevice(const char* name, unsigned minor) const {
        return ::mknod(at(name).c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
    }
    // The names in the folder: what a write left behind.
    std::vector<std::string> names() const { return folder_.names(); }
    static Bitmap picture() { return Bitmap(4, 3); }

    test_support::ScratchFolder folder_{"qelvon_png_output"};
};

const char kPngSignature[] = "\x89PNG\r\n\x1a\n";

TEST_F(PngOutputTest, AFailingDeviceOrALinkToItIsKeptAndNothingIsLeftBeside) {
    if (!makeDevice("full", 7)) {
        GTEST_SKIP() << "no device nodes here (not root?)";
    }
    fs::create_symlink("full", at("link"));
    for (const char* name : {"full", "link"}) {
        EXPECT_FALSE(writePng(picture(), at(name))) << name;
        struct stat status {};
        ASSERT_EQ(::stat(at("full").c_str(), &status), 0) << name;
        EXPECT_TRUE(S_ISCHR(status.st_mode)) << name;
        EXPECT_TRUE(fs::is_symlink(at("link"))) << name;
        EXPECT_EQ(names(), (std::vector<std::string>{"full", "link"})) << name;
    }
}

TEST_F(PngOutputTest, AWorkingDeviceIsWrittenStraightThrough) {
    if (!makeDevice("null", 3)) {
        GTEST_SKIP() << "no device nodes here (not root?)";
    }
    EXPECT_TRUE(writePng(picture(), at("null")));
    struct stat status {};
    ASSERT_EQ(::stat(at("null").c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    EXPECT_EQ(names(), std::vector<std::string>{"null"});
}

TEST_F(PngOutputTest, AFifoWithoutAReaderFailsAtOnceAndOneWithAReaderGetsThePicture) {
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(writePng(picture(), at("fifo")));
    EXPECT_TRUE(fs::is_fifo(at("fifo")));

    // A reader that is there before the write (a small picture fits in the
    // FIFO's buffer).
    const int reader = ::open(at("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(writePng(picture(), at("fifo")));
    char read[8] = {};
    EXPECT_EQ(::read(reader, read, sizeof read), 8);
    ::close(reader);
    EXPECT_EQ(std::string(read, 8), std::string(kPngSignature, 8));
    EXPECT_TRUE(fs::is_fifo(at("fifo")));
    EXPECT_EQ(names(), std::vector<std::string>{"fifo"});
}

TEST_F(PngOutputTest, ALinkToAFileOrToNothingStaysAndTheFileItLeadsToGetsThePicture) {
    std::ofstream(at("old.png")) << "old";
    ::chmod(at("old.png").c_str(), 0640);
    fs::create_symlink("old.png", at("to-old"));
    fs::create_symlink("new.png", at("to-new"));
    ASSERT_TRUE(writePng(picture(), at("to-old")));
    ASSERT_TRUE(writePng(picture(), at("to-new")));
    for (const char* link : {"to-old", "to-new"}) {
        EXPECT_TRUE(fs::is_symlink(at(link))) << link;
        Bitmap back;
        EXPECT_TRUE(readPng(at(link), back)) << link;
        EXPECT_EQ(back.width(), 4) << link;
    }
    EXPECT_EQ(fs::status(at("old.png")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(names(), (std::vector<std::string>{"new.png", "old.png", "to-new", "to-old"}));
}

TEST_F(PngOutputTest, AFolderOrALinkLoopFailsAndStays) {
    fs::create_directory(at("folder"));
    fs::create_symlink("loop", at("loop"));
    EXPECT_FALSE(writePng(picture(), at("folder")));
    EXPECT_FALSE(writePng(picture(), at("loop")));
    EXPECT_TRUE(fs::is_directory(at("folder")));
    EXPECT_TRUE(fs::is_symlink(at("loop")));
    EXPECT_EQ(names(), (std::vector<std::string>{"folder", "loop"}));
}

} // namespace
} // namespace gfx
