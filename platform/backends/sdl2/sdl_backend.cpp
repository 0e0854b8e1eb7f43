// The SDL2 backend: real top-level windows. Each window's back buffer is
// shown through the window surface; SDL events become the layer's input.
#include "platform/backends/sdl2/x11_errors.h"
#include "platform/backends/sdl2/x11_window_hints.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/internal/input.h"
#include "platform/ui/internal/layer.h"
#include "platform/ui/internal/native_backend.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace ui::detail {

namespace {

struct SdlWindow {
    SDL_Window* window = nullptr;
    ~SdlWindow() {
        if (window) {
            SDL_DestroyWindow(window);
        }
    }
};

SDL_Window* sdlWindowOf(WindowRecord& record) {
    auto* native = static_cast<SdlWindow*>(record.native.get());
    return native ? native->window : nullptr;
}

// A surface that reads the bitmap's pixels in place: 0x00BBGGRR words.
SDL_Surface* wrap(const gfx::Bitmap& bitmap) {
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<gfx::ColorRef*>(bitmap.data()),
                                              bitmap.width(), bitmap.height(), 32,
                                              bitmap.width() * 4, SDL_PIXELFORMAT_XBGR8888);
}

// The virtual-key code of an SDL key, 0 for keys the program has no use for.
unsigned virtualKeyOf(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        return 'A' + static_cast<unsigned>(key - SDLK_a);
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return '0' + static_cast<unsigned>(key - SDLK_0);
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return VK_F1 + static_cast<unsigned>(key - SDLK_F1);
    }
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        return 0x61 + static_cast<unsigned>(key - SDLK_KP_1); // VK_NUMPAD1..
    }
    switch (key) {
    case SDLK_KP_0:
        return 0x60;
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_END:
        return VK_END;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    default:
        return 0;
    }
}

// What the window managers are told of a window: dialogs are dialogs, modal
// over their owner; the frame offers what the window's style has.
X11WindowHints hintsOf(const WindowRecord& record) {
    X11WindowHints hints;
    hints.dialog = record.kind == WindowKind::Dialog;
    hints.modal = hints.dialog && record.owner != kNoWindow;
    hints.resizable = (record.style & kStyleThickFrame) != 0;
    hints.maximize = (record.style & kStyleMaximizeBox) != 0;
    // A main window may go to the taskbar; a modal dialog alone may not,
    // as its owner would wait for it unseen.
    hints.minimize = !hints.dialog;
    return hints;
}

SDL_Surface* iconSurface(const gfx::Bitmap& icon) {
    // Icons carry no alpha; they are shown opaque.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, icon.width(), icon.height(), 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        return nullptr;
    }
    SDL_LockSurface(surface);
    for (int y = 0; y < icon.height(); ++y) {
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < icon.width(); ++x) {
            gfx::ColorRef c = icon.at(x, y);
            row[x] = 0xFF000000u | gfx::redOf(c) << 16 | gfx::greenOf(c) << 8 | gfx::blueOf(c);
        }
    }
    SDL_UnlockSurface(surface);
    return surface;
}

class SdlBackend final : public NativeBackend {
public:
    bool start() {
        // Ctrl+C in a terminal ends the program as usual.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // A click on an inactive window is a click, as users expect.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // Keep the screen saver and compositor as the desktop has them.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        // The window surface is the X server's own image (shared memory):
        // the back buffer is copied once, without a GL context.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // The input method draws its own composition and candidates at the
        // composition point (SDL_SetTextInputRect), as the composition
        // window of the original platform does: the program draws no
        // composition of its own. (The first hint is the one IBus and Fcitx
        // read, the second the one for Windows.)
        SDL_SetHint(SDL_HINT_IME_INTERNAL_EDITING, "1");
        SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
        // Before SDL2 opens the display: its X11 driver keeps the handler
        // it finds and puts it back as it closes the display, where the
        // last requests are answered.
        keepX11ErrorsFromEndingTheProgram();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            // A display was named but cannot be used: say why, since the
            // program goes on without windows.
            std::fprintf(stderr, "cannot open the display: %s\n", SDL_GetError());
            return false;
        }
        // Only a desktop's windows will do: SDL falls back to drivers such
        // as the console's or an off-screen one, where the headless backend
        // serves better.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "wayland") != 0)) {
            std::fprintf(stderr, "cannot open the display: no desktop video driver (%s)\n",
                         driver ? driver : "none");
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            SDL_Quit();
            return false;
        }
        SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
        SDL_EventState(SDL_DROPBEGIN, SDL_ENABLE);
        SDL_EventState(SDL_DROPCOMPLETE, SDL_ENABLE);
        // SDL starts with text input on; it is on only while a window that
        // takes text is active (updateTextInput), so that elsewhere every
        // key reaches the program as the command it is.
        SDL_StopTextInput();
        started_ = true;
        return true;
    }

    ~SdlBackend() override {
        if (started_) {
            if (textInputOn_) {
                SDL_StopTextInput();
            }
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            SDL_Quit();
        }
    }

    std::uint64_t nowMs() override { return SDL_GetTicks64(); }

    void createWindow(WindowRecord& record) override {
        Uint32 flags = SDL_WINDOW_HIDDEN;
        if ((record.style & kStyleThickFrame) != 0) {
            flags |= SDL_WINDOW_RESIZABLE;
        }
        int x = record.requestedX == kUseDefault ? int(SDL_WINDOWPOS_UNDEFINED) : record.requestedX;
        int y = record.requestedY == kUseDefault ? int(SDL_WINDOWPOS_UNDEFINED) : record.requestedY;
        if (record.centred) {
            int display = 0;
            if (WindowRecord* owner = findWindow(record.owner); owner && sdlWindowOf(*owner)) {
                display = std::max(SDL_GetWindowDisplayIndex(sdlWindowOf(*owner)), 0);
            }
            x = y = int(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
        }
        auto native = std::make_shared<SdlWindow>();
        native->window = SDL_CreateWindow(record.titleUtf8.c_str(), x, y,
                                          std::max(record.backBuffer->width(), 1),
                                          std::max(record.backBuffer->height(), 1), flags);
        if (native->window) {
            byId_[SDL_GetWindowID(native->window)] = record.handle;
            // Hidden until shown: the managers read these as they map it.
            setX11WindowHints(native->window, hintsOf(record));
        }
        record.native = native;
    }

    void destroyWindow(WindowRecord& record) override {
        if (SDL_Window* window = sdlWindowOf(record)) {
            byId_.erase(SDL_GetWindowID(window));
        }
        record.native.reset();
    }

    void showWindow(WindowRecord& record) override {
        SDL_Window* window = sdlWindowOf(record);
        if (!window) {
            return;
        }
        if (WindowRecord* owner = findWindow(record.owner); owner && sdlWindowOf(*owner)) {
            // Keeps the dialog above its owner where the system supports it.
            SDL_SetWindowModalFor(window, sdlWindowOf(*owner));
        }
        if (record.centred) {
            // Centred at its final size: the dialog may have changed its size
            // while it was being set up.
            int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
            SDL_SetWindowPosition(window, int(SDL_WINDOWPOS_CENTERED_DISPLAY(display)),
                                  int(SDL_WINDOWPOS_CENTERED_DISPLAY(display)));
        }
        SDL_ShowWindow(window);
        SDL_RaiseWindow(window);
    }

    void setTitle(WindowRecord& record) override {
        if (SDL_Window* window = sdlWindowOf(record)) {
            SDL_SetWindowTitle(window, record.titleUtf8.c_str());
        }
    }

    void setIcon(WindowRecord& record, const gfx::Bitmap& icon) override {
        SDL_Window* window = sdlWindowOf(record);
        if (!window || icon.width() == 0) {
            return;
        }
        if (SDL_Surface* surface = iconSurface(icon)) {
            SDL_SetWindowIcon(window, surface);
            SDL_FreeSurface(surface);
        }
    }

    void setClientSize(WindowRecord& record) override {
        if (SDL_Window* window = sdlWindowOf(record)) {
            SDL_SetWindowSize(window, std::max(record.backBuffer->width(), 1),
                              std::max(record.backBuffer->height(), 1));
        }
    }

    void raise(WindowRecord& record) override {
        if (SDL_Window* window = sdlWindowOf(record); window && record.visible) {
            SDL_RaiseWindow(window);
            // Keys follow: a click on a dialog's owner leaves them with the
            // dialog.
            SDL_SetWindowInputFocus(window);
        }
    }

    gfx::Point clientOrigin(WindowRecord& record) override {
        gfx::Point origin;
        if (SDL_Window* window = sdlWindowOf(record)) {
            SDL_GetWindowPosition(window, &origin.x, &origin.y);
        }
        return origin;
    }

    void updateTextInput() override {
        const std::optional<gfx::Rect> area = textInputArea();
        if (!area) {
            if (textInputOn_) {
                SDL_StopTextInput();
                textInputOn_ = false;
            }
            return;
        }
        if (!textInputOn_) {
            SDL_StartTextInput();
            textInputOn_ = true;
            inputArea_.reset();
        }
        // Each change goes to the input method over its bus: the caret's
        // blink asks again and again for the same place.
        if (inputArea_ != area) {
            inputArea_ = area;
            SDL_Rect rect{area->left, area->top, area->width(), area->height()};
            SDL_SetTextInputRect(&rect);
        }
    }

    std::optional<double> desktopDpi() override { return x11ResourceDpi(); }
    bool desktopScalesWindows() override {
        // SDL2's Wayland windows are surfaces of their size in points, which
        // the compositor scales to the screen.
        const char* driver = SDL_GetCurrentVideoDriver();
        return driver && std::strcmp(driver, "wayland") == 0;
    }

    std::string clipboardText() override {
        std::string text;
        if (SDL_HasClipboardText()) {
            if (char* utf8 = SDL_GetClipboardText()) {
                text = utf8;
                SDL_free(utf8);
            }
        }
        return text;
    }

    void setClipboardText(const std::string& utf8) override {
        // The X11 backend owns the selection from now on and answers the
        // other programs' requests for it as its events are pumped.
        SDL_SetClipboardText(utf8.c_str());
    }

    void present(WindowRecord& record) override {
        SDL_Window* window = sdlWindowOf(record);
        if (!window || record.backBuffer->width() == 0 || record.backBuffer->height() == 0) {
            return;
        }
        SDL_Surface* target = SDL_GetWindowSurface(window);
        SDL_Surface* source = wrap(*record.backBuffer);
        if (target && source) {
            SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(source, nullptr, target, nullptr);
            SDL_UpdateWindowSurface(window);
        }
        if (source) {
            SDL_FreeSurface(source);
        }
    }

    void pumpEvents() override {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            holdBackLeaveMotion(event);
            handle(event);
        }
        flushMotion();
        finishDrops();
        if (focusChanged_) {
            focusChanged_ = false;
            bool anyFocused = false;
            for (auto& [id, handle] : byId_) {
                SDL_Window* window = SDL_GetWindowFromID(id);
                if (window && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0) {
                    anyFocused = true;
                }
            }
            appActivation(anyFocused);
        }
    }

    bool waitForEvents(std::optional<std::uint64_t> wakeAtMs) override {
        if (!wakeAtMs) {
            SDL_WaitEvent(nullptr);
            return true;
        }
        std::uint64_t now = nowMs();
        if (*wakeAtMs > now) {
            std::uint64_t wait = *wakeAtMs - now;
            SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<std::uint64_t>(wait, 1 << 30)));
        }
        return true;
    }

private:
    Window windowOf(Uint32 id) {
        auto found = byId_.find(id);
        return found == byId_.end() ? kNoWindow : found->second;
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window);
            break;
        case SDL_MOUSEMOTION:
            pendingMotion_ = event.motion;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) {
                mouseInput(windowOf(event.button.windowID),
                           event.type == SDL_MOUSEBUTTONDOWN ? MouseAction::Press
                                                             : MouseAction::Release,
                           event.button.x, event.button.y);
            }
            break;
        case SDL_MOUSEWHEEL: {
            int notches = event.wheel.y;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                notches = -notches;
            }
            if (notches != 0) {
                wheelInput(windowOf(event.wheel.windowID), notches * WHEEL_DELTA,
                           event.wheel.mouseX, event.wheel.mouseY);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A key that reaches us unfiltered types its own text, which
            // follows as SDL_TEXTINPUT before the key's release.
            plainKeyDown_ = event.type == SDL_KEYDOWN;
            if (unsigned key = virtualKeyOf(event.key.keysym.sym); key != 0) {
                keyInput(windowOf(event.key.windowID), key, event.type == SDL_KEYDOWN,
                         event.key.repeat != 0);
            }
            break;
        case SDL_TEXTEDITING:
            compositionInput(windowOf(event.edit.windowID), event.edit.text);
            break;
        case SDL_TEXTINPUT:
            commitInput(windowOf(event.text.windowID), event.text.text, plainKeyDown_);
            plainKeyDown_ = false;
            break;
        case SDL_DROPBEGIN:
            finishDrops();
            break;
        case SDL_DROPFILE:
            if (event.drop.file) {
                pendingDrop_[windowOf(event.drop.windowID)].emplace_back(event.drop.file);
                SDL_free(event.drop.file);
            }
            break;
        case SDL_DROPCOMPLETE:
            finishDrops();
            break;
        default:
            break;
        }
    }

    void handleWindowEvent(const SDL_WindowEvent& event) {
        Window window = windowOf(event.windowID);
        WindowRecord* record = findWindow(window);
        if (!record) {
            return;
        }
        switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            closeInput(window);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            SDL_Window* native = sdlWindowOf(*record);
            const bool maximized =
                native && (SDL_GetWindowFlags(native) & SDL_WINDOW_MAXIMIZED) != 0;
            clientSizeChanged(window, event.data1, event.data2, maximized);
            break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
            markDirty(*record);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focusInput(window);
            focusChanged_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focusChanged_ = true;
            break;
        default:
            break;
        }
    }

    // When the pointer leaves a window without a button held, SDL reports a
    // last motion clamped to the window's edge, a place the pointer never
    // was. A motion is therefore held back until the next event shows it was
    // not that one.
    void holdBackLeaveMotion(const SDL_Event& next) {
        if (!pendingMotion_) {
            return;
        }
        bool leave = next.type == SDL_WINDOWEVENT && next.window.event == SDL_WINDOWEVENT_LEAVE &&
                     next.window.windowID == pendingMotion_->windowID &&
                     (pendingMotion_->state & SDL_BUTTON_LMASK) == 0;
        if (leave) {
            pendingMotion_.reset();
        } else if (next.type != SDL_MOUSEMOTION ||
                   next.motion.windowID != pendingMotion_->windowID) {
            flushMotion(); // consecutive moves in one window coalesce, as on the original platform
        }
    }

    void flushMotion() {
        if (pendingMotion_) {
            SDL_MouseMotionEvent motion = *pendingMotion_;
            pendingMotion_.reset();
            mouseInput(windowOf(motion.windowID), MouseAction::Move, motion.x, motion.y);
        }
    }

    // All files of one drop go in one message.
    void finishDrops() {
        for (auto& [window, paths] : pendingDrop_) {
            dropInput(window, paths);
        }
        pendingDrop_.clear();
    }

    bool started_ = false;
    bool focusChanged_ = false;
    bool plainKeyDown_ = false;
    bool textInputOn_ = false;
    std::optional<gfx::Rect> inputArea_; // as last told to the input method
    std::optional<SDL_MouseMotionEvent> pendingMotion_;
    std::map<Uint32, Window> byId_;
    std::map<Window, std::vector<std::string>> pendingDrop_;
};

} // namespace

std::unique_ptr<NativeBackend> makeSdlBackend() {
    auto backend = std::make_unique<SdlBackend>();
    if (!backend->start()) {
        return nullptr;
    }
    return backend;
}

} // namespace ui::detail
