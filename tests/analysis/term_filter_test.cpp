// What the lists and the search count: the tokens of some parts of speech,
// the terms of a stop list left out.
#include "analysis/corpus/corpus_builder.h"
#include "analysis/corpus/search.h"
#include "analysis/corpus/term_filter.h"

#include <gtest/gtest.h>

#include <map>

namespace qelvon {
namespace {

using Entries = std::vector<std::pair<std::string, int>>;

// Term and count pairs in list order, so comparing them checks the sorting as well as the counts.
Entries entriesOf(const TermList& list) {
    Entries entries;
    for (const TermEntry& e : list.entries) {
        entries.emplace_back(e.term, e.count);
    }
    return entries;
}

// Builds one output line: surface, a fixed reading "r", part of speech, conjugation type and form.
// The form is followed by a space even when empty, so a token that does not conjugate still yields
// the term " ".
std::string line(const std::string& surface, const std::string& pos, const std::string& type = "",
                 const std::string& form = "") {
    return surface + "\tr\t" + pos + "\t" + type + "\t" + form + " \n";
}

// Three sentences: a noun, a verb twice with two surface forms and one base
// form, a proper noun, a particle.
Corpus smallCorpus() {
    Corpus corpus;
    // The third argument gives base forms in token order, one per line: the empty first line
    // leaves "cat" as its own base form, and "run" belongs to "ran".
    addSentence(corpus,
                {"s1", line("cat", "noun/common") + line("ran", "verb/main", "five", "past") +
                           line("ga", "particle") + "EOS\n"},
                "\nrun\n");
    addSentence(corpus,
                {"s2", line("Taro", "noun/proper/name") +
                           line("runs", "verb/main", "five", "base") + "EOS\n"},
                "\nrun\n");
    // Without base forms given, "cat" is counted under its surface, so it joins the "cat" of the
    // first sentence.
    addSentence(corpus, {"s3", line("cat", "noun/common") + "EOS\n"});
    corpus.built = true;
    return corpus;
}

TEST(PosFilter, KeepsTheTokensWhosePartOfSpeechBeginsWithAPrefix) {
    std::string scratch;
    // The empty prefix has to be dropped: it begins every part of speech and would make the filter
    // keep everything.
    const PosFilter filter({"noun", "verb/main", ""});
    EXPECT_EQ(filter.prefixes(), (std::vector<std::string>{"noun", "verb/main"}));
    EXPECT_TRUE(filter.keeps(line("cat", "noun/common"), scratch));
    EXPECT_TRUE(filter.keeps(line("ran", "verb/main"), scratch));
    EXPECT_FALSE(filter.keeps(line("aru", "verb/aux"), scratch));
    EXPECT_FALSE(filter.keeps(line("ga", "particle"), scratch));
    EXPECT_FALSE(filter.keeps("EOS\n", scratch));
    EXPECT_FALSE(filter.keeps("noun\n", scratch)) << "a line of one field has no part of speech";
    EXPECT_TRUE(PosFilter().keeps("EOS\n", scratch)) << "a filter of no prefix keeps all";
    // ／ (0x81 0x5E) in the field is read as '/', as the 品詞 list reads it.
    EXPECT_EQ(partOfSpeechOf("x\tr\tnoun\x81\x5Eproper\tt\tf \n", scratch), "noun/proper");
    // A prefix may end inside a part of the name: "noun/pro" keeps "noun/proper", compared after
    // the two-byte slash has become '/'.
    EXPECT_TRUE(PosFilter({"noun/pro"}).keeps("x\tr\tnoun\x81\x5Eproper\tt\tf \n", scratch));
}

TEST(PosFilter, NamesThePrefixesThatBeginNoPartOfSpeech) {
    const Corpus corpus = smallCorpus();
    // "EOS" is reported although every sentence closes with that line, because a closing line has
    // no part of speech. The order given is kept.
    EXPECT_EQ(PosFilter({"adjective", "noun/proper", "EOS", "verb/aux"}).unmatched(corpus),
              (std::vector<std::string>{"adjective", "EOS", "verb/aux"}));
    EXPECT_TRUE(PosFilter({"noun"}).unmatched(corpus).empty());
}

TEST(CountTermLists, KeptTokensOnlyCountedAsTheBuildCounts) {
    const Corpus corpus = smallCorpus();
    // Five of the six tokens stay; "ga" drops out. The part of speech list also counts conjugation
    // types that are not empty, so "five" stands there beside "verb/main".
    const TermLists all = countTermLists(corpus, PosFilter({"noun", "verb/main"}));
    EXPECT_EQ(entriesOf(all.form), (Entries{{"cat", 2}, {"runs", 1}, {"Taro", 1}, {"ran", 1}}));
    // "ran" and "runs" merge into "run" with 2, which precedes "cat" with 2 because it was first
    // met later.
    EXPECT_EQ(entriesOf(all.base), (Entries{{"run", 2}, {"cat", 2}, {"Taro", 1}}));
    // Equal counts: the term listed later first.
    EXPECT_EQ(
        entriesOf(all.pos),
        (Entries{{"five", 2}, {"verb/main", 2}, {"noun/common", 2}, {"noun/proper/name", 1}}));
    // The space before the line feed is part of the term. The three nouns give " " three times.
    EXPECT_EQ(entriesOf(all.conj), (Entries{{" ", 3}, {"base ", 1}, {"past ", 1}}));
    EXPECT_EQ(all.base.total, 5);
    EXPECT_EQ(all.base.distinct, 3);
    const TermLists none = countTermLists(corpus, PosFilter({"adjective"}));
    for (const TermList* list : {&none.form, &none.pos, &none.conj, &none.base}) {
        EXPECT_TRUE(list->entries.empty());
        EXPECT_EQ(list->total, 0);
    }
}

// With a filter that keeps every token, the lists counted again from the
// corpus's distinct lines are the build's own, order and all.
TEST(CountTermLists, KeepingAllGivesTheBuildsLists) {
    // The outputs share lines in different orders, and the last has neither a closing line nor a
    // line feed. Its literals are split after \x5E because a following "4" would be read as part
    // of the escape.
    const std::map<char, std::string> outputs = {
        {'a', line("A", "p1", "q", "c1") + line("B", "p2", "", "c2") + "EOS\n"},
        {'b', line("B", "p2", "", "c2") + line("C", "p3") + line("A", "p1", "q", "c1") + "EOS\n"},
        {'c', line("D",
                   "p\x81\x5E"
                   "4",
                   "", "c\x81\x45") +
                  line("C", "p3") + "EOS\n"},
        {'d', "A\tr\tp1\tq\tc1"},
    };
    // Pieces come again, so a distinct line has to count once for each occurrence: 'a' and 'b'
    // come three times, 'c' twice, 'd' once.
    const std::string pieces = "abcbadcab";
    std::string file;
    for (char p : pieces) {
        file += p;
        file += '\n';
    }
    Corpus corpus;
    FileImage image = makeFileImage(file);
    buildCorpus(corpus, image, 12, nullptr, [&](std::string_view piece) {
        return std::optional<std::string>(outputs.at(piece[0]));
    });
    const TermLists lists = countTermLists(corpus, PosFilter());
    for (const auto& [built, counted] :
         {std::pair{&corpus.formList, &lists.form}, std::pair{&corpus.posList, &lists.pos},
          std::pair{&corpus.conjList, &lists.conj}, std::pair{&corpus.baseList, &lists.base}}) {
        EXPECT_EQ(entriesOf(*counted), entriesOf(*built));
        EXPECT_EQ(counted->total, built->total);
        EXPECT_EQ(counted->distinct, built->distinct);
    }
}

TEST(StopList, LeavesOutItsTermsAndCountsWhatStays) {
    // Carriage returns are stripped and the empty line is no term, which leaves three. "missing"
    // occurs nowhere in the corpus and changes nothing.
    const StopList stop("ga\r\n\r\ncat\nmissing\n");
    EXPECT_EQ(stop.size(), 3u);
    EXPECT_TRUE(stop.contains("cat"));
    EXPECT_FALSE(stop.contains("ca"));
    EXPECT_FALSE(stop.contains(""));
    TermList list = countTermLists(smallCorpus(), PosFilter()).form;
    // Total and distinct must follow the removal: from 6 tokens and 5 terms, "cat" takes 2 tokens
    // and "ga" 1, leaving 3 and 3.
    removeStopTerms(list, stop);
    EXPECT_EQ(entriesOf(list), (Entries{{"runs", 1}, {"Taro", 1}, {"ran", 1}}));
    EXPECT_EQ(list.total, 3);
    EXPECT_EQ(list.distinct, 3);
}

TEST(Search, AFilterLetsOnlyItsTokensMatch) {
    const Corpus corpus = smallCorpus();
    SearchState state;
    state.searchField = 0;
    // The comma separates alternatives. "cat" also stands in sentences 1 and 3, but only the verb
    // "ran" may match here.
    runSearch(state, corpus, "cat,ran", PosFilter({"verb"}));
    ASSERT_EQ(state.hitCount, 1);
    EXPECT_EQ(state.hitList[0].sentenceNumber, 1);
    runSearch(state, corpus, "cat,ran", PosFilter({"noun"}));
    ASSERT_EQ(state.hitCount, 2);
    EXPECT_EQ(state.hitList[1].sentenceNumber, 3);
    state.searchField = 2;
    // Sentence 1 holds both a noun and a verb, yet gives no hit: the term and the filter must
    // agree on the same token.
    runSearch(state, corpus, "noun", PosFilter({"verb"}));
    EXPECT_EQ(state.hitCount, 0) << "no token is both";
    runSearch(state, corpus, "noun", PosFilter());
    EXPECT_EQ(state.hitCount, 3);
}

} // namespace
} // namespace qelvon
