// Files dropped on a window that accepts them (dragAcceptFiles). All files
// of one drop arrive in one WM_DROPFILES whose wParam is the drop handle.
#pragma once

#include "platform/ui/messages.h"

#include <string>

namespace ui {

using DropHandle = WParam;

// The number of files in the drop (0 for a released or unknown handle).
unsigned dropFileCount(DropHandle drop);
// The path of file index, native bytes; empty when out of range.
std::string dropFilePath(DropHandle drop, unsigned index);
// Frees the drop; the handle is invalid afterwards.
void releaseDrop(DropHandle drop);

} // namespace ui
