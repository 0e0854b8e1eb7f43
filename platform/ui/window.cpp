// Window classes, windows, titles, icons, enabling and the default
// procedure.
#include "platform/ui/window.h"

#include "platform/text/cp932.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/internal/layer.h"
#include "platform/ui/internal/native_backend.h"

#include <algorithm>
#include <vector>

namespace ui {

using detail::findWindow;
using detail::state;

bool registerClass(const WindowClass& windowClass) {
    auto& classes = state().classes;
    // Refusing a taken name keeps one record per class name. Windows hold on to the record they
    // were created with, and setClassIcon finds a class's windows by comparing record pointers, so
    // a replaced record would split the class in two. The procedure must be callable because
    // createWindow falls back on it without another check.
    if (windowClass.name.empty() || !windowClass.procedure ||
        classes.count(windowClass.name) != 0) {
        return false;
    }
    auto record = std::make_shared<detail::ClassRecord>();
    record->name = windowClass.name;
    record->procedure = windowClass.procedure;
    record->largeIcon = windowClass.largeIcon;
    record->smallIcon = windowClass.smallIcon;
    classes[record->name] = record;
    return true;
}

Window createWindow(const CreateWindowParams& params) {
    // The nullptr becomes an empty WindowProc, which the other overload tests as false and
    // replaces with the class's procedure.
    return createWindow(params, nullptr);
}

Window createWindow(const CreateWindowParams& params, WindowProc procedure) {
    auto found = state().classes.find(params.className);
    if (found == state().classes.end()) {
        return kNoWindow;
    }
    auto record = std::make_unique<detail::WindowRecord>();
    record->handle = Window{state().nextHandle++};
    record->kind = detail::WindowKind::TopLevel;
    record->windowClass = found->second;
    record->procedure = procedure ? std::move(procedure) : found->second->procedure;
    record->style = params.style;
    record->exStyle = params.exStyle;
    record->owner = params.owner;
    record->titleUtf8 = text::cp932ToUtf8(params.title);
    record->requestedX = params.x;
    record->requestedY = params.y;
    // The scale is copied into the record, so a later setScale leaves this window alone; its size
    // conversions go on using the value stored here.
    record->scale = state().scale;
    // The buffer is measured in screen pixels: a client size of 200 x 100 at scale 2 makes a 400 x
    // 200 bitmap. Negative sizes count as 0.
    record->backBuffer = std::make_shared<gfx::Bitmap>(
        std::max(params.clientWidth, 0) * record->scale,
        std::max(params.clientHeight, 0) * record->scale, gfx::kFaceColor);
    Window handle = record->handle;
    // The reference stays good after the move below, since moving the unique_ptr does not move the
    // record it owns.
    detail::WindowRecord& window = *record;
    // The record has to be in the map before WM_CREATE goes out, because the procedure's own calls
    // on this handle look it up there.
    state().windows[static_cast<std::uint32_t>(handle)] = std::move(record);
    state().backend->createWindow(window);
    if (window.windowClass->largeIcon.width() != 0) {
        state().backend->setIcon(window, window.windowClass->largeIcon);
    }
    detail::callProcedure(handle, WM_CREATE, 0, 0);
    // The WM_CREATE handler may have destroyed the window, so from here on only the handle is
    // used, not the reference, and the window is shown only if it still exists.
    if ((params.style & kStyleVisible) != 0 && isWindow(handle)) {
        showWindow(handle);
    }
    return handle;
}

gfx::Size clientSizeOfFrame(std::uint32_t style, int outerWidth, int outerHeight) {
    // A fixed frame is 3 pixels on each side, a sizing frame 4; a caption
    // (which a system menu brings with it) takes 25 pixels more at the top.
    // These are the frame metrics the window sizes were chosen with.
    int border = (style & kStyleThickFrame) != 0 ? 4 : 3;
    // Either style bit is enough, and having both still adds the 25 pixels only once.
    bool caption = (style & (kStyleCaption | kStyleSysMenu)) != 0;
    int captionHeight = caption ? 25 : 0;
    // With a sizing frame and a caption, 200 x 150 leaves 192 x 117: 200 - 8 across and 150 - 8 -
    // 25 down. A frame smaller than its own borders gives 0 rather than a negative size.
    return {std::max(outerWidth - 2 * border, 0),
            std::max(outerHeight - 2 * border - captionHeight, 0)};
}

void showWindow(Window window) {
    detail::WindowRecord* record = findWindow(window);
    // A window already visible returns here, so a second call neither repaints nor activates it.
    if (!record || record->kind == detail::WindowKind::PushButton || record->visible) {
        return;
    }
    record->visible = true;
    record->needsPaint = true;
    record->dirty = true;
    state().backend->showWindow(*record);
    // A disabled window gets no input, so showing it does not take the active place from another
    // window.
    if (record->enabled) {
        setActiveWindow(window);
    }
}

void destroyWindow(Window window) {
    detail::WindowRecord* record = findWindow(window);
    if (!record || record->destroying) {
        return;
    }
    // Set before any procedure runs: a WM_DESTROY handler that calls destroyWindow on the same
    // window, or owners that form a ring, then return at the check above instead of recursing
    // without end.
    record->destroying = true;
    // Owned windows go first, as on the original platform.
    std::vector<Window> owned;
    // The handles are collected first because each destroyWindow erases from this map, which must
    // not happen while it is being iterated.
    for (auto& [handle, other] : state().windows) {
        if (other->owner == window && !other->destroying) {
            owned.push_back(other->handle);
        }
    }
    // One child's WM_DESTROY handler may already have destroyed another in the list; its handle is
    // then no longer found and the call does nothing.
    for (Window child : owned) {
        destroyWindow(child);
    }
    detail::callProcedure(window, WM_DESTROY, 0, 0);
    // The procedure ran code of its own, so the old pointer may be stale and the record is looked
    // up again.
    record = findWindow(window);
    if (!record) {
        return;
    }
    // Controls are dropped without a WM_DESTROY and without a backend call.
    for (Window control : record->controls) {
        state().windows.erase(static_cast<std::uint32_t>(control));
    }
    if (record->kind != detail::WindowKind::PushButton) {
        state().backend->destroyWindow(*record);
    }
    // Timers are keyed by window first, then by id. Removing them here keeps a due timer from
    // outliving its window.
    for (auto it = state().timers.begin(); it != state().timers.end();) {
        it = it->first.first == static_cast<std::uint32_t>(window) ? state().timers.erase(it)
                                                                   : std::next(it);
    }
    if (state().active == window) {
        state().active = kNoWindow;
        detail::textInputChanged();
    }
    if (state().capture == window) {
        state().capture = kNoWindow;
    }
    // Erasing comes last, as it frees the record that the steps above still read and hand to the
    // backend.
    state().windows.erase(static_cast<std::uint32_t>(window));
}

bool isWindow(Window window) {
    return detail::hasState() && findWindow(window) != nullptr;
}

LResult defWindowProc(Window window, unsigned message, WParam, LParam) {
    detail::WindowRecord* record = findWindow(window);
    if (!record) {
        return 0;
    }
    switch (message) {
    case WM_CLOSE:
        // The record is gone after this call, so nothing may touch it before returning.
        destroyWindow(window);
        return 0;
    case WM_PAINT:
        // Until this flag is cleared the window still counts as needing paint, so a procedure that
        // handles WM_PAINT itself can pass the message on to here to validate.
        record->needsPaint = false;
        return 0;
    default:
        return 0;
    }
}

LResult sendMessage(Window window, unsigned message, WParam wParam, LParam lParam) {
    // This bypasses the queue, so the message overtakes those already posted, and the handler has
    // finished when the call returns.
    return detail::callProcedure(window, message, wParam, lParam);
}

gfx::Rect getClientRect(Window window) {
    detail::WindowRecord* record = findWindow(window);
    if (!record) {
        return {};
    }
    // A button draws into its dialog's client area, so its size comes from its own rectangle,
    // which is already logical.
    if (record->kind == detail::WindowKind::PushButton) {
        return {0, 0, record->rect.width(), record->rect.height()};
    }
    // Dividing undoes the scaling done at creation: a 400 x 200 buffer at scale 2 reports 200 x
    // 100.
    return {0, 0, record->backBuffer->width() / record->scale,
            record->backBuffer->height() / record->scale};
}

gfx::Point clientOriginOnScreen(Window window) {
    // For a push button this finds its dialog, so the answer is the dialog's client origin, not
    // the button's corner.
    detail::WindowRecord* record = detail::topLevelOf(window);
    return record ? state().backend->clientOrigin(*record) : gfx::Point{};
}

void setClientSize(Window window, int width, int height) {
    detail::WindowRecord* record = findWindow(window);
    if (!record || record->kind == detail::WindowKind::PushButton) {
        return;
    }
    detail::clientSizeChanged(window, std::max(width, 0) * record->scale,
                              std::max(height, 0) * record->scale);
    // The window may no longer exist once the size change has been handled, so it is looked up
    // again before the backend is told.
    if ((record = findWindow(window)) != nullptr) {
        state().backend->setClientSize(*record);
    }
}

namespace {

// A title holds no control character: a file name may bring an escape
// sequence or a bell, which a window manager or a terminal that shows the
// title could act on. Each C0 control and DEL is shown as its control
// picture (U+241B ␛ for ESC, U+2407 ␇ for BEL), one character as narrow as
// any other, which no file name's own backslashes can be taken for; a C1
// control, which has no picture, as U+FFFD.
std::string withControlPictures(const std::string& utf8) {
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    for (std::size_t i = 0; i < utf8.size();) {
        const text::Utf8Char c = text::decodeUtf8(p + i, utf8.size() - i);
        // A length of 0 marks bytes that do not decode. Stepping over one byte keeps the loop
        // moving and lets decoding resume at the next.
        const std::size_t length = c.length == 0 ? 1 : c.length;
        if (c.codePoint < 0x20) {
            // The pictures lie in the order of the controls, so a tab (0x09) becomes U+2409.
            text::appendUtf8(out, 0x2400 + c.codePoint);
        } else if (c.codePoint == 0x7F) {
            // DEL needs its own case, since its picture does not follow that offset: 0x2400 + 0x7F
            // would be U+247F.
            text::appendUtf8(out, 0x2421);
        } else if (c.length == 0 || (c.codePoint >= 0x80 && c.codePoint <= 0x9F)) {
            text::appendUtf8(out, 0xFFFD);
        } else {
            out.append(utf8, i, length);
        }
        i += length;
    }
    return out;
}

void applyTitle(Window window, const std::string& utf8) {
    detail::WindowRecord* record = findWindow(window);
    if (!record) {
        return;
    }
    // The cleaned text is what gets stored, so windowTitleUtf8 returns the same string the backend
    // is given.
    record->titleUtf8 = withControlPictures(utf8);
    state().backend->setTitle(*record);
}

} // namespace

void setWindowText(Window window, std::string_view cp932) {
    applyTitle(window, text::cp932ToUtf8(cp932));
}

void setWindowTextWithFileName(Window window, std::string_view nativeFileName,
                               std::string_view cp932Rest) {
    // The native name is UTF-8 on Linux; bytes that are not valid UTF-8 show
    // as replacement characters rather than corrupting the title.
    std::string title;
    for (std::size_t i = 0; i < nativeFileName.size();) {
        auto c = text::decodeUtf8(reinterpret_cast<const unsigned char*>(nativeFileName.data()) + i,
                                  nativeFileName.size() - i);
        if (c.length == 0) {
            // Each undecodable byte gives one replacement character: "a", 0xFF, "b" becomes a,
            // U+FFFD, b.
            text::appendUtf8(title, 0xFFFD);
            ++i;
        } else {
            title.append(nativeFileName.substr(i, c.length));
            i += c.length;
        }
    }
    // Only the rest is converted from CP932; the name is already UTF-8 and the conversion would
    // garble it.
    title += text::cp932ToUtf8(cp932Rest);
    applyTitle(window, title);
}

std::string windowTitleUtf8(Window window) {
    detail::WindowRecord* record = findWindow(window);
    return record ? record->titleUtf8 : std::string();
}

void setClassIcon(Window window, IconSize size, const gfx::Bitmap& icon) {
    detail::WindowRecord* record = findWindow(window);
    if (!record) {
        return;
    }
    // The record is shared by the whole class, so windows created later pick up the new icon as
    // well.
    auto windowClass = record->windowClass;
    (size == IconSize::Large ? windowClass->largeIcon : windowClass->smallIcon) = icon;
    // A small icon is only stored in the class; the backend is told about large ones alone.
    if (size != IconSize::Large) {
        return;
    }
    for (auto& [handle, other] : state().windows) {
        if (other->windowClass == windowClass && other->kind != detail::WindowKind::PushButton) {
            state().backend->setIcon(*other, icon);
        }
    }
}

void enableWindow(Window window, bool enable) {
    if (detail::WindowRecord* record = findWindow(window)) {
        record->enabled = enable;
        // Disabling a window in the middle of a drag also ends its capture, and enabling it again
        // does not restore it.
        if (!enable && state().capture == window) {
            state().capture = kNoWindow;
        }
    }
}

bool isWindowEnabled(Window window) {
    detail::WindowRecord* record = findWindow(window);
    return record && record->enabled;
}

Window activeWindow() {
    // state() aborts before initialize(), so hasState() is asked first and the answer is then
    // kNoWindow.
    return detail::hasState() ? state().active : kNoWindow;
}

void setActiveWindow(Window window) {
    // A push button stands for its dialog here, so the active handle is the dialog's. Whether the
    // window is enabled is not looked at; showWindow tests that before it calls.
    detail::WindowRecord* record = detail::topLevelOf(window);
    if (!record) {
        return;
    }
    state().active = record->handle;
    state().backend->raise(*record);
    detail::textInputChanged();
}

void dragAcceptFiles(Window window, bool accept) {
    if (detail::WindowRecord* record = findWindow(window)) {
        record->acceptsFiles = accept;
    }
}

} // namespace ui
