// The layer's state: windows, classes, the queue, timers and drops. One
// instance, alive between initialize() and shutdown().
#pragma once

#include "platform/gfx/bitmap.h"
#include "platform/gfx/device_context.h"
#include "platform/text/entered_text.h"
#include "platform/ui/backend.h"
#include "platform/ui/dialog.h"
#include "platform/ui/headless.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/window.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ui::detail {

class NativeBackend;

struct ClassRecord {
    std::string name;
    WindowProc procedure;
    gfx::Bitmap largeIcon;
    gfx::Bitmap smallIcon;
};

enum class WindowKind { TopLevel, Dialog, PushButton };

struct WindowRecord {
    Window handle = kNoWindow;
    WindowKind kind = WindowKind::TopLevel;
    std::shared_ptr<ClassRecord> windowClass;
    WindowProc procedure;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    Window owner = kNoWindow;  // top-level windows and dialogs
    Window parent = kNoWindow; // controls: their dialog
    std::string titleUtf8;
    int requestedX = kUseDefault, requestedY = kUseDefault;
    bool centred = false;

    // Client area. Controls have none of their own: they draw into their
    // dialog's buffer at rect.
    std::shared_ptr<gfx::Bitmap> backBuffer; // screen pixels: the logical size x scale
    int scale = 1;                           // the display scale it was made at
    gfx::Rect rect;                          // controls: in the dialog's logical pixels

    bool visible = false;
    bool enabled = true;
    bool needsPaint = false;
    bool acceptsFiles = false;
    bool destroying = false;

    // Presenting.
    bool dirty = false;
    std::uint64_t lastPresentMs = 0;
    bool presentedOnce = false;
    int presentCount = 0;
    std::set<gfx::DeviceContext*> liveContexts;
    std::vector<gfx::DrawCall>* recorder = nullptr;

    // Dialogs.
    DialogProc dialogProcedure;
    bool dialogEnded = false;
    std::intptr_t dialogResult = -1;
    std::vector<Window> controls;
    gfx::FontParams dialogFont;

    // Push buttons.
    int controlId = 0;
    std::string text; // CP932
    bool pressed = false;

    // Input method.
    bool takesText = false; // text input is on while this window is active
    gfx::Point compositionPoint;
    gfx::FontParams compositionFont;
    std::optional<text::EnteredText> result; // set while its message is handled
    bool composing = false;

    // The backend's own data.
    std::shared_ptr<void> native;
};

struct QueuedMessage {
    Message message;
    std::optional<std::string> imeResultUtf8; // WM_IME_COMPOSITION with a commit
};

struct Timer {
    unsigned periodMs = 0;
    std::uint64_t dueMs = 0;
};

struct State {
    std::unique_ptr<NativeBackend> backend;
    BackendKind kind = BackendKind::Headless;
    int scale = 1; // the display scale new windows are made at
    std::map<std::string, std::shared_ptr<ClassRecord>> classes;
    std::map<std::uint32_t, std::unique_ptr<WindowRecord>> windows; // by handle, oldest first
    std::uint32_t nextHandle = 1;
    std::deque<QueuedMessage> queue;
    std::optional<int> quitCode;
    std::map<std::pair<std::uint32_t, std::uintptr_t>, Timer> timers;
    std::map<WParam, std::vector<std::string>> drops;
    WParam nextDrop = 0x1000;
    Window active = kNoWindow;
    Window capture = kNoWindow;
    bool leftButtonDown = false;
    // The last press that may begin a double click: where and when it was
    // (a double click's second press begins none).
    Window lastPressWindow = kNoWindow;
    int lastPressX = 0;
    int lastPressY = 0;
    std::uint64_t lastPressMs = 0;
    // Virtual-key codes pressed and not yet released, as of the key
    // messages taken so far.
    std::set<unsigned> keysDown;
    bool appActive = false;
    std::vector<headless::ShownMessageBox> shownMessageBoxes;
    // Headless: steps run when a loop finds nothing to do.
    std::deque<std::function<void()>> idleSteps;
};

// The one state; only valid between initialize() and shutdown().
State& state();
bool hasState();
void resetState(std::unique_ptr<State> fresh);

// The record of a live window, or null.
WindowRecord* findWindow(Window window);
// The top-level window (or dialog) a control belongs to; the window itself
// otherwise.
WindowRecord* topLevelOf(Window window);

std::uint64_t nowMs();

} // namespace ui::detail
