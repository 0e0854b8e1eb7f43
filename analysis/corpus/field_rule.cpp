#include "analysis/corpus/field_rule.h"

#include "analysis/corpus/output_reader.h"

#include <cstring>

namespace qelvon {

std::string_view comparedField(std::string_view line, int s, std::string& scratch) {
    // Tab number k >= 2 of the wrapped text is the line's tab k - 1, so the
    // text after wrapped tab s + 1 starts after the line's tab s (at the
    // line's start for s 0) and runs to the line's next tab or its end.
    // (Plain loops: the lines are short, a library search per tab costs
    // more than the bytes.)
    const char* b = line.data();
    const std::size_t n = line.size();
    std::size_t start = 0;
    int tabs = 0;
    for (std::size_t i = 0; tabs < s && i < n; ++i) {
        if (b[i] == '\t') {
            ++tabs;
            start = i + 1;
        }
    }
    if (tabs == s) {
        std::size_t end = start;
        while (end < n && b[end] != '\t') {
            ++end;
        }
        std::string_view compared = line.substr(start, end - start);
        if (s == kConjugationField || s == kConjugationFormField) {
            return replacePairWithSlash(compared, '\x81', '\x45', scratch); // ・
        }
        return compared;
    }
    if (tabs == s - 1) {
        // Only the closing tab of the wrapped text is left: it is tab s + 1
        // and the text after it is empty.
        return std::string_view();
    }
    // Fewer tabs still: the whole wrapped text is compared.
    std::string wrapped(n + 2, '\t');
    line.copy(wrapped.data() + 1, n);
    if ((s == kConjugationField || s == kConjugationFormField) &&
        replacePairWithSlash(wrapped, '\x81', '\x45', scratch).data() != wrapped.data()) {
        return scratch;
    }
    scratch = std::move(wrapped);
    return scratch;
}

std::string_view comparedTokenText(std::string_view line, std::string_view baseForm, int s,
                                   std::string& scratch) {
    return s == kBaseFormField ? baseForm : comparedField(line, s, scratch);
}

bool fieldMatches(std::string_view compared, int s, std::string_view term) {
    // Most texts differ from a term in their first byte: test it before
    // comparing the rest.
    const bool equal = s == kSurfaceField || s == kBaseFormField;
    if (term.empty()) {
        return !equal || compared.empty();
    }
    if (compared.size() < term.size() || (equal && compared.size() != term.size()) ||
        compared[0] != term[0]) {
        return false;
    }
    return std::memcmp(compared.data() + 1, term.data() + 1, term.size() - 1) == 0;
}

bool isClosingLine(std::string_view line) {
    return line == "EOS";
}

} // namespace qelvon
