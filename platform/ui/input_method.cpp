// Input contexts: whether a window takes text, its composition position and
// font, and the result string of the composition message being handled.
#include "platform/ui/input_method.h"

#include "platform/text/cp932.h"
#include "platform/ui/internal/layer.h"
#include "platform/ui/internal/native_backend.h"

namespace ui {

namespace detail {

std::optional<gfx::Rect> textInputArea() {
    WindowRecord* record = findWindow(state().active);
    if (!record || !record->takesText || !record->visible) {
        return std::nullopt;
    }
    // One pixel wide, as high as a line of the composition font: the input
    // method shows the composition there (or its candidates just below).
    // The input method works in screen pixels.
    const int n = record->scale;
    const gfx::Point p{record->compositionPoint.x * n, record->compositionPoint.y * n};
    const int height = std::max(-record->compositionFont.height, 12) * n;
    return gfx::Rect{p.x, p.y, p.x + 1, p.y + height};
}

void textInputChanged() {
    if (hasState() && state().backend) {
        state().backend->updateTextInput();
    }
}

} // namespace detail

void immEnableTextInput(Window window, bool enabled) {
    if (detail::WindowRecord* record = detail::topLevelOf(window)) {
        record->takesText = enabled;
        detail::textInputChanged();
    }
}

InputContext immGetContext(Window window) {
    return detail::findWindow(window) ? InputContext{window} : InputContext{};
}

void immReleaseContext(Window, InputContext) {}

void immSetCompositionWindow(InputContext context, gfx::Point point) {
    if (detail::WindowRecord* record = detail::findWindow(context.window)) {
        record->compositionPoint = point;
        detail::textInputChanged();
    }
}

void immSetCompositionFont(InputContext context, const gfx::FontParams& font) {
    if (detail::WindowRecord* record = detail::findWindow(context.window)) {
        record->compositionFont = font;
        detail::textInputChanged();
    }
}

std::string immGetResultString(InputContext context, std::size_t maxBytes) {
    detail::WindowRecord* record = detail::findWindow(context.window);
    if (!record || !record->result) {
        return {};
    }
    const std::string& result = record->result->cp932;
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

std::vector<char32_t> immGetResultLeftOut(InputContext context) {
    detail::WindowRecord* record = detail::findWindow(context.window);
    return record && record->result ? record->result->leftOut : std::vector<char32_t>{};
}

gfx::Point compositionPoint(Window window) {
    detail::WindowRecord* record = detail::findWindow(window);
    return record ? record->compositionPoint : gfx::Point{};
}

gfx::FontParams compositionFont(Window window) {
    detail::WindowRecord* record = detail::findWindow(window);
    return record ? record->compositionFont : gfx::FontParams{};
}

} // namespace ui
