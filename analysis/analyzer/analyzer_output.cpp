/*
 * Stateless byte edits on analyzer output: one rebuilds it line by line in the caller's string,
 * the other only narrows a view, which stays tied to the caller's buffer.
 */
#include "analysis/analyzer/analyzer_output.h"

#include "analysis/analyzer/analyzer_arguments.h"

namespace qelvon {

void appendWithoutFallbacks(std::string_view raw, std::string& out) {
    out.reserve(out.size() + raw.size());
    std::size_t start = 0;
    while (start < raw.size()) {
        std::size_t end = raw.find('\n', start);
        end = end == std::string_view::npos ? raw.size() : end + 1;
        std::string_view line = raw.substr(start, end - start);
        start = end;

        // Fields are found from the line's end, so extra tabs in the surface form do not shift
        // them. With lastTab at 0, lastTab - 1 would wrap and find the same tab again.
        std::size_t lastTab = line.rfind('\t');
        std::size_t tabBefore = lastTab == std::string_view::npos || lastTab == 0
                                    ? std::string_view::npos
                                    : line.rfind('\t', lastTab - 1);
        if (tabBefore == std::string_view::npos) {
            out.append(line);
            continue;
        }
        std::string_view body = line.substr(0, tabBefore + 1);
        std::string_view fourth = line.substr(tabBefore + 1, lastTab - tabBefore - 1);
        std::string_view fifth = line.substr(lastTab + 1);
        out.append(body);
        if (fourth.size() != 1 || fourth[0] != kFormatFallback) {
            out.append(fourth);
        }
        out += '\t';
        // The view still holds the line's newline, if any: fallback, space, "\n" becomes " \n".
        if (fifth.size() >= 2 && fifth[0] == kFormatFallback && fifth[1] == ' ' &&
            fifth.substr(2).find_first_not_of('\n') == std::string_view::npos) {
            fifth.remove_prefix(1);
        }
        out.append(fifth);
    }
}

std::string_view withoutClosingEos(std::string_view output) {
    // Only a whole line counts: "a\nEOS\n" becomes "a\n", while "aEOS\n" stays.
    if (output == "EOS\n" || output.ends_with("\nEOS\n")) {
        output.remove_suffix(4);
    }
    return output;
}

} // namespace qelvon
