// The analysis window when the analysis gives no corpus or a partial one:
// an analyzer that cannot start or stops working, memory that runs out,
// pieces the analyzer fails on twice. The library is a stand-in whose text
// chooses how it fails (tests/analysis/fixtures/newer_behaviours.c), run
// in workers as the program runs the real one.
#include "platform/text/cp932.h"
#include "tests/analysis/worker_processes.h"
#include "tests/analysis_window/window_fixture.h"
#include "tests/support/case_name.h"

#include "analysis/analyzer/analyzer_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

namespace qelvon::testing {
namespace {

constexpr char kCaption[] = "Qelvon";
// "茶筌を起動できないため、解析を始められません。"
constexpr char kCannotStart[] = "茶筌を起動できないため、解析を始められません。";
// "茶筌が動かなくなったため、解析を続けられません。"
constexpr char kStopped[] = "茶筌が動かなくなったため、解析を続けられません。";
constexpr char kOutOfMemory[] = "メモリが足りないため、解析を続けられません。";
constexpr char kTitleEnd[] = " - MorphologicalAnalysis - "
                             "ウインドウサイズは自由に変えられます、マウスホイールで解析行を変更出"
                             "来ます。";

std::string cp932(const char* utf8) {
    return text::utf8ToCp932(utf8, text::Invalid::Replace);
}

// The window on the installed library: the stand-in, by the
// library path the test runs with.
class AnalysisWindowFailure : public AnalysisWindowTest {
protected:
    void SetUp() override {
        AnalysisWindowTest::SetUp();
        ASSERT_TRUE(library_->loaded()) << "the stand-in library is not on the library path";
        window_ = std::make_unique<AnalysisWindow>(librarySetting_);
    }
    void TearDown() override {
        EXPECT_TRUE(analyzerWorkersOf(getpid()).empty()) << "a worker outlived the window";
        unsetenv("FIXTURE_SETUP_FAILS");
        AnalysisWindowTest::TearDown();
    }

    std::unique_ptr<AnalyzerBinding> library_ = AnalyzerBinding::findInstalled();
    AnalysisWindowSetting librarySetting_{theme_, *library_, eggShown_, {}};
};

struct NoCorpusCase {
    const char* name;
    std::string text;       // the file
    const char* setUpFails; // the library's set-up ends the worker with these words
    bool outOfMemory;       // the analysis runs out of memory instead
    const char* firstLine;  // the box's text, UTF-8
    const char* why;        // what follows, in the words of the analyzer
    friend void PrintTo(const NoCorpusCase& c, std::ostream* os) { *os << c.name; }
};

class AnalysisWindowWithoutCorpus : public AnalysisWindowFailure,
                                    public ::testing::WithParamInterface<NoCorpusCase> {};

TEST_P(AnalysisWindowWithoutCorpus, SaysWhyInABoxOwnedByTheWindowAndCloses) {
    const NoCorpusCase& c = GetParam();
    std::unique_ptr<AnalyzerBinding> exhausted = AnalyzerBinding::standIn(
        AnalyzerKind::Newer,
        [](std::string_view) -> std::optional<std::string> { throw std::bad_alloc(); });
    AnalysisWindowSetting exhaustedSetting{theme_, *exhausted, eggShown_, {}};
    if (c.outOfMemory) {
        window_ = std::make_unique<AnalysisWindow>(exhaustedSetting);
    }
    if (c.setUpFails != nullptr) {
        setenv("FIXTURE_SETUP_FAILS", c.setUpFails, 1);
    }
    const std::string path = write("text.txt", c.text);
    ui::Window shownIn = ui::kNoWindow;
    then([&] {
        shownIn = dialog();
        ASSERT_EQ(ui::headless::messageBoxes().size(), 1u);
        const auto& box = ui::headless::messageBoxes()[0];
        EXPECT_EQ(box.owner, dialog());
        EXPECT_EQ(box.caption, kCaption);
        const std::string first = cp932(c.firstLine);
        EXPECT_EQ(box.text.substr(0, first.size()), first) << box.text;
        if (c.why[0] == '\0') {
            EXPECT_EQ(box.text, first);
        } else {
            EXPECT_EQ(box.text.substr(first.size(), 2), "\r\n");
            EXPECT_NE(box.text.find(c.why, first.size()), std::string::npos) << box.text;
        }
        // The analyzer's words may hold any byte: none but the box's own
        // line break is a control character.
        const std::size_t lineBreak = box.text.find("\r\n");
        for (std::size_t i = 0; i < box.text.size(); ++i) {
            const unsigned char byte = static_cast<unsigned char>(box.text[i]);
            if (i != lineBreak && i != lineBreak + 1) {
                EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << "byte " << i << ": " << box.text;
            }
        }
        EXPECT_FALSE(window_->corpus().built);
        ui::headless::pressKey(ui::activeWindow(), ui::VK_RETURN);
    });
    EXPECT_EQ(open(path), 0);
    EXPECT_NE(shownIn, ui::kNoWindow) << "the window opened before it said why";
    EXPECT_EQ(ui::headless::messageBoxes().size(), 1u);
    EXPECT_EQ(ui::headless::windows().size(), 1u) << "only the owner is left";
    EXPECT_TRUE(ui::isWindowEnabled(owner_));
    EXPECT_TRUE(window_->corpus().sentences.empty());
    EXPECT_TRUE(window_->fileImage().bytes.empty());
}

std::string crashLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "line " + std::to_string(i) + " will crash it\n";
    }
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AnalysisWindowWithoutCorpus,
    ::testing::Values(NoCorpusCase{"TheAnalyzerCannotStart", "a b\nc\n",
                                   "fixture: the grammar is not there", false, kCannotStart,
                                   "fixture: the grammar is not there"},
                      NoCorpusCase{"TheAnalyzersWordsAreEscaped", "a b\nc\n",
                                   "fixture: \x1b]0;PWNED\x07\x1b[31mgrammar", false, kCannotStart,
                                   "fixture: \\033]0;PWNED\\007\\033[31mgrammar"},
                      NoCorpusCase{"TheAnalyzerStopsWorking", crashLines(40), nullptr, false,
                                   kStopped, "times in a row"},
                      NoCorpusCase{"MemoryRunsOut", "a b\nc\n", nullptr, true, kOutOfMemory, ""}),
    CaseName());

TEST_F(AnalysisWindowFailure, PiecesTheAnalyzerFailedOnTwiceAreCountedInTheTitle) {
    const std::string path =
        write("crash.txt", "first line\nthis line will crash it\nthird line\ncrash again\n");
    then([&] {
        ASSERT_TRUE(window_->corpus().built);
        EXPECT_EQ(window_->corpus().sentenceCount, 4);
        EXPECT_EQ(window_->corpus().unanalysedCount, 2);
        EXPECT_EQ(window_->corpus().formTotal(), 2) << "the rest is analysed";
        EXPECT_EQ(ui::windowTitleUtf8(dialog()),
                  std::string("茶筌v2.3 - 2 文を解析できず") + kTitleEnd);
        EXPECT_TRUE(ui::headless::messageBoxes().empty());
        ui::headless::pressKey(dialog(), ui::VK_ESCAPE);
    });
    EXPECT_EQ(open(path), 0);

    // Opened again on a file the analyzer takes whole: the plain title.
    write("crash.txt", "first line\n");
    window_ = std::make_unique<AnalysisWindow>(librarySetting_);
    then([&] {
        EXPECT_EQ(ui::windowTitleUtf8(dialog()), std::string("茶筌v2.3") + kTitleEnd);
        ui::headless::pressKey(dialog(), ui::VK_ESCAPE);
    });
    EXPECT_EQ(open(path), 0);
}

// The real MeCab with the dictionary named: its label begins the title; a
// dictionary that is not there is said in MeCab's words under the line
// that names MeCab.
class AnalysisWindowMeCab : public AnalysisWindowTest {
protected:
    void SetUp() override {
        AnalysisWindowTest::SetUp();
        // MeCab reads ~/.mecabrc first; the workers take the environment.
        const char* home = std::getenv("HOME");
        home_ = home != nullptr ? home : "";
        setenv("HOME", "/nonexistent", 1);
    }
    void TearDown() override {
        setenv("HOME", home_.c_str(), 1);
        AnalysisWindowTest::TearDown();
    }
    std::unique_ptr<AnalyzerBinding> mecab(const char* dictionary) {
        return AnalyzerBinding::findInstalled({AnalyzerChoice::MeCab, dictionary});
    }
    std::string home_;
};

TEST_F(AnalysisWindowMeCab, ItsLabelBeginsTheTitle) {
    const std::unique_ptr<AnalyzerBinding> analyzer = mecab("/var/lib/mecab/dic/ipadic-utf8");
    ASSERT_EQ(analyzer->kind(), AnalyzerKind::MeCab) << "install libmecab2";
    AnalysisWindowSetting setting{theme_, *analyzer, eggShown_, {}};
    window_ = std::make_unique<AnalysisWindow>(setting);
    const std::string path = write("neko.txt", cp932("吾輩は猫である。\n"));
    then([&] {
        ASSERT_TRUE(window_->corpus().built);
        EXPECT_EQ(window_->corpus().sentenceCount, 1);
        EXPECT_EQ(ui::windowTitleUtf8(dialog()), std::string("MeCab 0.996") + kTitleEnd);
        ui::headless::pressKey(dialog(), ui::VK_ESCAPE);
    });
    EXPECT_EQ(open(path), 0);
}

TEST_F(AnalysisWindowMeCab, ADictionaryThatIsNotThereIsSaidInMeCabsWords) {
    const std::unique_ptr<AnalyzerBinding> analyzer = mecab("/nonexistent/dic");
    ASSERT_EQ(analyzer->kind(), AnalyzerKind::MeCab) << "install libmecab2";
    AnalysisWindowSetting setting{theme_, *analyzer, eggShown_, {}};
    window_ = std::make_unique<AnalysisWindow>(setting);
    const std::string path = write("neko.txt", cp932("吾輩は猫である。\n"));
    then([&] {
        ASSERT_EQ(ui::headless::messageBoxes().size(), 1u);
        EXPECT_EQ(ui::headless::messageBoxes()[0].text,
                  cp932("MeCabを起動できないため、解析を始められません。\r\n"
                        "param.cpp(69) [ifs] no such file or directory: /nonexistent/dic/dicrc"));
        ui::headless::pressKey(ui::activeWindow(), ui::VK_RETURN);
    });
    EXPECT_EQ(open(path), 0);
}

struct JobsCase {
    const char* name;
    const char* value; // QELVON_JOBS
    bool refused;      // no worker count from 1 to 16
    friend void PrintTo(const JobsCase& c, std::ostream* os) { *os << c.name; }
};

class AnalysisWindowJobs : public AnalysisWindowFailure,
                           public ::testing::WithParamInterface<JobsCase> {
protected:
    void TearDown() override {
        unsetenv("QELVON_JOBS");
        AnalysisWindowFailure::TearDown();
    }
};

// A QELVON_JOBS the commands refuse (status 2) does not keep the window
// from analysing: its title says so, and the default number of workers
// runs, as many as the cores (at most 16) for a text that can use them.
TEST_P(AnalysisWindowJobs, AWorkerCountItCannotUseIsNamedInTheTitleAndTheDefaultRuns) {
    const JobsCase& c = GetParam();
    setenv("QELVON_JOBS", c.value, 1);
    // A worker is started for each 64 KB of text, up to the count.
    std::string text;
    while (text.size() < 17 * 64 * 1024) {
        text += "a line of the text\n";
    }
    const std::string path = write("long.txt", text);
    std::atomic<bool> done = false;
    std::size_t most = 0;
    std::thread watcher([&] {
        while (!done) {
            most = std::max(most, analyzerWorkersOf(getpid()).size());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    std::string title;
    then([&] {
        EXPECT_TRUE(window_->corpus().built);
        title = ui::windowTitleUtf8(dialog());
        ui::headless::pressKey(dialog(), ui::VK_ESCAPE);
    });
    EXPECT_EQ(open(path), 0);
    done = true;
    watcher.join();
    const std::string notice = " - QELVON_JOBSが1から16の数でないため既定の" +
                               std::to_string(defaultJobCount()) + "並列で解析";
    EXPECT_EQ(title, std::string("茶筌v2.3") + (c.refused ? notice : "") + kTitleEnd);
    EXPECT_EQ(most, static_cast<std::size_t>(c.refused ? defaultJobCount() : 3))
        << "the workers that ran at once";
}

INSTANTIATE_TEST_SUITE_P(
    Values, AnalysisWindowJobs,
    ::testing::Values(JobsCase{"NotANumber", "abc", true}, JobsCase{"Zero", "0", true},
                      JobsCase{"Negative", "-3", true}, JobsCase{"AboveSixteen", "99", true},
                      JobsCase{"Three", "3", false}),
    [](const ::testing::TestParamInfo<JobsCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace qelvon::testing
