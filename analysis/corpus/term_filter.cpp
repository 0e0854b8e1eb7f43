/*
 * Picks tokens by part of speech and terms by stop list, and recounts the term lists from the
 * corpus under such a choice. Both the filter and the recount work on the table of distinct lines,
 * so a line is judged once however often it occurs. countTermLists takes the filter only; a stop
 * list is applied to a finished list with removeStopTerms.
 */
#include "analysis/corpus/term_filter.h"

#include "analysis/analyzer/base_forms.h"
#include "analysis/corpus/output_reader.h"
#include "analysis/corpus/term_counter.h"
#include "analysis/corpus/term_sort.h"

namespace qelvon {

std::string_view partOfSpeechOf(std::string_view line, std::string& scratch) {
    if (line.ends_with('\n')) {
        line.remove_suffix(1);
    }
    const std::size_t first = line.find('\t');
    const std::size_t second =
        first == std::string_view::npos ? std::string_view::npos : line.find('\t', first + 1);
    if (second == std::string_view::npos) {
        return {};
    }
    // The third field runs to the next tab, or to the line's end when there is none: in
    // "A\tB\tC\tD" the tabs found are at 1, 3 and 5, which gives the one byte at 4, "C".
    const std::size_t end = line.find('\t', second + 1);
    const std::string_view field = line.substr(
        second + 1, end == std::string_view::npos ? std::string_view::npos : end - second - 1);
    return replacePairWithSlash(field, '\x81', '\x5E', scratch); // ／
}

PosFilter::PosFilter(const std::vector<std::string>& prefixes) {
    for (const std::string& prefix : prefixes) {
        // Every text starts with an empty prefix, so keeping one would make the filter match all
        // tokens while keepsAll() says false.
        if (!prefix.empty()) {
            prefixes_.push_back(prefix);
        }
    }
}

bool PosFilter::keeps(std::string_view line, std::string& scratch) const {
    if (keepsAll()) {
        return true;
    }
    if (isClosingOutputLine(line)) {
        return false;
    }
    // A line of fewer than three fields gives an empty part of speech, which no prefix matches, as
    // none is empty.
    const std::string_view pos = partOfSpeechOf(line, scratch);
    for (const std::string& prefix : prefixes_) {
        if (pos.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> PosFilter::unmatched(const Corpus& corpus) const {
    std::vector<bool> matched(prefixes_.size(), false);
    const LineTable& lines = corpus.sentences.lines();
    std::string scratch;
    for (std::uint32_t id = 0; id < lines.size(); ++id) {
        const std::string_view line = lines.line(id);
        if (isClosingOutputLine(line)) {
            continue;
        }
        const std::string_view pos = partOfSpeechOf(line, scratch);
        for (std::size_t p = 0; p < prefixes_.size(); ++p) {
            // Once matched, a prefix stays matched; a line may match several prefixes, so the loop
            // doesn't stop at the first.
            matched[p] = matched[p] || pos.starts_with(prefixes_[p]);
        }
    }
    std::vector<std::string> none;
    for (std::size_t p = 0; p < prefixes_.size(); ++p) {
        if (!matched[p]) {
            none.push_back(prefixes_[p]);
        }
    }
    return none;
}

// The text "a\r\n\r\nb" gives the terms "a" and "b": the second line is empty once its CR is gone,
// and the last needs no line feed. Repeated terms are held once.
StopList::StopList(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view term = text.substr(at, end - at);
        if (term.ends_with('\r')) {
            term.remove_suffix(1);
        }
        if (!term.empty()) {
            terms_.emplace(term);
        }
        at = end + 1;
    }
}

void removeStopTerms(TermList& list, const StopList& stop) {
    std::erase_if(list.entries, [&](const TermEntry& entry) { return stop.contains(entry.term); });
    list.distinct = static_cast<std::int32_t>(list.entries.size());
    // The total is summed afresh from the entries that stay, whose order is unchanged.
    list.total = 0;
    for (const TermEntry& entry : list.entries) {
        list.total += entry.count;
    }
}

TermLists countTermLists(const Corpus& corpus, const PosFilter& filter) {
    // How often each distinct line comes: the lines are numbered in the
    // order they first come, so walking the numbers in order meets the
    // terms in the order of their first token.
    const LineTable& lines = corpus.sentences.lines();
    std::vector<std::int32_t> occurrences(lines.size(), 0);
    for (std::size_t i = 0; i < corpus.sentences.size(); ++i) {
        corpus.sentences.anyLine(i, [&](std::uint32_t id) {
            ++occurrences[id];
            return false;
        });
    }
    TermLists lists;
    TermCounter form(lists.form);
    TermCounter pos(lists.pos);
    TermCounter conj(lists.conj);
    TermCounter base(lists.base);
    std::string scratch;
    std::string filterScratch;
    for (std::uint32_t id = 0; id < lines.size(); ++id) {
        const std::int32_t times = occurrences[id];
        const std::string_view line = lines.line(id);
        // A line that occurs in no sentence must be skipped here: countTimes lists a term before
        // it adjusts the count, so zero times would leave an entry with count 0.
        if (times == 0 || !filter.keeps(line, filterScratch)) {
            continue;
        }
        forEachTerm(line, 0, scratch, [&](TermKind kind, std::string_view term) {
            switch (kind) {
            case TermKind::Form: {
                // Each distinct line adds all its occurrences at once: a form found in two lines
                // that occur 3 and 2 times ends with count 5.
                form.countTimes(term, times);
                const std::string_view entry = lines.baseEntry(id);
                // The base form is counted along with the form, which stands in for it when the
                // line has no base entry; the Base case below therefore adds nothing.
                base.countTimes(entry.empty() ? term : entry, times);
                break;
            }
            case TermKind::Pos:
                pos.countTimes(term, times);
                break;
            case TermKind::Conj:
                conj.countTimes(term, times);
                break;
            case TermKind::Base:
                break;
            }
        });
    }
    for (auto [counter, list] : {std::pair{&form, &lists.form}, std::pair{&pos, &lists.pos},
                                 std::pair{&conj, &lists.conj}, std::pair{&base, &lists.base}}) {
        // finish must come before the sort: it puts the newest term first, and the stable sort
        // keeps that order among equal counts. If "a" is listed before "b" and both count 4, "b"
        // comes first.
        counter->finish();
        sortTermList(list->entries, kByCount);
    }
    return lists;
}

} // namespace qelvon
