#include "analysis_window/analysis_window.h"

#include "analysis/analyzer/analyzer_pool.h"
#include "analysis_window/analysis_renderer.h"
#include "analysis_window/build_progress.h"
#include "analysis_window/progress_overlay.h"
#include "common/display_path.h"
#include "platform/text/cp932.h"
#include "platform/ui/device_context.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input_method.h"
#include "platform/ui/message_loop.h"
#include "resources/resources.h"

#include <malloc.h>
#include <new>

namespace qelvon {

namespace {

constexpr std::uintptr_t kBlinkTimer = 1;
constexpr unsigned kBlinkPeriodMs = 777;
// The search button ends at x 559: no client area is made narrower.
constexpr int kLeastClientWidth = 560;

constexpr char kTitleMiddle[] = " - MorphologicalAnalysis - ";
// "ウインドウサイズは自由に変えられます、マウスホイールで解析行を変更出来ます。"
constexpr char kTitleHint[] =
    "\x83"
    "E\x83"
    "C\x83\x93\x83h\x83"
    "E\x83T\x83"
    "C\x83Y\x82\xcd\x8e\xa9\x97R\x82\xc9\x95\xcf\x82\xa6\x82\xe7\x82\xea\x82\xdc\x82\xb7\x81"
    "A\x83}\x83"
    "E\x83X\x83z\x83"
    "C\x81[\x83\x8b\x82\xc5\x89\xf0\x90\xcd\x8ds\x82\xf0\x95\xcf\x8dX\x8fo\x97\x88\x82\xdc\x82\xb7"
    "\x81"
    "B";
// " 字を〓に置換"
constexpr char kReplacedNote[] = " \x8e\x9a\x82\xf0\x81\xac\x82\xc9\x92\x75\x8a\xb7";
// " 文を解析できず": after the count of pieces the analyzer failed on twice,
// kept as sentences without tokens.
constexpr char kUnanalysedNote[] = " \x95\xb6\x82\xf0\x89\xf0\x90\xcd\x82\xc5\x82\xab\x82\xb8";
// " 文は解析結果が空": after the count of pieces with text for which the
// analyzer gave no token (its words are missing from the lists).
constexpr char kTokenlessNote[] =
    " \x95\xb6\x82\xcd\x89\xf0\x90\xcd\x8c\x8b\x89\xca\x82\xaa\x8b\xf3";
// " 飯を盛る陶磁器 "
constexpr char kHelpCaption[] = " \x94\xd1\x82\xf0\x90\xb7\x82\xe9\x93\xa9\x8e\xa5\x8a\xed ";
// いい茶碗だ。だが、何と平凡極まる代物だ。/ 当たり前の物。/ 世にも簡潔なる茶碗。/
// それは平凡極まる代物だ。/ これが、天下の名器「大名物」であるのだ。
constexpr char kHelpText[] =
    "\r\n\x82\xa2\x82\xa2\x92\x83\x98q\x82\xbe\x81"
    "B\x82\xbe\x82\xaa\x81"
    "A\x89\xbd\x82\xc6\x95\xbd\x96}\x8b\xc9\x82\xdc\x82\xe9\x91\xe3\x95\xa8\x82\xbe\x81"
    "B\r\n\r\n\x93\x96\x82\xbd\x82\xe8\x91O\x82\xcc\x95\xa8\x81"
    "B\r\n\x90\xa2\x82\xc9\x82\xe0\x8a\xc8\x8c\x89\x82\xc8\x82\xe9\x92\x83\x98q\x81"
    "B\r\n\x82\xbb\x82\xea\x82\xcd\x95\xbd\x96}\x8b\xc9\x82\xdc\x82\xe9\x91\xe3\x95\xa8\x82\xbe\x81"
    "B\r\n\r\n\x82\xb1\x82\xea\x82\xaa\x81"
    "A\x93V\x89\xba\x82\xcc\x96\xbc\x8a\xed\x81u\x91\xe5\x96\xbc\x95\xa8\x81v\x82\xc5\x82\xa0\x82"
    "\xe9"
    "\x82\xcc\x82\xbe\x81"
    "B\r\n";
// "Shift_JISにない文字は入力できません:", followed by their code points.
// " - QELVON_JOBSが1から16の数でないため既定のN並列で解析": the variable asks
// for no worker count the analysis can use, and the default is used.
constexpr char kJobsNoticeFormat[] =
    " - QELVON_JOBS\x82\xaa%d\x82\xa9\x82\xe7%d\x82\xcc\x90\x94\x82\xc5\x82\xc8\x82\xa2\x82"
    "\xbd\x82\xdf\x8a\xf9\x92\xe8\x82\xcc%d\x95\xc0\x97\xf1\x82\xc5\x89\xf0\x90\xcd";
constexpr char kLeftOutNotice[] =
    "Shift_JIS\x82\xc9\x82\xc8\x82\xa2\x95\xb6\x8e\x9a\x82\xcd\x93\xfc\x97\xcd\x82\xc5\x82\xab"
    "\x82\xdc\x82\xb9\x82\xf1:";
constexpr std::size_t kLeftOutNamed = 8;
constexpr char kMessageCaption[] = "Qelvon";
// "ファイルを読めないため、解析ウインドウを開けません。"
constexpr char kUnreadableFile[] =
    "\x83t\x83@\x83"
    "C\x83\x8b\x82\xf0\x93\xc7\x82\xdf\x82\xc8\x82\xa2\x82\xbd\x82\xdf\x81"
    "A\x89\xf0\x90\xcd\x83"
    "E\x83"
    "C\x83\x93\x83h\x83"
    "E\x82\xf0\x8aJ\x82\xaf\x82\xdc\x82\xb9\x82\xf1\x81"
    "B";
// "メモリが足りないため、解析を続けられません。"
constexpr char kOutOfMemory[] =
    "\x83\x81\x83\x82\x83\x8a\x82\xaa\x91\xab\x82\xe8\x82\xc8\x82\xa2\x82\xbd\x82\xdf\x81"
    "A\x89\xf0\x90\xcd\x82\xf0\x91\xb1\x82\xaf\x82\xe7\x82\xea\x82\xdc\x82\xb9\x82\xf1\x81"
    "B";

// The analyzer's name in the window's messages: "茶筌", or "MeCab".
constexpr char kChasenName[] = "\x92\x83\xe2\xa3"; // 茶筌
// "を起動できないため、解析を始められません。" after the name, followed by why.
constexpr char kAnalyzerFailed[] =
    "\x82\xf0\x8bN\x93\xae\x82\xc5\x82\xab\x82\xc8\x82\xa2\x82\xbd\x82\xdf\x81"
    "A\x89\xf0\x90\xcd\x82\xf0\x8en\x82\xdf\x82\xe7\x82\xea\x82\xdc\x82\xb9\x82\xf1\x81"
    "B";
// "が動かなくなったため、解析を続けられません。" after the name, followed by why.
constexpr char kAnalyzerStopped[] =
    "\x82\xaa\x93\xae\x82\xa9\x82\xc8\x82\xad\x82\xc8\x82\xc1\x82\xbd\x82\xbd"
    "\x82\xdf\x81"
    "A\x89\xf0\x90\xcd\x82\xf0\x91\xb1\x82\xaf\x82\xe7\x82\xea\x82\xdc\x82\xb9\x82\xf1\x81"
    "B";

// What the window says when the build did not give a corpus; empty when
// it did.
std::string buildFailureText(const BuildOutcome& outcome, AnalyzerKind kind) {
    switch (outcome.status) {
    case BuildStatus::Built:
    case BuildStatus::Cancelled: // the user ended it: nothing to say
        break;
    case BuildStatus::AnalyzerFailed:
    case BuildStatus::AnalyzerStopped:
        return std::string(kind == AnalyzerKind::MeCab ? "MeCab" : kChasenName) +
               (outcome.status == BuildStatus::AnalyzerFailed ? kAnalyzerFailed
                                                              : kAnalyzerStopped) +
               "\r\n" +
               text::utf8ToCp932(displayText(outcome.analyzerError), text::Invalid::Replace);
    case BuildStatus::OutOfMemory:
        return kOutOfMemory;
    }
    return {};
}

// The size from which the allocator maps memory of its own for a block.
constexpr int kLargeBlock = 64 * 1024;

} // namespace

AnalysisWindow::AnalysisWindow(const AnalysisWindowSetting& setting) : setting_(setting) {}

bool AnalysisWindow::load(const std::string& path, std::uint64_t statusSize) {
    // Blocks of 64 KB and more come straight from the system and go back
    // to it when freed. glibc would otherwise raise this threshold after the
    // first large block is freed, and from the second opening on the
    // corpus's large blocks would come from the heap and stay there after
    // the close.
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    statusSize_ = statusSize;
    loadError_.clear();
    loadOutOfMemory_ = false;
    try {
        loaded_ = readFileImage(path, fileImage_, loadError_, setting_.encoding);
    } catch (const std::bad_alloc&) {
        // A file larger than the memory the program may use (a large or
        // sparse file, a limit on the address space): the window says so
        // instead of the program ending on it.
        fileImage_ = FileImage{};
        loadError_ = "not enough memory for " + path;
        loadOutOfMemory_ = true;
        loaded_ = false;
    }
    return loaded_;
}

std::intptr_t AnalysisWindow::run(ui::Window owner) {
    // The file is read before the window exists: a file that is gone, has
    // become a directory or cannot be read any more opens no window on a
    // stale or invented image, and the user is told why.
    if (!loaded_) {
        const std::string text = loadOutOfMemory_ ? std::string(kOutOfMemory)
                                                  : std::string(kUnreadableFile) + "\r\n" +
                                                        text::utf8ToCp932(displayText(loadError_),
                                                                          text::Invalid::Replace);
        ui::messageBox(owner, text, kMessageCaption);
        return -1;
    }
    const std::intptr_t result =
        ui::dialogBox(resources::dialogTemplate(resources::kAnalysisDialogId), owner,
                      [this](ui::Window w, unsigned m, ui::WParam wp, ui::LParam lp) {
                          return procedure(w, m, wp, lp);
                      });
    close(); // a loop that ended without a close (the program quits) releases too
    window_ = ui::kNoWindow;
    loaded_ = false; // the close released the file image
    return result;
}

ui::LResult AnalysisWindow::procedure(ui::Window window, unsigned message, ui::WParam wParam,
                                      ui::LParam lParam) {
    // Every message restarts the blink timer, so it ticks only after 777 ms
    // without any message.
    if (timerId_ != 0) {
        ui::killTimer(window, kBlinkTimer);
    }
    timerId_ = ui::setTimer(window, kBlinkTimer, kBlinkPeriodMs);
    switch (message) {
    case ui::WM_INITDIALOG:
        initialise(window);
        return 1;
    case ui::WM_PAINT:
        paint();
        break;
    case ui::WM_SIZE:
    case ui::WM_ACTIVATEAPP:
        requestPaint(kRequestEverything);
        break;
    case ui::WM_HELP:
        showHelpPicture();
        break;
    case ui::WM_CLOSE:
    case ui::WM_DESTROY:
        close();
        break;
    case ui::WM_TIMER:
        ++timerTicks_;
        blinkCaret();
        break;
    case ui::WM_IME_COMPOSITION:
        insertComposition();
        break;
    case ui::WM_MOUSEMOVE:
        onMouseMove(ui::pointOf(lParam));
        break;
    case ui::WM_LBUTTONDOWN:
        onButtonDown(ui::pointOf(lParam));
        break;
    case ui::WM_LBUTTONUP:
        onButtonUp(ui::pointOf(lParam));
        break;
    case ui::WM_LBUTTONDBLCLK:
        onDoubleClick(ui::pointOf(lParam));
        break;
    case ui::WM_MOUSEWHEEL:
        onWheel(ui::wheelTurnOf(wParam));
        break;
    case ui::WM_GETDLGCODE:
        onKey(ui::keyCodeOf(wParam));
        break;
    default:
        break;
    }
    return 0;
}

void AnalysisWindow::initialise(ui::Window window) {
    window_ = window;
    closed_ = false;
    corpus_ = Corpus{};
    buildOutcome_ = BuildOutcome{};
    search_ = SearchState{};
    ui::setClassIcon(window, ui::IconSize::Large, resources::icon(resources::kAnalysisIconId, 32));
    noticeInTitle_ = false;
    showTitle();
    gfx::Rect client = ui::getClientRect(window);
    if (client.width() < kLeastClientWidth) {
        ui::setClientSize(window, kLeastClientWidth, client.height());
        client = ui::getClientRect(window);
    }
    viewState_ = initialViewState(client.height());
    // The input method is on only while the search view shows the edit box
    // (showView); the standard view opens, where keys are commands.
    ui::immEnableTextInput(window, viewState_.viewMode == kSearchView);
    tellInputMethod();
}

void AnalysisWindow::showTitle() {
    std::string title(setting_.analyzer.label());
    if (fileImage_.replacedCount > 0) {
        // How many characters of a file in another encoding CP932 has no
        // code for: the analysis sees the geta mark in their place.
        title += textBuffer_.format(" - %lld%s", static_cast<long long>(fileImage_.replacedCount),
                                    kReplacedNote);
    }
    if (corpus_.unanalysedCount > 0) {
        // Pieces the analyzer failed on twice: they are sentences without
        // tokens, and the term lists miss their words.
        title += textBuffer_.format(" - %lld%s", static_cast<long long>(corpus_.unanalysedCount),
                                    kUnanalysedNote);
    }
    if (corpus_.tokenlessCount > 0) {
        title += textBuffer_.format(" - %lld%s", static_cast<long long>(corpus_.tokenlessCount),
                                    kTokenlessNote);
    }
    if (setting_.analyzer.isLibrary() && jobsFromEnvironment() == 0) {
        // The commands refuse such a QELVON_JOBS; the window is not to be
        // blocked by it, and says what it does instead.
        title += textBuffer_.format(kJobsNoticeFormat, 1, kMaxJobs, defaultJobCount());
    }
    title_ = title + kTitleMiddle + kTitleHint;
    if (!noticeInTitle_) {
        ui::setWindowText(window_, title_.c_str());
    }
}

gfx::Size AnalysisWindow::clientSize() const {
    const gfx::Rect r = ui::getClientRect(window_);
    return {r.width(), r.height()};
}

void AnalysisWindow::requestPaint(std::uint8_t what) {
    // What was asked before stays asked: the paint covers both.
    viewState_.pendingPaint |= what;
    ui::postMessage(window_, ui::WM_PAINT, 0, 0);
}

void AnalysisWindow::paint() {
    if (closed_) {
        return;
    }
    if (!corpus_.built) {
        try {
            buildOutcome_ = buildCorpusWithOverlay();
        } catch (const std::bad_alloc&) {
            buildOutcome_ = BuildOutcome{};
            buildOutcome_.status = BuildStatus::OutOfMemory;
        }
        if (buildOutcome_.status == BuildStatus::Cancelled) {
            close(); // Esc or the close box came during the build
            return;
        }
        const std::string failure = buildFailureText(buildOutcome_, setting_.analyzer.kind());
        if (!failure.empty()) {
            // Nothing to show: the user is told why, and the window goes.
            corpus_ = Corpus{};
            ui::messageBox(window_, failure, kMessageCaption);
            close();
            return;
        }
        if (corpus_.unanalysedCount > 0 || corpus_.tokenlessCount > 0) {
            showTitle();
        }
        // The overlay covered the whole client area: everything is painted
        // again.
        viewState_.pendingPaint |= kRequestEverything;
    }
    if (viewState_.pendingPaint == kRequestNothing) {
        return; // a second paint message for what the first one painted
    }
    ui::WindowDC dc = ui::getDC(window_);
    if (dc) {
        paintStaged(*dc, setting_.theme, viewState_, corpus_, search_, clientSize());
    }
}

BuildOutcome AnalysisWindow::buildCorpusWithOverlay() {
    ui::WindowDC dc = ui::getDC(window_);
    const gfx::Size client = clientSize();
    const BuildProgressBar bar(fileImage_.size);
    int drawnLength = -1;
    auto progress = [&](BuildPhase phase, double fraction) {
        if (!dc) {
            return;
        }
        if (phase == BuildPhase::Sorting) {
            showProgress(*dc, setting_.theme, client, progressRect_, kProgressMessage, 0,
                         kSortingText);
        } else if (fraction == 0.0) {
            showProgress(*dc, setting_.theme, client, progressRect_, kProgressEmptyBar, 0,
                         kSplittingText);
        } else if (const int length = bar.lengthAt(fraction); length > drawnLength) {
            showProgress(*dc, setting_.theme, client, progressRect_, kProgressFill, length, {});
            drawnLength = length;
        }
        // Presents when a frame interval has passed since the last present.
        dc->flush();
    };
    // Esc and the close box end the build at once, and then the window:
    // the build runs inside this message, so the input that ends it is
    // looked for in the queue (it stays there, for the window to take).
    auto endRequested = [this] {
        return ui::isMessageWaiting(window_, [](const ui::Message& m) {
            return (m.message == ui::WM_KEYDOWN && m.wParam == ui::VK_ESCAPE) ||
                   m.message == ui::WM_CLOSE;
        });
    };
    BuildOutcome outcome =
        qelvon::buildCorpus(corpus_, fileImage_, static_cast<long long>(statusSize_), progress,
                            setting_.analyzer, analysisPoolOptions(), endRequested);
    if (outcome.status == BuildStatus::Built) {
        // A file without a single sentence is built (and so analysed) once
        // all the same.
        corpus_.built = true;
    }
    return outcome;
}

void AnalysisWindow::showHelpPicture() {
    if (setting_.eggShown) {
        return;
    }
    ui::messageBox(window_, kHelpText, kHelpCaption);
    // The name plate goes across the bowl, its mask across the mask, in the
    // logo itself: it stays for the rest of the run.
    using namespace resources;
    gfx::DeviceContext& logo = *setting_.theme.logoDC;
    logo.bitBlt(0, kLogoPlateOverRow, kLogoWidth, kLogoPlateRows, logo, 0, kLogoPlateTop,
                gfx::RasterOp::Copy);
    logo.bitBlt(0, kLogoMaskTop + kLogoPlateOverRow, kLogoWidth, kLogoPlateRows, logo, 0,
                kLogoPlateMaskTop, gfx::RasterOp::Copy);
    requestPaint(kRequestLogo);
    setting_.eggShown = true;
}

void AnalysisWindow::showLeftOutNotice(const std::vector<char32_t>& leftOut) {
    if (leftOut.empty()) {
        if (noticeInTitle_) {
            noticeInTitle_ = false;
            ui::setWindowText(window_, title_.c_str());
        }
        return;
    }
    // The notice takes the place of the hint, and goes at the next change
    // of the text. The characters themselves cannot be shown in a CP932
    // title: their code points are.
    std::string title = std::string(setting_.analyzer.label()) + kTitleMiddle + kLeftOutNotice;
    for (std::size_t i = 0; i < leftOut.size() && i < kLeftOutNamed; ++i) {
        title += textBuffer_.format(" U+%04X", static_cast<unsigned>(leftOut[i]));
    }
    if (leftOut.size() > kLeftOutNamed) {
        title += " ...";
    }
    noticeInTitle_ = true;
    ui::setWindowText(window_, title.c_str());
}

void AnalysisWindow::close() {
    if (closed_) {
        return; // released already: WM_DESTROY follows every close
    }
    closed_ = true;
    corpus_ = Corpus{};
    fileImage_ = FileImage{};
    search_ = SearchState{};
    viewState_.searchText = std::string();
    // Give the freed corpus back to the system, not only to the allocator.
    malloc_trim(0);
    if (window_ != ui::kNoWindow) {
        ui::endDialog(window_, 0);
    }
}

std::intptr_t openAnalysisWindow(ui::Window owner, const AnalysisWindowSetting& setting,
                                 const std::string& path, std::uint64_t statusSize) {
    AnalysisWindow window(setting);
    window.load(path, statusSize);
    return window.run(owner);
}

} // namespace qelvon
