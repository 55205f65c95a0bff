// The default window procedure.
#include "platform/user32/controls.h"
#include "platform/user32/gestures.h"
#include "platform/user32/menu_table.h"
#include "platform/user32/window_table.h"

#include <algorithm>
#include <cstring>
#include <utility>

using namespace platform::user32::detail;

namespace {

// The style test matters because only a window with WS_CHILD counts as having a parent here,
// whatever its parent field holds. A message passed upward through this helper therefore stops at
// the first window without that style. An unknown handle gives null too, and the lock is released
// before the caller sends anything.
HWND ParentOf(HWND window) {
    std::lock_guard lock(Mutex());
    const Window* w = Find(window);
    return w && (w->style & WS_CHILD) ? w->parent : nullptr;
}

// The menu bar's keys: Alt alone or F10 select its first item, Alt with a letter opens the item
// with that mnemonic. The top-level window's bar takes them.
void KeyMenu(HWND window, LPARAM character) {
    HWND root = GetAncestor(window, GA_ROOT);
    // Forwarding happens at most once: when the root's default procedure brings the command back
    // here, root equals window and the menu bar is used directly.
    if (root && root != window) {
        Send(root, WM_SYSCOMMAND, SC_KEYMENU, character);
        return;
    }
    HMENU bar = GetMenu(window);
    if (!bar) return;
    // Zero stands for Alt alone or F10. The loop passes over separators, so a bar holding nothing
    // else opens no menu.
    if (character == 0) {
        const int count = GetMenuItemCount(bar);
        for (int i = 0; i < count; ++i)
            if (!(GetMenuState(bar, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR)) {
                RunMenuBar(window, i, false, false);
                return;
            }
        return;
    }
    const int item = MenuBarItemOf(window, static_cast<char32_t>(character));
    // A negative index means no item carries that mnemonic, and the key then has no effect.
    if (item >= 0) RunMenuBar(window, item, false, true);
}

} // namespace

// Painting, the non-client area and a running thumb drag get the message in that order, and the
// switch sees only what they leave. The separate handled flag is needed because zero is a valid
// result and can't tell "done" from "not mine".
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    bool handled = false;
    LRESULT r = DefaultPaintMessage(window, message, wParam, lParam, &handled);
    if (handled) return r;
    r = DefaultNonClientMessage(window, message, wParam, lParam, &handled);
    if (handled) return r;
    if (platform::user32::detail::WindowScrollBarTrackMessage(window, message, lParam)) return 0;
    switch (message) {
    case WM_NCCREATE:
        // Zero here would make window creation fail.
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
            // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be compared.
            // A plain nonzero test would take a window with just a border for one with a caption.
            caption = (w->style & WS_CAPTION) == WS_CAPTION;
        }
        // Redrawing and telling the presenter come after the inner block, so neither runs inside
        // this lock's scope.
        if (caption) RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
        // A top-level window's title is shown by the display's window manager too.
        if (!(GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) PresenterWindowChanged(window);
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* out = reinterpret_cast<char*>(lParam);
        if (!out || wParam == 0) return 0;
        std::lock_guard lock(Mutex());
        const Window* w = Find(window);
        if (!w) return 0;
        // wParam counts the terminating zero. With room for 5 and the text "window", n is 4:
        // "wind" and a zero are written and 4 is returned. The early return for wParam 0 keeps the
        // subtraction from wrapping.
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
            // Rectangle and style are copied out so that the sends below run the window's own
            // procedure without this lock. Both messages then describe the same moment, even if
            // the WM_MOVE handler changes the window.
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
            // Minimized is tested first, because a window minimized from the maximized state can
            // carry both styles.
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
        // A nonzero high word means the window is minimized, and it then gets no focus. Focus
        // already on the window or one of its descendants stays where it is.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
            HWND focus = GetFocus();
            if (!focus || (focus != window && !IsChild(window, focus))) SetFocus(window);
        }
        return 0;
    case WM_MOUSEACTIVATE:
        // The parent is asked first and a nonzero answer wins. A parent that also ends up here
        // asks its own parent, so the outermost one decides before the inner ones.
        if (HWND parent = ParentOf(window))
            if (const LRESULT p = Send(parent, WM_MOUSEACTIVATE, wParam, lParam)) return p;
        return MA_ACTIVATE;
    case WM_SETCURSOR: {
        // A parent returning TRUE has settled the cursor. The default returns FALSE even after
        // setting one, so in a nested chain the outer class cursors are set first and the
        // innermost replaces them.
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
        // The low four bits of a system command carry extra detail and must be masked off: 0xF002
        // becomes 0xF000, SC_SIZE. MoveSizeLoop receives the unmasked value, which still holds
        // that detail.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            Send(window, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(window, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(window, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(window, SW_RESTORE);
            break;
        case SC_MOVE:
        case SC_SIZE:
            MoveSizeLoop(window, wParam, lParam);
            break;
        case SC_KEYMENU:
            KeyMenu(window, lParam);
            break;
        default:
            break;
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the top-level window, whichever of its windows has the focus.
        if (wParam == static_cast<WPARAM>(VK_F4) && (lParam & (LPARAM{1} << 29)))
            Send(GetAncestor(window, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
        // F10 arrives as a system key even without Alt. GetKeyState is negative while a key is
        // down, so Shift or Control held rules the menu out. Bit 30 is set on auto-repeat, so
        // holding F10 sends the command once.
        if (wParam == static_cast<WPARAM>(VK_F10) && GetKeyState(VK_SHIFT) >= 0 &&
            GetKeyState(VK_CONTROL) >= 0 && !(lParam & (LPARAM{1} << 30)))
            Send(window, WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    case WM_SYSKEYUP:
        if (wParam == static_cast<WPARAM>(VK_MENU)) {
            Queue* q = CurrentQueue();
            if (q->menuKey) {
                // The flag is cleared before the send, so a key release handled during that call
                // doesn't find it still set.
                q->menuKey = false;
                Send(window, WM_SYSCOMMAND, SC_KEYMENU, 0);
            }
        }
        return 0;
    case WM_SYSCHAR:
        // Alt with a character: the menu bar's mnemonic (Alt+Space would be the window menu).
        if ((lParam & (LPARAM{1} << 29)) && wParam != static_cast<WPARAM>(' ') && wParam >= 0x20)
            Send(window, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
        return 0;
    case WM_SETICON: {
        std::lock_guard lock(Mutex());
        Window* w = Find(window);
        if (!w) return 0;
        HICON& slot = wParam ? w->bigIcon : w->smallIcon;
        // The previous handle goes back to the caller, and no icon is destroyed here.
        return reinterpret_cast<LRESULT>(std::exchange(slot, reinterpret_cast<HICON>(lParam)));
    }
    case WM_GETICON: {
        std::lock_guard lock(Mutex());
        const Window* w = Find(window);
        if (!w) return 0;
        // Just the value 1 selects the big icon; ICON_SMALL2, which is 2, gets the small one.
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
        // Edit and list box controls use the window colour, the others the dialog face. Text
        // background and returned brush must use the same colour, or text would stand in
        // differently coloured boxes. The brush belongs to the system, so callers must not delete
        // it.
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
        // These climb from child to parent until a procedure answers or a window without WS_CHILD
        // is reached. The parent's result is passed back unchanged.
        if (HWND parent = ParentOf(window)) return Send(parent, message, wParam, lParam);
        return 0;
    default:
        return 0;
    }
}

LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null procedure counts as a message answered with zero.
    if (!proc) return 0;
    return proc(window, message, wParam, lParam);
}
