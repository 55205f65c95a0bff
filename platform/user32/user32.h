// Windows, window classes, synchronous messages, registered messages, monitors and system colours.
//
// The window system is headless: windows have a class, a parent, a rectangle, styles and an
// owning thread and process, but nothing is shown. A window has no non-client area, so its client
// rectangle is its window rectangle moved to the origin. Top-level windows are the children of the
// desktop window. Sibling windows are kept in z-order: a new window goes on top, and enumerations
// list the topmost first, as Windows does.
//
// SendMessage calls the window procedure directly on the calling thread and returns its answer.
// (The queued half of the window system, with posting, pumps and cross-thread sends, builds on the
// same window table.)
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/win32/base.h"

// ---------------------------------------------------------------------------------------------
// Messages
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;
// Ids of registered messages are at least this.
constexpr UINT kFirstRegisteredMessage = 0xC000;

// Window styles
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
// Button styles (the system class "button").
constexpr DWORD BS_FLAT = 0x00008000;

// ShowWindow commands
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;
constexpr int SW_RESTORE = 9;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;

// Class styles
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;

// A position or size of CW_USEDEFAULT is taken as 0.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_TLW_WITH_WSCHILD = 1406;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
constexpr DWORD ERROR_CLASS_HAS_WINDOWS = 1412;
constexpr DWORD ERROR_INVALID_MONITOR_HANDLE = 1461;

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
using WNDENUMPROC = BOOL (*)(HWND window, LPARAM lParam);

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground; // a brush, or a system colour index + 1
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};
using LPWNDCLASSA = WNDCLASSA*;

struct CREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
using LPCREATESTRUCTA = CREATESTRUCTA*;

// A class name may also be an atom (MAKEINTATOM).
inline LPCSTR MAKEINTATOM(ATOM atom) {
    return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(atom));
}

// ---------------------------------------------------------------------------------------------
// Classes and windows
// Class names compare without case. A class of the same name and instance gives
// ERROR_CLASS_ALREADY_EXISTS; atoms start at 0xC000.
ATOM RegisterClassA(const WNDCLASSA* wndClass);
// Fails with ERROR_CLASS_HAS_WINDOWS while windows of the class exist.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, LPWNDCLASSA wndClass);

// Sends WM_NCCREATE and WM_CREATE (with a CREATESTRUCTA); a FALSE answer to the first or -1 to
// the second destroys the window again and gives null. With WS_CHILD the parent is the window's
// parent and the position is in its client area; without it the window is top-level (a parent
// given then owns it) and the position is on the screen.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
inline HWND CreateWindowA(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                          int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    return CreateWindowExA(0, className, windowName, style, x, y, width, height, parent, menu, instance,
                           param);
}
// Sends WM_DESTROY to the window, destroys its children and the windows it owns, then sends
// WM_NCDESTROY. The desktop window cannot be destroyed.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
// The default answers: TRUE for WM_NCCREATE; WM_SETTEXT keeps the text (TRUE), WM_GETTEXT copies
// at most wParam - 1 characters and a terminating zero (the count copied), WM_GETTEXTLENGTH gives
// the length; 0 for everything else. The system class "button" runs it (no painting yet).
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// WM_SETTEXT and WM_GETTEXT by another name.
BOOL SetWindowTextA(HWND window, LPCSTR text);
int GetWindowTextA(HWND window, LPSTR buffer, int size);
// The foreground window: null until one is set; a destroyed window stops being it.
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND window);
// SW_HIDE clears WS_VISIBLE, every other command sets it; whether the window was visible.
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);
// Sends WM_PAINT to a visible window; FALSE for an unknown window.
BOOL UpdateWindow(HWND window);
// Calls the window procedure and returns its answer; 0 with ERROR_INVALID_WINDOW_HANDLE for a
// window that does not exist.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageA(window, message, wParam, lParam);
}

// The desktop window: it exists from the first call on, covers the primary monitor, runs
// DefWindowProcA and is the parent of every top-level window.
HWND GetDesktopWindow();
HWND GetParent(HWND window);
// Top-level windows, topmost first; the callback's FALSE ends the enumeration (and the result is
// then FALSE).
BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam);
// Every descendant of the parent, depth first, each window's children topmost first; a null
// parent enumerates like EnumWindows.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam);
// (0, 0, width, height).
BOOL GetClientRect(HWND window, LPRECT rect);
// In screen coordinates.
BOOL GetWindowRect(HWND window, LPRECT rect);
// Between a window's client coordinates and screen coordinates.
BOOL ClientToScreen(HWND window, LPPOINT point);
BOOL ScreenToClient(HWND window, LPPOINT point);
// Moves the points from one window's client coordinates into another's (null: the screen) and
// returns the shift as MAKELONG(horizontal, vertical); 0 with the last error set when a window is
// unknown (a zero shift also returns 0, with the last error cleared).
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
// Moves and sizes a window (parent-client coordinates for a child) and sends WM_MOVE and WM_SIZE.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// The id of the thread that created the window, and its process (processId may be null).
DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId);

// Ids from 0xC000 upwards; the same name (compared without case) gives the same id for the life of
// the process. 0 with ERROR_INVALID_PARAMETER for a null or empty name.
UINT RegisterWindowMessageA(LPCSTR name);

// ---------------------------------------------------------------------------------------------
// Monitors (the layout is a test seam, see seams.h)
constexpr DWORD MONITOR_DEFAULTTONULL = 0x00000000;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 0x00000001;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 0x00000002;
constexpr DWORD MONITORINFOF_PRIMARY = 0x00000001;
constexpr int CCHDEVICENAME = 32;

struct MONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};
using LPMONITORINFO = MONITORINFO*;
static_assert(sizeof(MONITORINFO) == 40);

struct MONITORINFOEXA {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
    CHAR szDevice[CCHDEVICENAME];
};
static_assert(sizeof(MONITORINFOEXA) == 72);

using MONITORENUMPROC = BOOL (*)(HMONITOR monitor, HDC monitorDc, LPRECT monitorRect, LPARAM data);

// Every monitor, in the order of the layout, with its rectangle in virtual-screen coordinates; a
// clip rectangle limits the enumeration to the monitors it meets and passes the intersection. A
// device context is accepted and handed on; its area is the whole virtual screen.
BOOL EnumDisplayMonitors(HDC dc, LPCRECT clip, MONITORENUMPROC callback, LPARAM data);
// Fills a MONITORINFO or MONITORINFOEXA (by cbSize; "\\.\DISPLAY1", ...).
BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info);
// The monitor that the rectangle overlaps most (the first of equals); else by flags: null, the
// primary monitor, or the nearest one.
HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags);
HMONITOR MonitorFromWindow(HWND window, DWORD flags);

// ---------------------------------------------------------------------------------------------
// System colours: Windows' default scheme.
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
constexpr int COLOR_HOTLIGHT = 26;
constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
constexpr int COLOR_MENUHILIGHT = 29;
constexpr int COLOR_MENUBAR = 30;
constexpr int COLOR_DESKTOP = COLOR_BACKGROUND;
constexpr int COLOR_3DFACE = COLOR_BTNFACE;
constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;

// The colour as a COLORREF; 0 for an index without a colour.
DWORD GetSysColor(int index);
