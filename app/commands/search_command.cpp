// qelvon search [--field form|pos|conj] [--pos P,...] [--format
// text|tsv|csv|json] TERMS FILE: the sentences whose tokens match one of the
// comma-separated terms in the chosen field.
#include "analysis/corpus/corpus_text.h"
#include "analysis/corpus/field_rule.h"
#include "analysis/corpus/search.h"
#include "analysis/corpus/search_terms.h"
#include "app/commands.h"
#include "app/commands/command_help.h"
#include "app/commands/engine_command_support.h"
#include "app/commands/list_options.h"
#include "app/commands/output_format.h"
#include "app/program.h"
#include "platform/text/cp932.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace qelvon {
namespace {

constexpr char kResultLabel[] = "\x8c\x9f\x8d\xf5\x8c\x8b\x89\xca: "; // 検索結果:

// Says on stderr what of the search text the search leaves out: the bytes
// past the limit and the terms past the limit.
void warnAboutIgnoredTerms(std::string_view searchText) {
    if (searchText.size() > kSearchTextLimit) {
        std::fprintf(stderr,
                     "qelvon search: TERMS is %zu bytes in CP932; only the first %zu are "
                     "searched, the rest is ignored\n",
                     searchText.size(), kSearchTextLimit);
    }
    const std::optional<std::string> terms = makeSearchTerms(searchText);
    const std::size_t termCount = terms ? std::count(terms->begin(), terms->end(), ',') : 0;
    if (termCount > kSearchTermLimit) {
        std::fprintf(stderr,
                     "qelvon search: %zu terms; only the first %zu are searched, the rest are "
                     "ignored\n",
                     termCount, kSearchTermLimit);
    }
}

int searchFile(Program& program, ParsedArgs& parsed, OutputFormat format,
               const ListChoice& choice) {
    // The terms come from a UTF-8 command line; bytes that are not UTF-8
    // are taken as CP932 bytes as they are.
    std::string searchText = text::utf8ToCp932(parsed.positional[0], text::Invalid::PassThrough);
    warnAboutIgnoredTerms(searchText);
    const std::string& path = parsed.positional[1];
    Corpus corpus;
    FileImage image;
    if (int status = buildCorpusOfFile(program, path, encodingChoice(parsed), corpus, image,
                                       jobsAsked(parsed));
        status != 0) {
        return status;
    }

    SearchState state;
    const std::string& field = parsed.values["--field"];
    state.searchField = field == "pos"    ? kPartOfSpeechField
                        : field == "conj" ? kConjugationField
                                          : kSurfaceField;
    if (!choice.pos.keepsAll()) {
        warnAboutUnmatchedPrefixes(choice.pos, corpus);
    }
    runSearch(state, corpus, searchText, choice.pos);

    std::string out;
    if (format == OutputFormat::Tsv || format == OutputFormat::Csv) {
        TableWriter table(format);
        table.row({"sentence", "text"});
        for (const SearchHit& hit : state.hitList) {
            table.row({std::to_string(hit.sentenceNumber),
                       toUtf8(withoutLineEnd(sentenceText(corpus, hit.sentenceNumber)))});
        }
        out = table.text();
    } else if (format == OutputFormat::Json) {
        out = "{\"hits\": [";
        for (std::size_t i = 0; i < state.hitList.size(); ++i) {
            const SearchHit& hit = state.hitList[i];
            out += i == 0 ? "{" : ", {";
            out += "\"sentence\": " + std::to_string(hit.sentenceNumber) + ", \"text\": ";
            out += jsonString(toUtf8(withoutLineEnd(sentenceText(corpus, hit.sentenceNumber))));
            out += '}';
        }
        out += "], \"count\": " + std::to_string(state.hitCount) + jsonImageFields(image) + "}\n";
    } else {
        out =
            hitLines(corpus, state) + toUtf8(kResultLabel) + std::to_string(state.hitCount) + "\n";
    }
    return writeOut(out) ? 0 : kExitFileError;
}

} // namespace

int runSearchCommand(Program& program, const Args& args) {
    ParsedArgs parsed;
    const char* usage = commandUsage("search");
    if (!parseArgs(args,
                   {{"--field", {"form", "pos", "conj"}},
                    {"--encoding", kEncodingNames},
                    {kJobsOption, jobsValues()},
                    {kPosOption, {}},
                    {kFormatOption, kFormatNames}},
                   {"--json"}, 2, usage, parsed)) {
        return kExitUsage;
    }
    if (parsed.positional[0].empty()) {
        std::fprintf(stderr, "qelvon: TERMS is empty: give at least one term\nusage: %s\n", usage);
        return kExitUsage;
    }
    OutputFormat format;
    ListChoice choice;
    if (!outputFormatOf(parsed, format)) {
        return kExitUsage;
    }
    if (const int status = readListChoice(parsed, choice); status != 0) {
        return status;
    }
    return withMemoryGuard(parsed.positional[1],
                           [&] { return searchFile(program, parsed, format, choice); });
}

} // namespace qelvon
