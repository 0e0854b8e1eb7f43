/*
 * Puts the masked logo at the context's top left corner.
 */
#include "analysis_window/control_painters.h"
#include "analysis_window/panes.h"

namespace qelvon {

void paintLogo(gfx::DeviceContext& dc, const Theme& theme) {
    drawMaskedLogo(dc, theme, 0, 0);
}

} // namespace qelvon
