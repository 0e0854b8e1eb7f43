// The program's view of the morphological analyzers it can run: ChaSen, in
// one of its two generations, and MeCab. Whether a library is installed,
// and which, is looked for here; a library is never configured or called
// in the program's own process: ChaSen keeps global state, is not safe
// across threads, and can exit or crash on a bad set-up or input, and MeCab
// crashes on a damaged dictionary, so only the analyzer's worker processes
// load one for work (analyzer_pool.h). What the program found is held by an
// AnalyzerBinding (analyzer_binding.h), which whoever builds a corpus is
// handed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qelvon {

// Which library is installed.
enum class AnalyzerKind : unsigned char {
    None = 0,   // no analyzer: the program is a character counter only
    Older = 21, // chasen.so with set_argument_parameters and analyze
    Newer = 23, // libchasen.so.2 with chasen_getopt_argv and chasen_sparse_tostr
    MeCab = 30, // libmecab.so.2 with its C interface (mecab_library.h)
};

// Which analyzer the user asks for: any (ChaSen when it is installed, else
// MeCab), or one of the two.
enum class AnalyzerChoice { Any, ChaSen, MeCab };

// "chasen" or "mecab", the values of --analyzer and QELVON_ANALYZER;
// nothing for any other text.
std::optional<AnalyzerChoice> parseAnalyzerChoice(std::string_view name);

// What QELVON_ANALYZER asks for: Any when it is not set or empty; nothing
// when it names no analyzer.
std::optional<AnalyzerChoice> analyzerChoiceFromEnvironment();
inline constexpr char kAnalyzerVariable[] = "QELVON_ANALYZER";

// Looks, by bare file name (the platform's usual library search), for the
// libraries the choice allows, in this order: the older generation of
// ChaSen, the newer one, MeCab. The first library that loads and has all
// of its entry points decides the kind; None when none does. Each library
// tried is released again at once, unconfigured. (MeCab's stays mapped:
// the loader never unloads a library with unique C++ symbols. Nothing of
// it has run then but its initialisers and, for the label, mecab_version.)
AnalyzerKind findInstalledAnalyzer(AnalyzerChoice choice = AnalyzerChoice::Any);

// The label of a ChaSen generation as CP932 bytes: "茶筌v2.1" or "茶筌v2.3";
// empty for None and for MeCab, whose label holds the version of the
// library installed (installedAnalyzerLabel).
std::string_view analyzerLabelOf(AnalyzerKind kind);

// The label of the kind as the windows and the commands show it (CP932):
// analyzerLabelOf for ChaSen, "MeCab " and the installed library's version
// ("MeCab 0.996") for MeCab, asked of the library, which is released again.
std::string installedAnalyzerLabel(AnalyzerKind kind);

// The analyzer's name in the program's messages: "ChaSen" or "MeCab"
// (ASCII, so the same in CP932 and UTF-8); empty for None.
std::string_view analyzerNameOf(AnalyzerKind kind);

// Whether the analyzer of that kind gives its tokens' base forms
// (base_forms.h). The older generation is configured with its argument
// vector byte for byte, which asks for none: its base forms are the
// surface forms. MeCab's are a feature of its dictionary (mecab_output.h).
bool analyzerGivesBaseForms(AnalyzerKind kind);

} // namespace qelvon
