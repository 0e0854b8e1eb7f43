// The counter window with Debian's real ChaSen installed but a set-up it
// cannot read (CHASENRC names no file, see CMakeLists.txt): the library
// would end any process that configured it, so the window only looks for
// it; it opens, counts, and names the library in its idle picture.
#include "tests/counter/counter_fixture.h"

#include <cstdlib>

namespace qelvon::testing {
namespace {

TEST_F(CounterWindowTest, OpensAndCountsWhateverTheAnalyzersSetUp) {
    ASSERT_NE(std::getenv("CHASENRC"), nullptr) << "run with a CHASENRC that names no file";
    const std::string path = write("broken.txt", "\x82\xa0"
                                                 "abc");
    start(path);
    EXPECT_TRUE(analyzer_->loaded());
    EXPECT_EQ(analyzer_->kind(), AnalyzerKind::Newer);
    EXPECT_EQ(counterState().tally.doubleByteCount, 1);
    EXPECT_EQ(counterState().tally.asciiCount, 3);
    auto& calls = record();
    counterState().tally = {};
    paintCounter(kIdlePicture);
    bool label = false;
    for (const DrawnText& text : textsOf(calls)) {
        label = label || text.text == "\x92\x83\xe2\xa3v2.3"; // 茶筌v2.3
    }
    EXPECT_TRUE(label) << "the idle picture names the library found";
}

} // namespace
} // namespace qelvon::testing
