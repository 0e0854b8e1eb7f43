// The stock brushes and pens.
#include "platform/gfx/objects.h"

namespace gfx {

// Each call returns a fresh value, so callers share no state; the hollow brush and null pen differ
// by style, not colour.
Brush whiteBrush() {
    return Brush::solid(rgb(255, 255, 255));
}
Brush blackBrush() {
    return Brush::solid(0);
}
Brush grayBrush() {
    return Brush::solid(0x00808080);
}
Brush hollowBrush() {
    return {Brush::Style::Hollow, 0};
}
Pen blackPen() {
    return Pen::solid(1, 0);
}
Pen nullPen() {
    return {Pen::Style::Null, 1, 0};
}

} // namespace gfx
