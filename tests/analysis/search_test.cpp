#include "analysis/corpus/field_rule.h"
#include "analysis/corpus/search.h"
#include "analysis/corpus/search_terms.h"
#include "sjis.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

namespace qelvon {
namespace {

// Builds one token line of five fields. The second is a fixed "r", and the defaults leave the
// conjugation type empty and the last field a single space, so a test names just the fields it
// searches.
std::string line(const std::string& surface, const std::string& pos = "p",
                 const std::string& type = "", const std::string& form = " ") {
    return surface + "\tr\t" + pos + "\t" + type + "\t" + form + "\n";
}

Corpus corpusOf(const std::vector<std::string>& analyses) {
    Corpus corpus;
    for (const std::string& analysis : analyses) {
        // The sentence text is the same everywhere because the search is judged by the analyses.
        // Sentences get their numbers in the order they are added, starting at 1.
        addSentence(corpus, {"text", analysis});
    }
    corpus.built = true;
    return corpus;
}

// Also checks that hitCount agrees with the list, so the tests that go through here cover both.
std::vector<std::int32_t> hitNumbers(const SearchState& state) {
    std::vector<std::int32_t> numbers;
    for (const SearchHit& hit : state.hitList) {
        numbers.push_back(hit.sentenceNumber);
    }
    EXPECT_EQ(state.hitCount, static_cast<std::int32_t>(numbers.size()));
    return numbers;
}

std::vector<std::int32_t> search(const Corpus& corpus, const std::string& text, int field) {
    SearchState state;
    // The field is part of the state and not an argument of runSearch, so it is set first. A new
    // state for each call keeps earlier hits out of the result.
    state.searchField = field;
    runSearch(state, corpus, text);
    return hitNumbers(state);
}

// The odd sentences have a purpose: 3 has two matching tokens, 5 has no token at all, 6 has an
// empty surface, and 7 lacks the line feed. Sentence 7 is in none of the expected results, not
// even for the surface it contains, because a line counts once a line feed ends it.
const Corpus kAnimals = corpusOf({
    line(sj("猫"), sj("名詞/一般")) + "EOS\n",                                        // 1
    line(sj("猫舌"), sj("名詞/一般")) + "EOS\n",                                      // 2
    line(sj("犬"), sj("名詞/一般")) + line(sj("猫"), sj("名詞")) + "EOS\n",           // 3
    line(sj("走っ"), sj("動詞/自立"), sj("五段・ラ行"), sj("連用タ接続 ")) + "EOS\n", // 4
    "EOS\n",                                                                          // 5
    line("", "x") + "EOS\n",                                                          // 6
    sj("猫\tr\tp\t\t "), // 7: no line feed
});

struct SearchCase {
    const char* name;
    friend void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }
    std::string text;
    int field;
    // Sentence numbers in ascending order; the comparison is exact, so order and repeats matter.
    std::vector<std::int32_t> hits;
};

class SearchTest : public testing::TestWithParam<SearchCase> {};

TEST_P(SearchTest, Hits) {
    const SearchCase& c = GetParam();
    EXPECT_EQ(search(kAnimals, c.text, c.field), c.hits);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchTest,
    testing::Values(
        // One hit per sentence, however many of its tokens match.
        SearchCase{"SurfaceEquals", sj("猫,犬"), kSurfaceField, {1, 3}},
        SearchCase{"PartOfSpeechBegins", sj("名詞"), kPartOfSpeechField, {1, 2, 3}},
        SearchCase{"PartOfSpeechDoesNotContain", sj("一般"), kPartOfSpeechField, {}},
        SearchCase{"ConjugationWithSlashForMiddleDot", sj("五段/"), kConjugationField, {4}},
        SearchCase{"ClosingLinesAreNoTokens", "EOS", kSurfaceField, {}},
        // The middle term is empty: it matches every token line in fields
        // 2 and 3, and only an empty surface form in field 0.
        SearchCase{"EmptyTermInPartOfSpeech", "a,,b", kPartOfSpeechField, {1, 2, 3, 4, 6}},
        SearchCase{"EmptyTermInConjugation", "a,,b", kConjugationField, {1, 2, 3, 4, 6}},
        SearchCase{"EmptyTermInSurface", "a,,b", kSurfaceField, {6}},
        SearchCase{"SpacesBelongToTheTerm", sj(" 猫"), kSurfaceField, {}},
        // The commas an input method writes, and a list of one term per line.
        SearchCase{"IdeographicCommaSeparates", sj("猫、犬"), kSurfaceField, {1, 3}},
        SearchCase{"FullwidthCommaSeparates", sj("猫，犬"), kSurfaceField, {1, 3}},
        SearchCase{"LineBreaksSeparate", sj("走っ\r\n犬\n"), kSurfaceField, {3, 4}},
        // A blank line in a pasted list is no empty term, which would
        // match every part of speech.
        SearchCase{
            "BlankLinesMakeNoEmptyTerm", sj("名詞/一般\n\n動詞"), kPartOfSpeechField, {1, 2, 3, 4}},
        SearchCase{"NothingFound", "zzz", kSurfaceField, {}},
        // Terms joined by + must all be in one sentence; a separator keeps
        // the choice between groups.
        SearchCase{"PlusJoinsTerms", sj("犬+猫"), kSurfaceField, {3}},
        SearchCase{"FullwidthPlusJoins", sj("猫＋犬"), kSurfaceField, {3}},
        SearchCase{"JoinedOrAlone", sj("犬+猫,走っ"), kSurfaceField, {3, 4}},
        SearchCase{"JoinedTermNeverFound", sj("猫+走っ"), kSurfaceField, {}},
        SearchCase{"JoinedPartsOfSpeech", sj("名詞/一般+名詞"), kPartOfSpeechField, {1, 2, 3}},
        // The conjugation form, which the 活用 list counts, with ・ read as /.
        SearchCase{"ConjugationForm", sj("連用"), kConjugationFormField, {4}},
        SearchCase{"ConjugationTypeIsNoForm", sj("五段"), kConjugationFormField, {}}),
    CaseName());

TEST(Search, AllTermsMustBeInTheSentence) {
    SearchState state;
    state.allTerms = true;
    runSearch(state, kAnimals, sj("猫,犬"));
    EXPECT_EQ(hitNumbers(state), (std::vector<std::int32_t>{3}));
    // Also the terms of groups: every one of them.
    runSearch(state, kAnimals, sj("犬+猫,走っ"));
    EXPECT_EQ(hitNumbers(state), (std::vector<std::int32_t>{}));
    runSearch(state, kAnimals, sj("猫"));
    EXPECT_EQ(hitNumbers(state), (std::vector<std::int32_t>{1, 3}));
}

TEST(Search, AWholeTextIsOneTermSeparatorsAndAll) {
    const Corpus corpus = corpusOf({line(sj("、")) + "EOS\n", line("1,000") + "EOS\n",
                                    line("1") + line("000") + "EOS\n", line("a+b") + "EOS\n"});
    SearchState state;
    for (const auto& [text, hit] : std::vector<std::pair<std::string, std::int32_t>>{
             {sj("、"), 1}, {"1,000", 2}, {"a+b", 4}}) {
        runSearch(state, corpus, text, {}, TermText::kWhole);
        EXPECT_EQ(hitNumbers(state), (std::vector<std::int32_t>{hit})) << text;
        EXPECT_EQ(termsOf(state), (std::vector<std::string_view>{text}));
    }
    // Typed, the same texts are split and joined.
    runSearch(state, corpus, "1,000");
    EXPECT_EQ(hitNumbers(state), (std::vector<std::int32_t>{3}));
    runSearch(state, corpus, "a+b");
    EXPECT_EQ(hitNumbers(state), (std::vector<std::int32_t>{}));
}

TEST(Search, BaseFormsAreComparedWhole) {
    // 走っ and 走る share the base form 走る; an unknown word has its
    // surface form as its base form.
    Corpus corpus;
    addSentence(corpus, {"t", line(sj("走っ"), sj("動詞/自立")) + line(sj("た")) + "EOS\n"},
                sj("走る\n\n"));
    addSentence(corpus, {"t", line(sj("走る"), sj("動詞/自立")) + "EOS\n"});
    addSentence(corpus, {"t", line(sj("走")) + "EOS\n"});
    SearchState state;
    state.searchField = kBaseFormField;
    runSearch(state, corpus, sj("走る"));
    EXPECT_EQ(hitNumbers(state), (std::vector<std::int32_t>{1, 2}));
    runSearch(state, corpus, sj("走"));
    EXPECT_EQ(hitNumbers(state), (std::vector<std::int32_t>{3}));
    runSearch(state, corpus, sj("走っ"));
    EXPECT_EQ(hitNumbers(state), (std::vector<std::int32_t>{}));
}

TEST(Search, TheWordEosInTheTextIsATokenLikeAnyOther) {
    // Only the line "EOS" alone closes a sentence's output.
    const Corpus corpus =
        corpusOf({line("EOS") + "EOS\n", line("GEOS", sj("名詞")) + "EOS\n", line("x") + "EOS\n"});
    // The surface GEOS in sentence 2 ends in EOS but is not equal to it, so sentence 1 is the one
    // hit.
    EXPECT_EQ(search(corpus, "EOS", kSurfaceField), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(search(corpus, "GEOS", kSurfaceField), (std::vector<std::int32_t>{2}));
    // The letters EOS in the token line of sentence 2 must not make the search skip that line or
    // stop there.
    EXPECT_EQ(search(corpus, sj("名詞"), kPartOfSpeechField), (std::vector<std::int32_t>{2}));
}

TEST(Search, NumbersRunFromTheFilesFirstSentence) {
    std::vector<std::string> analyses(10, line("x") + "EOS\n");
    analyses[0] = line("hit") + "EOS\n";
    analyses[9] = line("hit") + "EOS\n";
    Corpus corpus = corpusOf(analyses);
    SearchState state;
    // searchField keeps its default here. The word stands in the surface field alone, so the test
    // also relies on that default being the surface.
    runSearch(state, corpus, "hit");
    EXPECT_EQ(hitNumbers(state), (std::vector<std::int32_t>{1, 10}));
    // A hit carries the full analysis of its sentence, closing line included.
    EXPECT_EQ(state.hitList[0].analysis, analyses[0]);
}

TEST(Search, LargeCorpusKeepsEveryHitInOrder) {
    // Enough sentences to be searched in several ranges at once.
    std::vector<std::string> analyses;
    std::vector<std::int32_t> expected;
    for (int i = 1; i <= 70000; ++i) {
        // Every seventh sentence, which includes 70000, and the first as well: 10001 hits, with
        // one at each end of the corpus.
        bool hit = i % 7 == 0 || i == 1 || i == 70000;
        analyses.push_back(line(hit ? "hit" : "miss") + line("x") + "EOS\n");
        if (hit) {
            expected.push_back(i);
        }
    }
    Corpus corpus = corpusOf(analyses);
    SearchState state;
    runSearch(state, corpus, "hit");
    // Hits found in separate ranges have to be joined in sentence order, without loss or repeats
    // where two ranges meet.
    EXPECT_EQ(hitNumbers(state), expected);
}

TEST(Search, SearchTermsGetOneComma) {
    SearchState state;
    runSearch(state, kAnimals, "a,");
    // The text already ends in a comma, so none is added; the search for "a" below gets one and
    // ends up with the same terms.
    EXPECT_EQ(state.searchTerms, "a,");
    runSearch(state, kAnimals, "a");
    EXPECT_EQ(state.searchTerms, "a,");
}

TEST(Search, EmptyTextEmptiesTheHitsAndKeepsTheTerms) {
    SearchState state;
    runSearch(state, kAnimals, sj("猫"));
    // Makes sure there are hits to be emptied by the next search.
    ASSERT_EQ(state.hitCount, 2);
    // makeSearchTerms gives no value for an empty text, which is why the stored terms stay as they
    // were while the hits go.
    runSearch(state, kAnimals, "");
    EXPECT_TRUE(state.hitList.empty());
    EXPECT_EQ(state.hitCount, 0);
    EXPECT_EQ(state.searchTerms, sj("猫,"));
}

TEST(Search, HitsAreCopiesThatOutliveTheCorpus) {
    SearchState state;
    {
        Corpus corpus = corpusOf({line("a") + "EOS\n"});
        // The corpus is destroyed at this brace, so a hit that merely pointed into it would be
        // left dangling for the checks below.
        runSearch(state, corpus, "a");
    }
    ASSERT_EQ(state.hitCount, 1);
    EXPECT_EQ(state.hitList[0].analysis, line("a") + "EOS\n");
}

TEST(SearchTerms, SplitAtEveryComma) {
    using Terms = std::vector<std::string_view>;
    EXPECT_EQ(splitSearchTerms("a,"), (Terms{"a"}));
    EXPECT_EQ(splitSearchTerms("a,,b,"), (Terms{"a", "", "b"}));
    EXPECT_EQ(splitSearchTerms(" a , b,"), (Terms{" a ", " b"}));
    // A term is ended by its comma, and text after the last comma is dropped. This is why
    // makeSearchTerms adds one.
    EXPECT_EQ(splitSearchTerms("a,tail"), (Terms{"a"}));
    EXPECT_EQ(splitSearchTerms(""), Terms{});
    EXPECT_EQ(makeSearchTerms(""), std::nullopt);
    // A lone comma is not the same as no text: it is kept and stands for one empty term.
    EXPECT_EQ(makeSearchTerms(","), ",");
}

struct SplitCase {
    const char* name;
    std::string text;
    std::string searchTerms; // as makeSearchTerms leaves the text
    std::vector<std::string> terms;
};

class SearchTermsTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SearchTermsTest, TermsAsTyped) {
    const SplitCase& c = GetParam();
    const std::optional<std::string> terms = makeSearchTerms(c.text);
    ASSERT_TRUE(terms);
    EXPECT_EQ(*terms, c.searchTerms);
    std::vector<std::string> split;
    for (std::string_view t : splitSearchTerms(*terms)) {
        split.emplace_back(t);
    }
    EXPECT_EQ(split, c.terms);
}

INSTANTIATE_TEST_SUITE_P(
    Separators, SearchTermsTest,
    testing::Values(
        SplitCase{"IdeographicComma", sj("猫、犬"), sj("猫、犬,"), {sj("猫"), sj("犬")}},
        SplitCase{"FullwidthComma", sj("猫，犬，"), sj("猫，犬，"), {sj("猫"), sj("犬")}},
        SplitCase{"TwoIdeographicCommasGiveAnEmptyTerm",
                  sj("猫、、犬"),
                  sj("猫、、犬,"),
                  {sj("猫"), "", sj("犬")}},
        SplitCase{"OneTermPerLine", sj("母\n弟"), sj("母\n弟,"), {sj("母"), sj("弟")}},
        SplitCase{"CrLfAndBlankLines",
                  sj("\r\n母\r\n\r\n弟\r\n"),
                  sj("\r\n母\r\n\r\n弟\r\n"),
                  {sj("母"), sj("弟")}},
        SplitCase{"LineBreakAfterAComma", "a,\nb,\n", "a,\nb,\n", {"a", "b"}},
        SplitCase{"CommaAfterALineBreak", "a\n,b", "a\n,b,", {"a", "", "b"}},
        // メA is 0x83 0x81 0x41: the pair 0x81 0x41 is 、 only when it
        // starts a character.
        SplitCase{
            "TrailByteIsNoIdeographicComma", "\x83\x81\x41", "\x83\x81\x41,", {"\x83\x81\x41"}},
        SplitCase{"TrailByteThenIdeographicComma",
                  "\x83\x81\x81\x41x",
                  "\x83\x81\x81\x41x,",
                  {"\x83\x81", "x"}}),
    CaseName());

TEST(SearchTerms, AtMost256TermsTheRestIgnored) {
    // 300 terms of two letters each: 900 bytes, within the text limit.
    auto term = [](int i) {
        // Gives a different pair of letters for each number up to 299: 255 is 12 * 20 + 15 and
        // becomes "Mp", 256 becomes "Mq".
        return std::string{static_cast<char>('A' + i / 20), static_cast<char>('a' + i % 20)};
    };
    std::string text;
    for (int i = 0; i < 300; ++i) {
        text += term(i);
        text += ',';
    }
    std::vector<std::string_view> terms = splitSearchTerms(text);
    ASSERT_EQ(terms.size(), 256u);
    EXPECT_EQ(terms.back(), term(255));

    // The same limit holds for the search itself.
    Corpus corpus = corpusOf({line(term(255)) + "EOS\n", line(term(256)) + "EOS\n"});
    SearchState state;
    runSearch(state, corpus, text);
    EXPECT_EQ(hitNumbers(state), (std::vector<std::int32_t>{1}));
}

TEST(SearchTerms, APlusJoinsOnlyBetweenTermCharacters) {
    struct Case {
        std::string terms; // as makeSearchTerms leaves them
        std::vector<std::vector<std::string>> groups;
    };
    const std::vector<Case> cases = {
        {"a+b,", {{"a", "b"}}},
        {"a+b+c,d,", {{"a", "b", "c"}, {"d"}}},
        {"C++,", {{"C++"}}},
        {"+1,1+,", {{"+1"}, {"1+"}}},
        {"a++b,", {{"a++b"}}},
        {"+,", {{"+"}}},
        {"a+,b,", {{"a+"}, {"b"}}},
        {sj("猫＋吾輩、犬,"), {{sj("猫"), sj("吾輩")}, {sj("犬")}}},
        {sj("猫+吾輩\n犬\n"), {{sj("猫"), sj("吾輩")}, {sj("犬")}}},
        // Joined terms after the last separator are no terms, as others.
        {"a+b,tail+x", {{"a", "b"}}},
        // ＋ only where it starts a character: in メ＋x (0x83 0x81 0x81 0x7B
        // x) the bytes 0x81 0x7B start one, in 0x83 0x81 0x7B they do not.
        {"\x83\x81\x81\x7Bx,", {{"\x83\x81", "x"}}},
        {"a\x83\x81\x7Bx,", {{"a\x83\x81\x7Bx"}}},
    };
    for (const Case& c : cases) {
        const TermGroups split = splitSearchTermGroups(c.terms);
        std::vector<std::vector<std::string>> groups;
        std::size_t t = 0;
        for (std::size_t end : split.groupEnds) {
            groups.emplace_back();
            for (; t < end; ++t) {
                groups.back().emplace_back(split.terms[t]);
            }
        }
        EXPECT_EQ(t, split.terms.size()) << c.terms;
        EXPECT_EQ(groups, c.groups) << c.terms;
    }
}

TEST(SearchTerms, AGroupThatDoesNotFitWholeIsLeftOut) {
    // 255 terms alone, then a group of two: the 256th term cannot go alone.
    std::string text;
    for (int i = 0; i < 255; ++i) {
        // (Appended piece by piece: GCC 12 warns falsely of the sum.)
        text += 't';
        text += std::to_string(i);
        text += ',';
    }
    text += "x+y,z,";
    const TermGroups groups = splitSearchTermGroups(text);
    EXPECT_EQ(groups.terms.size(), 255u);
    EXPECT_EQ(groups.groupEnds.size(), 255u);
    EXPECT_EQ(splitSearchTermGroups(text, SIZE_MAX).terms.size(), 258u);
}

TEST(SearchTerms, LongTextIsCutAtACharacterBoundary) {
    std::string wide;
    for (int i = 0; i < 600; ++i) {
        wide += "\x82\xa0"; // あ
    }
    std::optional<std::string> even = makeSearchTerms(wide);
    ASSERT_TRUE(even);
    // The 1200 bytes are cut to 1022, which is 511 whole characters, and the comma makes 1023.
    EXPECT_EQ(even->size(), 1023u);
    EXPECT_EQ(even->substr(0, 1022), wide.substr(0, 1022));
    EXPECT_EQ(even->back(), ',');

    // One byte earlier the 1022nd byte would split a character: it is left out.
    std::optional<std::string> odd = makeSearchTerms(std::string("a") + wide);
    ASSERT_TRUE(odd);
    // After the a, 510 characters reach byte 1021. Byte 1022 would be the first half of the next
    // one, so 1021 bytes and the comma remain.
    EXPECT_EQ(odd->size(), 1022u);
    EXPECT_EQ(odd->substr(0, 1021), (std::string("a") + wide).substr(0, 1021));

    // Within the limit nothing is cut.
    std::string exact(1022, 'x');
    // 1022 bytes are still within the limit, which does not count the added comma.
    EXPECT_EQ(makeSearchTerms(exact), exact + ",");
}

} // namespace
} // namespace qelvon
