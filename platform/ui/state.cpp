// The one state of the layer.
#include "platform/ui/internal/state.h"

#include "platform/ui/internal/native_backend.h"

#include <cstdlib>

namespace ui::detail {

namespace {
std::unique_ptr<State> current;
} // namespace

State& state() {
    if (!current) {
        // Using the layer before initialize() is a programming error that
        // would otherwise crash somewhere less obvious.
        std::abort();
    }
    return *current;
}

bool hasState() {
    return current != nullptr;
}

void resetState(std::unique_ptr<State> fresh) {
    current = std::move(fresh);
}

WindowRecord* findWindow(Window window) {
    if (!current) {
        return nullptr;
    }
    auto found = current->windows.find(static_cast<std::uint32_t>(window));
    return found == current->windows.end() ? nullptr : found->second.get();
}

WindowRecord* topLevelOf(Window window) {
    WindowRecord* record = findWindow(window);
    if (record && record->kind == WindowKind::PushButton) {
        return findWindow(record->parent);
    }
    return record;
}

std::uint64_t nowMs() {
    return state().backend->nowMs();
}

} // namespace ui::detail
