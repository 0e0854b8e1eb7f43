// The analyzer library itself, loaded, configured and called in this
// process. Only an analyzer worker (analyzer_worker.h) does this: the
// library keeps global state, is not safe across threads, and can exit or
// crash on a bad set-up or input. To its caller the library takes and
// gives CP932 text; the binding does whatever the loaded library needs
// besides (encoding conversion, cutting long pieces, output format).
#pragma once

#include "analysis/analyzer/analyzer.h"
#include "analysis/analyzer/base_forms.h"
#include "analysis/analyzer/cp932_round_trip.h"
#include "analysis/analyzer/numbered_output.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qelvon {

// The file name and entry points of one generation.
struct AnalyzerLibraryNames {
    const char* file;
    const char* configure;
    const char* analyze;
};
AnalyzerLibraryNames analyzerLibraryNames(AnalyzerKind kind);

// Whether the library is asked for its tokens' base forms (base_forms.h),
// where its kind gives them (analyzerGivesBaseForms).
enum class BaseFormRequest : unsigned char { Asked, NotAsked };

// Loads the library of that kind by its bare file name and sets it up
// once: ChaSen with the argument vector that fixes its output format (it
// may end the process here: it calls exit on a configuration it cannot
// read), MeCab with its dictionary, from the folder given or else as its
// own set-up names it (mecab_library.h). Returns false when the library
// does not load, lacks an entry point or cannot be set up (it is released
// again), with why in `why` when it is given. Opening while a library is
// open closes that one first.
bool openAnalyzerLibrary(AnalyzerKind kind, BaseFormRequest baseForms = BaseFormRequest::Asked,
                         std::string_view dictionary = {}, std::string* why = nullptr);

// The generation open; None when none is.
AnalyzerKind openAnalyzerKind();

// The analyzer's output for one piece of CP932 text (no NUL inside): token
// lines "surface\treading\tpart of speech\tconjugation type\tconjugation
// form \n" and a closing "EOS\n", as CP932. Bytes of the piece that are not
// valid CP932 come back unchanged. Nothing when the analyzer gives no text
// for the piece or no library is open. A long piece is given to the library
// in chunks; afterChunk, when set, is called after each. When MeCab fails
// on the piece, AnalyzerFailure is thrown with its words.
std::optional<std::string> analyzeSentence(std::string_view text,
                                           const std::function<void()>& afterChunk = {});
// The same with the output's base-form stream (empty when the library was
// not asked for base forms or its kind gives none).
std::optional<PieceAnalysis> analyzePiece(std::string_view text,
                                          const std::function<void()>& afterChunk = {});

// analyzeSentence in two halves, so that a worker can turn one piece's
// output into CP932 on a second thread while the library works on the
// next piece: startAnalysis calls the library (always from one thread) and
// keeps its output; finish cuts off the base forms, converts both and may
// run on any thread.
class PendingAnalysis {
public:
    PieceAnalysis finish() &&;
    // finish as numbers of lines in the worker's table (numbered_output.h),
    // written into body; nothing then. An output that begins with a
    // separator is not numbered (the program reads it whole): it comes
    // back finished. A line whose spelling the library gave before, in a
    // piece that converts every line alike, is only looked up.
    std::optional<PieceAnalysis> finishNumbered(OutputNumbering& numbering, std::string& body) &&;

private:
    friend std::optional<PendingAnalysis> startAnalysis(std::string_view text,
                                                        const std::function<void()>& afterChunk);
    std::string output_;            // the library's output, joined
    bool outputIsUtf8_ = false;     // then roundTrip_ turns it into CP932
    bool hasBaseField_ = false;     // each token line ends in the base form as a sixth field
    bool mayHoldFallbacks_ = false; // the newer library's fallback bytes are to be removed
    std::string baseForms_;         // the stream, when the kind writes its own (MeCab)
    Cp932RoundTrip roundTrip_;
};
std::optional<PendingAnalysis> startAnalysis(std::string_view text,
                                             const std::function<void()>& afterChunk = {});

// MeCab could not analyse a piece (it says why; ChaSen never does, it ends
// the process instead).
class AnalyzerFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Releases the library, if one is open.
void closeAnalyzerLibrary();

} // namespace qelvon
