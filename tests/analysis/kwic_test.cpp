/*
 * Small corpora are built from hand-written analyses, searched, and turned into rows of a key with
 * its left and right context. The order of calls is fixed: runSearch fills a SearchState,
 * findKeyHits works from that state, and kwicRows takes the hits it leaves there. The rows are
 * then copied into plain strings, so that contexts, sentence numbers, line numbers and sort orders
 * can be compared after the search state is gone.
 */
#include "analysis/corpus/field_rule.h"
#include "analysis/corpus/kwic.h"
#include "sjis.h"

#include <gtest/gtest.h>

namespace qelvon {
namespace {

// The surface goes in unescaped, so it must hold no tab or line feed, which separate the fields
// and the tokens. The last two fields are those of a word without conjugation: nothing, then a
// single space.
std::string line(const std::string& surface, const std::string& pos = "p") {
    return surface + "\tr\t" + pos + "\t\t \n";
}

// A sentence of words, each a token, its text the words joined.
Sentence sentenceOf(const std::vector<std::string>& words, const std::string& end = "") {
    Sentence s;
    for (const std::string& w : words) {
        s.text += w;
        s.analysis += line(w);
    }
    // The ending joins the text only; it gets no token, so it can never be a key.
    s.text += end;
    s.analysis += "EOS\n";
    return s;
}

// A row with texts of its own.
struct Row {
    std::int32_t sentence;
    std::int64_t line;
    std::string left;
    std::string key;
    std::string right;
};

// Both callers pass a temporary KwicRows, so each text is copied before that object ends.
std::vector<Row> rowsOf(const KwicRows& kwic) {
    std::vector<Row> out;
    for (const KwicRow& r : kwic.rows) {
        out.push_back(
            {r.sentence, r.line, std::string(r.left), std::string(r.key), std::string(r.right)});
    }
    return out;
}

std::vector<Row> rowsOf(const Corpus& corpus, const std::string& terms, std::size_t width,
                        KwicOrder order = KwicOrder::kFile, int field = kSurfaceField) {
    // findKeyHits is given no terms or field: both reach it through this state, so the field must
    // be set before the search and the search run before the hits are taken.
    SearchState state;
    state.searchField = field;
    runSearch(state, corpus, terms);
    findKeyHits(state, corpus);
    EXPECT_TRUE(state.keyHitsFound);
    return rowsOf(kwicRows(corpus, {}, state.keyHits, width, order));
}

std::vector<std::string> keysOf(const std::vector<Row>& rows) {
    std::vector<std::string> out;
    for (const Row& r : rows) {
        out.push_back(r.left + "[" + r.key + "]" + r.right);
    }
    return out;
}

TEST(Kwic, EveryMatchingTokenInFileOrderWithinItsSentence) {
    Corpus corpus;
    addSentence(corpus, sentenceOf({"a", "b", "a", "c"}, "\n"));
    addSentence(corpus, sentenceOf({"x", "y"}, "\n"));
    addSentence(corpus, sentenceOf({"c", "a"}, "\n"));
    // With width 2 the first row loses its c: a, b, a, c gives [a]ba. The line feed ending each
    // sentence shows in no context.
    const std::vector<Row> rows = rowsOf(corpus, "a,c", 2);
    EXPECT_EQ(keysOf(rows), (std::vector<std::string>{"[a]ba", "ab[a]c", "ba[c]", "[c]a", "c[a]"}));
    // Sentence numbers start at 1 and count sentences without a hit: x y is the second, so the
    // fourth row is in sentence 3.
    EXPECT_EQ(rows[0].sentence, 1);
    EXPECT_EQ(rows[3].sentence, 3);
    // The file's lines: one sentence a line.
    EXPECT_EQ(rows[3].line, 3);
}

TEST(Kwic, ContextsAreCutToWidthCharactersAndKeepToTheSentence) {
    Corpus corpus;
    // No line break parts the three sentences, so a context that ran past its sentence would show
    // 文。 or 後の文 at width 50 below.
    addSentence(corpus, sentenceOf({sj("前の"), sj("文。")}));
    addSentence(corpus, sentenceOf({sj("吾輩"), sj("は"), sj("猫"), sj("で"), sj("ある。")}));
    addSentence(corpus, sentenceOf({sj("後の文")}));
    const std::vector<Row> rows = rowsOf(corpus, sj("猫"), 3);
    ASSERT_EQ(rows.size(), 1u);
    // 吾輩は is three characters (six bytes), cut from the left of 吾輩は:
    // the whole; the right context でああ... cut to three: である.
    EXPECT_EQ(rows[0].left, sj("吾輩は"));
    EXPECT_EQ(rows[0].right, sj("である"));
    // Two characters are four bytes here; a cut counted in bytes would leave only は on the left.
    const std::vector<Row> narrow = rowsOf(corpus, sj("猫"), 2);
    EXPECT_EQ(narrow[0].left, sj("輩は"));
    EXPECT_EQ(narrow[0].right, sj("であ"));
    const std::vector<Row> wide = rowsOf(corpus, sj("猫"), 50);
    EXPECT_EQ(wide[0].left, sj("吾輩は"));
    EXPECT_EQ(wide[0].right, sj("である。"));
    EXPECT_EQ(rowsOf(corpus, sj("猫"), 0)[0].left, "");
}

TEST(Kwic, LineBreaksAreLeftOutOfContexts) {
    Corpus corpus;
    Sentence s;
    s.text = "a\r\nb";
    // The carriage return is a token of its own and the line feed is none, yet neither may appear
    // in the left context, although width 5 has room for both.
    s.analysis = line("a") + line("\r") + line("b") + "EOS\n";
    addSentence(corpus, s);
    const std::vector<Row> rows = rowsOf(corpus, "b", 5);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].left, "a");
    // The key is on the text's second line.
    EXPECT_EQ(rows[0].line, 2);
}

TEST(Kwic, SortsByKeyByTheWordsBeforeNearestFirstAndAfterTiesInFileOrder) {
    Corpus corpus;
    addSentence(corpus, sentenceOf({"z", "b", "K", "b"})); // 1
    addSentence(corpus, sentenceOf({"a", "c", "K", "a"})); // 2
    addSentence(corpus, sentenceOf({"b", "K", "c", "a"})); // 3
    addSentence(corpus, sentenceOf({"y", "b", "K", "c"})); // 4
    addSentence(corpus, sentenceOf({"K"}));                // 5
    // A sentence of the key alone has no words on either side, which sorts before any word.
    auto sentences = [&](KwicOrder order) {
        std::vector<std::int32_t> out;
        for (const Row& r : rowsOf(corpus, "K", 10, order)) {
            out.push_back(r.sentence);
        }
        return out;
    };
    EXPECT_EQ(sentences(KwicOrder::kFile), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    // All the keys are K, so this order consists of ties only and must fall back to file order.
    EXPECT_EQ(sentences(KwicOrder::kKey), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    // Left: nothing first; then b (3), b y (4), b z (1), c a (2).
    EXPECT_EQ(sentences(KwicOrder::kLeft), (std::vector<std::int32_t>{5, 3, 4, 1, 2}));
    // Right: nothing, a (2), b (1), c (4: c; 3: c a, longer).
    EXPECT_EQ(sentences(KwicOrder::kRight), (std::vector<std::int32_t>{5, 2, 1, 4, 3}));
}

TEST(Kwic, KeysByBaseFormAndByPartOfSpeech) {
    Corpus corpus;
    // The third member holds the base forms, one a line: 走る for 走っ, then empty ones for た and 走る.
    // The second hit below shows that an empty base form stands for the surface form.
    addSentence(corpus,
                {"t", line(sj("走っ"), sj("動詞/自立")) + line(sj("た"), sj("助動詞")) +
                          line(sj("走る"), sj("動詞/自立")) + "EOS\n"},
                sj("走る\n\n"));
    EXPECT_EQ(rowsOf(corpus, sj("走る"), 5, KwicOrder::kFile, kBaseFormField).size(), 2u);
    // 動詞 matches 動詞/自立 twice but not 助動詞, which ends in it: a plain substring match would give 3.
    EXPECT_EQ(rowsOf(corpus, sj("動詞"), 5, KwicOrder::kFile, kPartOfSpeechField).size(), 2u);
    // Keys are the surface forms.
    EXPECT_EQ(rowsOf(corpus, sj("走る"), 5, KwicOrder::kFile, kBaseFormField)[0].key, sj("走っ"));
}

TEST(Kwic, JoinedTermsTakeKeysFromSentencesWithBoth) {
    Corpus corpus;
    addSentence(corpus, sentenceOf({"a", "b"}));
    addSentence(corpus, sentenceOf({"a"}));
    // The second sentence has a without b, so its a is no key; in the first, both terms are.
    EXPECT_EQ(keysOf(rowsOf(corpus, "a+b", 5)), (std::vector<std::string>{"[a]b", "a[b]"}));
}

TEST(Kwic, LineNumbersFromTheImageCountEveryLineFeed) {
    // Built from an image: an empty line (a sentence of its own without
    // tokens) and a line of two sentences before the key.
    const std::string image = "x\n\ny.z.\nw k\n";
    Corpus corpus;
    corpus.sentences.useImage(image);
    auto add = [&](std::size_t at, std::size_t length, const std::vector<std::string>& words) {
        Sentence s = sentenceOf(words);
        // Only the analysis of s is used; the text is a view into the image. Adding to sentences
        // directly bypasses addSentence, so the count is kept by hand.
        corpus.sentences.add(std::string_view(image).substr(at, length), s.analysis);
        ++corpus.sentenceCount;
    };
    add(0, 2, {"x"});
    add(2, 1, {});
    add(3, 2, {"y", "."});
    add(5, 3, {"z", "."});
    add(8, 4, {"w", " ", "k"});
    SearchState state;
    runSearch(state, corpus, "z,k");
    findKeyHits(state, corpus);
    const std::vector<Row> rows =
        rowsOf(kwicRows(corpus, image, state.keyHits, 5, KwicOrder::kFile));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].line, 3);
    EXPECT_EQ(rows[1].line, 4);
}

} // namespace
} // namespace qelvon
