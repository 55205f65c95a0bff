// Input: focus, activation and the foreground window, capture, the cursor and caret, key states,
// mouse and key input from the test driver or the presenter, double clicks and mouse-leave
// tracking.
#include "platform/testing/seams.h"
#include "platform/user32/gestures.h"
#include "platform/user32/window_table.h"
#include "platform/win32/modules.h"
#include "platform/win32/threads.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform::user32::detail {
namespace {

// Implements the user32 input calls over two kinds of state: one InputState shared by all threads
// and guarded by Mutex(), and a Queue per thread that holds its focus, active window and key
// states. Input travels in two stages. The Inject functions update the shared cursor and
// asynchronous keys at once and post an InputEvent to the target's queue; TakeInput later turns
// that event into a message, updating the queue's own key states, activation and double-click
// memory on the way. Messages are sent and hooks are called with the lock released, because window
// procedures call back into these functions.
struct Caret {
    HWND window = nullptr;
    int width = 0, height = 0;
    POINT pos{};
    int hidden = 1; // a new caret is hidden until ShowCaret
};

struct InputState {
    POINT cursor{960, 540};
    bool cursorSet = false;
    // The shape set last; whether it shows is decided by showCount alone, where zero or more means
    // visible.
    HCURSOR cursorHandle = nullptr;
    int showCount = 0;
    // Meaningful only while clipped is true; ClipCursor(nullptr) clears the flag and leaves the
    // old rectangle here.
    RECT clip{};
    bool clipped = false;
    HWND capture = nullptr;
    std::vector<HWND> captureNotified; // windows being told of a capture change
    // May belong to any thread's queue, unlike Queue::active, which is kept for each queue.
    HWND foreground = nullptr;
    BYTE async[256] = {}; // 0x80 down, 0x01 pressed since the last GetAsyncKeyState
    Caret caret;
    UINT caretBlink = 530;
    UINT doubleClickTime = 500;
    bool swapped = false;
    // Calls to keybd_event and mouse_event are only recorded, here and in mouse, for KeybdEvents
    // and MouseEvents to return.
    std::vector<KeybdEventRecord> keybd;
    std::vector<MouseEventRecord> mouse;
};

void ResetInput();

// The state is created on first use and never freed, and the same first call registers its reset.
// Callers in this file hold Mutex() while they use the reference.
InputState& In() {
    static InputState* s = new InputState;
    static const bool registered = (platform::testing::RegisterReset(ResetInput), true);
    (void)registered;
    return *s;
}

// Assigning a fresh InputState brings back every default at once, so a new field needs only an
// initializer. The queues' own focus, key states and click memory are not touched here.
void ResetInput() {
    std::lock_guard lock(Mutex());
    In() = InputState{};
}

// The centre of the primary monitor: a rectangle from 0,0 to 1920,1080 gives 960,540. It stands in
// for the position until something has moved or clicked the mouse.
POINT DefaultCursor() {
    const auto layout = MonitorLayout();
    const RECT r = layout[PrimaryMonitor(layout)].rect;
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// True for the window itself and its descendants. A null window gives false, so callers can pass
// an unset capture or focus without testing it first.
bool Within(HWND ancestor, HWND window) {
    return window && (window == ancestor || IsChild(ancestor, window));
}

// Keys whose state follows a left or right variant.
int Generic(int vk) {
    switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return 0;
    }
}

// Works on a 256-entry state array, where 0x80 means down and 0x01 is the toggle bit. The toggle
// flips only when the key goes from up to down, so a held key's repeats leave it alone: 0x00
// becomes 0x81 on the first press and stays 0x81 on a repeat.
void SetKey(BYTE* state, int vk, bool down, bool toggle) {
    vk &= 0xFF;
    if (down) {
        if (toggle && !(state[vk] & 0x80)) state[vk] ^= 0x01;
        state[vk] |= 0x80;
    } else {
        state[vk] &= static_cast<BYTE>(~0x80);
    }
    // A left or right key carries its generic key along, so VK_LSHIFT also sets VK_SHIFT. Generic
    // returns 0 for the generic keys themselves, which ends the recursion after one step.
    if (const int g = Generic(vk)) SetKey(state, g, down, toggle);
}

// Builds the MK_ flags of a client mouse message from the down bits; TakeInput passes the queue's
// states, so the flags fit the moment of that message and not the keys held now.
WPARAM MouseKeys(const BYTE* state) {
    WPARAM k = 0;
    if (state[VK_LBUTTON] & 0x80) k |= MK_LBUTTON;
    if (state[VK_RBUTTON] & 0x80) k |= MK_RBUTTON;
    if (state[VK_MBUTTON] & 0x80) k |= MK_MBUTTON;
    if (state[VK_SHIFT] & 0x80) k |= MK_SHIFT;
    if (state[VK_CONTROL] & 0x80) k |= MK_CONTROL;
    return k;
}

// Returns null for a window that is not in the table, so callers must test the result. The lock
// covers only the lookup.
Queue* QueueOfWindow(HWND window) {
    std::lock_guard lock(Mutex());
    const Window* w = Find(window);
    return w ? w->queue : nullptr;
}

// Picks the first top-level window, in the desktop's child order, that belongs to the queue and is
// visible, enabled and willing to be activated. The window being hidden or destroyed is passed as
// except, as it may still look eligible.
HWND NextActivatable(Queue* q, HWND except) {
    std::lock_guard lock(Mutex());
    for (HWND h : Find(Desktop())->children) {
        const Window* w = Find(h);
        if (h == except || !w || w->queue != q || w->destroying) continue;
        if ((w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) && !(w->exStyle & WS_EX_NOACTIVATE))
            return h;
    }
    return nullptr;
}

// Makes the window active on the calling thread, or nothing active when it is null, and returns
// the previous active window. Null also comes back when a WH_CBT hook refuses or nothing was
// active before, so the result alone does not tell failure. The mouse flag only changes what hooks
// and WM_ACTIVATE report.
HWND Activate(HWND window, bool mouse) {
    Queue* q = CurrentQueue();
    const HWND old = q->active;
    // Nothing is sent or changed here when the window is already active, not even the foreground;
    // SetForegroundWindow sets that itself for this reason.
    if (old == window) return old;
    if (window && HasHooks(WH_CBT)) {
        CBTACTIVATESTRUCT cbt{mouse ? TRUE : FALSE, old};
        if (CallHooks(WH_CBT, HCBT_ACTIVATE, reinterpret_cast<WPARAM>(window),
                      reinterpret_cast<LPARAM>(&cbt)))
            return nullptr;
    }
    HWND oldForeground;
    {
        // The state changes before any message goes out, so handlers that ask for the active or
        // foreground window see the new one. With a null window, the foreground is cleared only if
        // the old active window held it; another thread's foreground window stays.
        std::lock_guard lock(Mutex());
        q->active = window;
        oldForeground = In().foreground;
        if (window)
            In().foreground = window;
        else if (In().foreground == old)
            In().foreground = nullptr;
    }
    const auto minimized = [](HWND h) -> WORD { return IsIconic(h) ? 1 : 0; };
    // The previous window may have been destroyed by now, by a hook for instance, so it is checked
    // before the messages that deactivate it.
    if (old && IsWindow(old)) {
        Send(old, WM_NCACTIVATE, FALSE, reinterpret_cast<LPARAM>(window));
        Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, minimized(old)), reinterpret_cast<LPARAM>(window));
    }
    if (window && oldForeground != window) {
        const Queue* fq = oldForeground ? QueueOfWindow(oldForeground) : nullptr;
        // WM_ACTIVATEAPP marks a change of thread, so it is left out when both foreground windows
        // share a queue. With no earlier foreground window fq is null, and the new window is told
        // with thread id 0.
        if (fq != q) {
            if (oldForeground && IsWindow(oldForeground))
                SendNotifyMessageA(oldForeground, WM_ACTIVATEAPP, FALSE, static_cast<LPARAM>(q->threadId));
            Send(window, WM_ACTIVATEAPP, TRUE, fq ? static_cast<LPARAM>(fq->threadId) : 0);
        }
    }
    if (window) {
        PresenterActivated(window);
        Send(window, WM_NCACTIVATE, TRUE, reinterpret_cast<LPARAM>(old));
        Send(window, WM_ACTIVATE, MAKEWPARAM(mouse ? WA_CLICKACTIVE : WA_ACTIVE, minimized(window)),
             reinterpret_cast<LPARAM>(old));
    } else if (q->focus && old && Within(old, q->focus)) {
        SetFocus(nullptr);
    }
    return old;
}

} // namespace

// Called for a click in any window of the tree: the root is what becomes active, and WM_ACTIVATE
// reports WA_CLICKACTIVE.
void ActivateOnClick(HWND window) {
    HWND top = GetAncestor(window, GA_ROOT);
    if (top && top != CurrentQueue()->active) Activate(top, true);
}

// Clears references to the window and its descendants in both the shared state and its queue, so
// that none of them outlives it. The queue is found through the window table, so the window must
// still be listed there when this runs.
void WindowGoing(HWND window) {
    Queue* q = QueueOfWindow(window);
    if (!q) return;
    DropTimersOf(window);
    bool activeGoes = false;
    {
        std::lock_guard lock(Mutex());
        InputState& s = In();
        if (Within(window, s.capture)) s.capture = nullptr;
        if (s.caret.window && Within(window, s.caret.window)) s.caret = Caret{};
        if (Within(window, q->focus)) q->focus = nullptr;
        if (Within(window, q->tracked)) q->tracked = nullptr;
        if (Within(window, q->lastMouseWindow)) q->lastMouseWindow = nullptr;
        if (Within(window, q->lastClickWindow)) q->lastClickWindow = nullptr;
        // Read under the lock but acted on below, because Activate sends messages and must run
        // without it.
        activeGoes = q->active == window;
        if (s.foreground == window) s.foreground = nullptr;
    }
    if (activeGoes && q == CurrentQueue()) {
        // Cleared first so that Activate sees no previous window and sends no deactivation
        // messages to the one going away. Windows of another thread get no successor, since
        // Activate works on the calling thread's queue.
        q->active = nullptr;
        if (HWND next = NextActivatable(q, window)) Activate(next, false);
    } else if (activeGoes) {
        q->active = nullptr;
    }
}

// Moves activation on, or to nothing when no other window qualifies, and drops a focus that is
// still inside the hidden tree. Does nothing when called from a thread that does not own the
// window.
void WindowHidden(HWND window) {
    Queue* q = QueueOfWindow(window);
    if (!q || q != CurrentQueue()) return;
    if (q->active == window) {
        HWND next = NextActivatable(q, window);
        // Unlike in WindowGoing, the old window still exists, so q->active is left for Activate,
        // which tells it that it lost activation.
        Activate(next, false);
    }
    if (Within(window, q->focus)) SetFocus(nullptr);
}

// Only the focus is taken away; a disabled window stays active if it was.
void WindowDisabled(HWND window) {
    Queue* q = QueueOfWindow(window);
    if (q && q == CurrentQueue() && Within(window, q->focus)) SetFocus(nullptr);
}

namespace {

// What a window manager did, done on the window's thread: no message comes of it but the close
// request, which becomes WM_SYSCOMMAND SC_CLOSE as the close box's click does.
bool TakeManagerEvent(const InputEvent& e, MSG* msg) {
    HWND window = e.window;
    const bool enabled = IsWindowEnabled(window) != FALSE;
    switch (e.message) {
    case kManagerConfigure: {
        RECT now{};
        GetWindowRect(window, &now);
        const int w = static_cast<int>(e.wParam), h = static_cast<int>(e.lParam);
        // InjectManagerEvent packs the new place into pt and the size into wParam and lParam. An
        // unchanged rectangle is skipped, so a repeated report does not go through SetWindowPos
        // again.
        if (now.left != e.pt.x || now.top != e.pt.y || now.right - now.left != w || now.bottom - now.top != h)
            SetWindowPos(window, nullptr, e.pt.x, e.pt.y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
        return false;
    }
    case kManagerActivate:
        // A window that is disabled, hidden or already active is passed over.
        if (enabled && IsWindowVisible(window) && GetActiveWindow() != window) Activate(window, false);
        return false;
    case kManagerClose:
        // A disabled window, such as the owner of a modal dialog, ignores the close request.
        if (!enabled) return false;
        *msg = {window, WM_SYSCOMMAND, SC_CLOSE, 0, e.time, e.pt};
        return true;
    default:
        return false;
    }
}

} // namespace

// Turns one queued event into the message the program receives. False means the event is used up
// without a message: its window is gone, a manager event was handled here, or a mouse activation
// swallowed the click. Runs on the thread that owns q, because Activate and the messages it sends
// depend on the current queue.
bool TakeInput(Queue* q, const InputEvent& e, MSG* msg) {
    HWND target = e.window;
    const bool mouse = e.message >= WM_MOUSEFIRST && e.message <= WM_MOUSELAST;
    // A key made while nothing was active goes to what is active when it is taken.
    if (!mouse && !IsManagerEvent(e.message) && !IsWindow(target)) target = q->focus ? q->focus : q->active;
    // Time passes between posting and taking, so the window named in the event may have been
    // destroyed meanwhile.
    if (!IsWindow(target)) return false;
    if (IsManagerEvent(e.message)) return TakeManagerEvent(e, msg);
    if (!mouse) {
        const bool down = e.message == WM_KEYDOWN || e.message == WM_SYSKEYDOWN;
        const int vk = static_cast<int>(e.wParam);
        // The display's lock states hold before the key itself toggles one.
        if (e.locks & 0x80) {
            // Bit 0x80 of locks says that the other bits are valid. With 0x82, Num Lock is on
            // while Caps Lock and Scroll Lock are off; the down bits in keyState are kept.
            const std::pair<int, BYTE> locks[] = {{VK_CAPITAL, 1}, {VK_NUMLOCK, 2}, {VK_SCROLL, 4}};
            for (const auto& [key, bit] : locks)
                q->keyState[key] = static_cast<BYTE>((q->keyState[key] & 0x80) | ((e.locks & bit) ? 1 : 0));
        }
        // Alt pressed and released alone is the menu bar's key (AltGr, which holds Ctrl, is not).
        if (down && vk == VK_MENU && !(e.lParam & (LPARAM{1} << 30)))
            q->altAlone = !(q->keyState[VK_CONTROL] & 0x80);
        else if (down && vk != VK_MENU)
            q->altAlone = false;
        // The release of Alt settles the question: menuKey becomes true only if no other key press
        // and no mouse button came in between.
        if (!down && vk == VK_MENU) {
            q->menuKey = q->altAlone;
            q->altAlone = false;
        }
        // The queue's states change only now, when the event is taken, so GetKeyState agrees with
        // the message being handled even if later keys are already queued.
        SetKey(q->keyState, vk, down, true);
        // The left or right variant follows without a toggle, as the key itself was toggled in the
        // line above.
        if (e.side) SetKey(q->keyState, e.side, down, false);
        // wParam holds just VK_PACKET, so the character travels separately in pendingChars. Only
        // the press adds it; otherwise each injected character would be stored twice.
        if (e.wParam == static_cast<WPARAM>(VK_PACKET) && down && !e.layout)
            q->pendingChars.push_back(e.character);
        // The focus may have moved since the key was posted, and the key goes to the window that
        // has it now.
        if (target != q->focus && q->focus && IsWindow(q->focus)) target = q->focus;
        *msg = {target, e.message, e.wParam, e.lParam, e.time, e.pt};
        // Keeps the text made by the display's layout together with a copy of the press it belongs
        // to. Releases leave the stored entry as it is.
        if (down && e.layout) {
            q->layoutKey.valid = true;
            q->layoutKey.msg = *msg;
            q->layoutKey.text = e.text;
            q->layoutKey.dead = e.dead;
        }
        return true;
    }
    // Alt plus a click is not Alt alone, so any mouse event but a move cancels the menu key.
    if (e.message != WM_MOUSEMOVE) q->altAlone = false;
    HWND capture;
    {
        std::lock_guard lock(Mutex());
        capture = In().capture;
    }
    LRESULT hit = HTCLIENT;
    // A capturing window gets the event without a hit test and as client input, even outside its
    // bounds. Capture held by another queue's window does not redirect the event here.
    if (capture && QueueOfWindow(capture) == q) {
        target = capture;
    } else {
        hit = Send(target, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(e.pt.x), static_cast<WORD>(e.pt.y)));
        // The window lets the point pass through, so the search runs again for another window
        // there. One that belongs to another thread cannot be served from this queue, and the
        // event is dropped.
        if (hit == HTTRANSPARENT) {
            HWND below = WindowAt(e.pt, true);
            if (!below || QueueOfWindow(below) != q) return false;
            target = below;
            hit = Send(target, WM_NCHITTEST, 0,
                       MAKELPARAM(static_cast<WORD>(e.pt.x), static_cast<WORD>(e.pt.y)));
        }
    }
    UINT message = e.message;
    const bool buttonDown =
        message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
    const bool buttonUp = message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
    if (buttonDown || buttonUp) {
        // Each button's three messages are consecutive numbers, so upper bounds are enough:
        // WM_RBUTTONUP, 0x205, lies above WM_LBUTTONDBLCLK, 0x203, and not above WM_RBUTTONDBLCLK,
        // 0x206, which gives VK_RBUTTON.
        const int vk = message <= WM_LBUTTONDBLCLK   ? VK_LBUTTON
                       : message <= WM_RBUTTONDBLCLK ? VK_RBUTTON
                                                     : VK_MBUTTON;
        SetKey(q->keyState, vk, buttonDown, false);
    }
    // Leaving a tracked window.
    if (q->tracked) {
        const bool nonclient = (q->trackFlags & TME_NONCLIENT) != 0;
        // Client tracking also ends when the pointer moves onto the same window's frame; nonclient
        // tracking ends only when the target changes.
        if (q->tracked != target || (!nonclient && hit != HTCLIENT)) {
            PostMessageA(q->tracked, nonclient ? 0x02A2 /* WM_NCMOUSELEAVE */ : WM_MOUSELEAVE, 0, 0);
            // One request yields one leave message; the program must call TrackMouseEvent again to
            // get another.
            q->tracked = nullptr;
        }
    }
    q->lastMouseWindow = target;
    q->lastHit = hit;
    // Window procedures choose the cursor shape here; during a capture the shape stays as the
    // capturing window left it.
    if (!capture)
        Send(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
             MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
    if (buttonDown) {
        HWND top = GetAncestor(target, GA_ROOT);
        if (top && top != q->active) {
            // The window under the pointer decides whether a click activates its root. The two
            // ANDEAT answers drop the click, and MA_NOACTIVATE keeps the click without activating.
            const LRESULT ma = Send(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                    MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
            if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) ActivateOnClick(target);
            if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return false;
            // The activation messages above can run code that destroys the target.
            if (!IsWindow(target)) return false;
        }
        // A double click: the same button on the same window, soon enough and close enough.
        bool dblclks = true;
        {
            std::lock_guard lock(Mutex());
            const Window* w = Find(target);
            // Outside the client area double clicks are made for every window; inside, the window
            // class must ask for them with CS_DBLCLKS.
            dblclks = hit != HTCLIENT || (w && w->windowClass && (w->windowClass->info.style & CS_DBLCLKS));
        }
        // The metrics give the full size of a box around the first click, so half of it is allowed
        // on each side: a width of 4 accepts up to 2 pixels left or right.
        const int cx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, cy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        if (dblclks && q->lastClickWindow == target && q->lastClickMessage == message &&
            e.time - q->lastClickTime <= GetDoubleClickTime() &&
            std::abs(e.pt.x - q->lastClickPoint.x) <= cx && std::abs(e.pt.y - q->lastClickPoint.y) <= cy) {
            message += 2; // WM_xBUTTONDBLCLK
            // Forgetting the click makes a third quick press a plain press that starts a new pair,
            // not a second double click.
            q->lastClickWindow = nullptr;
        } else {
            q->lastClickWindow = target;
            q->lastClickMessage = message;
            q->lastClickTime = e.time;
            q->lastClickPoint = e.pt;
        }
    }
    // Client messages carry client coordinates and key flags. Others carry the hit code and screen
    // coordinates, with the number moved to the nonclient range: WM_LBUTTONDOWN, 0x201, becomes
    // 0x201 - 0x200 + 0xA0 = 0xA1. The WORD casts keep the low 16 bits, so a captured position of
    // -5 travels as 0xFFFB and reads back as -5 when taken as signed.
    if (hit == HTCLIENT) {
        POINT client = e.pt;
        ScreenToClient(target, &client);
        *msg = {target,
                message,
                MouseKeys(q->keyState),
                MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)),
                e.time,
                e.pt};
    } else {
        *msg = {target,
                message - WM_MOUSEMOVE + WM_NCMOUSEMOVE,
                static_cast<WPARAM>(hit),
                MAKELPARAM(static_cast<WORD>(e.pt.x), static_cast<WORD>(e.pt.y)),
                e.time,
                e.pt};
    }
    return true;
}

} // namespace platform::user32::detail

using namespace platform::user32::detail;

// --- Focus and activation

HWND SetFocus(HWND window) {
    Queue* q = CurrentQueue();
    if (window) {
        std::lock_guard lock(Mutex());
        const Window* w = Find(window);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        if (w->queue != q) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
    }
    const HWND old = q->focus;
    if (old == window) return old;
    if (HasHooks(WH_CBT) &&
        CallHooks(WH_CBT, HCBT_SETFOCUS, reinterpret_cast<WPARAM>(window), reinterpret_cast<LPARAM>(old)))
        return nullptr;
    if (window) {
        HWND top = GetAncestor(window, GA_ROOT);
        // A window can hold the focus only under the active root, so the root is activated first.
        // Handlers of those messages may already have given this window the focus, and then its
        // messages must not be sent a second time.
        if (top != q->active) {
            Activate(top, false);
            if (q->focus == window) return old;
        }
    }
    // Set before WM_KILLFOCUS, so GetFocus already names the new window while the old one is told.
    q->focus = window;
    if (old && IsWindow(old)) Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    // The WM_KILLFOCUS handler may have destroyed the window or moved the focus elsewhere; then
    // WM_SETFOCUS would be untrue and is left out.
    if (window && IsWindow(window) && q->focus == window)
        Send(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus() {
    return CurrentQueue()->focus;
}

// A child window stands for its root, and null deactivates without a successor. The ownership
// check is needed because Activate changes only the calling thread's queue.
HWND SetActiveWindow(HWND window) {
    if (window) {
        std::lock_guard lock(Mutex());
        const Window* w = Find(window);
        if (!w || w->queue != CurrentQueue()) {
            SetLastError(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
    }
    if (window) window = GetAncestor(window, GA_ROOT);
    return Activate(window, false);
}

HWND GetActiveWindow() {
    return CurrentQueue()->active;
}

BOOL SetForegroundWindow(HWND window) {
    HWND top = GetAncestor(window, GA_ROOT);
    if (!top) return FALSE;
    Queue* q = QueueOfWindow(top);
    // For a window of the calling thread the change goes through Activate with its messages; for
    // another thread's window only the state is written, and no message is sent from here.
    if (q == CurrentQueue()) {
        Activate(top, false);
    } else if (q) {
        std::lock_guard lock(Mutex());
        In().foreground = top;
        q->active = top;
    }
    std::lock_guard lock(Mutex());
    // Needed after Activate too: it returns early when the window is already active, and the
    // foreground would stay with another thread's window.
    In().foreground = top;
    return TRUE;
}

HWND GetForegroundWindow() {
    std::lock_guard lock(Mutex());
    return In().foreground;
}

// --- Capture

HWND SetCapture(HWND window) {
    HWND old;
    bool tell;
    {
        std::lock_guard lock(Mutex());
        InputState& s = In();
        if (window && !Find(window)) return nullptr;
        old = s.capture;
        s.capture = window;
        // A window that captures again while it handles WM_CAPTURECHANGED could otherwise recurse
        // without end. Say A loses the capture to B and takes it back in its handler: B is told,
        // and if B then captures once more, A is still in the list and is not told again, so the
        // chain stops.
        tell = old && old != window &&
               std::find(s.captureNotified.begin(), s.captureNotified.end(), old) == s.captureNotified.end();
        if (tell) s.captureNotified.push_back(old);
    }
    if (tell) {
        // Sent without the lock and with the new holder already stored, so the handler can call
        // GetCapture or SetCapture.
        Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
        std::lock_guard lock(Mutex());
        std::erase(In().captureNotified, old);
    }
    return old;
}

BOOL ReleaseCapture() {
    SetCapture(nullptr);
    return TRUE;
}

// The capture is shared by all threads, but only the thread that owns the capturing window sees
// it; others get null.
HWND GetCapture() {
    std::lock_guard lock(Mutex());
    HWND c = In().capture;
    const Window* w = Find(c);
    return w && w->threadId == GetCurrentThreadId() ? c : nullptr;
}

// --- Cursor

HCURSOR SetCursor(HCURSOR cursor) {
    std::lock_guard lock(Mutex());
    return std::exchange(In().cursorHandle, cursor);
}

HCURSOR GetCursor() {
    std::lock_guard lock(Mutex());
    return In().cursorHandle;
}

// A counter, not a switch: hiding twice from 0 gives -2, and one show brings it to -1, which
// GetCursorInfo still reports as hidden.
int ShowCursor(BOOL show) {
    std::lock_guard lock(Mutex());
    return show ? ++In().showCount : --In().showCount;
}

BOOL GetCursorPos(LPPOINT point) {
    if (!point) return FALSE;
    std::lock_guard lock(Mutex());
    *point = In().cursorSet ? In().cursor : DefaultCursor();
    return TRUE;
}

// Takes the same path as a real move, so the clip rectangle applies and a WM_MOUSEMOVE is posted
// to the window at the new position.
BOOL SetCursorPos(int x, int y) {
    platform::user32::InjectMouseMove({x, y});
    return TRUE;
}

// Only stores the limits and does not move the cursor; InjectMouseMove applies them at the next
// move.
BOOL ClipCursor(const RECT* rect) {
    std::lock_guard lock(Mutex());
    In().clipped = rect != nullptr;
    if (rect) In().clip = *rect;
    return TRUE;
}

BOOL GetClipCursor(LPRECT rect) {
    if (!rect) return FALSE;
    std::lock_guard lock(Mutex());
    if (In().clipped) {
        *rect = In().clip;
    } else {
        // Without a clip the answer is the box around all monitors: one from x 0 to 1920 beside
        // one from 1920 to 3200 gives 0 to 3200.
        const auto layout = MonitorLayout();
        RECT all = layout.front().rect;
        for (const auto& m : layout)
            all = {std::min(all.left, m.rect.left), std::min(all.top, m.rect.top),
                   std::max(all.right, m.rect.right), std::max(all.bottom, m.rect.bottom)};
        *rect = all;
    }
    return TRUE;
}

BOOL GetCursorInfo(CURSORINFO* info) {
    if (!info || info->cbSize != sizeof(CURSORINFO)) return FALSE;
    GetCursorPos(&info->ptScreenPos);
    std::lock_guard lock(Mutex());
    info->flags = In().showCount >= 0 ? CURSOR_SHOWING : 0;
    info->hCursor = In().cursorHandle;
    return TRUE;
}

// --- Caret

BOOL CreateCaret(HWND window, HBITMAP, int width, int height) {
    std::lock_guard lock(Mutex());
    const Window* w = Find(window);
    if (!w || w->threadId != GetCurrentThreadId()) return FALSE;
    In().caret = Caret{window,
                       width ? width : GetSystemMetrics(SM_CXBORDER),
                       height ? height : GetSystemMetrics(SM_CYBORDER),
                       {0, 0},
                       1};
    return TRUE;
}

BOOL DestroyCaret() {
    std::lock_guard lock(Mutex());
    if (!In().caret.window) return FALSE;
    In().caret = Caret{};
    return TRUE;
}

// Hides add up and each show takes back one, stopping at 0. A new caret starts at 1, so after one
// HideCaret it needs two ShowCaret calls. A null window means whichever window has the caret.
BOOL ShowCaret(HWND window) {
    std::lock_guard lock(Mutex());
    Caret& c = In().caret;
    if (!c.window || (window && window != c.window)) return FALSE;
    if (c.hidden > 0) --c.hidden;
    return TRUE;
}

BOOL HideCaret(HWND window) {
    std::lock_guard lock(Mutex());
    Caret& c = In().caret;
    if (!c.window || (window && window != c.window)) return FALSE;
    ++c.hidden;
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    std::lock_guard lock(Mutex());
    if (!In().caret.window) return FALSE;
    In().caret.pos = {x, y};
    return TRUE;
}

BOOL GetCaretPos(LPPOINT point) {
    if (!point) return FALSE;
    std::lock_guard lock(Mutex());
    *point = In().caret.pos;
    return TRUE;
}

UINT GetCaretBlinkTime() {
    std::lock_guard lock(Mutex());
    return In().caretBlink;
}

BOOL SetCaretBlinkTime(UINT milliseconds) {
    std::lock_guard lock(Mutex());
    In().caretBlink = milliseconds;
    return TRUE;
}

// --- Keys

SHORT GetKeyState(int virtualKey) {
    const BYTE v = CurrentQueue()->keyState[virtualKey & 0xFF];
    return static_cast<SHORT>(((v & 0x80) ? 0x8000 : 0) | (v & 0x01));
}

BOOL GetKeyboardState(BYTE* state) {
    if (!state) return FALSE;
    std::memcpy(state, CurrentQueue()->keyState, 256);
    return TRUE;
}

// The buffer must hold 256 bytes. Only this thread's queue changes; the asynchronous states keep
// their values.
BOOL SetKeyboardState(const BYTE* state) {
    if (!state) return FALSE;
    std::memcpy(CurrentQueue()->keyState, state, 256);
    return TRUE;
}

SHORT GetAsyncKeyState(int virtualKey) {
    std::lock_guard lock(Mutex());
    BYTE& v = In().async[virtualKey & 0xFF];
    const SHORT r = static_cast<SHORT>(((v & 0x80) ? 0x8000 : 0) | (v & 0x01));
    // The pressed-since bit is used up by reading: a second call without a new press returns it as
    // 0.
    v &= static_cast<BYTE>(~0x01);
    return r;
}

void keybd_event(BYTE virtualKey, BYTE scan, DWORD flags, ULONG_PTR) {
    std::lock_guard lock(Mutex());
    In().keybd.push_back({virtualKey, scan, flags});
}

void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, ULONG_PTR) {
    std::lock_guard lock(Mutex());
    In().mouse.push_back({flags, dx, dy, data});
}

// Letters and digits are looked up by their uppercase character, which is also their virtual key
// code. Keys not in the table and map types other than 0 and 1 give 0.
UINT MapVirtualKeyA(UINT code, UINT mapType) {
    // Scan codes of a US keyboard for the keys the system names; MAPVK_VK_TO_VSC (0) and back (1).
    static const std::pair<UINT, UINT> kScans[] = {
        {VK_ESCAPE, 0x01}, {'1', 0x02},       {'2', 0x03},       {'3', 0x04},         {'4', 0x05},
        {'5', 0x06},       {'6', 0x07},       {'7', 0x08},       {'8', 0x09},         {'9', 0x0A},
        {'0', 0x0B},       {VK_BACK, 0x0E},   {VK_TAB, 0x0F},    {'Q', 0x10},         {'W', 0x11},
        {'E', 0x12},       {'R', 0x13},       {'T', 0x14},       {'Y', 0x15},         {'U', 0x16},
        {'I', 0x17},       {'O', 0x18},       {'P', 0x19},       {VK_RETURN, 0x1C},   {VK_CONTROL, 0x1D},
        {'A', 0x1E},       {'S', 0x1F},       {'D', 0x20},       {'F', 0x21},         {'G', 0x22},
        {'H', 0x23},       {'J', 0x24},       {'K', 0x25},       {'L', 0x26},         {VK_SHIFT, 0x2A},
        {'Z', 0x2C},       {'X', 0x2D},       {'C', 0x2E},       {'V', 0x2F},         {'B', 0x30},
        {'N', 0x31},       {'M', 0x32},       {VK_MENU, 0x38},   {VK_SPACE, 0x39},    {VK_F1, 0x3B},
        {VK_F2, 0x3C},     {VK_F3, 0x3D},     {VK_F4, 0x3E},     {VK_F5, 0x3F},       {VK_F6, 0x40},
        {VK_F7, 0x41},     {VK_F8, 0x42},     {VK_F9, 0x43},     {VK_F10, 0x44},      {VK_HOME, 0x47},
        {VK_UP, 0x48},     {VK_PRIOR, 0x49},  {VK_LEFT, 0x4B},   {VK_RIGHT, 0x4D},    {VK_END, 0x4F},
        {VK_DOWN, 0x50},   {VK_NEXT, 0x51},   {VK_INSERT, 0x52}, {VK_DELETE, 0x53},   {VK_F11, 0x57},
        {VK_F12, 0x58},    {VK_LSHIFT, 0x2A}, {VK_RSHIFT, 0x36}, {VK_LCONTROL, 0x1D}, {VK_LMENU, 0x38}};
    // The first match wins, so the order of the table matters: scan code 0x2A belongs to both
    // VK_SHIFT and VK_LSHIFT, and maps back to VK_SHIFT because that entry comes first.
    for (const auto& [vk, scan] : kScans) {
        if (mapType == 0 && vk == code) return scan;
        if (mapType == 1 && scan == code) return vk;
    }
    return 0;
}

// Programs that load "user32" by name find the keyboard and the gesture functions there (input is
// linked into every program that has windows, so this registration always runs).
namespace {
const bool g_user32Registered = [] {
    platform::win32::RegisterLinkedModule(
        "user32", {platform::win32::Export("MapVirtualKeyA", &MapVirtualKeyA),
                   platform::win32::Export("GetKeyNameTextA", &GetKeyNameTextA),
                   platform::win32::Export("SetGestureConfig", &SetGestureConfig),
                   platform::win32::Export("GetGestureInfo", &GetGestureInfo),
                   platform::win32::Export("CloseGestureInfoHandle", &CloseGestureInfoHandle)});
    return true;
}();
} // namespace

// The low byte is the virtual key and 0x100 means that Shift is needed: 'a' gives 0x41 and 'A'
// gives 0x141. Characters without a case here give -1.
SHORT VkKeyScanA(CHAR c) {
    if (c >= 'a' && c <= 'z') return static_cast<SHORT>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return static_cast<SHORT>(0x100 | c);
    if (c >= '0' && c <= '9') return c;
    switch (c) {
    case ' ':
        return VK_SPACE;
    case '\r':
        return VK_RETURN;
    case '\t':
        return VK_TAB;
    case '\b':
        return VK_BACK;
    case 27:
        return VK_ESCAPE;
    default:
        return -1;
    }
}

// --- Mouse tracking and double clicks

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track) {
    if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Queue* q = CurrentQueue();
    // A query comes before the window check, as it fills hwndTrack and does not read it.
    if (track->dwFlags & TME_QUERY) {
        track->dwFlags = q->tracked ? (q->trackFlags & (TME_LEAVE | TME_NONCLIENT)) : 0;
        track->hwndTrack = q->tracked;
        return TRUE;
    }
    if (!IsWindow(track->hwndTrack)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (track->dwFlags & TME_CANCEL) {
        // Cancelling for a window that is not the tracked one succeeds and changes nothing.
        if (q->tracked == track->hwndTrack) q->tracked = nullptr;
        return TRUE;
    }
    if (!(track->dwFlags & TME_LEAVE)) return TRUE;
    // The cursor already outside: the message comes at once.
    POINT p;
    GetCursorPos(&p);
    const bool nonclient = (track->dwFlags & TME_NONCLIENT) != 0;
    bool inside;
    {
        std::lock_guard lock(Mutex());
        const Window* w = Find(track->hwndTrack);
        // Being inside takes both tests: the point lies in the rectangle, and no other window
        // covers it there.
        inside = Contains(nonclient ? ScreenRect(*w) : ScreenClient(*w), p) &&
                 WindowAt(p, false) == track->hwndTrack;
    }
    if (!inside) {
        PostMessageA(track->hwndTrack, nonclient ? 0x02A2 : WM_MOUSELEAVE, 0, 0);
        return TRUE;
    }
    // A queue tracks one window, so a new request replaces the earlier one without a leave message
    // for it.
    q->tracked = track->hwndTrack;
    q->trackFlags = track->dwFlags;
    return TRUE;
}

UINT GetDoubleClickTime() {
    std::lock_guard lock(Mutex());
    return In().doubleClickTime;
}

BOOL SetDoubleClickTime(UINT milliseconds) {
    std::lock_guard lock(Mutex());
    // Zero restores the default of 500 milliseconds.
    In().doubleClickTime = milliseconds ? milliseconds : 500;
    return TRUE;
}

// --- Injection

namespace platform::user32 {

// Moves the cursor and posts WM_MOUSEMOVE to the capturing window or, without one, to the window
// under the point. The hit test waits until TakeInput takes the event.
void InjectMouseMove(POINT screen) {
    HWND target;
    Queue* q = nullptr;
    {
        std::lock_guard lock(Mutex());
        InputState& s = In();
        if (s.clipped) {
            // The right and bottom edges are exclusive: a clip from 0 to 100 lets x reach 99.
            screen.x = std::clamp(screen.x, s.clip.left, s.clip.right - 1);
            screen.y = std::clamp(screen.y, s.clip.top, s.clip.bottom - 1);
        }
        s.cursor = screen;
        s.cursorSet = true;
        target = s.capture;
    }
    if (!target) target = WindowAt(screen, false);
    if (target) q = QueueOfWindow(target);
    if (!q) {
        // Nothing under the cursor: a tracked window is left all the same.
        Queue* mine = CurrentQueue();
        if (mine->tracked) {
            PostMessageA(mine->tracked, (mine->trackFlags & TME_NONCLIENT) ? 0x02A2 : WM_MOUSELEAVE, 0, 0);
            mine->tracked = nullptr;
        }
        return;
    }
    PostInput(q, {WM_MOUSEMOVE, target, screen, platform::testing::Ticks(), 0, 0, 0});
}

// Buttons 0, 1 and 2 are left, right and middle; other numbers are ignored. The cursor and
// asynchronous state change even when no window is there to receive the click.
void InjectMouseButton(int button, bool down, POINT screen) {
    static const int kKeys[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
    static const UINT kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    if (button < 0 || button > 2) return;
    HWND target;
    {
        std::lock_guard lock(Mutex());
        InputState& s = In();
        s.cursor = screen;
        s.cursorSet = true;
        SetKey(s.async, kKeys[button], down, false);
        if (down) s.async[kKeys[button]] |= 0x01;
        target = s.capture;
    }
    if (!target) target = WindowAt(screen, false);
    Queue* q = target ? QueueOfWindow(target) : nullptr;
    if (!q) return;
    PostInput(
        q, {down ? kDown[button] : kDown[button] + 1, target, screen, platform::testing::Ticks(), 0, 0, 0});
}

namespace {
// What the display adds to a key. The defaults describe a key from InjectKey, which has no scan
// code of its own; haveScan therefore also tells the two sources apart in Key.
struct KeyDetails {
    UINT scan = 0;
    bool extended = false, haveScan = false;
    int side = 0;
    BYTE locks = 0;
    bool layout = false;
    std::u32string text;
    bool dead = false;
};

// The common path of all injected keys: updates the asynchronous states, picks a queue and a
// target, works out the message and its lParam, and posts the event.
void Key(int vk, bool down, char32_t character, const KeyDetails& details = {}) {
    HWND target = nullptr;
    Queue* q = nullptr;
    bool alt, control, wasDown;
    {
        std::lock_guard lock(Mutex());
        InputState& s = In();
        // Read before SetKey overwrites it, since it decides whether this press is a repeat.
        wasDown = (s.async[vk & 0xFF] & 0x80) != 0;
        SetKey(s.async, vk, down, true);
        if (details.side) SetKey(s.async, details.side, down, false);
        if (down) s.async[vk & 0xFF] |= 0x01;
        if (details.locks & 0x80) {
            const std::pair<int, BYTE> locks[] = {{VK_CAPITAL, 1}, {VK_NUMLOCK, 2}, {VK_SCROLL, 4}};
            for (const auto& [key, bit] : locks)
                if (key != vk)
                    s.async[key] = static_cast<BYTE>((s.async[key] & 0xFE) | ((details.locks & bit) ? 1 : 0));
        }
        // Taken after the key's own change, so pressing Alt already counts as Alt down and
        // releasing it as up.
        alt = (s.async[VK_MENU] & 0x80) != 0;
        control = (s.async[VK_CONTROL] & 0x80) != 0;
        if (const Window* f = Find(s.foreground)) q = f->queue;
        // Between two active windows (one closing, the next not yet told), the keys of a display
        // go to the thread of the topmost window that shows, not to the presenter's own thread.
        if (!q && details.haveScan)
            for (HWND h : Find(Desktop())->children)
                if (const Window* w = Find(h); w && (w->style & WS_VISIBLE) && w->queue) {
                    q = w->queue;
                    break;
                }
    }
    if (!q) q = CurrentQueue();
    // The window is the focus when the key is taken (the one now when there is one).
    target = q->focus ? q->focus : q->active;
    // A test's key with no window to go to is dropped. A display's key is posted all the same, as
    // TakeInput looks for a target again when it is taken.
    if (!target && !details.haveScan) return;
    // With Alt down (but not with Ctrl too, which is AltGr), or nothing focused, keys come as
    // system keys; so do Alt itself and F10.
    const bool system = (alt && !control) || vk == VK_MENU || vk == VK_F10 || !q->focus;
    // Each release message follows its press by one: 0x100 and 0x101 for plain keys, 0x104 and
    // 0x105 for system keys.
    const UINT message = (system ? WM_SYSKEYDOWN : WM_KEYDOWN) + (down ? 0 : 1);
    const UINT scan = details.haveScan  ? details.scan
                      : vk == VK_PACKET ? 0
                                        : MapVirtualKeyA(static_cast<UINT>(vk), 0);
    // The low word is a repeat count of 1 and the scan code starts at bit 16. Pressing 'A', scan
    // code 0x1E, gives 0x001E0001; a repeat gives 0x401E0001 and the release 0xC01E0001.
    LPARAM lParam = 1 | (static_cast<LPARAM>(scan & 0xFF) << 16);
    if (details.extended) lParam |= LPARAM{1} << 24;
    if (alt) lParam |= LPARAM{1} << 29;
    if (down && wasDown) lParam |= LPARAM{1} << 30; // held: a repeat
    if (!down) lParam |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
    InputEvent e{message, target, {}, platform::testing::Ticks(), static_cast<WPARAM>(vk), lParam, character};
    e.layout = details.layout;
    e.text = details.text;
    e.dead = details.dead;
    e.side = details.side;
    e.locks = details.locks;
    PostInput(q, e);
}
} // namespace

void InjectKey(int virtualKey, bool down) {
    Key(virtualKey, down, 0);
}

// Sends a press and a release of VK_PACKET, a key that stands for no place on the keyboard, with
// the character carried in the event.
void InjectCharacter(char32_t character) {
    Key(VK_PACKET, true, character);
    Key(VK_PACKET, false, character);
}

// Changes only what GetAsyncKeyState reports; no message is posted and GetKeyState does not
// notice.
void SetAsyncKeyState(int virtualKey, bool down) {
    std::lock_guard lock(Mutex());
    SetKey(In().async, virtualKey, down, false);
    if (down) In().async[virtualKey & 0xFF] |= 0x01;
}

std::vector<KeybdEventRecord> KeybdEvents() {
    std::lock_guard lock(Mutex());
    return In().keybd;
}

std::vector<MouseEventRecord> MouseEvents() {
    std::lock_guard lock(Mutex());
    return In().mouse;
}

} // namespace platform::user32

namespace platform::user32::detail {

// Pointer input from the display: a negative button is a move, 0 to 2 are the buttons and 3 is the
// wheel. Here top is the window the display shows at the point, and null means that it is to be
// looked up.
void InjectPresentedPointer(int button, bool down, POINT screen, HWND top, int wheel) {
    static const int kKeys[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
    static const UINT kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    if (button > 3) return;
    HWND target;
    {
        std::lock_guard lock(Mutex());
        InputState& s = In();
        s.cursor = screen;
        s.cursorSet = true;
        if (button >= 0 && button < 3) {
            SetKey(s.async, kKeys[button], down, false);
            if (down) s.async[kKeys[button]] |= 0x01;
        }
        target = s.capture;
    }
    if (button == 3) {
        // The wheel turns for the focus window of the foreground thread, as keys go.
        Queue* q = nullptr;
        {
            std::lock_guard lock(Mutex());
            if (const Window* f = Find(In().foreground)) q = f->queue;
        }
        if (!q) return;
        HWND focus = q->focus ? q->focus : q->active;
        if (!focus) return;
        // Posted as a finished message, so it does not pass through TakeInput and its hit test.
        // The distance is signed in the high word: -120 travels as 0xFF88. The point stays in
        // screen coordinates.
        PostMessageA(focus, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(wheel))),
                     MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
        return;
    }
    // What the display shows on top at the point takes it (capture first).
    if (!target && top) target = WindowAtIn(top, screen);
    // Only used when the display named no window. If top was given but has nothing at the point,
    // the event is dropped and no window behind it gets the click.
    if (!target && !top) target = WindowAt(screen, false);
    Queue* q = target ? QueueOfWindow(target) : nullptr;
    if (!q) return;
    const UINT message = button < 0 ? WM_MOUSEMOVE : down ? kDown[button] : kDown[button] + 1;
    PostInput(q, {message, target, screen, platform::testing::Ticks(), 0, 0, 0});
}

// The character argument stays 0, since text from the display's layout travels in the details and
// ends up in the queue's layoutKey.
void InjectPresentedKey(const PresentedKey& key) {
    KeyDetails d;
    d.scan = key.scan;
    d.haveScan = true;
    d.extended = key.extended;
    d.side = key.side;
    d.locks = key.locks;
    d.layout = key.hasText;
    d.text = key.text;
    d.dead = key.dead;
    Key(key.vk, key.down, 0, d);
}

// The event's fields are reused for the rectangle: 10, 20, 310, 220 becomes the point 10, 20 with
// wParam 300 and lParam 200, which TakeManagerEvent reads back as width and height.
void InjectManagerEvent(HWND window, UINT kind, const RECT& rect) {
    Queue* q = QueueOfWindow(window);
    if (!q) return;
    PostInput(q, {kind,
                  window,
                  {rect.left, rect.top},
                  platform::testing::Ticks(),
                  static_cast<WPARAM>(rect.right - rect.left),
                  static_cast<LPARAM>(rect.bottom - rect.top),
                  0});
}

} // namespace platform::user32::detail
