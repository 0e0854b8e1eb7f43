// qelvon analyze [--list form|pos|conj] [--order count|term] [--json] FILE:
// builds the corpus without a window and prints a term list.
#include "analysis/corpus/corpus_builder.h"
#include "analysis/corpus/term_sort.h"
#include "app/commands.h"
#include "app/commands/engine_command_support.h"
#include "app/program.h"

#include <string>

namespace qelvon {
namespace {

constexpr char kUsage[] = "qelvon analyze [--list form|pos|conj] [--order count|term] "
                          "[--encoding E] [--jobs N]\n"
                          "              [--analyzer K] [--dictionary DIR] [--json] FILE";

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

int analyzeFile(Program& program, ParsedArgs& parsed) {
    const std::string& path = parsed.positional[0];
    Corpus corpus;
    FileImage image;
    if (int status = buildCorpusOfFile(program, path, encodingChoice(parsed), corpus, image,
                                       jobsAsked(parsed));
        status != 0) {
        return status;
    }

    if (parsed.values["--order"] == "term") {
        for (TermList* list : {&corpus.formList, &corpus.posList, &corpus.conjList}) {
            sortTermList(list->entries, kByTerm);
        }
    }
    bool written;
    if (parsed.has("--json")) {
        std::string out = "{\"path\": " + jsonString(path) + jsonImageFields(image) +
                          ", \"analyzer\": " + jsonString(toUtf8(program.analyzer().label())) +
                          ", \"sentences\": " + std::to_string(corpus.sentenceCount) +
                          ", \"pieces\": " + std::to_string(corpus.lengthList.size()) +
                          ", \"unanalysed\": " + std::to_string(corpus.unanalysedCount) +
                          ", \"tokenless\": " + std::to_string(corpus.tokenlessCount) +
                          ", \"lists\": {\"form\": " + jsonList(corpus.formList) +
                          ", \"pos\": " + jsonList(corpus.posList) +
                          ", \"conj\": " + jsonList(corpus.conjList) + "}}\n";
        written = writeOut(out);
    } else {
        const std::string& which = parsed.values["--list"];
        const TermList& list = which == "pos"    ? corpus.posList
                               : which == "conj" ? corpus.conjList
                                                 : corpus.formList;
        std::string out;
        // A term is text of the file: a control character in it reaches the
        // terminal escaped.
        for (const TermEntry& entry : list.entries) {
            out += displayText(toUtf8(entry.term));
            out += '\t';
            out += std::to_string(entry.count);
            out += '\n';
        }
        written = writeOut(out);
    }
    return endRun(written ? 0 : kExitFileError);
}

} // namespace

int runAnalyzeCommand(Program& program, const Args& args) {
    ParsedArgs parsed;
    if (!parseArgs(args,
                   {{"--list", {"form", "pos", "conj"}},
                    {"--order", {"count", "term"}},
                    {"--encoding", kEncodingNames},
                    {kJobsOption, jobsValues()},
                    {kAnalyzerOption, analyzerValues()},
                    {kDictionaryOption, {}}},
                   {"--json"}, 1, kUsage, parsed) ||
        !requestParsedAnalyzer(program, parsed, kUsage)) {
        return kExitUsage;
    }
    return withMemoryGuard(parsed.positional[0], [&] { return analyzeFile(program, parsed); });
}

} // namespace qelvon
