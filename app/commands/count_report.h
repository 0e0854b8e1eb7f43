// The tally of a file as the count command prints it: text with the labels
// and order of the result picture, or one JSON object per line. UTF-8.
#pragma once

#include "counting/counting.h"
#include "platform/text/encoding.h"

#include <string>

namespace qelvon {

// The path on a line of its own (escaped where it holds control characters,
// see displayPath), then one line per count with the labels right-aligned
// (in terminal columns) so that the numbers start in one column, as in the
// window. Characters that CP932 has no code for get a line "その他" among
// the counts that make up the total, when there are any. Under the
// breakdown, the manuscript figures: 本文, 空白除く, 原稿用紙 and 読了.
std::string formatTallyText(const std::string& path, const CharTally& tally,
                            const ManuscriptFigures& manuscript);

// {"path":...,"kanaCount":...,...} and a line feed. The counters are the raw
// ones (nonKanjiCount includes the kana), then unmappedCount, the
// manuscript figures (bodyCount, bodyNoSpaceCount, manuscriptRows,
// manuscriptSheets, readingMinutes) and the name of the encoding the file
// was read in. A path that is not valid UTF-8 gets U+FFFD for each byte
// that cannot be read, so the line stays JSON.
std::string formatTallyJson(const std::string& path, const CharTally& tally,
                            const ManuscriptFigures& manuscript, text::Encoding encoding);

} // namespace qelvon
