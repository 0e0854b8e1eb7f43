/*
 * Turns the shared options of the corpus commands into a filter and a stop list, and applies both
 * to the term lists. A command passes its own options through corpusCommandOptions before parsing,
 * then has readListChoice fill a ListChoice, and, once the corpus is built, may hand that to
 * chosenLists. Prefixes are held in CP932 and turned back into UTF-8 only for messages.
 */
#include "app/commands/list_options.h"

#include "app/commands/analyzer_options.h"
#include "app/commands/output_format.h"
#include "platform/text/cp932.h"

#include <cstdio>

namespace qelvon {

std::map<std::string, std::vector<std::string>>
corpusCommandOptions(std::map<std::string, std::vector<std::string>> own) {
    // insert leaves a key that is already there alone, so a command's own entry for one of these
    // options wins over the shared one. An empty list of values means that any value is taken.
    own.insert({{"--encoding", kEncodingNames},
                {kJobsOption, jobsValues()},
                {kPosOption, {}},
                {kFormatOption, kFormatNames},
                {kAnalyzerOption, analyzerValues()},
                {kDictionaryOption, {}}});
    return own;
}

int readListChoice(const ParsedArgs& parsed, ListChoice& choice) {
    if (const auto pos = parsed.values.find(kPosOption); pos != parsed.values.end()) {
        const std::string prefixes = text::utf8ToCp932(pos->second, text::Invalid::PassThrough);
        std::vector<std::string> split;
        // The bound is <= so that the piece after the last comma is taken even when it is empty:
        // "a,b" gives "a" and "b", "a," gives "a" and "". Searching bytes for the comma is sound,
        // as no second byte of a CP932 character has its value.
        for (std::size_t at = 0; at <= prefixes.size();) {
            std::size_t comma = prefixes.find(',', at);
            if (comma == std::string::npos) {
                comma = prefixes.size();
            }
            split.push_back(prefixes.substr(at, comma - at));
            at = comma + 1;
        }
        choice.pos = PosFilter(split);
        // A filter that keeps everything is what a missing --pos means, so a --pos that comes to
        // the same is refused instead of silently listing all tokens.
        if (choice.pos.keepsAll()) {
            std::fputs("qelvon: --pos needs at least one part of speech, such as 名詞\n", stderr);
            return kExitUsage;
        }
    }
    if (const auto stop = parsed.values.find(kStopOption); stop != parsed.values.end()) {
        FileImage image;
        if (!loadFile(stop->second, text::EncodingChoice::Auto, image)) {
            return kExitFileError;
        }
        choice.stop = StopList(std::string_view(image.bytes.data(), image.size));
    }
    return 0;
}

void warnAboutUnmatchedPrefixes(const PosFilter& filter, const Corpus& corpus,
                                const std::string& path) {
    const std::string file = path.empty() ? std::string() : displayPath(path) + ": ";
    for (const std::string& prefix : filter.unmatched(corpus)) {
        std::fprintf(stderr, "qelvon: %s--pos %s: no token's part of speech begins with it\n",
                     file.c_str(), displayPath(toUtf8(prefix)).c_str());
    }
}

// Without a --pos filter the lists are moved out, so the corpus must not be asked for its own
// lists afterwards; with one they are counted anew and the corpus keeps its own. Stop terms go
// last, so that both ways are covered.
TermLists chosenLists(Corpus& corpus, const ListChoice& choice, const std::string& path) {
    TermLists lists;
    if (choice.pos.keepsAll()) {
        lists = {std::move(corpus.formList), std::move(corpus.posList), std::move(corpus.conjList),
                 std::move(corpus.baseList)};
    } else {
        warnAboutUnmatchedPrefixes(choice.pos, corpus, path);
        lists = countTermLists(corpus, choice.pos);
    }
    if (choice.stop.size() > 0) {
        for (TermList* list : {&lists.form, &lists.pos, &lists.conj, &lists.base}) {
            removeStopTerms(*list, choice.stop);
        }
    }
    return lists;
}

} // namespace qelvon
