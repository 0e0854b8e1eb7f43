// The commands with MeCab, run as the built program: which analyzer they
// choose with both installed, one or none (fixture libraries that shadow
// the others first on the library search path), the set-ups MeCab cannot
// use in its own words with status 3, a damaged dictionary that crashes
// it and a piece it fails on, reported as ChaSen's are. Every run has a
// home of its own without a ~/.mecabrc, which MeCab would read first, and
// names its dictionary where the tokens matter: with both IPAdic and
// UniDic installed MeCab's default is UniDic.
#include "platform/text/cp932.h"
#include "tests/support/case_name.h"
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr char kIpaDic[] = "/var/lib/mecab/dic/ipadic-utf8";

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

fs::path scratch() {
    static const fs::path dir = [] {
        fs::path d =
            fs::temp_directory_path() / ("qelvon_mecab_command_" + std::to_string(getpid()));
        fs::create_directories(d / "home");
        return d;
    }();
    return dir;
}

// (Built by appending: GCC 12 warns wrongly about a literal + a string.)
std::string quoted(const fs::path& path) {
    std::string out(1, '\'');
    out.append(path.string());
    out += '\'';
    return out;
}

// The program with the arguments (quoted for the shell by the caller), in
// an environment of the home folder, the system's MeCab set-up and the
// assignments given.
Outcome run(const std::string& arguments, const std::string& environment = "") {
    const std::string command = "HOME=" + quoted(scratch() / "home") + " MECABRC=/etc/mecabrc " +
                                environment + " '" QELVON_PROGRAM "' " + arguments;
    const test_support::RunResult r = test_support::runShell(command, std::chrono::seconds(60));
    EXPECT_FALSE(r.timedOut) << command << " ran past 60 s";
    return {r.exitCode, r.out, r.err};
}

const std::string& nekoFile() {
    static const std::string path = [] {
        const fs::path file = scratch() / "neko.txt";
        std::ofstream(file, std::ios::binary)
            << text::utf8ToCp932("吾輩は猫である。名前はまだ無い。\n猫が走った。\n");
        return quoted(file);
    }();
    return path;
}

std::string libraries(const char* folder) {
    return std::string("LD_LIBRARY_PATH='") + folder + "'";
}

struct Choice {
    const char* name;
    friend void PrintTo(const Choice& c, std::ostream* os) { *os << c.name; }
    std::string environment;
    std::string options;
    int status;
    std::string says; // in the JSON output (status 0) or on stderr
};

class AnalyzerChoice : public testing::TestWithParam<Choice> {};

TEST_P(AnalyzerChoice, IsMadeByTheOptionsTheVariableAndWhatIsInstalled) {
    const Choice& c = GetParam();
    Outcome r = run("analyze --json " + c.options + " " + nekoFile(), c.environment);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE((c.status == 0 ? r.out : r.err).find(c.says), std::string::npos) << r.out << r.err;
    if (c.status != 0) {
        EXPECT_EQ(r.out, "");
    }
}

const std::string kChaSen = "\"analyzer\": \"茶筌v2.3\"";
const std::string kMeCab = "\"analyzer\": \"MeCab 0.996\"";
const std::string kIpaDicOption = std::string("--dictionary ") + kIpaDic;

INSTANTIATE_TEST_SUITE_P(
    Kinds, AnalyzerChoice,
    testing::Values(
        Choice{"BothChaSenFirst", "", "", 0, kChaSen},
        Choice{"BothMeCabAskedFor", "", "--analyzer mecab", 0, kMeCab},
        Choice{"BothChaSenAskedFor", "", "--analyzer chasen", 0, kChaSen},
        Choice{"BothMeCabByTheVariable", "QELVON_ANALYZER=mecab", "", 0, kMeCab},
        Choice{"TheOptionWinsOverTheVariable", "QELVON_ANALYZER=mecab", "--analyzer chasen", 0,
               kChaSen},
        Choice{"ADictionaryChoosesMeCab", "QELVON_ANALYZER=chasen", kIpaDicOption, 0, kMeCab},
        Choice{"OnlyMeCabIsTheDefault", libraries(QELVON_MECAB_ONLY_PATH), "", 0, kMeCab},
        Choice{"OnlyMeCabChaSenAskedFor", libraries(QELVON_MECAB_ONLY_PATH), "--analyzer chasen", 3,
               "qelvon: no ChaSen analyzer found (libchasen.so.2). Install ChaSen and its "
               "dictionary: apt install chasen libchasen2 ipadic\n"},
        Choice{"OnlyChaSenIsTheDefault", libraries(QELVON_CHASEN_ONLY_PATH), "", 0, kChaSen},
        Choice{"OnlyChaSenMeCabAskedFor", libraries(QELVON_CHASEN_ONLY_PATH), "--analyzer mecab", 3,
               "qelvon: no MeCab analyzer found (libmecab.so.2). Install MeCab and its "
               "dictionary: apt install libmecab2 mecab-ipadic-utf8\n"},
        Choice{"NoneSaysWhatToInstall", libraries(QELVON_NO_ANALYZER_PATH), "", 3,
               "qelvon: no analyzer found (ChaSen's libchasen.so.2 or MeCab's libmecab.so.2). "
               "Install one with its dictionary: apt install chasen libchasen2 ipadic, or apt "
               "install libmecab2 mecab-ipadic-utf8\n"},
        Choice{"NoneMeCabAskedFor", libraries(QELVON_NO_ANALYZER_PATH), "--analyzer mecab", 3,
               "qelvon: no MeCab analyzer found"},
        Choice{"AStandInSaysItsVersion", libraries(QELVON_MECAB_STAND_IN_PATH), "", 0,
               "\"analyzer\": \"MeCab 0.0-fixture\""}),
    CaseName());

TEST(MeCabCommands, TheChoiceIsTheSameForEveryCommandThatAnalyses) {
    const fs::path png = scratch() / "choice.png";
    struct Case {
        std::string arguments;
        std::string says;
    };
    const Case cases[] = {
        {"search --analyzer mecab --dictionary /nonexistent/dic a " + nekoFile(),
         "qelvon: the MeCab analyzer could not start: "},
        {"snapshot --window analysis --analyzer mecab --dictionary /nonexistent/dic " + nekoFile() +
             " " + quoted(png),
         "qelvon: the MeCab analyzer could not start: "},
        {"snapshot --window spectrum " + nekoFile() + " " + quoted(png) +
             " --analyzer mecab --dictionary /nonexistent/dic",
         "qelvon: the MeCab analyzer could not start: "},
    };
    for (const Case& c : cases) {
        Outcome r = run(c.arguments);
        EXPECT_EQ(r.status, 3) << c.arguments << ": " << r.err;
        EXPECT_TRUE(r.err.starts_with(c.says)) << c.arguments << ": " << r.err;
        EXPECT_FALSE(fs::exists(png)) << c.arguments;
    }
    // The spectrum needs no analyzer: it takes the options and goes on.
    Outcome spectrum =
        run("spectrum --json --analyzer mecab --dictionary /nonexistent/dic " + nekoFile());
    EXPECT_EQ(spectrum.status, 0) << spectrum.err;
    Outcome search = run("search --analyzer mecab --dictionary " + std::string(kIpaDic) +
                         " --field pos '動詞' " + nekoFile());
    EXPECT_EQ(search.out, "3\t猫が走った。\n検索結果: 1\n") << search.err;
}

TEST(MeCabCommands, AnAnalyzerThatCannotBeChosenIsAUsageError) {
    struct Case {
        std::string arguments;
        std::string environment;
        std::string says;
    };
    const Case cases[] = {
        {"analyze --analyzer juman " + nekoFile(), "", "unknown value 'juman' for --analyzer"},
        {"analyze --analyzer", "", "--analyzer needs a value"},
        {"search --analyzer MeCab a " + nekoFile(), "", "unknown value 'MeCab' for --analyzer"},
        {"analyze --dictionary '' " + nekoFile(), "", "--dictionary needs a folder"},
        {"analyze --analyzer chasen --dictionary /x " + nekoFile(), "",
         "qelvon: --dictionary names a MeCab dictionary; ChaSen's is named in its chasenrc\n"},
        {"analyze " + nekoFile(), "QELVON_ANALYZER=juman",
         "qelvon: QELVON_ANALYZER must be chasen or mecab\n"},
        {"search a " + nekoFile(), "QELVON_ANALYZER=juman", "QELVON_ANALYZER must be"},
        {"snapshot --window analysis --analyzer x " + nekoFile() + " out.png", "",
         "unknown value 'x' for --analyzer: chasen or mecab"},
        {"snapshot --window spectrum " + nekoFile() + " out.png", "QELVON_ANALYZER=x",
         "QELVON_ANALYZER must be"},
        {"spectrum --analyzer x " + nekoFile(), "", "unknown value 'x' for --analyzer"},
        {"--analyzer x " + nekoFile(), "", "unknown value 'x' for --analyzer: chasen or mecab"},
        {"--headless --analyzer chasen --dictionary /x " + nekoFile(), "",
         "--dictionary names a MeCab dictionary"},
    };
    for (const Case& c : cases) {
        Outcome r = run(c.arguments, c.environment);
        EXPECT_EQ(r.status, 2) << c.arguments;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.arguments << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.arguments;
    }
    // Without a display the counter window's command line counts: an
    // unknown variable is said and the default taken.
    Outcome counted = run("--headless " + nekoFile(), "QELVON_ANALYZER=juman");
    EXPECT_EQ(counted.status, 0) << counted.err;
    EXPECT_NE(counted.err.find("QELVON_ANALYZER must be chasen or mecab; the analyzer is chosen "
                               "as without it"),
              std::string::npos)
        << counted.err;
}

// A set-up MeCab cannot use: status 3 and its own words, from every
// command that analyses; counting is not touched.
struct BrokenSetUp {
    const char* name;
    friend void PrintTo(const BrokenSetUp& c, std::ostream* os) { *os << c.name; }
    std::string environment;
    std::string options;
    std::string words;
};

class MeCabBrokenSetUp : public testing::TestWithParam<BrokenSetUp> {};

TEST_P(MeCabBrokenSetUp, AnalysisEndsWithStatusThreeAndMeCabsWords) {
    const BrokenSetUp& c = GetParam();
    const std::string said = "qelvon: the MeCab analyzer could not start: " + c.words + "\n";
    for (const char* command : {"analyze", "analyze --json --jobs 4", "search a"}) {
        Outcome r = run(std::string(command) + " --analyzer mecab " + c.options + " " + nekoFile(),
                        c.environment);
        EXPECT_EQ(r.status, 3) << command;
        EXPECT_EQ(r.err, said) << command;
        EXPECT_EQ(r.out, "");
    }
    const fs::path png = scratch() / (std::string(c.name) + ".png");
    Outcome snapshot = run("snapshot --window analysis --analyzer mecab " + c.options + " " +
                               nekoFile() + " " + quoted(png),
                           c.environment + " LSAN_OPTIONS=\"$LSAN_OPTIONS:print_suppressions=0\"");
    EXPECT_EQ(snapshot.status, 3);
    EXPECT_EQ(snapshot.err, said);
    EXPECT_FALSE(fs::exists(png));
    Outcome count = run("count " + nekoFile(), c.environment);
    EXPECT_EQ(count.status, 0) << count.err;
}

// A home whose ~/.mecabrc names a dictionary that is not there: MeCab reads
// it before $MECABRC.
std::string homeWithMissingDictionary() {
    const fs::path home = scratch() / "home-missing-dictionary";
    fs::create_directories(home);
    std::ofstream(home / ".mecabrc") << "dicdir = /nonexistent/home-dic\n";
    return "HOME=" + quoted(home);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, MeCabBrokenSetUp,
    testing::Values(
        BrokenSetUp{"MecabrcPointsNowhere", "MECABRC=/nonexistent/mecabrc", "",
                    "param.cpp(69) [ifs] no such file or directory: /nonexistent/mecabrc"},
        BrokenSetUp{"HomeMecabrcWinsAndNamesAMissingDictionary", homeWithMissingDictionary(), "",
                    "param.cpp(69) [ifs] no such file or directory: /nonexistent/home-dic/dicrc"},
        BrokenSetUp{"MissingDictionary", "", "--dictionary /nonexistent/dic",
                    "param.cpp(69) [ifs] no such file or directory: /nonexistent/dic/dicrc"},
        BrokenSetUp{"EucJpDictionary", "", "--dictionary /var/lib/mecab/dic/ipadic",
                    "the MeCab dictionary /var/lib/mecab/dic/ipadic is in EUC-JP; Qelvon needs a "
                    "UTF-8 one (apt install mecab-ipadic-utf8)"},
        BrokenSetUp{
            "LayoutNotKnown",
            libraries(QELVON_MECAB_STAND_IN_PATH) + " FIXTURE_MECAB_FEATURES=a,b,\\\"c,d\\\"", "",
            "the MeCab dictionary /fixture/dic is laid out as Qelvon does not know (3 "
            "features a word; IPAdic has 9, UniDic 29)"},
        // MeCab quotes a line of a set-up it cannot read, whatever its bytes:
        // those that are not UTF-8 become U+FFFD,
        BrokenSetUp{"WordsThatAreNotUtf8",
                    libraries(QELVON_MECAB_STAND_IN_PATH) +
                        " FIXTURE_MECAB_SETUP_FAILS=$(printf 'format error: \\377\\376x')",
                    "", "format error: \uFFFD\uFFFDx"},
        // and control characters reach the terminal escaped.
        BrokenSetUp{"ControlCharactersInItsWords",
                    libraries(QELVON_MECAB_STAND_IN_PATH) +
                        " FIXTURE_MECAB_SETUP_FAILS=$(printf 'format error: \\033[31mx\\a')",
                    "", "format error: \\033[31mx\\007"}),
    CaseName());

TEST(MeCabCommands, ADamagedDictionaryCrashesWorkersAndNotTheProgram) {
    // IPAdic with 200,000 bytes of its sys.dic changed loads without a
    // complaint and crashes MeCab in the middle of an analysis: of this
    // text, on one piece, in every worker that is given it.
    const fs::path damaged = scratch() / "damaged dic";
    fs::create_directories(damaged);
    for (const char* file : {"dicrc", "matrix.bin", "char.bin", "unk.dic"}) {
        fs::create_symlink(fs::path(kIpaDic) / file, damaged / file);
    }
    std::ifstream in(fs::path(kIpaDic) / "sys.dic", std::ios::binary);
    std::string dictionary((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(dictionary.size(), 1u << 20) << "install mecab-ipadic-utf8";
    std::mt19937 random(2);
    std::uniform_int_distribution<std::size_t> place(1024, dictionary.size() - 1);
    for (int i = 0; i < 200000; ++i) {
        dictionary[place(random)] ^= static_cast<char>(1 + random() % 255);
    }
    std::ofstream(damaged / "sys.dic", std::ios::binary) << dictionary;

    Outcome r = run("analyze --json --dictionary " + quoted(damaged) + " " + nekoFile());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"sentences\": 3, \"pieces\": 4, \"unanalysed\": 1"), std::string::npos)
        << r.out;
    EXPECT_NE(r.err.find("analyzer processes failed and were replaced"), std::string::npos)
        << r.err;
    EXPECT_TRUE(r.err.find("Segmentation fault") != std::string::npos ||
                r.err.find("SEGV") != std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("the analyzer failed twice on 1 piece; it is kept as a sentence without "
                         "tokens"),
              std::string::npos)
        << r.err;
    fs::remove_all(damaged);
}

TEST(MeCabCommands, APieceMeCabFailsOnIsReportedAsChaSensAreAndTheRestKept) {
    // The stand-in fails to parse any text with "fails", as MeCab does on a
    // sentence too long for it (which the program's cuts never give it).
    const fs::path file = scratch() / "fails.txt";
    std::ofstream(file, std::ios::binary) << "first line\nthis line fails\nthird line\n";
    Outcome r = run("analyze --json " + quoted(file), libraries(QELVON_MECAB_STAND_IN_PATH));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"sentences\": 3, \"pieces\": 4, \"unanalysed\": 1"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"form\": {\"distinct\": 3, \"total\": 4"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("MeCab could not analyse a piece: too long sentence."), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("the analyzer failed twice on 1 piece; it is kept as a sentence without "
                         "tokens"),
              std::string::npos)
        << r.err;
}

} // namespace
