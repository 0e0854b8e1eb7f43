// The keyboard's state, as the key messages taken so far left it.
#pragma once

namespace ui {

// Whether the key (a virtual-key code: VK_CONTROL, VK_SHIFT, 'V', ...) is
// held down: pressed and not yet released. Read while handling a key's
// message it tells, say, a Ctrl+V from a plain V.
bool isKeyDown(unsigned keyCode);

} // namespace ui
