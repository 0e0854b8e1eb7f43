// The tally of a file as the count command prints it: text with the labels
// and order of the result picture, or one JSON object per line. UTF-8.
#pragma once

#include "counting/counting.h"
#include "platform/text/encoding.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qelvon {

// The path on a line of its own (escaped where it holds control characters,
// see displayPath), then one line per count with the labels right-aligned
// (in terminal columns) so that the numbers start in one column, as in the
// window. Characters that CP932 has no code for get a line "その他" among
// the counts that make up the total, when there are any.
std::string formatTallyText(const std::string& path, const CharTally& tally);

// One figure of a file's count: its name, as JSON and the tables' header
// give it, and its value.
struct CountFigure {
    const char* name;
    std::int64_t value;
};

// Every figure of a count, in the order of the JSON object's fields and of
// the tables' columns: the raw counters (nonKanjiCount includes the kana),
// the total among them, then unmappedCount.
std::vector<CountFigure> countFigures(const CharTally& tally);

// The rows of count's TSV and CSV tables: the header, then one row a file
// (its path, every figure, the encoding it was read in).
std::vector<std::string> tallyTableHeader();
std::vector<std::string> tallyTableRow(const std::string& path, const CharTally& tally,
                                       text::Encoding encoding);

// {"path":...,"kanaCount":...,...} and a line feed. The counters are the raw
// ones (nonKanjiCount includes the kana), then unmappedCount and the name of
// the encoding the file was read in. A path that is not valid UTF-8 gets
// U+FFFD for each byte that cannot be read, so the line stays JSON.
std::string formatTallyJson(const std::string& path, const CharTally& tally,
                            text::Encoding encoding);

} // namespace qelvon
