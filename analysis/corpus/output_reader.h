// Reading the analyzer's output text: token lines of tab-separated fields,
// each line ended by a line feed, the output of a piece ended by "EOS".
#pragma once

#include "analysis/corpus/corpus.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qelvon {

class TermCounter;

// The term lists that one output is read into: the three of its fields,
// and, when given, the base forms, which it counts as the surface forms
// (the output alone holds no base form).
struct TermCounters {
    TermCounter& form;
    TermCounter& pos;
    TermCounter& conj;
    TermCounter* base = nullptr;
};

// Reads one piece's output into the term lists, field by field: the first
// field of a line (surface form) to the form list, the second (reading)
// nowhere, the third and further fields ended by a tab to the part-of-speech
// list with each 0x81 0x5E (／) made '/', and the field that ends a line to
// the conjugation list with each 0x81 0x45 (・) made '/', unless it begins
// with "EOS". Empty fields and bytes after the last separator are passed
// over; the byte at position 0 is never a separator.
void readOutputIntoTerms(std::string_view output, TermCounters counters, std::string& scratch);

// Which list a field of the output is counted to (Base: the base form of
// the token whose surface form is counted to Form).
enum class TermKind : std::uint8_t { Form, Pos, Conj, Base };

// Each byte pair `first second` in text replaced by '/', scanning from the
// start and going on after a replaced pair; bytes are not taken as
// characters. Returns text itself when it holds no such pair.
std::string_view replacePairWithSlash(std::string_view text, char first, char second,
                                      std::string& scratch);

// Calls count(kind, term) for each term of output in the order that
// readOutputIntoTerms counts them, looking for separators from position
// `from` on (the term may live in scratch until the next call).
template <class Count>
void forEachTerm(std::string_view output, std::size_t from, std::string& scratch, Count&& count) {
    std::size_t fieldStart = 0;
    int fieldNumber = 0;
    for (std::size_t q = from; q < output.size(); ++q) {
        const char c = output[q];
        if (c != '\t' && c != '\n') {
            continue;
        }
        const std::string_view field = output.substr(fieldStart, q - fieldStart);
        fieldStart = q + 1;
        fieldNumber = c == '\n' ? 0 : fieldNumber + 1;
        if (field.empty()) {
            continue;
        }
        if (fieldNumber == 1) {
            count(TermKind::Form, field);
        } else if (fieldNumber >= 3) {
            count(TermKind::Pos, replacePairWithSlash(field, '\x81', '\x5E', scratch)); // ／
        } else if (fieldNumber == 0 && !field.starts_with("EOS")) {
            count(TermKind::Conj, replacePairWithSlash(field, '\x81', '\x45', scratch)); // ・
        }
    }
}

// The text that the standard view scans for the token grid: the output
// without its last three bytes, so that its closing "EOS" line is never
// drawn; empty for an output shorter than that.
std::string_view analysisWithoutClosingLine(std::string_view analysis);

} // namespace qelvon
