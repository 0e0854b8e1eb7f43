// Counting a file block by block, with the reading a few blocks ahead on a
// thread of its own: every block must reach the counter once, whole and in
// order, whatever the block size.
#include "counting/counting_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace qelvon {
namespace {

TEST(CountingFile, CountsTheSameInBlocksOfAnySizeAsInOne) {
    // Text whose tally changes if any block is lost, repeated or overwritten
    // before it is counted: a mix of double-byte, ASCII and half-width text
    // with lead bytes split across block edges.
    std::mt19937 random(7);
    const std::vector<std::string> pieces = {"\x82\xa0", "\x93\xfa", "abc ",     "\xb1",
                                             "\r\n",     "\x83\x41", "\x98\x9f", "\x81\x42"};
    std::string bytes;
    while (bytes.size() < 3'000'000) {
        bytes += pieces[random() % pieces.size()];
    }
    const auto path = std::filesystem::temp_directory_path() /
                      ("qelvon-counting-file-" + std::to_string(::getpid()));
    std::ofstream(path, std::ios::binary) << bytes;

    CharCounter whole;
    whole.feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    whole.finish();

    for (std::size_t blockSize : {std::size_t{1} << 20, std::size_t{4096}, std::size_t{777}}) {
        CountingFile file(path.c_str());
        ASSERT_TRUE(file.isOpen());
        CharCounter counter;
        std::uint64_t blocks = 0;
        EXPECT_EQ(file.countInto(
                      counter, [&] { ++blocks; }, blockSize),
                  0);
        EXPECT_EQ(counter.tally(), whole.tally()) << "blocks of " << blockSize;
        EXPECT_EQ(counter.reads(), bytes.size() + 1);
        EXPECT_EQ(blocks, (bytes.size() + blockSize - 1) / blockSize + 1) << "and the end";
    }
    std::filesystem::remove(path);
}

// A reader that gives up stops the reading at the block it is at: nothing
// more is read, the counter is not finished, and the caller is told.
TEST(CountingFile, StoppingEndsTheReadingAtOnce) {
    const std::string path = std::filesystem::temp_directory_path() /
                             ("qelvon-counting-stop-" + std::to_string(::getpid()));
    std::ofstream(path, std::ios::binary) << std::string(100000, 'a');
    CountingFile file(path.c_str());
    ASSERT_TRUE(file.isOpen());
    EncodedCharCounter counter;
    int blocks = 0;
    EXPECT_EQ(file.countInto(
                  counter,
                  [&] {
                      if (++blocks == 3) {
                          file.stop();
                      }
                  },
                  1000),
              ECANCELED);
    EXPECT_EQ(blocks, 3);
    EXPECT_EQ(counter.bytesRead(), 3000u);
    EXPECT_EQ(counter.reads(), 3000u) << "no end of the file was read";
    std::filesystem::remove(path);
}

TEST(CountingFile, RefusesADirectoryAndAMissingFile) {
    CountingFile folder(std::filesystem::temp_directory_path().c_str());
    EXPECT_FALSE(folder.isOpen());
    EXPECT_EQ(folder.error(), EISDIR);
    CountingFile missing("/no/such/file/here");
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ(missing.error(), ENOENT);
}

} // namespace
} // namespace qelvon
