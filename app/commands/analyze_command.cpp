// qelvon analyze [--list form|base|pos|conj] [--order count|term] [--pos P,...]
// [--stop FILE] [--format text|tsv|csv|json] FILE: builds the corpus without
// a window and prints a term list.
#include "analysis/corpus/corpus_builder.h"
#include "analysis/corpus/corpus_text.h"
#include "analysis/corpus/term_filter.h"
#include "analysis/corpus/term_sort.h"
#include "app/commands.h"
#include "app/commands/command_help.h"
#include "app/commands/engine_command_support.h"
#include "app/commands/list_options.h"
#include "app/commands/output_format.h"
#include "app/commands/search_options.h"
#include "app/commands/standard_input.h"
#include "app/program.h"

#include <cstdio>
#include <string>

namespace qelvon {
namespace {

// Each entry becomes a two-element array, not an object: 猫 three times and 犬 twice give
// {"distinct": 2, "total": 5, "entries": [["猫", 3], ["犬", 2]]}. An empty list gives "entries": [].
std::string jsonList(const TermList& list) {
    std::string out = "{\"distinct\": " + std::to_string(list.distinct) +
                      ", \"total\": " + std::to_string(list.total) + ", \"entries\": [";
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
        out += i == 0 ? "[" : ", [";
        out += jsonString(toUtf8(list.entries[i].term));
        out += ", ";
        out += std::to_string(list.entries[i].count);
        out += ']';
    }
    out += "]}";
    return out;
}

// term, count, share of the list's total in per cent: the header, then a
// row an entry.
std::string tableOf(const TermList& list, OutputFormat format) {
    TableWriter table(format);
    table.row({"term", "count", "percent"});
    for (const TermEntry& entry : list.entries) {
        table.row({toUtf8(entry.term), std::to_string(entry.count),
                   percentText(entry.count, list.total)});
    }
    return table.text();
}

// Collects the whole output in one string and writes it once, so a build that fails returns its
// status with no part of a list printed. It reads positional[0] unchecked, relying on
// runAnalyzeCommand having asked parseArgs for one positional argument.
int analyzeFile(Program& program, ParsedArgs& parsed, OutputFormat format,
                const ListChoice& choice) {
    const std::string& path = parsed.positional[0];
    Corpus corpus;
    FileImage image;
    if (int status = buildCorpusOfFile(program, path, encodingChoice(parsed), corpus, image,
                                       jobsAsked(parsed));
        status != 0) {
        return status;
    }
    // Looking up with [] adds an empty value when --list was not given, which is why parsed is not
    // const. That value equals none of the names compared below and so ends at the form list. The
    // reference is used again after the --order lookup, which may insert too, so the container
    // must keep references valid across insertions.
    const std::string& which = parsed.values["--list"];
    if (which == "base") {
        warnWithoutBaseForms(program.analyzer(), "the base list holds the surface forms");
    }
    // These figures are copied out before chosenLists gets the corpus by a non-const name, so the
    // JSON does not depend on what that call does to it.
    const std::int32_t sentences = corpus.sentenceCount;
    const std::size_t pieces = corpus.lengthList.size();
    const std::int32_t unanalysed = corpus.unanalysedCount;
    const std::int32_t tokenless = corpus.tokenlessCount;
    TermLists lists = chosenLists(corpus, choice);
    // With count, or no --order, the lists keep the order chosenLists gave them. All four are
    // sorted, not just the one asked for, because JSON prints all four.
    if (parsed.values["--order"] == "term") {
        for (TermList* list : {&lists.form, &lists.pos, &lists.conj, &lists.base}) {
            sortTermList(list->entries, kByTerm);
        }
    }

    std::string out;
    if (format == OutputFormat::Json) {
        out = "{\"path\": " + jsonString(path) + jsonImageFields(image) +
              ", \"analyzer\": " + jsonString(toUtf8(program.analyzer().label())) +
              ", \"sentences\": " + std::to_string(sentences) +
              ", \"pieces\": " + std::to_string(pieces) +
              ", \"unanalysed\": " + std::to_string(unanalysed) +
              ", \"tokenless\": " + std::to_string(tokenless) +
              ", \"lists\": {\"form\": " + jsonList(lists.form) +
              ", \"base\": " + jsonList(lists.base) + ", \"pos\": " + jsonList(lists.pos) +
              ", \"conj\": " + jsonList(lists.conj) + "}}\n";
    } else {
        const TermList& list = which == "pos"    ? lists.pos
                               : which == "conj" ? lists.conj
                               : which == "base" ? lists.base
                                                 : lists.form;
        out = format == OutputFormat::Text ? termListLines(list) : tableOf(list, format);
    }
    // A failed write turns into kExitFileError, and endRun settles the status that is returned.
    return endRun(writeOut(out) ? 0 : kExitFileError);
}

} // namespace

// Usage errors are settled before any file is read. The || matters: the analyzer is requested only
// once parseArgs has filled parsed.
int runAnalyzeCommand(Program& program, const Args& args) {
    ParsedArgs parsed;
    if (!parseArgs(args,
                   corpusCommandOptions({{"--list", {"form", "base", "pos", "conj"}},
                                         {"--order", {"count", "term"}},
                                         {kStopOption, {}}}),
                   {"--json"}, 1, commandUsage("analyze"), parsed) ||
        !requestParsedAnalyzer(program, parsed, commandUsage("analyze"))) {
        return kExitUsage;
    }
    OutputFormat format;
    if (!outputFormatOf(parsed, format)) {
        return kExitUsage;
    }
    const std::string& path = parsed.positional[0];
    // Standard input can be read only once. Testing count first keeps the [] lookup from adding a
    // --stop entry that was never given.
    if (isStandardInput(path) && parsed.values.count(kStopOption) != 0 &&
        isStandardInput(parsed.values[kStopOption])) {
        std::fputs("qelvon: FILE and --stop cannot both be standard input\n", stderr);
        return kExitUsage;
    }
    // The stop list and the other list choices are read first, so a bad one ends the run before
    // the costly analysis starts.
    return withMemoryGuard(path, [&] {
        ListChoice choice;
        if (const int status = readListChoice(parsed, choice); status != 0) {
            return status;
        }
        return analyzeFile(program, parsed, format, choice);
    });
}

} // namespace qelvon
