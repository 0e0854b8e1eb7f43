// Outputs sent as numbers of lines: what the worker writes reads back as
// the output and its base forms, each line is sent once per table, and the
// program's check refuses every body that does not hold together.
#include "analysis/analyzer/numbered_output.h"
#include "delivered_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qelvon {
namespace {

// Writes outputs the way a worker does and reads each back the way the
// pool and the corpus do: checked against the table's size, then read.
class NumberedRoundTrip {
public:
    PieceAnalysis send(std::string_view output, std::string_view baseForms = {}) {
        numbering_.write(output, baseForms, body_);
        const NumberedOutputCheck check = checkNumberedOutput(body_, tableSize_);
        EXPECT_TRUE(check.valid);
        if (check.newTable || !table_) {
            table_ = std::make_shared<WorkerLineTable>();
        }
        tableSize_ = check.tableSize;
        PieceResult result;
        result.status = PieceStatus::Analysed;
        result.block = body_;
        result.lines = table_;
        return text_.read(result);
    }
    const std::string& body() const { return body_; }
    OutputNumbering& numbering() { return numbering_; }

private:
    OutputNumbering numbering_;
    std::string body_;
    std::uint64_t tableSize_ = 0;
    std::shared_ptr<WorkerLineTable> table_;
    DeliveredText text_;
};

// The new entries a body lists.
std::uint64_t newEntries(std::string_view body) {
    std::uint64_t count = 0;
    readNumberedOutput(
        body, [](std::uint64_t) {}, [&](std::string_view, std::string_view) { ++count; },
        [](std::uint64_t) {});
    return count;
}

TEST(NumberedOutput, ReadsBackAsTheOutputAndItsBaseForms) {
    struct Case {
        const char* output;
        const char* baseForms;
    };
    const Case cases[] = {
        {"\x94\x4c\t\x83\x6c\x83\x52\t\x96\xbc\x8e\x8c\t\t \nEOS\n", ""},
        {"走っ\tハシッ\t動詞\t五段\t連用 \nた\tタ\t助動詞\t\t基本形 \nEOS\n", "走る\n"},
        {"a\tb\tc\t\t \nb\tb\tc\t\t \nEOS\n", "\nB\n"},
        {"a\tb\tc\t\t \nEOS", ""},        // the last line without its line feed
        {"no line feed at all", ""},      // one line
        {"", ""},                         // no lines
        {"EOS\n", ""},                    // the closing line alone
        {"x\t\t\t\t \n\n\nEOS\n", "X\n"}, // empty lines take entries
    };
    NumberedRoundTrip trip;
    for (int pass = 0; pass < 2; ++pass) { // the second time every line is known
        for (const Case& c : cases) {
            const PieceAnalysis read = trip.send(c.output, c.baseForms);
            EXPECT_EQ(read.output, c.output) << pass;
            EXPECT_EQ(read.baseForms, c.baseForms) << c.output << " " << pass;
        }
    }
}

TEST(NumberedOutput, SendsEachLineOncePerTableAndTellsABaseFormApart) {
    NumberedRoundTrip trip;
    trip.send("の\tノ\t助詞\t\t \nEOS\n");
    EXPECT_EQ(newEntries(trip.body()), 2u);
    trip.send("の\tノ\t助詞\t\t \nの\tノ\t助詞\t\t \nEOS\n");
    EXPECT_EQ(newEntries(trip.body()), 0u);
    // The same line with another base form is another entry.
    const PieceAnalysis read = trip.send("の\tノ\t助詞\t\t \nEOS\n", "NO\n");
    EXPECT_EQ(newEntries(trip.body()), 1u);
    EXPECT_EQ(read.baseForms, "NO\n");
    EXPECT_EQ(trip.numbering().size(), 3u);

    trip.numbering().startAgain();
    EXPECT_EQ(trip.send("の\tノ\t助詞\t\t \nEOS\n").output, "の\tノ\t助詞\t\t \nEOS\n");
    EXPECT_EQ(newEntries(trip.body()), 2u);
    EXPECT_TRUE(checkNumberedOutput(trip.body(), 12345).newTable);
}

TEST(NumberedOutput, AFullTableStartsAgainAndReadsOn) {
    NumberedRoundTrip trip;
    std::vector<std::string> outputs;
    for (std::size_t i = 0; i * 1000 < OutputNumbering::kTableBytes * 3 / 2; ++i) {
        outputs.push_back(std::to_string(i) + std::string(990, 'x') + "\nEOS\n");
    }
    bool startedAgain = false;
    for (const std::string& output : outputs) {
        EXPECT_EQ(trip.send(output).output, output);
        startedAgain = startedAgain || checkNumberedOutput(trip.body(), 5).newTable;
    }
    EXPECT_TRUE(startedAgain);
    EXPECT_LT(trip.numbering().size(), outputs.size());
    EXPECT_EQ(trip.send(outputs.back()).output, outputs.back());
}

TEST(NumberedOutput, APieceThatComesAgainHasTheAnswerItHadThen) {
    NumberedRoundTrip trip;
    const std::string output = "猫\tネコ\t名詞\t\t \nEOS\n";
    trip.send(output);
    trip.numbering().remember("猫。");
    trip.numbering().remember("\n", false);
    trip.send("犬\tイヌ\t名詞\t\t \nEOS\n"); // the table grows meanwhile

    std::string body;
    ASSERT_EQ(trip.numbering().recall("猫。", body), OutputNumbering::Recalled::Output);
    // It lists nothing new and numbers on from the table as it is now.
    const NumberedOutputCheck check = checkNumberedOutput(body, trip.numbering().size());
    EXPECT_TRUE(check.valid);
    EXPECT_FALSE(check.newTable);
    EXPECT_EQ(newEntries(body), 0u);
    EXPECT_EQ(trip.send(output).output, output);
    EXPECT_EQ(trip.body(), body) << "the same body as writing it again";
    EXPECT_EQ(trip.numbering().recall("\n", body), OutputNumbering::Recalled::NoOutput);
    EXPECT_EQ(trip.numbering().recall("猫", body), OutputNumbering::Recalled::Unknown);

    const std::string longPiece(OutputNumbering::kLongestRemembered + 1, 'a');
    trip.send(output);
    trip.numbering().remember(longPiece);
    EXPECT_EQ(trip.numbering().recall(longPiece, body), OutputNumbering::Recalled::Unknown);

    // A new table forgets them: their numbers were the old table's.
    trip.numbering().startAgain();
    EXPECT_EQ(trip.numbering().recall("猫。", body), OutputNumbering::Recalled::Unknown);
    EXPECT_EQ(trip.numbering().recall("\n", body), OutputNumbering::Recalled::Unknown);
}

std::string grouped(std::initializer_list<std::uint64_t> numbers) {
    std::string out;
    for (std::uint64_t n : numbers) {
        appendGroupedNumber(out, n);
    }
    return out;
}

TEST(NumberedOutput, TheCheckRefusesBodiesThatDoNotHoldTogether) {
    // A table of 3 entries, then a body that lists one more ("EOS\n", no
    // base) and uses numbers 0 to 3.
    const std::string entry = grouped({4}) + "EOS\n" + grouped({0});
    const std::string good = grouped({3, 1}) + entry + grouped({0, 3, 2});
    const NumberedOutputCheck check = checkNumberedOutput(good, 3);
    EXPECT_TRUE(check.valid);
    EXPECT_FALSE(check.newTable);
    EXPECT_EQ(check.tableSize, 4u);
    EXPECT_TRUE(checkNumberedOutput(grouped({0, 1}) + entry + grouped({0}), 3).newTable);

    struct Case {
        const char* what;
        std::string body;
    };
    const Case cases[] = {
        {"empty", ""},
        {"no count", grouped({3})},
        {"numbered on from another size", grouped({2, 1}) + entry + grouped({0})},
        {"a number not listed", grouped({3, 1}) + entry + grouped({4})},
        {"a number not listed in a new table", grouped({0, 1}) + entry + grouped({1})},
        {"more entries than it holds", grouped({3, 2}) + entry},
        {"a line longer than the body", grouped({3, 1, 50}) + "EOS\n"},
        {"a base entry longer than the body", grouped({3, 1, 4}) + "EOS\n" + grouped({9})},
        {"a number cut short", good + "\x80"},
        {"a number past 64 bits", good + std::string(9, '\xff') + "\x02"},
        {"a count past 64 bits", grouped({3}) + std::string(10, '\xff')},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(checkNumberedOutput(c.body, 3).valid) << c.what;
    }
}

TEST(NumberedOutput, NumbersTakeSevenBitGroups) {
    for (std::uint64_t n : {std::uint64_t{0}, std::uint64_t{127}, std::uint64_t{128},
                            std::uint64_t{1} << 35, ~std::uint64_t{0}}) {
        std::string bytes;
        appendGroupedNumber(bytes, n);
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        std::uint64_t read = 0;
        EXPECT_TRUE(readGroupedNumber(p, p + bytes.size(), read));
        EXPECT_EQ(read, n);
        EXPECT_EQ(p, reinterpret_cast<const unsigned char*>(bytes.data()) + bytes.size());
    }
    EXPECT_EQ(grouped({127}).size(), 1u);
    EXPECT_EQ(grouped({128}), "\x80\x01");
}

} // namespace
} // namespace qelvon
