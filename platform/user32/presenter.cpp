// The presenter: with a display, every visible top-level window is also an X window showing its
// surface, and the mouse and keys of those X windows come back as input into the queues. One
// thread owns the display connection; the window system only tells it which windows changed.
#include "platform/testing/seams.h"
#include "platform/user32/window_table.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>

namespace platform::user32::detail {
namespace {

class Presenter {
public:
    explicit Presenter(Display* display) : display_(display) {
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
        if (wake_[0] >= 0) close(wake_[0]);
        if (wake_[1] >= 0) close(wake_[1]);
    }

    void Changed(HWND window) {
        {
            std::lock_guard lock(mutex_);
            pending_.insert(window);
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
        RECT rect{};
        bool mapped = false;
    };

    void Poke() {
        const char c = 1;
        if (wake_[1] >= 0) (void)!write(wake_[1], &c, 1);
    }

    // What a window looks like now, copied out under the table lock.
    struct Frame {
        bool exists = false, visible = false;
        RECT rect{};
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

    void Show(HWND hwnd) {
        const Frame f = Capture(hwnd);
        Shown* s = nullptr;
        {
            std::lock_guard lock(mutex_);
            auto it = windows_.find(hwnd);
            if (it != windows_.end()) s = &it->second;
        }
        if (!f.exists || !f.visible) {
            if (s && s->mapped) {
                XUnmapWindow(display_, s->x);
                s->mapped = false;
            }
            if (!f.exists && s) {
                XDestroyWindow(display_, s->x);
                std::lock_guard lock(mutex_);
                windows_.erase(hwnd);
            }
            return;
        }
        const int w = std::max<LONG>(1, f.rect.right - f.rect.left),
                  h = std::max<LONG>(1, f.rect.bottom - f.rect.top);
        if (!s) {
            XSetWindowAttributes a{};
            // The window system places its windows itself.
            a.override_redirect = True;
            a.event_mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                           KeyReleaseMask | ExposureMask;
            a.background_pixel = 0;
            const ::Window x = XCreateWindow(display_, DefaultRootWindow(display_), f.rect.left, f.rect.top,
                                             static_cast<unsigned>(w), static_cast<unsigned>(h), 0,
                                             CopyFromParent, InputOutput, CopyFromParent,
                                             CWOverrideRedirect | CWEventMask | CWBackPixel, &a);
            std::lock_guard lock(mutex_);
            s = &windows_[hwnd];
            s->x = x;
            byX_[x] = hwnd;
        }
        if (!s->mapped || s->rect.left != f.rect.left || s->rect.top != f.rect.top ||
            s->rect.right != f.rect.right || s->rect.bottom != f.rect.bottom)
            XMoveResizeWindow(display_, s->x, f.rect.left, f.rect.top, static_cast<unsigned>(w),
                              static_cast<unsigned>(h));
        if (!s->mapped) {
            XMapRaised(display_, s->x);
            s->mapped = true;
        }
        s->rect = f.rect;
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

    static int VirtualKey(KeySym k) {
        if (k >= XK_a && k <= XK_z) return static_cast<int>(k - XK_a + 'A');
        if (k >= XK_A && k <= XK_Z) return static_cast<int>(k - XK_A + 'A');
        if (k >= XK_0 && k <= XK_9) return static_cast<int>(k - XK_0 + '0');
        if (k >= XK_F1 && k <= XK_F12) return static_cast<int>(VK_F1 + (k - XK_F1));
        switch (k) {
        case XK_Return:
            return VK_RETURN;
        case XK_Escape:
            return VK_ESCAPE;
        case XK_Tab:
            return VK_TAB;
        case XK_BackSpace:
            return VK_BACK;
        case XK_Delete:
            return VK_DELETE;
        case XK_space:
            return VK_SPACE;
        case XK_Left:
            return VK_LEFT;
        case XK_Right:
            return VK_RIGHT;
        case XK_Up:
            return VK_UP;
        case XK_Down:
            return VK_DOWN;
        case XK_Home:
            return VK_HOME;
        case XK_End:
            return VK_END;
        case XK_Shift_L:
        case XK_Shift_R:
            return VK_SHIFT;
        case XK_Control_L:
        case XK_Control_R:
            return VK_CONTROL;
        case XK_Alt_L:
        case XK_Alt_R:
            return VK_MENU;
        default:
            return 0;
        }
    }

    void Event(const XEvent& e) {
        switch (e.type) {
        case ButtonPress:
        case ButtonRelease:
            if (e.xbutton.button >= 1 && e.xbutton.button <= 3) {
                static const int kButtons[] = {0, 2, 1}; // X: left, middle, right
                platform::user32::InjectMouseButton(kButtons[e.xbutton.button - 1], e.type == ButtonPress,
                                                    {e.xbutton.x_root, e.xbutton.y_root});
            }
            break;
        case MotionNotify:
            platform::user32::InjectMouseMove({e.xmotion.x_root, e.xmotion.y_root});
            break;
        case KeyPress:
        case KeyRelease: {
            XKeyEvent key = e.xkey;
            const KeySym sym = XLookupKeysym(&key, 0);
            if (const int vk = VirtualKey(sym)) platform::user32::InjectKey(vk, e.type == KeyPress);
            break;
        }
        case Expose: {
            HWND hwnd = nullptr;
            {
                std::lock_guard lock(mutex_);
                auto it = byX_.find(e.xexpose.window);
                if (it != byX_.end()) hwnd = it->second;
            }
            if (hwnd && e.xexpose.count == 0) Show(hwnd);
            break;
        }
        default:
            break;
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
            {
                std::lock_guard lock(mutex_);
                if (stopping_) return;
                pending.swap(pending_);
                requested = requested_;
            }
            for (HWND h : pending)
                Show(h);
            XSync(display_, False);
            {
                std::lock_guard lock(mutex_);
                shown_ = requested;
            }
            done_.notify_all();
        }
    }

    Display* display_;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool stopping_ = false;
    std::set<HWND> pending_;
    uint64_t requested_ = 0, shown_ = 0;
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
    if (Display* d = XOpenDisplay(display)) s.presenter = std::make_unique<Presenter>(d);
}

// Tests start without a display; a test that wants one asks for it.
void ResetPresenter() {
    std::lock_guard lock(S().mutex);
    Open(nullptr);
}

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
