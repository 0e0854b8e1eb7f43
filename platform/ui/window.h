// Windows: classes, top-level windows and their procedures.
//
// Every window has a procedure that receives (window, message, wParam,
// lParam). A window's client area is a back buffer of 32-bit pixels; what a
// device context of the window draws there reaches the screen (see
// device_context.h). Windows are identified by handles; a handle of a
// destroyed window stays invalid (handles are never reused).
#pragma once

#include "platform/gfx/bitmap.h"
#include "platform/gfx/geometry.h"
#include "platform/ui/messages.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ui {

enum class Window : std::uint32_t {};
constexpr Window kNoWindow{};

using WindowProc = std::function<LResult(Window, unsigned, WParam, LParam)>;

enum class Cursor { Arrow };

struct WindowClass {
    std::string name;
    WindowProc procedure;
    gfx::Bitmap largeIcon; // 32 x 32, may be empty
    gfx::Bitmap smallIcon; // 16 x 16, may be empty
    Cursor cursor = Cursor::Arrow;
};

// Registers a class; false when the name is taken or the procedure empty.
bool registerClass(const WindowClass& windowClass);

// Where the system chooses the position.
constexpr int kUseDefault = static_cast<int>(0x80000000);

struct CreateWindowParams {
    std::string className;
    std::string title;       // CP932
    std::uint32_t style = 0; // kStyle* of dialog_template.h
    std::uint32_t exStyle = 0;
    int x = kUseDefault, y = kUseDefault;
    int clientWidth = 0, clientHeight = 0;
    Window owner = kNoWindow;
};

// Creates a top-level window and sends it WM_CREATE; it stays hidden until
// showWindow unless the style has kStyleVisible. A caption and
// close box come with kStyleCaption or kStyleSysMenu; kStyleThickFrame makes
// it resizable (with a maximize box where the style has one).
Window createWindow(const CreateWindowParams& params);
// The same with a procedure of the window's own instead of its class's: a
// window object hands in its member procedure here, and it gets every
// message of the window, WM_CREATE included.
Window createWindow(const CreateWindowParams& params, WindowProc procedure);

// The client size a frame of outerWidth x outerHeight leaves, for a window
// of the given style: the frame metrics of the platform the sizes were
// chosen on (a 3-pixel fixed border, 4 for a sizing one, and a 25-pixel
// caption): 128 x 181 with kStyleSysMenu leaves 122 x 150.
gfx::Size clientSizeOfFrame(std::uint32_t style, int outerWidth, int outerHeight);

// Shows the window; its first WM_PAINT follows.
void showWindow(Window window);
// Sends WM_DESTROY, then destroys the window and the windows it owns.
void destroyWindow(Window window);
bool isWindow(Window window);

// The window's own handling of a message: WM_CLOSE destroys the window,
// WM_PAINT validates it; everything else answers 0.
LResult defWindowProc(Window window, unsigned message, WParam wParam, LParam lParam);

// Calls the window's procedure at once and returns its answer.
LResult sendMessage(Window window, unsigned message, WParam wParam, LParam lParam);

// The client rectangle: (0, 0, width, height).
gfx::Rect getClientRect(Window window);
// Where the client area's top-left pixel is on the screen (0, 0 headless).
gfx::Point clientOriginOnScreen(Window window);
// Changes the client size (WM_SIZE and a WM_PAINT follow).
void setClientSize(Window window, int width, int height);

// Titles. The text is CP932; it is converted for the title bar, where each
// control character shows as its control picture (ESC as ␛, BEL as ␇).
void setWindowText(Window window, std::string_view cp932);
// A title that starts with a native file name (bytes as the file system
// gives them, UTF-8 on Linux) and goes on in CP932: "name - watching".
void setWindowTextWithFileName(Window window, std::string_view nativeFileName,
                               std::string_view cp932Rest);
// The title as shown, in UTF-8.
std::string windowTitleUtf8(Window window);

// Icons of the window's class; changing them changes every window of the
// class. Dialogs share one class, as they do on the original platform.
enum class IconSize { Large, Small };
void setClassIcon(Window window, IconSize size, const gfx::Bitmap& icon);

// A disabled window gets no input (keys, mouse, wheel, drop, input method,
// close box); posted messages and timers still reach it.
void enableWindow(Window window, bool enable);
bool isWindowEnabled(Window window);

// The window that gets key presses.
Window activeWindow();
void setActiveWindow(Window window);

// Accepts WM_DROPFILES (see drop.h).
void dragAcceptFiles(Window window, bool accept);

} // namespace ui
