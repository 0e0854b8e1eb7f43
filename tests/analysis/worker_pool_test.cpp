// The corpus built in analyzer workers on Debian's real ChaSen: the same,
// piece by piece, as the analysis in this one process, with one worker or
// several, on text with long pieces, invalid bytes and NUL bytes.
#include "analysis/analyzer/analyzer_binding.h"
#include "analysis/analyzer/analyzer_library.h"
#include "analysis/analyzer/base_forms.h"
#include "analysis/corpus/corpus_builder.h"
#include "same_corpus.h"
#include "sjis.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>

namespace qelvon {
namespace {

AnalyzerPoolOptions workers(int jobs) {
    AnalyzerPoolOptions options;
    options.jobs = jobs;
    options.program = QELVON_PROGRAM;
    options.bytesPerWorker = 1024; // all of them, even for a short text
    return options;
}

class WorkerPool : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(chasen_->loaded()) << "install chasen and ipadic";
        ASSERT_EQ(chasen_->kind(), AnalyzerKind::Newer);
    }

    // The corpus built by the installed library in workers.
    BuildOutcome buildInWorkers(Corpus& corpus, const FileImage& image, long long size,
                                const ProgressCallback& progress, int jobs,
                                std::optional<AnswerThread> answers = std::nullopt) {
        AnalyzerPoolOptions options = workers(jobs);
        options.answerThread = answers;
        return buildCorpus(corpus, image, size, progress, *chasen_, options);
    }

    std::unique_ptr<AnalyzerBinding> chasen_ = AnalyzerBinding::findInstalled();
};

// Text that takes every path of the binding: lines of prose, a line far
// longer than one call of the library takes (cut into chunks) and with an
// output of more than 1 MB (received on its own by the pool), bytes that
// are not CP932 (alone, as lead bytes, at a line's end), NUL bytes inside
// pieces, CR LF, runs of full stops, half-width katakana and a character
// in its NEC code.
std::string mixedText() {
    std::string text;
    const std::string prose =
        sj("吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。\n");
    for (int i = 0; i < 40; ++i) {
        text += prose;
    }
    std::string longLine;
    while (longLine.size() < 100000) {
        longLine += sj("猫が走った、犬も走った、");
    }
    text += longLine + "\n";
    text += std::string(9000, 'a') + "\n"; // no place to cut but between letters
    text += sj("猫") + "\x80" + sj("で") + "\xa0\xfd\xfe\xff" + sj("あ") + "\x81\n";
    text += sj("前") + std::string(1, '\0') + sj("後ろは切れる。\n");
    text += std::string(1, '\0') + sj("先頭の NUL。\n");
    text += sj("改行は CR LF。\r\n");
    text += sj("はい。。。いいえ。\n");
    text += sj("ｶﾀｶﾅ") + "\x87\x90" + "\xed\x40\n";
    for (int i = 0; i < 40; ++i) {
        text += prose;
    }
    return text;
}

TEST_F(WorkerPool, CorpusIsTheOneOfASingleProcessWithOneWorkerOrSeveral) {
    FileImage image = makeFileImage(mixedText());
    const auto size = static_cast<long long>(image.size);
    ASSERT_TRUE(openAnalyzerLibrary(AnalyzerKind::Newer));
    Corpus reference;
    buildCorpus(reference, image, size, nullptr,
                [](std::string_view piece) { return analyzeSentence(piece); });
    closeAnalyzerLibrary();
    ASSERT_GT(reference.sentenceCount, 80);

    // The workers answer on a thread of their own, or on the library's
    // (then the pieces that come again are answered as before).
    for (int jobs : {1, 4}) {
        for (AnswerThread answers : {AnswerThread::Own, AnswerThread::Library}) {
            SCOPED_TRACE(testing::Message() << jobs << " workers, answer thread "
                                            << (answers == AnswerThread::Own ? "own" : "library"));
            Corpus corpus;
            BuildOutcome outcome = buildInWorkers(corpus, image, size, nullptr, jobs, answers);
            ASSERT_EQ(outcome.status, BuildStatus::Built) << outcome.analyzerError;
            EXPECT_EQ(outcome.report.workerFailures, 0);
            EXPECT_TRUE(corpus.built);
            expectSameCorpus(corpus, reference);
        }
    }
}

// The base forms come from the workers beside the output, which stays as
// it was without them; every token has the base form that the library in
// this process gives it (on the long line too, cut into chunks), and a
// build without base forms lists the surface forms as its base forms.
TEST_F(WorkerPool, BaseFormsComeBesideAnUnchangedOutput) {
    FileImage image = makeFileImage(mixedText());
    const auto size = static_cast<long long>(image.size);
    Corpus with;
    ASSERT_EQ(buildInWorkers(with, image, size, nullptr, 4).status, BuildStatus::Built);
    AnalyzerPoolOptions plain = workers(4);
    plain.baseForms = false;
    Corpus without;
    ASSERT_EQ(buildCorpus(without, image, size, nullptr, *chasen_, plain).status,
              BuildStatus::Built);
    expectSameCorpus(with, without);
    EXPECT_EQ(without.baseList.total, without.formList.total);
    ASSERT_EQ(without.baseList.entries.size(), without.formList.entries.size());

    // Each token's base form, as the library gives it in this process.
    ASSERT_TRUE(openAnalyzerLibrary(AnalyzerKind::Newer));
    Corpus reference;
    std::int64_t differing = 0;
    for (std::int32_t n = 1; n <= with.sentenceCount; ++n) {
        const std::string_view text = sentenceText(with, n);
        std::optional<PieceAnalysis> analysis = analyzePiece(text);
        ASSERT_TRUE(analysis.has_value()) << n;
        ASSERT_EQ(analysis->output, sentenceAnalysis(with, n)) << n;
        std::vector<std::string> expected;
        BaseFormStreamReader stream(analysis->baseForms);
        for (std::size_t at = 0; at < analysis->output.size();) {
            const std::size_t end = analysis->output.find('\n', at) + 1;
            const std::string_view line = std::string_view(analysis->output).substr(at, end - at);
            if (!isClosingOutputLine(line)) {
                const std::string_view base = stream.next();
                expected.emplace_back(base.empty() ? surfaceOfLine(line) : base);
                differing += base.empty() ? 0 : 1;
            }
            at = end;
        }
        std::vector<std::string> got;
        with.sentences.anyLine(static_cast<std::size_t>(n - 1), [&](std::uint32_t id) {
            if (!isClosingOutputLine(with.sentences.lines().line(id))) {
                got.emplace_back(with.sentences.lines().baseForm(id));
            }
            return false;
        });
        EXPECT_EQ(got, expected) << "sentence " << n;
    }
    closeAnalyzerLibrary();
    EXPECT_GT(differing, 1000) << "the text has conjugated words, the long line many";
    EXPECT_EQ(with.baseList.total, with.formList.total);
    auto countOf = [](const TermList& list, const std::string& term) {
        for (const TermEntry& e : list.entries) {
            if (e.term == term) {
                return e.count;
            }
        }
        return 0;
    };
    EXPECT_GT(countOf(with.formList, sj("走っ")), 1000);
    EXPECT_EQ(countOf(with.baseList, sj("走る")), countOf(with.formList, sj("走っ")));
    EXPECT_EQ(countOf(with.baseList, sj("走っ")), 0);
}

TEST_F(WorkerPool, CorpusOfARealText) {
    FileImage image = makeFileImage(sj("吾輩は猫である。名前はまだ無い。\n猫は走った。\n"));
    Corpus corpus;
    buildInWorkers(corpus, image, static_cast<long long>(image.size), nullptr, 2);
    ASSERT_EQ(corpus.sentenceCount, 3);
    EXPECT_EQ(sentenceText(corpus, 1), sj("吾輩は猫である。"));
    EXPECT_EQ(sentenceText(corpus, 3), sj("猫は走った。\n"));
    EXPECT_TRUE(
        sentenceAnalysis(corpus, 1).starts_with(sj("吾輩\tワガハイ\t名詞/代名詞/一般\t\t \n")));
    // は and 。 three times each, the most frequent; of the two, 。 was
    // listed later and comes first.
    ASSERT_GE(corpus.formList.entries.size(), 3u);
    EXPECT_EQ(corpus.formList.entries[0].term, sj("。"));
    EXPECT_EQ(corpus.formList.entries[0].count, 3);
    EXPECT_EQ(corpus.formList.entries[1].term, sj("は"));
    EXPECT_EQ(corpus.formList.entries[1].count, 3);
    EXPECT_EQ(corpus.formList.entries[2].count, 2);
    for (const TermList* list : {&corpus.formList, &corpus.posList, &corpus.conjList}) {
        EXPECT_EQ(list->distinct, static_cast<std::int32_t>(list->entries.size()));
        EXPECT_EQ(list->total,
                  std::accumulate(list->entries.begin(), list->entries.end(), 0,
                                  [](int s, const TermEntry& e) { return s + e.count; }));
    }
    // Every token gives one surface form and one conjugation form.
    EXPECT_EQ(corpus.formTotal(), corpus.conjTotal());
}

TEST_F(WorkerPool, ProgressTakesTheSameStepsAsInOneProcess) {
    // The reports follow the pieces analysed, not the cut, which runs
    // ahead; they are the same, in the same order.
    FileImage image = makeFileImage(mixedText());
    const auto size = static_cast<long long>(image.size);
    auto record = [](std::vector<std::pair<BuildPhase, double>>& calls) {
        return [&calls](BuildPhase phase, double fraction) { calls.push_back({phase, fraction}); };
    };
    std::vector<std::pair<BuildPhase, double>> inProcess;
    std::vector<std::pair<BuildPhase, double>> inWorkers;
    Corpus a;
    buildCorpus(a, image, size, record(inProcess),
                [](std::string_view) { return std::optional<std::string>("EOS\n"); });
    Corpus b;
    buildInWorkers(b, image, size, record(inWorkers), 4);
    ASSERT_GT(inProcess.size(), 100u);
    EXPECT_EQ(inWorkers, inProcess);
}

TEST_F(WorkerPool, SetUpThatTheLibraryCannotReadIsReportedInItsOwnWords) {
    // ChaSen ends its process on a configuration file it cannot read: here
    // that is a worker, and the build says what the library said.
    FileImage image = makeFileImage(sj("猫。\n"));
    setenv("CHASENRC", "/nonexistent/chasenrc", 1);
    Corpus corpus;
    BuildOutcome outcome = buildInWorkers(corpus, image, 5, nullptr, 4);
    unsetenv("CHASENRC");
    EXPECT_EQ(outcome.status, BuildStatus::AnalyzerFailed);
    EXPECT_EQ(outcome.analyzerError, "chasen: /nonexistent/chasenrc: No such file or directory");
    EXPECT_FALSE(corpus.built);
    EXPECT_EQ(corpus.sentenceCount, 0);

    // The same process builds once the set-up is right again.
    outcome = buildInWorkers(corpus, image, 5, nullptr, 4);
    EXPECT_EQ(outcome.status, BuildStatus::Built);
    EXPECT_EQ(corpus.sentenceCount, 1);
}

} // namespace
} // namespace qelvon
