// The display scale: its choice from the desktop's settings, and the one
// the layer makes windows at.
#include "platform/ui/scale.h"

#include "platform/ui/internal/native_backend.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace ui {

std::optional<int> parseScale(std::string_view text) {
    if (text.size() == 1 && text[0] >= '1' && text[0] <= '0' + kLargestScale) {
        return text[0] - '0';
    }
    return std::nullopt;
}

int scaleOfDpi(double dpi) {
    // 96 dots per inch is 1; a desktop at twice or three times that density
    // says 192 or 288.
    if (dpi >= 288) {
        return 3;
    }
    return dpi >= 192 ? 2 : 1;
}

int desktopScale() {
    if (detail::hasState() && detail::state().backend->desktopScalesWindows()) {
        return 1;
    }
    // GDK_SCALE is what GNOME, Xfce and the toolkits' users set; a value
    // that is not a whole number of 1 or more is not one.
    if (const char* gdk = std::getenv("GDK_SCALE"); gdk && *gdk) {
        char* end = nullptr;
        const long value = std::strtol(gdk, &end, 10);
        if (*end == '\0' && value >= 1) {
            return static_cast<int>(std::min<long>(value, kLargestScale));
        }
    }
    if (detail::hasState()) {
        if (std::optional<double> dpi = detail::state().backend->desktopDpi()) {
            return scaleOfDpi(*dpi);
        }
    }
    return 1;
}

void setScale(int scale) {
    if (detail::hasState()) {
        detail::state().scale = std::clamp(scale, 1, kLargestScale);
    }
}

int scale() {
    return detail::hasState() ? detail::state().scale : 1;
}

} // namespace ui
