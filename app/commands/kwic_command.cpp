// qelvon kwic [--field form|base|pos] [--width N] [--pos P,...] [--sort
// key|left|right] [--format text|tsv|csv|json] TERMS FILE: every token that
// matches one of the terms, in its context.
#include "analysis/corpus/corpus_text.h"
#include "analysis/corpus/field_rule.h"
#include "analysis/corpus/kwic.h"
#include "analysis/corpus/search.h"
#include "app/commands.h"
#include "app/commands/command_help.h"
#include "app/commands/engine_command_support.h"
#include "app/commands/list_options.h"
#include "app/commands/output_format.h"
#include "app/commands/search_options.h"
#include "app/program.h"
#include "platform/text/cp932.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>
#include <future>
#include <string>
#include <thread>

namespace qelvon {
namespace {

constexpr std::size_t kDefaultWidth = 20;
// The largest width taken, itself included: 100000 passes and 100001 is refused. Zero passes too.
constexpr std::size_t kLargestWidth = 100000;

// Rows [begin, end) of the table, after its header row for the first.
std::string tableOf(const std::vector<KwicRow>& rows, std::size_t begin, std::size_t end,
                    OutputFormat format) {
    // Only the range that begins at row 0 gets the header and, for CSV, the byte-order mark. The
    // texts of the ranges are written one after another, so either of them in a later range would
    // land in the middle of the table.
    TableWriter table(format, begin == 0 ? TableWriter::kStartOfText : TableWriter::kMoreRows);
    if (begin == 0) {
        table.row({"sentence", "line", "left", "key", "right"});
    }
    for (std::size_t i = begin; i < end; ++i) {
        const KwicRow& row = rows[i];
        // The fields are views of temporary strings, which live until this call ends; row() has
        // copied their bytes into the writer's text by then.
        table.row({std::to_string(row.sentence), std::to_string(row.line), toUtf8(row.left),
                   toUtf8(row.key), toUtf8(row.right)});
    }
    return table.text();
}

// The hits of rows [begin, end) as JSON objects, each after ", " but the
// first of all.
std::string jsonHits(const std::vector<KwicRow>& rows, std::size_t begin, std::size_t end) {
    std::string out;
    for (std::size_t i = begin; i < end; ++i) {
        const KwicRow& row = rows[i];
        // i counts from the start of all the rows, not of the range, so a later range opens with
        // its separator. Rows [0, 2) and [2, 3) give "{..}, {..}" and ", {..}", which join into
        // one valid list.
        out += i == 0 ? "{" : ", {";
        out += "\"sentence\": " + std::to_string(row.sentence) +
               ", \"line\": " + std::to_string(row.line) +
               ", \"left\": " + jsonString(toUtf8(row.left)) +
               ", \"key\": " + jsonString(toUtf8(row.key)) +
               ", \"right\": " + jsonString(toUtf8(row.right)) + "}";
    }
    return out;
}

// Makes the hits in ranges and sets them between an opening and a closing part, so that the large
// middle is never joined into one string here. The parts are valid JSON only when written in this
// order.
TextParts jsonOf(const std::string& path, const FileImage& image,
                 const std::vector<KwicRow>& rows) {
    TextParts hits = textInRanges(rows.size(), [&](std::size_t begin, std::size_t end) {
        return jsonHits(rows, begin, end);
    });
    TextParts json;
    // Two more than the hits need, for the opening and the closing part: 3 parts of hits make 5 in
    // all.
    json.parts.reserve(hits.parts.size() + 2);
    json.parts.push_back("{\"path\": " + jsonString(path) + ", \"hits\": [");
    json.parts.insert(json.parts.end(), std::make_move_iterator(hits.parts.begin()),
                      std::make_move_iterator(hits.parts.end()));
    json.parts.push_back("], \"count\": " + std::to_string(rows.size()) + jsonImageFields(image) +
                         "}\n");
    return json;
}

KwicOrder orderOf(const ParsedArgs& parsed) {
    const auto found = parsed.values.find("--sort");
    if (found == parsed.values.end()) {
        return KwicOrder::kFile;
    }
    // The last case needs no test of its own: parseArgs lets only key, left and right through for
    // --sort, so what is neither of the first two is right.
    return found->second == "key"    ? KwicOrder::kKey
           : found->second == "left" ? KwicOrder::kLeft
                                     : KwicOrder::kRight;
}

// Builds the corpus and searches it, finds the matching tokens, makes their rows and prints them.
// Each step reads what the one before left in corpus, image or state, so the order is fixed. A
// search that fails gives its status back before anything is printed here.
int kwicFile(Program& program, const ParsedArgs& parsed, OutputFormat format,
             const ListChoice& choice, std::size_t width) {
    Corpus corpus;
    FileImage image;
    SearchState state;
    state.copyAnalyses = false; // the rows read the corpus
    if (int status = searchCorpusOfFile(program, "kwic", parsed, choice, corpus, image, state);
        status != 0) {
        return status;
    }
    // Has to run before kwicRows, which takes its rows from state.keyHits. The --pos filter is
    // handed over here again, as it applies to the tokens shown.
    findKeyHits(state, corpus, choice.pos);
    // The view borrows the image's bytes, so image must stay unchanged during the call. Its length
    // is passed along, so a zero byte in the file does not cut the text short.
    const KwicRows kwic = kwicRows(corpus, std::string_view(image.bytes.data(), image.size),
                                   state.keyHits, width, orderOf(parsed));
    const std::vector<KwicRow>& rows = kwic.rows;

    TextParts out;
    switch (format) {
    case OutputFormat::Text:
        out = kwicText(rows, width);
        break;
    case OutputFormat::Tsv:
    case OutputFormat::Csv:
        out = textInRanges(rows.size(), [&](std::size_t begin, std::size_t end) {
            return tableOf(rows, begin, end, format);
        });
        break;
    case OutputFormat::Json:
        out = jsonOf(parsed.positional[1], image, rows);
        break;
    }
    // The output has to be written and flushed before endRun, which may end the process on the
    // spot; nothing placed after it can be relied on to run.
    return endRun(writeOut(out) ? 0 : kExitFileError);
}

} // namespace

int runKwicCommand(Program& program, const Args& args) {
    ParsedArgs parsed;
    const char* usage = commandUsage("kwic");
    // The checks stop at the first that fails, so the analyzer is requested only for arguments
    // that parsed. The 2 stands for TERMS and FILE, which makes positional[1] below sure to exist.
    if (!parseArgs(args,
                   corpusCommandOptions({{"--field", {"form", "base", "pos"}},
                                         {"--width", {}},
                                         {"--sort", {"key", "left", "right"}}}),
                   {"--json"}, 2, usage, parsed) ||
        !requestParsedAnalyzer(program, parsed, usage) || !termsGiven(parsed, usage)) {
        return kExitUsage;
    }
    std::size_t width = kDefaultWidth;
    if (const auto found = parsed.values.find("--width"); found != parsed.values.end()) {
        const std::string& value = found->second;
        // from_chars reads no sign or leading space for an unsigned number, so "-1" and an empty
        // value are errors, as is a number too large for the type. The test of end refuses
        // trailing characters: "12a" reads as 12 but stops at the "a".
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), width);
        if (error != std::errc() || end != value.data() + value.size() || width > kLargestWidth) {
            std::fprintf(stderr,
                         "qelvon: --width needs a number of characters from 0 to %zu\nusage: %s\n",
                         kLargestWidth, usage);
            return kExitUsage;
        }
    }
    OutputFormat format;
    ListChoice choice;
    if (!outputFormatOf(parsed, format)) {
        return kExitUsage;
    }
    // --stop is not among the options parsed above, so choice.stop stays empty and only --pos can
    // matter here.
    if (const int status = readListChoice(parsed, choice); status != 0) {
        return status;
    }
    return withMemoryGuard(parsed.positional[1],
                           [&] { return kwicFile(program, parsed, format, choice, width); });
}

} // namespace qelvon
