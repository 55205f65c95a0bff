// Windows and classes: the window table, creation and destruction, synchronous messages and the
// queries on windows.
#include "platform/testing/seams.h"
#include "platform/user32/window_table.h"
#include "platform/win32/text.h"
#include "platform/win32/threads.h"

#include <algorithm>

namespace platform::user32::detail {
namespace {

struct Tables {
    std::recursive_mutex mutex;
    std::map<HWND, std::unique_ptr<Window>> windows;
    std::vector<std::unique_ptr<WindowClass>> classes;
    HWND desktop = nullptr;
    HWND foreground = nullptr;
    uintptr_t nextHandle = 0x00020010;
    ATOM nextAtom = 0xC000;
};

void ResetTables();

Tables& State() {
    static Tables* tables = new Tables;
    static const bool registered = (platform::testing::RegisterReset(ResetTables), true);
    (void)registered;
    return *tables;
}

void ResetTables() {
    Tables& t = State();
    std::lock_guard lock(t.mutex);
    for (auto it = t.windows.begin(); it != t.windows.end();) {
        if (it->first == t.desktop) {
            it->second->children.clear();
            ++it;
        } else {
            it = t.windows.erase(it);
        }
    }
    t.classes.clear();
    t.foreground = nullptr;
}

} // namespace

std::recursive_mutex& Mutex() {
    return State().mutex;
}

Window* Find(HWND handle) {
    Tables& t = State();
    auto it = t.windows.find(handle);
    return it == t.windows.end() ? nullptr : it->second.get();
}

// Handles are never reused, so a stale one finds nothing.
static HWND NewHandle(Tables& t) {
    const HWND h = reinterpret_cast<HWND>(t.nextHandle);
    t.nextHandle += 4;
    return h;
}

HWND Desktop() {
    Tables& t = State();
    if (!t.desktop) {
        auto w = std::make_unique<Window>();
        w->handle = NewHandle(t);
        w->proc = DefWindowProcA;
        w->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        w->threadId = GetCurrentThreadId();
        w->processId = GetCurrentProcessId();
        t.desktop = w->handle;
        t.windows.emplace(w->handle, std::move(w));
    }
    return t.desktop;
}

RECT ScreenRect(const Window& window) {
    if (window.handle == State().desktop) {
        const auto layout = MonitorLayout();
        return layout[PrimaryMonitor(layout)].rect;
    }
    RECT r = window.rect;
    if (window.style & WS_CHILD) {
        // A window has no non-client area, so the parent's client origin is its window origin.
        if (const Window* parent = Find(window.parent)) {
            const RECT p = ScreenRect(*parent);
            r.left += p.left;
            r.right += p.left;
            r.top += p.top;
            r.bottom += p.top;
        }
    }
    return r;
}

namespace {

bool IsAtom(LPCSTR name) {
    return reinterpret_cast<uintptr_t>(name) <= 0xFFFF;
}

WindowClass* FindClass(Tables& t, LPCSTR name, HINSTANCE instance);

// The system classes exist from their first use on (after a reset again).
WindowClass* SystemClass(Tables& t, LPCSTR name) {
    if (!name || IsAtom(name) || _stricmp(name, "button") != 0) return nullptr;
    auto c = std::make_unique<WindowClass>();
    c->name = "Button";
    c->atom = t.nextAtom++;
    c->info.lpfnWndProc = DefWindowProcA;
    c->info.lpszClassName = c->name.c_str();
    t.classes.push_back(std::move(c));
    return t.classes.back().get();
}

// A class of the caller's instance first, else any class of that name.
WindowClass* FindClass(Tables& t, LPCSTR name, HINSTANCE instance) {
    if (!name) return nullptr;
    WindowClass* any = nullptr;
    for (auto& c : t.classes) {
        const bool match = IsAtom(name) ? c->atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(name))
                                        : _stricmp(c->name.c_str(), name) == 0;
        if (!match) continue;
        if (c->info.hInstance == instance) return c.get();
        if (!any) any = c.get();
    }
    return any ? any : SystemClass(t, name);
}

WNDPROC ProcOf(HWND window) {
    std::lock_guard lock(Mutex());
    const Window* w = Find(window);
    return w ? w->proc : nullptr;
}

// Takes the window out of the table: from its parent's list, its class's count, and frees it.
void Remove(HWND handle) {
    Tables& t = State();
    std::lock_guard lock(t.mutex);
    Window* w = Find(handle);
    if (!w) return;
    if (Window* parent = Find(w->parent)) std::erase(parent->children, handle);
    if (w->windowClass) --w->windowClass->windows;
    if (t.foreground == handle) t.foreground = nullptr;
    t.windows.erase(handle);
}

std::vector<HWND> OwnedBy(HWND owner) {
    std::lock_guard lock(Mutex());
    std::vector<HWND> owned;
    for (auto& [h, w] : State().windows)
        if (w->owner == owner) owned.push_back(h);
    return owned;
}

void Destroy(HWND handle) {
    std::vector<HWND> children;
    {
        std::lock_guard lock(Mutex());
        Window* w = Find(handle);
        if (!w || w->destroying) return;
        w->destroying = true;
    }
    SendMessageA(handle, WM_DESTROY, 0, 0);
    {
        std::lock_guard lock(Mutex());
        if (Window* w = Find(handle)) children = w->children;
    }
    for (HWND child : children)
        Destroy(child);
    for (HWND owned : OwnedBy(handle))
        Destroy(owned);
    SendMessageA(handle, WM_NCDESTROY, 0, 0);
    Remove(handle);
}

using Enumerated = std::vector<HWND>;

void CollectDescendants(const Window& parent, Enumerated& out) {
    for (HWND child : parent.children) {
        out.push_back(child);
        if (const Window* c = Find(child)) CollectDescendants(*c, out);
    }
}

// The callback runs without the lock: windows it destroys are skipped afterwards.
BOOL RunEnumeration(const Enumerated& windows, WNDENUMPROC callback, LPARAM lParam) {
    for (HWND h : windows) {
        if (!IsWindow(h)) continue;
        if (!callback(h, lParam)) return FALSE;
    }
    return TRUE;
}

} // namespace
} // namespace platform::user32::detail

using namespace platform::user32::detail;

ATOM RegisterClassA(const WNDCLASSA* wndClass) {
    // Classes are registered by name only.
    if (!wndClass || !wndClass->lpfnWndProc || IsAtom(wndClass->lpszClassName) || !*wndClass->lpszClassName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Tables& t = State();
    std::lock_guard lock(t.mutex);
    for (auto& c : t.classes)
        if (c->info.hInstance == wndClass->hInstance &&
            _stricmp(c->name.c_str(), wndClass->lpszClassName) == 0) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    if (t.nextAtom == 0xFFFF) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    auto c = std::make_unique<WindowClass>();
    c->name = wndClass->lpszClassName;
    c->atom = t.nextAtom++;
    c->info = *wndClass;
    c->info.lpszClassName = c->name.c_str();
    if (wndClass->lpszMenuName && !IsAtom(wndClass->lpszMenuName)) {
        c->menuName = wndClass->lpszMenuName;
        c->hasMenuName = true;
        c->info.lpszMenuName = c->menuName.c_str();
    }
    const ATOM atom = c->atom;
    t.classes.push_back(std::move(c));
    return atom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    Tables& t = State();
    std::lock_guard lock(t.mutex);
    WindowClass* c = FindClass(t, className, instance);
    if (!c || c->info.hInstance != instance) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (c->windows) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    std::erase_if(t.classes, [c](const auto& p) { return p.get() == c; });
    return TRUE;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, LPWNDCLASSA wndClass) {
    Tables& t = State();
    std::lock_guard lock(t.mutex);
    const WindowClass* c = FindClass(t, className, instance);
    if (!c || !wndClass) {
        SetLastError(c ? ERROR_INVALID_PARAMETER : ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *wndClass = c->info;
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    HWND handle = nullptr;
    CREATESTRUCTA cs{};
    {
        Tables& t = State();
        std::lock_guard lock(t.mutex);
        WindowClass* c = FindClass(t, className, instance);
        if (!c) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        if (parent && !Find(parent)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        if ((style & WS_CHILD) && !parent) {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        const HWND desktop = Desktop();
        auto w = std::make_unique<Window>();
        w->handle = handle = NewHandle(t);
        w->windowClass = c;
        w->proc = c->info.lpfnWndProc;
        w->instance = instance;
        w->style = style;
        w->exStyle = exStyle;
        if (windowName) w->text = windowName;
        w->menu = menu;
        const bool child = (style & WS_CHILD) != 0;
        w->parent = child ? parent : desktop;
        if (!child && parent && parent != desktop) w->owner = parent;
        if (x == CW_USEDEFAULT) x = y = 0;
        if (width == CW_USEDEFAULT) width = height = 0;
        w->rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
        w->threadId = GetCurrentThreadId();
        w->processId = GetCurrentProcessId();
        ++c->windows;
        Find(w->parent)->children.insert(Find(w->parent)->children.begin(), handle);
        t.windows.emplace(handle, std::move(w));

        cs.lpCreateParams = param;
        cs.hInstance = instance;
        cs.hMenu = menu;
        cs.hwndParent = parent;
        cs.cx = width;
        cs.cy = height;
        cs.x = x;
        cs.y = y;
        cs.style = static_cast<LONG>(style);
        cs.lpszName = windowName;
        cs.lpszClass = className;
        cs.dwExStyle = exStyle;
    }
    if (!SendMessageA(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        SendMessageA(handle, WM_NCDESTROY, 0, 0);
        Remove(handle);
        return nullptr;
    }
    if (SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    return IsWindow(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND window) {
    {
        std::lock_guard lock(Mutex());
        if (!Find(window) || window == Desktop()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
    }
    Destroy(window);
    return TRUE;
}

BOOL IsWindow(HWND window) {
    std::lock_guard lock(Mutex());
    return Find(window) ? TRUE : FALSE;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_SETTEXT: {
        std::lock_guard lock(Mutex());
        Window* w = Find(window);
        if (!w) return FALSE;
        const char* text = reinterpret_cast<const char*>(lParam);
        w->text = text ? text : "";
        return TRUE;
    }
    case WM_GETTEXT: {
        std::lock_guard lock(Mutex());
        const Window* w = Find(window);
        char* buffer = reinterpret_cast<char*>(lParam);
        if (!w || !buffer || wParam == 0) return 0;
        const size_t copied = std::min<size_t>(w->text.size(), static_cast<size_t>(wParam) - 1);
        std::copy_n(w->text.data(), copied, buffer);
        buffer[copied] = '\0';
        return static_cast<LRESULT>(copied);
    }
    case WM_GETTEXTLENGTH: {
        std::lock_guard lock(Mutex());
        const Window* w = Find(window);
        return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    default:
        return 0;
    }
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextA(HWND window, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<int>(
        SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

HWND GetForegroundWindow() {
    std::lock_guard lock(Mutex());
    return State().foreground;
}

BOOL SetForegroundWindow(HWND window) {
    std::lock_guard lock(Mutex());
    if (!Find(window)) return FALSE;
    State().foreground = window;
    return TRUE;
}

BOOL ShowWindow(HWND window, int command) {
    std::lock_guard lock(Mutex());
    Window* w = Find(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    if (command == SW_HIDE)
        w->style &= ~WS_VISIBLE;
    else
        w->style |= WS_VISIBLE;
    return wasVisible;
}

BOOL IsWindowVisible(HWND window) {
    std::lock_guard lock(Mutex());
    const Window* w = Find(window);
    return w && (w->style & WS_VISIBLE) ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) {
    if (!IsWindow(window)) return FALSE;
    if (IsWindowVisible(window)) SendMessageA(window, WM_PAINT, 0, 0);
    return TRUE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC proc = ProcOf(window);
    if (!proc) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return proc(window, message, wParam, lParam);
}

HWND GetDesktopWindow() {
    std::lock_guard lock(Mutex());
    return Desktop();
}

HWND GetParent(HWND window) {
    std::lock_guard lock(Mutex());
    const Window* w = Find(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (w->style & WS_CHILD) return w->parent;
    return w->owner;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam) {
    if (!callback) return FALSE;
    Enumerated windows;
    {
        std::lock_guard lock(Mutex());
        windows = Find(Desktop())->children;
    }
    return RunEnumeration(windows, callback, lParam);
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam) {
    if (!parent) return EnumWindows(callback, lParam);
    if (!callback) return FALSE;
    Enumerated windows;
    {
        std::lock_guard lock(Mutex());
        const Window* w = Find(parent);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        CollectDescendants(*w, windows);
    }
    return RunEnumeration(windows, callback, lParam);
}

BOOL GetClientRect(HWND window, LPRECT rect) {
    std::lock_guard lock(Mutex());
    const Window* w = Find(window);
    if (!w || !rect) {
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const RECT r = ScreenRect(*w);
    *rect = {0, 0, r.right - r.left, r.bottom - r.top};
    return TRUE;
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
    std::lock_guard lock(Mutex());
    const Window* w = Find(window);
    if (!w || !rect) {
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = ScreenRect(*w);
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    {
        std::lock_guard lock(Mutex());
        Window* w = Find(window);
        if (!w || window == Desktop()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        w->rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
    }
    SendMessageA(window, WM_MOVE, 0,
                 static_cast<LPARAM>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y))));
    SendMessageA(window, WM_SIZE, 0,
                 static_cast<LPARAM>(MAKELONG(static_cast<WORD>(std::max(width, 0)),
                                              static_cast<WORD>(std::max(height, 0)))));
    return TRUE;
}

DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId) {
    std::lock_guard lock(Mutex());
    const Window* w = Find(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (processId) *processId = w->processId;
    return w->threadId;
}

namespace platform::user32 {

void SetWindowProcessId(HWND window, DWORD processId) {
    std::lock_guard lock(Mutex());
    if (Window* w = Find(window)) w->processId = processId;
}

size_t WindowCount() {
    std::lock_guard lock(Mutex());
    return State().windows.size() - (State().desktop ? 1 : 0);
}

} // namespace platform::user32
