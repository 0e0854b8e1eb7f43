// The result picture's manuscript figures (manuscript_counter.h), under
// its other lines: a rule, then 本文, 空白除く, 原稿用紙 and 読了, the labels
// ending at x 64 and the values starting there as the counts above. Drawn
// by the picture's kManuscript stage (counter_display.h), at the end of a run and
// at each of its frames.
#pragma once

#include "counter_window/counter_display.h"

namespace qelvon {

// Clears the rows of the figures' lines first, so that a value drawn over
// a longer one (a figure may shrink while a run counts: the colophon is
// only found at its end) leaves none of it.
void paintManuscriptLines(gfx::DeviceContext& dc, const CounterPictureSetting& setting,
                          const CounterPicture& picture);

} // namespace qelvon
