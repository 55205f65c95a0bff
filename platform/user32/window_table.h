// The window system's tables: classes, windows, thread queues and the input state, shared by the
// folder's sources.
//
// Locking: one recursive table lock guards classes, windows and the input state; each queue has a
// lock of its own, taken after the table lock when both are needed. No lock is held while a window
// procedure, hook or timer procedure runs.
#pragma once

#include "platform/user32/seams.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::user32::detail {

struct WindowClass {
    std::string name;
    ATOM atom = 0;
    WNDCLASSA info{}; // lpszClassName and lpszMenuName point into this record's strings
    std::string menuName;
    bool hasMenuName = false;
    HICON smallIcon = nullptr;
    std::vector<uint8_t> extra;
    size_t windows = 0;
    bool system = false;
};

struct Queue;

struct Window {
    HWND handle = nullptr;
    WindowClass* windowClass = nullptr;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
    HMENU menu = nullptr;  // the menu bar of a top-level window; a child's id
    HWND parent = nullptr; // the desktop for top-level windows
    HWND owner = nullptr;  // top-level windows only
    RECT rect{};           // the window, in the parent's client coordinates (screen for top-level)
    RECT client{};         // the client area, in the same coordinates
    RECT normal{};         // the restored rectangle while minimised or maximised
    DWORD threadId = 0;
    DWORD processId = 0;
    Queue* queue = nullptr;
    std::vector<HWND> children; // topmost first
    LONG_PTR userData = 0;
    std::vector<uint8_t> extra;
    std::vector<std::pair<ATOM, HANDLE>> props;
    HICON bigIcon = nullptr, smallIcon = nullptr;
    // Painting: the update region in client coordinates and what it still asks for.
    std::vector<RECT> update;
    bool erase = false;
    bool ncPaint = false;
    bool internalPaint = false;
    HBITMAP surface = nullptr; // top-level windows: what they and their descendants paint into
    bool destroying = false;
    bool created = false;
    bool ncActive = false; // the caption is drawn active
};

struct SentMessage {
    MSG msg{};
    LRESULT result = 0;
    bool done = false;
    bool notify = false; // SendNotifyMessage: nobody waits
    Queue* sender = nullptr;
};

struct Timer {
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT elapse = 0;
    TIMERPROC proc = nullptr;
    uint32_t due = 0; // test clock
};

// An input event waiting in a queue; its target is fixed when it is made (capture or the window
// under the cursor, the focus for keys), its message when it is taken.
struct InputEvent {
    UINT message = 0; // WM_MOUSEMOVE, WM_LBUTTONDOWN, ... WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, ...
    HWND window = nullptr;
    POINT pt{}; // screen
    DWORD time = 0;
    WPARAM wParam = 0; // the key for key events
    LPARAM lParam = 0;
    char32_t character = 0; // VK_PACKET
    // Keys from a display: the characters the keyboard layout makes of the key (WM_CHAR, or with
    // dead the accent of a dead key, WM_DEADCHAR), the left or right variant whose state follows
    // the key, and the lock keys (bit 0 Caps Lock, 1 Num Lock, 2 Scroll Lock; bit 7: known).
    bool layout = false;
    std::u32string text{};
    bool dead = false;
    int side = 0;
    BYTE locks = 0;
};

// Input events that carry no message: what a window manager did to a window, told by the
// presenter and done on the window's thread when the event is taken.
constexpr UINT kManagerConfigure = 0x7F01; // moved or sized: pt and (wParam, lParam) width and height
constexpr UINT kManagerClose = 0x7F02;     // the close request (WM_DELETE_WINDOW): WM_SYSCOMMAND SC_CLOSE
constexpr UINT kManagerActivate = 0x7F03;  // given the focus
inline bool IsManagerEvent(UINT message) {
    return message >= kManagerConfigure && message <= kManagerActivate;
}

struct Queue {
    DWORD threadId = 0;
    std::mutex mutex;
    std::condition_variable wake;
    bool alive = true;
    std::deque<MSG> posted;
    std::deque<InputEvent> input;
    std::deque<SentMessage*> sends;
    bool quit = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    UINT_PTR nextTimerId = 1;
    uint64_t changes = 0;               // counts what arrives, for WaitMessage
    std::atomic<bool> paintHint{false}; // a window of the thread may need painting
    // Thread state.
    HWND focus = nullptr;
    HWND active = nullptr;
    BYTE keyState[256] = {};
    MSG last{};
    struct Answer {
        SentMessage* message;
        bool replied; // ReplyMessage answered it already
    };
    std::vector<Answer> answering;      // sends being answered on this thread, innermost last
    std::vector<char32_t> pendingChars; // characters of VK_PACKET key events, for TranslateMessage
    // The layout's characters of the last key-down taken from a display, for TranslateMessage.
    struct LayoutKey {
        bool valid = false;
        MSG msg{};
        std::u32string text;
        bool dead = false;
    } layoutKey;
    bool altAlone = false; // Alt is down and nothing else was pressed since
    bool menuKey = false;  // the last Alt release was of Alt alone: the menu bar's key
    // Double clicks.
    HWND lastClickWindow = nullptr;
    UINT lastClickMessage = 0;
    DWORD lastClickTime = 0;
    POINT lastClickPoint{};
    // Mouse-leave tracking.
    HWND tracked = nullptr;
    DWORD trackFlags = 0;
    HWND lastMouseWindow = nullptr;
    LRESULT lastHit = 0;
};

// --- Table access (the table lock must be held for the pointers)
std::recursive_mutex& Mutex();
Window* Find(HWND handle);
// The window, else null with ERROR_INVALID_WINDOW_HANDLE as the last error.
Window* Checked(HWND window);
HWND Desktop(); // creates the desktop window on first use
bool IsDesktop(HWND handle);
// Every window, in creation order.
std::vector<Window*> AllWindows();
// The queue of the calling thread, made on first use, and the queue of another thread (null when
// it has none).
Queue* CurrentQueue();
Queue* QueueOf(DWORD threadId);
void Wake(Queue* queue); // takes the queue's lock

// --- Geometry (table lock held)
RECT ScreenRect(const Window& window);    // the window, on the screen
RECT ScreenClient(const Window& window);  // its client area, on the screen
POINT ClientOrigin(const Window& window); // the client origin, on the screen
Window* TopLevelOf(Window* window);       // the window's top-level ancestor (itself)
bool Visible(const Window& window);       // WS_VISIBLE on it and every ancestor
// The non-client parts around a client area for the styles (and the menu bar).
RECT NonClientInsets(DWORD style, DWORD exStyle, bool menuBar);
// Recomputes the client rectangle through WM_NCCALCSIZE (no lock held).
void RecalcClient(HWND window, const RECT& newRect, const RECT& oldRect, const RECT& oldClient);

// --- Messages (no lock held)
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The procedure call itself, with the WH_CALLWNDPROC hooks (on the window's thread).
LRESULT CallProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool fromThisThread);
void PostInput(Queue* queue, const InputEvent& event);
// The deepest visible, enabled window at a screen point; with hitTest, windows of the calling
// thread that answer HTTRANSPARENT are looked through.
HWND WindowAt(POINT point, bool hitTest);
// The same within one top-level window (null when the point is not on it).
HWND WindowAtIn(HWND top, POINT point);
void DropTimersOf(HWND window);
// Called when the windows of a thread must be looked at again (paint, timers).
void WakeAll();

// --- Hooks (no lock held)
bool HasHooks(int type);
LRESULT CallHooks(int type, int code, WPARAM wParam, LPARAM lParam);

// --- Focus and activation (no lock held)
void ActivateOnClick(HWND window);
void WindowGoing(HWND window); // focus, activation, capture and tracking leave a window being destroyed
void WindowHidden(HWND window);
void WindowDisabled(HWND window);
// The gesture configuration of a window that is removed goes with it (gestures.cpp).
void ForgetGestureConfig(HWND window);
// Input processing when an input event is taken: fills msg, false when the event is dropped.
bool TakeInput(Queue* queue, const InputEvent& event, MSG* msg);

// --- Painting (no lock held unless said)
// Adds to the update region (client coordinates; null: the whole client area). children: 0 as the
// window's WS_CLIPCHILDREN says, 1 always, -1 never.
void InvalidateWindow(HWND window, const RECT* clientRect, bool erase, int children, bool frame);
void InvalidateRects(HWND window, const std::vector<RECT>& clientRects, bool erase, int children, bool frame);
bool NeedsPaint(const Window& window); // table lock held
void SurfaceResized(Window& window);   // table lock held
void ReleaseSurface(Window& window);   // table lock held
void InstallDcHooks();
void RefreshCompose(); // after a top-level window is shown, hidden, moved, restacked or resized
LRESULT DefaultPaintMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
LRESULT DefaultNonClientMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
void PaintNonClient(HWND window, HDC dc); // into a window DC
// WM_SYSCOMMAND's SC_MOVE and SC_SIZE with the mouse (the low bits: HTCAPTION, or the WMSZ edge),
// from the screen point the button went down at.
void MoveSizeLoop(HWND window, WPARAM command, LPARAM at);
// Visible region of a window in its top-level surface's coordinates (table lock held).
std::vector<RECT> VisibleRegion(const Window& window, bool client, bool clipChildren);
POINT SurfaceOrigin(const Window& window, bool client); // table lock held

// --- Menus (table lock not held)
int MenuBarHeight(HWND window, int width);
void DrawMenuBarInto(HWND window, HDC dc, const RECT& bar);
void DestroyMenuOfWindow(HMENU menu);

// --- Presenter
// Input from a display. Pointer events name the top-level window whose X window had them (null:
// outside every window shown), so that what is on top on the display takes them; button -1 is a
// move, 0..2 the buttons, 3 the wheel (delta in wheel).
void InjectPresentedPointer(int button, bool down, POINT screen, HWND top, int wheel);
struct PresentedKey {
    int vk = 0;
    bool down = false;
    UINT scan = 0;
    bool extended = false;
    int side = 0;
    BYTE locks = 0;
    bool hasText = false;
    std::u32string text;
    bool dead = false;
};
void InjectPresentedKey(const PresentedKey& key);
// What the window manager did (kManagerConfigure, kManagerClose, kManagerActivate).
void InjectManagerEvent(HWND window, UINT kind, const RECT& rect);
// The active window of a thread changed: the display gives it the focus.
void PresenterActivated(HWND window);
void PresenterWindowChanged(HWND window); // top-level shown, moved, hidden, destroyed or painted
bool PresenterShowing();                  // a display shows the windows: a person answers them
// A person answers modal loops: a display shows the windows and the program is no test program
// (those reset the test seams before every test, and scripts answer for them).
bool PersonAnswers();
// While a menu is up the pointer is grabbed for the window's top-level window, so that a press
// outside every window of the program still ends it; null lets it go.
void PresenterGrabPointer(HWND window);

// Monitors, in layout order.
std::vector<MonitorConfig> MonitorLayout();
size_t PrimaryMonitor(const std::vector<MonitorConfig>& layout);

// Rectangles.
inline bool Empty(const RECT& r) {
    return r.left >= r.right || r.top >= r.bottom;
}
inline RECT Offset(RECT r, LONG dx, LONG dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}
inline RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return Empty(r) ? RECT{0, 0, 0, 0} : r;
}
inline bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

} // namespace platform::user32::detail
