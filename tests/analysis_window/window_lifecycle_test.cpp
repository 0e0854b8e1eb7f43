// The analysis window's life on the headless backend with its test-driven
// clock: opening, the title and the client size, the staged paint, the
// timer, the help picture text, the ways of closing, and a file that cannot
// be read.
#include "resources/resources.h"
#include "tests/analysis_window/painter_calls.h"
#include "tests/analysis_window/window_fixture.h"

#include <sys/stat.h>

namespace qelvon::testing {
namespace {

// Opens the analysis window on a file and follows it to its end. The run call blocks in the modal
// loop, so the checks sit in steps queued before it, and the last step closes the window; the
// return value is 0 after a close and -1 when the file could not be read. Tests that need another
// analyzer make the binding first, then a setting on it, then a window of their own, and reach
// that window instead of the fixture's. Where time matters, the test moves the clock itself.
constexpr char kSortingTextForTests[] =
    "\x8d\x80\x96\xda\x82\xf0\x83\x5c\x81\x5b\x83\x67\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb7"
    "..."; // 項目をソートしています...

constexpr char kNewerTitle[] =
    "茶筌v2.3 - MorphologicalAnalysis - "
    "ウインドウサイズは自由に変えられます、マウスホイールで解析行を変更出来ます。";

// A full repaint draws the logo with two blits, so 2 stands for exactly one full repaint in the
// recording.
int blitsIn(const std::vector<gfx::DrawCall>& calls) {
    return static_cast<int>(only(calls, Op::BitBlt).size());
}

// Compares the whole rectangle and neither colour nor order, so a fill that merely covers the area
// does not count.
bool hasFill(const std::vector<gfx::DrawCall>& calls, const gfx::Rect& rect) {
    for (const gfx::DrawCall& c : only(calls, Op::FillRect)) {
        if (c.rect == rect) {
            return true;
        }
    }
    return false;
}

TEST_F(AnalysisWindowTest, OpensWithTheAnalyzersLabelInItsTitleAndTheTemplatesSize) {
    const std::string path = write("a.txt", "a b\n");
    then([&] {
        EXPECT_EQ(ui::windowTitleUtf8(dialog()), kNewerTitle);
        // The expected size is worked out from the template's font rather than written down as
        // pixels, because dialog units depend on the font's measures.
        const ui::DialogBaseUnits units = ui::dialogBaseUnits(9, "MS UI Gothic");
        const gfx::Rect client = ui::getClientRect(dialog());
        EXPECT_EQ(client, ui::dialogUnitsToPixels(units, 0, 0, 511, 255))
            << "511 x 255 dialog units in the base units of the template's font";
        EXPECT_GE(client.width(), 560) << "the search button ends at x 559";
        EXPECT_FALSE(ui::isWindowEnabled(owner_)) << "modal";
        ui::headless::pressKey(dialog(), ui::VK_ESCAPE);
    });
    EXPECT_EQ(open(path), 0);
    EXPECT_TRUE(ui::isWindowEnabled(owner_));
}

// A file in another encoding with characters CP932 has no code for: the
// title says how many the analysis sees as the geta mark.
TEST_F(AnalysisWindowTest, TheTitleCountsTheCharactersReplacedByTheGetaMark) {
    const std::string path = write("emoji.txt", "猫😀と𠮷\n"); // an emoji and a JIS X 0213 kanji
    then([&] {
        EXPECT_EQ(window_->fileImage().replacedCount, 2);
        EXPECT_EQ(ui::windowTitleUtf8(dialog()),
                  "茶筌v2.3 - 2 字を〓に置換 - MorphologicalAnalysis - "
                  "ウインドウサイズは自由に変えられます、マウスホイールで解析行を変更出来ます。");
        ui::headless::pressKey(dialog(), ui::VK_ESCAPE);
    });
    EXPECT_EQ(open(path), 0);
}

// The analyzer may give no token for a piece with text (ChaSen drops a run
// of 50 katakana or more): the title counts such pieces, whose words the
// lists miss; a piece of spaces alone, which has none, is not counted.
TEST_F(AnalysisWindowTest, TheTitleCountsThePiecesWithTextTheAnalyzerGaveNoTokenFor) {
    // setting_ was made with the analyzer replaced here, so the test needs a setting and a window
    // of its own. An answer of EOS alone holds no token, which is what the window has to notice.
    analyzer_ = AnalyzerBinding::standIn(AnalyzerKind::Newer, [](std::string_view piece) {
        return std::optional<std::string>(piece.starts_with("drop") ? std::string("EOS\n")
                                                                    : standInAnalysis(piece));
    });
    AnalysisWindowSetting dropping{theme_, *analyzer_, eggShown_, {}};
    AnalysisWindow window(dropping);
    const std::string path = write("drops.txt", "a b\ndrop one\n   \ndrop two\nc\n");
    then([&] {
        // All five lines are sentences, the two dropped ones and the blank one included. Only the
        // dropped ones count as tokenless, and the tokens left are a, b and c.
        EXPECT_EQ(window.corpus().sentenceCount, 5);
        EXPECT_EQ(window.corpus().tokenlessCount, 2);
        EXPECT_EQ(window.corpus().formTotal(), 3);
        EXPECT_EQ(ui::windowTitleUtf8(window.window()),
                  "茶筌v2.3 - 2 文は解析結果が空 - MorphologicalAnalysis - "
                  "ウインドウサイズは自由に変えられます、マウスホイールで解析行を変更出来ます。");
        ui::headless::pressKey(window.window(), ui::VK_ESCAPE);
    });
    window.load(path, 0);
    EXPECT_EQ(window.run(owner_), 0);
}

TEST_F(AnalysisWindowTest, TheOlderAnalyzersTitleBeginsWithItsLabel) {
    analyzer_ = AnalyzerBinding::standIn(AnalyzerKind::Older, [](std::string_view piece) {
        return std::optional<std::string>(standInAnalysis(piece));
    });
    AnalysisWindowSetting older{theme_, *analyzer_, eggShown_, {}};
    AnalysisWindow window(older);
    const std::string path = write("a.txt", "a\n");
    then([&] {
        // Ten bytes of UTF-8: three for each of the two kanji and four for v2.1.
        EXPECT_EQ(ui::windowTitleUtf8(window.window()).substr(0, 10), "茶筌v2.1");
        ui::headless::pressKey(window.window(), ui::VK_ESCAPE);
    });
    window.load(path, 2);
    EXPECT_EQ(window.run(owner_), 0);
}

TEST_F(AnalysisWindowTest, TheFirstPaintBuildsTheCorpusOnceAndPaintsEverything) {
    const std::string path = write("a.txt", "a b\nc\n");
    then([&] {
        // One call for each line of the file. The build belongs to the first paint, which has run
        // by the time this first step does.
        EXPECT_EQ(analyzed_, 2);
        EXPECT_TRUE(window_->corpus().built);
        EXPECT_EQ(window_->corpus().sentenceCount, 2);
        EXPECT_EQ(state().paintScope, kPaintRightPane)
            << "the full repaint ends with the right pane";
        EXPECT_EQ(state().drawnListTab, kFormListTab);
        EXPECT_EQ(state().currentSentence, 1) << "the standard view raised 0 to 1";
        // Later paints draw again but never build again; a paint message
        // that nothing asked for draws nothing.
        record();
        // No area is waiting to be repainted, so this message must leave the recording empty; the
        // resize below does ask for a repaint and proves that the recording works.
        ui::postMessage(dialog(), ui::WM_PAINT, 0, 0);
    });
    then([&] {
        EXPECT_TRUE(calls_.empty());
        ui::headless::resize(dialog(), 700, 300);
    });
    then([&] {
        EXPECT_EQ(analyzed_, 2);
        EXPECT_FALSE(calls_.empty());
        ui::headless::pressKey(dialog(), ui::VK_ESCAPE);
    });
    EXPECT_EQ(open(path), 0);
}

TEST_F(AnalysisWindowTest, AFileWithoutASentenceIsAnalysedOnceNotAtEveryPaint) {
    // One piece for which the analyzer gives nothing: no sentence at all.
    analyzer_ = AnalyzerBinding::standIn(AnalyzerKind::Newer, [this](std::string_view) {
        ++analyzed_;
        // No answer at all, unlike an EOS, yields no sentence. The sentence count then stays 0 and
        // cannot serve as the mark that the corpus is built; the check on analyzed_ would show a
        // second build at the next paint.
        return std::optional<std::string>();
    });
    AnalysisWindowSetting setting{theme_, *analyzer_, eggShown_, {}};
    AnalysisWindow window(setting);
    const std::string path = write("a.txt", "text\n");
    then([&] {
        ASSERT_EQ(analyzed_, 1);
        EXPECT_EQ(window.corpus().sentenceCount, 0);
        ui::postMessage(window.window(), ui::WM_PAINT, 0, 0);
        ui::headless::resize(window.window(), 700, 300);
    });
    then([&] {
        EXPECT_EQ(analyzed_, 1) << "built once per opening";
        ui::headless::pressKey(window.window(), ui::VK_ESCAPE);
    });
    window.load(path, 5);
    EXPECT_EQ(window.run(owner_), 0);
}

TEST_F(AnalysisWindowTest, ResizingAndActivationRepaintEverythingAtTheNewSize) {
    const std::string path = write("a.txt", "a b\n");
    input(
        [&] {
            // A planted value: the full repaint ends with the right pane and must replace it.
            state().paintScope = kPaintLeftPane;
            record();
            ui::headless::resize(dialog(), 700, 300);
        },
        [&] {
            EXPECT_EQ(state().paintScope, kPaintRightPane);
            EXPECT_EQ(blitsIn(calls_), 2) << "the logo";
            EXPECT_TRUE(hasFill(calls_, {0, 40, 128, 65})) << "the list tab strip";
            EXPECT_TRUE(hasFill(calls_, {128, 0, 700, 300})) << "the view tab strip";
            EXPECT_TRUE(hasFill(calls_, {0, 65, 129, 300})) << "the left pane";
            EXPECT_TRUE(hasFill(calls_, {129, 0, 700, 48})) << "the standard view";
            // The bar keeps 18 and 4 pixels from the bottom: 300 gives 282 and 296, and 990
            // further down gives 972 and 986.
            EXPECT_EQ(state().sortBarRect, (gfx::Rect{4, 282, 122, 296}))
                << "the sort bar follows the new bottom edge";
            record();
            ui::headless::activateApp(true);
        });
    input(
        [&] {
            EXPECT_EQ(blitsIn(calls_), 2) << "application activation repaints everything";
            record();
            ui::headless::maximize(dialog(), 1280, 990);
        },
        [&] {
            EXPECT_EQ(blitsIn(calls_), 2) << "maximized, it repaints everything";
            EXPECT_TRUE(hasFill(calls_, {128, 0, 1280, 990}));
            EXPECT_EQ(state().sortBarRect, (gfx::Rect{4, 972, 122, 986}));
        });
    then([&] { ui::headless::pressKey(dialog(), ui::VK_ESCAPE); });
    EXPECT_EQ(open(path), 0);
}

TEST_F(AnalysisWindowTest, TheOverlayShowsTheBarFillingAndThenTheSortingText) {
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text += 'w';
        text += std::to_string(i);
        text += '\n';
    }
    const std::string path = write("a.txt", text);
    std::vector<gfx::DrawCall> calls;
    ui::Window shown = ui::kNoWindow;
    // The analyzer runs inside the first paint, so it is the place to look at the half-built
    // overlay. It has to exist before the setting and the window, so it cannot name the window and
    // takes the newest one on the layer.
    analyzer_ = AnalyzerBinding::standIn(AnalyzerKind::Newer, [&](std::string_view piece) {
        if (shown == ui::kNoWindow) {
            // The first piece: the empty bar is drawn already.
            shown = ui::headless::windows().back();
            const gfx::Bitmap& b = ui::headless::pixels(shown);
            const int w = b.width(), h = b.height();
            // The frame's left side is 100 pixels left of the centre and the fill starts at 99,
            // which leaves 198 pixels between the frame's sides.
            EXPECT_EQ(b.at(w / 2 - 100, h / 2), 0u) << "the bar's frame";
            EXPECT_EQ(b.at(w / 2, h / 2 + 4), 0x00FFFFFFu) << "its empty inside";
            ui::headless::recordDrawCalls(shown, &calls);
        }
        return std::optional<std::string>(standInAnalysis(piece));
    });
    AnalysisWindowSetting setting{theme_, *analyzer_, eggShown_, {}};
    AnalysisWindow window(setting);
    then([&] {
        // Ends the recording before calls is read, so nothing drawn during the checks is added to
        // it.
        ui::headless::recordDrawCalls(shown, nullptr);
        const gfx::Rect client = ui::getClientRect(shown);
        const int left = client.width() / 2 - 99;
        // Fills of the bar, each from its left edge and longer than the
        // last, then the sorting text centred.
        int last = 0, fills = 0;
        std::size_t sorting = calls.size();
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const gfx::DrawCall& c = calls[i];
            if (c.op == Op::FillRect && c.color == 0x00808080 && c.rect.left == left) {
                // 40 pieces share 198 pixels, nearly 5 each, so a fill for each piece is wider
                // than the last even after rounding.
                EXPECT_GT(c.rect.width(), last);
                EXPECT_EQ(sorting, calls.size()) << "a fill after the sorting text";
                last = c.rect.width();
                ++fills;
            }
            if (c.op == Op::TextOut && c.text == kSortingTextForTests && sorting == calls.size()) {
                sorting = i;
                EXPECT_EQ(c.to, (gfx::Point{client.width() / 2, client.height() / 2 - 21}));
            }
        }
        EXPECT_GE(fills, 30);
        EXPECT_LE(last, 198);
        EXPECT_LT(sorting, calls.size()) << "the sorting text follows the bar";
        ui::headless::pressKey(shown, ui::VK_ESCAPE);
    });
    window.load(path, text.size());
    EXPECT_EQ(window.run(owner_), 0);
}

TEST_F(AnalysisWindowTest, TheBuildPresentsAtMostOneFramePerFrameInterval) {
    std::string text;
    for (int i = 0; i < 100; ++i) {
        text += "w\n";
    }
    const std::string path = write("a.txt", text);
    ui::Window shown = ui::kNoWindow;
    int first = 0, last = 0;
    analyzer_ = AnalyzerBinding::standIn(AnalyzerKind::Newer, [&](std::string_view piece) {
        if (shown == ui::kNoWindow) {
            shown = ui::headless::windows().back();
            first = ui::headless::presentCount(shown);
        }
        // Read before the clock moves, so the last reading is 99 pieces or 198 ms after the first.
        // At 16 ms a frame that is 12 full intervals, within the bound of 200 / 16 + 1 = 13.
        last = ui::headless::presentCount(shown);
        ui::headless::advanceClock(2); // 200 ms in all
        return std::optional<std::string>(standInAnalysis(piece));
    });
    AnalysisWindowSetting setting{theme_, *analyzer_, eggShown_, {}};
    AnalysisWindow window(setting);
    then([&] { ui::headless::pressKey(shown, ui::VK_ESCAPE); });
    window.load(path, text.size());
    EXPECT_EQ(window.run(owner_), 0);
    // The lower bound keeps a build that presents nothing until it is done from passing.
    EXPECT_GE(last - first, 5) << "the bar is seen to move";
    EXPECT_LE(last - first, 200 / 16 + 1);
}

TEST_F(AnalysisWindowTest, AnIdleWindowTicksEvery777MsAndMessagesKeepTheTickAway) {
    const std::string path = write("a.txt", "a\n");
    then([&] {
        EXPECT_NE(window_->timerId(), 0u);
        const std::uint32_t before = window_->timerTicks();
        // A move every 700 ms: never 777 ms without a message.
        for (int i = 0; i < 10; ++i) {
            ui::headless::moveMouse(dialog(), 300 + i, 200);
            ui::headless::runFor(700);
        }
        // 7000 ms have gone by without a tick. The last move was 700 ms ago, so 76 more make 776
        // and the next one reaches 777.
        EXPECT_EQ(window_->timerTicks(), before);
        ui::headless::runFor(76);
        EXPECT_EQ(window_->timerTicks(), before) << "776 ms after the last move";
        ui::headless::runFor(1);
        EXPECT_EQ(window_->timerTicks(), before + 1);
        ui::headless::runFor(777 * 3);
        EXPECT_EQ(window_->timerTicks(), before + 4) << "each tick re-arms it";
        ui::headless::pressKey(dialog(), ui::VK_ESCAPE);
    });
    EXPECT_EQ(open(path), 0);
}

TEST_F(AnalysisWindowTest, F1ShowsTheHelpPictureTextOncePerRunAndThenTheNamePlate) {
    const std::string path = write("a.txt", "a\n");
    // A copy, because F1 changes the theme's bitmap in place and the check needs the rows as they
    // were.
    const gfx::Bitmap logoBefore = *theme_.logoBitmap;
    then([&] { ui::headless::pressKey(dialog(), ui::VK_F1); });
    then([&] {
        // The box is open, owned by the window: dismiss it.
        ASSERT_EQ(ui::headless::messageBoxes().size(), 1u);
        const auto& box = ui::headless::messageBoxes()[0];
        EXPECT_EQ(box.owner, dialog());
        EXPECT_EQ(box.caption, " \x94\xd1\x82\xf0\x90\xb7\x82\xe9\x93\xa9\x8e\xa5\x8a\xed ")
            << "\" 飯を盛る陶磁器 \"";
        EXPECT_EQ(box.text.substr(0, 2), "\r\n");
        EXPECT_EQ(box.text.substr(box.text.size() - 2), "\r\n");
        EXPECT_NE(box.text.find("\x91\xe5\x96\xbc\x95\xa8"), std::string::npos) << "大名物";
        // This step runs in the box's own loop; the box is the active window and takes Return,
        // while the dialog behind it waits.
        ui::headless::pressKey(ui::activeWindow(), ui::VK_RETURN);
    });
    then([&] {
        EXPECT_TRUE(eggShown_);
        EXPECT_EQ(state().paintScope, kPaintLogo);
        const gfx::Bitmap& logo = *theme_.logoBitmap;
        for (int x = 0; x < 64; ++x) {
            for (int row = 0; row < 11; ++row) {
                // Two bands of 11 rows are copied within the bitmap: rows 84 to 94 go to 20 to 30,
                // and rows 95 to 105 to 62 to 72.
                ASSERT_EQ(logo.at(x, 20 + row), logoBefore.at(x, 84 + row)) << x << "," << row;
                ASSERT_EQ(logo.at(x, 62 + row), logoBefore.at(x, 95 + row)) << x << "," << row;
            }
        }
        // The window shows the name plate where the logo is.
        const gfx::Bitmap& shown = ui::headless::pixels(dialog());
        int plate = 0;
        for (int x = 0; x < 64; ++x) {
            // Compares the same row of both bands, 20 + 5 = 25 and 62 + 5 = 67. A column counts
            // where the window shows the bitmap's value and the second band holds 0.
            plate += shown.at(x, 25) == logo.at(x, 25) && logo.at(x, 62 + 5) == 0;
        }
        EXPECT_GT(plate, 10);
        ui::headless::pressKey(dialog(), ui::VK_F1);
    });
    then([&] {
        // The layer keeps boxes already dismissed in this list, so 1 means that the second F1
        // added none.
        EXPECT_EQ(ui::headless::messageBoxes().size(), 1u) << "once per run";
        ui::headless::advanceClock(200);
        ui::headless::pressKey(dialog(), ui::VK_ESCAPE);
    });
    EXPECT_EQ(open(path), 0);

    // Opened again: no box, and the logo keeps its name plate.
    reopenObject();
    // eggShown_ and the theme belong to the fixture, so they outlast the window object and carry
    // the changed logo into the next opening.
    then([&] { ui::headless::pressKey(dialog(), ui::VK_F1); });
    then([&] {
        EXPECT_EQ(ui::headless::messageBoxes().size(), 1u);
        const gfx::Bitmap& shown = ui::headless::pixels(dialog());
        EXPECT_EQ(shown.at(32, 25), theme_.logoBitmap->at(32, 25));
        ui::headless::advanceClock(200); // past the key guard of F1
        ui::headless::pressKey(dialog(), ui::VK_ESCAPE);
    });
    EXPECT_EQ(open(path), 0);
}

TEST_F(AnalysisWindowTest, EscAndTheCloseBoxBothReleaseEverything) {
    const std::string path = write("a.txt", "a b\nc d\n");
    for (bool byEsc : {true, false}) {
        reopenObject();
        then([&] {
            ASSERT_EQ(window_->corpus().sentenceCount, 2);
            if (byEsc) {
                ui::headless::pressKey(dialog(), ui::VK_ESCAPE);
            } else {
                ui::headless::closeBox(dialog());
            }
        });
        EXPECT_EQ(open(path), 0) << (byEsc ? "Esc" : "close box");
        // The window object is still alive here; the data must have been released by the closing,
        // not by the destructor.
        EXPECT_TRUE(window_->corpus().sentences.empty());
        EXPECT_TRUE(window_->corpus().lengthList.empty());
        EXPECT_TRUE(window_->corpus().formList.entries.empty());
        EXPECT_TRUE(window_->fileImage().bytes.empty());
        EXPECT_TRUE(window_->search().hitList.empty());
        EXPECT_FALSE(window_->search().searchTerms);
        EXPECT_EQ(ui::headless::windows().size(), 1u) << "only the owner is left";
        // A step left over would run in the next pass, in a window it was not meant for.
        EXPECT_EQ(ui::headless::pendingSteps(), 0u);
    }
}

TEST_F(AnalysisWindowTest, OpeningAgainReadsTheFileAfreshWithTheStartingSelections) {
    const std::string path = write("a.txt", "a b\n");
    input([&] { ui::headless::moveMouse(dialog(), 40, 55); },
          [&] {
              EXPECT_EQ(state().listTab, kPosListTab);
              ui::headless::pressKey(dialog(), '5');
          });
    then([&] {
        // Moves past the key guard, which would swallow Esc so soon after 5.
        ui::headless::advanceClock(200);
        ui::headless::pressKey(dialog(), ui::VK_ESCAPE);
    });
    EXPECT_EQ(open(path), 0);

    // Writes over the same path with 8 bytes, two lines and four words, so anything kept from the
    // first reading shows up in the numbers.
    write("a.txt", "x y z\nw\n");
    reopenObject();
    then([&] {
        EXPECT_EQ(window_->fileImage().size, 8u);
        EXPECT_EQ(window_->corpus().sentenceCount, 2);
        EXPECT_EQ(window_->corpus().formTotal(), 4);
        EXPECT_EQ(state().listTab, kFormListTab);
        EXPECT_EQ(state().viewMode, kStandardView);
        // The percentages chosen by 5 are gone, as the view state belongs to the window object.
        EXPECT_TRUE(state().showCounts);
        ui::headless::pressKey(dialog(), ui::VK_ESCAPE);
    });
    EXPECT_EQ(open(path), 0);
}

TEST_F(AnalysisWindowTest, AnUnreadableFileGivesAMessageOwnedByTheCounterWindowAndNoWindow) {
    struct Case {
        const char* name;
        std::function<std::string()> make;
        const char* reason;
    };
    const Case cases[] = {
        {"deleted", [&] { return (dir_ / "gone.txt").string(); }, "No such file"},
        {"a directory",
         [&] {
             fs::create_directories(dir_ / "folder.txt");
             return (dir_ / "folder.txt").string();
         },
         "directory"},
    };
    for (const Case& c : cases) {
        const std::string path = c.make();
        const std::size_t boxesBefore = ui::headless::messageBoxes().size();
        // load is called directly because open asks for the file's size first, and file_size
        // throws for a missing file. The 10 belongs to no file here; the failure has to come from
        // the reading.
        window_->load(path, 10);
        EXPECT_EQ(window_->run(owner_), -1) << c.name;
        ASSERT_EQ(ui::headless::messageBoxes().size(), boxesBefore + 1) << c.name;
        const auto& box = ui::headless::messageBoxes().back();
        // No dialog exists yet to own the box, so it belongs to the window the analysis was
        // started from.
        EXPECT_EQ(box.owner, owner_);
        EXPECT_NE(box.text.find(path), std::string::npos) << "names the file: " << box.text;
        EXPECT_NE(box.text.find(c.reason), std::string::npos) << box.text;
        EXPECT_EQ(analyzed_, 0);
        EXPECT_EQ(ui::headless::windows().size(), 1u) << "no window opened";
        EXPECT_TRUE(ui::isWindowEnabled(owner_));
    }
}

TEST_F(AnalysisWindowTest, AFileWithoutReadPermissionIsNamedWithTheReason) {
    // Permission bits do not stop root, so the reading would succeed and there would be no message
    // to check.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    // The file can still be removed at the end: deleting needs rights on the directory, not on the
    // file.
    const std::string path = write("locked.txt", "a\n");
    ::chmod(path.c_str(), 0);
    window_->load(path, 2);
    EXPECT_EQ(window_->run(owner_), -1);
    ASSERT_FALSE(ui::headless::messageBoxes().empty());
    EXPECT_NE(ui::headless::messageBoxes().back().text.find("Permission denied"),
              std::string::npos);
}

TEST_F(AnalysisWindowTest, TheImageHoldsExactlyTheBytesReadWhateverTheStatusSaid) {
    // A file of the proc file system says it is empty and still has bytes.
    then([&] {
        const FileImage& image = window_->fileImage();
        ASSERT_GT(image.size, 0u);
        // Eight bytes follow the text. With 1000 bytes read, the buffer holds 1008, with 0 at
        // 1000, CR at 1001 and LF at 1002. The size must be the count read, not the 0 passed to
        // load.
        EXPECT_EQ(image.bytes.size(), image.size + 8);
        EXPECT_EQ(image.bytes[image.size], '\0');
        EXPECT_EQ(image.bytes[image.size + 1], '\x0D');
        EXPECT_EQ(image.bytes[image.size + 2], '\x0A');
        ui::headless::pressKey(dialog(), ui::VK_ESCAPE);
    });
    window_->load("/proc/self/status", 0);
    EXPECT_EQ(window_->run(owner_), 0);
}

} // namespace
} // namespace qelvon::testing
