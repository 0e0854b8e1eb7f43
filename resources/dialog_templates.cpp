// The two dialog templates: the analysis window and the spectrum window.
#include "resources/resources.h"

#include <cstdint>
#include <string>
#include <utility>

namespace qelvon::resources {

namespace {

constexpr char kUiGothic[] = "MS UI Gothic";
constexpr int kDefaultCharSet = 1;
constexpr int kLanguageJapanese = 0x0411;

// Both windows are Japanese dialogs at (0, 0), which the centring style
// moves, in the 9-point UI font, and neither tells its owner of its
// children's creation.
ui::DialogTemplate dialogFrame(std::uint32_t style, int width, int height, std::string title) {
    ui::DialogTemplate t;
    t.exStyle = ui::kExStyleNoParentNotify;
    t.style = style;
    t.x = 0;
    t.y = 0;
    t.cx = width;
    t.cy = height;
    t.title = std::move(title);
    t.fontPoints = 9;
    t.fontFace = kUiGothic;
    t.fontWeight = 0;
    t.fontItalic = false;
    t.fontCharSet = kDefaultCharSet;
    t.languageId = kLanguageJapanese;
    return t;
}

// The analysis window: a resizable, maximizable frame with a system menu,
// centred and brought to the front; it has no controls and gets its title
// when it opens.
ui::DialogTemplate analysisDialog() {
    return dialogFrame(ui::kStyleCaption | ui::kStyleSysMenu | ui::kStyleThickFrame |
                           ui::kStyleMaximizeBox | ui::kDialogCenter | ui::kDialogSetForeground |
                           ui::kDialogNoIdleMessage | ui::kDialogSetFont,
                       511, 255, "");
}

// The spectrum window: a small fixed frame with a caption but no system
// menu (so no close box), and the one push button that closes it.
ui::DialogTemplate spectrumDialog() {
    ui::DialogTemplate t =
        dialogFrame(ui::kStyleCaption | ui::kDialogModalFrame | ui::kDialogSetFont |
                        ui::kDialogCenter | ui::kDialogSetForeground | ui::kDialogNoIdleMessage,
                    151, 65, " Spectre");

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
