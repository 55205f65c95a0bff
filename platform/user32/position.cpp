// Position, size, z-order, visibility, enabled state, placement, non-client sizes, animation,
// system metrics and parameters.
#include "platform/testing/seams.h"
#include "platform/user32/window_table.h"
#include "platform/win32/threads.h"

#include <algorithm>
#include <cstring>

namespace platform::user32::detail {
namespace {

// Internal flags of WM_WINDOWPOSCHANGED, as Windows passes them.
constexpr UINT kNoClientSize = 0x0800;
// SetWindowPos sets these two in the WINDOWPOS it sends after the change, to say that the client
// area kept its size or its place.
constexpr UINT kNoClientMove = 0x1000;

// Guards the animation records and the two menu settings below.
std::mutex g_animationMutex;
std::vector<platform::user32::AnimationRecord> g_animations;

// The user's menu-animation settings (SPI_GETMENUANIMATION, SPI_GETMENUFADE): off unless a test
// switches them on.
BOOL g_menuAnimation = FALSE;
BOOL g_menuFade = FALSE;

void ResetAnimations() {
    std::lock_guard lock(g_animationMutex);
    g_animations.clear();
    g_menuAnimation = FALSE;
    g_menuFade = FALSE;
}

// The static local makes the registration happen once, however often this is called. Its callers
// run it before they lock g_animationMutex.
void RegisterAnimationReset() {
    static const bool registered = (platform::testing::RegisterReset(ResetAnimations), true);
    (void)registered;
}

// Moves the window within its parent's children list, whose front is the top of the z-order, and
// keeps WS_EX_TOPMOST in step. The caller holds Mutex().
void Reorder(Window& w, HWND after) {
    Window* p = Find(w.parent);
    if (!p) return;
    auto& list = p->children;
    // Taken out first, so the window cannot be listed twice and the positions found below are
    // those of the list without it.
    std::erase(list, w.handle);
    const auto isTopmost = [](HWND h) {
        const Window* x = Find(h);
        return x && (x->exStyle & WS_EX_TOPMOST);
    };
    if (after == HWND_TOPMOST) {
        w.exStyle |= WS_EX_TOPMOST;
        list.insert(list.begin(), w.handle);
        return;
    }
    // Losing the topmost bit turns this into a plain move to the top, which puts the window just
    // below those that are still topmost.
    if (after == HWND_NOTOPMOST) {
        w.exStyle &= ~WS_EX_TOPMOST;
        after = HWND_TOP;
    }
    if (after == HWND_BOTTOM) {
        if (!(w.style & WS_CHILD)) w.exStyle &= ~WS_EX_TOPMOST;
        list.push_back(w.handle);
        return;
    }
    // An anchor that no longer exists or has another parent counts as HWND_TOP. The top means the
    // top of the window's own group: with topmost T and U over A and B, an ordinary window lands
    // between U and A, and a topmost one lands before T.
    if (after == HWND_TOP || !Find(after) || Find(after)->parent != w.parent) {
        auto at = list.begin();
        if (!(w.exStyle & WS_EX_TOPMOST))
            while (at != list.end() && isTopmost(*at))
                ++at;
        list.insert(at, w.handle);
        return;
    }
    // The window goes directly below the anchor, one place further on in the list.
    auto at = std::find(list.begin(), list.end(), after);
    list.insert(at == list.end() ? at : at + 1, w.handle);
}

} // namespace

// The result is four thicknesses, not a rectangle on the screen. A captioned, sizable window with
// a menu has a frame of 4, a caption of 19 and a menu of 19, which gives left 4, top 42, right 4
// and bottom 4; WS_EX_CLIENTEDGE adds 2 to each side.
RECT NonClientInsets(DWORD style, DWORD exStyle, bool menuBar) {
    RECT in{0, 0, 0, 0};
    const bool thick = (style & WS_THICKFRAME) != 0;
    // WS_CAPTION contains WS_DLGFRAME, so a captioned window without a sizing frame gets the
    // dialog frame here.
    const bool dialog = (exStyle & WS_EX_DLGMODALFRAME) || ((style & WS_DLGFRAME) && !thick);
    // A window that is neither child nor popup is an overlapped one and has a thin border even
    // when WS_BORDER is not set.
    const bool thin = !thick && !dialog && ((style & WS_BORDER) || !(style & (WS_CHILD | WS_POPUP)));
    const int frame = thick    ? GetSystemMetrics(SM_CXFRAME)
                      : dialog ? GetSystemMetrics(SM_CXDLGFRAME)
                      : thin   ? 1
                               : 0;
    in = {frame, frame, frame, frame};
    // WS_CAPTION is made of two bits, and both must be there: a test for non-zero would give a
    // window with only WS_BORDER a caption.
    if ((style & WS_CAPTION) == WS_CAPTION)
        in.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    if (menuBar) in.top += GetSystemMetrics(SM_CYMENU);
    int edge = 0;
    if (exStyle & WS_EX_CLIENTEDGE) edge += GetSystemMetrics(SM_CXEDGE);
    if ((exStyle & WS_EX_STATICEDGE) && !thick && !dialog) edge += GetSystemMetrics(SM_CXBORDER);
    in = {in.left + edge, in.top + edge, in.right + edge, in.bottom + edge};
    if (style & WS_VSCROLL) in.right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) in.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return in;
}

// Asks the window for its client area and stores it with the new window rectangle. The message
// goes out with no lock held, so the window is looked up again afterwards and may be gone. All
// rectangles are in the parent's coordinates.
void RecalcClient(HWND window, const RECT& newRect, const RECT& oldRect, const RECT& oldClient) {
    NCCALCSIZE_PARAMS params{};
    params.rgrc[0] = newRect;
    params.rgrc[1] = oldRect;
    params.rgrc[2] = oldClient;
    bool creating;
    {
        std::lock_guard lock(Mutex());
        Window* w = Find(window);
        if (!w) return;
        creating = !w->created;
    }
    // At creation the message carries the rectangle alone, as on Windows.
    if (creating)
        Send(window, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&params.rgrc[0]));
    else
        Send(window, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    std::lock_guard lock(Mutex());
    Window* w = Find(window);
    if (!w) return;
    // The handler leaves the client area in the first rectangle. If the insets are larger than the
    // window, it comes back inverted and is made empty instead.
    RECT c = params.rgrc[0];
    if (c.right < c.left) c.right = c.left;
    if (c.bottom < c.top) c.bottom = c.top;
    // Compared before w->rect is overwritten, because the old size is lost after that.
    const bool resized = w->rect.right - w->rect.left != newRect.right - newRect.left ||
                         w->rect.bottom - w->rect.top != newRect.bottom - newRect.top;
    w->rect = newRect;
    w->client = c;
    // A pure move keeps the surface and its pixels. The new rect is already stored, which matters
    // because SurfaceResized takes its size from it.
    if (resized || !w->surface) SurfaceResized(*w);
}

} // namespace platform::user32::detail

using namespace platform::user32::detail;

// --- SetWindowPos

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    // The steps are: ask with WM_WINDOWPOSCHANGING, recompute the client area, change z-order and
    // visibility, invalidate, activate, and report with WM_WINDOWPOSCHANGED. Mutex() is let go
    // before each message, so the window is looked up again in each locked block.
    WINDOWPOS wp{window, insertAfter, x, y, cx, cy, flags};
    RECT oldRect, oldClient;
    bool wasVisible, child, topLevel;
    HWND parent;
    {
        std::lock_guard lock(Mutex());
        Window* w = Find(window);
        if (!w || IsDesktop(window)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        oldRect = w->rect;
        oldClient = w->client;
        wasVisible = (w->style & WS_VISIBLE) != 0;
        child = (w->style & WS_CHILD) != 0;
        topLevel = !child;
        parent = w->parent;
        // Ignored coordinates are replaced by the present ones, so the handler sees real geometry
        // and the comparison below finds no change.
        if (flags & SWP_NOMOVE) wp.x = oldRect.left, wp.y = oldRect.top;
        if (flags & SWP_NOSIZE) wp.cx = oldRect.right - oldRect.left, wp.cy = oldRect.bottom - oldRect.top;
    }
    if (!(flags & SWP_NOSENDCHANGING)) Send(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    // The handler may have rewritten the structure, so from here on the flags and geometry are
    // taken from wp, not from the arguments.
    flags = wp.flags;
    // A negative size counts as zero: x 10 with cx -5 gives a right edge of 10.
    const RECT newRect{wp.x, wp.y, wp.x + std::max(wp.cx, 0), wp.y + std::max(wp.cy, 0)};
    const bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
    const bool sized = newRect.right - newRect.left != oldRect.right - oldRect.left ||
                       newRect.bottom - newRect.top != oldRect.bottom - oldRect.top;
    if (moved || sized || (flags & SWP_FRAMECHANGED)) RecalcClient(window, newRect, oldRect, oldClient);
    bool nowVisible;
    RECT client;
    {
        std::lock_guard lock(Mutex());
        Window* w = Find(window);
        if (!w) return FALSE;
        if (!(flags & SWP_NOZORDER)) Reorder(*w, wp.hwndInsertAfter);
        if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
        if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
        nowVisible = (w->style & WS_VISIBLE) != 0;
        client = w->client;
        if (!(moved || sized || (flags & SWP_FRAMECHANGED))) w->rect = newRect;
    }
    // What needs painting again.
    if (!(flags & SWP_NOREDRAW)) {
        const bool changed = moved || sized ||
                             (flags & (SWP_FRAMECHANGED | SWP_SHOWWINDOW | SWP_HIDEWINDOW)) ||
                             !(flags & SWP_NOZORDER);
        if (changed && (wasVisible || nowVisible)) {
            // The old rectangle is in the parent's client coordinates and can be passed on
            // unchanged. Top-level windows need no such call, since the screen is composed from
            // separate surfaces.
            if (child && wasVisible && (moved || sized || !nowVisible || !(flags & SWP_NOZORDER))) {
                // The parent shows through where the window was.
                InvalidateWindow(parent, &oldRect, true, 0, false);
            }
            // A top-level window that only moves is not repainted, because its surface moves with
            // it. A child draws on its parent's surface and has to be painted again at the new
            // place or depth.
            if (nowVisible && (sized || (flags & (SWP_FRAMECHANGED | SWP_SHOWWINDOW)) || (child && moved) ||
                               (child && !(flags & SWP_NOZORDER))))
                InvalidateWindow(window, nullptr, true, 1, true);
        }
    }
    // Activation follows only from showing the window or changing its z-order, and not for
    // children, hidden windows or calls with SWP_NOACTIVATE.
    if (topLevel && nowVisible && !(flags & SWP_NOACTIVATE) &&
        (flags & SWP_SHOWWINDOW || !(flags & SWP_NOZORDER))) {
        bool activatable;
        {
            std::lock_guard lock(Mutex());
            const Window* w = Find(window);
            // The window's state is read again because the messages sent so far may have changed
            // it. A window of another thread is left alone.
            activatable = w && !(w->exStyle & WS_EX_NOACTIVATE) && !(w->style & WS_DISABLED) &&
                          w->threadId == GetCurrentThreadId();
        }
        if (activatable) SetActiveWindow(window);
    }
    // Run after the new visibility is stored, and only on a real change from visible to hidden.
    if (wasVisible && !nowVisible) WindowHidden(window);
    // Reports the geometry that was applied. The negative sizes have been raised to zero by now,
    // so it can differ from what was asked for.
    WINDOWPOS done{window,      wp.hwndInsertAfter,           newRect.left,
                   newRect.top, newRect.right - newRect.left, newRect.bottom - newRect.top,
                   flags};
    if (!(moved || sized || (flags & SWP_FRAMECHANGED)))
        done.flags |= kNoClientSize | kNoClientMove;
    else {
        // The client area is compared with its state before the call: a frame change alone can
        // alter it while the window rectangle stays as it was.
        if (client.right - client.left == oldClient.right - oldClient.left &&
            client.bottom - client.top == oldClient.bottom - oldClient.top)
            done.flags |= kNoClientSize;
        if (client.left == oldClient.left && client.top == oldClient.top) done.flags |= kNoClientMove;
    }
    Send(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
    if (topLevel) PresenterWindowChanged(window);
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND window) {
    // SWP_NOACTIVATE is absent, so a visible top-level window can also become active, subject to
    // the checks in SetWindowPos.
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// --- Deferred batches

struct HDWP__ {
    // One entry per window, in the order in which the windows were first added; EndDeferWindowPos
    // applies them in that order.
    std::vector<WINDOWPOS> positions;
};

HDWP BeginDeferWindowPos(int count) {
    if (count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* batch = new HDWP__;
    // The count is only a hint. The reservation is capped at 1024 entries so that a huge count
    // does not claim memory up front, and the list still grows past it.
    batch->positions.reserve(static_cast<size_t>(std::min(count, 1024)));
    return batch;
}

// On a bad window the batch is deleted here, so after a null result the caller's old handle must
// not be used or passed to EndDeferWindowPos.
HDWP DeferWindowPos(HDWP batch, HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    if (!batch) return nullptr;
    if (!IsWindow(window) || IsDesktop(window)) {
        // A bad entry ends the batch: nothing of it is applied.
        delete batch;
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // A second request for the same window replaces the first in its place, so the window moves
    // once, with the last values given.
    for (WINDOWPOS& p : batch->positions)
        if (p.hwnd == window) {
            p = {window, insertAfter, x, y, cx, cy, flags};
            return batch;
        }
    batch->positions.push_back({window, insertAfter, x, y, cx, cy, flags});
    return batch;
}

BOOL EndDeferWindowPos(HDWP batch) {
    if (!batch) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Takes ownership, so the batch is freed on every way out from here and the handle is spent
    // whether the call succeeds or fails.
    std::unique_ptr<HDWP__> owned(batch);
    // All windows are checked before the first one moves. One that is destroyed later, by a
    // message sent during the moves, just makes its own SetWindowPos fail.
    for (const WINDOWPOS& p : owned->positions)
        if (!IsWindow(p.hwnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
    for (const WINDOWPOS& p : owned->positions)
        SetWindowPos(p.hwnd, p.hwndInsertAfter, p.x, p.y, p.cx, p.cy, p.flags);
    return TRUE;
}

// --- Showing

namespace {

RECT MaximizedRect(HWND window) {
    HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{sizeof info, {}, {}, 0};
    GetMonitorInfoA(monitor, &info);
    DWORD style, ex;
    {
        std::lock_guard lock(Mutex());
        const Window* w = Find(window);
        style = w->style;
        ex = w->exStyle;
    }
    // The caption, scroll bars and client edge are masked out, so what remains is the width of the
    // outer frame.
    const RECT in =
        NonClientInsets(style & ~(WS_CAPTION | WS_VSCROLL | WS_HSCROLL), ex & ~WS_EX_CLIENTEDGE, false);
    RECT r = info.rcWork;
    // The work area grows by the frame, which puts the frame just outside it. A work area of
    // {0,0,1920,1040} and a frame of 4 give {-4,-4,1924,1044}.
    r = {r.left - in.left, r.top - in.top, r.right + in.right, r.bottom + in.bottom};
    MINMAXINFO mmi{};
    mmi.ptMaxSize = {r.right - r.left, r.bottom - r.top};
    mmi.ptMaxPosition = {r.left, r.top};
    mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    // The handler may change the proposal. Its maximum position and size are used; the track sizes
    // are sent along but not read back here.
    Send(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    return {mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
            mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
}

} // namespace

// Returns whether the window was visible before, not whether the call succeeded. The command is
// first reduced to three answers, show, activate and state, and SetWindowPos then carries them out
// in one call.
BOOL ShowWindow(HWND window, int command) {
    DWORD style;
    bool child;
    {
        std::lock_guard lock(Mutex());
        const Window* w = Find(window);
        if (!w || IsDesktop(window)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        style = w->style;
        child = (style & WS_CHILD) != 0;
    }
    const bool wasVisible = (style & WS_VISIBLE) != 0;
    const bool minimized = (style & WS_MINIMIZE) != 0, maximized = (style & WS_MAXIMIZE) != 0;
    // By default nothing moves; the steps below remove these flags when a state change or
    // activation needs them gone.
    UINT flags = SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE;
    bool show = true, activate = true;
    int state = 0; // 0 keep, 1 normal, 2 minimised, 3 maximised
    switch (command) {
    case SW_HIDE:
        if (!wasVisible) return FALSE;
        show = false;
        activate = false;
        break;
    case SW_SHOWMINIMIZED:
        state = 2;
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        state = 2;
        activate = false;
        break;
    case SW_SHOWMAXIMIZED:
        state = 3;
        break;
    case SW_SHOWNOACTIVATE:
        activate = false;
        state = minimized || maximized ? 1 : 0;
        break;
    case SW_SHOWNA:
        activate = false;
        break;
    case SW_SHOW:
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        state = minimized || maximized ? 1 : 0;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A window already in the wanted state is merely shown: its rectangle is not computed again
    // and the hook is not asked.
    if (state == 2 && minimized) state = 0;
    if (state == 3 && maximized) state = 0;
    // A non-zero answer from the hook refuses the change. It is asked before any message or style
    // bit, so a refusal leaves the window as it was.
    if (state && HasHooks(WH_CBT) &&
        CallHooks(WH_CBT, HCBT_MINMAX, reinterpret_cast<WPARAM>(window), static_cast<LPARAM>(command)))
        return wasVisible;
    if (show != wasVisible) Send(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    RECT target{};
    if (state) {
        // A change of state brings a new rectangle, and the frame is recomputed even if that
        // rectangle happens to equal the old one.
        flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
        flags |= SWP_FRAMECHANGED;
        std::lock_guard lock(Mutex());
        Window* w = Find(window);
        if (!w) return wasVisible;
        // The normal rectangle is saved only when leaving the normal state. A window that goes
        // from normal to maximised to minimised keeps the first rectangle, and restoring returns
        // it there.
        if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normal = w->rect;
        w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        if (state == 2) {
            w->style |= WS_MINIMIZE;
            // The size matches SM_CXMINIMIZED and SM_CYMINIMIZED, 160 by 28. A top-level window is
            // parked far off the screen, a child at its parent's client origin.
            target = child ? RECT{0, 0, 160, 28} : RECT{-32000, -32000, -32000 + 160, -32000 + 28};
        } else if (state == 1) {
            target = w->normal;
        }
    }
    if (state == 3) {
        // Computed outside the lock because MaximizedRect sends a message. WS_MAXIMIZE is set
        // afterwards, so the window may have gone by then and is looked up again.
        target = MaximizedRect(window);
        std::lock_guard lock(Mutex());
        if (Window* w = Find(window)) w->style |= WS_MAXIMIZE;
    }
    if (show != wasVisible) flags |= show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
    if (!activate || child)
        flags |= SWP_NOACTIVATE;
    else if (show)
        flags &= ~SWP_NOZORDER;
    SetWindowPos(window, HWND_TOP, target.left, target.top, target.right - target.left,
                 target.bottom - target.top, flags);
    // A minimised window keeps WS_VISIBLE, so SetWindowPos does not report it as hidden. If it is
    // still the active one, that is done here.
    if (state == 2 && !activate && GetActiveWindow() == window) WindowHidden(window);
    return wasVisible ? TRUE : FALSE;
}

BOOL ShowWindowAsync(HWND window, int command) {
    return ShowWindow(window, command);
}

BOOL IsWindowVisible(HWND window) {
    std::lock_guard lock(Mutex());
    const Window* w = Find(window);
    return w && Visible(*w) ? TRUE : FALSE;
}

BOOL IsIconic(HWND window) {
    std::lock_guard lock(Mutex());
    const Window* w = Find(window);
    return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window) {
    std::lock_guard lock(Mutex());
    const Window* w = Find(window);
    return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL OpenIcon(HWND window) {
    ShowWindow(window, SW_RESTORE);
    // The result says whether the window still exists, not whether it changed state.
    return IsWindow(window);
}

BOOL CloseWindow(HWND window) {
    // Minimises the window; it is not destroyed.
    ShowWindow(window, SW_MINIMIZE);
    return IsWindow(window);
}

// Returns whether the window was disabled before the call. When the state already matches, no
// message is sent.
BOOL EnableWindow(HWND window, BOOL enable) {
    bool wasDisabled;
    {
        std::lock_guard lock(Mutex());
        const Window* w = Find(window);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        wasDisabled = (w->style & WS_DISABLED) != 0;
    }
    if (enable && wasDisabled) {
        {
            std::lock_guard lock(Mutex());
            Find(window)->style &= ~WS_DISABLED;
        }
        Send(window, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        // Sent while the window is still enabled, so it can end a drag or other mode before the
        // disabled bit is set. WM_ENABLE follows once the new state is in place.
        Send(window, WM_CANCELMODE, 0, 0);
        {
            std::lock_guard lock(Mutex());
            if (Window* w = Find(window)) w->style |= WS_DISABLED;
        }
        WindowDisabled(window);
        Send(window, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
    std::lock_guard lock(Mutex());
    const Window* w = Find(window);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// --- Placement

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
    if (!placement) return FALSE;
    std::lock_guard lock(Mutex());
    const Window* w = Find(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->flags = 0;
    placement->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                         : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                    : SW_SHOWNORMAL;
    // The pair -1,-1 is how Windows marks a position that is not set.
    placement->ptMinPosition = {-1, -1};
    placement->ptMaxPosition = {-1, -1};
    // The saved rectangle counts only while the window is minimised or maximised; otherwise the
    // present one is the normal one.
    placement->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normal : w->rect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement) {
    if (!placement || placement->length != sizeof(WINDOWPLACEMENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const RECT& r = placement->rcNormalPosition;
    bool restored;
    {
        std::lock_guard lock(Mutex());
        Window* w = Find(window);
        // For a minimised or maximised window the rectangle is just stored, and ShowWindow uses it
        // when the window is restored. A window in the normal state is moved at once, before the
        // show command runs.
        w->normal = r;
        restored = !(w->style & (WS_MINIMIZE | WS_MAXIMIZE));
    }
    if (restored)
        SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window, static_cast<int>(placement->showCmd));
    return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) return FALSE;
    // Scroll bars are masked out because, as on Windows, this call does not allow for them. For a
    // client area of {0,0,200,100}, a sizable captioned style and a menu give {-4,-42,204,104}.
    const RECT in = NonClientInsets(style & ~(WS_VSCROLL | WS_HSCROLL), exStyle, menu != FALSE);
    *rect = {rect->left - in.left, rect->top - in.top, rect->right + in.right, rect->bottom + in.bottom};
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
    return AdjustWindowRectEx(rect, style, menu, 0);
}

// --- Animation

BOOL AnimateWindow(HWND window, DWORD time, DWORD flags) {
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    {
        RegisterAnimationReset();
        std::lock_guard lock(g_animationMutex);
        // The request is recorded before the visibility check, so a call that goes on to return
        // FALSE is listed too. No frames are played: the window is shown or hidden in one step.
        g_animations.push_back({window, time, flags});
    }
    const bool visible = IsWindowVisible(window) != FALSE;
    // Fails when the window is already in the state the animation would end in.
    if ((flags & AW_HIDE) ? !visible : visible) return FALSE;
    if (flags & AW_HIDE)
        ShowWindow(window, SW_HIDE);
    else
        ShowWindow(window, (flags & AW_ACTIVATE) ? SW_SHOW : SW_SHOWNA);
    return TRUE;
}

namespace platform::user32 {
void SetMenuAnimation(bool animation, bool fade) {
    // Registering the reset here means that settings made by a test are put back to off when the
    // resets run.
    RegisterAnimationReset();
    std::lock_guard lock(g_animationMutex);
    g_menuAnimation = animation ? TRUE : FALSE;
    g_menuFade = fade ? TRUE : FALSE;
}

std::vector<AnimationRecord> Animations() {
    // Returns a copy made under the lock, so later animations do not alter what the caller holds.
    std::lock_guard lock(g_animationMutex);
    return g_animations;
}
} // namespace platform::user32

// --- Metrics and parameters

int GetSystemMetrics(int index) {
    // The layout is read on every call, so the screen metrics follow a change of monitors. Most
    // other values are fixed, and NonClientInsets builds on them: changing a frame or caption size
    // changes client areas.
    const auto layout = MonitorLayout();
    const RECT primary = layout[PrimaryMonitor(layout)].rect;
    // Grows into the box around all monitors. A primary at {0,0,1920,1080} and a second at
    // {-1280,0,0,1024} give {-1280,0,1920,1080}: the virtual screen starts at -1280 and is 3200
    // wide.
    RECT all = layout.front().rect;
    for (const auto& m : layout)
        all = {std::min(all.left, m.rect.left), std::min(all.top, m.rect.top),
               std::max(all.right, m.rect.right), std::max(all.bottom, m.rect.bottom)};
    switch (index) {
    case SM_CXSCREEN:
        return primary.right - primary.left;
    case SM_CYSCREEN:
        return primary.bottom - primary.top;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 17;
    case SM_CYCAPTION:
        return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_CXFOCUSBORDER:
    case SM_CYFOCUSBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CYMENU:
        return 19;
    case SM_CXFULLSCREEN:
        return primary.right - primary.left;
    case SM_CYFULLSCREEN:
        // The 19 is the SM_CYCAPTION height, so the two have to change together.
        return primary.bottom - primary.top - 19;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_SAMEDISPLAYFORMAT:
        return 1;
    case SM_CMOUSEBUTTONS:
        return 3;
    case SM_CXMIN:
    case SM_CXMINTRACK:
        return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK:
        return 27;
    case SM_CXSIZE:
    case SM_CYSIZE:
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE:
        return 18;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
        return 75;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYSMCAPTION:
        return 16;
    case SM_CXSMSIZE:
    case SM_CYSMSIZE:
        return 15;
    case SM_CXMINIMIZED:
        return 160;
    case SM_CYMINIMIZED:
        return 28;
    case SM_CXMAXTRACK:
        return all.right - all.left + 12;
    case SM_CYMAXTRACK:
        return all.bottom - all.top + 12;
    case SM_CXMAXIMIZED:
        // The extra 8 is the frame of 4 on both sides, in line with how MaximizedRect grows the
        // work area.
        return primary.right - primary.left + 8;
    case SM_CYMAXIMIZED:
        return primary.bottom - primary.top + 8;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return 13;
    case SM_XVIRTUALSCREEN:
        return all.left;
    case SM_YVIRTUALSCREEN:
        return all.top;
    case SM_CXVIRTUALSCREEN:
        return all.right - all.left;
    case SM_CYVIRTUALSCREEN:
        return all.bottom - all.top;
    case SM_CMONITORS:
        return static_cast<int>(layout.size());
    default:
        // An unknown index gives 0 and sets no error, so a caller cannot tell it from a metric
        // that is zero.
        return 0;
    }
}

namespace {
LOGFONTA UiFont(LONG weight) {
    LOGFONTA lf{};
    // A negative height asks GDI for the height of the characters rather than of the whole cell.
    lf.lfHeight = -12;
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    std::strcpy(lf.lfFaceName, "Segoe UI");
    return lf;
}

// The value is copied as bytes, so the caller's untyped pointer need not be aligned for a BOOL.
BOOL PutBool(PVOID out, BOOL value) {
    if (!out) return FALSE;
    std::memcpy(out, &value, sizeof value);
    return TRUE;
}
} // namespace

BOOL SystemParametersInfoA(UINT action, UINT uiParam, PVOID pvParam, UINT) {
    switch (action) {
    case SPI_GETWORKAREA: {
        if (!pvParam) return FALSE;
        const auto layout = MonitorLayout();
        const platform::user32::MonitorConfig& m = layout[PrimaryMonitor(layout)];
        // An empty work rectangle in the configuration means that the whole monitor is available.
        const RECT work = Empty(m.work) ? m.rect : m.work;
        std::memcpy(pvParam, &work, sizeof work);
        return TRUE;
    }
    case SPI_GETNONCLIENTMETRICS: {
        auto* m = static_cast<NONCLIENTMETRICSA*>(pvParam);
        // Two sizes are accepted: the full structure, and the older form without its last int. The
        // size is kept, and only that many bytes are written back, so the shorter buffer is not
        // overrun.
        if (!m ||
            (m->cbSize != sizeof(NONCLIENTMETRICSA) && m->cbSize != sizeof(NONCLIENTMETRICSA) - sizeof(int)))
            return FALSE;
        const UINT size = m->cbSize;
        NONCLIENTMETRICSA full{};
        full.cbSize = size;
        full.iBorderWidth = 1;
        full.iScrollWidth = full.iScrollHeight = GetSystemMetrics(SM_CXVSCROLL);
        full.iCaptionWidth = GetSystemMetrics(SM_CXSIZE);
        // One less than the metric, which counts an extra row: a caption metric of 19 is reported
        // as 18. The small caption and the menu follow the same rule.
        full.iCaptionHeight = GetSystemMetrics(SM_CYCAPTION) - 1;
        full.lfCaptionFont = UiFont(FW_NORMAL);
        full.iSmCaptionWidth = GetSystemMetrics(SM_CXSMSIZE);
        full.iSmCaptionHeight = GetSystemMetrics(SM_CYSMCAPTION) - 1;
        full.lfSmCaptionFont = UiFont(FW_NORMAL);
        full.iMenuWidth = GetSystemMetrics(SM_CXMENUSIZE);
        full.iMenuHeight = GetSystemMetrics(SM_CYMENU) - 1;
        full.lfMenuFont = UiFont(FW_NORMAL);
        full.lfStatusFont = UiFont(FW_NORMAL);
        full.lfMessageFont = UiFont(FW_NORMAL);
        std::memcpy(m, &full, size);
        return TRUE;
    }
    case SPI_GETICONTITLELOGFONT: {
        // A size of zero is accepted as not given. A size that is given but too small is refused,
        // because the whole LOGFONTA is copied.
        if (!pvParam || (uiParam && uiParam < sizeof(LOGFONTA))) return FALSE;
        const LOGFONTA lf = UiFont(FW_NORMAL);
        std::memcpy(pvParam, &lf, sizeof lf);
        return TRUE;
    }
    case SPI_GETMENUANIMATION: {
        std::lock_guard lock(g_animationMutex);
        return PutBool(pvParam, g_menuAnimation);
    }
    case SPI_GETMENUFADE: {
        std::lock_guard lock(g_animationMutex);
        return PutBool(pvParam, g_menuFade);
    }
    case SPI_GETCOMBOBOXANIMATION:
    case SPI_GETLISTBOXSMOOTHSCROLLING:
    case SPI_GETTOOLTIPANIMATION:
    case SPI_GETCLIENTAREAANIMATION:
    case SPI_GETDROPSHADOW:
    case SPI_GETFLATMENU:
    case SPI_GETKEYBOARDCUES:
        // These effects are reported as switched off, and the next group as switched on, whatever
        // the caller has set.
        return PutBool(pvParam, FALSE);
    case SPI_GETGRADIENTCAPTIONS:
    case SPI_GETDRAGFULLWINDOWS:
        return PutBool(pvParam, TRUE);
    case SPI_GETBORDER:
    case SPI_GETKEYBOARDDELAY: {
        if (!pvParam) return FALSE;
        const int one = 1;
        std::memcpy(pvParam, &one, sizeof one);
        return TRUE;
    }
    case SPI_GETWHEELSCROLLLINES: {
        if (!pvParam) return FALSE;
        const UINT three = 3;
        std::memcpy(pvParam, &three, sizeof three);
        return TRUE;
    }
    default:
        // Actions that are not listed above, those that change a setting among them, end here and
        // fail.
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}

BOOL MessageBeep(UINT) {
    return TRUE;
}
