// After any sequence of inputs, what the analysis window shows equals a
// fresh full paint of its state.
//
// Seeded random sequences of the window's inputs (pointer moves, clicks,
// double clicks, the wheel, the keys (K and B among them), Tab, F1, S and
// Esc on the spectrum window, new sizes
// from tiny to large, pastes and input-method commits of long texts, the
// editing keys, searches, the page keys, the caret's blink, activation) run
// on the headless backend over three fixtures: prose analysed by the real
// ChaSen, a table whose sentence numbers reach six digits and a text with
// long parts of speech, both through a stand-in analyzer. After every step
// the window's pixels are compared with a fresh full paint of the same
// state, corpus and search (fresh_paint.h). On a failure the test prints
// the fixture, the seed and the shortest failing sequence it finds by
// leaving out steps, each replayed in a new window.
//
// Two things are drawn on purpose outside any paint of the state, and each
// may show or not, as a whole: the caret's block, which the timer inverts
// in the search view, and the accent outline of the search view's control
// under the pointer, which the hover draws. Everything else must match.
//
// QELVON_INVARIANT_RUNS (seeds per fixture, 5 by default), _STEPS (steps
// per sequence, 80), _SEED (one seed alone) and _SHRINK_SECONDS (20) ask
// for longer or other runs; QELVON_INVARIANT_PICTURES names a folder for
// the pictures of a failing step.
#include "analysis/analyzer/analyzer_binding.h"
#include "analysis_window/analysis_window.h"
#include "analysis_window/control_painters.h"
#include "analysis_window/edit_box.h"
#include "platform/text/cp932.h"
#include "platform/ui/headless.h"
#include "platform/ui/ui.h"
#include "spectrum/spectrum_window.h"
#include "tests/analysis_window/corpus_fixture.h"
#include "tests/analysis_window/fresh_paint.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace qelvon::testing {
namespace {

namespace fs = std::filesystem;

std::string sj(const std::string& utf8) {
    return text::utf8ToCp932(utf8, text::Invalid::Replace);
}

int environmentNumber(const char* name, int otherwise) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : otherwise;
}

// ---- The inputs ------------------------------------------------------

enum class Act {
    Move,     // the pointer to (a, b)
    Click,    // press and release at (a, b)
    Drag,     // press at (a, b), release at (a + 200, b + 100)
    Wheel,    // a notch at the pointer, a > 0 away from the user
    Key,      // virtual key a, b ms after the last
    Paste,    // Ctrl+V with text a of kTexts on the clipboard
    Commit,   // the input method commits text a of kTexts
    Resize,   // the client area a x b
    Blink,    // a timer tick of the caret
    Help,     // F1, and the box dismissed
    Spectrum, // S, and the spectrum window closed by Esc
    Activate, // this program inactive (a 0) or active (a 1)
    Double,   // a double click at (a, b)
};

struct Action {
    Act act;
    int a = 0;
    int b = 0;
};

// What is pasted or committed: terms of the fixtures, lists written with
// the separators users write, terms joined by +, long texts, characters
// CP932 lacks.
const std::vector<std::string> kTexts = {
    "の",
    "本屋",
    "助詞",
    "名詞",
    "が、へ",
    "猫，犬,の",
    "1000",
    "東京都\n千代田区\r\n",
    "川沿いの道を北へ歩いていくと、古い石橋の手前に小さな本屋がある。店の主人は七十を過ぎた男で、"
    "朝は九時に戸を開け、夕方の五時には必ず閉める。",
    std::string(700, 'x') + "あいうえお" + std::string(300, 'y'),
    "猫😺",
    "五段",
    "の+が",
    "名詞＋助詞,の",
    "C++",
};

const std::vector<unsigned> kKeys = {
    ui::VK_TAB, ui::VK_RETURN, ui::VK_BACK,   ui::VK_DELETE, ui::VK_LEFT, ui::VK_RIGHT,
    '5',        'N',           'Q',           ui::VK_PRIOR,  ui::VK_NEXT, ui::VK_HOME,
    ui::VK_END, ui::VK_TAB,    ui::VK_RETURN, 'K',           'B',         'K',
};

std::string keyName(unsigned key) {
    static const std::map<unsigned, std::string> names = {
        {ui::VK_TAB, "Tab"},       {ui::VK_RETURN, "Enter"},  {ui::VK_BACK, "Backspace"},
        {ui::VK_DELETE, "Delete"}, {ui::VK_LEFT, "Left"},     {ui::VK_RIGHT, "Right"},
        {ui::VK_PRIOR, "PageUp"},  {ui::VK_NEXT, "PageDown"}, {ui::VK_HOME, "Home"},
        {ui::VK_END, "End"}};
    auto found = names.find(key);
    return found != names.end() ? found->second : std::string(1, static_cast<char>(key));
}

std::string describe(const Action& x) {
    std::ostringstream out;
    switch (x.act) {
    case Act::Move:
        out << "move to (" << x.a << ", " << x.b << ")";
        break;
    case Act::Click:
        out << "click at (" << x.a << ", " << x.b << ")";
        break;
    case Act::Drag:
        out << "press at (" << x.a << ", " << x.b << "), release at (" << x.a + 200 << ", "
            << x.b + 100 << ")";
        break;
    case Act::Wheel:
        out << "wheel " << (x.a > 0 ? "away" : "towards");
        break;
    case Act::Key:
        out << "key " << keyName(static_cast<unsigned>(x.a)) << " after " << x.b << " ms";
        break;
    case Act::Paste:
        out << "paste text " << x.a;
        break;
    case Act::Commit:
        out << "commit text " << x.a;
        break;
    case Act::Resize:
        out << "resize to " << x.a << " x " << x.b;
        break;
    case Act::Blink:
        out << "caret tick";
        break;
    case Act::Help:
        out << "F1 and the box dismissed";
        break;
    case Act::Spectrum:
        out << "S and Esc on the spectrum window";
        break;
    case Act::Activate:
        out << (x.a ? "activate" : "deactivate");
        break;
    case Act::Double:
        out << "double click at (" << x.a << ", " << x.b << ")";
        break;
    }
    return out.str();
}

std::string describe(const std::vector<Action>& actions) {
    std::string out;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        out += "  " + std::to_string(i + 1) + ". " + describe(actions[i]) + "\n";
    }
    return out;
}

// A generator of its own, so that a seed gives the same sequence
// everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<std::uint32_t>(state_ >> 16);
    }
    int below(int n) { return n <= 1 ? 0 : static_cast<int>(next() % static_cast<unsigned>(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }

private:
    std::uint64_t state_;
};

// A point where something is: the tabs and their edges, the sort bar's
// halves, the search view's controls, the panes, outside the window.
gfx::Point somePoint(Random& r, gfx::Size client) {
    const int w = client.cx;
    const int h = client.cy;
    switch (r.below(14)) {
    case 0:
        return {r.between(1, 95), r.between(49, 63)}; // a list tab
    case 1:
        return {32 * r.between(0, 3), 56}; // a list tab's edge
    case 2:
        return {r.between(129, 191), r.between(49, 63)}; // a view tab
    case 3:
        return {r.between(5, 121), h - r.between(5, 17)}; // the sort bar
    case 4:
        return {r.between(256, 510), r.between(8, 24)}; // the edit box
    case 5:
        return {r.between(528, 558), r.between(9, 23)}; // the search button
    case 6:
        return {255 + 64 * r.below(3) + r.between(1, 7), r.between(34, 40)}; // a toggle
    case 7:
    case 8:
        return {r.between(0, 128), r.between(65, std::max(65, h - 1))}; // the left pane
    case 9:
    case 10:
    case 11:
        return {r.between(129, std::max(129, w - 1)), r.between(0, std::max(0, h - 1))};
    case 12:
        return {r.between(-40, -1), r.between(-20, h + 20)}; // left of the window
    default:
        return {r.between(0, w + 60), r.between(-30, h + 60)}; // anywhere, also outside
    }
}

gfx::Size someSize(Random& r) {
    switch (r.below(4)) {
    case 0:
        return {r.between(1, 200), r.between(1, 120)}; // tiny
    case 1:
        return {r.between(1000, 1700), r.between(650, 1100)}; // large
    default:
        return {r.between(560, 1000), r.between(250, 650)};
    }
}

std::vector<Action> someActions(std::uint64_t seed, int count) {
    Random r(seed);
    std::vector<Action> actions;
    gfx::Size client{766, 382};
    bool active = true;
    for (int i = 0; i < count; ++i) {
        const int pick = r.below(100);
        if (pick < 24) {
            const gfx::Point p = somePoint(r, client);
            actions.push_back({Act::Move, p.x, p.y});
        } else if (pick < 30) {
            const gfx::Point p = somePoint(r, client);
            const int kind = r.below(8);
            actions.push_back({kind < 2   ? Act::Drag
                               : kind < 5 ? Act::Double
                                          : Act::Click,
                               p.x, p.y});
        } else if (pick < 46) {
            actions.push_back({Act::Wheel, r.below(3) == 0 ? 120 : -120});
        } else if (pick < 66) {
            const int after = r.below(8) == 0 ? r.between(0, 99) : r.between(100, 160);
            actions.push_back({Act::Key,
                               static_cast<int>(kKeys[r.below(static_cast<int>(kKeys.size()))]),
                               after});
        } else if (pick < 71) {
            actions.push_back({Act::Paste, r.below(static_cast<int>(kTexts.size()))});
        } else if (pick < 75) {
            actions.push_back({Act::Commit, r.below(static_cast<int>(kTexts.size()))});
        } else if (pick < 83) {
            client = someSize(r);
            actions.push_back({Act::Resize, client.cx, client.cy});
        } else if (pick < 90) {
            actions.push_back({Act::Blink});
        } else if (pick < 92) {
            actions.push_back({Act::Help});
        } else if (pick < 95) {
            actions.push_back({Act::Spectrum});
        } else {
            active = !active;
            actions.push_back({Act::Activate, active ? 1 : 0});
        }
    }
    return actions;
}

// ---- The fixtures ----------------------------------------------------

// A stand-in analyzer that reads each piece as words separated by spaces,
// each word's fields from a table (unknown words are common nouns), and
// answers as ChaSen does: a line per token, then EOS.
struct Word {
    std::string pos;
    std::string type;
    std::string form;
};
using Lexicon = std::map<std::string, Word>;

std::string analyseWords(std::string_view piece, const Lexicon& lexicon) {
    std::string out;
    const std::string_view text = piece.substr(0, piece.find_first_of("\r\n"));
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t space = text.find(' ', start);
        if (space == std::string_view::npos) {
            space = text.size();
        }
        if (space > start) {
            const std::string surface(text.substr(start, space - start));
            auto found = lexicon.find(surface);
            const Word word =
                found != lexicon.end() ? found->second : Word{sj("名詞/一般"), "", ""};
            out += token(surface, surface, word.pos, word.type, word.form);
        }
        start = space + 1;
    }
    return out + "EOS\n";
}

struct Fixture {
    std::string name;
    std::string bytes; // the file, CP932
    bool realAnalyzer; // the real ChaSen, else the stand-in with lexicon
    Lexicon lexicon;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

Fixture proseFixture() {
    return {"prose", readFile("fixtures/prose.sjis"), true, {}};
}

// A table like the postal one: a code, a prefecture, a town per line, more
// than 100000 lines, so that sentence numbers have six digits.
Fixture sixDigitFixture() {
    Fixture f{"six-digit sentence numbers", {}, false, {}};
    const std::vector<std::string> prefectures = {sj("北海道"), sj("東京都"), sj("大阪府"),
                                                  sj("沖縄県")};
    const std::vector<std::string> towns = {sj("千代田"), sj("中央"), sj("港"),
                                            sj("新宿"),   sj("札幌"), sj("那覇")};
    for (const std::string& p : prefectures) {
        f.lexicon[p] = {sj("名詞/固有名詞/地域/一般"), "", ""};
    }
    for (const std::string& t : towns) {
        f.lexicon[t] = {sj("名詞/固有名詞/地域/一般"), "", ""};
    }
    f.bytes.reserve(3 << 20);
    for (int i = 0; i < 100123; ++i) {
        f.bytes += std::to_string(1000000 + i * 7) + " " + prefectures[i % prefectures.size()] +
                   " " + towns[(i / 3) % towns.size()] + "\n";
    }
    return f;
}

// Parts of speech of four levels and long conjugation types, the common
// ones counted more than 10000 times.
Fixture longPartsOfSpeechFixture() {
    Fixture f{"long parts of speech", {}, false, {}};
    f.lexicon = {
        {sj("山田"), {sj("名詞/固有名詞/人名/姓"), "", ""}},
        {sj("太郎"), {sj("名詞/固有名詞/人名/名"), "", ""}},
        {sj("横浜"), {sj("名詞/固有名詞/地域/一般"), "", ""}},
        {sj("の"), {sj("助詞/連体化"), "", ""}},
        {sj("が"), {sj("助詞/格助詞/一般"), "", ""}},
        {sj("へ"), {sj("助詞/格助詞/一般"), "", ""}},
        {sj("それ"), {sj("名詞/代名詞/一般"), "", ""}},
        {sj("こと"), {sj("名詞/非自立/一般"), "", ""}},
        {sj("行っ"), {sj("動詞/自立"), sj("五段・カ行促音便"), sj("連用タ接続")}},
        {sj("た"), {sj("助動詞"), sj("特殊・タ"), sj("基本形")}},
        {sj("美しかっ"), {sj("形容詞/自立"), sj("形容詞・アウオ段"), sj("連用タ接続")}},
        {sj("サ変接続名詞の長い長い長い長い名前"), {sj("名詞/サ変接続"), "", ""}},
    };
    const std::vector<std::string> lines = {
        sj("山田 の 太郎 が 横浜 へ 行っ た"),
        sj("それ が こと の 横浜 へ 美しかっ た"),
        sj("太郎 が 山田 へ 行っ た こと"),
        sj("サ変接続名詞の長い長い長い長い名前 が 美しかっ た"),
    };
    for (int i = 0; i < 5600; ++i) {
        f.bytes += lines[i % lines.size()] + "\n";
    }
    return f;
}

// ---- One run ---------------------------------------------------------

struct StepFailure {
    std::size_t step; // index of the action after which the picture was wrong
    PictureDifference difference;
    std::string what() const { return difference.describe(); }
};

bool overlap(const gfx::Rect& a, const gfx::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The pixels where another picture differs from the fresh one: they show
// either picture, each as a whole.
struct Alternative {
    std::string what;
    gfx::Bitmap picture;
};

// What the window may show besides the fresh paint: the caret's block in
// the search view, and the accent outline of the control under the
// pointer there.
std::vector<Alternative> alternativesOf(AnalysisWindow& window, const Theme& theme,
                                        const gfx::Bitmap& fresh) {
    std::vector<Alternative> out;
    const AnalysisViewState& s = window.viewState();
    if (s.viewMode != kSearchView) {
        return out;
    }
    if (s.caretBlink) {
        Alternative caret{"the caret", fresh};
        gfx::DeviceContext dc(caret.picture);
        invertCaret(dc, s);
        out.push_back(std::move(caret));
    }
    const ui::MousePoint pointer = ui::pointOf(static_cast<ui::LParam>(s.lastMouseParam));
    const auto rects = controlRects(s);
    for (int c = 0; c < kControlCount; ++c) {
        if (strictlyInside(rects[c], pointer.x, pointer.y)) {
            Alternative hover{"the hover outline", fresh};
            gfx::DeviceContext dc(hover.picture);
            drawControlOutline(dc, rects[c], theme.accentPen);
            out.push_back(std::move(hover));
        }
    }
    return out;
}

// How the window's picture differs from its state's fresh paint (no
// pixels when it does not).
PictureDifference checkPicture(AnalysisWindow& window, const Theme& theme,
                               const std::string& dumpAs) {
    const gfx::Bitmap& shown = ui::headless::pixels(window.window());
    const gfx::Bitmap fresh = freshPaint(window, theme);
    gfx::Bitmap expected = fresh;
    for (const Alternative& alternative : alternativesOf(window, theme, fresh)) {
        // The region where the alternative differs shows one of the two.
        bool asFresh = true;
        bool asAlternative = true;
        for (int y = 0; y < fresh.height(); ++y) {
            for (int x = 0; x < fresh.width(); ++x) {
                if (alternative.picture.at(x, y) != fresh.at(x, y)) {
                    asFresh = asFresh && shown.at(x, y) == fresh.at(x, y);
                    asAlternative = asAlternative && shown.at(x, y) == alternative.picture.at(x, y);
                }
            }
        }
        if (asAlternative && !asFresh) {
            for (int y = 0; y < fresh.height(); ++y) {
                for (int x = 0; x < fresh.width(); ++x) {
                    if (alternative.picture.at(x, y) != fresh.at(x, y)) {
                        expected.row(y)[x] = alternative.picture.at(x, y);
                    }
                }
            }
        }
    }
    const PictureDifference d = differenceOf(shown, expected);
    if (d.pixels != 0 && !dumpAs.empty()) {
        gfx::writePng(shown, dumpAs + "-shown.png");
        gfx::writePng(expected, dumpAs + "-fresh.png");
    }
    return d;
}

class Playback {
public:
    Playback(const Fixture& fixture, const std::string& path, const std::vector<Action>& actions)
        : fixture_(fixture), path_(path), actions_(actions) {}

    // Plays the actions in a window of its own, on a headless layer with a
    // Theme and an analyzer of its own, and gives the first step after
    // which the picture was wrong, if any (its pictures as dumpAs-N-shown
    // and -fresh.png when dumpAs is given).
    std::optional<StepFailure> play(const std::string& dumpAs = {}) {
        dumpAs_ = dumpAs;
        EXPECT_EQ(ui::initialize(true), ui::BackendKind::Headless);
        {
            Theme theme;
            bool eggShown = false;
            std::unique_ptr<AnalyzerBinding> analyzer =
                fixture_.realAnalyzer
                    ? AnalyzerBinding::findInstalled()
                    : AnalyzerBinding::standIn(AnalyzerKind::Newer, [this](std::string_view piece) {
                          return std::optional<std::string>(analyseWords(piece, fixture_.lexicon));
                      });
            AnalysisWindowSetting setting{
                theme, *analyzer, eggShown,
                [&theme](ui::Window owner, std::span<const std::int32_t> lengths) {
                    openSpectrumWindow(owner, theme, lengths);
                }};
            AnalysisWindow window(setting);
            theme_ = &theme;
            window_ = &window;
            ui::headless::whenIdle([this] { step(); });
            window.load(path_, fs::file_size(path_));
            window.run(ui::kNoWindow);
            if (!opened_ && !failure_) {
                ADD_FAILURE() << fixture_.name << ": the window did not open";
            }
        }
        ui::shutdown();
        return failure_;
    }

private:
    void again() {
        ui::headless::whenIdle([this] { step(); });
    }

    // One idle step: dismiss a box or the spectrum window, look at the
    // picture after the last action, give the next one.
    void step() {
        const ui::Window dialog = window_->window();
        if (ui::activeWindow() != dialog && ui::activeWindow() != ui::kNoWindow &&
            ui::isWindowEnabled(ui::activeWindow())) {
            if (++dismissals_ > 5) {
                ui::sendMessage(ui::activeWindow(), ui::WM_CLOSE, 0, 0);
            }
            ui::headless::advanceClock(200);
            ui::headless::pressKey(ui::activeWindow(), ui::VK_ESCAPE);
            again();
            return;
        }
        dismissals_ = 0;
        opened_ = true;
        if (given_ > 0) {
            const PictureDifference wrong = checkPicture(
                *window_, *theme_, dumpAs_.empty() ? "" : dumpAs_ + "-" + std::to_string(given_));
            if (wrong.pixels != 0) {
                failure_ = StepFailure{given_ - 1, wrong};
                close();
                return;
            }
        }
        if (given_ == actions_.size()) {
            close();
            return;
        }
        give(actions_[given_++]);
        again();
    }

    void close() {
        ui::headless::advanceClock(200);
        ui::headless::pressKey(window_->window(), ui::VK_ESCAPE);
    }

    void give(const Action& x) {
        const ui::Window w = window_->window();
        switch (x.act) {
        case Act::Move:
            ui::headless::moveMouse(w, x.a, x.b);
            break;
        case Act::Click:
            ui::headless::click(w, x.a, x.b);
            break;
        case Act::Drag:
            ui::headless::pressMouse(w, x.a, x.b);
            ui::headless::releaseMouse(w, x.a + 200, x.b + 100);
            break;
        case Act::Wheel:
            ui::headless::turnWheel(w, x.a);
            break;
        case Act::Key:
            ui::headless::advanceClock(static_cast<unsigned>(x.b));
            ui::headless::pressKey(w, static_cast<unsigned>(x.a));
            ui::headless::releaseKey(w, static_cast<unsigned>(x.a));
            break;
        case Act::Paste:
            ui::headless::setClipboardText(kTexts[static_cast<std::size_t>(x.a)]);
            ui::headless::advanceClock(150);
            ui::headless::pressKey(w, ui::VK_CONTROL);
            ui::headless::pressKey(w, 'V');
            ui::headless::releaseKey(w, 'V');
            ui::headless::releaseKey(w, ui::VK_CONTROL);
            break;
        case Act::Commit:
            ui::headless::commitText(w, kTexts[static_cast<std::size_t>(x.a)]);
            break;
        case Act::Resize:
            ui::headless::resize(w, x.a, x.b);
            break;
        case Act::Blink:
            ui::headless::runFor(800);
            break;
        case Act::Help:
            ui::headless::advanceClock(150);
            ui::headless::pressKey(w, ui::VK_F1);
            break;
        case Act::Spectrum:
            ui::headless::advanceClock(150);
            ui::headless::pressKey(w, 'S');
            break;
        case Act::Activate:
            ui::headless::activateApp(x.a != 0);
            break;
        case Act::Double:
            ui::headless::advanceClock(600); // not the second press of an earlier click
            ui::headless::click(w, x.a, x.b);
            ui::headless::advanceClock(80);
            ui::headless::click(w, x.a, x.b);
            break;
        }
    }

    const Fixture& fixture_;
    std::string path_;
    const std::vector<Action>& actions_;
    std::string dumpAs_;
    const Theme* theme_ = nullptr;
    AnalysisWindow* window_ = nullptr;
    std::size_t given_ = 0;
    int dismissals_ = 0;
    bool opened_ = false;
    std::optional<StepFailure> failure_;
};

// ---- The test --------------------------------------------------------

// What the suite runs: so many seeds of so many steps per fixture, and at
// most so long shrinking what fails, within the test's time limit.
constexpr int kRuns = 5;
constexpr int kSteps = 80;
constexpr int kShrinkSeconds = 20;

class PictureInvariant : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("qelvon-invariant-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Plays the seeds' sequences on the fixture and reports each failing
    // one, shrunk while the time for shrinking lasts.
    void holds(const Fixture& fixture) {
        const std::string path = (dir_ / "fixture.txt").string();
        std::ofstream(path, std::ios::binary) << fixture.bytes;
        const int steps = environmentNumber("QELVON_INVARIANT_STEPS", kSteps);
        const int one = environmentNumber("QELVON_INVARIANT_SEED", 0);
        const int runs = one > 0 ? 1 : environmentNumber("QELVON_INVARIANT_RUNS", kRuns);
        const auto shrinkUntil = std::chrono::steady_clock::now() +
                                 std::chrono::seconds(environmentNumber(
                                     "QELVON_INVARIANT_SHRINK_SECONDS", kShrinkSeconds));
        const char* pictures = std::getenv("QELVON_INVARIANT_PICTURES");
        for (int k = 0; k < runs; ++k) {
            const std::uint64_t seed = one > 0 ? static_cast<std::uint64_t>(one) : 1 + k;
            const std::vector<Action> actions = someActions(seed, steps);
            const std::optional<StepFailure> failure = Playback(fixture, path, actions).play();
            if (!failure) {
                continue;
            }
            bool shortest = false;
            const std::vector<Action> shrunk =
                shrink(fixture, path, actions, *failure, shrinkUntil, shortest);
            const std::optional<StepFailure> last =
                Playback(fixture, path, shrunk)
                    .play(pictures ? std::string(pictures) + "/seed" + std::to_string(seed) : "");
            ADD_FAILURE() << fixture.name << ", seed " << seed << ": after step "
                          << failure->step + 1 << " of " << actions.size()
                          << " the window differs from a fresh paint of its state ("
                          << failure->what() << ").\n"
                          << (shortest ? "The shortest sequence found that fails there ("
                                       : "A shorter sequence that fails there (shrinking ran "
                                         "out of time; ")
                          << shrunk.size() << " steps), failing after step "
                          << (last ? last->step + 1 : 0) << " ("
                          << (last ? last->what() : "it passed when played again") << "):\n"
                          << describe(shrunk) << "Play it again with QELVON_INVARIANT_SEED=" << seed
                          << ".";
        }
    }

    // Leaves out ever smaller runs of steps while the rest still fails in
    // the same place (a difference that overlaps the first one's), until
    // no single step can go (shortest) or the time is up.
    std::vector<Action> shrink(const Fixture& fixture, const std::string& path,
                               const std::vector<Action>& actions, const StepFailure& failure,
                               std::chrono::steady_clock::time_point until, bool& shortest) {
        std::vector<Action> best(actions.begin(),
                                 actions.begin() + static_cast<long>(failure.step) + 1);
        shortest = false;
        std::size_t chunk = std::max<std::size_t>(best.size() / 2, 1);
        for (;;) {
            bool removed = false;
            for (std::size_t i = 0; i < best.size() && best.size() > 1;) {
                if (std::chrono::steady_clock::now() > until) {
                    return best;
                }
                std::vector<Action> candidate = best;
                candidate.erase(candidate.begin() + static_cast<long>(i),
                                candidate.begin() +
                                    static_cast<long>(std::min(i + chunk, best.size())));
                const auto f = Playback(fixture, path, candidate).play();
                if (f && overlap(f->difference.bounds, failure.difference.bounds)) {
                    candidate.resize(f->step + 1);
                    best = std::move(candidate);
                    removed = true;
                } else {
                    i += chunk;
                }
            }
            if (chunk == 1 && !removed) {
                shortest = true;
                return best;
            }
            chunk = std::max<std::size_t>(chunk / 2, 1);
        }
    }

    fs::path dir_;
};

TEST_F(PictureInvariant, HoldsOverProseAnalysedByChasen) {
    holds(proseFixture());
}

TEST_F(PictureInvariant, HoldsOverSixDigitSentenceNumbers) {
    holds(sixDigitFixture());
}

TEST_F(PictureInvariant, HoldsOverLongPartsOfSpeech) {
    holds(longPartsOfSpeechFixture());
}

} // namespace
} // namespace qelvon::testing
