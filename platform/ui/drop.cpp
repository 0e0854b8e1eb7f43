// Drop handles: the paths of one drop, kept until released.
#include "platform/ui/drop.h"

#include "platform/ui/internal/state.h"

namespace ui {

namespace {

// The result points into the table rather than to a copy, so it must not be used after releaseDrop
// has erased that drop.
const std::vector<std::string>* pathsOf(DropHandle drop) {
    if (!detail::hasState()) {
        return nullptr;
    }
    auto found = detail::state().drops.find(drop);
    return found == detail::state().drops.end() ? nullptr : &found->second;
}

} // namespace

unsigned dropFileCount(DropHandle drop) {
    const auto* paths = pathsOf(drop);
    return paths ? static_cast<unsigned>(paths->size()) : 0;
}

std::string dropFilePath(DropHandle drop, unsigned index) {
    const auto* paths = pathsOf(drop);
    // The null test must come first, since an unknown handle has no list to index.
    return paths && index < paths->size() ? (*paths)[index] : std::string();
}

void releaseDrop(DropHandle drop) {
    if (detail::hasState()) {
        // Erasing a missing key does nothing, so a second release has no effect.
        detail::state().drops.erase(drop);
    }
}

} // namespace ui
