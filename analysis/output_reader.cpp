/*
 * Takes the analyzer's output apart in a single pass over its tabs and line feeds and counts the
 * fields in the form, part-of-speech and conjugation lists. Fields holding a full-width separator
 * pair are rewritten in the caller's scratch string first.
 */
#include "analysis/output_reader.h"

#include "analysis/term_counter.h"

namespace qelvon {

std::string_view replacePairWithSlash(std::string_view text, char first, char second,
                                      std::string& scratch) {
    std::size_t at = 0;
    while (at + 1 < text.size() && !(text[at] == first && text[at + 1] == second)) {
        ++at;
    }
    // No pair: scratch is untouched and the result still points at text, which callers can test by
    // comparing data pointers.
    if (at + 1 >= text.size()) {
        return text;
    }
    scratch.assign(text.substr(0, at));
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
    std::size_t fieldStart = 0;
    int fieldNumber = 0;
    for (std::size_t q = 1; q < output.size(); ++q) {
        char c = output[q];
        if (c != '\t' && c != '\n') {
            continue;
        }
        std::string_view field = output.substr(fieldStart, q - fieldStart);
        fieldStart = q + 1;
        // Set before the tests, so it numbers the field just ended. In "a\tb\tc\td\n", a has 1, b
        // 2, c 3 and d, ended by the line feed, 0.
        fieldNumber = c == '\n' ? 0 : fieldNumber + 1;
        if (field.empty()) {
            continue;
        }
        if (fieldNumber == 1) {
            counters.form.count(field);
        } else if (fieldNumber >= 3) {
            counters.pos.count(replacePairWithSlash(field, '\x81', '\x5E', scratch)); // ／
        } else if (fieldNumber == 0 && !field.starts_with("EOS")) {
            counters.conj.count(replacePairWithSlash(field, '\x81', '\x45', scratch)); // ・
        }
    }
}

std::string_view analysisWithoutClosingLine(std::string_view analysis) {
    // The test keeps the unsigned subtraction from wrapping for short outputs.
    return analysis.substr(0, analysis.size() >= 3 ? analysis.size() - 3 : 0);
}

} // namespace qelvon
