// Cutting a long piece into chunks that the analyzer library can take.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace qelvon {

// Debian's ChaSen overflows its stack on an input a little over 8,200 bytes
// that ends in a line feed, so no call gets more than this.
inline constexpr std::size_t kAnalyzerChunkLimit = 8000;

// The encoding of the text to cut: the newer library is given UTF-8, the
// older one CP932.
enum class ChunkEncoding { Utf8, Cp932 };

// Cuts text (which may hold bytes that are not valid in its encoding; each
// counts as one character) into consecutive chunks of at most `limit` bytes
// (limit of at least 4), each ending at a character boundary: after a
// punctuation mark or space when one lies in the second half of the chunk,
// else after the last whole character that fits. Text within the limit is
// one chunk; empty text gives no chunk.
std::vector<std::string_view> cutIntoChunks(std::string_view text,
                                            std::size_t limit = kAnalyzerChunkLimit,
                                            ChunkEncoding encoding = ChunkEncoding::Utf8);

// MeCab's time on a run of characters of one class grows with the square
// of the run: at each character it looks ahead to the run's end for an
// unknown word (8,000 bytes of one letter take 0.1 s, 100,000 take 8 s;
// ChaSen takes milliseconds). Up to about this many bytes a run costs no
// more than MeCab's output for it; so long a run has no word in it.
inline constexpr std::size_t kMeCabRunLimit = 512;

// Cuts UTF-8 text (which may hold bytes that are not valid UTF-8; each
// counts as a character of its own) into consecutive parts at character
// boundaries, so that no part holds a run of more than runLimit bytes of
// characters of one class (letters and digits, kana, kanji, spaces, the
// rest). A part ends only where such a run reaches the limit: text
// without long runs is one part. Empty text gives no part.
std::vector<std::string_view> cutLongRuns(std::string_view utf8,
                                          std::size_t runLimit = kMeCabRunLimit);

} // namespace qelvon
