/*
 * Runs a modal dialog by forwarding its messages through a lambda to one object that holds the
 * window's state. The first paint computes the bins from the piece lengths; later paints and
 * pointer moves reuse them. spectrumReady_ is the gate between the two: it is set only after bins_
 * is filled, and the readout draws nothing while it is false. Closing by command or destroying the
 * window both drop the bins and clear the flag.
 */
#include "spectrum/spectrum_window.h"

#include "platform/ui/device_context.h"
#include "platform/ui/dialog.h"
#include "resources/resources.h"
#include "spectrum/spectrum_layout.h"
#include "spectrum/spectrum_painters.h"

namespace qelvon {

std::intptr_t openSpectrumWindow(ui::Window owner, const Theme& theme,
                                 std::span<const std::int32_t> pieceLengths) {
    // The dialog's lambda keeps this object's address, so the object must outlive the dialog. A
    // local is enough because the modal run returns only after the window has closed.
    SpectrumWindow window(theme, pieceLengths);
    return window.run(owner);
}

// Keeps a reference to the theme and a view of the lengths, so the caller's theme and lengths must
// both stay alive until run returns.
SpectrumWindow::SpectrumWindow(const Theme& theme, std::span<const std::int32_t> pieceLengths)
    : theme_(theme), pieceLengths_(pieceLengths) {}

std::intptr_t SpectrumWindow::run(ui::Window owner) {
    return ui::dialogBox(
        resources::dialogTemplate(resources::kSpectrumDialogId), owner,
        [this](ui::Window window, unsigned message, ui::WParam wParam, ui::LParam lParam) {
            return procedure(window, message, wParam, lParam);
        });
}

ui::LResult SpectrumWindow::procedure(ui::Window window, unsigned message, ui::WParam wParam,
                                      ui::LParam lParam) {
    switch (message) {
    case ui::WM_INITDIALOG:
        // Every opening computes again, from the lengths of that moment.
        spectrumReady_ = false;
        fitClientArea(window);
        return 1;
    case ui::WM_PAINT:
        paintSpectrum(window);
        return 0;
    case ui::WM_MOUSEMOVE:
        // The x unsigned: a pointer left of the window (while a button is
        // held) is far right of the graph and shows nothing.
        showReadout(window, ui::pointOf(lParam).x);
        return 0;
    case ui::WM_COMMAND:
        // The whole wParam is compared, so a command that carries a nonzero notification code in
        // its upper bits closes nothing.
        if (wParam == static_cast<ui::WParam>(ui::IDCANCEL) ||
            wParam == static_cast<ui::WParam>(resources::kSpectrumQuitButtonId)) {
            close(window);
        }
        return 0;
    case ui::WM_DESTROY:
        // However the window goes (the program quitting ends its loop
        // without a command), the bins go with it.
        bins_.reset();
        spectrumReady_ = false;
        return 0;
    default:
        return 0;
    }
}

bool SpectrumWindow::paintSpectrum(ui::Window window) {
    // The flag is set last, so a true value implies that bins_ is not null; if the computation
    // throws, the next paint tries again.
    if (!spectrumReady_) {
        bins_ = std::make_unique<SpectrumBins>(computeSpectrum(pieceLengths_));
        spectrumReady_ = true;
    }
    ui::WindowDC dc = ui::getDC(window);
    // Without a context nothing is drawn, but the bins stay computed for the next paint or pointer
    // move.
    if (dc) {
        drawSpectrumGraph(*dc, theme_, *bins_);
    }
    return true;
}

void SpectrumWindow::showReadout(ui::Window window, int x) {
    // A pointer move can arrive before the first paint, when bins_ is still null; the flag keeps
    // the dereference below from being reached then.
    if (!isSpectrumColumn(x) || !spectrumReady_) {
        return;
    }
    ui::WindowDC dc = ui::getDC(window);
    if (!dc) {
        return;
    }
    int cellHeight = gfx::metricsOf(theme_.mainFont).height;
    gfx::Rect button = ui::controlRect(ui::getDlgItem(window, resources::kSpectrumQuitButtonId));
    drawSpectrumReadout(*dc, theme_, *bins_, x,
                        readoutValuesRight(ui::getClientRect(window).right, button, cellHeight));
}

void SpectrumWindow::close(ui::Window window) {
    if (spectrumReady_) {
        bins_.reset();
    }
    spectrumReady_ = false;
    ui::endDialog(window, 0);
}

void SpectrumWindow::fitClientArea(ui::Window window) {
    gfx::Rect client = ui::getClientRect(window);
    gfx::Rect button = ui::controlRect(ui::getDlgItem(window, resources::kSpectrumQuitButtonId));
    gfx::Size needed = spectrumClientSize({client.width(), client.height()}, button,
                                          gfx::metricsOf(theme_.mainFont).height);
    // A client area that already has the needed size is not set again.
    if (needed.cx != client.width() || needed.cy != client.height()) {
        ui::setClientSize(window, needed.cx, needed.cy);
    }
}

} // namespace qelvon
