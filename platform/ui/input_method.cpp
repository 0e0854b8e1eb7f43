// Input contexts: the composition position and font of a window, and the
// result string of the composition message being handled.
#include "platform/ui/input_method.h"

#include "platform/text/cp932.h"
#include "platform/ui/internal/layer.h"
#include "platform/ui/internal/native_backend.h"

namespace ui {

InputContext immGetContext(Window window) {
    return detail::findWindow(window) ? InputContext{window} : InputContext{};
}

void immReleaseContext(Window, InputContext) {}

void immSetCompositionWindow(InputContext context, gfx::Point point) {
    if (detail::WindowRecord* record = detail::findWindow(context.window)) {
        record->compositionPoint = point;
        detail::state().backend->setTextInputPoint(*record);
    }
}

void immSetCompositionFont(InputContext context, const gfx::FontSpec& font) {
    if (detail::WindowRecord* record = detail::findWindow(context.window)) {
        record->compositionFont = font;
    }
}

std::string immGetResultString(InputContext context, std::size_t maxBytes) {
    detail::WindowRecord* record = detail::findWindow(context.window);
    if (!record || !record->resultString) {
        return {};
    }
    const std::string& result = *record->resultString;
    // Cut at a character boundary so that a lead byte never loses its trail.
    std::size_t end = 0;
    while (end < result.size()) {
        auto c = text::decodeCp932(reinterpret_cast<const unsigned char*>(result.data()) + end,
                                   result.size() - end);
        if (end + c.length > maxBytes) {
            break;
        }
        end += c.length;
    }
    return result.substr(0, end);
}

gfx::Point compositionPoint(Window window) {
    detail::WindowRecord* record = detail::findWindow(window);
    return record ? record->compositionPoint : gfx::Point{};
}

gfx::FontSpec compositionFont(Window window) {
    detail::WindowRecord* record = detail::findWindow(window);
    return record ? record->compositionFont : gfx::FontSpec{};
}

} // namespace ui
