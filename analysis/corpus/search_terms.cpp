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

std::size_t plusLength(std::string_view text, std::size_t i) {
    if (text[i] == '+') {
        return 1;
    }
    // ＋ is 0x81 0x7B.
    if (characterLength(text, i) == 2 && static_cast<unsigned char>(text[i]) == 0x81 &&
        text[i + 1] == '\x7B') {
        return 2;
    }
    return 0;
}

TermGroups splitSearchTermGroups(std::string_view searchTerms, std::size_t limit) {
    TermGroups groups;
    std::size_t start = 0;
    std::size_t groupStart = 0;       // the group's first term in groups.terms
    bool lineBreakEndsNothing = true; // at the start, after a separator
    bool afterPlus = false;           // the character before was a plus
    auto endTerm = [&](std::size_t end) {
        groups.terms.push_back(searchTerms.substr(start, end - start));
    };
    for (std::size_t i = 0; i < searchTerms.size();) {
        const std::size_t separator = separatorLength(searchTerms, i);
        const std::size_t plus = separator == 0 ? plusLength(searchTerms, i) : 0;
        if (plus != 0 && i > start && !afterPlus) {
            // A joiner when a character of a term follows it.
            const std::size_t next = i + plus;
            if (next < searchTerms.size() && separatorLength(searchTerms, next) == 0 &&
                plusLength(searchTerms, next) == 0) {
                endTerm(i);
                i = next;
                start = i;
                continue;
            }
        }
        if (separator == 0) {
            lineBreakEndsNothing = false;
            afterPlus = plus != 0;
            i += characterLength(searchTerms, i);
            continue;
        }
        afterPlus = false;
        if (!isLineBreak(searchTerms[i]) || !lineBreakEndsNothing) {
            endTerm(i);
            if (groups.terms.size() > limit) {
                // The group does not fit whole: it goes, with what follows.
                groups.terms.resize(groupStart);
                break;
            }
            groups.groupEnds.push_back(groups.terms.size());
            groupStart = groups.terms.size();
        }
        lineBreakEndsNothing = true;
        i += separator;
        start = i;
    }
    // Terms joined after the last separator belong to no finished term.
    groups.terms.resize(groupStart);
    return groups;
}

std::vector<std::string_view> splitSearchTerms(std::string_view searchTerms) {
    return splitSearchTermGroups(searchTerms).terms;
}

} // namespace qelvon
