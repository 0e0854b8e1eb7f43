// Which library the program finds, and the library opened and configured
// in this process as a worker opens it. Each suite runs in a process of its
// own whose library search path puts the suite's fixture libraries first
// (see CMakeLists.txt): OnlyNewer and BothInstalled have none (the real
// ChaSen and MeCab are found), OlderFirst a complete chasen.so,
// OlderWithoutAnalyze a chasen.so without analyze, None a libchasen.so.2
// without chasen_sparse_tostr, a libmecab.so.2 without mecab_model_new and
// no chasen.so; OnlyMeCab shadows ChaSen that way, OnlyChaSen MeCab, and
// MeCabStandIn puts MeCab's stand-in (fixtures/mecab_stand_in.c) first.
#include "analysis/analyzer/analyzer.h"
#include "analysis/analyzer/analyzer_arguments.h"
#include "analysis/analyzer/analyzer_binding.h"
#include "analysis/analyzer/analyzer_library.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

namespace qelvon {
namespace {

// The labels are spelled as CP932 bytes, two for each kanji. A hex escape runs on over every hex
// digit after it; the v is none, so the literal needs no split there.
constexpr char kNewerLabel[] = "\x92\x83\xe2\xa3v2.3"; // 茶筌v2.3
constexpr char kOlderLabel[] = "\x92\x83\xe2\xa3v2.1"; // 茶筌v2.1

// Compares only the surface form and the tab after it, so the reading and part of speech the
// installed dictionary gives do not matter. With no library open there is no output and the answer
// is false.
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
    // RTLD_NOLOAD loads nothing: it returns a handle only for a library already in the process. A
    // null result therefore shows that the search above released what it had opened.
    EXPECT_EQ(dlopen("libchasen.so.2", RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "the program only looks for the library";
    EXPECT_EQ(analyzerLabelOf(AnalyzerKind::Newer), kNewerLabel);
    EXPECT_EQ(analyzerLabelOf(AnalyzerKind::None), "");
}

// Takes the library through open, close and open again. The sentence analysed while nothing is
// open has to give nullopt both before the first opening and after the release, so no state of the
// closed library may linger.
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
    // A library is open here, so this nullopt comes from the fixture's answer to the word and not
    // from a missing library.
    EXPECT_EQ(analyzeSentence("silent"), std::nullopt);

    // Gets a handle to the instance that openAnalyzerLibrary loaded, not a fresh copy, so the
    // three functions below report the arguments that very call passed. It therefore has to come
    // after the opening and before the close.
    void* fixture = dlopen("chasen.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(fixture, nullptr);
    auto count = reinterpret_cast<int (*)()>(dlsym(fixture, "fixtureArgumentCount"));
    auto nullEnd = reinterpret_cast<int (*)()>(dlsym(fixture, "fixtureArgumentsEndInNull"));
    auto argument = reinterpret_cast<const char* (*)(int)>(dlsym(fixture, "fixtureArgument"));
    ASSERT_TRUE(count && nullEnd && argument);
    // Four arguments are counted: the program path, the output option and two empty strings. The
    // null pointer that ends the vector is checked separately and is not part of the count.
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(nullEnd(), 1);
    char directory[4096];
    ASSERT_NE(getcwd(directory, sizeof directory), nullptr);
    // The path is the current directory joined to the file name with a backslash, also on this
    // platform: /home/user gives /home/user\exe.exe.
    EXPECT_EQ(std::string(argument(0)), std::string(directory) + "\\exe.exe");
    EXPECT_STREQ(argument(1), kOutputOption);
    EXPECT_STREQ(argument(2), "");
    EXPECT_STREQ(argument(3), "");
    // The lookup with RTLD_NOLOAD took a reference of its own, which would keep the fixture loaded
    // after closeAnalyzerLibrary if it were not given back.
    dlclose(fixture);
    closeAnalyzerLibrary();
}

// A library that lacks an entry point must not end the search: it is unloaded and the next
// candidate is tried. Asking for the older kind by name has no next candidate, so it fails, and it
// too must leave nothing loaded.
TEST(OlderWithoutAnalyze, IsReleasedAndTheNewerOneUsed) {
    EXPECT_EQ(findInstalledAnalyzer(), AnalyzerKind::Newer);
    EXPECT_EQ(dlopen("chasen.so", RTLD_NOW | RTLD_NOLOAD), nullptr) << "the fixture was kept";
    EXPECT_FALSE(openAnalyzerLibrary(AnalyzerKind::Older));
    EXPECT_EQ(dlopen("chasen.so", RTLD_NOW | RTLD_NOLOAD), nullptr) << "the fixture was kept";
}

TEST(None, NoAnalyzerWhenNoLibraryHasBothEntryPoints) {
    EXPECT_EQ(findInstalledAnalyzer(), AnalyzerKind::None);
    EXPECT_EQ(findInstalledAnalyzer(AnalyzerChoice::MeCab), AnalyzerKind::None);
    EXPECT_FALSE(openAnalyzerLibrary(AnalyzerKind::MeCab));
    EXPECT_EQ(dlopen("libmecab.so.2", RTLD_NOW | RTLD_NOLOAD), nullptr) << "the fixture was kept";
    // With no library found the binding is still an object that can be asked; it reports not
    // loaded, kind None and an empty label.
    const std::unique_ptr<AnalyzerBinding> binding = AnalyzerBinding::findInstalled();
    EXPECT_FALSE(binding->loaded());
    EXPECT_EQ(binding->kind(), AnalyzerKind::None);
    EXPECT_EQ(binding->label(), "");
    EXPECT_FALSE(openAnalyzerLibrary(AnalyzerKind::Newer));
    EXPECT_EQ(analyzeSentence("x"), std::nullopt);
    EXPECT_EQ(dlopen("libchasen.so.2", RTLD_NOW | RTLD_NOLOAD), nullptr) << "the fixture was kept";
}

// The dictionary is in UTF-8 while the expected outputs are CP932, so the test that uses it also
// covers the conversion both ways.
constexpr char kIpaDic[] = "/var/lib/mecab/dic/ipadic-utf8";

// "MeCab " and the version the library says, as the label has it.
std::string mecabLabel() {
    // Loads the library itself, without RTLD_NOLOAD, because a search leaves none open. The check
    // below is an EXPECT with an explicit return since gtest's ASSERT macros need a function that
    // returns void.
    void* library = dlopen("libmecab.so.2", RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(library, nullptr) << "install libmecab2";
    if (library == nullptr) {
        return {};
    }
    auto version = reinterpret_cast<const char* (*)()>(dlsym(library, "mecab_version"));
    // The version text belongs to the library, so it is copied into the label before dlclose can
    // unmap it.
    std::string label = std::string("MeCab ") + version();
    dlclose(library);
    return label;
}

TEST(BothInstalled, ChaSenComesFirstAndEitherCanBeAskedFor) {
    EXPECT_EQ(findInstalledAnalyzer(), AnalyzerKind::Newer);
    EXPECT_EQ(findInstalledAnalyzer(AnalyzerChoice::ChaSen), AnalyzerKind::Newer);
    EXPECT_EQ(findInstalledAnalyzer(AnalyzerChoice::MeCab), AnalyzerKind::MeCab);
    // A relative dictionary folder is made absolute when the binding is created: from /work it
    // becomes /work/relative/dic.
    const std::unique_ptr<AnalyzerBinding> mecab =
        AnalyzerBinding::findInstalled({AnalyzerChoice::MeCab, "relative/dic"});
    EXPECT_EQ(mecab->kind(), AnalyzerKind::MeCab);
    EXPECT_TRUE(mecab->isLibrary());
    // The first check follows whatever version is installed; the next one pins the version the
    // tests are written for.
    EXPECT_EQ(mecab->label(), mecabLabel());
    EXPECT_EQ(mecab->label(), "MeCab 0.996") << "the version of Debian 12's libmecab2";
    EXPECT_EQ(mecab->name(), "MeCab");
    char directory[4096];
    ASSERT_NE(getcwd(directory, sizeof directory), nullptr);
    EXPECT_EQ(mecab->dictionary(), std::string(directory) + "/relative/dic")
        << "the workers are given the folder whatever their own directory";
    const std::unique_ptr<AnalyzerBinding> chasen =
        AnalyzerBinding::findInstalled({AnalyzerChoice::ChaSen, "ignored"});
    EXPECT_EQ(chasen->kind(), AnalyzerKind::Newer);
    EXPECT_EQ(chasen->dictionary(), "") << "only MeCab takes a dictionary";
}

TEST(OnlyMeCab, MeCabIsTheDefaultAndChaSenIsNone) {
    EXPECT_EQ(findInstalledAnalyzer(), AnalyzerKind::MeCab);
    EXPECT_EQ(findInstalledAnalyzer(AnalyzerChoice::ChaSen), AnalyzerKind::None);
    const std::unique_ptr<AnalyzerBinding> binding = AnalyzerBinding::findInstalled();
    EXPECT_EQ(binding->kind(), AnalyzerKind::MeCab);
    EXPECT_EQ(binding->label(), mecabLabel());
    // The failed search still remembers which analyzer was asked for, although its kind is None.
    const std::unique_ptr<AnalyzerBinding> chasen =
        AnalyzerBinding::findInstalled({AnalyzerChoice::ChaSen, ""});
    EXPECT_FALSE(chasen->loaded());
    EXPECT_EQ(chasen->choice(), AnalyzerChoice::ChaSen) << "the commands say what to install by it";
}

TEST(OnlyMeCab, OpenedLibraryAnalyses) {
    // Receives the reason for a failed opening, which the assertion then prints.
    std::string why;
    ASSERT_TRUE(openAnalyzerLibrary(AnalyzerKind::MeCab, BaseFormRequest::Asked, kIpaDic, &why))
        << why;
    EXPECT_EQ(openAnalyzerKind(), AnalyzerKind::MeCab);
    // The fields are surface form, reading and part of speech, then the empty conjugation type and
    // form before the space. Base forms are asked for, yet this noun's line has no sixth field
    // after the space.
    EXPECT_EQ(analyzeSentence("\x94\x4c"), "\x94\x4c\t\x83\x6c\x83\x52\t\x96\xbc\x8e\x8c/"
                                           "\x88\xea\x94\xca\t\t \nEOS\n"); // 猫 ネコ 名詞/一般
    closeAnalyzerLibrary();
    EXPECT_EQ(analyzeSentence("x"), std::nullopt);
    EXPECT_FALSE(openAnalyzerLibrary(AnalyzerKind::Newer)) << "ChaSen is shadowed here";
}

TEST(OnlyChaSen, ChaSenIsTheDefaultAndMeCabIsNone) {
    EXPECT_EQ(findInstalledAnalyzer(), AnalyzerKind::Newer);
    EXPECT_EQ(findInstalledAnalyzer(AnalyzerChoice::MeCab), AnalyzerKind::None);
    EXPECT_EQ(dlopen("libmecab.so.2", RTLD_NOW | RTLD_NOLOAD), nullptr) << "the fixture was kept";
}

// The version comes from the library that was found and is not a constant of the program, so the
// fixture's own version text must appear after the name.
TEST(MeCabStandIn, LabelHoldsTheLibrarysVersion) {
    EXPECT_EQ(findInstalledAnalyzer(), AnalyzerKind::MeCab);
    EXPECT_EQ(AnalyzerBinding::findInstalled()->label(), "MeCab 0.0-fixture");
}

} // namespace
} // namespace qelvon
