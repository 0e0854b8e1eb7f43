/*
 * Passes text between the program and the running backend's clipboard; with no backend running, a
 * read gives an empty result and a write is dropped.
 */
#include "platform/ui/clipboard.h"

#include "platform/ui/internal/native_backend.h"

namespace ui {

text::EnteredText getClipboardText() {
    if (!detail::hasState() || !detail::state().backend) {
        return {};
    }
    return text::enteredTextToCp932(detail::state().backend->clipboardText());
}

void setClipboardText(std::string_view utf8) {
    if (detail::hasState() && detail::state().backend) {
        detail::state().backend->setClipboardText(std::string(utf8));
    }
}

} // namespace ui
