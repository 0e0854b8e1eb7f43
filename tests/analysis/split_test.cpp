#include "analysis/corpus/corpus_builder.h"
#include "analysis/corpus/sentence_split.h"
#include "sjis.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace qelvon {
namespace {

// Every piece is "analysed" into the same token line.
std::optional<std::string> echoAnalyzer(std::string_view) {
    return std::string("w\tr\tp\tt\tf \nEOS\n");
}

struct SplitCase {
    const char* name;
    friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
    std::string file;
    std::vector<std::int32_t> lengths;  // in cut order
    std::vector<std::string> sentences; // texts in file order
};

class SplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, PiecesLengthsAndSentences) {
    const SplitCase& c = GetParam();
    Corpus corpus;
    FileImage image = makeFileImage(c.file);
    buildCorpus(corpus, image, static_cast<long long>(c.file.size()), nullptr, echoAnalyzer);
    std::vector<std::int32_t> lengths;
    for (const SentenceLength& record : corpus.lengthList) {
        lengths.push_back(record.length);
    }
    std::vector<std::string> texts;
    for (std::int32_t n = 1; n <= corpus.sentenceCount; ++n) {
        texts.emplace_back(sentenceText(corpus, n));
    }
    EXPECT_EQ(lengths, c.lengths);
    EXPECT_EQ(texts, c.sentences);
    EXPECT_EQ(corpus.sentenceCount, static_cast<std::int32_t>(c.sentences.size()));
    EXPECT_TRUE(corpus.built);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTest,
    testing::Values(
        SplitCase{"StopsThenLineFeed",
                  sj("はい。いいえ。\n"),
                  {5, 9, 3},
                  {sj("はい。"), sj("いいえ。\n")}},
        SplitCase{"RunOfStopsEndsAtTheLast",
                  sj("はい。。いいえ\n"),
                  {7, 7, 3},
                  {sj("はい。。"), sj("いいえ\n")}},
        SplitCase{"CrLfLinesKeepTheirEnds",
                  sj("あ。\r\nい\r\n"),
                  {5, 4, 3},
                  {sj("あ。\r\n"), sj("い\r\n")}},
        SplitCase{"LineStartingWithStop", sj("あ\n。い\n"), {4, 3, 3}, {sj("あ\n。"), sj("い\n")}},
        SplitCase{"StopAtPositionZero", sj("。\n"), {2, 3}, {sj("。\n")}},
        SplitCase{"TwoByteFile", "a\n", {1, 3}, {"a\n"}}, SplitCase{"EmptyFile", "", {2}, {}},
        SplitCase{"NoFinalLineFeed", "abc", {5}, {"abc"}},
        SplitCase{"StopWithoutLineEndAtTheEnd", sj("あ。"), {3, 3}, {sj("あ。")}},
        SplitCase{
            "PieceStartingWithNulIsNoSentence", std::string("a\n\0b\n", 5), {1, 3, 3}, {"a\n"}},
        SplitCase{"TextIsCutAtTheFirstNul", std::string("ab\0c\n", 5), {4, 3}, {"ab"}},
        // A trail byte 0x81 followed by 0x42 is no full stop: ａ (0x82 0x81)
        // and B.
        SplitCase{"TrailByteBeforeBIsNoStop", "\x82\x81\x42x\n", {4, 3}, {"\x82\x81\x42x\n"}},
        SplitCase{"FullWidthLetterBeforeB",
                  sj("プランａBの説明です。\n"),
                  {21, 3},
                  {sj("プランａBの説明です。\n")}},
        SplitCase{"KatakanaMeBeforeB", sj("メBだ。メB\n"), {6, 4, 3}, {sj("メBだ。"), sj("メB\n")}},
        SplitCase{
            "KanjiWithTrail81BeforeB", sj("氏Bと氏B。x\n"), {9, 2, 3}, {sj("氏Bと氏B。"), "x\n"}},
        // A full stop right after such a character is one all the same.
        SplitCase{"StopAfterTrail81",
                  sj("ａ。ａ。\nａ"),
                  {3, 5, 5},
                  {sj("ａ。"), sj("ａ。\n"), sj("ａ")}}),
    CaseName());

TEST(Split, LengthsWithoutAnalysisAreTheBuildsLengths) {
    std::string file = sj("はい。。いいえ\n\nあ。\r\n") + std::string("\0x\n", 3) + "end";
    Corpus corpus;
    FileImage image = makeFileImage(file);
    buildCorpus(corpus, image, static_cast<long long>(file.size()), nullptr, echoAnalyzer);
    std::vector<std::int32_t> built;
    for (const SentenceLength& record : corpus.lengthList) {
        built.push_back(record.length);
    }
    EXPECT_EQ(cutPieceLengths(image), built);
    EXPECT_EQ(built, (std::vector<std::int32_t>{7, 7, 1, 6, 3, 6}));
}

// "w" and the number. (Appended: GCC 12 warns wrongly about literal + string.)
std::string word(int i) {
    std::string w(1, 'w');
    w += std::to_string(i);
    return w;
}

TEST(Split, LargeFileGivesTheSameCorpusAsPieceByPiece) {
    // A file large enough for the outputs to be recorded on a thread of
    // their own: every sentence and count in order, as for a small file.
    std::string file;
    for (int i = 0; i < 40000; ++i) {
        file += word(i % 97);
        file += '\n';
    }
    auto analyzer = [](std::string_view piece) {
        std::string_view word = piece.substr(0, piece.size() - 1);
        return std::optional<std::string>(std::string(word) + "\tr\tp\tt\tf \nEOS\n");
    };
    Corpus corpus;
    FileImage image = makeFileImage(file);
    ASSERT_GE(image.size, 64u * 1024u);
    buildCorpus(corpus, image, static_cast<long long>(image.size), nullptr, analyzer);
    ASSERT_EQ(corpus.sentenceCount, 40000);
    for (int i : {0, 1, 96, 97, 39999}) {
        EXPECT_EQ(sentenceText(corpus, i + 1), word(i % 97) + '\n');
    }
    EXPECT_EQ(corpus.formDistinct(), 97);
    EXPECT_EQ(corpus.formTotal(), 40000);
    // 40000 = 412 * 97 + 36: w0 ... w35 come 413 times, the later-listed first.
    EXPECT_EQ(corpus.formList.entries[0].term, "w35");
    EXPECT_EQ(corpus.formList.entries[0].count, 413);
    EXPECT_EQ(corpus.formList.entries[36].term, "w96");
    EXPECT_EQ(corpus.formList.entries[36].count, 412);
}

TEST(Split, FullStopRulesByPosition) {
    // The rules in their order, each on the smallest image that shows it.
    FileImage stopThenStop = makeFileImage(sj("。。"));
    EXPECT_FALSE(endsPieceAt(stopThenStop.bytes.data(), 1)); // a full stop follows
    EXPECT_TRUE(endsPieceAt(stopThenStop.bytes.data(), 3));
    FileImage stopLf = makeFileImage(sj("。\n"));
    EXPECT_FALSE(endsPieceAt(stopLf.bytes.data(), 1)); // ends at the line feed instead
    EXPECT_TRUE(endsPieceAt(stopLf.bytes.data(), 2));
    FileImage stopCrLf = makeFileImage(sj("。\r\n"));
    EXPECT_FALSE(endsPieceAt(stopCrLf.bytes.data(), 1));
    EXPECT_FALSE(endsPieceAt(stopCrLf.bytes.data(), 2));
    EXPECT_TRUE(endsPieceAt(stopCrLf.bytes.data(), 3));
    // The characters are walked from the image's start: the trail byte of
    // ａ and B are no full stop.
    FileImage trailThenB = makeFileImage("\x82\x81\x42x");
    EXPECT_FALSE(endsPieceAt(trailThenB.bytes.data(), 2));
}

TEST(Split, CharacterStartsFoundBackwardsAreThoseOfAWalkFromTheStart) {
    // Bytes that are lead and trail bytes both, only trail bytes, neither,
    // and the full stop's: in random runs, walked from the first byte.
    const unsigned char alphabet[] = {0x81, 0x82, 0x9F, 0xE0, 0xFC, 0x42,
                                      0x40, 0x80, 0xA0, 0x7F, 0x0A, 0xFD};
    auto isLead = [](unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); };
    auto isTrail = [](unsigned b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; };
    std::mt19937 random(9);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(random() % 24, '\0');
        for (char& c : bytes) {
            c = static_cast<char>(alphabet[random() % sizeof alphabet]);
        }
        FileImage image = makeFileImage(bytes);
        const auto* b = reinterpret_cast<const unsigned char*>(image.bytes.data());
        std::size_t next = 0;
        for (std::size_t q = 0; q <= image.size + 2; ++q) {
            ASSERT_EQ(startsCharacter(image.bytes.data(), q), q == next)
                << testing::PrintToString(bytes) << " at " << q;
            if (q == next) {
                next += isLead(b[q]) && isTrail(b[q + 1]) ? 2 : 1;
            }
        }
    }
}

TEST(Split, WithoutAnalyzerTheScanEndsAtTheFirstPieceToAnalyse) {
    Corpus corpus;
    FileImage image = makeFileImage(std::string("\0\0\nab\ncd\n", 9));
    buildCorpus(corpus, image, 9, nullptr, AnalyzeFunction());
    ASSERT_EQ(corpus.lengthList.size(), 2u);
    EXPECT_EQ(corpus.lengthList[0].length, 2);
    EXPECT_EQ(corpus.lengthList[1].length, 3);
    EXPECT_TRUE(corpus.sentences.empty());
    EXPECT_TRUE(corpus.formList.entries.empty());
    EXPECT_TRUE(corpus.built);
}

TEST(Split, PieceWithoutOutputIsNoSentence) {
    Corpus corpus;
    FileImage image = makeFileImage("a\nsilent\nb\n");
    auto analyzer = [](std::string_view piece) -> std::optional<std::string> {
        if (piece == "silent\n") {
            return std::nullopt;
        }
        return std::string(piece.substr(0, 1)) + "\tr\tp\tt\tf \nEOS\n";
    };
    buildCorpus(corpus, image, 11, nullptr, analyzer);
    ASSERT_EQ(corpus.sentenceCount, 2);
    EXPECT_EQ(sentenceText(corpus, 1), "a\n");
    EXPECT_EQ(sentenceText(corpus, 2), "b\n");
    EXPECT_EQ(corpus.lengthList.size(), 4u);
    EXPECT_EQ(corpus.formList.total, 2);
}

TEST(Split, CorpusIsBuiltOncePerOpening) {
    // A file without any sentence: building again must not record its
    // pieces a second time.
    Corpus corpus;
    FileImage image = makeFileImage("");
    int analyses = 0;
    auto analyzer = [&](std::string_view) -> std::optional<std::string> {
        ++analyses;
        return std::string("EOS\n");
    };
    buildCorpus(corpus, image, 0, nullptr, analyzer);
    buildCorpus(corpus, image, 0, nullptr, analyzer);
    EXPECT_EQ(corpus.lengthList.size(), 1u);
    EXPECT_EQ(corpus.sentenceCount, 0);
    EXPECT_EQ(analyses, 0);
}

struct ProgressCall {
    BuildPhase phase;
    double fraction;
    bool operator==(const ProgressCall&) const = default;
};

void PrintTo(const ProgressCall& c, std::ostream* out) {
    *out << (c.phase == BuildPhase::Sorting ? "sorting " : "analysing ") << c.fraction;
}

std::vector<ProgressCall> progressOf(const std::string& file, long long statusSize) {
    std::vector<ProgressCall> calls;
    Corpus corpus;
    FileImage image = makeFileImage(file);
    buildCorpus(
        corpus, image, statusSize,
        [&](BuildPhase phase, double fraction) {
            calls.push_back({phase, fraction});
        },
        echoAnalyzer);
    return calls;
}

TEST(Split, ProgressIsSetEveryStepPlusOnePositions) {
    // 250 bytes: step 2, so the bar is set at positions 3, 6, ..., 252 of
    // the 252 positions scanned.
    std::vector<ProgressCall> calls = progressOf(std::string(250, 'x'), 250);
    ASSERT_EQ(calls.size(), 1u + 84u + 1u);
    EXPECT_EQ(calls.front(), (ProgressCall{BuildPhase::Analysing, 0.0}));
    for (int i = 0; i < 84; ++i) {
        EXPECT_EQ(calls[1 + i], (ProgressCall{BuildPhase::Analysing, 3.0 * (i + 1) / 252.0}));
    }
    EXPECT_EQ(calls.back(), (ProgressCall{BuildPhase::Sorting, 0.0}));
}

TEST(Split, ProgressUnderOneHundredBytesIsSetAtEveryPosition) {
    std::vector<ProgressCall> calls = progressOf(std::string(99, 'x'), 99);
    ASSERT_EQ(calls.size(), 1u + 101u + 1u);
    EXPECT_EQ(calls[1], (ProgressCall{BuildPhase::Analysing, 1.0 / 101.0}));
    EXPECT_EQ(calls[101], (ProgressCall{BuildPhase::Analysing, 1.0}));
}

TEST(Split, ProgressOfAFileThatChangedSinceItWasCountedFollowsWhatWasRead) {
    struct Case {
        std::size_t size;    // what the build reads
        long long counted;   // what the counting run found
        std::size_t reports; // progress calls while analysing, 0 included
        double last;         // the last fraction reported while analysing
    };
    for (const Case& c : {
             // Counted at 14 bytes, 2 MB when read: step 20000, 99 ticks,
             // not one a byte.
             Case{2'000'000, 14, 1 + 99, 99.0 * 20001.0 / 2'000'002.0},
             // Counted at 99, now 300: step 3, 75 ticks.
             Case{300, 99, 1 + 75, 300.0 / 302.0},
             // Counted at 10000 bytes, now 50: every position, to the end.
             Case{50, 10000, 1 + 52, 1.0},
         }) {
        const std::vector<ProgressCall> calls = progressOf(std::string(c.size, 'x'), c.counted);
        ASSERT_EQ(calls.size(), c.reports + 1) << c.size;
        EXPECT_EQ(calls[c.reports - 1], (ProgressCall{BuildPhase::Analysing, c.last})) << c.size;
        EXPECT_EQ(calls.back(), (ProgressCall{BuildPhase::Sorting, 0.0})) << c.size;
    }
}

TEST(Split, ProgressTicksInterleaveWithAnalysis) {
    // The bar keeps moving while the pieces are analysed, not only before.
    std::vector<std::string> events;
    Corpus corpus;
    FileImage image = makeFileImage("a\nb\n");
    buildCorpus(
        corpus, image, 4,
        [&](BuildPhase phase, double fraction) {
            const int mode = phase == BuildPhase::Sorting ? 2 : fraction == 0.0 ? 0 : 1;
            events.push_back(std::string(1, 'p').append(std::to_string(mode)));
        },
        [&](std::string_view piece) -> std::optional<std::string> {
            events.push_back(std::string(1, 'a').append(piece.substr(0, 1)));
            return std::string("EOS\n");
        });
    std::vector<std::string> expected = {"p0", "p1", "aa", "p1", "p1",
                                         "ab", "p1", "p1", "p1", "p2"};
    EXPECT_EQ(events, expected);
}

} // namespace
} // namespace qelvon
