#include "analysis/corpus/corpus_text.h"

#include "analysis/analyzer/base_forms.h"
#include "analysis/corpus/kwic.h"
#include "common/display_path.h"
#include "platform/text/cp932.h"

namespace qelvon {

std::string_view withoutLineEnd(std::string_view text) {
    if (text.ends_with('\n')) {
        text.remove_suffix(1);
        if (text.ends_with('\r')) {
            text.remove_suffix(1);
        }
    }
    return text;
}

std::string termListLines(const TermList& list) {
    std::string out;
    for (const TermEntry& entry : list.entries) {
        out += displayText(text::cp932ToUtf8(entry.term));
        out += '\t';
        out += std::to_string(entry.count);
        out += '\n';
    }
    return out;
}

std::string hitLines(const Corpus& corpus, const SearchState& search) {
    std::string out;
    for (const SearchHit& hit : search.hitList) {
        out += std::to_string(hit.sentenceNumber);
        out += '\t';
        out += displayText(
            text::cp932ToUtf8(withoutLineEnd(sentenceText(corpus, hit.sentenceNumber))));
        out += '\n';
    }
    return out;
}

std::string kwicLines(const Corpus& corpus, const SearchState& search) {
    std::string out;
    for (const KwicRow& row : kwicRows(corpus, {}, search.keyHits, kKwicWidth, KwicOrder::kFile)) {
        out += std::to_string(row.sentence);
        for (const std::string* text : {&row.left, &row.key, &row.right}) {
            out += '\t';
            out += displayText(text::cp932ToUtf8(*text));
        }
        out += '\n';
    }
    return out;
}

std::string tokenLines(const Corpus& corpus, std::int32_t n) {
    std::string out;
    if (n < 1 || n > corpus.sentenceCount) {
        return out;
    }
    const std::string analysis = sentenceAnalysis(corpus, n);
    for (std::size_t at = 0; at < analysis.size();) {
        std::size_t end = analysis.find('\n', at);
        end = end == std::string::npos ? analysis.size() : end + 1;
        const std::string_view line = std::string_view(analysis).substr(at, end - at);
        if (!isClosingOutputLine(line)) {
            out += text::cp932ToUtf8(line);
            if (!line.ends_with('\n')) {
                out += '\n';
            }
        }
        at = end;
    }
    return out;
}

} // namespace qelvon
