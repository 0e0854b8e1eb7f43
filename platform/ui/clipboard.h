// The desktop's clipboard.
#pragma once

#include "platform/text/entered_text.h"

#include <string_view>

namespace ui {

// The clipboard's text as CP932 (converted from the desktop's UTF-8 as
// input-method text is, each line end one LF), with what CP932 has no code for
// left out and listed; empty when the clipboard holds no text.
text::EnteredText getClipboardText();

// Puts UTF-8 text on the clipboard, where the desktop's other programs (and
// getClipboardText) find it.
void setClipboardText(std::string_view utf8);

} // namespace ui
