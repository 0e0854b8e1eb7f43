#include "analysis/corpus/corpus_builder.h"
#include "analysis/corpus/file_image.h"
#include "platform/text/cp932.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace qelvon {
namespace {

TEST(FileImage, TerminatorLayout) {
    FileImage image = makeFileImage("ab");
    // The size counts the file's own bytes, 2 here, although the buffer holds 10: the tail of NUL,
    // CR, LF and five NULs is not included. Code that wants the file's text must stop at size.
    EXPECT_EQ(image.size, 2u);
    // The length 10 is given because the literal contains NULs; without it the string would end
    // after "ab".
    EXPECT_EQ(std::string(image.bytes.begin(), image.bytes.end()),
              std::string("ab\0\r\n\0\0\0\0\0", 10));
}

TEST(FileImage, ReadsRawBytes) {
    std::filesystem::path path = std::filesystem::temp_directory_path() / "qelvon_image_test.txt";
    std::string contents("\x82\xa0\0\r\n\xff", 6);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is read back. Binary mode keeps the CR LF pair as written.
    std::ofstream(path, std::ios::binary) << contents;
    FileImage image;
    std::string error;
    ASSERT_TRUE(readFileImage(path.string(), image, error)) << error;
    EXPECT_EQ(image.size, 6u);
    EXPECT_EQ(std::string(image.bytes.data(), 6), contents);
    std::filesystem::remove(path);
}

TEST(FileImage, MissingFileAndDirectoryAreErrors) {
    FileImage image;
    std::string error;
    EXPECT_FALSE(readFileImage("/nonexistent/qelvon/file.txt", image, error));
    EXPECT_NE(error.find("/nonexistent/qelvon/file.txt"), std::string::npos);
    EXPECT_NE(error.find("No such file"), std::string::npos);
    // Cleared so that the next check cannot pass on the message of the first failure.
    error.clear();
    EXPECT_FALSE(readFileImage(std::filesystem::temp_directory_path().string(), image, error));
    EXPECT_NE(error.find("directory"), std::string::npos);
}

TEST(FileImage, ADeviceIsRefusedInsteadOfReadForever) {
    FileImage image;
    std::string error;
    // /dev/zero never reports an end of file, so the refusal has to come before any attempt to
    // read to the end.
    EXPECT_FALSE(readFileImage("/dev/zero", image, error));
    EXPECT_NE(error.find("/dev/zero: is a device"), std::string::npos) << error;
}

// A FIFO is refused by what was opened, not by a look at the path before
// it: the open does not wait for a writer (none ever comes here).
TEST(FileImage, AFifoIsRefusedWithoutWaitingForAWriter) {
    std::string folder =
        (std::filesystem::temp_directory_path() / "qelvon_image_fifo_XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string fifo = folder + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    FileImage image;
    std::string error;
    EXPECT_FALSE(readFileImage(fifo, image, error));
    EXPECT_EQ(error, fifo + ": is a FIFO, not a text file");
    std::filesystem::remove_all(folder);
}

// A file whose image cannot be held (a sparse file of 8 TiB): the
// allocation's failure reaches the caller, which says that memory ran out,
// and the file is closed all the same: every Space over such a file left
// one open before.
TEST(FileImage, AFileTooLargeToHoldIsClosedWhenTheImageCannotBeHad) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reports an allocation that size instead of failing it";
#endif
    std::string folder =
        (std::filesystem::temp_directory_path() / "qelvon_image_large_XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string path = folder + "/large.txt";
    ASSERT_EQ(::truncate((std::ofstream(path), path.c_str()), 8LL << 40), 0)
        << "no sparse file of 8 TiB here";
    auto openFiles = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator());
    };
    const auto before = openFiles();
    FileImage image;
    std::string error;
    bool threw = false;
    try {
        readFileImage(path, image, error);
    } catch (const std::bad_alloc&) {
        threw = true;
    }
    EXPECT_TRUE(threw) << "an image of 8 TiB was had";
    EXPECT_EQ(openFiles(), before) << "the file was left open";
    std::filesystem::remove_all(folder);
}

// 吾輩は猫である。名前はまだ無い。 and a second line with 〜, ①, ｱ, in the
// bytes each encoding gives them (〜 is A1C1 in EUC-JP, FF5E in CP932's
// Unicode).
const char kUtf8Text[] = "吾輩は猫である。名前はまだ無い。\r\n～①ｱ abc\n";
const char kEucJpText[] = "\xB8\xE3\xC7\xDA\xA4\xCF\xC7\xAD\xA4\xC7\xA4\xA2\xA4\xEB\xA1\xA3"
                          "\xCC\xBE\xC1\xB0\xA4\xCF\xA4\xDE\xA4\xC0\xCC\xB5\xA4\xA4\xA1\xA3\r\n"
                          "\xA1\xC1\xAD\xA1\x8E\xB1 abc\n";

// Writes the byte order mark and then the low byte of each unit before the high one, whatever the
// byte order of the machine: u'a' (0x0061) becomes 61 00.
std::string utf16le(std::u16string_view units) {
    std::string out = "\xFF\xFE";
    for (char16_t u : units) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

// Stands in for the analyser. It answers with one token line, whose surface is the first two bytes
// of the piece, and the closing line. Two bytes hold one double-byte CP932 character, and a
// shorter piece is used whole. The answer depends on the piece alone, so equal images must give
// equal corpora.
std::optional<std::string> tokenPerPiece(std::string_view piece) {
    return std::string(piece.substr(0, 2)) + "\tx\ty\tz\t\nEOS\n";
}

TEST(FileImage, TheSameTextInEveryEncodingGivesTheSameImageAndCorpus) {
    const std::string cp932 = text::utf8ToCp932(kUtf8Text);
    const FileImage expected = makeFileImage(cp932);
    struct Saved {
        const char* name;
        // EUC-JP is named outright in the table; the other rows leave the choice to detection, and
        // the encoding field says what it must settle on.
        text::EncodingChoice choice;
        std::string bytes;
        text::Encoding encoding;
    };
    const Saved saved[] = {
        {"cp932", text::EncodingChoice::Auto, cp932, text::Encoding::Cp932},
        {"utf-8", text::EncodingChoice::Auto, kUtf8Text, text::Encoding::Utf8},
        {"utf-8 with its mark", text::EncodingChoice::Auto, "\xEF\xBB\xBF" + std::string(kUtf8Text),
         text::Encoding::Utf8},
        {"utf-16", text::EncodingChoice::Auto,
         utf16le(u"吾輩は猫である。名前はまだ無い。\r\n～①ｱ abc\n"), text::Encoding::Utf16Le},
        {"euc-jp", text::EncodingChoice::EucJp, kEucJpText, text::Encoding::EucJp},
    };
    Corpus expectedCorpus;
    buildCorpus(expectedCorpus, expected, static_cast<long long>(expected.size), nullptr,
                tokenPerPiece);
    // Two sentences on the first line and one on the second. Stopping here on any other number
    // keeps the comparisons below from passing on an empty corpus.
    ASSERT_EQ(expectedCorpus.sentenceCount, 3);
    for (const Saved& s : saved) {
        const FileImage image = makeFileImage(s.bytes, s.choice);
        // Compares the whole buffer, tail included, not just the first size bytes.
        EXPECT_EQ(image.bytes, expected.bytes) << s.name;
        EXPECT_EQ(image.size, expected.size) << s.name;
        EXPECT_EQ(image.encoding, s.encoding) << s.name;
        EXPECT_EQ(image.replacedCount, 0) << s.name;
        Corpus corpus;
        buildCorpus(corpus, image, static_cast<long long>(image.size), nullptr, tokenPerPiece);
        // Must hold before the loop, which uses the same sentence number in both corpora. Sentence
        // numbers start at 1.
        ASSERT_EQ(corpus.sentences.size(), expectedCorpus.sentences.size()) << s.name;
        for (std::int32_t n = 1; n <= corpus.sentenceCount; ++n) {
            EXPECT_EQ(sentenceText(corpus, n), sentenceText(expectedCorpus, n)) << s.name;
        }
        EXPECT_EQ(pieceLengths(corpus), pieceLengths(expectedCorpus)) << s.name;
        EXPECT_EQ(corpus.formList.total, expectedCorpus.formList.total) << s.name;
    }
}

TEST(FileImage, WhatCp932CannotHoldBecomesTheGetaMarkAndIsCounted) {
    // An emoji and a JIS X 0213 kanji, and a cut character whose first byte
    // CP932 would take as a lead byte (it would swallow the a after it).
    const FileImage image = makeFileImage("猫😀𩸽\xE3\x81"
                                          "a\n",
                                          text::EncodingChoice::Utf8);
    EXPECT_EQ(std::string(image.bytes.data(), image.size),
              "\x94\x4C\x81\xAC\x81\xAC\x81\xAC\x81\xAC"
              "a\n");
    // Two characters that CP932 lacks and the two bytes of the cut one give four marks, so a
    // broken sequence is counted by its bytes and not as one character.
    EXPECT_EQ(image.replacedCount, 4);
    EXPECT_EQ(image.encoding, text::Encoding::Utf8);
}

TEST(FileImage, ACp932FileIsTakenAsItStands) {
    // Bytes that are not CP932 either are kept: the image is the file.
    const std::string bytes("\x82\xA0\x80\xFF\x82\x0A\xC3\xBD", 8);
    const FileImage image = makeFileImage(bytes, text::EncodingChoice::Auto);
    EXPECT_EQ(std::string(image.bytes.data(), image.size), bytes);
    // C3 BD alone would be valid UTF-8, but the file starts with 82, which cannot begin a UTF-8
    // character, so detection falls to CP932.
    EXPECT_EQ(image.encoding, text::Encoding::Cp932);
    EXPECT_EQ(image.replacedCount, 0);
}

} // namespace
} // namespace qelvon
