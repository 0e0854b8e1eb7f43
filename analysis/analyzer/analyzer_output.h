// Putting the newer library's raw output into the program's format.
#pragma once

#include <string>
#include <string_view>

namespace qelvon {

// Appends `raw` to `out` without the fallback bytes that the newer
// library's option prints for a missing conjugation type or form: on a
// token line, a fourth field that is the fallback byte alone becomes empty,
// and a fifth field of the fallback byte and the space becomes the space.
// The fallback byte anywhere else (say, in a surface form) stays.
void appendWithoutFallbacks(std::string_view raw, std::string& out);

// The output of one chunk without its closing "EOS" line, so that the
// chunks of one piece join under a single one.
std::string_view withoutClosingEos(std::string_view output);

} // namespace qelvon
