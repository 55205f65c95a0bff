// Test controls of the window system: the monitor layout, the process that owns a window, input
// as a user makes it, the key state, and the records of what the window system only notes down
// (keybd_event, mouse_event, AnimateWindow). All are reset before every test, together with the
// windows, classes, queues, timers and hooks tests leave behind.
#pragma once

#include "platform/user32/user32.h"

#include <functional>
#include <string>
#include <vector>

namespace platform::user32 {

// Called by CreateWindowEx with a class name that is not registered, before it gives up: the
// handler may register the class then (the control container does so for class-id names).
using MissingClassHandler = void (*)(const char* className);
void SetMissingClassHandler(MissingClassHandler handler);

struct MonitorConfig {
    RECT rect;    // in virtual-screen coordinates
    RECT work;    // the work area; an empty one means the whole monitor
    bool primary; // the first monitor is primary when none says so
};

// The default layout: one primary 1920 x 1080 monitor at the origin. Monitor handles are
// MonitorHandle(0), MonitorHandle(1), ... in layout order; the Direct3D layer's default adapter
// names MonitorHandle(0). An empty layout is refused (the default stays).
void SetMonitors(std::vector<MonitorConfig> monitors);
std::vector<MonitorConfig> Monitors();
HMONITOR MonitorHandle(size_t index);

// Makes a window look as if another process had created it (GetWindowThreadProcessId).
void SetWindowProcessId(HWND window, DWORD processId);

// Windows that exist now, the desktop not counted.
size_t WindowCount();

// The scroll bars (SB_HORZ, SB_VERT, SB_CTL) of which the window system keeps a record for the
// window; none once the window is destroyed, also for a child destroyed with its parent.
size_t ScrollBarRecords(HWND window);

// --- Input as a user makes it. Mouse input goes to the capture window, else to the window under
// the point; keys to the focus window of the foreground thread (its active window when nothing has
// the focus). The asynchronous key state changes at once, the thread's key state when the message
// is taken. Buttons: 0 left, 1 right, 2 middle.
void InjectMouseMove(POINT screen);
void InjectMouseButton(int button, bool down, POINT screen);
void InjectKey(int virtualKey, bool down);
// A character without a key of its own: VK_PACKET down and up, which TranslateMessage turns into
// WM_CHAR (UTF-8 bytes, one message each).
void InjectCharacter(char32_t character);
// Sets the asynchronous state of a key or button (down also sets "pressed since the last call").
void SetAsyncKeyState(int virtualKey, bool down);

// --- TrackPopupMenu's answers. The script runs while the popup is shown (drawn and on the screen)
// and answers the command chosen, 0 to dismiss the menu; without a script every menu is dismissed.
struct MenuTrack {
    HMENU menu;
    HWND owner;
    HWND popup; // the menu's window, for snapshots
    POINT at;
    UINT flags;
};
void SetMenuScript(std::function<UINT(const MenuTrack&)> script);

// --- Modal loops (dialogs, message boxes, menus, drag loops) tell the script when they start,
// with the kind (MSGF_DIALOGBOX, MSGF_MESSAGEBOX, MSGF_MENU, ...) and the window they run for; the
// script acts as the user would (input, posted commands) before the loop runs on.
struct ModalLoop {
    int kind;
    HWND window;
};
void SetModalScript(std::function<void(const ModalLoop&)> script);
// Called by a modal loop as it starts.
void NotifyModalLoop(const ModalLoop& loop);
// A script's own pumping hands each message to the innermost modal dialog of the thread first, as
// that dialog's loop would (IsDialogMessage); true when the dialog took it.
bool PreTranslateModal(MSG* msg);

// --- The presenter. Programs show their top-level windows on the display DISPLAY names; tests
// start without one and may ask for one (an Xvfb server they start). False when the display
// cannot be opened; null turns the presenter off.
bool SetPresenterDisplay(const char* display);
// Waits until every change of the windows so far is on the display.
void FlushPresenter();
// The X window that shows a top-level window (0 without one).
unsigned long PresentedWindow(HWND window);

// --- Records.
struct KeybdEventRecord {
    BYTE virtualKey;
    BYTE scan;
    DWORD flags;
};
std::vector<KeybdEventRecord> KeybdEvents();
struct MouseEventRecord {
    DWORD flags, dx, dy, data;
};
std::vector<MouseEventRecord> MouseEvents();
struct AnimationRecord {
    HWND window;
    DWORD time;
    DWORD flags;
};
std::vector<AnimationRecord> Animations();
// The user's menu-animation settings that SystemParametersInfoA reports (both off by default).
void SetMenuAnimation(bool animation, bool fade);

} // namespace platform::user32
