#include "analysis/corpus/search_terms.h"

#include "common/text_buffer.h"
#include "platform/text/cp932.h"

namespace qelvon {

namespace {

bool isLineBreak(char c) {
    return c == '\r' || c == '\n';
}

} // namespace

std::size_t separatorLength(std::string_view text, std::size_t i) {
    const char c = text[i];
    if (c == ',' || isLineBreak(c)) {
        return 1;
    }
    // 、 is 0x81 0x41, ， is 0x81 0x43.
    if (characterLength(text, i) == 2 && static_cast<unsigned char>(c) == 0x81 &&
        (text[i + 1] == '\x41' || text[i + 1] == '\x43')) {
        return 2;
    }
    return 0;
}

std::optional<std::string> makeSearchTerms(std::string_view searchText) {
    if (searchText.empty()) {
        return std::nullopt;
    }
    if (searchText.size() > kSearchTextLimit) {
        const auto* p = reinterpret_cast<const unsigned char*>(searchText.data());
        std::size_t end = 0;
        while (end < searchText.size()) {
            std::size_t length = text::decodeCp932(p + end, searchText.size() - end).length;
            if (end + length > kSearchTextLimit) {
                break;
            }
            end += length;
        }
        searchText = searchText.substr(0, end);
    }
    std::string terms(searchText);
    // The last character decides: walked from the start, a trail byte is
    // never read as the lead of a separator.
    bool endsInSeparator = false;
    for (std::size_t i = 0; i < terms.size(); i += characterLength(terms, i)) {
        endsInSeparator = separatorLength(terms, i) != 0;
    }
    if (!endsInSeparator) {
        terms += ',';
    }
    return terms;
}

std::vector<std::string_view> splitSearchTerms(std::string_view searchTerms) {
    std::vector<std::string_view> terms;
    std::size_t start = 0;
    bool lineBreakEndsNothing = true; // at the start, after a separator
    for (std::size_t i = 0; i < searchTerms.size() && terms.size() < kSearchTermLimit;) {
        const std::size_t separator = separatorLength(searchTerms, i);
        if (separator == 0) {
            lineBreakEndsNothing = false;
            i += characterLength(searchTerms, i);
            continue;
        }
        if (!isLineBreak(searchTerms[i]) || !lineBreakEndsNothing) {
            terms.push_back(searchTerms.substr(start, i - start));
        }
        lineBreakEndsNothing = true;
        i += separator;
        start = i;
    }
    return terms;
}

} // namespace qelvon
