// The analyze, search and spectrum commands, run as the built program.
#include "platform/text/cp932.h"
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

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
    const std::string command = environment + " '" QELVON_PROGRAM "' " + arguments;
    const test_support::RunResult r = test_support::runShell(command, std::chrono::seconds(30));
    EXPECT_FALSE(r.timedOut) << command << " ran past 30 s";
    return {r.exitCode, r.out, r.err};
}

// The words joined by spaces. (Built by appending: GCC 12 warns wrongly
// about literal + string.)
std::string words(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view part : parts) {
        if (!out.empty()) {
            out += ' ';
        }
        out.append(part);
    }
    return out;
}

std::string quoted(const std::filesystem::path& path) {
    std::string out(1, '\'');
    out.append(path.string());
    out += '\'';
    return out;
}

std::string writeCp932(const std::string& name, const std::string& utf8) {
    std::filesystem::path path = scratchDir() / name;
    std::ofstream(path, std::ios::binary) << text::utf8ToCp932(utf8);
    return quoted(path);
}

const std::string& nekoFile() {
    static const std::string path =
        writeCp932("neko.txt", "吾輩は猫である。名前はまだ無い。\n猫が走った。\n");
    return path;
}

TEST(AnalyzeCommand, PrintsTheFormListByCountInUtf8) {
    Outcome r = run(words({"analyze", nekoFile()}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("。\t3\n猫\t2\nは\t2\n")) << r.out;
}

TEST(AnalyzeCommand, OtherListsAndTermOrder) {
    Outcome conj = run(words({"analyze --list conj --order term", nekoFile()}));
    ASSERT_EQ(conj.status, 0) << conj.err;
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
    EXPECT_NE(r.out.find("\"form\": {\"distinct\": 12, \"total\": 16, \"entries\": [[\"。\", 3], "
                         "[\"猫\", 2]"),
              std::string::npos)
        << r.out;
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
}

TEST(SpectrumCommand, FiveHundredTwelveBins) {
    Outcome r = run(words({"spectrum", nekoFile()}));
    ASSERT_EQ(r.status, 0) << r.err;
    std::size_t lines = std::count(r.out.begin(), r.out.end(), '\n');
    EXPECT_EQ(lines, 512u);
    EXPECT_TRUE(r.out.starts_with("0\t4\t1.3862943611198906\t0\n")) << r.out.substr(0, 80);
    EXPECT_NE(r.out.find("\n511\t"), std::string::npos);
}

TEST(SpectrumCommand, NeedsNoAnalyzer) {
    Outcome r = run(words({"spectrum --json", nekoFile()}),
                    "LD_LIBRARY_PATH='" QELVON_NO_ANALYZER_PATH "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("{\"pieces\": 4, \"encoding\": \"CP932\", \"replacedCount\": 0, "
                                  "\"bins\": [{\"k\": 0, \"magnitude\": 4,"))
        << r.out.substr(0, 80);
}

TEST(EngineCommands, WithoutAnalyzerStatusThreeSaysWhatToInstall) {
    for (const char* command : {"analyze", "search a"}) {
        Outcome r =
            run(words({command, nekoFile()}), "LD_LIBRARY_PATH='" QELVON_NO_ANALYZER_PATH "'");
        EXPECT_EQ(r.status, 3) << command;
        EXPECT_NE(r.err.find("apt install chasen"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(EngineCommands, FileErrorsAreStatusOneWithAMessage) {
    for (const char* command : {"analyze", "search a", "spectrum"}) {
        Outcome missing = run(words({command, "/nonexistent/file.txt"}));
        EXPECT_EQ(missing.status, 1) << command;
        EXPECT_NE(missing.err.find("/nonexistent/file.txt: No such file"), std::string::npos);
        Outcome directory = run(words({command, quoted(scratchDir())}));
        EXPECT_EQ(directory.status, 1) << command;
        EXPECT_NE(directory.err.find("is a directory"), std::string::npos);
    }
}

TEST(EngineCommands, OutputThatCannotBeWrittenIsStatusOneWithAMessage) {
    // /dev/full takes no byte: the result never reaches the user, so the
    // command must not report success.
    for (const char* command : {"analyze", "analyze --json", "search a", "spectrum"}) {
        Outcome r = run(words({command, nekoFile(), ">/dev/full"}));
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_NE(r.err.find("standard output"), std::string::npos) << command << ": " << r.err;
    }
}

TEST(EngineCommands, UsageErrorsAreStatusTwo) {
    for (const char* arguments :
         {"analyze", "analyze --list words x", "analyze --order", "analyze --bogus x", "search x",
          "search --field all a x", "spectrum a b"}) {
        Outcome r = run(arguments);
        EXPECT_EQ(r.status, 2) << arguments;
        EXPECT_NE(r.err.find("usage: qelvon"), std::string::npos) << arguments;
    }
}

TEST(SearchCommand, RefusesEmptyTermsAndSaysWhatItIgnores) {
    Outcome empty = run(words({"search ''", nekoFile()}));
    EXPECT_EQ(empty.status, 2);
    EXPECT_NE(empty.err.find("TERMS is empty"), std::string::npos) << empty.err;
    EXPECT_EQ(empty.out, "");

    std::string many;
    for (int i = 0; i < 300; ++i) {
        many += "x,";
    }
    Outcome terms = run(words({"search", "'" + many + "'", nekoFile()}));
    EXPECT_EQ(terms.status, 0) << terms.err;
    EXPECT_NE(terms.err.find("300 terms; only the first 256 are searched"), std::string::npos)
        << terms.err;

    Outcome bytes = run(words({"search", "'" + std::string(1100, 'a') + "'", nekoFile()}));
    EXPECT_EQ(bytes.status, 0) << bytes.err;
    EXPECT_NE(bytes.err.find("TERMS is 1100 bytes in CP932; only the first 1022 are searched"),
              std::string::npos)
        << bytes.err;

    Outcome fine = run(words({"search '猫'", nekoFile()}));
    EXPECT_EQ(fine.err, "");
}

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
    EXPECT_NE(r.out.find("\"replacedCount\": 1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[\"〓\", 1]"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("(UTF-8): 1 character with no CP932 code read as 〓"), std::string::npos)
        << r.err;
    Outcome hits = run(words({"search '〓'", file}));
    EXPECT_EQ(hits.out, "1\t猫〓が走った。\n検索結果: 1\n") << hits.err;
}

} // namespace
