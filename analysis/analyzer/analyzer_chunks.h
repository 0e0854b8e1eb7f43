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

} // namespace qelvon
