/*
 * Walks the UTF-8 input once, sending each character either to the CP932 bytes or to the left-out
 * list.
 */
#include "platform/text/entered_text.h"

#include "platform/text/cp932.h"
#include "platform/text/vocabulary.h"

namespace text {

EnteredText enteredTextToCp932(std::string_view utf8) {
    EnteredText entered;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const Utf8Char c = decodeUtf8(p + i, utf8.size() - i);
        if (c.length == 0) {
            // A zero length cannot advance i, so one byte is stepped over by hand; a cut E3 81
            // lists U+FFFD twice.
            entered.leftOut.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        i += c.length;
        if (c.codePoint == U'\r' || c.codePoint == U'\n') {
            // i already points past the CR, so CR LF CR gives two LFs.
            if (c.codePoint == U'\r' && i < utf8.size() && utf8[i] == '\n') {
                ++i; // CR LF is one line end
            }
            entered.cp932 += '\n';
            continue;
        }
        const int code = encodeCp932WithJisSpellings(c.codePoint);
        if (code == kNoCode) {
            entered.leftOut.push_back(c.codePoint);
        } else {
            appendCp932(entered.cp932, code);
        }
    }
    return entered;
}

} // namespace text
