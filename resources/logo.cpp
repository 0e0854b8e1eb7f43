// The logo bitmap: the tea bowl and its mask, then the name-plate strip and
// its mask, stacked in one 64-pixel-wide bitmap.
#include "resources/name_plate.h"
#include "resources/resources.h"
#include "resources/tea_bowl.h"

namespace qelvon::resources {

namespace {

void copyRows(const gfx::Bitmap& from, gfx::Bitmap& to, int toRow) {
    for (int y = 0; y < from.height(); ++y) {
        for (int x = 0; x < from.width(); ++x) {
            to.row(toRow + y)[x] = from.at(x, y);
        }
    }
}

gfx::Bitmap buildLogo() {
    Sprite bowl = renderSprite(kLogoWidth, kLogoPictureRows, 4,
                               [](double x, double y) { return sampleTeaBowl(x, y, kRedRaku); });
    darkenOutline(bowl, 0.62);
    const Sprite plate = namePlateStrip(bowl);

    gfx::Bitmap logo(kLogoWidth, kLogoHeight, 0);
    copyRows(bowl.picture, logo, kLogoPictureTop);
    copyRows(bowl.mask, logo, kLogoMaskTop);
    copyRows(plate.picture, logo, kLogoPlateTop);
    copyRows(plate.mask, logo, kLogoPlateMaskTop);
    return logo;
}

} // namespace

gfx::Bitmap logoBitmap() {
    static const gfx::Bitmap logo = buildLogo();
    return logo;
}

} // namespace qelvon::resources
