// Text that a user enters from outside the program (an input method's
// commit, the clipboard) as CP932. Such text comes as UTF-8 and may spell a
// few characters as JIS does (〜 as U+301C where CP932 decodes 0x8160 to
// U+FF5E): those are read as the CP932 characters they stand for, so that
// what the user types matches the file. Characters that CP932 has no code
// for are left out, never written as broken bytes, and listed, so that the
// window can say so. Each line end (CR LF, CR or LF) comes as one LF: what
// a line break means is the receiver's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace text {

struct EnteredText {
    std::string cp932;
    // What was left out, in order: characters without a CP932 code, and
    // U+FFFD for each byte that was not UTF-8.
    std::vector<char32_t> leftOut;
};

EnteredText enteredTextToCp932(std::string_view utf8);

} // namespace text
