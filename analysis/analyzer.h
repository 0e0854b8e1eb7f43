// The binding to the ChaSen morphological analyzer, loaded at run time when
// it is present. To the rest of the program the analyzer takes and gives
// CP932 text; the binding does whatever the loaded library needs besides
// (encoding conversion, cutting long pieces, output format adaptation).
#pragma once

#include "analysis/cp932_round_trip.h"

#include <optional>
#include <string>
#include <string_view>

namespace qelvon {

// Which generation of the library is loaded.
enum class AnalyzerKind : unsigned char {
    None = 0,   // no analyzer: the program is a character counter only
    Older = 21, // chasen.so with set_argument_parameters and analyze
    Newer = 23, // libchasen.so.2 with chasen_getopt_argv and chasen_sparse_tostr
};

// Looks for the older generation, then the newer one, by bare file name
// (the platform's usual library search) and configures the first that loads
// with both of its entry points. A library that lacks an entry point is
// released and the next one is tried. Returns analyzerLoaded(). Calling it
// while an analyzer is loaded unloads that one first.
bool loadAnalyzer();

// Whether a library is loaded.
bool analyzerLoaded();

// The loaded generation; None when nothing is loaded.
AnalyzerKind analyzerKind();

// The label of the loaded generation as CP932 bytes: "茶筌v2.1" or
// "茶筌v2.3"; empty when none is loaded.
std::string_view analyzerLabel();
// The label of a generation, loaded or not.
std::string_view analyzerLabelOf(AnalyzerKind kind);

// The analyzer's output for one piece of CP932 text (no NUL inside): token
// lines "surface\treading\tpart of speech\tconjugation type\tconjugation
// form \n" and a closing "EOS\n", as CP932. Bytes of the piece that are not
// valid CP932 come back unchanged. Empty when the analyzer gives no text
// for the piece or none is loaded.
std::optional<std::string> analyzeSentence(std::string_view text);

// analyzeSentence in two halves, for a caller that overlaps them over many
// pieces: startAnalysis calls the library (always from one thread, one call
// at a time) and keeps a copy of its output; finish converts that copy and
// may run on another thread while the library works on the next piece.
class PendingAnalysis {
public:
    std::string finish() &&;

private:
    friend std::optional<PendingAnalysis> startAnalysis(std::string_view text);
    std::string output_;        // the library's output, joined
    bool outputIsUtf8_ = false; // then roundTrip_ turns it into CP932
    Cp932RoundTrip roundTrip_;
};
std::optional<PendingAnalysis> startAnalysis(std::string_view text);

// Releases the library, if one is loaded.
void unloadAnalyzer();

} // namespace qelvon
