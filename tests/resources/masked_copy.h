// Checks for pictures drawn with a mask: the copy of the mask with AND and
// then of the picture with OR must show the picture where the mask is black
// and leave every other destination pixel exactly as it was.
#pragma once

#include "platform/gfx/bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace qelvon::resources::testing {

// A background with every bit pattern mixed in, so that a mask or picture
// pixel that is almost but not exactly white or black changes some pixel.
inline gfx::ColorRef busyBackground(int x, int y) {
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 2654435761u ^ static_cast<std::uint32_t>(y) * 2246822519u;
    return (h ^ (h >> 15)) & 0x00FFFFFF;
}

// The masked copy of a picture whose rows pictureTop.. and mask rows
// maskTop.. (rows of each) of the same bitmaps, over busyBackground: every
// pixel must be either the untouched background (where the mask is white)
// or the picture (where the mask is black). Counts the picture's pixels.
inline ::testing::AssertionResult maskedCopyKeepsBackground(const gfx::Bitmap& picture,
                                                            int pictureTop, const gfx::Bitmap& mask,
                                                            int maskTop, int rows,
                                                            int* shown = nullptr) {
    int count = 0;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const gfx::ColorRef m = mask.at(x, maskTop + y);
            const gfx::ColorRef p = picture.at(x, pictureTop + y);
            const gfx::ColorRef bg = busyBackground(x, y);
            const gfx::ColorRef out = (bg & m) | p;
            if (m == 0) {
                ++count; // shows the picture, whatever the background
            } else if (m != 0x00FFFFFF || out != bg) {
                return ::testing::AssertionFailure()
                       << "background changed at (" << x << ", " << y << "): mask 0x" << std::hex
                       << m << ", picture 0x" << p;
            }
        }
    }
    if (shown) {
        *shown = count;
    }
    return ::testing::AssertionSuccess();
}

} // namespace qelvon::resources::testing
