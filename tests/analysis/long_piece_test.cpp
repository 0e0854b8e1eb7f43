// A piece longer than 2 GiB: its recorded length does not fit 32 bits. The
// image is an untouched anonymous mapping (it reads as zeros and takes no
// memory) with only the bytes the test needs written.
#include "analysis/corpus/corpus.h"
#include "analysis/corpus/sentence_split.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/mman.h>

namespace qelvon {
namespace {

TEST(LongPiece, LengthOverTwoGibibytesIsRecordedWhole) {
    const std::size_t size = (std::size_t{1} << 31) + 100; // past INT32_MAX
    const std::size_t mapped = size + 8;
    void* memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    char* image = static_cast<char*>(memory);
    // "ab\n", then NULs to the end of the file: the second piece is the
    // NULs, the NUL after the file, its CR and its LF.
    std::memcpy(image, "ab\n", 3);
    image[size + 1] = '\x0D';
    image[size + 2] = '\x0A';

    struct Lengths : PieceSink {
        std::vector<std::int64_t> recorded;
        std::vector<std::size_t> bytes;
        void progress(int) override {}
        bool piece(std::string_view piece, std::int64_t recordedLength) override {
            recorded.push_back(recordedLength);
            bytes.push_back(piece.size());
            return true;
        }
    } sink;
    scanPieces(image, size, static_cast<long long>(size / 100), sink);
    munmap(memory, mapped);

    ASSERT_EQ(sink.recorded.size(), 2u);
    EXPECT_EQ(sink.recorded[0], 2); // one short: position 0 is not examined
    EXPECT_EQ(sink.recorded[1], static_cast<std::int64_t>(size - 3 + 3));
    EXPECT_EQ(sink.bytes[1], size - 3 + 3);
    EXPECT_GT(sink.recorded[1], INT32_MAX);
    // The spectrum takes 32 bits and counts everything above 255 as 255.
    EXPECT_EQ(spectrumLength(sink.recorded[1]), INT32_MAX);
    EXPECT_EQ(spectrumLength(300), 300);
}

} // namespace
} // namespace qelvon
