/*
 * Turns the analyzer options of a command line into a request that is handed to the program
 * object. takeAnalyzerOption gathers the values one argument at a time, analyzerRequest settles
 * them against each other and the environment, and requestAnalyzer passes the result on. A bad
 * value is reported through `why`, while a bad combination or environment value is reported on
 * stderr.
 */
#include "app/commands/analyzer_options.h"

#include "app/program.h"

#include <cstdio>

namespace qelvon {

const std::vector<std::string>& analyzerValues() {
    static const std::vector<std::string> values{"chasen", "mecab"};
    return values;
}

bool takeAnalyzerOption(const std::vector<std::string>& args, std::size_t& i,
                        AnalyzerOptions& options, std::string& why) {
    const std::string& option = args[i];
    if (option != kAnalyzerOption && option != kDictionaryOption) {
        return false;
    }
    if (i + 1 >= args.size()) {
        // Still true, since the option was recognised: a caller has to look at `why` to learn of
        // the error.
        why = option + " needs a value";
        return true;
    }
    // Leaves i on the value, so the caller's own loop step moves past the pair.
    const std::string& value = args[++i];
    if (option == kAnalyzerOption) {
        options.choice = parseAnalyzerChoice(value);
        if (!options.choice) {
            why = "unknown value '" + value + "' for " + kAnalyzerOption + ": chasen or mecab";
        }
    } else if (value.empty()) {
        why = std::string(kDictionaryOption) + " needs a folder";
    } else {
        options.dictionary = value;
    }
    return true;
}

std::optional<AnalyzerRequest> analyzerRequest(const AnalyzerOptions& options,
                                               UnknownAnalyzerVariable unknown) {
    AnalyzerRequest request;
    if (options.choice) {
        request.choice = *options.choice;
    } else if (options.dictionary) {
        request.choice = AnalyzerChoice::MeCab; // only MeCab takes a dictionary
    } else if (std::optional<AnalyzerChoice> named = analyzerChoiceFromEnvironment()) {
        // The environment is asked last, so a bad value there does no harm when either option is
        // given.
        request.choice = *named;
    } else if (unknown == UnknownAnalyzerVariable::Refuse) {
        std::fprintf(stderr, "qelvon: %s must be chasen or mecab\n", kAnalyzerVariable);
        return std::nullopt;
    } else {
        std::fprintf(stderr,
                     "qelvon: %s must be chasen or mecab; the analyzer is chosen as "
                     "without it\n",
                     kAnalyzerVariable);
    }
    if (options.dictionary) {
        // Only an explicit --analyzer chasen gets here: a dictionary without --analyzer has
        // already chosen MeCab, even if the environment names ChaSen.
        if (request.choice == AnalyzerChoice::ChaSen) {
            std::fprintf(stderr,
                         "qelvon: %s names a MeCab dictionary; ChaSen's is named in its "
                         "chasenrc\n",
                         kDictionaryOption);
            return std::nullopt;
        }
        request.dictionary = *options.dictionary;
    }
    return request;
}

bool requestAnalyzer(Program& program, const AnalyzerOptions& options,
                     UnknownAnalyzerVariable unknown) {
    std::optional<AnalyzerRequest> request = analyzerRequest(options, unknown);
    if (!request) {
        return false;
    }
    program.requestAnalyzer(std::move(*request));
    return true;
}

} // namespace qelvon
