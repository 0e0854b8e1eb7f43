#include "app/commands/search_options.h"

#include "analysis/corpus/field_rule.h"
#include "analysis/corpus/search_terms.h"
#include "app/program.h"
#include "platform/text/cp932.h"
#include "platform/text/transcoder.h"
#include "platform/text/vocabulary.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace qelvon {

bool termsGiven(const ParsedArgs& parsed, const char* usage) {
    if (parsed.positional[0].empty()) {
        std::fprintf(stderr, "qelvon: TERMS is empty: give at least one term\nusage: %s\n", usage);
        return false;
    }
    return true;
}

namespace {

// Says on stderr what of the search text the search leaves out: the bytes
// past the limit and the terms past the limit.
void warnAboutIgnoredTerms(const char* command, std::string_view searchText) {
    if (searchText.size() > kSearchTextLimit) {
        std::fprintf(stderr,
                     "qelvon %s: TERMS is %zu bytes in CP932; only the first %zu are "
                     "searched, the rest is ignored\n",
                     command, searchText.size(), kSearchTextLimit);
    }
    // The terms as typed, counted without the limit on their number.
    const std::optional<std::string> terms = makeSearchTerms(searchText);
    const std::size_t termCount = terms ? splitSearchTermGroups(*terms, SIZE_MAX).terms.size() : 0;
    if (termCount > kSearchTermLimit) {
        std::fprintf(stderr,
                     "qelvon %s: %zu terms; only the first %zu are searched, the rest are "
                     "ignored\n",
                     command, termCount, kSearchTermLimit);
    }
}

// Says on stderr which term holds characters CP932 has no code for, and
// which they are.
void noteUnmapped(const char* command, std::string_view term,
                  const std::vector<char32_t>& unmapped) {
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
                 "qelvon %s: the term '%s' holds characters CP932 has no code for (%s); "
                 "they are searched as %s, as the file's were analysed\n",
                 command, displayText(term).c_str(), codes.c_str() + 1,
                 toUtf8(text::kGetaMark).c_str());
}

// The search text in CP932, converted as the file's text is: a character
// CP932 has no code for becomes 〓, as it did in the file's analysis, and
// its term is named on stderr (after "qelvon COMMAND: "); bytes that are
// not UTF-8 are taken as CP932 bytes as they are.
std::string searchTextOf(const char* command, std::string_view utf8) {
    std::string out;
    std::size_t termStart = 0;
    std::vector<char32_t> unmapped; // of the term being read
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    for (std::size_t i = 0; i < utf8.size();) {
        if (p[i] < 0x80) {
            if (p[i] == ',' || p[i] == '+') {
                noteUnmapped(command, utf8.substr(termStart, i - termStart), unmapped);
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
    noteUnmapped(command, utf8.substr(termStart), unmapped);
    return out;
}

// The field of a --field value (form, base, pos, conj; none given: form).
int searchFieldOf(const ParsedArgs& parsed) {
    const auto found = parsed.values.find("--field");
    const std::string field = found != parsed.values.end() ? found->second : "form";
    return field == "pos"    ? kPartOfSpeechField
           : field == "conj" ? kConjugationField
           : field == "base" ? kBaseFormField
                             : kSurfaceField;
}

} // namespace

void warnWithoutBaseForms(const AnalyzerBinding& analyzer, const char* what) {
    if (!analyzerGivesBaseForms(analyzer.kind())) {
        std::fprintf(stderr, "qelvon: %s gives no base forms: %s\n",
                     toUtf8(analyzer.label()).c_str(), what);
    }
}

int searchCorpusOfFile(Program& program, const char* command, const ParsedArgs& parsed,
                       const ListChoice& choice, Corpus& corpus, FileImage& image,
                       SearchState& state) {
    // The terms come from a UTF-8 command line.
    const std::string searchText = searchTextOf(command, parsed.positional[0]);
    warnAboutIgnoredTerms(command, searchText);
    if (int status = buildCorpusOfFile(program, parsed.positional[1], encodingChoice(parsed),
                                       corpus, image, jobsAsked(parsed));
        status != 0) {
        return status;
    }
    state.searchField = searchFieldOf(parsed);
    if (state.searchField == kBaseFormField) {
        warnWithoutBaseForms(program.analyzer(), "the base forms searched are the surface forms");
    }
    if (!choice.pos.keepsAll()) {
        warnAboutUnmatchedPrefixes(choice.pos, corpus);
    }
    runSearch(state, corpus, searchText, choice.pos);
    return 0;
}

} // namespace qelvon
