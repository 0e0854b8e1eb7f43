// The corpus: the file cut into pieces, each non-empty piece with the
// analyzer's output for it and its tokens' base forms, four frequency lists
// of the terms in that output (the three of its fields and the base
// forms), and the byte count of every piece for the spectrum.
#pragma once

#include "analysis/corpus/compact_numbers.h"
#include "analysis/corpus/sentence_store.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qelvon {

// One non-empty piece and the analyzer's output for it (CP932 both), as a
// value: what a corpus is given by hand, and what sentenceAt gives back.
struct Sentence {
    std::string text;     // the piece up to its first NUL byte
    std::string analysis; // token lines and a closing "EOS" line
};

// The byte count of one piece, as the scan counts it: 64 bits, as a piece
// (a file without a line end) can be longer than 2 GiB.
struct SentenceLength {
    std::int64_t length;
};

// The byte counts of all pieces, in cut order, 4 bytes each but for the
// rare piece of 4 GiB or more.
class PieceLengthList {
public:
    class Iterator {
    public:
        Iterator(const PieceLengthList& list, std::size_t i) : list_(&list), i_(i) {}
        SentenceLength operator*() const { return (*list_)[i_]; }
        Iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return i_ == other.i_; }

    private:
        const PieceLengthList* list_;
        std::size_t i_;
    };

    void push_back(SentenceLength record) {
        lengths_.push_back(static_cast<std::uint64_t>(record.length));
    }
    SentenceLength operator[](std::size_t i) const {
        return {static_cast<std::int64_t>(lengths_[i])};
    }
    std::size_t size() const { return lengths_.size(); }
    bool empty() const { return lengths_.empty(); }
    Iterator begin() const { return {*this, 0}; }
    Iterator end() const { return {*this, size()}; }

private:
    RarelyWideList lengths_;
};

struct TermEntry {
    std::string term;   // never empty
    std::int32_t count; // at least 1
};

// A term list with its counters: distinct is the number of entries, total
// the sum of their counts.
struct TermList {
    std::vector<TermEntry> entries;
    std::int32_t distinct = 0;
    std::int32_t total = 0;
};

struct Corpus {
    // In file order: sentences.text(i) is that of sentence number i + 1.
    // (The first sentence of the file is number 1, the last one
    // sentenceCount.)
    SentenceStore sentences;
    std::int32_t sentenceCount = 0;
    // Of those, the sentences that the analyzer failed on twice: they are
    // kept with an empty analysis.
    std::int32_t unanalysedCount = 0;
    // Of those, the sentences that hold text but whose analysis came back
    // without a single token (ChaSen drops a run of 50 katakana or more):
    // the term lists miss their words.
    std::int32_t tokenlessCount = 0;
    // One record for every piece cut, empty pieces included, in cut order.
    PieceLengthList lengthList;
    TermList formList; // surface forms (形態)
    TermList posList;  // parts of speech and conjugation types (品詞)
    TermList conjList; // conjugation forms (活用)
    // Base forms (原形): for every surface form counted to formList, its
    // token's base form (the surface form where the analyzer gives none),
    // counted and ordered by the same rules, so its total is formList's.
    TermList baseList;
    // Set by the first build, also when it finds no sentence: a corpus is
    // built once per opening.
    bool built = false;

    std::int32_t formDistinct() const { return formList.distinct; }
    std::int32_t formTotal() const { return formList.total; }
    std::int32_t posDistinct() const { return posList.distinct; }
    std::int32_t posTotal() const { return posList.total; }
    std::int32_t conjDistinct() const { return conjList.distinct; }
    std::int32_t conjTotal() const { return conjList.total; }
};

// Sentence n of the corpus, counted from 1 in file order (1 to
// sentenceCount): its source text and the analyzer's output for it, which
// is rebuilt from its lines for each call. The windows read sentences
// through these, so that the storage may change.
inline std::string_view sentenceText(const Corpus& corpus, std::int32_t n) {
    return corpus.sentences.text(static_cast<std::size_t>(n - 1));
}
inline std::string sentenceAnalysis(const Corpus& corpus, std::int32_t n) {
    return corpus.sentences.analysis(static_cast<std::size_t>(n - 1));
}
inline Sentence sentenceAt(const Corpus& corpus, std::int32_t n) {
    return {std::string(sentenceText(corpus, n)), sentenceAnalysis(corpus, n)};
}

// Adds a sentence given by hand (its text copied) at the end of a corpus
// that was not built from an image, with its output's base-form stream
// (base_forms.h; empty: every base form is the surface form), and counts
// it.
inline void addSentence(Corpus& corpus, const Sentence& sentence, std::string_view baseForms = {}) {
    corpus.sentences.add(sentence.text, sentence.analysis, baseForms);
    ++corpus.sentenceCount;
}

// A recorded length as the spectrum takes it: 32 bits. The spectrum counts
// every length above 255 as 255, so a longer one is given as the largest.
inline std::int32_t spectrumLength(std::int64_t length) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(length, INT32_MAX));
}

// The recorded lengths of all pieces, for the spectrum.
inline std::vector<std::int32_t> pieceLengths(const Corpus& corpus) {
    std::vector<std::int32_t> lengths;
    lengths.reserve(corpus.lengthList.size());
    for (const SentenceLength& record : corpus.lengthList) {
        lengths.push_back(spectrumLength(record.length));
    }
    return lengths;
}

} // namespace qelvon
