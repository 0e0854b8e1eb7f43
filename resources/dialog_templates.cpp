// The two dialog templates: the analysis window and the spectrum window.
#include "resources/resources.h"

namespace qelvon::resources {

namespace {

constexpr char kUiGothic[] = "MS UI Gothic";
constexpr int kDefaultCharSet = 1;
constexpr int kLanguageJapanese = 0x0411;

// The analysis window: a resizable, maximizable frame with a system menu,
// centred and brought to the front; it has no controls and gets its title
// when it opens.
ui::DialogTemplate analysisDialog() {
    ui::DialogTemplate t;
    t.exStyle = ui::kExStyleNoParentNotify;
    t.style = ui::kStyleCaption | ui::kStyleSysMenu | ui::kStyleThickFrame | ui::kStyleMaximizeBox |
              ui::kDialogCenter | ui::kDialogSetForeground | ui::kDialogNoIdleMessage |
              ui::kDialogSetFont;
    t.x = 0;
    t.y = 0;
    t.cx = 511;
    t.cy = 255;
    t.title = "";
    t.fontPoints = 9;
    t.fontFace = kUiGothic;
    t.fontWeight = 0;
    t.fontItalic = false;
    t.fontCharSet = kDefaultCharSet;
    t.languageId = kLanguageJapanese;
    return t;
}

// The spectrum window: a small fixed frame with a caption but no system
// menu (so no close box), and the one push button that closes it.
ui::DialogTemplate spectrumDialog() {
    ui::DialogTemplate t;
    t.exStyle = ui::kExStyleNoParentNotify;
    t.style = ui::kStyleCaption | ui::kDialogModalFrame | ui::kDialogSetFont | ui::kDialogCenter |
              ui::kDialogSetForeground | ui::kDialogNoIdleMessage;
    t.x = 0;
    t.y = 0;
    t.cx = 151;
    t.cy = 65;
    t.title = " Spectre";
    t.fontPoints = 9;
    t.fontFace = kUiGothic;
    t.fontWeight = 0;
    t.fontItalic = false;
    t.fontCharSet = kDefaultCharSet;
    t.languageId = kLanguageJapanese;

    ui::ControlTemplate quit;
    quit.className = "BUTTON";
    quit.text = "\x8f\x49\x97\xb9"; // 終了
    quit.id = kSpectrumQuitButtonId;
    quit.x = 110;
    quit.y = 45;
    quit.cx = 35;
    quit.cy = 19;
    quit.style = ui::kStyleChild | ui::kStyleVisible | ui::kStyleTabStop | ui::kButtonPush;
    quit.exStyle = ui::kExStyleStaticEdge;
    t.controls.push_back(quit);
    return t;
}

} // namespace

const ui::DialogTemplate& dialogTemplate(int id) {
    static const ui::DialogTemplate analysis = analysisDialog();
    static const ui::DialogTemplate spectrum = spectrumDialog();
    static const ui::DialogTemplate none;
    switch (id) {
    case kAnalysisDialogId:
        return analysis;
    case kSpectrumDialogId:
        return spectrum;
    default:
        return none;
    }
}

} // namespace qelvon::resources
