// The base forms beside the analyzer's output: the stream cut off ChaSen's
// sixth field, and the corpus keeping each token line with its base form.
#include "analysis/analyzer/base_forms.h"
#include "analysis/corpus/corpus.h"
#include "analysis/corpus/corpus_builder.h"
#include "analysis/corpus/line_table.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

namespace qelvon {
namespace {

// One analyzer output with what must remain of it and the stream cut from it. The cases fill the
// members by position, so their order matters; PrintTo makes gtest show the name instead of the
// raw bytes.
struct SplitCase {
    const char* name;
    friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
    std::string raw;
    std::string output;
    std::string stream;
};

class SplitOffBaseForms : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitOffBaseForms, LeavesTheFiveFieldsAndTheStream) {
    // The function shortens its argument in place and returns the stream, so it gets a copy of the
    // parameter, and both results are compared.
    std::string output = GetParam().raw;
    EXPECT_EQ(splitOffBaseForms(output), GetParam().stream);
    EXPECT_EQ(output, GetParam().output);
}

// The stream has one entry per token line, each ended by a line feed, and the closing EOS line has
// none. An entry is empty when the word has no base form or one equal to its surface form, and
// empty entries at the end are dropped. For a, gone, b the entries are empty, go, empty, which
// leaves "\ngo\n"; with no base form at all the stream is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitOffBaseForms,
    testing::Values(
        SplitCase{"WordsThatDoNotConjugateCarryNone", "a\tr\tp\t\t \nb\tr\tp\t\t \nEOS\n",
                  "a\tr\tp\t\t \nb\tr\tp\t\t \nEOS\n", ""},
        SplitCase{"ABaseFormAfterWordsWithout",
                  "a\tr\tp\t\t \ngone\tr\tv\tt\tf \tgo\nb\tr\tp\t\t \nEOS\n",
                  "a\tr\tp\t\t \ngone\tr\tv\tt\tf \nb\tr\tp\t\t \nEOS\n", "\ngo\n"},
        SplitCase{"ABaseFormEqualToTheSurfaceIsAnEmptyEntry",
                  "go\tr\tv\tt\tf \tgo\nwent\tr\tv\tt\tf \tgo\nEOS\n",
                  "go\tr\tv\tt\tf \nwent\tr\tv\tt\tf \nEOS\n", "\ngo\n"},
        SplitCase{"AnUnknownWordHasNoBaseForm", "x\t\tunknown\t\t \ny-ed\tr\tv\tt\tf \ty\nEOS\n",
                  "x\t\tunknown\t\t \ny-ed\tr\tv\tt\tf \nEOS\n", "\ny\n"},
        SplitCase{"AnEmptyBaseForm", "z-ed\tr\tv\tt\tf \t\ny-ed\tr\tv\tt\tf \ty\nEOS\n",
                  "z-ed\tr\tv\tt\tf \ny-ed\tr\tv\tt\tf \nEOS\n", "\ny\n"},
        SplitCase{"ALastLineWithoutALineFeed", "a-ed\tr\tv\tt\tf \ta", "a-ed\tr\tv\tt\tf ", "a\n"},
        // The chunks of a long piece joined under one closing line.
        SplitCase{"SeveralInARow", "a-ed\tr\tv\tt\tf \ta\nb-ed\tr\tv\tt\tf \tb\nEOS\n",
                  "a-ed\tr\tv\tt\tf \nb-ed\tr\tv\tt\tf \nEOS\n", "a\nb\n"},
        // A line without a tab, or whose only tab ends its surface form, is
        // no base form.
        SplitCase{"ALineWithoutFieldsIsText", "x\nEOS\n", "x\nEOS\n", ""},
        SplitCase{"NothingButTheClosingLine", "EOS\n", "EOS\n", ""}),
    CaseName());

TEST(BaseFormStream, EntriesPastTheEndAreEmpty) {
    BaseFormStreamWriter writer;
    writer.add("a", "");
    writer.add("b-ed", "b");
    // A base form equal to the surface form counts as empty, and as the last entry it is not
    // written.
    writer.add("c", "c");
    const std::string stream = writer.take();
    EXPECT_EQ(stream, "\nb\n");
    BaseFormStreamReader reader(stream);
    EXPECT_EQ(reader.next(), "");
    EXPECT_EQ(reader.next(), "b");
    // This read belongs to c, whose entry was dropped; the next one goes beyond every word added.
    // Both give an empty entry, so a reader need not know where the stream ends.
    EXPECT_EQ(reader.next(), "");
    EXPECT_EQ(reader.next(), "");
}

// A line's identity is its text together with its base entry. Five additions make three lines
// here: the same text under go and wend gets two ids, and repeating a pair returns the id it
// already has.
TEST(LineTable, AFormWithAnotherBaseFormIsAnotherLine) {
    LineTable table;
    const std::uint32_t plain = table.add("la\tr\tp\t\t \n");
    const std::uint32_t go = table.add("went\tr\tv\tt\tf \n", "go");
    const std::uint32_t wend = table.add("went\tr\tv\tt\tf \n", "wend");
    EXPECT_NE(go, wend);
    EXPECT_EQ(table.add("went\tr\tv\tt\tf \n", "go"), go);
    EXPECT_EQ(table.add("la\tr\tp\t\t \n"), plain);
    EXPECT_EQ(table.line(go), "went\tr\tv\tt\tf \n");
    EXPECT_EQ(table.line(wend), table.line(go));
    EXPECT_EQ(table.baseForm(go), "go");
    EXPECT_EQ(table.baseForm(wend), "wend");
    // baseEntry gives what was stored, while baseForm falls back to the surface form when the
    // entry is empty.
    EXPECT_EQ(table.baseEntry(plain), "");
    EXPECT_EQ(table.baseForm(plain), "la") << "no entry: the surface form";
    EXPECT_EQ(table.size(), 3u);
}

// The second stream has a single entry for two token lines, so a falls back to its surface form.
// EOS takes no entry from the stream and shows up as its own text.
TEST(SentenceStore, EachTokenLineGetsItsEntryAndTheClosingLineNone) {
    Corpus corpus;
    addSentence(corpus, {"s1", "a\tr\tp\t\t \nwent\tr\tv\tt\tf \nEOS\n"}, "\ngo\n");
    addSentence(corpus, {"s2", "went\tr\tv\tt\tf \na\tr\tp\t\t \nEOS\n"}, "wend\n");
    std::vector<std::string> bases;
    for (std::size_t i = 0; i < 2; ++i) {
        // Returning false keeps anyLine going, so the lines of both sentences are all collected in
        // order.
        corpus.sentences.anyLine(i, [&](std::uint32_t id) {
            bases.emplace_back(corpus.sentences.lines().baseForm(id));
            return false;
        });
    }
    EXPECT_EQ(bases, (std::vector<std::string>{"a", "go", "EOS", "wend", "a", "EOS"}));
    // Sentences are numbered from 1 here, whereas the index given to anyLine starts at 0; 2 is the
    // second sentence.
    EXPECT_EQ(sentenceAnalysis(corpus, 2), "went\tr\tv\tt\tf \na\tr\tp\t\t \nEOS\n");
}

// Without base forms (an analyzer that gives none) the base list is the
// form list, also for outputs that the build reads as a whole.
TEST(Build, WithoutBaseFormsTheBaseListIsTheFormList) {
    const std::string file = "a\n\tb\nc\na\n";
    const std::map<char, std::string> outputs = {
        {'a', "A\tr\tp\t\t \nB\tr\tp\t\t \nEOS\n"},
        {'\t', "\tX\tr\tp\nB\tr\tp\t\t \nEOS\n"},
        {'c', "C\tr\tp\t\t \nA\tr\tp\t\t \nEOS\n"},
    };
    Corpus corpus;
    FileImage image = makeFileImage(file);
    buildCorpus(corpus, image, 8, nullptr, [&](std::string_view piece) {
        return std::optional<std::string>(outputs.at(piece[0]));
    });
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(corpus.baseList.entries.size(), corpus.formList.entries.size());
    for (std::size_t i = 0; i < corpus.formList.entries.size(); ++i) {
        EXPECT_EQ(corpus.baseList.entries[i].term, corpus.formList.entries[i].term);
        EXPECT_EQ(corpus.baseList.entries[i].count, corpus.formList.entries[i].count);
    }
    EXPECT_EQ(corpus.baseList.total, corpus.formList.total);
    EXPECT_EQ(corpus.baseList.distinct, corpus.formList.distinct);
}

} // namespace
} // namespace qelvon
