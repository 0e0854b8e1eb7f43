// qelvon search [--field form|base|pos|conj] [--all] [--pos P,...] [--format
// text|tsv|csv|json] TERMS FILE: the sentences whose tokens match one of the
// comma-separated terms in the chosen field (all of those joined by '+', or
// all the terms with --all).
#include "analysis/corpus/corpus_text.h"
#include "analysis/corpus/field_rule.h"
#include "analysis/corpus/search.h"
#include "app/commands.h"
#include "app/commands/command_help.h"
#include "app/commands/engine_command_support.h"
#include "app/commands/list_options.h"
#include "app/commands/output_format.h"
#include "app/commands/search_options.h"
#include "app/program.h"

#include <cstdio>
#include <string>

namespace qelvon {
namespace {

// Held in CP932, so it has to pass through toUtf8 before it is printed.
constexpr char kResultLabel[] = "\x8c\x9f\x8d\xf5\x8c\x8b\x89\xca: "; // 検索結果:

// Searches the file and prints the sentences found, built as one string in the chosen format. The
// sentences are looked up in the corpus by number, so corpus must outlive the loops over
// state.hitList.
int searchFile(Program& program, ParsedArgs& parsed, OutputFormat format,
               const ListChoice& choice) {
    Corpus corpus;
    FileImage image;
    SearchState state;
    // Set before the search, which receives state and needs to know by then whether one sentence
    // must match all the terms.
    state.allTerms = parsed.has("--all");
    if (int status = searchCorpusOfFile(program, "search", parsed, choice, corpus, image, state);
        status != 0) {
        return status;
    }

    std::string out;
    if (format == OutputFormat::Tsv || format == OutputFormat::Csv) {
        // One writer makes the whole table, so its default start is right: the CSV byte-order mark
        // comes once, before the header.
        TableWriter table(format);
        table.row({"sentence", "text"});
        for (const SearchHit& hit : state.hitList) {
            // The line end is taken off first; left on, it would show as an escape in TSV and
            // force quotes in CSV.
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
        // The count printed is state.hitCount, as in the text form below, and not the number of
        // objects written by the loop.
        out += "], \"count\": " + std::to_string(state.hitCount) + jsonImageFields(image) + "}\n";
    } else {
        out =
            hitLines(corpus, state) + toUtf8(kResultLabel) + std::to_string(state.hitCount) + "\n";
    }
    // writeOut comes first because endRun may end the process without returning. A failed write
    // turns into the exit status, so a caller can tell that the result did not arrive.
    return endRun(writeOut(out) ? 0 : kExitFileError);
}

} // namespace

int runSearchCommand(Program& program, const Args& args) {
    ParsedArgs parsed;
    const char* usage = commandUsage("search");
    // Unlike kwic, this takes conj as a field and --all as a flag. --stop is not accepted, so
    // readListChoice below fills in the --pos filter alone.
    if (!parseArgs(args, corpusCommandOptions({{"--field", {"form", "base", "pos", "conj"}}}),
                   {"--json", "--all"}, 2, usage, parsed) ||
        !requestParsedAnalyzer(program, parsed, usage) || !termsGiven(parsed, usage)) {
        return kExitUsage;
    }
    OutputFormat format;
    ListChoice choice;
    // Sets format whether or not it succeeds, so the variable is never read unset.
    if (!outputFormatOf(parsed, format)) {
        return kExitUsage;
    }
    if (const int status = readListChoice(parsed, choice); status != 0) {
        return status;
    }
    // The lambda holds references to the locals here, which is sound because the work is run
    // before this function returns. The file's name is passed along for the message when memory
    // runs out.
    return withMemoryGuard(parsed.positional[1],
                           [&] { return searchFile(program, parsed, format, choice); });
}

} // namespace qelvon
