// qelvon_icon_writer DIR: writes the counter window's icon as the desktop's
// icon theme keeps it, DIR/SIZExSIZE/apps/qelvon.png for each size the
// install gives, drawn by the same code as the window's icon.
#include "platform/gfx/device_context.h"
#include "resources/resources.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: qelvon_icon_writer DIR\n", stderr);
        return 2;
    }
    for (int size : {16, 32, 48, 128}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / name / "apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::filesystem::path file = folder / "qelvon.png";
        const gfx::Bitmap picture =
            qelvon::resources::icon(qelvon::resources::kCounterIconId, size);
        const gfx::Bitmap mask =
            qelvon::resources::iconMask(qelvon::resources::kCounterIconId, size);
        if (!gfx::writePngWithMask(picture, mask, file.string())) {
            std::fprintf(stderr, "qelvon_icon_writer: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
