// The spectrum window: a small modal dialog over the analysis window with
// the graph of the piece lengths' spectrum, a readout of the bin under the
// pointer and the 終了 button. Esc or the button closes it.
#pragma once

#include "platform/ui/message_input.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "spectrum/spectrum.h"
#include "theme/theme.h"

#include <cstdint>
#include <memory>
#include <span>

namespace qelvon {

// Opens the window modally from dialog template "#108", owned by owner,
// and returns the dialog's result (0 when closed by Esc or 終了). The
// lengths are read at the window's first paint, where the spectrum is
// computed, so they must stay valid while it is open; every opening
// computes afresh.
std::intptr_t openSpectrumWindow(ui::Window owner, const Theme& theme,
                                 std::span<const std::int32_t> pieceLengths);

// The window's state from its opening to its closing: the bins, held from
// the first paint to the close, and whether they are computed.
class SpectrumWindow {
public:
    SpectrumWindow(const Theme& theme, std::span<const std::int32_t> pieceLengths);

    // Runs the window modally over owner until it closes; the dialog's
    // result (0 after Esc or 終了, -1 when it did not open).
    std::intptr_t run(ui::Window owner);

    // The dialog procedure. It answers TRUE only for WM_INITDIALOG, so the
    // dialog's default handling follows every other message (the button is
    // drawn after each paint). The pointer of a move is decoded here: its
    // x taken unsigned, its y not looked at.
    ui::LResult procedure(ui::Window window, unsigned message, ui::WParam wParam,
                          ui::LParam lParam);

    bool spectrumReady() const { return spectrumReady_; }
    // The computed bins, or null before the first paint and after a close.
    const SpectrumBins* spectrumBins() const { return bins_.get(); }

private:
    // Computes the spectrum when it is not ready, then draws the graph.
    bool paintSpectrum(ui::Window window);
    // The hover readout for the pointer's x (y is not looked at).
    void showReadout(ui::Window window, int x);
    // Esc or 終了: releases the bins and ends the dialog with 0.
    void close(ui::Window window);
    // Widens the client area where the template's size is too small for
    // the graph and the readout.
    void fitClientArea(ui::Window window);

    const Theme& theme_;
    std::span<const std::int32_t> pieceLengths_;
    std::unique_ptr<SpectrumBins> bins_;
    bool spectrumReady_ = false;
};

} // namespace qelvon
