// The count command as a user runs it: the real executable, its standard
// output, standard error and exit status.
#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    std::string out;
    std::string err;
    int status = -1;
};

class CountCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("qelvon-count-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path write(const std::string& name, const std::string& bytes) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // qelvon count ARGS...
    Outcome run(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"count"};
        all.insert(all.end(), args.begin(), args.end());
        return runQelvon(all, false);
    }

    // qelvon ARGS..., with or without a display to open windows on.
    Outcome runQelvon(const std::vector<std::string>& args, bool withoutDisplay) {
        std::vector<std::string> argv = {QELVON_BINARY_DIR "/qelvon"};
        argv.insert(argv.end(), args.begin(), args.end());
        test_support::SpawnOptions options;
        if (withoutDisplay) {
            options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY"};
        }
        // A run that outlives its deadline is stopped: a hang fails the
        // test instead of stopping the suite.
        const test_support::RunResult run =
            test_support::run(argv, std::chrono::seconds(deadlineSeconds_), options);
        EXPECT_EQ(run.error, "");
        EXPECT_FALSE(run.timedOut) << "qelvon ran past " << deadlineSeconds_ << " s";
        return {run.out, run.err, run.exitCode};
    }

    fs::path dir_;
    int deadlineSeconds_ = 30;
};

// 日本語のテキスト。ｱｲｳ abc 薔薇 and CR LF, in CP932: three level-1 kanji,
// one hiragana, four katakana, the full stop, three half-width katakana,
// five ASCII bytes (spaces included) and two level-2 kanji.
const char kSample[] = "sample.sjis";

TEST_F(CountCommand, PrintsTheTallyWithTheLabelsOfTheWindow) {
    const Outcome r = run({kSample});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "sample.sjis\n"
                     "  半角ｶﾅ : 3\n"
                     "    SJIS : 11\n"
                     "   ASCII : 5\n"
                     "    合計 : 19 字\n"
                     "ひらがな : 1\n"
                     "第一水準 : 3\n"
                     "第二水準 : 2\n"
                     "カタカナ : 4\n"
                     "英数記号 : 1\n");
}

TEST_F(CountCommand, PrintsOneJsonObjectPerFileWithTheRawCounters) {
    const fs::path empty = write("empty.txt", "");
    const Outcome r = run({"--json", kSample, empty.string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "{\"path\":\"sample.sjis\",\"kanaCount\":3,\"doubleByteCount\":11,"
                     "\"asciiCount\":5,\"total\":19,\"hiraganaCount\":1,\"level1Count\":3,"
                     "\"level2Count\":2,\"katakanaCount\":4,\"nonKanjiCount\":6,"
                     "\"unmappedCount\":0,\"encoding\":\"CP932\"}\n"
                     "{\"path\":\"" +
                         empty.string() +
                         "\",\"kanaCount\":0,\"doubleByteCount\":0,\"asciiCount\":0,"
                         "\"total\":0,\"hiraganaCount\":0,\"level1Count\":0,\"level2Count\":0,"
                         "\"katakanaCount\":0,\"nonKanjiCount\":0,\"unmappedCount\":0,"
                         "\"encoding\":\"CP932\"}\n");
}

// The tables: one header, then a row a file with its path and every figure
// in the JSON's order; a path with a comma, a quote or a tab is quoted in
// CSV and escaped in TSV. Standard input ("-") is counted like its file.
TEST_F(CountCommand, TablesHaveOneHeaderAndARowAFile) {
    const fs::path odd = write("a,\"b\"\tc", "x");
    const std::string figures = "kanaCount,doubleByteCount,asciiCount,total,hiraganaCount,"
                                "level1Count,level2Count,katakanaCount,nonKanjiCount,unmappedCount";
    const Outcome csv = run({"--format", "csv", kSample, odd.string()});
    EXPECT_EQ(csv.status, 0) << csv.err;
    std::string expectedCsv = "\xEF\xBB\xBFpath,";
    expectedCsv += figures;
    expectedCsv += ",encoding\r\nsample.sjis,3,11,5,19,1,3,2,4,6,0,CP932\r\n\"";
    expectedCsv += dir_.string();
    expectedCsv += "/a,\"\"b\"\"\tc\",0,0,1,1,0,0,0,0,0,0,CP932\r\n";
    EXPECT_EQ(csv.out, expectedCsv);
    const Outcome tsv = run({"--format", "tsv", odd.string()});
    std::string expectedTsv = "path,";
    expectedTsv += figures;
    expectedTsv += ",encoding\n";
    std::replace(expectedTsv.begin(), expectedTsv.end(), ',', '\t');
    expectedTsv += dir_.string();
    expectedTsv += "/a,\"b\"\\tc\t0\t0\t1\t1\t0\t0\t0\t0\t0\t0\tCP932\n";
    EXPECT_EQ(tsv.out, expectedTsv);
    const Outcome json = run({"--format", "json", kSample});
    EXPECT_EQ(json.out, run({"--json", kSample}).out);

    std::string command = "'" QELVON_BINARY_DIR "/qelvon' count - < ";
    command += kSample;
    const test_support::RunResult stdinRun =
        test_support::runShell(command, std::chrono::seconds(30));
    EXPECT_EQ(stdinRun.exitCode, 0) << stdinRun.err;
    std::string fromInput = "-";
    fromInput += run({kSample}).out.substr(std::string(kSample).size());
    EXPECT_EQ(stdinRun.out, fromInput);
}

TEST_F(CountCommand, JsonPathsAreEscaped) {
    const fs::path odd = write("a \"quoted\" \\ name\tand tab", "x");
    const Outcome r = run({"--json", odd.string()});
    EXPECT_EQ(r.status, 0);
    const std::string expected =
        "\"path\":\"" + dir_.string() + "/a \\\"quoted\\\" \\\\ name\\tand tab\"";
    EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
}

TEST_F(CountCommand, ReportsEachBadFileAndCountsTheOthers) {
    const fs::path missing = dir_ / "missing.txt";
    const Outcome r = run({missing.string(), dir_.string(), kSample});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "qelvon count: " + missing.string() + ": No such file or directory\n" +
                         "qelvon count: " + dir_.string() + ": Is a directory\n");
    EXPECT_EQ(r.out.rfind("sample.sjis\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("19 字"), std::string::npos);
}

TEST_F(CountCommand, ReportsAnUnreadableFile) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "running as root: file permissions do not stop reading";
    }
    const fs::path secret = write("secret.txt", "abc");
    fs::permissions(secret, fs::perms::none);
    const Outcome r = run({"--json", secret.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "qelvon count: " + secret.string() + ": Permission denied\n");
    EXPECT_EQ(r.out, "");
}

// /proc/self/mem opens, and its first read fails: the process has nothing
// mapped at address 0. A read error must not pass for a short file.
TEST_F(CountCommand, ReportsAReadError) {
    if (!fs::exists("/proc/self/mem")) {
        GTEST_SKIP() << "no /proc/self/mem to fail a read";
    }
    const Outcome r = run({"--json", "/proc/self/mem", kSample});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "qelvon count: /proc/self/mem: Input/output error\n");
    EXPECT_EQ(r.out.find("/proc/self/mem"), std::string::npos);
    EXPECT_NE(r.out.find("\"path\":\"sample.sjis\""), std::string::npos);
}

TEST_F(CountCommand, SeparatesTheTalliesOfSeveralFilesByABlankLine) {
    const fs::path a = write("a.txt", "ab");
    const Outcome r = run({a.string(), a.string()});
    EXPECT_EQ(r.status, 0);
    const std::string one = a.string() + "\n" + "  半角ｶﾅ : 0\n    SJIS : 0\n   ASCII : 2\n" +
                            "    合計 : 2 字\nひらがな : 0\n第一水準 : 0\n第二水準 : 0\n" +
                            "カタカナ : 0\n英数記号 : 0\n";
    EXPECT_EQ(r.out, one + "\n" + one);
}

// Past 4 GB: a hole of 4 GiB (zeros, which count as nothing) and then あa.
// Sizes and positions that wrapped at 32 bits would lose the last bytes.
TEST_F(CountCommand, CountsAFileBeyondFourGigabytes) {
    const fs::path big = dir_ / "big.bin";
    {
        std::ofstream out(big, std::ios::binary);
        out.seekp(std::streamoff{1} << 32);
        out << "\x82\xa0"
               "a";
    }
    ASSERT_EQ(fs::file_size(big), (std::uintmax_t{1} << 32) + 3);
    // Reading 4 GiB takes seconds alone and minutes on a busy machine: within
    // the long tests' limit.
    deadlineSeconds_ = 240;
    const Outcome r = run({"--json", big.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"doubleByteCount\":1,\"asciiCount\":1,\"total\":2,\"hiraganaCount\":1"),
              std::string::npos)
        << r.out;
}

TEST_F(CountCommand, WithoutADisplayTheProgramPrintsTheTallyOfItsFile) {
    const Outcome counted = run({kSample});
    for (const auto& args :
         std::vector<std::vector<std::string>>{{kSample}, {"--headless", kSample}}) {
        const Outcome r = runQelvon(args, args.size() == 1);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, counted.out);
    }
    const Outcome missing = runQelvon({"--headless", "no such file.txt"}, false);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "qelvon count: no such file.txt: No such file or directory\n");
    const Outcome none = runQelvon({}, true);
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("usage: qelvon [--headless] [--encoding E] [FILE]"), std::string::npos);
    // --encoding reaches the count, and a bad value is a usage error.
    const fs::path utf8 = write("utf8.txt", "\xE3\x81\x82");
    const Outcome asked = runQelvon({"--headless", "--encoding", "cp932", utf8.string()}, false);
    EXPECT_EQ(asked.status, 0) << asked.err;
    EXPECT_NE(asked.out.find("ひらがな : 0"), std::string::npos) << asked.out;
    const Outcome found = runQelvon({"--encoding", "auto", utf8.string()}, true);
    EXPECT_NE(found.out.find("ひらがな : 1"), std::string::npos) << found.out;
    const Outcome bad = runQelvon({"--encoding", "latin-1", utf8.string()}, true);
    EXPECT_EQ(bad.status, 2);
}

// A FIFO waits for a writer that may never come, and a socket cannot be
// read as a file: both are refused at once, as a device is, by the count
// and by the tally printed without a display, and the files after them are
// still counted.
TEST_F(CountCommand, RefusesAFifoOrASocketWithoutWaiting) {
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path socketPath = dir_ / "socket";
    const int listener = test_support::bindUnixSocket(socketPath.string());
    ASSERT_GE(listener, 0);
    // No writer ever opens the FIFO: a program that waits for one is
    // stopped at the deadline and fails.
    deadlineSeconds_ = 10;
    for (const fs::path& path : {fifo, socketPath}) {
        SCOPED_TRACE(path.string());
        const std::string said =
            "qelvon count: " + path.string() + ": Is a FIFO or a socket, not a file\n";
        const Outcome text = run({path.string(), kSample});
        EXPECT_EQ(text.status, 1);
        EXPECT_EQ(text.err, said);
        EXPECT_NE(text.out.find("sample.sjis\n"), std::string::npos) << text.out;
        const Outcome json = run({"--json", path.string(), kSample});
        EXPECT_EQ(json.status, 1);
        EXPECT_EQ(json.err, said);
        EXPECT_NE(json.out.find("\"path\":\"sample.sjis\""), std::string::npos) << json.out;
        const Outcome tally = runQelvon({path.string()}, true);
        EXPECT_EQ(tally.status, 1);
        EXPECT_EQ(tally.err, said);
    }
    ::close(listener);
}

// Under a limit of the address space the count takes smaller blocks, or
// says that memory was short and goes on to the next file; it never
// aborts, and never prints a label it could not convert. (A limit under
// which the program cannot even load its libraries ends it with 127, no
// signal.)
TEST_F(CountCommand, ShortOfMemoryItSaysSoInsteadOfAborting) {
    if (QELVON_SANITIZED) {
        GTEST_SKIP() << "the sanitizers reserve more address space than the limits";
    }
    std::string lines;
    std::size_t lineCount = 0;
    for (; lines.size() < 4'000'000; ++lineCount) {
        lines += "The quick brown fox jumps over the lazy dog, again and again.\n";
    }
    const std::string total = "合計 : " + std::to_string(lines.size() - lineCount) + " 字";
    const fs::path file = write("big.txt", lines);
    int counted = 0;
    for (int limit = 20000; limit <= 44000; limit += 1000) {
        SCOPED_TRACE("ulimit -v " + std::to_string(limit));
        const test_support::RunResult r = test_support::runShell(
            "ulimit -v " + std::to_string(limit) +
                " && exec '" QELVON_BINARY_DIR "/qelvon' count '" + file.string() + "' " + kSample,
            std::chrono::seconds(20));
        ASSERT_FALSE(r.timedOut);
        ASSERT_GE(r.exitCode, 0) << "ended by a signal: " << r.err;
        ASSERT_EQ(r.err.find("terminate called"), std::string::npos) << r.err;
        if (r.exitCode == 127) {
            continue; // the libraries could not be loaded
        }
        if (r.exitCode == 0) {
            EXPECT_NE(r.out.find(total), std::string::npos) << r.out;
            ++counted;
        } else {
            // Memory too short for the file's blocks, or for the program's
            // own tables at its start (then nothing is printed).
            EXPECT_EQ(r.exitCode, 1);
            if (r.err == "qelvon: not enough memory\n") {
                EXPECT_EQ(r.out, "");
                continue;
            }
            EXPECT_EQ(r.err,
                      "qelvon count: " + file.string() + ": Not enough memory to count it\n");
        }
        EXPECT_NE(r.out.find("sample.sjis\n"), std::string::npos) << r.out;
    }
    EXPECT_GT(counted, 0);
}

// A device such as /dev/zero never ends: it is refused, not read for ever,
// and the files after it are still counted.
TEST_F(CountCommand, RefusesADeviceThatWouldNeverEnd) {
    if (!fs::is_character_file("/dev/zero")) {
        GTEST_SKIP() << "no /dev/zero";
    }
    deadlineSeconds_ = 20;
    const Outcome r = run({"--json", "/dev/zero", kSample});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "qelvon count: /dev/zero: Is a device, not a file\n");
    EXPECT_NE(r.out.find("\"path\":\"sample.sjis\""), std::string::npos) << r.out;
}

TEST_F(CountCommand, UsageErrorsExitWithStatusTwo) {
    for (const auto& args :
         std::vector<std::vector<std::string>>{{},
                                               {"--json"},
                                               {"--frobnicate", kSample},
                                               {"-x"},
                                               {kSample, "--encoding"},
                                               {"--encoding", "latin-1", kSample}}) {
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
        EXPECT_NE(
            r.err.find("usage: qelvon count [--encoding E] [--format text|tsv|csv|json] [--json] "
                       "FILE..."),
            std::string::npos)
            << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(CountCommand, CountsAUtf8FileByTheCp932CodesOfItsCharacters) {
    // The sample's text in UTF-8, and an emoji that CP932 has no code for.
    const fs::path utf8 = write("utf8.txt", "日本語のテキスト。ｱｲｳ abc 薔薇😀\r\n");
    const Outcome r = run({utf8.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, utf8.string() + "\n"
                                     "  半角ｶﾅ : 3\n"
                                     "    SJIS : 11\n"
                                     "   ASCII : 5\n"
                                     "  その他 : 1\n"
                                     "    合計 : 20 字\n"
                                     "ひらがな : 1\n"
                                     "第一水準 : 3\n"
                                     "第二水準 : 2\n"
                                     "カタカナ : 4\n"
                                     "英数記号 : 1\n");
    const Outcome json = run({"--json", utf8.string()});
    EXPECT_NE(json.out.find("\"total\":20,"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"unmappedCount\":1,\"encoding\":\"UTF-8\"}"), std::string::npos)
        << json.out;
    // Taken as CP932 on request, the same bytes count as CP932 reads them.
    const Outcome forced = run({"--json", "--encoding", "cp932", utf8.string()});
    EXPECT_NE(forced.out.find("\"unmappedCount\":0,\"encoding\":\"CP932\"}"), std::string::npos)
        << forced.out;
    EXPECT_EQ(forced.out.find("\"total\":20,"), std::string::npos) << forced.out;
}

// A name with an escape sequence would act on the terminal: the text output
// shows it quoted and escaped, as ls does; JSON has its own escapes.
TEST_F(CountCommand, FileNamesWithControlCharactersArePrintedEscaped) {
    const fs::path odd = write("red\x1b[31m\nname's", "x");
    std::string shown = "'";
    shown += dir_.string();
    shown += "/red'$'\\033''[31m'$'\\n''name'\\''s'";
    const Outcome r = run({odd.string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with(shown + "\n")) << r.out;
    const Outcome missing = run({(dir_ / "gone\a").string()});
    std::string missingShown = "qelvon count: '";
    missingShown += dir_.string();
    missingShown += "/gone'$'\\007': No such file or directory\n";
    EXPECT_EQ(missing.err, missingShown);
    const Outcome plain = run({kSample});
    EXPECT_TRUE(plain.out.starts_with("sample.sjis\n"));
}

TEST_F(CountCommand, ADoubleDashEndsTheOptions) {
    write("-odd", "abc");
    const Outcome r = run({"--", (dir_ / "-odd").string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("   ASCII : 3\n"), std::string::npos) << r.err;
}

} // namespace
