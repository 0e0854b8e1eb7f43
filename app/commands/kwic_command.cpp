// qelvon kwic [--field form|base|pos] [--width N] [--pos P,...] [--sort
// key|left|right] [--format text|tsv|csv|json] TERMS FILE: every token that
// matches one of the terms, in its context.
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

#include <charconv>
#include <cstdio>
#include <string>

namespace qelvon {
namespace {

constexpr std::size_t kDefaultWidth = 20;
constexpr std::size_t kLargestWidth = 100000;

// The columns a terminal gives UTF-8 text that came from CP932: a
// character as many as its CP932 bytes, two for a full-width character,
// one for ASCII (escapes included) and for half-width katakana.
std::size_t terminalColumns(std::string_view utf8) {
    std::size_t columns = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    for (std::size_t i = 0; i < utf8.size();) {
        const text::Utf8Char c = text::decodeUtf8(p + i, utf8.size() - i);
        if (c.length == 0) {
            ++columns;
            ++i;
            continue;
        }
        const bool halfWidth =
            c.codePoint < 0x80 || (c.codePoint >= 0xFF61 && c.codePoint <= 0xFF9F);
        columns += halfWidth ? 1 : 2;
        i += c.length;
    }
    return columns;
}

// One row a line: the left context right-aligned to the width of `width`
// full-width characters, the key between two spaces, the right context.
std::string textOf(const std::vector<KwicRow>& rows, std::size_t width) {
    std::string out;
    for (const KwicRow& row : rows) {
        const std::string left = displayText(toUtf8(row.left));
        const std::size_t columns = terminalColumns(left);
        if (columns < 2 * width) {
            out.append(2 * width - columns, ' ');
        }
        out += left;
        out += ' ';
        out += displayText(toUtf8(row.key));
        out += ' ';
        out += displayText(toUtf8(row.right));
        out += '\n';
    }
    return out;
}

std::string tableOf(const std::vector<KwicRow>& rows, OutputFormat format) {
    TableWriter table(format);
    table.row({"sentence", "line", "left", "key", "right"});
    for (const KwicRow& row : rows) {
        table.row({std::to_string(row.sentence), std::to_string(row.line), toUtf8(row.left),
                   toUtf8(row.key), toUtf8(row.right)});
    }
    return table.text();
}

std::string jsonOf(const std::string& path, const FileImage& image,
                   const std::vector<KwicRow>& rows) {
    std::string out = "{\"path\": " + jsonString(path) + ", \"hits\": [";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const KwicRow& row = rows[i];
        out += i == 0 ? "{" : ", {";
        out += "\"sentence\": " + std::to_string(row.sentence) +
               ", \"line\": " + std::to_string(row.line) +
               ", \"left\": " + jsonString(toUtf8(row.left)) +
               ", \"key\": " + jsonString(toUtf8(row.key)) +
               ", \"right\": " + jsonString(toUtf8(row.right)) + "}";
    }
    out += "], \"count\": " + std::to_string(rows.size()) + jsonImageFields(image) + "}\n";
    return out;
}

KwicOrder orderOf(const ParsedArgs& parsed) {
    const auto found = parsed.values.find("--sort");
    if (found == parsed.values.end()) {
        return KwicOrder::kFile;
    }
    return found->second == "key"    ? KwicOrder::kKey
           : found->second == "left" ? KwicOrder::kLeft
                                     : KwicOrder::kRight;
}

int kwicFile(Program& program, const ParsedArgs& parsed, OutputFormat format,
             const ListChoice& choice, std::size_t width) {
    const std::string searchText = searchTextOf("kwic", parsed.positional[0]);
    warnAboutIgnoredTerms("kwic", searchText);
    const std::string& path = parsed.positional[1];
    Corpus corpus;
    FileImage image;
    if (int status = buildCorpusOfFile(program, path, encodingChoice(parsed), corpus, image,
                                       jobsAsked(parsed));
        status != 0) {
        return status;
    }
    SearchState state;
    state.searchField = searchFieldOf(parsed);
    if (state.searchField == kBaseFormField) {
        warnWithoutBaseForms(program.analyzer(), "the base forms searched are the surface forms");
    }
    if (!choice.pos.keepsAll()) {
        warnAboutUnmatchedPrefixes(choice.pos, corpus);
    }
    runSearch(state, corpus, searchText, choice.pos);
    findKeyHits(state, corpus, choice.pos);
    const std::vector<KwicRow> rows =
        kwicRows(corpus, std::string_view(image.bytes.data(), image.size), state.keyHits, width,
                 orderOf(parsed));

    std::string out;
    switch (format) {
    case OutputFormat::Text:
        out = textOf(rows, width);
        break;
    case OutputFormat::Tsv:
    case OutputFormat::Csv:
        out = tableOf(rows, format);
        break;
    case OutputFormat::Json:
        out = jsonOf(path, image, rows);
        break;
    }
    return writeOut(out) ? 0 : kExitFileError;
}

} // namespace

int runKwicCommand(Program& program, const Args& args) {
    ParsedArgs parsed;
    const char* usage = commandUsage("kwic");
    if (!parseArgs(args,
                   {{"--field", {"form", "base", "pos"}},
                    {"--width", {}},
                    {"--sort", {"key", "left", "right"}},
                    {"--encoding", kEncodingNames},
                    {kJobsOption, jobsValues()},
                    {kPosOption, {}},
                    {kFormatOption, kFormatNames},
                    {kAnalyzerOption, analyzerValues()},
                    {kDictionaryOption, {}}},
                   {"--json"}, 2, usage, parsed) ||
        !requestParsedAnalyzer(program, parsed, usage)) {
        return kExitUsage;
    }
    if (parsed.positional[0].empty()) {
        std::fprintf(stderr, "qelvon: TERMS is empty: give at least one term\nusage: %s\n", usage);
        return kExitUsage;
    }
    std::size_t width = kDefaultWidth;
    if (const auto found = parsed.values.find("--width"); found != parsed.values.end()) {
        const std::string& value = found->second;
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
    if (const int status = readListChoice(parsed, choice); status != 0) {
        return status;
    }
    return withMemoryGuard(parsed.positional[1],
                           [&] { return kwicFile(program, parsed, format, choice, width); });
}

} // namespace qelvon
