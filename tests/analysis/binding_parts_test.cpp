// The pieces of the analyzer binding that need no library: the argument
// vector, the chunks of a long piece and the newer library's output format.
#include "analysis/analyzer_arguments.h"
#include "analysis/analyzer_chunks.h"
#include "analysis/analyzer_output.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <string>

namespace qelvon {
namespace {

TEST(AnalyzerArguments, VectorAsTheLibraryExpectsIt) {
    AnalyzerArguments arguments;
    buildAnalyzerArguments(arguments, "/home/user", kOutputOption);
    EXPECT_STREQ(arguments.vector[0], "/home/user\\exe.exe");
    EXPECT_STREQ(arguments.vector[1], "-F%m\\t%y1\\t%U(%P/)\\t%T\\t%F \\n");
    EXPECT_STREQ(arguments.vector[2], "");
    EXPECT_STREQ(arguments.vector[3], "");
    EXPECT_EQ(arguments.vector[4], nullptr);
}

TEST(AnalyzerArguments, LongDirectoryIsCutAndStaysTerminated) {
    AnalyzerArguments arguments;
    buildAnalyzerArguments(arguments, std::string(2000, 'd'), kOutputOption);
    EXPECT_EQ(std::string(arguments.vector[0]), std::string(1023, 'd'));
    EXPECT_EQ(arguments.buffers[0].back(), '\0');
}

TEST(AnalyzerArguments, NewerOptionOnlyAddsTheFallbackBytes) {
    std::string newer = kNewerOutputOption;
    std::string withoutFallbacks;
    for (char c : newer) {
        if (c != kFormatFallback) {
            withoutFallbacks += c;
        }
    }
    EXPECT_EQ(withoutFallbacks, kOutputOption);
    EXPECT_NE(newer.find("%T\x01"), std::string::npos);
    EXPECT_NE(newer.find("%F\x01"), std::string::npos);
}

struct FallbackCase {
    const char* name;
    friend void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }
    std::string raw;
    std::string expected;
};

class FallbackTest : public testing::TestWithParam<FallbackCase> {};

TEST_P(FallbackTest, Removed) {
    std::string out = "kept:";
    appendWithoutFallbacks(GetParam().raw, out);
    EXPECT_EQ(out, "kept:" + GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FallbackTest,
    testing::Values(
        FallbackCase{"BothMissing", "n\tr\tp\t\x01\t\x01 \nEOS\n", "n\tr\tp\t\t \nEOS\n"},
        FallbackCase{"BothPresent", "d\tr\tp\tt\tf \nEOS\n", "d\tr\tp\tt\tf \nEOS\n"},
        FallbackCase{"TypeMissingOnly", "d\tr\tp\t\x01\tf \n", "d\tr\tp\t\tf \n"},
        // The byte stays where it is text: in a surface form or reading,
        // or as part of a longer value.
        FallbackCase{"SurfaceFormKept", "\x01\t\t?\t\x01\t\x01 \n", "\x01\t\t?\t\t \n"},
        FallbackCase{"LongerValueKept", "a\tr\tp\t\x01x\tx\x01 \n", "a\tr\tp\t\x01x\tx\x01 \n"},
        FallbackCase{"LineWithoutLineFeed", "a\tr\tp\t\x01\t\x01 ", "a\tr\tp\t\t "},
        FallbackCase{"OneTabOnly", "\x01\t\x01 \n", "\x01\t\x01 \n"},
        FallbackCase{"Empty", "", ""}),
    CaseName());

TEST(ChunkOutputs, ClosingLineRemoved) {
    EXPECT_EQ(withoutClosingEos("a\tb\nEOS\n"), "a\tb\n");
    EXPECT_EQ(withoutClosingEos("EOS\n"), "");
    EXPECT_EQ(withoutClosingEos("a\nxEOS\n"), "a\nxEOS\n");
    EXPECT_EQ(withoutClosingEos("a\nEOS"), "a\nEOS");
}

std::string joined(const std::vector<std::string_view>& chunks) {
    std::string all;
    for (std::string_view chunk : chunks) {
        all.append(chunk);
    }
    return all;
}

TEST(Chunks, TextWithinTheLimitIsOneChunk) {
    std::string text(8000, 'a');
    std::vector<std::string_view> chunks = cutIntoChunks(text);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].size(), 8000u);
    EXPECT_TRUE(cutIntoChunks("").empty());
}

TEST(Chunks, CutBetweenCharactersWhenNoPunctuationIsNear) {
    std::string text;
    for (int i = 0; i < 100000; ++i) {
        text += "\xe3\x81\x82"; // あ
    }
    std::vector<std::string_view> chunks = cutIntoChunks(text);
    EXPECT_EQ(joined(chunks), text);
    for (std::string_view chunk : chunks) {
        EXPECT_LE(chunk.size(), kAnalyzerChunkLimit);
        EXPECT_EQ(chunk.size() % 3, 0u) << "a character was split";
    }
    EXPECT_EQ(chunks[0].size(), 7998u);
}

TEST(Chunks, CutAfterTheLastPunctuationInTheSecondHalf) {
    std::string text = std::string(5000, 'a') + "\xe3\x80\x81" + std::string(2000, 'b') + " " +
                       std::string(5000, 'c');
    std::vector<std::string_view> chunks = cutIntoChunks(text);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].size(), 5000u + 3u + 2000u + 1u); // after the space
    EXPECT_EQ(joined(chunks), text);

    // Punctuation only in the first half is too far back: cut at the limit.
    std::string early = std::string(100, 'a') + "\xe3\x80\x81" + std::string(9000, 'b');
    EXPECT_EQ(cutIntoChunks(early)[0].size(), kAnalyzerChunkLimit);
}

TEST(Chunks, BytesThatAreNotUtf8CountAsCharacters) {
    std::string text(9000, '\x80');
    std::vector<std::string_view> chunks = cutIntoChunks(text);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].size(), 8000u);
    EXPECT_EQ(chunks[1].size(), 1000u);
}

} // namespace
} // namespace qelvon
