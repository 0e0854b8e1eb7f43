// Reading the analyzer's output text: token lines of tab-separated fields,
// each line ended by a line feed, the output of a piece ended by "EOS".
#pragma once

#include "analysis/corpus.h"

#include <string>
#include <string_view>

namespace qelvon {

class TermCounter;

// The three term lists that one output is read into.
struct TermCounters {
    TermCounter& form;
    TermCounter& pos;
    TermCounter& conj;
};

// Reads one piece's output into the term lists, field by field: the first
// field of a line (surface form) to the form list, the second (reading)
// nowhere, the third and further fields ended by a tab to the part-of-speech
// list with each 0x81 0x5E (／) made '/', and the field that ends a line to
// the conjugation list with each 0x81 0x45 (・) made '/', unless it begins
// with "EOS". Empty fields and bytes after the last separator are passed
// over; the byte at position 0 is never a separator.
void readOutputIntoTerms(std::string_view output, TermCounters counters, std::string& scratch);

// Each byte pair `first second` in text replaced by '/', scanning from the
// start and going on after a replaced pair; bytes are not taken as
// characters. Returns text itself when it holds no such pair.
std::string_view replacePairWithSlash(std::string_view text, char first, char second,
                                      std::string& scratch);

// The text that the standard view scans for the token grid: the output
// without its last three bytes, so that its closing "EOS" line is never
// drawn; empty for an output shorter than that.
std::string_view analysisWithoutClosingLine(std::string_view analysis);

} // namespace qelvon
