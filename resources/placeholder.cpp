// Placeholder resources until the real ones are drawn.
#include "resources/resources.h"

namespace qelvon::resources {

gfx::Bitmap logoBitmap() { return gfx::Bitmap(64, 106); }
gfx::Bitmap icon(int, int size) { return gfx::Bitmap(size, size); }
const ui::DialogTemplate& dialogTemplate(int) {
    static const ui::DialogTemplate empty;
    return empty;
}
const VersionInfo& versionInfo() {
    static const VersionInfo info{"Qelvon", "1.3", ""};
    return info;
}

} // namespace qelvon::resources
