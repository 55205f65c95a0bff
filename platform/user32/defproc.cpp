// The default window procedure.
#include "platform/user32/controls.h"
#include "platform/user32/gestures.h"
#include "platform/user32/window_table.h"

#include <algorithm>
#include <cstring>
#include <utility>

using namespace platform::user32::detail;

namespace {

constexpr WPARAM kScClose = 0xF060;
constexpr WPARAM kScMinimize = 0xF020;
constexpr WPARAM kScMaximize = 0xF030;
constexpr WPARAM kScRestore = 0xF120;

HWND ParentOf(HWND window) {
    std::lock_guard lock(Mutex());
    const Window* w = Find(window);
    return w && (w->style & WS_CHILD) ? w->parent : nullptr;
}

} // namespace

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    bool handled = false;
    LRESULT r = DefaultPaintMessage(window, message, wParam, lParam, &handled);
    if (handled) return r;
    r = DefaultNonClientMessage(window, message, wParam, lParam, &handled);
    if (handled) return r;
    if (platform::user32::detail::WindowScrollBarTrackMessage(window, message, lParam)) return 0;
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SETTEXT: {
        bool caption;
        {
            std::lock_guard lock(Mutex());
            Window* w = Find(window);
            if (!w) return FALSE;
            w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            caption = (w->style & WS_CAPTION) == WS_CAPTION;
        }
        if (caption) RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* out = reinterpret_cast<char*>(lParam);
        if (!out || wParam == 0) return 0;
        std::lock_guard lock(Mutex());
        const Window* w = Find(window);
        if (!w) return 0;
        const size_t n = std::min(w->text.size(), static_cast<size_t>(wParam) - 1);
        std::memcpy(out, w->text.data(), n);
        out[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
        std::lock_guard lock(Mutex());
        const Window* w = Find(window);
        return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_WINDOWPOSCHANGED: {
        const auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!wp) return 0;
        RECT client{};
        DWORD style = 0;
        {
            std::lock_guard lock(Mutex());
            const Window* w = Find(window);
            if (!w) return 0;
            client = w->client;
            style = w->style;
        }
        if (!(wp->flags & 0x1000 /* no client move */))
            Send(window, WM_MOVE, 0,
                 MAKELPARAM(static_cast<WORD>(client.left), static_cast<WORD>(client.top)));
        if (!(wp->flags & 0x0800 /* no client size */)) {
            const WPARAM kind = (style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                                : (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                        : SIZE_RESTORED;
            Send(window, WM_SIZE, kind,
                 MAKELPARAM(static_cast<WORD>(client.right - client.left),
                            static_cast<WORD>(client.bottom - client.top)));
        }
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
            HWND focus = GetFocus();
            if (!focus || (focus != window && !IsChild(window, focus))) SetFocus(window);
        }
        return 0;
    case WM_MOUSEACTIVATE:
        if (HWND parent = ParentOf(window))
            if (const LRESULT p = Send(parent, WM_MOUSEACTIVATE, wParam, lParam)) return p;
        return MA_ACTIVATE;
    case WM_SETCURSOR: {
        if (HWND parent = ParentOf(window))
            if (Send(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
        if (LOWORD(static_cast<uintptr_t>(lParam)) == HTCLIENT) {
            HCURSOR cursor = nullptr;
            {
                std::lock_guard lock(Mutex());
                const Window* w = Find(window);
                if (w && w->windowClass) cursor = w->windowClass->info.hCursor;
            }
            if (cursor) SetCursor(cursor);
        }
        return FALSE;
    }
    case WM_CANCELMODE:
        if (GetCapture() == window) ReleaseCapture();
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case kScClose:
            Send(window, WM_CLOSE, 0, 0);
            break;
        case kScMinimize:
            ShowWindow(window, SW_MINIMIZE);
            break;
        case kScMaximize:
            ShowWindow(window, SW_MAXIMIZE);
            break;
        case kScRestore:
            ShowWindow(window, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == static_cast<WPARAM>(VK_F4) && (lParam & (LPARAM{1} << 29)))
            Send(window, WM_SYSCOMMAND, kScClose, 0);
        return 0;
    case WM_SETICON: {
        std::lock_guard lock(Mutex());
        Window* w = Find(window);
        if (!w) return 0;
        HICON& slot = wParam ? w->bigIcon : w->smallIcon;
        return reinterpret_cast<LRESULT>(std::exchange(slot, reinterpret_cast<HICON>(lParam)));
    }
    case WM_GETICON: {
        std::lock_guard lock(Mutex());
        const Window* w = Find(window);
        if (!w) return 0;
        return reinterpret_cast<LRESULT>(wParam == 1 ? w->bigIcon : w->smallIcon);
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        const bool window_colour = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(window_colour ? COLOR_WINDOW : COLOR_3DFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(window_colour ? COLOR_WINDOW : COLOR_3DFACE));
    }
    case WM_GESTURE:
        // A gesture the window leaves to the system: its record is not needed any more.
        CloseGestureInfoHandle(reinterpret_cast<HGESTUREINFO>(lParam));
        return 0;
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
    case WM_HELP:
        if (HWND parent = ParentOf(window)) return Send(parent, message, wParam, lParam);
        return 0;
    default:
        return 0;
    }
}

LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!proc) return 0;
    return proc(window, message, wParam, lParam);
}
