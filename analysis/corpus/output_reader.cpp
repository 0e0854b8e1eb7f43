/*
 * Turns the analyzer's output into term counts. forEachTerm cuts the fields and rewrites their
 * byte pairs through scratch, and the callback here hands each term to the counter of its kind.
 */
#include "analysis/corpus/output_reader.h"

#include "analysis/corpus/term_counter.h"

namespace qelvon {

std::string_view replacePairWithSlash(std::string_view text, char first, char second,
                                      std::string& scratch) {
    std::size_t at = 0;
    while (at + 1 < text.size() && !(text[at] == first && text[at + 1] == second)) {
        ++at;
    }
    // No pair was found, which covers texts under two bytes; scratch stays untouched.
    if (at + 1 >= text.size()) {
        return text;
    }
    scratch.assign(text.substr(0, at));
    // For the pair "ab", "xaab" has at = 2 and becomes "xa/".
    for (std::size_t i = at; i < text.size();) {
        if (text[i] == first && i + 1 < text.size() && text[i + 1] == second) {
            scratch += '/';
            i += 2;
        } else {
            scratch += text[i++];
        }
    }
    return scratch;
}

void readOutputIntoTerms(std::string_view output, TermCounters counters, std::string& scratch) {
    forEachTerm(output, 1, scratch, [&](TermKind kind, std::string_view term) {
        switch (kind) {
        case TermKind::Form:
            counters.form.count(term);
            if (counters.base != nullptr) {
                counters.base->count(term);
            }
            break;
        case TermKind::Pos:
            counters.pos.count(term);
            break;
        case TermKind::Conj:
            counters.conj.count(term);
            break;
        case TermKind::Base:
            break; // never given by forEachTerm
        }
    });
}

std::string_view analysisWithoutClosingLine(std::string_view analysis) {
    // Without the size check, a 2-byte text would wrap the unsigned subtraction and come back
    // whole.
    return analysis.substr(0, analysis.size() >= 3 ? analysis.size() - 3 : 0);
}

} // namespace qelvon
