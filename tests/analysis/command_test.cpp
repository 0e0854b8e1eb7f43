// The analyze, search and spectrum commands, run as the built program.
#include "platform/text/cp932.h"
#include "tests/support/case_name.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"
#include "worker_processes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// What one finished run leaves behind. The two streams are kept apart, so that a test can demand a
// result on one and silence on the other.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// The directory is made at the first call and is the same for the whole process; the process id in
// its name keeps test processes running side by side apart. Files share one level, so each test
// needs file names of its own.
std::filesystem::path scratchDir() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path d = std::filesystem::temp_directory_path() /
                                  ("qelvon_command_test_" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// Runs the program with the arguments (quoted for the shell by the caller)
// and an optional environment assignment; a run past the deadline is
// stopped and fails the test.
Outcome run(const std::string& arguments, const std::string& environment = "") {
    // The environment text goes unquoted before the program, so it can be more than an assignment:
    // `env -u NAME` and `ulimit ...;` work here too.
    const std::string command = environment + " '" QELVON_PROGRAM "' " + arguments;
    const test_support::RunResult r = test_support::runShell(command, std::chrono::seconds(30));
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot stand in
    // a function that returns one.
    EXPECT_FALSE(r.timedOut) << command << " ran past 30 s";
    return {r.exitCode, r.out, r.err};
}

// The words joined by spaces. (Built by appending: GCC 12 warns wrongly
// about literal + string.)
std::string words(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view part : parts) {
        // An empty part after the first still adds its space; the shell skips the double space, so
        // a caller may pass "" for an option it leaves out.
        if (!out.empty()) {
            out += ' ';
        }
        out.append(part);
    }
    return out;
}

// The shell takes everything between single quotes literally, so the path must not hold a single
// quote itself.
std::string quoted(const std::filesystem::path& path) {
    std::string out(1, '\'');
    out.append(path.string());
    out += '\'';
    return out;
}

std::string writeCp932(const std::string& name, const std::string& utf8) {
    std::filesystem::path path = scratchDir() / name;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // any command reads it. Binary mode keeps the converted bytes as they are.
    std::ofstream(path, std::ios::binary) << text::utf8ToCp932(utf8);
    return quoted(path);
}

const std::string& nekoFile() {
    // Written once, at the first use, and shared by many tests. The counts they expect come from
    // this text: three sentences, 16 tokens and 22 characters without the line feeds. Changing a
    // word here changes those numbers.
    static const std::string path =
        writeCp932("neko.txt", "吾輩は猫である。名前はまだ無い。\n猫が走った。\n");
    return path;
}

TEST(AnalyzeCommand, PrintsTheFormListByCountInUtf8) {
    Outcome r = run(words({"analyze", nekoFile()}));
    ASSERT_EQ(r.status, 0) << r.err;
    // 。 closes each of the three sentences; 猫 and は come twice each. The order within that tie is
    // part of what is checked.
    EXPECT_TRUE(r.out.starts_with("。\t3\n猫\t2\nは\t2\n")) << r.out;
}

TEST(AnalyzeCommand, OtherListsAndTermOrder) {
    Outcome conj = run(words({"analyze --list conj --order term", nekoFile()}));
    ASSERT_EQ(conj.status, 0) << conj.err;
    // A word that does not conjugate has a single space as its form. That is 11 of the 16 tokens;
    // the other five are で, ある, 無い, 走っ and た. In term order the space comes first.
    EXPECT_TRUE(conj.out.starts_with(" \t11\n")) << conj.out;
    EXPECT_NE(conj.out.find("連用タ接続 \t1\n"), std::string::npos);
    Outcome pos = run(words({"analyze --list pos", nekoFile()}));
    EXPECT_NE(pos.out.find("名詞/一般\t"), std::string::npos) << pos.out;
}

TEST(AnalyzeCommand, DictionarySpellingsListAsCp932) {
    // ～ － ∥ ￠ ￡ ￢ (0x8160, 0x817C, 0x8161, 0x8191, 0x8192, 0x81CA), and the
    // conjugation types that the dictionary spells with U+2212.
    std::string file =
        writeCp932("symbols.txt", "1～3の値は－2。\n∥と￠と￡と￢。\n人を愛する。神を信ずる。\n");
    Outcome r = run(words({"analyze --list pos", file}));
    ASSERT_EQ(r.status, 0) << r.err;
    // A dictionary spelling such as U+2212 that was not turned back into its CP932 character could
    // show up here as a replacement character.
    EXPECT_EQ(r.out.find("\uFFFD"), std::string::npos) << r.out;
    // ～ － ∥ ￡ are symbols the dictionary knows; ￠ and ￢ are not in it.
    EXPECT_EQ(r.out, "記号/句点\t4\n"
                     "記号/一般\t4\n"
                     "助詞/格助詞/引用\t3\n"
                     "名詞/一般\t3\n"
                     "名詞/数\t3\n"
                     "動詞/自立\t2\n"
                     "助詞/格助詞/一般\t2\n"
                     "未知語\t2\n"
                     "サ変・－ズル\t1\n"
                     "サ変・－スル\t1\n"
                     "助詞/係助詞\t1\n"
                     "助詞/連体化\t1\n");
}

TEST(AnalyzeCommand, Json) {
    Outcome r = run(words({"analyze --json", nekoFile()}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("{\"path\": \"")) << r.out;
    EXPECT_NE(r.out.find("\"analyzer\": \"茶筌v2.3\""), std::string::npos);
    EXPECT_NE(r.out.find("\"sentences\": 3, \"pieces\": 4"), std::string::npos);
    // The text has 16 tokens; 。 counts three times, 猫 and は twice, so 16 - 2 - 1 - 1 = 12 distinct
    // forms.
    EXPECT_NE(r.out.find("\"form\": {\"distinct\": 12, \"total\": 16, \"entries\": [[\"。\", 3], "
                         "[\"猫\", 2]"),
              std::string::npos)
        << r.out;
    // The searches above would also pass on output that breaks off after the form list; this one
    // needs the closing brackets and the line feed.
    EXPECT_TRUE(r.out.ends_with("]}}}\n"));
}

TEST(SearchCommand, HitsThenTheirCount) {
    Outcome r = run(words({"search '猫,犬'", nekoFile()}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1\t吾輩は猫である。\n3\t猫が走った。\n検索結果: 2\n");
    Outcome pos = run(words({"search --field pos --json '動詞'", nekoFile()}));
    EXPECT_EQ(pos.out, "{\"hits\": [{\"sentence\": 3, \"text\": \"猫が走った。\"}], \"count\": 1, "
                       "\"encoding\": \"CP932\", \"replacedCount\": 0}\n");
    Outcome none = run(words({"search -- '-x'", nekoFile()}));
    EXPECT_EQ(none.out, "検索結果: 0\n");
    // The input method's comma, a full-width comma and a list of one term
    // per line separate the terms as ',' does.
    for (const char* terms : {"'猫、犬'", "'猫，犬'", "'猫\n犬\n'", "'\r\n猫\r\n\r\n犬'"}) {
        Outcome listed = run(words({"search", terms, nekoFile()}));
        EXPECT_EQ(listed.out, r.out) << terms;
    }
}

// Terms and sentences are text of the file: a control character in them
// reaches the terminal escaped (JSON escapes it its own way).
TEST(EngineCommands, ControlCharactersOfTheFileReachTheTerminalEscaped) {
    const std::filesystem::path file = scratchDir() / "bell.txt";
    std::ofstream(file, std::ios::binary) << "a\x07"
                                             "b\x1b[31m\n\x07\n";
    Outcome r = run(words({"analyze", quoted(file)}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("\\007\t2\n")) << r.out;
    Outcome json = run(words({"analyze --json", quoted(file)}));
    EXPECT_NE(json.out.find("[\"\\u0007\", 2]"), std::string::npos) << json.out;
    Outcome search = run(words({"search a", quoted(file)}));
    EXPECT_EQ(search.out, "1\ta\\007b\\033[31m\n検索結果: 1\n");
    for (const Outcome* o : {&r, &json, &search}) {
        EXPECT_EQ(o->out.find_first_of("\x07\x1b"), std::string::npos) << o->out;
    }
}

// ChaSen gives no token for a run of 50 katakana or more: such a piece is
// counted and said, as a failed one is, since the lists miss its words. A
// line of spaces, which holds no word, is not.
TEST(AnalyzeCommand, PiecesWithTextTheAnalyzerGaveNoTokenForAreCountedAndSaid) {
    if (QELVON_SANITIZED) {
        // There ChaSen's own read past its buffers on such a run crashes
        // the worker, and the piece is reported as failed twice instead
        // (tested elsewhere).
        GTEST_SKIP() << "the sanitizers catch ChaSen reading out of bounds on a katakana run";
    }
    std::string katakana;
    for (int i = 0; i < 60; ++i) {
        katakana += "ア";
    }
    const std::string file = writeCp932("katakana.txt", katakana + "\n猫が走った。\n   \n");
    Outcome json = run(words({"analyze --json", file}));
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"unanalysed\": 0, \"tokenless\": 1,"), std::string::npos) << json.out;
    const std::string said = ": the analyzer gave no token for 1 piece with text (ChaSen drops a "
                             "run of 50 katakana or more); it is kept as a sentence without "
                             "tokens\n";
    EXPECT_NE(json.err.find(said), std::string::npos) << json.err;
    for (const char* command : {"analyze", "search 猫"}) {
        Outcome text = run(words({command, file}));
        EXPECT_EQ(text.status, 0) << command << ": " << text.err;
        EXPECT_NE(text.err.find(said), std::string::npos) << command << ": " << text.err;
    }
    Outcome plain = run(words({"analyze --json", nekoFile()}));
    EXPECT_NE(plain.out.find("\"tokenless\": 0,"), std::string::npos) << plain.out;
    EXPECT_EQ(plain.err, "");
}

TEST(SpectrumCommand, FiveHundredTwelveBins) {
    Outcome r = run(words({"spectrum", nekoFile()}));
    ASSERT_EQ(r.status, 0) << r.err;
    std::size_t lines = std::count(r.out.begin(), r.out.end(), '\n');
    EXPECT_EQ(lines, 512u);
    // Bin 0 has the magnitude 4, the same number as the file's pieces, and the third column is its
    // natural logarithm: ln 4 = 1.386.
    EXPECT_TRUE(r.out.starts_with("0\t4\t1.3862943611198906\t0\n")) << r.out.substr(0, 80);
    EXPECT_NE(r.out.find("\n511\t"), std::string::npos);
}

TEST(SpectrumCommand, NeedsNoAnalyzer) {
    // The same library path makes analyze and search end with status 3 in the next test; the
    // spectrum has to come out without the library.
    Outcome r = run(words({"spectrum --json", nekoFile()}),
                    "LD_LIBRARY_PATH='" QELVON_NO_ANALYZER_PATH "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("{\"pieces\": 4, \"encoding\": \"CP932\", \"replacedCount\": 0, "
                                  "\"bins\": [{\"k\": 0, \"magnitude\": 4,"))
        << r.out.substr(0, 80);
}

TEST(EngineCommands, OnlyTheCommandsThatAnalyseLookForTheAnalyzer) {
    // The dynamic loader names every library it is asked for.
    struct Case {
        std::string arguments;
        bool looks;
    };
    const Case cases[] = {
        {words({"count", nekoFile()}), false},
        {words({"count --json", nekoFile()}), false},
        {words({"spectrum", nekoFile()}), false},
        {words({"analyze", nekoFile()}), true},
    };
    for (const Case& c : cases) {
        Outcome r = run(c.arguments + " 2>&1 >/dev/null", "LD_DEBUG=files");
        EXPECT_EQ(r.status, 0) << c.arguments;
        for (const char* library : {"file=chasen.so ", "file=libchasen.so.2 "}) {
            EXPECT_EQ(r.out.find(library) != std::string::npos, c.looks)
                << c.arguments << ": " << library;
        }
    }
}

TEST(EngineCommands, WithoutAnalyzerStatusThreeSaysWhatToInstall) {
    for (const std::string& command : {std::string("analyze"), std::string("search a"),
                                       std::string("kwic a"), "compare " + nekoFile()}) {
        Outcome r =
            run(words({command, nekoFile()}), "LD_LIBRARY_PATH='" QELVON_NO_ANALYZER_PATH "'");
        EXPECT_EQ(r.status, 3) << command;
        EXPECT_NE(r.err.find("apt install chasen"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(EngineCommands, FileErrorsAreStatusOneWithAMessage) {
    for (const std::string& command :
         {std::string("analyze"), std::string("search a"), std::string("kwic a"),
          std::string("spectrum"), "compare " + nekoFile()}) {
        Outcome missing = run(words({command, "/nonexistent/file.txt"}));
        EXPECT_EQ(missing.status, 1) << command;
        EXPECT_NE(missing.err.find("/nonexistent/file.txt: No such file"), std::string::npos);
        Outcome directory = run(words({command, quoted(scratchDir())}));
        EXPECT_EQ(directory.status, 1) << command;
        EXPECT_NE(directory.err.find("is a directory"), std::string::npos);
    }
}

// A FIFO waits for a writer that may never come, and a socket cannot be
// read as a file: every command that reads the file refuses both at once.
TEST(EngineCommands, AFifoOrASocketIsRefusedWithoutWaiting) {
    const std::filesystem::path fifo = scratchDir() / "fifo";
    const std::filesystem::path socketPath = scratchDir() / "socket";
    std::filesystem::remove(fifo);
    std::filesystem::remove(socketPath);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int listener = test_support::bindUnixSocket(socketPath.string());
    ASSERT_GE(listener, 0);
    const std::string out = (scratchDir() / "never.png").string();
    // No writer ever opens the FIFO: a program that waits for one is
    // stopped at the deadline and fails. (The leak checker of the sanitizer
    // build would list the suppressions the snapshots' fonts used after the
    // message.)
    auto expectRefused = [](const std::string& command, const std::string& said) {
        const test_support::RunResult r = test_support::runShell(
            "LSAN_OPTIONS=\"$LSAN_OPTIONS:print_suppressions=0\" '" QELVON_PROGRAM "' " + command,
            std::chrono::seconds(10));
        EXPECT_FALSE(r.timedOut) << command;
        EXPECT_EQ(r.exitCode, 1) << command;
        EXPECT_EQ(r.err, said) << command;
    };
    for (const auto& [path, why] : {std::pair{fifo, ": is a FIFO, not a text file\n"},
                                    std::pair{socketPath, ": is a socket, not a text file\n"}}) {
        for (const std::string& command :
             {words({"analyze", quoted(path)}), words({"analyze --json", quoted(path)}),
              words({"search a", quoted(path)}), words({"spectrum", quoted(path)}),
              words({"kwic a", quoted(path)}), words({"compare", nekoFile(), quoted(path)}),
              words({"snapshot --window analysis", quoted(path), out}),
              words({"snapshot --window spectrum", quoted(path), out})}) {
            expectRefused(command, "qelvon: " + path.string() + why);
        }
        // The counter window's picture opens the file as the count does,
        // and says so in the count's words.
        expectRefused(words({"snapshot --window counter", quoted(path), out}),
                      "qelvon: " + path.string() + ": Is a FIFO or a socket, not a file\n");
    }
    EXPECT_FALSE(std::filesystem::exists(out));
    ::close(listener);
}

TEST(EngineCommands, OutputThatCannotBeWrittenIsStatusOneWithAMessage) {
    // /dev/full takes no byte: the result never reaches the user, so the
    // command must not report success.
    for (const char* command : {"analyze", "analyze --json", "search a", "spectrum"}) {
        // The redirection comes last in the shell line and applies to the program alone. A short
        // result may stay in a buffer until it is flushed, so the write error can appear as late
        // as the end of the command.
        Outcome r = run(words({command, nekoFile(), ">/dev/full"}));
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_NE(r.err.find("standard output"), std::string::npos) << command << ": " << r.err;
    }
}

TEST(EngineCommands, UsageErrorsAreStatusTwo) {
    for (const char* arguments :
         {"analyze", "analyze --list words x", "analyze --order", "analyze --bogus x", "search x",
          "search --field all a x", "spectrum a b", "analyze --jobs 0 x", "analyze --jobs 17 x",
          "analyze --jobs two x", "search --jobs -1 a x", "kwic x", "kwic --width x a x",
          "kwic --sort up a x", "kwic --field conj a x", "compare x", "compare --list pos a b"}) {
        Outcome r = run(arguments);
        EXPECT_EQ(r.status, 2) << arguments;
        EXPECT_NE(r.err.find("usage: qelvon"), std::string::npos) << arguments;
    }
}

// "-" as FILE is standard input: the same output as the file itself (the
// path aside), also for bytes that are no text, and for a terminal-less
// pipe.
TEST(EngineCommands, DashReadsStandardInputAsTheFileOfTheSameBytes) {
    const std::string binary = quoted([] {
        std::filesystem::path path = scratchDir() / "binary.bin";
        std::string bytes;
        for (int i = 0; i < 4096; ++i) {
            bytes += static_cast<char>((i * 37) & 0xFF);
        }
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }());
    for (const std::string& file : {nekoFile(), binary}) {
        for (const char* command :
             {"analyze", "analyze --list base --format csv", "search 猫", "search --format tsv の",
              "spectrum", "spectrum --json", "kwic --format tsv の"}) {
            Outcome fromFile = run(words({command, file}));
            Outcome fromInput = run(words({command, "- <", file}));
            EXPECT_EQ(fromInput.status, fromFile.status) << command << " " << file;
            EXPECT_EQ(fromInput.out, fromFile.out) << command << " " << file;
        }
        Outcome cat = run(words({"count --json - <", file}));
        Outcome counted = run(words({"count --json", file}));
        ASSERT_EQ(cat.status, 0) << cat.err;
        EXPECT_EQ(cat.out.substr(cat.out.find(',')), counted.out.substr(counted.out.find(',')));
        EXPECT_TRUE(cat.out.starts_with("{\"path\":\"-\",")) << cat.out;
    }
    Outcome piped = run(words({"cat", nekoFile(), "| '" QELVON_PROGRAM "' analyze --json -"}));
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_TRUE(piped.out.starts_with("{\"path\": \"-\", \"encoding\": \"CP932\"")) << piped.out;
    Outcome both = run(words({"analyze --stop - - <", nekoFile()}));
    EXPECT_EQ(both.status, 2) << both.err;
}

// COMMAND --help and -h print that command's usage on stdout with status
// 0, wherever they stand before "--"; an unknown option stays status 2.
TEST(EngineCommands, CommandHelpIsStatusZero) {
    struct Case {
        const char* arguments;
        const char* usage;
    };
    const Case cases[] = {
        {"count --help", "usage: qelvon count [--encoding E] [--format text|tsv|csv|json]"},
        {"analyze -h", "usage: qelvon analyze [--list form|base|pos|conj]"},
        {"analyze x.txt --json --help", "usage: qelvon analyze"},
        {"search --help", "usage: qelvon search [--field form|base|pos|conj] [--all]"},
        {"kwic -h", "usage: qelvon kwic [--field form|base|pos] [--width N]"},
        {"compare --help", "usage: qelvon compare [--list form|base] [--pos P[,P...]]"},
        {"spectrum -h", "usage: qelvon spectrum [--encoding E] [--analyzer K]"},
        {"snapshot --help", "usage: qelvon snapshot [--scale N] --demo OUT.png"},
    };
    for (const Case& c : cases) {
        Outcome r = run(c.arguments);
        EXPECT_EQ(r.status, 0) << c.arguments << ": " << r.err;
        EXPECT_TRUE(r.out.starts_with(c.usage)) << c.arguments << ": " << r.out;
        EXPECT_EQ(r.err, "") << c.arguments;
    }
    EXPECT_NE(run("analyze --help").out.find("--pos P[,P...]"), std::string::npos);
    // After "--", -h is a file name.
    EXPECT_EQ(run("spectrum -- -h").status, 1);
    for (const char* arguments : {"analyze -x a", "search -q a b", "spectrum --helpful a",
                                  "analyze --format xml a", "analyze --json --format csv a"}) {
        Outcome r = run(arguments);
        EXPECT_EQ(r.status, 2) << arguments;
        EXPECT_EQ(r.out, "") << arguments;
    }
}

// The tables: a header row, then a row a term, bin or hit; CSV with its
// byte-order mark and CR LF, TSV without either.
TEST(EngineCommands, TablesStartWithAHeaderRow) {
    Outcome csv = run(words({"analyze --format csv", nekoFile()}));
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_TRUE(csv.out.starts_with("\xEF\xBB\xBFterm,count,percent\r\n。,3,18.7500\r\n"))
        << csv.out;
    Outcome tsv = run(words({"analyze --list base --format tsv", nekoFile()}));
    EXPECT_TRUE(tsv.out.starts_with("term\tcount\tpercent\n。\t3\t18.7500\n")) << tsv.out;
    Outcome hits = run(words({"search --format csv '猫,犬'", nekoFile()}));
    EXPECT_EQ(hits.out, "\xEF\xBB\xBFsentence,text\r\n1,吾輩は猫である。\r\n3,猫が走った。\r\n");
    Outcome bins = run(words({"spectrum --format tsv", nekoFile()}));
    EXPECT_TRUE(bins.out.starts_with("k\tmagnitude\tlogMagnitude\tphase\n0\t4\t")) << bins.out;
    EXPECT_EQ(std::count(bins.out.begin(), bins.out.end(), '\n'), 513);
    Outcome json = run(words({"spectrum --format json", nekoFile()}));
    EXPECT_EQ(json.out, run(words({"spectrum --json", nekoFile()})).out);
}

TEST(EngineCommands, JobsFromTheEnvironment) {
    Outcome bad = run(words({"analyze", nekoFile()}), "QELVON_JOBS=0");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "qelvon: QELVON_JOBS must be a number from 1 to 16\n");
    EXPECT_EQ(run(words({"analyze", nekoFile()}), "QELVON_JOBS=lots").status, 2);
    // With --jobs given, a value of the variable that would be refused on its own does not matter.
    EXPECT_EQ(run(words({"analyze --jobs 2", nekoFile()}), "QELVON_JOBS=lots").status, 0)
        << "the option wins";
    Outcome good = run(words({"analyze", nekoFile()}), "QELVON_JOBS=3");
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_TRUE(good.out.starts_with("。\t3\n")) << good.out;
}

// ChaSen ends its process on a configuration it cannot read. The analyzer
// runs in workers, so the commands that need it say why it could not start
// and end with status 3, and counting is not touched.
struct BrokenSetUp {
    const char* name;
    // Shell text put before the program's path, not only assignments: one case uses the env
    // command.
    std::string environment;
    // The library's own message, expected word for word after the program's introduction.
    std::string libraryWords;
    friend void PrintTo(const BrokenSetUp& c, std::ostream* os) { *os << c.name; }
};

class EngineCommandsBrokenSetUp : public testing::TestWithParam<BrokenSetUp> {};

TEST_P(EngineCommandsBrokenSetUp, AnalysisEndsWithStatusThreeAndTheLibrarysWords) {
    const BrokenSetUp& c = GetParam();
    for (const char* command : {"analyze", "analyze --json --jobs 4", "search a"}) {
        Outcome r = run(words({command, nekoFile()}), c.environment);
        EXPECT_EQ(r.status, 3) << command;
        // Compared as a whole: also with --jobs 4 the reason is given once and not once for each
        // worker.
        EXPECT_EQ(r.err, "qelvon: the ChaSen analyzer could not start: " + c.libraryWords + "\n")
            << command;
        EXPECT_EQ(r.out, "");
    }
    // The window's picture is not taken over the box that says why. (The
    // leak checker of the sanitizer build would list the suppressions the
    // fonts used after the message.)
    const std::filesystem::path png = scratchDir() / (std::string(c.name) + ".png");
    Outcome snapshot = run(words({"snapshot --window analysis", nekoFile(), quoted(png)}),
                           c.environment + " LSAN_OPTIONS=\"$LSAN_OPTIONS:print_suppressions=0\"");
    EXPECT_EQ(snapshot.status, 3);
    EXPECT_EQ(snapshot.err,
              "qelvon: the ChaSen analyzer could not start: " + c.libraryWords + "\n");
    EXPECT_FALSE(std::filesystem::exists(png));
    Outcome count = run(words({"count", nekoFile()}), c.environment);
    EXPECT_EQ(count.status, 0) << count.err;
    // The sentences have 8, 8 and 6 characters with their 。, which makes 22; line feeds are not
    // counted.
    EXPECT_NE(count.out.find("22"), std::string::npos) << count.out;
    Outcome spectrum = run(words({"spectrum --json", nekoFile()}), c.environment);
    EXPECT_EQ(spectrum.status, 0) << spectrum.err;
}

// Called while the parameter list is built, before any test body runs. That works because
// scratchDir() makes its directory at the first call, whoever makes it.
std::string homeWithMissingGrammar() {
    std::filesystem::path home = scratchDir() / "home";
    std::filesystem::create_directories(home);
    std::ofstream(home / ".chasenrc") << "(GRAMMAR /nonexistent/grammar)\n";
    return home.string();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EngineCommandsBrokenSetUp,
    testing::Values(BrokenSetUp{"ChasenrcPointsNowhere", "CHASENRC=/nonexistent/chasenrc",
                                "chasen: /nonexistent/chasenrc: No such file or directory"},
                    BrokenSetUp{"HomeChasenrcNamesAMissingGrammar",
                                "env -u CHASENRC HOME='" + homeWithMissingGrammar() + "'",
                                "chasen: /nonexistent/grammar/grammar.cha: No such file or "
                                "directory"},
                    // The library echoes the path back: its escape sequence
                    // and bell reach the terminal escaped.
                    BrokenSetUp{
                        "ChasenrcWithControlCharacters",
                        "CHASENRC=\"$(printf '/nonexistent/\\033]0;PWNED\\007\\033[31mred')\"",
                        "chasen: /nonexistent/\\033]0;PWNED\\007\\033[31mred: No such "
                        "file or directory"}),
    CaseName());

// A text with everything the workers must give back unchanged: prose, a
// line far longer than one call of the library, bytes that are not CP932,
// NUL bytes inside pieces, CR LF lines; long enough for many workers.
const std::string& mixedText() {
    // Built once and then reused, as it comes to about 574 KB: 12 blocks of some 48 KB, of which
    // the prose is 27,800 bytes.
    static const std::string whole = [] {
        std::string text;
        const std::string prose = text::utf8ToCp932(
            "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。"
            "何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。\n");
        for (int block = 0; block < 12; ++block) {
            for (int i = 0; i < 200; ++i) {
                text += prose;
            }
            std::string longLine;
            // Each round adds 24 bytes, so 834 rounds give 20,016. That is well over the 8,000
            // bytes of a chunk, and without a 。 the line can be divided only at its 、.
            while (longLine.size() < 20000) {
                longLine += text::utf8ToCp932("猫が走った、犬も走った、");
            }
            text += longLine + "\n";
            text +=
                text::utf8ToCp932("猫") + "\x80\xa0\xfd\xff" + text::utf8ToCp932("で\x81") + "\n";
            // The NUL is added as a string of length 1; inside a plain literal it would end the
            // text there and drop what follows.
            text += text::utf8ToCp932("前") + std::string(1, '\0') + "after\r\n";
        }
        return text;
    }();
    return whole;
}

const std::string& mixedFile() {
    static const std::string path = [] {
        std::filesystem::path file = scratchDir() / "mixed.txt";
        std::ofstream(file, std::ios::binary) << mixedText();
        return quoted(file);
    }();
    return path;
}

TEST(AnalyzeCommand, OneWorkerAndAllGiveTheSameOutput) {
    Outcome one = run(words({"analyze --json --jobs 1", mixedFile()}));
    ASSERT_EQ(one.status, 0) << one.err;
    // Makes sure the reference is a full analysis; otherwise runs that fail alike would compare as
    // equal.
    EXPECT_NE(one.out.find("\"unanalysed\": 0"), std::string::npos);
    // The empty entry leaves the option out, so the program's own choice of worker count is
    // compared as well.
    for (const char* jobs : {"--jobs 16", "--jobs 5", ""}) {
        Outcome all = run(words({"analyze --json", jobs, mixedFile()}));
        ASSERT_EQ(all.status, 0) << all.err;
        // Workers finish in any order, so equality here means that their results are put together
        // by place in the text and not by time of arrival.
        EXPECT_EQ(all.out, one.out) << jobs;
        EXPECT_EQ(all.err, "");
    }
    Outcome searchOne = run(words({"search --json --field pos --jobs 1 '名詞'", mixedFile()}));
    Outcome searchAll = run(words({"search --json --field pos --jobs 16 '名詞'", mixedFile()}));
    ASSERT_EQ(searchOne.status, 0) << searchOne.err;
    EXPECT_EQ(searchAll.out, searchOne.out);
}

// Polls every 10 ms until the condition holds or the time is up. The condition is tried before the
// clock is read, so it runs at least once, even with a deadline of zero.
template <typename Condition> bool within(std::chrono::milliseconds deadline, Condition condition) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(AnalyzeCommand, AWorkerKilledMidBuildHasItsPiecesAnalysedAgainWithTheSameOutput) {
    // About 4 MB: each of two workers has more than half a second of work.
    std::string text;
    // Whole copies of about 574 KB are added until the limit is passed, which takes seven.
    while (text.size() < 4'000'000) {
        text += mixedText();
    }
    const std::filesystem::path file = scratchDir() / "kill.txt";
    std::ofstream(file, std::ios::binary) << text;
    Outcome undisturbed = run(words({"analyze --json --jobs 1", quoted(file)}));
    ASSERT_EQ(undisturbed.status, 0) << undisturbed.err;

    const std::filesystem::path out = scratchDir() / "kill.out";
    const std::filesystem::path err = scratchDir() / "kill.err";
    // The output goes to files and not to pipes: nobody would empty a pipe while the test watches
    // the workers, and a full one would stall the program.
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    test_support::ChildProcess program;
    test_support::SpawnOptions options;
    options.stdoutFd = outFd;
    options.stderrFd = errFd;
    ASSERT_TRUE(
        program.start({QELVON_PROGRAM, "analyze", "--json", "--jobs", "2", file.string()}, options))
        << program.error();
    // The child holds its own copies of the descriptors, so the test gives up its two once the
    // program is started.
    close(outFd);
    close(errFd);
    // A worker that has had a tenth of a second of processor time is inside
    // the analysis (the library sets itself up in far less): killed then,
    // it holds pieces.
    pid_t victim = 0;
    ASSERT_TRUE(within(std::chrono::seconds(20), [&] {
        for (pid_t worker : analyzerWorkersOf(program.pid())) {
            // sysconf gives the clock ticks in a second; at the usual 100, a worker qualifies from
            // 10 ticks on.
            if (cpuTicks(worker) >= sysconf(_SC_CLK_TCK) / 10) {
                victim = worker;
                return true;
            }
        }
        return false;
    })) << "no worker got to work";
    // SIGKILL cannot be caught, so the worker has no chance to hand back or report what it was
    // working on.
    kill(victim, SIGKILL);
    EXPECT_TRUE(program.waitFor(std::chrono::seconds(25)));
    program.stop();
    EXPECT_EQ(program.exitCode(), 0);
    const std::string report = fileText(err);
    EXPECT_NE(report.find("1 analyzer process failed and was replaced"), std::string::npos)
        << report;
    EXPECT_NE(report.find("signal 9"), std::string::npos) << report;
    EXPECT_EQ(report.find("failed twice"), std::string::npos) << report;
    // The leading space matters: without it the search would also match a count such as 10 or 20.
    EXPECT_EQ(report.find(" 0 pieces were analysed again"), std::string::npos)
        << "the worker held pieces: " << report;
    // EXPECT_TRUE on the comparison, because EXPECT_EQ would print both outputs, each many
    // kilobytes long, when they differ.
    EXPECT_TRUE(fileText(out) == undisturbed.out) << "the output differs from the undisturbed run";
    std::filesystem::remove(file);
}

TEST(EngineCommands, APieceTheAnalyzerFailsOnTwiceIsReportedAndTheRestKept) {
    // The stand-in library crashes its process on any text with "crash".
    std::filesystem::path file = scratchDir() / "crash.txt";
    std::ofstream(file, std::ios::binary) << "first line\nthis line will crash it\nthird line\n";
    Outcome r = run(words({"analyze --json", quoted(file)}),
                    "LD_LIBRARY_PATH='" QELVON_BEHAVIOURS_PATH "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"sentences\": 3, \"pieces\": 4, \"unanalysed\": 1"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"form\": {\"distinct\": 2, \"total\": 2, \"entries\": [[\"third "
                         "line\", 1], [\"first line\", 1]]}"),
              std::string::npos)
        << r.out;
    // One process is lost at the first attempt on the line and one at the second, after which the
    // piece is given up.
    EXPECT_NE(r.err.find("2 analyzer processes failed and were replaced"), std::string::npos)
        << r.err;
    // How the worker ended: the signal, or the sanitizer's account of it.
    EXPECT_TRUE(r.err.find("Segmentation fault") != std::string::npos ||
                r.err.find("SEGV") != std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("the analyzer failed twice on 1 piece; it is kept as a sentence without "
                         "tokens"),
              std::string::npos)
        << r.err;
}

TEST(EngineCommands, OutOfMemoryIsAMessageAndStatusOne) {
    if (QELVON_SANITIZED) {
        GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
    }
    // About 100 MB of prose: its image and its corpus do not fit in 150 MB
    // of address space. (The corpus is compact: a few MB of this prose
    // would fit, and the image alone nearly fills the space, so that memory
    // runs out early in the build.)
    const std::string prose =
        text::utf8ToCp932("吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。\n");
    std::filesystem::path file = scratchDir() / "large.txt";
    {
        // The inner block closes the stream, and with that writes out its buffer, before the first
        // command reads the file.
        std::ofstream out(file, std::ios::binary);
        for (std::size_t written = 0; written < 100'000'000; written += prose.size()) {
            out << prose;
        }
    }
    for (const char* command : {"analyze", "search a"}) {
        // The shell sets the limit on itself and the program inherits it. The unit of ulimit -v is
        // 1024 bytes, so 150000 is about 154 MB.
        Outcome r = run(words({command, quoted(file)}), "ulimit -v 150000;");
        EXPECT_EQ(r.status, 1) << command << ": " << r.err;
        // An exact match: running out of memory must not add a second message of any kind.
        EXPECT_EQ(r.err, "qelvon: not enough memory for " + file.string() + "\n") << command;
    }
    std::filesystem::remove(file);
}

TEST(EngineCommands, MemoryRunningOutAsTheWorkersStartIsStatusOne) {
    if (QELVON_SANITIZED) {
        GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
    }
    // From the least address space in which the program loads at all to
    // more than enough: between them the analyzer's set-up cannot map its
    // dictionary (the library says so and ends the worker), a worker or a
    // thread cannot start, or the corpus does not fit. Whichever it is,
    // the command says that memory ran out, with status 1.
    int shortOfMemory = 0;
    for (int limit = 20000; limit <= 150000; limit += 5000) {
        for (const char* command : {"analyze", "search a"}) {
            const std::string ulimit = "ulimit -v " + std::to_string(limit) + ";";
            Outcome r = run(words({command, nekoFile()}), ulimit);
            if (r.status == 127 &&
                r.err.starts_with(QELVON_PROGRAM ": error while loading shared libraries")) {
                continue; // the program itself did not load: none of its own code ran
            }
            if (r.status == 0) {
                continue;
            }
            EXPECT_EQ(r.status, 1) << ulimit << " " << command << ": " << r.err;
            EXPECT_TRUE(r.err.starts_with("qelvon: not enough memory for ")) << ulimit << r.err;
            shortOfMemory += r.status == 1 ? 1 : 0;
        }
    }
    EXPECT_GT(shortOfMemory, 0) << "no limit was tight enough";
}

enum class Ending { Normal, Interrupt, Terminate };
struct EndingCase {
    const char* name;
    Ending ending;
    friend void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }
};

class EngineCommandsEnding : public testing::TestWithParam<EndingCase> {};

TEST_P(EngineCommandsEnding, LeavesNoWorkerBehind) {
    // The stand-in library takes 100 ms on each "slow" line and never
    // returns on the "hangs" line: when the program is ended by a signal,
    // its worker is inside the library for good, not reading its socket.
    const Ending ending = GetParam().ending;
    // The hanging line is left out for the normal end, which could otherwise never come. The 15
    // slow lines remain, 1.5 s of work in all, so that the workers live long enough to be seen.
    std::string text = ending == Ending::Normal ? "" : "this line hangs\n";
    for (int i = 0; i < 15; ++i) {
        text += "slow line " + std::to_string(i) + "\n";
    }
    // Each way of ending has a file of its own, so the cases do not remove each other's input.
    std::filesystem::path file = scratchDir() / ("ending_" + std::string(GetParam().name));
    std::ofstream(file, std::ios::binary) << text;
    // In a process group of its own, as a shell starts a command.
    test_support::ChildProcess program;
    test_support::SpawnOptions options;
    options.setEnvironment = {"LD_LIBRARY_PATH=" QELVON_BEHAVIOURS_PATH};
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    options.stdoutFd = null;
    options.stderrFd = null;
    ASSERT_TRUE(program.start({QELVON_PROGRAM, "analyze", "--jobs", "4", file.string()}, options))
        << program.error();
    close(null);
    const pid_t pid = program.pid();
    std::vector<pid_t> workers;
    ASSERT_TRUE(within(std::chrono::seconds(10), [&] {
        workers = analyzerWorkersOf(pid);
        return !workers.empty();
    })) << "no worker started";
    if (ending == Ending::Normal) {
        EXPECT_TRUE(program.waitFor(std::chrono::seconds(20)));
        program.stop();
        EXPECT_EQ(program.exitCode(), 0);
    } else {
        // A worker is visible as soon as its process exists; the pause gives it time to get into
        // the library call that never returns.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (ending == Ending::Interrupt) {
            // A negative id addresses a whole process group. This needs the program to lead a
            // group whose id is its own process id; the test process is in another group and is
            // not hit.
            kill(-pid, SIGINT); // Ctrl+C: the whole foreground group
        } else {
            // The workers get no signal from the test here, so their end has to follow from the
            // program's.
            kill(pid, SIGTERM); // the program alone
        }
        EXPECT_TRUE(program.waitFor(std::chrono::seconds(10)));
        program.stop();
        // The program must end by the signal itself and not with an exit code, so that a calling
        // shell can see that it was interrupted.
        EXPECT_NE(program.signal(), 0);
        EXPECT_FALSE(program.killed());
    }
    // The workers may go a moment after the program does, so their end is waited for and not
    // demanded at once.
    EXPECT_TRUE(within(std::chrono::seconds(5), [&] {
        return std::none_of(workers.begin(), workers.end(), processAlive);
    })) << "a worker outlived the program";
    // Runs also when the check above has failed, as EXPECT goes on: a worker stuck in the hanging
    // call would otherwise stay after the test.
    for (pid_t worker : workers) {
        if (processAlive(worker)) {
            kill(worker, SIGKILL);
        }
    }
    std::filesystem::remove(file);
}

INSTANTIATE_TEST_SUITE_P(Ways, EngineCommandsEnding,
                         testing::Values(EndingCase{"NormalEnd", Ending::Normal},
                                         EndingCase{"CtrlC", Ending::Interrupt},
                                         EndingCase{"Sigterm", Ending::Terminate}),
                         CaseName());

TEST(SearchCommand, RefusesEmptyTermsAndSaysWhatItIgnores) {
    Outcome empty = run(words({"search ''", nekoFile()}));
    EXPECT_EQ(empty.status, 2);
    EXPECT_NE(empty.err.find("TERMS is empty"), std::string::npos) << empty.err;
    EXPECT_EQ(empty.out, "");

    std::string many;
    // The 300 terms take 600 bytes, less than the byte limit of 1022, so only the limit of 256
    // terms is met. The comma at the end does not count as one more term.
    for (int i = 0; i < 300; ++i) {
        many += "x,";
    }
    Outcome terms = run(words({"search", "'" + many + "'", nekoFile()}));
    EXPECT_EQ(terms.status, 0) << terms.err;
    EXPECT_NE(terms.err.find("300 terms; only the first 256 are searched"), std::string::npos)
        << terms.err;

    // The opposite case: a single term, far from the limit on terms, that is 78 bytes too long.
    Outcome bytes = run(words({"search", "'" + std::string(1100, 'a') + "'", nekoFile()}));
    EXPECT_EQ(bytes.status, 0) << bytes.err;
    EXPECT_NE(bytes.err.find("TERMS is 1100 bytes in CP932; only the first 1022 are searched"),
              std::string::npos)
        << bytes.err;

    // Terms within both limits give no notice at all.
    Outcome fine = run(words({"search '猫'", nekoFile()}));
    EXPECT_EQ(fine.err, "");
}

// Writes the bytes unconverted, unlike writeCp932, so the literals passed in reach the program as
// UTF-8.
std::string writeBytes(const std::string& name, const std::string& bytes) {
    std::filesystem::path path = scratchDir() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return quoted(path);
}

TEST(AnalyzeCommand, AUtf8FileIsAnalysedAsItsCp932) {
    const std::string utf8 =
        writeBytes("neko-utf8.txt", "吾輩は猫である。名前はまだ無い。\n猫が走った。\n");
    Outcome fromUtf8 = run(words({"analyze", utf8}));
    Outcome fromCp932 = run(words({"analyze", nekoFile()}));
    ASSERT_EQ(fromUtf8.status, 0) << fromUtf8.err;
    // The text is that of nekoFile(), so the encoding of the file must make no difference to the
    // list.
    EXPECT_EQ(fromUtf8.out, fromCp932.out);
    EXPECT_EQ(fromUtf8.err, "");
    Outcome json = run(words({"analyze --json", utf8}));
    EXPECT_NE(json.out.find("\"encoding\": \"UTF-8\", \"replacedCount\": 0"), std::string::npos)
        << json.out;
}

TEST(AnalyzeCommand, CharactersCp932LacksAreAnalysedAsGetaAndCounted) {
    const std::string file = writeBytes("emoji.txt", "猫😀が走った。\n");
    Outcome r = run(words({"analyze --json", file}));
    ASSERT_EQ(r.status, 0) << r.err;
    // The count is in characters: the emoji takes four bytes in UTF-8 and counts as one.
    EXPECT_NE(r.out.find("\"replacedCount\": 1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[\"〓\", 1]"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("(UTF-8): 1 character with no CP932 code read as 〓"), std::string::npos)
        << r.err;
    Outcome hits = run(words({"search '〓'", file}));
    EXPECT_EQ(hits.out, "1\t猫〓が走った。\n検索結果: 1\n") << hits.err;
}

// A term with a character CP932 has no code for is searched as the file's
// such characters were analysed, as 〓, and stderr names the term and the
// character; the other terms are searched as they are.
TEST(SearchCommand, ATermWithACharacterCp932LacksIsNamedAndSearchedAsGeta) {
    const std::string file = writeBytes("emoji-search.txt", "猫😀が走った。\n犬が来た。\n");
    Outcome r = run(words({"search '犬,😀'", file}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1\t猫〓が走った。\n2\t犬が来た。\n検索結果: 2\n");
    EXPECT_NE(r.err.find("qelvon search: the term '😀' holds characters CP932 has no code for "
                         "(U+1F600); they are searched as 〓, as the file's were analysed\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("'犬'"), std::string::npos) << r.err;
}

} // namespace
