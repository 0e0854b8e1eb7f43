// qelvon search [--field form|pos|conj] [--json] TERMS FILE: the sentences
// whose tokens match one of the comma-separated terms in the chosen field.
#include "analysis/corpus/field_rule.h"
#include "analysis/corpus/search.h"
#include "analysis/corpus/search_terms.h"
#include "app/commands.h"
#include "app/commands/engine_command_support.h"
#include "app/program.h"
#include "platform/text/cp932.h"
#include "platform/text/transcoder.h"
#include "platform/text/vocabulary.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace qelvon {
namespace {

constexpr char kUsage[] =
    "qelvon search [--field form|pos|conj] [--encoding E] [--jobs N] [--analyzer K]\n"
    "              [--dictionary DIR] [--json] TERMS FILE";
constexpr char kResultLabel[] = "\x8c\x9f\x8d\xf5\x8c\x8b\x89\xca: "; // 検索結果:

// The sentence's text without its line end.
std::string_view withoutLineEnd(std::string_view text) {
    if (text.ends_with('\n')) {
        text.remove_suffix(1);
        if (text.ends_with('\r')) {
            text.remove_suffix(1);
        }
    }
    return text;
}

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

// Says on stderr which term holds characters CP932 has no code for, and
// which they are.
void noteUnmapped(std::string_view term, const std::vector<char32_t>& unmapped) {
    if (unmapped.empty()) {
        return;
    }
    std::string codes;
    for (char32_t c : unmapped) {
        char code[16];
        std::snprintf(code, sizeof code, " U+%04X", static_cast<unsigned>(c));
        codes += code;
    }
    std::fprintf(stderr,
                 "qelvon search: the term '%s' holds characters CP932 has no code for (%s); "
                 "they are searched as %s, as the file's were analysed\n",
                 displayText(term).c_str(), codes.c_str() + 1, toUtf8(text::kGetaMark).c_str());
}

// The search text in CP932, converted as the file's text is: a character
// CP932 has no code for becomes 〓, as it did in the file's analysis, and
// its term is named on stderr; bytes that are not UTF-8 are taken as CP932
// bytes as they are.
std::string searchTextOf(std::string_view utf8) {
    std::string out;
    std::size_t termStart = 0;
    std::vector<char32_t> unmapped; // of the term being read
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    for (std::size_t i = 0; i < utf8.size();) {
        if (p[i] < 0x80) {
            if (p[i] == ',') {
                noteUnmapped(utf8.substr(termStart, i - termStart), unmapped);
                unmapped.clear();
                termStart = i + 1;
            }
            out += static_cast<char>(p[i++]);
            continue;
        }
        const text::Utf8Char c = text::decodeUtf8(p + i, utf8.size() - i);
        if (c.length == 0) {
            out += static_cast<char>(p[i++]);
            continue;
        }
        if (const int code = text::encodeCp932WithJisSpellings(c.codePoint);
            code != text::kNoCode) {
            text::appendCp932(out, code);
        } else {
            out += text::kGetaMark;
            unmapped.push_back(c.codePoint);
        }
        i += c.length;
    }
    noteUnmapped(utf8.substr(termStart), unmapped);
    return out;
}

int searchFile(Program& program, ParsedArgs& parsed) {
    // The terms come from a UTF-8 command line.
    std::string searchText = searchTextOf(parsed.positional[0]);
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
    runSearch(state, corpus, searchText);

    std::string out;
    if (parsed.has("--json")) {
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
        for (const SearchHit& hit : state.hitList) {
            out += std::to_string(hit.sentenceNumber);
            out += '\t';
            // Text of the file: its control characters reach the terminal
            // escaped.
            out += displayText(toUtf8(withoutLineEnd(sentenceText(corpus, hit.sentenceNumber))));
            out += '\n';
        }
        out += toUtf8(kResultLabel) + std::to_string(state.hitCount) + "\n";
    }
    return endRun(writeOut(out) ? 0 : kExitFileError);
}

} // namespace

int runSearchCommand(Program& program, const Args& args) {
    ParsedArgs parsed;
    if (!parseArgs(args,
                   {{"--field", {"form", "pos", "conj"}},
                    {"--encoding", kEncodingNames},
                    {kJobsOption, jobsValues()},
                    {kAnalyzerOption, analyzerValues()},
                    {kDictionaryOption, {}}},
                   {"--json"}, 2, kUsage, parsed) ||
        !requestParsedAnalyzer(program, parsed, kUsage)) {
        return kExitUsage;
    }
    if (parsed.positional[0].empty()) {
        std::fprintf(stderr, "qelvon: TERMS is empty: give at least one term\nusage: %s\n", kUsage);
        return kExitUsage;
    }
    return withMemoryGuard(parsed.positional[1], [&] { return searchFile(program, parsed); });
}

} // namespace qelvon
