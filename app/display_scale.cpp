#include "app/display_scale.h"

#include "platform/ui/scale.h"

#include <cstdio>
#include <cstdlib>

namespace qelvon {

std::optional<int> parseScaleOption(const std::string& value) {
    std::optional<int> scale = ui::parseScale(value);
    if (!scale) {
        std::fprintf(stderr, "qelvon: --scale takes 1, 2 or 3, not '%s'\n", value.c_str());
    }
    return scale;
}

int chooseDisplayScale(std::optional<int> given) {
    if (given) {
        return *given;
    }
    if (const char* asked = std::getenv("QELVON_SCALE"); asked && *asked) {
        if (std::optional<int> scale = ui::parseScale(asked)) {
            return *scale;
        }
        // A setting that cannot be read must not stop the program, nor let
        // the desktop's guess stand in for what the user meant to choose.
        std::fprintf(stderr, "qelvon: QELVON_SCALE must be 1, 2 or 3, not '%s'; drawing at 1\n",
                     asked);
        return 1;
    }
    return ui::desktopScale();
}

} // namespace qelvon
