// Internal operations shared by the parts of the layer and the backends.
#pragma once

#include "platform/ui/internal/state.h"

#include <optional>
#include <string_view>

namespace ui::detail {

void queueMessage(QueuedMessage message);
// Calls the procedure of a window (a copy of it, so the window may be
// destroyed during the call); 0 for a window that does not exist.
LResult callProcedure(Window window, unsigned message, WParam wParam, LParam lParam);

// Presenting.
void markDirty(WindowRecord& window);
void presentIfDue(Window window); // a device context was flushed or released
void presentPending();            // the end of a message

// Size changes from the backend or a test, in screen pixels: resizes the
// back buffer (keeping what fits), queues WM_SIZE with the logical size
// (SIZE_MAXIMIZED when the window was maximized, SIZE_RESTORED otherwise)
// and asks for a paint.
void clientSizeChanged(Window window, int width, int height, bool maximized = false);

// The input method. Text input is on while the active window takes text,
// with its composition in this area (screen pixels of its client area);
// nothing otherwise.
std::optional<gfx::Rect> textInputArea();
// Tells the backend that the active window, its taking text or its
// composition point or font may have changed.
void textInputChanged();

// Dialogs.
LResult dialogWindowProc(Window window, unsigned message, WParam wParam, LParam lParam);
// The dialog manager's handling of a key press for a dialog.
void dialogKeyDown(Window dialog, const Message& msg);
LResult pushButtonProc(Window window, unsigned message, WParam wParam, LParam lParam);
void drawPushButton(WindowRecord& button);

// The next message without waiting: posted and input messages, quit, paint,
// timers. stopAtQuit leaves the quit flag in place.
enum class Taken { Message, Quit, Nothing };
Taken takeMessage(Message& msg, bool consumeQuit = true);

// What a loop got: a message, the quit message, or nothing ever again.
enum class Next { Message, Quit, Exhausted };
Next nextMessage(Message& msg);

// A hidden dialog window of client size client (at client's position unless
// centred), and a push button in it (rect in the dialog's client pixels).
Window createDialogWindow(std::string_view titleCp932, std::uint32_t style, std::uint32_t exStyle,
                          gfx::Rect client, bool centred, Window owner, DialogProc procedure,
                          const gfx::FontParams& font);
Window addPushButton(Window dialog, int id, std::string_view textCp932, gfx::Rect rect,
                     std::uint32_t style, std::uint32_t exStyle);

// Shows the dialog, disables its owner and runs a modal loop until the
// dialog ends; then destroys it and returns its result. until the dialog ends; returns its result.
std::intptr_t runModalLoop(Window dialog);

} // namespace ui::detail
