#include "analysis/field_rule.h"

#include "analysis/output_reader.h"

namespace qelvon {

std::string_view comparedField(std::string_view line, int s, std::string& scratch) {
    // Tab number k >= 2 of the wrapped text is the line's tab k - 1, so the
    // text after wrapped tab s + 1 starts after the line's tab s (at the
    // line's start for s 0) and runs to the line's next tab or its end.
    std::size_t start = 0;
    bool found = true;
    for (int tab = 0; tab < s; ++tab) {
        std::size_t at = line.find('\t', start);
        if (at == std::string_view::npos) {
            // Only the closing tab of the wrapped text is left: it is tab
            // s + 1 when the line has s - 1 tabs, and the text after it is
            // empty; with fewer tabs the whole wrapped text is compared.
            found = false;
            if (tab == s - 1) {
                return std::string_view();
            }
            break;
        }
        start = at + 1;
    }
    std::string_view compared;
    if (found) {
        std::size_t end = line.find('\t', start);
        compared = line.substr(start, end == std::string_view::npos ? std::string_view::npos
                                                                    : end - start);
    } else {
        scratch.resize(line.size() + 2);
        scratch.front() = '\t';
        line.copy(scratch.data() + 1, line.size());
        scratch.back() = '\t';
        compared = scratch;
    }
    if (s == kConjugationField) {
        std::string replaced;
        std::string_view result = replacePairWithSlash(compared, '\x81', '\x45', replaced); // ・
        if (result.data() != compared.data()) {
            scratch = std::move(replaced);
            return scratch;
        }
    }
    return compared;
}

bool fieldMatches(std::string_view compared, int s, std::string_view term) {
    return s == kSurfaceField ? compared == term : compared.starts_with(term);
}

bool isClosingLine(std::string_view line) {
    return line.substr(0, line.find('\t')).find("EOS") != std::string_view::npos;
}

} // namespace qelvon
