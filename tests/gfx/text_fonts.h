// The fonts the text tests draw with: the windows' 9- and 8-point Gothic.
#pragma once

#include "platform/gfx/objects.h"

namespace gfx::testing {

inline Font gothic(int height) {
    FontParams params;
    params.height = height;
    params.charSet = kShiftJisCharSet;
    params.pitchAndFamily = kVariablePitch | kFamilySwiss;
    params.faceName = "MS UI Gothic";
    return createFont(params);
}

// あいうえおかきくけこ
constexpr char kHiragana[] =
    "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9\x82\xab\x82\xad\x82\xaf\x82\xb1";
constexpr char kWord[] = "\x8c\x9f\x8d\xf5"; // 検索

} // namespace gfx::testing
