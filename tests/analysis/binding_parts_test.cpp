// The pieces of the analyzer binding that need no library: the argument
// vector, the chunks of a long piece and the newer library's output format.
#include "analysis/analyzer/analyzer_arguments.h"
#include "analysis/analyzer/analyzer_chunks.h"
#include "analysis/analyzer/analyzer_output.h"
#include "analysis/analyzer/cp932_round_trip.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include "analysis/analyzer/dictionary_vocabulary.h"
#include "platform/text/cp932.h"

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

TEST(AnalyzerArguments, NewerOptionWritesTheLastTwoFieldsUnderACondition) {
    std::string newer = kNewerOutputOption;
    std::string plain = kOutputOption;
    // The first three fields as in the plain option; then, for a word that
    // conjugates, type and form each with the fallback byte after it, and
    // for any other word an empty type, a tab, an empty form and a space.
    std::string common = "-F%m\\t%y1\\t%U(%P/)\\t";
    EXPECT_TRUE(plain.starts_with(common));
    EXPECT_EQ(newer, common + "%?T/%T\x01\\t%F\x01 /\\t /\\n");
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

TEST(Chunks, Cp932TextIsCutBetweenItsCharacters) {
    // For the older library: "ア" is 0x83 0x41 in CP932, and a cut by UTF-8
    // rules would fall between the two bytes.
    std::string text = "a";
    for (int i = 0; i < 6000; ++i) {
        text += "\x83\x41";
    }
    std::vector<std::string_view> chunks =
        cutIntoChunks(text, kAnalyzerChunkLimit, ChunkEncoding::Cp932);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].size(), 7999u);
    EXPECT_EQ(joined(chunks), text);
    // 、 (0x81 0x41) in the second half is a place to cut after.
    std::string stop = std::string(5000, 'x') + "\x81\x41" + std::string(5000, 'y');
    EXPECT_EQ(cutIntoChunks(stop, kAnalyzerChunkLimit, ChunkEncoding::Cp932)[0].size(), 5002u);
}

TEST(Chunks, BytesThatAreNotUtf8CountAsCharacters) {
    std::string text(9000, '\x80');
    std::vector<std::string_view> chunks = cutIntoChunks(text);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].size(), 8000u);
    EXPECT_EQ(chunks[1].size(), 1000u);
}

// The round trip with CP932 as Windows decodes it and in the vocabulary of
// Debian's dictionary.
const text::Vocabulary kVocabularies[] = {text::Vocabulary(), eucJpConvertedDictionary()};

TEST(RoundTrip, EveryByteComesBackAsItWas) {
    for (std::string piece : {
             std::string("\x94\x4c\x80\xff\x82\xa0"), // 猫, two bytes that are not CP932, あ
             std::string("\x87\x90\x87\x90"),         // ≒ in its NEC code
             std::string("\x81\xe0"),                 // ≒ in its JIS code
             std::string("\x87\x90\x81\xe0\x87\x90"), // both
             std::string("\xed\x40\xfa\x5c\xed\x40"), // 纊 in its NEC-selected and IBM code
             // A lead byte without a valid trail before a duplicate: with
             // the duplicate's other code the lead byte would pair up.
             std::string("\xee\xee\xee\xa2"),
             // The characters the dictionary spells otherwise, ￢ in all
             // three codes.
             std::string("1\x81\x60"
                         "3\x81\x7c\x81\x61\x81\x91\x81\x92\x81\xca\xee\xf9\xfa\x54"
                         "\x81\x5c\\~"),
         }) {
        for (const text::Vocabulary& vocabulary : kVocabularies) {
            Cp932RoundTrip roundTrip(piece, vocabulary);
            EXPECT_EQ(roundTrip.toCp932(roundTrip.utf8()), piece);
            // Converted in its own memory: the writing never overtakes the
            // reading, also where a stand-in or a duplicate shrinks.
            EXPECT_EQ(roundTrip.toCp932InPlace(std::string(roundTrip.utf8())), piece);
        }
    }
}

TEST(RoundTrip, ByteThatIsNotCp932NeverTakesTheNextCharacterAlong) {
    // A UTF-8 reader takes a byte from 0xC0 on as the start of a character
    // and the bytes after it as its rest. Such a byte that is not CP932 must
    // not reach the analyzer bare, or the character after it is read into
    // it and comes back as broken UTF-8 bytes.
    for (std::string piece : {
             std::string("\xeb\x82\xa0"),     // 0xEB (no CP932 lead byte), あ
             std::string("\xff\x94\x4c"),     // 0xFF, 猫
             std::string("\xe0\xfd\x82\xa0"), // a lead byte and a byte that is no trail, あ
             std::string("\xfc\xfc\x81\x40"), // an unassigned pair, the ideographic space
         }) {
        Cp932RoundTrip roundTrip(piece);
        const std::string& utf8 = roundTrip.utf8();
        const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
        for (std::size_t i = 0; i < utf8.size();) {
            text::Utf8Char c = text::decodeUtf8(p + i, utf8.size() - i);
            EXPECT_TRUE(p[i] < 0xC0 || c.length != 0)
                << "bare byte " << static_cast<int>(p[i]) << " at " << i;
            i += c.length == 0 ? 1 : c.length;
        }
        EXPECT_EQ(roundTrip.toCp932(utf8), piece);
        EXPECT_EQ(roundTrip.toCp932InPlace(std::string(utf8)), piece);
    }
}

TEST(RoundTrip, ConvertsLikeThePlatformConversion) {
    std::string all;
    for (char32_t c = 1; c < 0x10000; ++c) {
        if (c < 0xD800 || c > 0xDFFF) {
            text::appendUtf8(all, c);
        }
    }
    all += "\x80\xff\xc3\xe3\x81"; // bytes that are not UTF-8, one cut character
    EXPECT_EQ(Cp932RoundTrip("x").toCp932(all), text::utf8ToCp932(all, text::Invalid::PassThrough));

    // In the dictionary's vocabulary its own spellings read as the CP932
    // characters they stand for; everything else as before.
    const text::Vocabulary& dictionary = eucJpConvertedDictionary();
    std::string asWindows;
    for (char32_t c = 1; c < 0x10000; ++c) {
        if (c < 0xD800 || c > 0xDFFF) {
            text::appendUtf8(asWindows, dictionary.fromText(c));
        }
    }
    asWindows += "\x80\xff\xc3\xe3\x81";
    EXPECT_EQ(Cp932RoundTrip("x", dictionary).toCp932(all),
              text::utf8ToCp932(asWindows, text::Invalid::PassThrough));
    EXPECT_EQ(Cp932RoundTrip("x", dictionary).toCp932InPlace(std::string(all)),
              text::utf8ToCp932(asWindows, text::Invalid::PassThrough));
}

TEST(RoundTrip, DictionarySpellingsGoOutAndComeBack) {
    const text::Vocabulary& dictionary = eucJpConvertedDictionary();
    // ～ － ∥ ￠ ￡ ￢ go as the dictionary knows them.
    Cp932RoundTrip out("\x81\x60\x81\x7c\x81\x61\x81\x91\x81\x92\x81\xca", dictionary);
    EXPECT_EQ(out.utf8(), "\u301C\u2212\u2016\u00A2\u00A3\u00AC");
    // All nine of its spellings come back with the codes glibc writes.
    EXPECT_EQ(Cp932RoundTrip("x", dictionary)
                  .toCp932("\u2212\u301C\u2016\u2014\u00A2\u00A3\u00AC\u00A5\u203E"),
              "\x81\x7c\x81\x60\x81\x61\x81\x5c\x81\x91\x81\x92\x81\xca\\~");
    // ￢ in its IBM code comes back in it, wherever the output writes it.
    Cp932RoundTrip ibm("\xfa\x54", dictionary);
    EXPECT_EQ(ibm.toCp932(ibm.utf8() + "\t\u00AC\n"), "\xfa\x54\t\xfa\x54\n");
}

TEST(RoundTrip, OutputAroundTheCharactersUsesThePiecesCodes) {
    Cp932RoundTrip roundTrip("\x87\x90");
    std::string output = roundTrip.utf8() + "\t\t" + text::cp932ToUtf8("\x96\xa2") + "\n";
    EXPECT_EQ(roundTrip.toCp932(output), "\x87\x90\t\t\x96\xa2\n");
    // More occurrences than the piece has take its last code again.
    EXPECT_EQ(roundTrip.toCp932(roundTrip.utf8() + roundTrip.utf8()), "\x87\x90\x87\x90");
    // Without such a character in the piece, the usual code.
    EXPECT_EQ(Cp932RoundTrip("x").toCp932(roundTrip.utf8()), "\x81\xe0");
}

} // namespace
} // namespace qelvon
