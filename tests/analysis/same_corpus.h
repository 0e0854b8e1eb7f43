// Two corpora the same, piece by piece: their sentences (text and
// analyzer output), their pieces' lengths and their three term lists, and
// no sentence the analyzer failed on.
#pragma once

#include "analysis/corpus/corpus.h"

#include <gtest/gtest.h>

namespace qelvon {

inline void expectSameCorpus(const Corpus& got, const Corpus& want) {
    ASSERT_EQ(got.sentenceCount, want.sentenceCount);
    ASSERT_EQ(got.sentences.size(), want.sentences.size());
    for (std::int32_t n = 1; n <= want.sentenceCount; ++n) {
        EXPECT_EQ(sentenceText(got, n), sentenceText(want, n)) << "sentence " << n;
        EXPECT_EQ(sentenceAnalysis(got, n), sentenceAnalysis(want, n)) << "sentence " << n;
    }
    ASSERT_EQ(got.lengthList.size(), want.lengthList.size());
    for (std::size_t i = 0; i < want.lengthList.size(); ++i) {
        EXPECT_EQ(got.lengthList[i].length, want.lengthList[i].length);
    }
    for (auto list : {&Corpus::formList, &Corpus::posList, &Corpus::conjList}) {
        const TermList& a = got.*list;
        const TermList& b = want.*list;
        EXPECT_EQ(a.distinct, b.distinct);
        EXPECT_EQ(a.total, b.total);
        ASSERT_EQ(a.entries.size(), b.entries.size());
        for (std::size_t i = 0; i < b.entries.size(); ++i) {
            EXPECT_EQ(a.entries[i].term, b.entries[i].term);
            EXPECT_EQ(a.entries[i].count, b.entries[i].count);
        }
    }
    EXPECT_EQ(got.unanalysedCount, 0);
}

} // namespace qelvon
