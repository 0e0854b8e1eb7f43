// Which library the program finds, and the library opened and configured
// in this process as a worker opens it. Each suite runs in a process of its
// own whose library search path puts the suite's fixture libraries first
// (see CMakeLists.txt): OnlyNewer has none, OlderFirst a complete
// chasen.so, OlderWithoutAnalyze a chasen.so without analyze, None a
// libchasen.so.2 without chasen_sparse_tostr and no chasen.so.
#include "analysis/analyzer/analyzer.h"
#include "analysis/analyzer/analyzer_arguments.h"
#include "analysis/analyzer/analyzer_binding.h"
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
    EXPECT_EQ(findInstalledAnalyzer(), AnalyzerKind::Newer);
    const std::unique_ptr<AnalyzerBinding> binding = AnalyzerBinding::findInstalled();
    EXPECT_TRUE(binding->loaded());
    EXPECT_TRUE(binding->isLibrary());
    EXPECT_EQ(binding->kind(), AnalyzerKind::Newer);
    EXPECT_EQ(binding->label(), kNewerLabel);
    EXPECT_EQ(dlopen("libchasen.so.2", RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "the program only looks for the library";
    EXPECT_EQ(analyzerLabelOf(AnalyzerKind::Newer), kNewerLabel);
    EXPECT_EQ(analyzerLabelOf(AnalyzerKind::None), "");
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
    const std::unique_ptr<AnalyzerBinding> binding = AnalyzerBinding::findInstalled();
    ASSERT_EQ(binding->kind(), AnalyzerKind::Older);
    EXPECT_EQ(binding->label(), kOlderLabel);
    ASSERT_TRUE(openAnalyzerLibrary(binding->kind()));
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
}

TEST(OlderWithoutAnalyze, IsReleasedAndTheNewerOneUsed) {
    EXPECT_EQ(findInstalledAnalyzer(), AnalyzerKind::Newer);
    EXPECT_EQ(dlopen("chasen.so", RTLD_NOW | RTLD_NOLOAD), nullptr) << "the fixture was kept";
    EXPECT_FALSE(openAnalyzerLibrary(AnalyzerKind::Older));
    EXPECT_EQ(dlopen("chasen.so", RTLD_NOW | RTLD_NOLOAD), nullptr) << "the fixture was kept";
}

TEST(None, NoAnalyzerWhenNoLibraryHasBothEntryPoints) {
    EXPECT_EQ(findInstalledAnalyzer(), AnalyzerKind::None);
    const std::unique_ptr<AnalyzerBinding> binding = AnalyzerBinding::findInstalled();
    EXPECT_FALSE(binding->loaded());
    EXPECT_EQ(binding->kind(), AnalyzerKind::None);
    EXPECT_EQ(binding->label(), "");
    EXPECT_FALSE(openAnalyzerLibrary(AnalyzerKind::Newer));
    EXPECT_EQ(analyzeSentence("x"), std::nullopt);
    EXPECT_EQ(dlopen("libchasen.so.2", RTLD_NOW | RTLD_NOLOAD), nullptr) << "the fixture was kept";
}

} // namespace
} // namespace qelvon
