// Small corpora made by hand, for the panes and the window's tests.
#pragma once

#include "analysis/corpus/corpus.h"

#include <string>
#include <vector>

namespace qelvon::testing {

// A token line of the analyzer's output: five fields, the last with its
// space.
inline std::string token(const std::string& surface, const std::string& reading = "r",
                         const std::string& pos = "p", const std::string& type = "t",
                         const std::string& form = "f") {
    return surface + "\t" + reading + "\t" + pos + "\t" + type + "\t" + form + " \n";
}

// Sentences (text, analysis) in file order; the term lists as given.
inline Corpus corpusOf(const std::vector<Sentence>& sentences) {
    Corpus corpus;
    for (const Sentence& sentence : sentences) {
        addSentence(corpus, sentence);
    }
    corpus.built = true;
    return corpus;
}

inline TermList termList(const std::vector<TermEntry>& entries) {
    TermList list;
    list.entries = entries;
    list.distinct = static_cast<std::int32_t>(entries.size());
    for (const TermEntry& e : entries) {
        list.total += e.count;
    }
    return list;
}

} // namespace qelvon::testing
