// The program's view of the ChaSen morphological analyzer: whether a
// library of one of its two generations is installed, and which. The
// library is looked for here and never configured or called in the
// program's own process: it keeps global state, is not safe across
// threads, and can exit or crash on a bad set-up or input, so only the
// analyzer's worker processes load it for work (analyzer_pool.h). What the
// program found is held by an AnalyzerBinding (analyzer_binding.h), which
// whoever builds a corpus is handed.
#pragma once

#include <string_view>

namespace qelvon {

// Which generation of the library is installed.
enum class AnalyzerKind : unsigned char {
    None = 0,   // no analyzer: the program is a character counter only
    Older = 21, // chasen.so with set_argument_parameters and analyze
    Newer = 23, // libchasen.so.2 with chasen_getopt_argv and chasen_sparse_tostr
};

// Looks for the older generation, then the newer one, by bare file name
// (the platform's usual library search): the first library that loads and
// has both of its entry points decides the kind; None when neither does.
// Each library tried is released again at once, unconfigured.
AnalyzerKind findInstalledAnalyzer();

// The label of a generation as CP932 bytes: "茶筌v2.1" or "茶筌v2.3";
// empty for None.
std::string_view analyzerLabelOf(AnalyzerKind kind);

} // namespace qelvon
