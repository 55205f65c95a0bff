// The presenter: with a display, every visible top-level window is also an X window showing its
// surface, and the mouse and keys of those X windows come back as input into the queues. One
// thread owns the display connection; the window system only tells it which windows changed.
//
// Windows with a caption (and overlapped windows, which always have one) are managed by the
// window manager: they carry their title, class, owner and the close protocol, and what the
// manager does to them (moving, sizing, the focus, the close request) comes back to the window.
// Their frame and caption are the window system's own, drawn into the surface like every
// non-client area, so the manager is asked not to decorate them. Windows without a caption
// (menus, tooltips, drop-down lists, splash screens) are placed by the window system itself
// (override-redirect).
#include "platform/testing/seams.h"
#include "platform/user32/window_table.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>
#include <utility>

namespace platform::user32::detail {
namespace {

// --- Keys

struct KeyPlace {
    int vk = 0;
    UINT scan = 0;
    bool extended = false;
};

// The keys of a PC keyboard by X key code (the evdev codes every current server uses): the
// scan code Windows gives them, and the US layout's virtual key for keys whose symbol names none.
KeyPlace PlaceOf(unsigned keycode) {
    static const KeyPlace kMain[] = {
        {VK_ESCAPE, 0x01},   {'1', 0x02},         {'2', 0x03},          {'3', 0x04},
        {'4', 0x05},         {'5', 0x06},         {'6', 0x07},          {'7', 0x08},
        {'8', 0x09},         {'9', 0x0A},         {'0', 0x0B},          {VK_OEM_MINUS, 0x0C},
        {VK_OEM_PLUS, 0x0D}, {VK_BACK, 0x0E},     {VK_TAB, 0x0F},       {'Q', 0x10},
        {'W', 0x11},         {'E', 0x12},         {'R', 0x13},          {'T', 0x14},
        {'Y', 0x15},         {'U', 0x16},         {'I', 0x17},          {'O', 0x18},
        {'P', 0x19},         {VK_OEM_4, 0x1A},    {VK_OEM_6, 0x1B},     {VK_RETURN, 0x1C},
        {VK_CONTROL, 0x1D},  {'A', 0x1E},         {'S', 0x1F},          {'D', 0x20},
        {'F', 0x21},         {'G', 0x22},         {'H', 0x23},          {'J', 0x24},
        {'K', 0x25},         {'L', 0x26},         {VK_OEM_1, 0x27},     {VK_OEM_7, 0x28},
        {VK_OEM_3, 0x29},    {VK_SHIFT, 0x2A},    {VK_OEM_5, 0x2B},     {'Z', 0x2C},
        {'X', 0x2D},         {'C', 0x2E},         {'V', 0x2F},          {'B', 0x30},
        {'N', 0x31},         {'M', 0x32},         {VK_OEM_COMMA, 0x33}, {VK_OEM_PERIOD, 0x34},
        {VK_OEM_2, 0x35},    {VK_SHIFT, 0x36},    {VK_MULTIPLY, 0x37},  {VK_MENU, 0x38},
        {VK_SPACE, 0x39},    {VK_CAPITAL, 0x3A},  {VK_F1, 0x3B},        {VK_F2, 0x3C},
        {VK_F3, 0x3D},       {VK_F4, 0x3E},       {VK_F5, 0x3F},        {VK_F6, 0x40},
        {VK_F7, 0x41},       {VK_F8, 0x42},       {VK_F9, 0x43},        {VK_F10, 0x44},
        {VK_NUMLOCK, 0x45},  {VK_SCROLL, 0x46},   {VK_HOME, 0x47},      {VK_UP, 0x48},
        {VK_PRIOR, 0x49},    {VK_SUBTRACT, 0x4A}, {VK_LEFT, 0x4B},      {VK_CLEAR, 0x4C},
        {VK_RIGHT, 0x4D},    {VK_ADD, 0x4E},      {VK_END, 0x4F},       {VK_DOWN, 0x50},
        {VK_NEXT, 0x51},     {VK_INSERT, 0x52},   {VK_DELETE, 0x53}};
    if (keycode >= 9 && keycode < 9 + std::size(kMain)) return kMain[keycode - 9];
    switch (keycode) {
    case 94:
        return {VK_OEM_102, 0x56};
    case 95:
        return {VK_F11, 0x57};
    case 96:
        return {VK_F12, 0x58};
    case 104:
        return {VK_RETURN, 0x1C, true};
    case 105:
        return {VK_CONTROL, 0x1D, true};
    case 106:
        return {VK_DIVIDE, 0x35, true};
    case 107:
        return {VK_SNAPSHOT, 0x37, true};
    case 108:
        return {VK_MENU, 0x38, true};
    case 110:
        return {VK_HOME, 0x47, true};
    case 111:
        return {VK_UP, 0x48, true};
    case 112:
        return {VK_PRIOR, 0x49, true};
    case 113:
        return {VK_LEFT, 0x4B, true};
    case 114:
        return {VK_RIGHT, 0x4D, true};
    case 115:
        return {VK_END, 0x4F, true};
    case 116:
        return {VK_DOWN, 0x50, true};
    case 117:
        return {VK_NEXT, 0x51, true};
    case 118:
        return {VK_INSERT, 0x52, true};
    case 119:
        return {VK_DELETE, 0x53, true};
    case 127:
        return {VK_PAUSE, 0x45};
    case 133:
        return {VK_LWIN, 0x5B, true};
    case 134:
        return {VK_RWIN, 0x5C, true};
    case 135:
        return {VK_APPS, 0x5D, true};
    default:
        return {};
    }
}

struct KeyMeaning {
    int vk = 0;
    int side = 0; // the left or right variant of Shift, Ctrl and Alt
    bool altGr = false;
};

// The virtual key of a key: the numeric pad by what it makes now (Num Lock), named keys by their
// symbol, letters and digits by the unshifted symbol of the layout, the US punctuation keys by
// theirs, and everything else by where the key sits on the keyboard.
KeyMeaning MeaningOf(unsigned keycode, KeySym base, KeySym now) {
    switch (now) {
    case XK_KP_0:
    case XK_KP_1:
    case XK_KP_2:
    case XK_KP_3:
    case XK_KP_4:
    case XK_KP_5:
    case XK_KP_6:
    case XK_KP_7:
    case XK_KP_8:
    case XK_KP_9:
        return {static_cast<int>(VK_NUMPAD0 + (now - XK_KP_0))};
    case XK_KP_Decimal:
        return {VK_DECIMAL};
    case XK_KP_Separator:
        return {VK_SEPARATOR};
    case XK_KP_Add:
        return {VK_ADD};
    case XK_KP_Subtract:
        return {VK_SUBTRACT};
    case XK_KP_Multiply:
        return {VK_MULTIPLY};
    case XK_KP_Divide:
        return {VK_DIVIDE};
    case XK_KP_Enter:
        return {VK_RETURN};
    case XK_KP_Home:
        return {VK_HOME};
    case XK_KP_End:
        return {VK_END};
    case XK_KP_Up:
        return {VK_UP};
    case XK_KP_Down:
        return {VK_DOWN};
    case XK_KP_Left:
        return {VK_LEFT};
    case XK_KP_Right:
        return {VK_RIGHT};
    case XK_KP_Prior:
        return {VK_PRIOR};
    case XK_KP_Next:
        return {VK_NEXT};
    case XK_KP_Insert:
        return {VK_INSERT};
    case XK_KP_Delete:
        return {VK_DELETE};
    case XK_KP_Begin:
        return {VK_CLEAR};
    default:
        break;
    }
    if (base >= XK_F1 && base <= XK_F24) return {static_cast<int>(VK_F1 + (base - XK_F1))};
    switch (base) {
    case XK_Return:
        return {VK_RETURN};
    case XK_Escape:
        return {VK_ESCAPE};
    case XK_Tab:
    case XK_ISO_Left_Tab:
        return {VK_TAB};
    case XK_BackSpace:
        return {VK_BACK};
    case XK_Delete:
        return {VK_DELETE};
    case XK_Insert:
        return {VK_INSERT};
    case XK_Home:
        return {VK_HOME};
    case XK_End:
        return {VK_END};
    case XK_Prior:
        return {VK_PRIOR};
    case XK_Next:
        return {VK_NEXT};
    case XK_Left:
        return {VK_LEFT};
    case XK_Right:
        return {VK_RIGHT};
    case XK_Up:
        return {VK_UP};
    case XK_Down:
        return {VK_DOWN};
    case XK_space:
        return {VK_SPACE};
    case XK_Pause:
    case XK_Break:
        return {VK_PAUSE};
    case XK_Print:
    case XK_Sys_Req:
        return {VK_SNAPSHOT};
    case XK_Caps_Lock:
        return {VK_CAPITAL};
    case XK_Num_Lock:
        return {VK_NUMLOCK};
    case XK_Scroll_Lock:
        return {VK_SCROLL};
    case XK_Shift_L:
        return {VK_SHIFT, VK_LSHIFT};
    case XK_Shift_R:
        return {VK_SHIFT, VK_RSHIFT};
    case XK_Control_L:
        return {VK_CONTROL, VK_LCONTROL};
    case XK_Control_R:
        return {VK_CONTROL, VK_RCONTROL};
    case XK_Alt_L:
    case XK_Meta_L:
        return {VK_MENU, VK_LMENU};
    case XK_Alt_R:
    case XK_Meta_R:
        return {VK_MENU, VK_RMENU};
    case XK_ISO_Level3_Shift:
    case XK_Mode_switch:
        return {VK_MENU, VK_RMENU, true};
    case XK_Super_L:
        return {VK_LWIN};
    case XK_Super_R:
        return {VK_RWIN};
    case XK_Menu:
        return {VK_APPS};
    case XK_semicolon:
        return {VK_OEM_1};
    case XK_equal:
        return {VK_OEM_PLUS};
    case XK_comma:
        return {VK_OEM_COMMA};
    case XK_minus:
        return {VK_OEM_MINUS};
    case XK_period:
        return {VK_OEM_PERIOD};
    case XK_slash:
        return {VK_OEM_2};
    case XK_grave:
        return {VK_OEM_3};
    case XK_bracketleft:
        return {VK_OEM_4};
    case XK_backslash:
        return {VK_OEM_5};
    case XK_bracketright:
        return {VK_OEM_6};
    case XK_apostrophe:
        return {VK_OEM_7};
    default:
        break;
    }
    if (base >= XK_a && base <= XK_z) return {static_cast<int>(base - XK_a + 'A')};
    if (base >= XK_A && base <= XK_Z) return {static_cast<int>(base - XK_A + 'A')};
    if (base >= XK_0 && base <= XK_9) return {static_cast<int>(base - XK_0 + '0')};
    return {PlaceOf(keycode).vk};
}

bool IsModifierSym(KeySym k) {
    return IsModifierKey(k) || k == XK_ISO_Level3_Shift || k == XK_ISO_Level5_Shift;
}

// The spacing form of a dead key's accent, what WM_DEADCHAR carries (0 for none).
char32_t AccentOf(KeySym k) {
    switch (k) {
    case XK_dead_grave:
        return U'`';
    case XK_dead_acute:
        return 0x00B4;
    case XK_dead_circumflex:
        return U'^';
    case XK_dead_tilde:
        return U'~';
    case XK_dead_macron:
        return 0x00AF;
    case XK_dead_breve:
        return 0x02D8;
    case XK_dead_abovedot:
        return 0x02D9;
    case XK_dead_diaeresis:
        return 0x00A8;
    case XK_dead_abovering:
        return 0x02DA;
    case XK_dead_doubleacute:
        return 0x02DD;
    case XK_dead_caron:
        return 0x02C7;
    case XK_dead_cedilla:
        return 0x00B8;
    case XK_dead_ogonek:
        return 0x02DB;
    default:
        return 0;
    }
}

std::u32string Decode(const char* utf8) {
    std::u32string out;
    for (size_t i = 0; utf8[i];) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        int more = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        char32_t v = more ? c & (0x3F >> more) : c;
        ++i;
        for (; more > 0 && utf8[i]; --more, ++i)
            v = (v << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        out += v;
    }
    return out;
}

// The locale whose compose table the dead keys follow: the user's when it is a UTF-8 one.
std::string ComposeLocale() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) {
            const std::string s = v;
            if (s.find("UTF-8") != std::string::npos || s.find("utf8") != std::string::npos) return s;
            break;
        }
    }
    return "C.UTF-8";
}

// --- Errors of the presenter's own connection (a window gone between two requests) are not
// the program's end; other connections keep their handler.
std::atomic<Display*> g_display{nullptr};
XErrorHandler g_previousHandler = nullptr;
int OnXError(Display* d, XErrorEvent* e) {
    if (d == g_display.load()) return 0;
    return g_previousHandler ? g_previousHandler(d, e) : 0;
}

class Presenter {
public:
    explicit Presenter(Display* display) : display_(display) {
        g_display.store(display);
        static const bool handler = (g_previousHandler = XSetErrorHandler(OnXError), true);
        (void)handler;
        const auto atom = [&](const char* name) { return XInternAtom(display_, name, False); };
        atoms_.protocols = atom("WM_PROTOCOLS");
        atoms_.deleteWindow = atom("WM_DELETE_WINDOW");
        atoms_.netWmName = atom("_NET_WM_NAME");
        atoms_.netWmIconName = atom("_NET_WM_ICON_NAME");
        atoms_.utf8 = atom("UTF8_STRING");
        atoms_.motifHints = atom("_MOTIF_WM_HINTS");
        atoms_.netWmPid = atom("_NET_WM_PID");
        atoms_.windowType = atom("_NET_WM_WINDOW_TYPE");
        atoms_.typeNormal = atom("_NET_WM_WINDOW_TYPE_NORMAL");
        atoms_.typeDialog = atom("_NET_WM_WINDOW_TYPE_DIALOG");
        atoms_.activeWindow = atom("_NET_ACTIVE_WINDOW");
        atoms_.supportingWm = atom("_NET_SUPPORTING_WM_CHECK");
        atoms_.workArea = atom("_NET_WORKAREA");
        Bool supported = False;
        XkbSetDetectableAutoRepeat(display_, True, &supported);
        FindLockMasks();
        manager_ = HasWindowManager();
        keys_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        if (keys_)
            composeTable_ = xkb_compose_table_new_from_locale(keys_, ComposeLocale().c_str(),
                                                              XKB_COMPOSE_COMPILE_NO_FLAGS);
        if (composeTable_) compose_ = xkb_compose_state_new(composeTable_, XKB_COMPOSE_STATE_NO_FLAGS);
        if (pipe(wake_) != 0) wake_[0] = wake_[1] = -1;
        thread_ = std::thread([this] { Run(); });
    }
    ~Presenter() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        Poke();
        thread_.join();
        for (auto& [hwnd, w] : windows_)
            XDestroyWindow(display_, w.x);
        XCloseDisplay(display_);
        g_display.store(nullptr);
        if (compose_) xkb_compose_state_unref(compose_);
        if (composeTable_) xkb_compose_table_unref(composeTable_);
        if (keys_) xkb_context_unref(keys_);
        if (wake_[0] >= 0) close(wake_[0]);
        if (wake_[1] >= 0) close(wake_[1]);
    }

    // The screen as the monitor layout: the whole root window, and the window manager's work
    // area when it names one.
    MonitorConfig Screen() {
        const int screen = DefaultScreen(display_);
        MonitorConfig m{{0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen)}, {}, true};
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, DefaultRootWindow(display_), atoms_.workArea, 0, 4, False,
                               XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
            data && format == 32 && count >= 4) {
            const auto* v = reinterpret_cast<const long*>(data);
            const RECT work{static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[0] + v[2]),
                            static_cast<LONG>(v[1] + v[3])};
            if (work.right > work.left && work.bottom > work.top) m.work = work;
        }
        if (data) XFree(data);
        return m;
    }

    void Changed(HWND window) {
        {
            std::lock_guard lock(mutex_);
            pending_.insert(window);
            ++requested_;
        }
        Poke();
    }

    void Activated(HWND window) {
        {
            std::lock_guard lock(mutex_);
            focus_ = window;
            focusAsked_ = true;
            ++requested_;
        }
        Poke();
    }

    void Grab(HWND window) {
        {
            std::lock_guard lock(mutex_);
            grab_ = window;
            grabAsked_ = true;
            ++requested_;
        }
        Poke();
    }

    // Waits until every change told so far is on the display.
    void Flush() {
        uint64_t want;
        {
            std::lock_guard lock(mutex_);
            want = ++requested_;
        }
        Poke();
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return shown_ >= want || stopping_; });
    }

    ::Window XWindowOf(HWND window) {
        std::lock_guard lock(mutex_);
        auto it = windows_.find(window);
        return it == windows_.end() ? 0 : it->second.x;
    }

private:
    struct Shown {
        ::Window x = 0;
        RECT rect{}; // where the X window is (the layer's rectangle once told)
        bool mapped = false, viewable = false, managed = false;
        std::string title;
        unsigned long configured = 0; // the request serial of our last move or size
    };

    void Poke() {
        const char c = 1;
        if (wake_[1] >= 0) (void)!write(wake_[1], &c, 1);
    }

    // What a window looks like now, copied out under the table lock.
    struct Frame {
        bool exists = false, visible = false, managed = false, sizable = false;
        RECT rect{};
        std::string title, className;
        HWND owner = nullptr;
        std::vector<uint32_t> pixels;
    };
    static Frame Capture(HWND hwnd) {
        Frame f;
        HBITMAP surface = nullptr;
        {
            // GDI is called without the table lock: GDI reads of the screen take them the other way.
            std::lock_guard lock(Mutex());
            const Window* w = Find(hwnd);
            if (!w || IsDesktop(hwnd) || (w->style & WS_CHILD)) return f;
            f.exists = true;
            f.visible = (w->style & WS_VISIBLE) && !(w->style & WS_MINIMIZE);
            f.rect = w->rect;
            // Windows with a caption are the manager's; overlapped windows always have one.
            f.managed = (w->style & WS_CAPTION) == WS_CAPTION || !(w->style & WS_POPUP);
            f.sizable = (w->style & WS_THICKFRAME) != 0;
            f.title = w->text;
            if (w->windowClass) f.className = w->windowClass->name;
            f.owner = w->owner;
            surface = w->surface;
        }
        BITMAP bm{};
        if (!f.visible || !surface || !GetObjectA(surface, sizeof bm, &bm)) return f;
        f.pixels.resize(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
        // Device bitmaps of 32 bits hand out no bits pointer: read them back through a DIB copy.
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, surface);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = bm.bmWidth;
        info.bmiHeader.biHeight = -bm.bmHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HDC to = CreateCompatibleDC(nullptr);
        HGDIOBJ oldTo = SelectObject(to, dib);
        BitBlt(to, 0, 0, bm.bmWidth, bm.bmHeight, dc, 0, 0, SRCCOPY);
        std::memcpy(f.pixels.data(), bits, f.pixels.size() * 4);
        SelectObject(to, oldTo);
        DeleteDC(to);
        DeleteObject(dib);
        SelectObject(dc, old);
        DeleteDC(dc);
        return f;
    }

    Shown* ShownOf(HWND hwnd) {
        std::lock_guard lock(mutex_);
        auto it = windows_.find(hwnd);
        return it == windows_.end() ? nullptr : &it->second;
    }

    HWND HwndOf(::Window x) {
        std::lock_guard lock(mutex_);
        auto it = byX_.find(x);
        return it == byX_.end() ? nullptr : it->second;
    }

    void Forget(HWND hwnd) {
        if (focusPending_ == hwnd) focusPending_ = nullptr;
        Shown* s = ShownOf(hwnd);
        if (!s) return;
        XDestroyWindow(display_, s->x);
        std::lock_guard lock(mutex_);
        byX_.erase(s->x);
        windows_.erase(hwnd);
    }

    void SetTitle(Shown& s, const std::string& title) {
        s.title = title;
        // WM_NAME for managers that read only it: Latin-1 (STRING) when the title is Latin-1,
        // else compound text, else Latin-1 with "?" for what it cannot hold.
        std::string latin1;
        bool plain = true;
        for (char32_t c : Decode(title.c_str())) {
            plain = plain && c <= 0xFF;
            latin1 += static_cast<char>(c <= 0xFF ? c : U'?');
        }
        char* list[] = {const_cast<char*>(title.c_str())};
        XTextProperty text{};
        const bool compound =
            !plain && Xutf8TextListToTextProperty(display_, list, 1, XCompoundTextStyle, &text) == Success;
        if (compound) {
            XSetWMName(display_, s.x, &text);
            XSetWMIconName(display_, s.x, &text);
        }
        if (text.value) XFree(text.value);
        if (!compound) {
            for (Atom a : {XA_WM_NAME, XA_WM_ICON_NAME})
                XChangeProperty(display_, s.x, a, XA_STRING, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(latin1.data()),
                                static_cast<int>(latin1.size()));
        }
        for (Atom a : {atoms_.netWmName, atoms_.netWmIconName})
            XChangeProperty(display_, s.x, a, atoms_.utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(title.data()),
                            static_cast<int>(title.size()));
    }

    // The properties a window manager reads of a managed window.
    void Describe(Shown& s, const Frame& f) {
        Atom protocols[] = {atoms_.deleteWindow};
        XSetWMProtocols(display_, s.x, protocols, 1);
        // The class: the program's name (and capitalised), as desktops group windows by it.
        std::string program = "wq5";
        char path[4096] = {};
        const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
        if (n > 0) {
            program = std::string(path, static_cast<size_t>(n));
            program = program.substr(program.find_last_of('/') + 1);
        }
        std::string className = program;
        if (!className.empty() && className[0] >= 'a' && className[0] <= 'z') className[0] -= 32;
        XClassHint hint{const_cast<char*>(program.c_str()), const_cast<char*>(className.c_str())};
        XSetClassHint(display_, s.x, &hint);
        XWMHints wm{};
        wm.flags = InputHint | StateHint;
        wm.input = True;
        wm.initial_state = NormalState;
        XSetWMHints(display_, s.x, &wm);
        // The window system places it (static gravity: the position is the window's own), and a
        // window without a sizing frame keeps its size.
        XSizeHints size{};
        size.flags = USPosition | USSize | PWinGravity;
        size.x = f.rect.left;
        size.y = f.rect.top;
        size.width = std::max<LONG>(1, f.rect.right - f.rect.left);
        size.height = std::max<LONG>(1, f.rect.bottom - f.rect.top);
        size.win_gravity = StaticGravity;
        if (!f.sizable) {
            size.flags |= PMinSize | PMaxSize;
            size.min_width = size.max_width = size.width;
            size.min_height = size.max_height = size.height;
        }
        XSetWMNormalHints(display_, s.x, &size);
        // No decorations: the caption and frame are drawn by the window system.
        const long motif[5] = {2 /* decorations */, 0, 0, 0, 0};
        XChangeProperty(display_, s.x, atoms_.motifHints, atoms_.motifHints, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(motif), 5);
        const long pid = getpid();
        XChangeProperty(display_, s.x, atoms_.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
        ::Window owner = 0;
        if (f.owner)
            if (Shown* o = ShownOf(f.owner)) owner = o->x;
        const long type = static_cast<long>(owner ? atoms_.typeDialog : atoms_.typeNormal);
        XChangeProperty(display_, s.x, atoms_.windowType, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&type), 1);
        if (owner) XSetTransientForHint(display_, s.x, owner);
        SetTitle(s, f.title);
    }

    void Show(HWND hwnd) {
        const Frame f = Capture(hwnd);
        Shown* s = ShownOf(hwnd);
        if (!f.exists || !f.visible) {
            if (s && s->mapped) {
                XUnmapWindow(display_, s->x);
                s->mapped = s->viewable = false;
            }
            if (!f.exists && s) Forget(hwnd);
            return;
        }
        // A window that becomes or stops being the manager's gets an X window of the other kind.
        if (s && s->managed != f.managed) {
            Forget(hwnd);
            s = nullptr;
        }
        const int w = std::max<LONG>(1, f.rect.right - f.rect.left),
                  h = std::max<LONG>(1, f.rect.bottom - f.rect.top);
        if (!s) {
            XSetWindowAttributes a{};
            a.override_redirect = f.managed ? False : True;
            a.event_mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                           KeyReleaseMask | ExposureMask | StructureNotifyMask | FocusChangeMask;
            a.background_pixel = 0;
            const ::Window x = XCreateWindow(display_, DefaultRootWindow(display_), f.rect.left, f.rect.top,
                                             static_cast<unsigned>(w), static_cast<unsigned>(h), 0,
                                             CopyFromParent, InputOutput, CopyFromParent,
                                             CWOverrideRedirect | CWEventMask | CWBackPixel, &a);
            {
                std::lock_guard lock(mutex_);
                s = &windows_[hwnd];
                s->x = x;
                s->managed = f.managed;
                s->rect = f.rect;
                byX_[x] = hwnd;
            }
            if (f.managed) Describe(*s, f);
        }
        if (f.managed && s->title != f.title) SetTitle(*s, f.title);
        if (s->rect.left != f.rect.left || s->rect.top != f.rect.top || s->rect.right != f.rect.right ||
            s->rect.bottom != f.rect.bottom) {
            s->configured = NextRequest(display_);
            XMoveResizeWindow(display_, s->x, f.rect.left, f.rect.top, static_cast<unsigned>(w),
                              static_cast<unsigned>(h));
            s->rect = f.rect;
        }
        if (!s->mapped) {
            XMapRaised(display_, s->x);
            s->mapped = true;
        }
        Put(*s, f, w, h);
    }

    void Put(const Shown& s, const Frame& f, int w, int h) {
        if (f.pixels.size() < static_cast<size_t>(w) * h) return;
        std::vector<char> data(f.pixels.size() * 4);
        std::memcpy(data.data(), f.pixels.data(), data.size());
        XImage* image =
            XCreateImage(display_, DefaultVisual(display_, DefaultScreen(display_)),
                         static_cast<unsigned>(DefaultDepth(display_, DefaultScreen(display_))), ZPixmap, 0,
                         data.data(), static_cast<unsigned>(w), static_cast<unsigned>(h), 32, w * 4);
        if (!image) return;
        XPutImage(display_, s.x, DefaultGC(display_, DefaultScreen(display_)), image, 0, 0, 0, 0,
                  static_cast<unsigned>(w), static_cast<unsigned>(h));
        image->data = nullptr; // the vector owns the pixels
        XDestroyImage(image);
    }

    bool HasWindowManager() {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const bool found =
            XGetWindowProperty(display_, DefaultRootWindow(display_), atoms_.supportingWm, 0, 1, False,
                               XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
            data && count == 1;
        if (data) XFree(data);
        return found;
    }

    // Which modifier bits Num Lock and Scroll Lock set (Caps Lock's is LockMask).
    void FindLockMasks() {
        XModifierKeymap* map = XGetModifierMapping(display_);
        if (!map) return;
        const KeyCode num = XKeysymToKeycode(display_, XK_Num_Lock),
                      scroll = XKeysymToKeycode(display_, XK_Scroll_Lock);
        for (int m = 0; m < 8; ++m)
            for (int k = 0; k < map->max_keypermod; ++k) {
                const KeyCode code = map->modifiermap[m * map->max_keypermod + k];
                if (!code) continue;
                if (code == num) numMask_ = 1u << m;
                if (code == scroll) scrollMask_ = 1u << m;
            }
        XFreeModifiermap(map);
    }

    BYTE Locks(unsigned state) const {
        return static_cast<BYTE>(0x80 | ((state & LockMask) ? 1 : 0) |
                                 ((numMask_ && (state & numMask_)) ? 2 : 0) |
                                 ((scrollMask_ && (state & scrollMask_)) ? 4 : 0));
    }

    // The characters the layout makes of a pressed key, through the compose table for dead keys
    // (cancelled sequences give the accent and the character, as Windows types them).
    std::u32string TextOf(KeySym sym, bool* dead) {
        *dead = false;
        const auto plain = [&](KeySym k) -> std::u32string {
            const char32_t c = xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(k));
            if (!c || c == 0x7F) return {};
            return std::u32string(1, c);
        };
        if (!compose_) return plain(sym);
        if (xkb_compose_state_feed(compose_, static_cast<xkb_keysym_t>(sym)) == XKB_COMPOSE_FEED_IGNORED)
            return plain(sym);
        switch (xkb_compose_state_get_status(compose_)) {
        case XKB_COMPOSE_COMPOSING:
            *dead = true;
            if (!pendingAccent_) pendingAccent_ = AccentOf(sym);
            return pendingAccent_ ? std::u32string(1, pendingAccent_) : std::u32string();
        case XKB_COMPOSE_COMPOSED: {
            char utf8[64] = {};
            xkb_compose_state_get_utf8(compose_, utf8, sizeof utf8);
            std::u32string text = Decode(utf8);
            if (text.empty()) text = plain(xkb_compose_state_get_one_sym(compose_));
            xkb_compose_state_reset(compose_);
            pendingAccent_ = 0;
            return text;
        }
        case XKB_COMPOSE_CANCELLED: {
            std::u32string text;
            if (pendingAccent_) text += pendingAccent_;
            text += plain(sym);
            xkb_compose_state_reset(compose_);
            pendingAccent_ = 0;
            return text;
        }
        default:
            pendingAccent_ = 0;
            return plain(sym);
        }
    }

    void Key(XKeyEvent& e, bool press) {
        char buffer[32];
        KeySym now = 0;
        XLookupString(&e, buffer, sizeof buffer, &now, nullptr);
        const KeySym base = XLookupKeysym(&e, 0);
        KeyMeaning meaning = MeaningOf(e.keycode, base ? base : now, now);
        // A key no virtual key names (one a program gave a symbol of its own) travels as
        // VK_PACKET with what it types.
        if (!meaning.vk) meaning.vk = VK_PACKET;
        const KeyPlace place = PlaceOf(e.keycode);
        PresentedKey key;
        key.down = press;
        key.locks = Locks(e.state);
        if (meaning.altGr) {
            // AltGr is left Ctrl and right Alt together, as Windows has it.
            PresentedKey control = key;
            control.vk = VK_CONTROL;
            control.side = VK_LCONTROL;
            control.scan = 0x1D;
            PresentedKey alt = key;
            alt.vk = VK_MENU;
            alt.side = VK_RMENU;
            alt.scan = 0x38;
            alt.extended = true;
            if (press) {
                InjectPresentedKey(control);
                InjectPresentedKey(alt);
            } else {
                InjectPresentedKey(alt);
                InjectPresentedKey(control);
            }
            return;
        }
        key.vk = meaning.vk;
        key.side = meaning.side;
        key.scan = place.scan;
        key.extended = place.extended;
        if (press && !IsModifierSym(now ? now : base)) {
            // With Ctrl the key's control character is the window system's to make (none for
            // most keys); otherwise the layout says.
            if (!(e.state & ControlMask)) {
                key.hasText = true;
                key.text = TextOf(now ? now : base, &key.dead);
            } else if (compose_) {
                xkb_compose_state_reset(compose_);
                pendingAccent_ = 0;
            }
        }
        InjectPresentedKey(key);
    }

    void Pointer(const XEvent& e) {
        switch (e.type) {
        case ButtonPress:
        case ButtonRelease: {
            const HWND top = HwndOf(e.xbutton.window);
            const POINT at{e.xbutton.x_root, e.xbutton.y_root};
            const unsigned b = e.xbutton.button;
            if (b >= 1 && b <= 3) {
                static const int kButtons[] = {0, 2, 1}; // X: left, middle, right
                InjectPresentedPointer(kButtons[b - 1], e.type == ButtonPress, at, top, 0);
            } else if ((b == 4 || b == 5) && e.type == ButtonPress) {
                InjectPresentedPointer(3, true, at, top, b == 4 ? 120 : -120);
            }
            break;
        }
        case MotionNotify:
            InjectPresentedPointer(-1, false, {e.xmotion.x_root, e.xmotion.y_root}, HwndOf(e.xmotion.window),
                                   0);
            break;
        default:
            break;
        }
    }

    void Event(XEvent& e) {
        switch (e.type) {
        case ButtonPress:
        case ButtonRelease:
            Pointer(e);
            break;
        case MotionNotify: {
            // Only the last of a run of moves matters.
            XEvent next;
            while (XPending(display_) &&
                   XCheckTypedWindowEvent(display_, e.xmotion.window, MotionNotify, &next))
                e = next;
            Pointer(e);
            break;
        }
        case KeyPress:
        case KeyRelease:
            Key(e.xkey, e.type == KeyPress);
            break;
        case Expose:
            if (e.xexpose.count == 0)
                if (HWND hwnd = HwndOf(e.xexpose.window)) Show(hwnd);
            break;
        case ConfigureNotify:
            Configured(e.xconfigure);
            break;
        case MapNotify:
            if (HWND hwnd = HwndOf(e.xmap.window))
                if (Shown* s = ShownOf(hwnd)) s->viewable = true;
            break;
        case UnmapNotify:
            if (HWND hwnd = HwndOf(e.xunmap.window))
                if (Shown* s = ShownOf(hwnd)) s->viewable = false;
            break;
        case ClientMessage:
            if (e.xclient.message_type == atoms_.protocols && e.xclient.format == 32 &&
                static_cast<Atom>(e.xclient.data.l[0]) == atoms_.deleteWindow)
                if (HWND hwnd = HwndOf(e.xclient.window)) InjectManagerEvent(hwnd, kManagerClose, {});
            break;
        case MappingNotify:
            // A key given other symbols (a program typing a character no key has).
            XRefreshKeyboardMapping(&e.xmapping);
            if (e.xmapping.request == MappingModifier) FindLockMasks();
            break;
        case FocusIn:
            // The focus the manager (or another program) gave, not the one asked for last.
            if (e.xfocus.mode != NotifyGrab && e.xfocus.mode != NotifyUngrab &&
                e.xfocus.detail != NotifyPointer && e.xfocus.detail != NotifyInferior &&
                e.xfocus.serial >= focusSerial_)
                if (HWND hwnd = HwndOf(e.xfocus.window))
                    if (Shown* s = ShownOf(hwnd); s && s->managed)
                        InjectManagerEvent(hwnd, kManagerActivate, {});
            break;
        default:
            break;
        }
    }

    // A managed window moved or sized by someone else than the window system; what follows its
    // own requests is not told back.
    void Configured(const XConfigureEvent& c) {
        const HWND hwnd = HwndOf(c.window);
        Shown* s = hwnd ? ShownOf(hwnd) : nullptr;
        if (!s || !s->managed) return;
        if (!c.send_event && c.serial < s->configured) return;
        int x = c.x, y = c.y;
        if (!c.send_event) {
            // A real event is relative to the parent, which a manager's frame may be.
            ::Window child = 0;
            XTranslateCoordinates(display_, c.window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
        }
        const RECT r{x, y, x + c.width, y + c.height};
        if (r.left == s->rect.left && r.top == s->rect.top && r.right == s->rect.right &&
            r.bottom == s->rect.bottom)
            return;
        s->rect = r;
        InjectManagerEvent(hwnd, kManagerConfigure, r);
    }

    // The activated window gets the display's focus: through the manager when there is one,
    // else directly, and raised. A window not on the display yet gets it once it is.
    void Focus(HWND hwnd) {
        Shown* s = ShownOf(hwnd);
        if (!s || !s->viewable) {
            focusPending_ = hwnd;
            return;
        }
        if (manager_) {
            if (!s->managed) return;
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = s->x;
            e.xclient.message_type = atoms_.activeWindow;
            e.xclient.format = 32;
            e.xclient.data.l[0] = 1; // an application's request
            e.xclient.data.l[1] = CurrentTime;
            focusSerial_ = NextRequest(display_);
            XSendEvent(display_, DefaultRootWindow(display_), False,
                       SubstructureRedirectMask | SubstructureNotifyMask, &e);
            return;
        }
        focusSerial_ = NextRequest(display_);
        XRaiseWindow(display_, s->x);
        XSetInputFocus(display_, s->x, RevertToParent, CurrentTime);
    }

    void Grabbing(HWND hwnd) {
        Shown* s = hwnd ? ShownOf(hwnd) : nullptr;
        if (s && s->mapped) {
            XGrabPointer(display_, s->x, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                         GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
            grabbing_ = true;
        } else if (grabbing_) {
            XUngrabPointer(display_, CurrentTime);
            grabbing_ = false;
        }
    }

    void Run() {
        for (;;) {
            pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (!XPending(display_)) poll(fds, 2, 1000);
            if (fds[1].revents & POLLIN) {
                char buffer[64];
                (void)!read(wake_[0], buffer, sizeof buffer);
            }
            while (XPending(display_)) {
                XEvent e;
                XNextEvent(display_, &e);
                Event(e);
            }
            std::set<HWND> pending;
            uint64_t requested;
            HWND focus = nullptr, grab = nullptr;
            bool focusAsked, grabAsked;
            {
                std::lock_guard lock(mutex_);
                if (stopping_) return;
                pending.swap(pending_);
                requested = requested_;
                focusAsked = std::exchange(focusAsked_, false);
                focus = focus_;
                grabAsked = std::exchange(grabAsked_, false);
                grab = grab_;
            }
            for (HWND h : pending)
                Show(h);
            if (focusAsked) {
                focusPending_ = nullptr;
                Focus(focus);
            } else if (focusPending_) {
                if (Shown* s = ShownOf(focusPending_); s && s->viewable)
                    Focus(std::exchange(focusPending_, nullptr));
            }
            if (grabAsked) Grabbing(grab);
            XSync(display_, False);
            {
                std::lock_guard lock(mutex_);
                shown_ = requested;
            }
            done_.notify_all();
        }
    }

    struct Atoms {
        Atom protocols, deleteWindow, netWmName, netWmIconName, utf8, motifHints, netWmPid, windowType,
            typeNormal, typeDialog, activeWindow, supportingWm, workArea;
    };

    Display* display_;
    Atoms atoms_{};
    bool manager_ = false;
    unsigned numMask_ = 0, scrollMask_ = 0;
    xkb_context* keys_ = nullptr;
    xkb_compose_table* composeTable_ = nullptr;
    xkb_compose_state* compose_ = nullptr;
    char32_t pendingAccent_ = 0;
    unsigned long focusSerial_ = 0;
    HWND focusPending_ = nullptr;
    bool grabbing_ = false;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool stopping_ = false;
    std::set<HWND> pending_;
    uint64_t requested_ = 0, shown_ = 0;
    HWND focus_ = nullptr, grab_ = nullptr;
    bool focusAsked_ = false, grabAsked_ = false;
    std::map<HWND, Shown> windows_;
    std::map<::Window, HWND> byX_;
};

struct State {
    std::mutex mutex;
    bool decided = false;
    std::unique_ptr<Presenter> presenter;
};

State& S() {
    static State* s = new State;
    return *s;
}

void Open(const char* display) {
    State& s = S();
    s.presenter.reset();
    s.decided = true;
    if (!display || !*display) return;
    if (Display* d = XOpenDisplay(display)) {
        s.presenter = std::make_unique<Presenter>(d);
        // The display's screen is the monitor the windows are placed on.
        platform::user32::SetMonitors({s.presenter->Screen()});
    }
}

// Tests start without a display; a test that wants one asks for it.
void ResetPresenter() {
    std::lock_guard lock(S().mutex);
    Open(nullptr);
}

// Set once the test seams are reset (test programs do before every test): from then on modal
// loops are answered by scripts, even where a display shows them.
std::atomic<bool> g_scripted{false};
void MarkScripted() {
    g_scripted.store(true);
}
const bool g_scriptedRegistered = (platform::testing::RegisterReset(MarkScripted), true);

Presenter* Current() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.decided) {
        static const bool registered = (platform::testing::RegisterReset(ResetPresenter), true);
        (void)registered;
        Open(std::getenv("DISPLAY"));
    }
    return s.presenter.get();
}

} // namespace

void PresenterWindowChanged(HWND window) {
    RefreshCompose();
    if (Presenter* p = Current()) p->Changed(window);
}

bool PresenterShowing() {
    return Current() != nullptr;
}

bool PersonAnswers() {
    (void)g_scriptedRegistered;
    return PresenterShowing() && !g_scripted.load();
}

void PresenterActivated(HWND window) {
    if (Presenter* p = Current()) p->Activated(GetAncestor(window, GA_ROOT));
}

void PresenterGrabPointer(HWND window) {
    if (Presenter* p = Current()) p->Grab(window ? GetAncestor(window, GA_ROOT) : nullptr);
}

} // namespace platform::user32::detail

namespace platform::user32 {

bool SetPresenterDisplay(const char* display) {
    using namespace detail;
    Current();
    std::vector<HWND> tops;
    {
        std::lock_guard tableLock(Mutex());
        tops = Find(Desktop())->children;
    }
    std::lock_guard lock(S().mutex);
    Open(display);
    if (!S().presenter) return false;
    // Windows shown already appear too.
    for (HWND h : tops)
        S().presenter->Changed(h);
    return true;
}

void FlushPresenter() {
    if (detail::Presenter* p = detail::Current()) p->Flush();
}

unsigned long PresentedWindow(HWND window) {
    detail::Presenter* p = detail::Current();
    return p ? p->XWindowOf(window) : 0;
}

} // namespace platform::user32
