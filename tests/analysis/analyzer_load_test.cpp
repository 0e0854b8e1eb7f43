// Which library the program finds, and the library opened and configured
// in this process as a worker opens it. Each suite runs in a process of its
// own whose library search path puts the suite's fixture libraries first
// (see CMakeLists.txt): OnlyNewer has none, OlderFirst a complete
// chasen.so, OlderWithoutAnalyze a chasen.so without analyze, None a
// libchasen.so.2 without chasen_sparse_tostr and no chasen.so.
#include "analysis/analyzer/analyzer.h"
#include "analysis/analyzer/analyzer_arguments.h"
#include "analysis/analyzer/analyzer_library.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

namespace qelvon {
namespace {

constexpr char kNewerLabel[] = "\x92\x83\xe2\xa3v2.3"; // 茶筌v2.3
constexpr char kOlderLabel[] = "\x92\x83\xe2\xa3v2.1"; // 茶筌v2.1

bool analysedByTheRealLibrary() {
    std::optional<std::string> output = analyzeSentence("\x94\x4c"); // 猫
    return output && output->starts_with("\x94\x4c\t");
}

TEST(OnlyNewer, NewerLibraryIsFoundAndNotKept) {
    ASSERT_TRUE(loadAnalyzer());
    EXPECT_TRUE(analyzerLoaded());
    EXPECT_EQ(analyzerKind(), AnalyzerKind::Newer);
    EXPECT_EQ(analyzerLabel(), kNewerLabel);
    EXPECT_EQ(dlopen("libchasen.so.2", RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "the program only looks for the library";
    unloadAnalyzer();
    EXPECT_FALSE(analyzerLoaded());
    EXPECT_EQ(analyzerLabel(), "");
    EXPECT_EQ(analyzerLabelOf(AnalyzerKind::Newer), kNewerLabel);
}

TEST(OnlyNewer, OpenedLibraryAnalyses) {
    EXPECT_EQ(analyzeSentence("x"), std::nullopt) << "nothing is open yet";
    ASSERT_TRUE(openAnalyzerLibrary(AnalyzerKind::Newer));
    EXPECT_EQ(openAnalyzerKind(), AnalyzerKind::Newer);
    EXPECT_TRUE(analysedByTheRealLibrary());
    closeAnalyzerLibrary();
    EXPECT_EQ(analyzeSentence("x"), std::nullopt);
    // Opening again after a release works as the first time.
    ASSERT_TRUE(openAnalyzerLibrary(AnalyzerKind::Newer));
    EXPECT_TRUE(analysedByTheRealLibrary());
    closeAnalyzerLibrary();
    EXPECT_FALSE(openAnalyzerLibrary(AnalyzerKind::Older)) << "no chasen.so here";
}

TEST(OlderFirst, OlderLibraryIsUsedWithTheArgumentVector) {
    ASSERT_TRUE(loadAnalyzer());
    EXPECT_EQ(analyzerKind(), AnalyzerKind::Older);
    EXPECT_EQ(analyzerLabel(), kOlderLabel);
    ASSERT_TRUE(openAnalyzerLibrary(analyzerKind()));
    // The older generation takes the text as it is, in CP932.
    EXPECT_EQ(analyzeSentence("\x94\x4c"), "\x94\x4c\tFIXTURE\tolder\t\t \nEOS\n");
    EXPECT_EQ(analyzeSentence("silent"), std::nullopt);

    void* fixture = dlopen("chasen.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(fixture, nullptr);
    auto count = reinterpret_cast<int (*)()>(dlsym(fixture, "fixtureArgumentCount"));
    auto nullEnd = reinterpret_cast<int (*)()>(dlsym(fixture, "fixtureArgumentsEndInNull"));
    auto argument = reinterpret_cast<const char* (*)(int)>(dlsym(fixture, "fixtureArgument"));
    ASSERT_TRUE(count && nullEnd && argument);
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(nullEnd(), 1);
    char directory[4096];
    ASSERT_NE(getcwd(directory, sizeof directory), nullptr);
    EXPECT_EQ(std::string(argument(0)), std::string(directory) + "\\exe.exe");
    EXPECT_STREQ(argument(1), kOutputOption);
    EXPECT_STREQ(argument(2), "");
    EXPECT_STREQ(argument(3), "");
    dlclose(fixture);
    closeAnalyzerLibrary();
    unloadAnalyzer();
}

TEST(OlderWithoutAnalyze, IsReleasedAndTheNewerOneUsed) {
    ASSERT_TRUE(loadAnalyzer());
    EXPECT_EQ(analyzerKind(), AnalyzerKind::Newer);
    EXPECT_EQ(dlopen("chasen.so", RTLD_NOW | RTLD_NOLOAD), nullptr) << "the fixture was kept";
    EXPECT_FALSE(openAnalyzerLibrary(AnalyzerKind::Older));
    EXPECT_EQ(dlopen("chasen.so", RTLD_NOW | RTLD_NOLOAD), nullptr) << "the fixture was kept";
    unloadAnalyzer();
}

TEST(None, NoAnalyzerWhenNoLibraryHasBothEntryPoints) {
    EXPECT_FALSE(loadAnalyzer());
    EXPECT_FALSE(analyzerLoaded());
    EXPECT_EQ(analyzerKind(), AnalyzerKind::None);
    EXPECT_EQ(analyzerLabel(), "");
    EXPECT_FALSE(openAnalyzerLibrary(AnalyzerKind::Newer));
    EXPECT_EQ(analyzeSentence("x"), std::nullopt);
    EXPECT_EQ(dlopen("libchasen.so.2", RTLD_NOW | RTLD_NOLOAD), nullptr) << "the fixture was kept";
    unloadAnalyzer();
}

} // namespace
} // namespace qelvon
