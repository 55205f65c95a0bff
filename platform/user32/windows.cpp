// Windows and classes: the window table, creation and destruction, the window tree and its walks,
// and point look-ups; window text, longs and properties are in window_data.cpp.
#include "platform/testing/seams.h"
#include "platform/user32/controls.h"
#include "platform/user32/seams.h"
#include "platform/user32/window_table.h"
#include "platform/win32/text.h"
#include "platform/win32/threads.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>
#include <utility>

namespace platform::user32::detail {
namespace {

constexpr uintptr_t kFirstHandle = 0x00020010;
constexpr DWORD kErrorControlIdNotFound = 1421; // ERROR_CONTROL_ID_NOT_FOUND

// The mutex is recursive because functions that hold it call others that lock it again, as
// CreateWindowExA does with GetAncestor. Windows and classes sit behind unique_ptr, so raw
// pointers to them stay good while the vectors grow, until the object itself is freed.
struct Tables {
    std::recursive_mutex mutex;
    // A destroyed window leaves its null slot behind. Erasing the slot would shift later serials,
    // and NewHandle, which counts the slots, would hand out a live handle again.
    std::vector<std::unique_ptr<Window>> windows; // by serial; null once destroyed
    std::vector<std::unique_ptr<WindowClass>> classes;
    HWND desktop = nullptr;
    // The next atom of the sequential range 0xC000 to 0xFFFE. At 0xFFFF the range is spent and
    // NewClassAtom searches for gaps instead.
    ATOM nextAtom = 0xC000;
    std::map<DWORD, std::unique_ptr<Queue>> queues;
};

// A class atom no registered class holds, 0 when all 16 383 are taken. Atoms are handed out in
// order; once the range is used up, those of unregistered classes are taken again, so a program
// that registers and unregisters classes for ever never runs out.
ATOM NewClassAtom(Tables& t) {
    if (t.nextAtom < 0xFFFF) return t.nextAtom++;
    std::vector<bool> held(0xFFFF - 0xC000, false);
    for (const auto& c : t.classes)
        if (c->atom >= 0xC000 && c->atom < 0xFFFF) held[c->atom - 0xC000] = true;
    // The lowest free atom wins: with 0xC000 and 0xC001 held and 0xC002 free, the loop stops at i
    // = 2 and returns 0xC002.
    for (size_t i = 0; i < held.size(); ++i)
        if (!held[i]) return static_cast<ATOM>(0xC000 + i);
    return 0;
}

void ResetTables();

Tables& State() {
    // Allocated with new and not deleted here, so thread_local destructors such as ThreadExit's
    // can still use the tables late in shutdown.
    static Tables* tables = new Tables;
    static const bool registered = (platform::testing::RegisterReset(ResetTables), true);
    (void)registered;
    return *tables;
}

// Handles are never reused, so a stale one finds nothing.
size_t SerialOf(HWND handle) {
    const auto v = reinterpret_cast<uintptr_t>(handle);
    // Serial 0 is 0x00020010 and serial 1 is 0x00020014. A value such as 0x00020012 lies between
    // two handles and gives SIZE_MAX, which is above every table index, so Find returns null for
    // it, as it does for a null handle.
    if (v < kFirstHandle || (v - kFirstHandle) % 4) return SIZE_MAX;
    return (v - kFirstHandle) / 4;
}

// The handle belongs to the slot that the next push_back fills. The caller must hold the mutex
// from this call until that push_back, with no other window added in between, or handle and slot
// no longer match.
HWND NewHandle(Tables& t) {
    return reinterpret_cast<HWND>(kFirstHandle + 4 * t.windows.size());
}

void RegisterSystemClasses(Tables& t);

// Brings the tables back to a fresh state without sending messages. The desktop window and the
// queues themselves survive, and emptied window slots stay, so handles from before the reset still
// find nothing. The atom counter is not rewound either.
void ResetTables() {
    Tables& t = State();
    std::lock_guard lock(t.mutex);
    // With no desktop yet this is SIZE_MAX, which matches no index, so the loop spares no slot.
    const size_t desktop = SerialOf(t.desktop);
    for (size_t i = 0; i < t.windows.size(); ++i)
        if (i != desktop && t.windows[i]) {
            if (t.windows[i]->surface) DeleteObject(t.windows[i]->surface);
            t.windows[i].reset();
        }
    if (Window* d = Find(t.desktop)) d->children.clear();
    // Classes go after the windows, since a window keeps a raw pointer to its class.
    t.classes.clear();
    RegisterSystemClasses(t);
    // Takes the table mutex first and a queue's mutex second, the same order as ThreadExit.
    // Reversing it in one place could deadlock the two.
    for (auto& [id, q] : t.queues) {
        std::lock_guard ql(q->mutex);
        q->posted.clear();
        q->input.clear();
        for (SentMessage* s : q->sends) {
            s->done = true;
            // A message with notify set is freed by whoever takes it off the queue; the others are
            // only marked done and not freed here.
            if (s->notify) delete s;
        }
        q->sends.clear();
        q->quit = false;
        q->timers.clear();
        q->focus = q->active = nullptr;
        std::memset(q->keyState, 0, sizeof q->keyState);
        q->pendingChars.clear();
        q->lastClickWindow = nullptr;
        q->tracked = q->lastMouseWindow = nullptr;
        q->last = MSG{};
    }
}

LRESULT SystemClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// Message boxes are dialogs wherever the window system is linked in.
const bool g_messageBoxInstalled = (platform::user32::detail::InstallMessageBox(), true);

// Appends to the class list without checking for duplicates, so callers make sure the list is
// empty first. The caller holds the table mutex.
void RegisterSystemClasses(Tables& t) {
    (void)g_messageBoxInstalled;
    // The standard controls' classes exist from the start. The common controls' names are
    // placeholders running DefWindowProcA until InitCommonControls registers platform/comctl32's.
    static const char* const kNames[] = {"Button",
                                         "Static",
                                         "Edit",
                                         "ListBox",
                                         "ComboBox",
                                         "ComboLBox",
                                         "ScrollBar",
                                         "MDIClient",
                                         "#32768",
                                         "#32770",
                                         "msctls_updown32",
                                         "msctls_trackbar32",
                                         "msctls_progress32",
                                         "SysTabControl32",
                                         "SysListView32",
                                         "SysTreeView32",
                                         "SysHeader32",
                                         "tooltips_class32"};
    for (const char* name : kNames) {
        auto c = std::make_unique<WindowClass>();
        c->name = name;
        c->atom = NewClassAtom(t);
        c->info.style = CS_DBLCLKS | CS_GLOBALCLASS;
        c->info.lpfnWndProc = SystemClassProc;
        const std::string_view n = name;
        if (n == "Button") c->info.lpfnWndProc = platform::user32::ButtonProc;
        if (n == "Static") c->info.lpfnWndProc = platform::user32::StaticProc;
        if (n == "Edit") c->info.lpfnWndProc = platform::user32::EditProc;
        if (n == "ListBox") c->info.lpfnWndProc = platform::user32::ListBoxProc;
        if (n == "ComboBox") c->info.lpfnWndProc = platform::user32::ComboBoxProc;
        if (n == "ComboLBox") c->info.lpfnWndProc = platform::user32::ComboListProc;
        if (n == "ScrollBar") c->info.lpfnWndProc = platform::user32::ScrollBarProc;
        // The dialog class needs extra window bytes for the dialog data that DefDlgProcA works
        // with; CreateWindowExA sizes a window's extra storage from this field.
        if (n == "#32770") {
            c->info.lpfnWndProc = DefDlgProcA;
            c->info.cbWndExtra = DLGWINDOWEXTRA;
        }
        // Win32 lets a class give a system colour as its brush, written as the colour index plus
        // one so that index 0 differs from a null brush.
        c->info.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
        // Points at the class's own copy of the name. The class lives on the heap, so moving the
        // unique_ptr into the vector leaves this pointer good.
        c->info.lpszClassName = c->name.c_str();
        // The flag keeps UnregisterClassA from removing the class, and makes RegisterClassA ignore
        // it when looking for duplicates, so a program may register its own "Button".
        c->system = true;
        t.classes.push_back(std::move(c));
    }
}

// Win32 passes an atom in the low 16 bits of a string pointer. Null counts as an atom here too,
// which is how RegisterClassA turns down a null class name.
bool IsAtom(LPCSTR name) {
    return reinterpret_cast<uintptr_t>(name) <= 0xFFFF;
}

// A class of the caller's instance first, then a system or global class of that name.
WindowClass* FindClass(Tables& t, LPCSTR name, HINSTANCE instance) {
    if (!name) return nullptr;
    WindowClass* any = nullptr;
    for (auto& c : t.classes) {
        const bool match = IsAtom(name) ? c->atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(name))
                                        : _stricmp(c->name.c_str(), name) == 0;
        if (!match) continue;
        if (c->info.hInstance == instance && !c->system) return c.get();
        // Keeps a fallback while the search for an exact instance match goes on. A system class
        // gives way to a later match, but a non-system candidate stays, so a program's own "Edit"
        // beats the built-in one.
        if (!any || any->system) any = c.get();
    }
    return any;
}

// One of these exists per thread, and its destructor runs when the thread ends. CurrentQueue fills
// in the pointer; a thread that never asked for a queue has null here and nothing to clean up.
struct ThreadExit {
    Queue* queue = nullptr;
    ~ThreadExit();
};
thread_local ThreadExit t_exit;

} // namespace

std::recursive_mutex& Mutex() {
    return State().mutex;
}

// Takes no lock. The caller must hold Mutex() for as long as it uses the pointer, because Remove
// frees the window. After sending a message or running a callback, look the handle up again
// instead of keeping the pointer.
Window* Find(HWND handle) {
    Tables& t = State();
    const size_t serial = SerialOf(handle);
    return serial < t.windows.size() ? t.windows[serial].get() : nullptr;
}

bool IsDesktop(HWND handle) {
    return handle && handle == State().desktop;
}

// Lists live windows in order of creation, not in z-order, and includes the desktop. The caller
// holds Mutex().
std::vector<Window*> AllWindows() {
    std::vector<Window*> out;
    for (auto& w : State().windows)
        if (w) out.push_back(w.get());
    return out;
}

Queue* QueueOf(DWORD threadId) {
    Tables& t = State();
    std::lock_guard lock(t.mutex);
    auto it = t.queues.find(threadId);
    // A queue stays in the map after its thread has ended, with alive cleared, so it has to be
    // filtered out here. Senders then see null instead of a queue that nobody reads.
    return it == t.queues.end() || !it->second->alive ? nullptr : it->second.get();
}

Queue* CurrentQueue() {
    // After the first call the thread-local pointer answers, without the table lock. Setting it is
    // also what arms the clean-up at thread exit.
    if (t_exit.queue) return t_exit.queue;
    Tables& t = State();
    std::lock_guard lock(t.mutex);
    const DWORD id = GetCurrentThreadId();
    auto& q = t.queues[id];
    if (!q) {
        q = std::make_unique<Queue>();
        q->threadId = id;
    }
    t_exit.queue = q.get();
    return q.get();
}

void Wake(Queue* queue) {
    if (!queue) return;
    {
        std::lock_guard lock(queue->mutex);
        // The count changes under the queue's mutex, so a waiter that compares it under the same
        // mutex cannot miss a wake that falls between its check and its sleep.
        ++queue->changes;
    }
    queue->wake.notify_all();
}

// Collects the queues under the table mutex and wakes them after releasing it, so no queue mutex
// is waited for while the whole table is locked.
void WakeAll() {
    std::vector<Queue*> queues;
    {
        std::lock_guard lock(Mutex());
        for (auto& [id, q] : State().queues)
            if (q->alive) queues.push_back(q.get());
    }
    for (Queue* q : queues)
        Wake(q);
}

namespace {

// A thread that ends takes its windows with it, and sends waiting for it fail.
ThreadExit::~ThreadExit() {
    if (!queue) return;
    std::vector<HWND> mine;
    {
        std::lock_guard lock(Mutex());
        // Child windows are left out because they go with their top-level window.
        for (Window* w : AllWindows())
            if (w->queue == queue && !IsDesktop(w->handle) && !(w->style & WS_CHILD))
                mine.push_back(w->handle);
    }
    // Runs without the lock, since destroying sends messages to window procedures. The list holds
    // handles rather than pointers because destroying an owner also destroys the windows it owns;
    // a later entry may be gone by then, and DestroyWindow simply fails on it.
    for (HWND h : mine)
        DestroyWindow(h);
    std::vector<SentMessage*> pending;
    {
        std::lock_guard lock(Mutex());
        std::lock_guard ql(queue->mutex);
        // Comes after the windows are destroyed, as their last messages still need this thread's
        // queue. Clearing alive and taking the sends in one locked step means each send is either
        // in the list taken here or finds no queue through QueueOf.
        queue->alive = false;
        pending.assign(queue->sends.begin(), queue->sends.end());
        queue->sends.clear();
        queue->timers.clear();
    }
    for (SentMessage* s : pending) {
        if (s->notify) {
            delete s;
            continue;
        }
        // The sender blocks on its own queue, so the result is written under that queue's mutex.
        // This thread's queue mutex is already released, so two queue mutexes are never held
        // together here.
        Queue* sender = s->sender;
        {
            std::lock_guard sl(sender->mutex);
            s->result = 0;
            s->done = true;
        }
        sender->wake.notify_all();
    }
    queue = nullptr;
}

} // namespace

// Makes the desktop window on the first call and returns it afterwards. It takes no lock, so the
// caller must hold Mutex(). The desktop gets neither a class nor a queue, which is why other
// functions test windowClass before using it.
HWND Desktop() {
    Tables& t = State();
    if (!t.desktop) {
        auto w = std::make_unique<Window>();
        w->handle = NewHandle(t);
        w->proc = DefWindowProcA;
        w->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        w->threadId = GetCurrentThreadId();
        w->processId = GetCurrentProcessId();
        w->created = true;
        t.desktop = w->handle;
        t.windows.push_back(std::move(w));
        // ResetTables may already have registered the system classes before a desktop existed;
        // doing it again would enter each of them twice.
        if (t.classes.empty()) RegisterSystemClasses(t);
        InstallDcHooks();
    }
    return t.desktop;
}

// A child's rect is stored relative to its parent's client area. The walk up goes through
// ClientOrigin and ScreenClient until it meets a top-level window or the desktop. A child at (10,
// 20) whose parent's client area starts at (100, 150) on screen ends up at (110, 170).
RECT ScreenRect(const Window& window) {
    if (IsDesktop(window.handle)) {
        // The desktop's rectangle is read from the monitor layout on each call and not from the
        // window record, so it follows a change of monitors. It covers the primary monitor only.
        const auto layout = MonitorLayout();
        return layout[PrimaryMonitor(layout)].rect;
    }
    RECT r = window.rect;
    if (window.style & WS_CHILD) {
        if (const Window* parent = Find(window.parent)) {
            const POINT o = ClientOrigin(*parent);
            r = Offset(r, o.x, o.y);
        }
    }
    return r;
}

RECT ScreenClient(const Window& window) {
    if (IsDesktop(window.handle)) return ScreenRect(window);
    // The client rectangle is stored in the same coordinates as the window rectangle, so only the
    // parent's origin is added, not the window's own position.
    RECT r = window.client;
    if (window.style & WS_CHILD) {
        if (const Window* parent = Find(window.parent)) {
            const POINT o = ClientOrigin(*parent);
            r = Offset(r, o.x, o.y);
        }
    }
    return r;
}

POINT ClientOrigin(const Window& window) {
    const RECT r = ScreenClient(window);
    return {r.left, r.top};
}

// Climbs parents as long as WS_CHILD is set, and stops below the desktop, so a child placed
// directly on the desktop counts as top-level. The result is null only for null input.
Window* TopLevelOf(Window* window) {
    while (window && (window->style & WS_CHILD)) {
        Window* parent = Find(window->parent);
        if (!parent || IsDesktop(parent->handle)) break;
        window = parent;
    }
    return window;
}

// A window is visible when it and each ancestor up to its top-level window have WS_VISIBLE. A
// child whose parent can no longer be found counts as hidden.
bool Visible(const Window& window) {
    const Window* w = &window;
    while (w) {
        if (!(w->style & WS_VISIBLE)) return false;
        if (IsDesktop(w->handle) || !(w->style & WS_CHILD)) return true;
        w = Find(w->parent);
    }
    return false;
}

namespace {

// Takes the window out of the table: from its parent's list, its class's count, and frees it.
void Remove(HWND handle) {
    Tables& t = State();
    std::lock_guard lock(t.mutex);
    Window* w = Find(handle);
    if (!w) return;
    if (Window* parent = Find(w->parent)) std::erase(parent->children, handle);
    if (w->windowClass) --w->windowClass->windows;
    ReleaseSurface(*w);
    t.windows[SerialOf(handle)].reset();
}

std::vector<HWND> OwnedBy(HWND owner) {
    std::lock_guard lock(Mutex());
    std::vector<HWND> owned;
    for (Window* w : AllWindows())
        if (w->owner == owner) owned.push_back(w->handle);
    return owned;
}

// Parents hear WM_DESTROY before their children, while the whole subtree still exists. The child
// list is copied first because a handler may change it; a child that is gone by its turn is
// skipped by the look-up.
void SendDestroy(HWND handle) {
    std::vector<HWND> children;
    {
        std::lock_guard lock(Mutex());
        Window* w = Find(handle);
        if (!w) return;
        children = w->children;
    }
    Send(handle, WM_DESTROY, 0, 0);
    for (HWND child : children)
        SendDestroy(child);
}

// The second pass runs bottom-up: for a parent P with child C the order is WM_DESTROY to P,
// WM_DESTROY to C, WM_NCDESTROY to C, WM_NCDESTROY to P. Each window leaves the table only after
// its last message, so its procedure can still use the handle.
void SendNcDestroy(HWND handle) {
    std::vector<HWND> children;
    {
        std::lock_guard lock(Mutex());
        Window* w = Find(handle);
        if (!w) return;
        children = w->children;
    }
    for (HWND child : children)
        SendNcDestroy(child);
    Send(handle, WM_NCDESTROY, 0, 0);
    Remove(handle);
    ForgetGestureConfig(handle);
    platform::user32::detail::ForgetScrollBars(handle);
}

// Flags the whole subtree, so a handler that calls DestroyWindow on any of these windows while
// they are going makes Destroy return at once instead of starting over. The caller holds the
// mutex.
void MarkDestroying(HWND handle) {
    Window* w = Find(handle);
    if (!w) return;
    w->destroying = true;
    for (HWND child : w->children)
        MarkDestroying(child);
}

// Runs the whole teardown: hook, hide, notify the parent, destroy owned windows, then the
// WM_DESTROY and WM_NCDESTROY passes. The lock is taken only for short reads and writes and
// dropped before each message, as handlers may call back into any of these functions.
void Destroy(HWND handle) {
    {
        std::lock_guard lock(Mutex());
        Window* w = Find(handle);
        if (!w || w->destroying) return;
    }
    // A non-zero answer from the hook cancels the destruction. It is asked before anything has
    // changed, so there is nothing to undo.
    if (HasHooks(WH_CBT) && CallHooks(WH_CBT, HCBT_DESTROYWND, reinterpret_cast<WPARAM>(handle), 0)) return;
    bool visible = false, child = false;
    {
        std::lock_guard lock(Mutex());
        Window* w = Find(handle);
        visible = (w->style & WS_VISIBLE) != 0;
        child = (w->style & WS_CHILD) != 0;
    }
    if (visible)
        SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    {
        std::lock_guard lock(Mutex());
        MarkDestroying(handle);
    }
    if (child) {
        HWND parent = GetParent(handle);
        DWORD ex = 0;
        {
            std::lock_guard lock(Mutex());
            if (Window* w = Find(handle)) ex = w->exStyle;
        }
        // The parent gets WM_DESTROY in the low word and the child's control id in the high word,
        // while the child can still be looked up.
        if (parent && !(ex & WS_EX_NOPARENTNOTIFY))
            Send(parent, WM_PARENTNOTIFY,
                 MAKEWPARAM(static_cast<WORD>(WM_DESTROY), static_cast<WORD>(GetDlgCtrlID(handle))),
                 reinterpret_cast<LPARAM>(handle));
    }
    // Owned windows go before their owner gets WM_DESTROY. Each takes the full path of its own,
    // including the hook.
    for (HWND owned : OwnedBy(handle))
        Destroy(owned);
    WindowGoing(handle);
    SendDestroy(handle);
    HMENU menu = nullptr;
    {
        std::lock_guard lock(Mutex());
        // The menu handle is saved now because SendNcDestroy frees the window record. Child
        // windows are left out: their menu field holds a control id, not a menu.
        if (Window* w = Find(handle); w && !(w->style & WS_CHILD)) menu = w->menu;
    }
    SendNcDestroy(handle);
    if (menu) DestroyMenuOfWindow(menu);
    PresenterWindowChanged(handle);
}

using Enumerated = std::vector<HWND>;

// Lists each window before its own descendants: children A and B, with A1 inside A, come out as A,
// A1, B. The caller holds the mutex.
void CollectDescendants(const Window& parent, Enumerated& out) {
    for (HWND child : parent.children) {
        out.push_back(child);
        if (const Window* c = Find(child)) CollectDescendants(*c, out);
    }
}

// The callback runs without the lock: windows it destroys are skipped afterwards.
BOOL RunEnumeration(const Enumerated& windows, WNDENUMPROC callback, LPARAM lParam) {
    for (HWND h : windows) {
        // Checked just before each call, since an earlier callback may have destroyed the window.
        // As handles are not reused, a handle that passes still means the window that was
        // collected.
        if (!IsWindow(h)) continue;
        if (!callback(h, lParam)) return FALSE;
    }
    return TRUE;
}

// The default top-level placement: three quarters of the primary monitor's work area, cascading
// from near its top left corner 26 pixels apart (a caption and a frame), and back to the first
// place when the next window would leave the work area.
std::atomic<int> g_cascade{0};
void ResetCascade() {
    g_cascade = 0;
}

// Replaces CW_USEDEFAULT values in place. Only x and width are tested: a default x also decides y,
// and a default width also decides height, whatever the caller gave for them.
void DefaultPlacement(bool child, int& x, int& y, int& width, int& height) {
    static const bool registered = (platform::testing::RegisterReset(ResetCascade), true);
    (void)registered;
    if (child) {
        if (x == CW_USEDEFAULT) x = y = 0;
        if (width == CW_USEDEFAULT) width = height = 0;
        return;
    }
    const auto layout = MonitorLayout();
    const MonitorConfig& m = layout[PrimaryMonitor(layout)];
    // Without a work area, the whole monitor serves instead.
    const RECT work = Empty(m.work) ? m.rect : m.work;
    // Size comes before position, because the cascade test below needs the final width and height.
    if (width == CW_USEDEFAULT) {
        width = (work.right - work.left) * 3 / 4;
        height = (work.bottom - work.top) * 3 / 4;
    }
    if (x == CW_USEDEFAULT) {
        constexpr int kStep = 26;
        int step = ++g_cascade;
        // With a work area of 1920 by 1040 at (0, 0), default windows are 1440 by 780. The first
        // goes to (26, 26) and the tenth to (260, 260), ending exactly at 1040. The eleventh would
        // end at 286 + 780 = 1066, so it starts again at (26, 26).
        if (step > 1 && (work.left + kStep * step + width > work.right ||
                         work.top + kStep * step + height > work.bottom)) {
            g_cascade = 1;
            step = 1;
        }
        x = work.left + kStep * step;
        y = work.top + kStep * step;
    }
}

} // namespace

// Find for API entry points: a bad handle also sets the last error. The locking rule of Find
// applies.
Window* Checked(HWND window) {
    Window* w = Find(window);
    if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

} // namespace platform::user32::detail

using namespace platform::user32::detail;

// --- Classes

ATOM RegisterClassA(const WNDCLASSA* wndClass) {
    // Classes are registered by name only.
    if (!wndClass || !wndClass->lpfnWndProc || IsAtom(wndClass->lpszClassName) || !*wndClass->lpszClassName ||
        wndClass->cbClsExtra < 0 || wndClass->cbWndExtra < 0 || wndClass->cbClsExtra > 40 * 1024 ||
        wndClass->cbWndExtra > 40 * 1024) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Tables& t = State();
    std::lock_guard lock(t.mutex);
    // Creating the desktop also registers the system classes, so they exist before the program's
    // first class.
    Desktop();
    // The same name may be registered once per instance; only a non-system class of the same
    // instance counts as a duplicate.
    for (auto& c : t.classes)
        if (!c->system && c->info.hInstance == wndClass->hInstance &&
            _stricmp(c->name.c_str(), wndClass->lpszClassName) == 0) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    // Taken before the class is built, so running out of atoms leaves the class list as it was.
    const ATOM newAtom = NewClassAtom(t);
    if (!newAtom) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    auto c = std::make_unique<WindowClass>();
    c->name = wndClass->lpszClassName;
    c->atom = newAtom;
    c->info = *wndClass;
    // The struct copy still points at the caller's string, which may not outlive this call, so the
    // pointer is moved to the class's own copy.
    c->info.lpszClassName = c->name.c_str();
    c->extra.assign(static_cast<size_t>(wndClass->cbClsExtra), 0);
    // A menu given as a string is copied for the same reason. A small integer resource id is not a
    // pointer to text and stays as it is.
    if (wndClass->lpszMenuName && !IsAtom(wndClass->lpszMenuName)) {
        c->menuName = wndClass->lpszMenuName;
        c->hasMenuName = true;
        c->info.lpszMenuName = c->menuName.c_str();
    }
    const ATOM atom = c->atom;
    t.classes.push_back(std::move(c));
    return atom;
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const WNDCLASSA plain{wc->style, wc->lpfnWndProc, wc->cbClsExtra,    wc->cbWndExtra,   wc->hInstance,
                          wc->hIcon, wc->hCursor,     wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName};
    const ATOM atom = RegisterClassA(&plain);
    // WNDCLASSA has no field for the small icon, so it is added afterwards to the class with the
    // new atom.
    if (atom) {
        std::lock_guard lock(Mutex());
        for (auto& c : State().classes)
            if (c->atom == atom) c->smallIcon = wc->hIconSm;
    }
    return atom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    Tables& t = State();
    std::lock_guard lock(t.mutex);
    WindowClass* c = FindClass(t, className, instance);
    // FindClass can fall back to a system class or one of another instance; neither may be removed
    // by this caller.
    if (!c || c->system || c->info.hInstance != instance) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Windows keep a raw pointer to their class, so it must not be freed while one remains.
    // CreateWindowExA raises this count and Remove lowers it.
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
    // Makes sure the system classes can be found even before the first window is made.
    Desktop();
    const WindowClass* c = FindClass(t, className, instance);
    if (!c || !wndClass) {
        // A missing class is reported ahead of a null output pointer. On success the copied name
        // pointers lead into the table and last only as long as the class stays registered.
        SetLastError(c ? ERROR_INVALID_PARAMETER : ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *wndClass = c->info;
    return TRUE;
}

BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR className, WNDCLASSEXA* wc) {
    WNDCLASSA plain{};
    if (!wc || !GetClassInfoA(instance, className, &plain)) return FALSE;
    wc->cbSize = sizeof *wc;
    wc->style = plain.style;
    wc->lpfnWndProc = plain.lpfnWndProc;
    wc->cbClsExtra = plain.cbClsExtra;
    wc->cbWndExtra = plain.cbWndExtra;
    wc->hInstance = plain.hInstance;
    wc->hIcon = plain.hIcon;
    wc->hCursor = plain.hCursor;
    wc->hbrBackground = plain.hbrBackground;
    wc->lpszMenuName = plain.lpszMenuName;
    wc->lpszClassName = plain.lpszClassName;
    std::lock_guard lock(Mutex());
    const WindowClass* c = FindClass(State(), className, instance);
    // This is a second look-up under a new lock, so the class may have been unregistered since the
    // first one.
    wc->hIconSm = c ? c->smallIcon : nullptr;
    return TRUE;
}

int GetClassNameA(HWND window, LPSTR className, int size) {
    std::lock_guard lock(Mutex());
    const Window* w = Checked(window);
    if (!w || !className || size <= 0) return 0;
    // The desktop has no class record, so its class name is supplied here.
    const std::string name = w->windowClass ? w->windowClass->name : std::string("#32769");
    // Leaves room for the terminator: "Button" with a size of 5 gives "Butt" and returns 4.
    const int n = std::min(static_cast<int>(name.size()), size - 1);
    std::memcpy(className, name.data(), static_cast<size_t>(n));
    className[n] = 0;
    return n;
}

ULONG_PTR GetClassLongPtrA(HWND window, int index) {
    std::lock_guard lock(Mutex());
    const Window* w = Checked(window);
    if (!w || !w->windowClass) return 0;
    const WindowClass& c = *w->windowClass;
    switch (index) {
    case GCLP_HBRBACKGROUND:
        return reinterpret_cast<ULONG_PTR>(c.info.hbrBackground);
    case GCLP_HCURSOR:
        return reinterpret_cast<ULONG_PTR>(c.info.hCursor);
    case GCLP_HICON:
        return reinterpret_cast<ULONG_PTR>(c.info.hIcon);
    case GCLP_HICONSM:
        return reinterpret_cast<ULONG_PTR>(c.smallIcon);
    case GCLP_HMODULE:
        return reinterpret_cast<ULONG_PTR>(c.info.hInstance);
    case GCL_CBWNDEXTRA:
        return static_cast<ULONG_PTR>(c.info.cbWndExtra);
    case GCL_CBCLSEXTRA:
        return static_cast<ULONG_PTR>(c.info.cbClsExtra);
    case GCLP_WNDPROC:
        return reinterpret_cast<ULONG_PTR>(c.info.lpfnWndProc);
    case GCL_STYLE:
        return c.info.style;
    case GCW_ATOM:
        return c.atom;
    default:
        // An index from 0 up is a byte offset into the class's extra bytes, and the whole value
        // must fit. With 16 extra bytes and 8-byte values, offset 8 is accepted and 9 is not.
        if (index >= 0 && static_cast<size_t>(index) + sizeof(ULONG_PTR) <= c.extra.size()) {
            ULONG_PTR v;
            // Copied bytewise because the offset need not be aligned for the type.
            std::memcpy(&v, c.extra.data() + index, sizeof v);
            return v;
        }
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

DWORD GetClassLongA(HWND window, int index) {
    return static_cast<DWORD>(GetClassLongPtrA(window, index));
}

ULONG_PTR SetClassLongPtrA(HWND window, int index, LONG_PTR value) {
    std::lock_guard lock(Mutex());
    Window* w = Checked(window);
    if (!w || !w->windowClass) return 0;
    WindowClass& c = *w->windowClass;
    // Read before the switch changes anything, through the getter, which locks the recursive mutex
    // again.
    const ULONG_PTR old = GetClassLongPtrA(window, index);
    switch (index) {
    case GCLP_HBRBACKGROUND:
        c.info.hbrBackground = reinterpret_cast<HBRUSH>(value);
        break;
    case GCLP_HCURSOR:
        c.info.hCursor = reinterpret_cast<HCURSOR>(value);
        break;
    case GCLP_HICON:
        c.info.hIcon = reinterpret_cast<HICON>(value);
        break;
    case GCLP_HICONSM:
        c.smallIcon = reinterpret_cast<HICON>(value);
        break;
    // Affects only windows created from now on: CreateWindowExA copies the procedure into each
    // window.
    case GCLP_WNDPROC:
        c.info.lpfnWndProc = reinterpret_cast<WNDPROC>(value);
        break;
    case GCL_STYLE:
        c.info.style = static_cast<UINT>(value);
        break;
    // Indexes that can be read but not set, such as GCW_ATOM, are negative, so they fail the range
    // test and end as ERROR_INVALID_INDEX.
    default:
        if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= c.extra.size()) {
            std::memcpy(c.extra.data() + index, &value, sizeof value);
            break;
        }
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return old;
}

// --- Creation and destruction

namespace {
std::atomic<platform::user32::MissingClassHandler> g_missingClass{nullptr};

// A class not registered yet may be one the handler makes on demand (controls named by class id).
void ResolveMissingClass(LPCSTR className, HINSTANCE instance) {
    const platform::user32::MissingClassHandler handler = g_missingClass.load();
    // An atom carries no name that a handler could create a class from.
    if (!handler || reinterpret_cast<uintptr_t>(className) < 0x10000) return;
    {
        Tables& t = State();
        std::lock_guard lock(t.mutex);
        if (FindClass(t, className, instance)) return;
    }
    // Called with the lock released, since the handler is outside code. Its outcome is not checked
    // here; CreateWindowExA looks the class up again and fails if it is still unknown.
    handler(className);
}
} // namespace

void platform::user32::SetMissingClassHandler(MissingClassHandler handler) {
    g_missingClass.store(handler);
}

// First enters the window in the table under the lock, then tells the hook and the window
// procedure about it without the lock. Since each of those calls may destroy the window, the code
// keeps the handle and looks the window up again after them.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    HWND handle = nullptr;
    ResolveMissingClass(className, instance);
    CREATESTRUCTA cs{};
    // Gives the thread a queue if it has none, which also makes ThreadExit destroy this window
    // when the thread ends.
    Queue* queue = CurrentQueue();
    {
        Tables& t = State();
        std::lock_guard lock(t.mutex);
        // Must come before NewHandle: creating the desktop fills a slot of its own, and it
        // registers the system classes that the look-up below may need.
        const HWND desktop = Desktop();
        WindowClass* c = FindClass(t, className, instance);
        if (!c) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        // A message-only window is treated as a top-level window without an owner.
        if (parent == HWND_MESSAGE) parent = nullptr;
        if (parent && !Find(parent)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        if ((style & WS_CHILD) && !parent) {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        const bool child = (style & WS_CHILD) != 0;
        // Overlapped top-level windows always have a caption, as on Windows.
        if (!child && !(style & WS_POPUP)) style |= WS_CAPTION | WS_CLIPSIBLINGS;
        DefaultPlacement(child, x, y, width, height);
        auto w = std::make_unique<Window>();
        w->handle = handle = NewHandle(t);
        w->windowClass = c;
        w->proc = c->info.lpfnWndProc;
        w->instance = instance;
        // WS_VISIBLE is held back until the creation messages are done; the ShowWindow call at the
        // end sets the window visible. The CREATESTRUCT still carries the requested style.
        w->style = style & ~WS_VISIBLE;
        w->exStyle = exStyle;
        if (windowName) w->text = windowName;
        w->menu = menu;
        w->parent = child ? parent : desktop;
        // A parent given for a top-level window becomes its owner, and the owner is always a root:
        // passing a button makes the dialog around it the owner.
        if (!child && parent && parent != desktop) w->owner = GetAncestor(parent, GA_ROOT);
        w->rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
        // The client area equals the window until RecalcClient works out the frame after
        // WM_NCCREATE.
        w->client = w->rect;
        w->normal = w->rect;
        w->threadId = GetCurrentThreadId();
        w->processId = GetCurrentProcessId();
        w->queue = queue;
        w->extra.assign(static_cast<size_t>(c->info.cbWndExtra), 0);
        ++c->windows;
        Window* p = Find(w->parent);
        // Topmost windows go above the others; the rest below the topmost ones.
        auto at = p->children.begin();
        // The child list runs from top to bottom. With topmost T1 and T2 above A, a normal window
        // N gives T1, T2, N, A, while a topmost one goes in front of T1.
        if (!(exStyle & WS_EX_TOPMOST))
            while (at != p->children.end() && Find(*at) && (Find(*at)->exStyle & WS_EX_TOPMOST))
                ++at;
        p->children.insert(at, handle);
        // Fills the slot whose number NewHandle used; nothing may be added to the table between
        // the two.
        t.windows.push_back(std::move(w));

        cs.lpCreateParams = param;
        cs.hInstance = instance;
        cs.hMenu = menu;
        // Holds the parent as given by the caller, so an owned window sees its would-be owner here
        // rather than the desktop. Position and size have their defaults already filled in.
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
    if (HasHooks(WH_CBT)) {
        CBT_CREATEWNDA cbt{&cs, HWND_TOP};
        if (CallHooks(WH_CBT, HCBT_CREATEWND, reinterpret_cast<WPARAM>(handle),
                      reinterpret_cast<LPARAM>(&cbt))) {
            // The window has had no message yet, so it is taken out without any.
            Remove(handle);
            return nullptr;
        }
    }
    if (!Send(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        // A window that refuses WM_NCCREATE gets WM_NCDESTROY but no WM_DESTROY, as it was never
        // fully created.
        Send(handle, WM_NCDESTROY, 0, 0);
        Remove(handle);
        return nullptr;
    }
    RECT rect{};
    {
        std::lock_guard lock(Mutex());
        // Read again because the WM_NCCREATE handler may have moved or resized the window.
        if (Window* w = Find(handle)) rect = w->rect;
    }
    RecalcClient(handle, rect, rect, rect);
    if (Send(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        // From here on the window counts as created for its procedure, so a refusal goes through
        // the full destruction with both passes.
        DestroyWindow(handle);
        return nullptr;
    }
    // The WM_CREATE handler may have destroyed the window and still returned success.
    if (!IsWindow(handle)) return nullptr;
    bool child = false;
    DWORD ex = 0;
    {
        std::lock_guard lock(Mutex());
        Window* w = Find(handle);
        w->created = true;
        child = (w->style & WS_CHILD) != 0;
        ex = w->exStyle;
    }
    // Windows made with a size get WM_SIZE and WM_MOVE as if they had been moved there.
    {
        RECT client{};
        GetClientRect(handle, &client);
        POINT origin{0, 0};
        {
            std::lock_guard lock(Mutex());
            if (Window* w = Find(handle)) origin = {w->client.left, w->client.top};
        }
        Send(handle, WM_SIZE, SIZE_RESTORED,
             MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
        Send(handle, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
    }
    if (child && parent && !(ex & WS_EX_NOPARENTNOTIFY))
        Send(parent, WM_PARENTNOTIFY,
             MAKEWPARAM(static_cast<WORD>(WM_CREATE), static_cast<WORD>(reinterpret_cast<uintptr_t>(menu))),
             reinterpret_cast<LPARAM>(handle));
    if (style & WS_VISIBLE) {
        int show = SW_SHOW;
        if (style & WS_MINIMIZE) show = SW_SHOWMINIMIZED;
        if (style & WS_MAXIMIZE) show = SW_SHOWMAXIMIZED;
        // Children and no-activate windows are shown without taking the activation. Minimized and
        // maximized requests keep their own command; with both styles set, maximized wins.
        if (child || (ex & WS_EX_NOACTIVATE)) show = show == SW_SHOW ? SW_SHOWNA : show;
        ShowWindow(handle, show);
    }
    // Handlers run by the size, notify and show steps may have destroyed the window, and the
    // caller must not get a dead handle.
    return IsWindow(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND window) {
    {
        std::lock_guard lock(Mutex());
        Window* w = Find(window);
        if (!w || IsDesktop(window)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // Only the thread that created a window may destroy it. Its procedure has to run the
        // closing messages on that thread.
        if (w->threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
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

BOOL IsWindowUnicode(HWND) {
    return FALSE;
}

// --- The tree

HWND GetDesktopWindow() {
    std::lock_guard lock(Mutex());
    return Desktop();
}

HWND GetParent(HWND window) {
    std::lock_guard lock(Mutex());
    const Window* w = Checked(window);
    if (!w) return nullptr;
    // A top-level window reports its owner, or null, and not the desktop; GetAncestor with
    // GA_PARENT is the call that returns the desktop.
    if (w->style & WS_CHILD) return w->parent;
    return w->owner;
}

// Returns the former parent, which for a top-level window is the desktop. A null new parent means
// the desktop. WS_CHILD is not touched, so changing the style is up to the caller.
HWND SetParent(HWND child, HWND newParent) {
    std::lock_guard lock(Mutex());
    Window* w = Checked(child);
    if (!w || IsDesktop(child)) return nullptr;
    if (!newParent) newParent = Desktop();
    Window* p = Checked(newParent);
    if (!p) return nullptr;
    // A window cannot become its own descendant.
    for (Window* a = p; a; a = Find(a->parent)) {
        if (a == w) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        if (IsDesktop(a->handle)) break;
    }
    const HWND old = w->parent;
    if (Window* o = Find(old)) std::erase(o->children, child);
    ReleaseSurface(*w);
    w->parent = newParent;
    // The window arrives on top of its new siblings.
    p->children.insert(p->children.begin(), child);
    if (IsDesktop(newParent)) w->owner = nullptr;
    InvalidateWindow(child, nullptr, true, 1, true);
    PresenterWindowChanged(child);
    return old;
}

HWND GetAncestor(HWND window, UINT flags) {
    std::lock_guard lock(Mutex());
    Window* w = Checked(window);
    if (!w || IsDesktop(window)) return nullptr;
    switch (flags) {
    case GA_PARENT:
        return w->parent;
    case GA_ROOT:
        return TopLevelOf(w)->handle;
    case GA_ROOTOWNER: {
        Window* r = TopLevelOf(w);
        // Follows owners until one has none; Find of a null owner returns null and ends the loop.
        while (Window* o = Find(r->owner))
            r = o;
        return r->handle;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

BOOL IsChild(HWND parent, HWND window) {
    std::lock_guard lock(Mutex());
    const Window* w = Find(window);
    // Stops at the first window without WS_CHILD, so an owned popup is not a child of its owner. A
    // window is not its own child either.
    while (w && (w->style & WS_CHILD)) {
        if (w->parent == parent) return TRUE;
        w = Find(w->parent);
    }
    return FALSE;
}

HWND GetWindow(HWND window, UINT command) {
    std::lock_guard lock(Mutex());
    const Window* w = Checked(window);
    if (!w) return nullptr;
    // Siblings come from the parent's list, front being the top of the z-order. The desktop has no
    // parent, so the sibling commands return null for it.
    const auto siblings = [&]() -> const std::vector<HWND>* {
        const Window* p = Find(w->parent);
        return p ? &p->children : nullptr;
    };
    switch (command) {
    case GW_HWNDFIRST:
    case GW_HWNDLAST: {
        const auto* s = siblings();
        if (!s || s->empty()) return nullptr;
        return command == GW_HWNDFIRST ? s->front() : s->back();
    }
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
        const auto* s = siblings();
        if (!s) return nullptr;
        auto it = std::find(s->begin(), s->end(), window);
        if (it == s->end()) return nullptr;
        if (command == GW_HWNDNEXT) return ++it == s->end() ? nullptr : *it;
        return it == s->begin() ? nullptr : *--it;
    }
    case GW_OWNER:
        return w->owner;
    case GW_CHILD:
        return w->children.empty() ? nullptr : w->children.front();
    case GW_ENABLEDPOPUP:
        // Looks at directly owned windows in order of creation, not z-order, and takes the first
        // that is visible and enabled.
        for (Window* o : AllWindows())
            if (o->owner == window && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) return o->handle;
        return nullptr;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HWND GetTopWindow(HWND parent) {
    std::lock_guard lock(Mutex());
    const Window* w = Checked(parent ? parent : Desktop());
    return w && !w->children.empty() ? w->children.front() : nullptr;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam) {
    if (!callback) return FALSE;
    Enumerated windows;
    {
        std::lock_guard lock(Mutex());
        // A copy of the top-level windows, top first, so that callbacks may create, destroy or
        // reorder windows during the enumeration.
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
        const Window* w = Checked(parent);
        if (!w) return FALSE;
        // Covers the whole subtree, not just direct children.
        CollectDescendants(*w, windows);
    }
    return RunEnumeration(windows, callback, lParam);
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC callback, LPARAM lParam) {
    if (!callback) return FALSE;
    Enumerated windows;
    {
        std::lock_guard lock(Mutex());
        for (HWND h : Find(Desktop())->children)
            if (const Window* w = Find(h); w && w->threadId == threadId) windows.push_back(h);
    }
    return RunEnumeration(windows, callback, lParam);
}

HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
    std::lock_guard lock(Mutex());
    const Window* p = Checked(parent ? parent : Desktop());
    if (!p) return nullptr;
    bool started = childAfter == nullptr;
    for (HWND h : p->children) {
        // Skips everything up to and including childAfter. If that handle is not a direct child of
        // the parent, the search never starts and the result is null.
        if (!started) {
            started = h == childAfter;
            continue;
        }
        const Window* w = Find(h);
        if (!w) continue;
        if (className) {
            if (!w->windowClass) continue;
            const bool match =
                IsAtom(className)
                    ? w->windowClass->atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(className))
                    : _stricmp(w->windowClass->name.c_str(), className) == 0;
            if (!match) continue;
        }
        // The title must match exactly, including case, while class names ignore case. A null
        // filter accepts anything.
        if (windowName && w->text != windowName) continue;
        return h;
    }
    return nullptr;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
    return FindWindowExA(nullptr, nullptr, className, windowName);
}

HWND GetDlgItem(HWND dialog, int id) {
    std::lock_guard lock(Mutex());
    const Window* w = Checked(dialog);
    if (!w) return nullptr;
    // Searches direct children only. A child's menu field holds its control id; the first match in
    // z-order wins if an id occurs twice.
    for (HWND h : w->children)
        if (const Window* c = Find(h); c && static_cast<int>(reinterpret_cast<intptr_t>(c->menu)) == id)
            return h;
    SetLastError(kErrorControlIdNotFound);
    return nullptr;
}

int GetDlgCtrlID(HWND window) {
    std::lock_guard lock(Mutex());
    const Window* w = Checked(window);
    // In a top-level window the same field holds a menu handle, so no id is reported for it.
    if (!w || !(w->style & WS_CHILD)) return 0;
    return static_cast<int>(reinterpret_cast<intptr_t>(w->menu));
}

// --- Geometry

BOOL GetClientRect(HWND window, LPRECT rect) {
    std::lock_guard lock(Mutex());
    const Window* w = Checked(window);
    if (!w || !rect) {
        if (w) SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Only the size is used, so the screen offset cancels out. Going through ScreenClient gives
    // the desktop the size of the primary monitor.
    const RECT r = ScreenClient(*w);
    *rect = {0, 0, r.right - r.left, r.bottom - r.top};
    return TRUE;
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
    std::lock_guard lock(Mutex());
    const Window* w = Checked(window);
    if (!w || !rect) {
        if (w) SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *rect = ScreenRect(*w);
    return TRUE;
}

DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId) {
    std::lock_guard lock(Mutex());
    const Window* w = Checked(window);
    if (!w) return 0;
    if (processId) *processId = w->processId;
    return w->threadId;
}

// --- Point look-ups

namespace {

// Each flag rules out one kind of window; CWP_ALL is zero and accepts every window. Only the
// window's own style is tested, not its ancestors'.
bool Usable(const Window& w, UINT skip) {
    if ((skip & CWP_SKIPINVISIBLE) && !(w.style & WS_VISIBLE)) return false;
    if ((skip & CWP_SKIPDISABLED) && (w.style & WS_DISABLED)) return false;
    if ((skip & CWP_SKIPTRANSPARENT) && (w.exStyle & WS_EX_TRANSPARENT)) return false;
    return true;
}

// The deepest window at the screen point under `parent`, skipping hidden and disabled windows and
// those in `skip` (windows that answered HTTRANSPARENT).
HWND Deepest(const Window& parent, POINT p, const std::vector<HWND>& skip) {
    for (HWND h : parent.children) {
        const Window* c = Find(h);
        if (!c || !(c->style & WS_VISIBLE) || (c->style & WS_DISABLED)) continue;
        // Skipping a window skips its children with it, so the search goes on with the siblings
        // below.
        if (std::find(skip.begin(), skip.end(), h) != skip.end()) continue;
        if (!Contains(ScreenRect(*c), p)) continue;
        // Children are searched only when the point is in the client area. A point on the frame,
        // or over no child, belongs to the window itself, and siblings further down are not looked
        // at.
        if (Contains(ScreenClient(*c), p))
            if (HWND deeper = Deepest(*c, p, skip)) return deeper;
        return h;
    }
    return nullptr;
}

} // namespace

namespace platform::user32::detail {
// With hitTest set, a window of the calling thread is asked by WM_NCHITTEST whether it wants the
// point. One that answers HTTRANSPARENT joins the skip list and the search starts over from the
// desktop. After 64 such answers it gives up and returns null.
HWND WindowAt(POINT p, bool hitTest) {
    std::vector<HWND> skip;
    for (int round = 0; round < 64; ++round) {
        HWND found;
        DWORD thread;
        {
            std::lock_guard lock(Mutex());
            found = Deepest(*Find(Desktop()), p, skip);
            if (!found) return nullptr;
            thread = Find(found)->threadId;
        }
        // Windows of other threads are returned without being asked, so this never waits for
        // another thread.
        if (!hitTest || thread != GetCurrentThreadId()) return found;
        // Sent after the lock is released. Each coordinate is packed into 16 bits, and a negative
        // one, on a monitor left of or above the primary, keeps its two's complement form: -5
        // travels as 0xFFFB.
        if (Send(found, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y))) !=
            HTTRANSPARENT)
            return found;
        skip.push_back(found);
    }
    return nullptr;
}
} // namespace platform::user32::detail

namespace platform::user32::detail {
// Deepest looks only at the children of the window it is given, so the top window is tested here
// first. No hit-test message is sent.
HWND WindowAtIn(HWND top, POINT p) {
    std::lock_guard lock(Mutex());
    const Window* t = Find(top);
    if (!t || !(t->style & WS_VISIBLE) || (t->style & WS_DISABLED) || !Contains(ScreenRect(*t), p))
        return nullptr;
    if (Contains(ScreenClient(*t), p))
        if (HWND deeper = Deepest(*t, p, {})) return deeper;
    return top;
}
} // namespace platform::user32::detail

HWND WindowFromPoint(POINT point) {
    return WindowAt(point, true);
}

// Looks at direct children only and returns the parent itself when none is hit. The point is
// relative to the parent's client area: with that area at (100, 150) on screen, (5, 5) is tested
// as (105, 155).
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
    std::lock_guard lock(Mutex());
    const Window* p = Checked(parent);
    if (!p) return nullptr;
    const RECT client = ScreenClient(*p);
    const POINT screen{point.x + client.left, point.y + client.top};
    // Tests against the whole window rectangle, frame included, so a point on the frame, with
    // negative client coordinates, still gives the parent and not null.
    if (!Contains(IsDesktop(parent) ? client : ScreenRect(*p), screen)) return nullptr;
    for (HWND h : p->children) {
        const Window* c = Find(h);
        if (c && Usable(*c, flags) && Contains(ScreenRect(*c), screen)) return h;
    }
    return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
    return ChildWindowFromPointEx(parent, point, CWP_ALL);
}

HWND RealChildWindowFromPoint(HWND parent, POINT point) {
    // Disabled children are still found, since that flag is not passed.
    return ChildWindowFromPointEx(parent, point, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
}

// --- Test controls

namespace platform::user32 {

// Changes only what GetWindowThreadProcessId reports, so a test can make a window look as if it
// belonged to another process. An unknown handle is ignored.
void SetWindowProcessId(HWND window, DWORD processId) {
    std::lock_guard lock(Mutex());
    if (Window* w = Find(window)) w->processId = processId;
}

size_t WindowCount() {
    std::lock_guard lock(Mutex());
    // The desktop is not counted, and it may not have been created yet, hence the test.
    return AllWindows().size() - (State().desktop ? 1 : 0);
}

} // namespace platform::user32
