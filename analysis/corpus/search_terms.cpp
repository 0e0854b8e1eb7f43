#include "analysis/corpus/search_terms.h"

#include "platform/text/cp932.h"

namespace qelvon {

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
    if (terms.back() != ',') {
        terms += ',';
    }
    return terms;
}

std::vector<std::string_view> splitSearchTerms(std::string_view searchTerms) {
    std::vector<std::string_view> terms;
    std::size_t start = 0;
    for (std::size_t i = 0; i < searchTerms.size() && terms.size() < kSearchTermLimit; ++i) {
        if (searchTerms[i] == ',') {
            terms.push_back(searchTerms.substr(start, i - start));
            start = i + 1;
        }
    }
    return terms;
}

} // namespace qelvon
