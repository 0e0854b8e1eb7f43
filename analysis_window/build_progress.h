// What the analysis window shows of the corpus build's progress: the texts
// of the overlay and the length of its bar.
#pragma once

#include "analysis/corpus/corpus_builder.h"

#include <cstddef>

namespace qelvon {

// "原文を改行と句点で分割し解析しています" and "項目をソートしています..."
inline constexpr char kSplittingText[] = "\x8c\xb4\x95\xb6\x82\xf0\x89\xfc\x8d\x73\x82\xc6\x8b\xe5"
                                         "\x93\x5f\x82\xc5\x95\xaa\x8a\x84"
                                         "\x82\xb5\x89\xf0\x90\xcd\x82\xb5\x82\xc4\x82\xa2\x82\xdc"
                                         "\x82\xb7"; // 原文を改行と句点で分割し解析しています
inline constexpr char kSortingText[] =
    "\x8d\x80\x96\xda\x82\xf0\x83\x5c\x81\x5b\x83\x67\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb7"
    "..."; // 項目をソートしています...

// The bar grows by 2 pixels once every step + 1 positions of the image,
// step being the image's size / 100 (progressStep): after position p it is
// 2 * (p / (step + 1) - 1) pixels long, -2 (nothing to draw) before the
// first step. A file of 100 bytes or more thus ends near 198 pixels, the
// inside of the bar, however much it grew or shrank since it was counted.
class BuildProgressBar {
public:
    // imageSize: the bytes of the file image, which pace the bar.
    explicit BuildProgressBar(std::size_t imageSize);

    // The length after the fraction of the image's size + 2 positions that
    // the build reports.
    int lengthAt(double fraction) const;

private:
    double positions_;
    long long stepPlusOne_;
};

} // namespace qelvon
