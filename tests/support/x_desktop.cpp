/*
 * Drives a program from outside, as a user would: one part starts it as a child process with its
 * output in a log, the other connects to an X display, finds windows by title, fakes pointer and
 * key input through XTest and compares screen pictures. Sending input does not tell when the
 * program has handled it, so the waiting methods poll for a visible result. X errors on these
 * connections are swallowed, and a window that has vanished shows in what a call returns.
 */
#include "tests/support/x_desktop.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

// Last: Xlib's macros would change the names above.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

extern char** environ;

namespace wq5::test {
namespace {

using Clock = std::chrono::steady_clock;

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The windows looked at belong to the program under test and may go between two requests: an
// error on a desktop's connection is not the test's end (Xlib's default handler exits). Other
// connections keep the handler they had.
std::mutex g_desktopsLock;
std::vector<Display*> g_desktops;
XErrorHandler g_previousHandler = nullptr;
int OnXError(Display* d, XErrorEvent* e) {
    {
        std::lock_guard<std::mutex> hold(g_desktopsLock);
        if (std::find(g_desktops.begin(), g_desktops.end(), d) != g_desktops.end()) return 0;
    }
    return g_previousHandler ? g_previousHandler(d, e) : 0;
}

// Expects well-formed UTF-8. The lead byte gives the number of bytes to follow and the mask for
// its own bits: C3 A9 has one more, so C3 & 1F = 3, then 3 << 6 | 29 = E9. A sequence cut off by
// the end of the string yields what was read so far.
std::u32string Decode(const std::string& utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        int more = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        char32_t v = more ? c & (0x3F >> more) : c;
        ++i;
        for (; more > 0 && i < utf8.size(); --more, ++i)
            v = (v << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        out += v;
    }
    return out;
}

} // namespace

// --- ChildProgram

ChildProgram::ChildProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                           const std::string& logPath)
    : logPath_(logPath) {
    // Everything the child needs is made before the fork: it only calls what is safe after one.
    std::vector<std::string> entries;
    // A variable given by the caller replaces the inherited one of the same name; without this the
    // child would get both entries, and which one counts would be up to its lookup.
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& o : environment)
            replaced = replaced || o.substr(0, o.find('=')) == name;
        if (!replaced) entries.push_back(entry);
    }
    entries.insert(entries.end(), environment.begin(), environment.end());
    // These hold pointers into the strings of entries and copies, so neither vector may change
    // after its addresses are taken.
    std::vector<char*> envp, args;
    for (std::string& e : entries)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> copies = argv;
    for (std::string& a : copies)
        args.push_back(a.data());
    args.push_back(nullptr);
    // execve closes this descriptor in the child, but the copies that dup2 makes on 1 and 2 do not
    // inherit the flag and stay open.
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // Linux sends this signal when the parent thread that forked ends, so the child must not
        // be started from a thread that finishes early. A parent that died before the call would
        // go unnoticed, hence the check of getppid after it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(126);
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
        }
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    if (log >= 0) close(log);
}

ChildProgram::~ChildProgram() {
    // Once the child has been reaped its id may belong to another process, so ended_ must keep
    // kill away from it.
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
    }
}

bool ChildProgram::Running() {
    if (pid_ <= 0 || ended_) return false;
    if (waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
    return !ended_;
}

// Gives -1 for a child that was not started, was ended by a signal or ran past the limit, in which
// case it is killed and reaped here. After a normal end status_ is kept, so a second call returns
// the same code.
int ChildProgram::Wait(std::chrono::milliseconds limit) {
    if (pid_ <= 0) return -1;
    const auto deadline = Clock::now() + limit;
    while (Running()) {
        if (Clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status_, 0);
            ended_ = true;
            return -1;
        }
        Pause(20);
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

std::string ChildProgram::Log() const {
    std::ifstream in(logPath_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The condition is tested before the clock, so it is tried at least once even with a limit of
// zero. A condition that blocks is not interrupted.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
        if (condition()) return true;
        if (Clock::now() > deadline) return false;
        Pause(20);
    }
}

// Pictures of different sizes count as wholly different, by the larger one: 100 x 50 against an
// empty picture gives 5000. Two empty pictures are equal. The top byte, alpha, is ignored.
size_t DifferingPixels(const platform::testing::Image& a, const platform::testing::Image& b) {
    if (a.width != b.width || a.height != b.height) return std::max(a.pixels.size(), b.pixels.size());
    size_t n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        n += (a.pixels[i] & 0xFFFFFF) != (b.pixels[i] & 0xFFFFFF);
    return n;
}

// --- XDesktop

XDesktop::XDesktop(const std::string& display) {
    display_ = XOpenDisplay(display.c_str());
    if (!display_) return;
    {
        std::lock_guard<std::mutex> hold(g_desktopsLock);
        // Installed once per process: a second XSetErrorHandler would return OnXError itself as
        // the previous handler, which would then call itself without end for other connections.
        static const bool handler = (g_previousHandler = XSetErrorHandler(OnXError), true);
        (void)handler;
        g_desktops.push_back(display_);
    }
    int event = 0, error = 0, major = 0, minor = 0;
    xtest_ = XTestQueryExtension(display_, &event, &error, &major, &minor);
    ::Window root, child;
    int wx, wy;
    unsigned mask;
    // MoveTo interpolates from this position and does not ask the server again.
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &pointerX_, &pointerY_, &wx, &wy,
                  &mask);
}

XDesktop::~XDesktop() {
    if (!display_) return;
    // Closing syncs with the server and may still deliver errors. OnXError must then find the
    // display listed and be able to take g_desktopsLock, so the lock and the removal come
    // afterwards.
    XCloseDisplay(display_);
    std::lock_guard<std::mutex> hold(g_desktopsLock);
    const auto at = std::find(g_desktops.begin(), g_desktops.end(), display_);
    if (at != g_desktops.end()) g_desktops.erase(at);
}

std::string XDesktop::TitleOf(unsigned long window) {
    std::string title;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom name = XInternAtom(display_, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    // The length is in units of 32 bits, so up to 4096 bytes are read. With another type the call
    // still succeeds but delivers no text, which leads to the older WM_NAME below.
    if (XGetWindowProperty(display_, window, name, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data && type == utf8)
        title.assign(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    if (title.empty()) {
        char* plain = nullptr;
        if (XFetchName(display_, window, &plain) && plain) title = plain;
        if (plain) XFree(plain);
    }
    return title;
}

// Just the direct children of the root that are viewable, in stacking order from bottom to top.
std::vector<unsigned long> XDesktop::Windows() {
    std::vector<unsigned long> out;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return out;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable)
            out.push_back(children[i]);
    }
    if (children) XFree(children);
    return out;
}

// Any window whose title contains the text will do; of several in one pass the last, which is the
// topmost, wins. Returns 0 when the limit passes.
unsigned long XDesktop::WaitForWindow(const std::string& title, std::chrono::milliseconds limit) {
    unsigned long found = 0;
    WaitUntil(
        [&] {
            for (unsigned long w : Windows())
                if (TitleOf(w).find(title) != std::string::npos) found = w;
            return found != 0;
        },
        limit);
    return found;
}

bool XDesktop::WaitForNoWindow(const std::string& title, std::chrono::milliseconds limit) {
    return WaitUntil(
        [&] {
            for (unsigned long w : Windows())
                if (TitleOf(w).find(title) != std::string::npos) return false;
            return true;
        },
        limit);
}

XDesktop::Box XDesktop::BoxOf(unsigned long window) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display_, window, &a)) return {};
    int x = 0, y = 0;
    ::Window child = 0;
    // The attributes give a position relative to the parent, so the window's origin is translated
    // to root coordinates.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
}

unsigned long XDesktop::FocusWindow() {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    return focus == PointerRoot || focus == DefaultRootWindow(display_) ? 0 : focus;
}

void XDesktop::MoveTo(int x, int y, int steps) {
    // With no step nothing would be sent, yet the stored position would change. The last step
    // lands exactly on the target whatever the division drops: from 10 to 110 in 4 steps gives 35,
    // 60, 85, 110.
    steps = std::max(1, steps);
    const int fromX = pointerX_, fromY = pointerY_;
    for (int i = 1; i <= steps; ++i) {
        XTestFakeMotionEvent(display_, -1, fromX + (x - fromX) * i / steps, fromY + (y - fromY) * i / steps,
                             CurrentTime);
        XFlush(display_);
        Pause(10);
    }
    pointerX_ = x;
    pointerY_ = y;
}

void XDesktop::Press(int button) {
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
    XFlush(display_);
    Pause(20);
}

void XDesktop::Release(int button) {
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, CurrentTime);
    XFlush(display_);
    Pause(20);
}

void XDesktop::Click(int x, int y, int button) {
    MoveTo(x, y);
    Press(button);
    Release(button);
}

// The button is held through all the motion, so the program sees a series of moves with it down
// and the release at the target.
void XDesktop::Drag(int fromX, int fromY, int toX, int toY, int steps, int button) {
    MoveTo(fromX, fromY);
    Press(button);
    for (int i = 1; i <= steps; ++i) {
        XTestFakeMotionEvent(display_, -1, fromX + (toX - fromX) * i / steps,
                             fromY + (toY - fromY) * i / steps, CurrentTime);
        XFlush(display_);
        Pause(25);
    }
    pointerX_ = toX;
    pointerY_ = toY;
    Release(button);
}

void XDesktop::FakeKey(unsigned keycode, bool down) {
    XTestFakeKeyEvent(display_, keycode, down ? True : False, CurrentTime);
    XFlush(display_);
    Pause(8);
}

// The key that makes the symbol: one of the layout's (with Shift when it is on the second
// level), or a key code without symbols given the symbol for the moment (`spare`).
unsigned XDesktop::KeyFor(unsigned long symbol, bool* shifted, bool* spare) {
    *shifted = *spare = false;
    const KeySym sym = static_cast<KeySym>(symbol);
    KeyCode code = XKeysymToKeycode(display_, sym);
    if (code) {
        // The code found may carry the symbol on any level. For "A" the plain level has "a" and
        // the second "A", so Shift is needed; a symbol reachable only through another modifier is
        // given a spare key.
        const KeySym plain = XkbKeycodeToKeysym(display_, code, 0, 0);
        const KeySym upper = XkbKeycodeToKeysym(display_, code, 0, 1);
        if (plain != sym && upper == sym)
            *shifted = true;
        else if (plain != sym)
            code = 0; // on another level: a key of its own instead
    }
    if (code) return code;
    int min = 0, max = 0, per = 0;
    XDisplayKeycodes(display_, &min, &max);
    // The table has per entries for each key from min on: with min 8 and per 7, key 10 owns
    // entries 14 to 20. It comes from the server, so a spare key already taken for the same chord
    // no longer looks empty.
    KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(min), max - min + 1, &per);
    for (int k = max; k >= min && !code && map; --k) {
        bool empty = true;
        for (int l = 0; l < per; ++l)
            empty = empty && map[(k - min) * per + l] == NoSymbol;
        if (empty) code = static_cast<KeyCode>(k);
    }
    if (map) XFree(map);
    if (!code) return 0;
    // The same symbol on both levels, so that a Shift held in a chord does not change it.
    KeySym both[2] = {sym, sym};
    XChangeKeyboardMapping(display_, code, 2, both, 1);
    XSync(display_, False);
    // The programs on the display learn of the change before the key comes.
    Pause(50);
    *spare = true;
    return code;
}

// Programs translate a key code when they handle the event, so the symbol has to outlast the key
// press; the pause gives them time before it is taken away.
void XDesktop::FreeKey(unsigned keycode) {
    Pause(100);
    KeySym none[2] = {NoSymbol, NoSymbol};
    XChangeKeyboardMapping(display_, static_cast<KeyCode>(keycode), 2, none, 1);
    XSync(display_, False);
}

void XDesktop::Key(const std::string& chord) {
    std::vector<KeySym> syms;
    size_t start = 0;
    for (;;) {
        // "ctrl+Tab" is cut at 4 and the next name starts at 5. Modifier names match in any case,
        // while other names go to Xlib as written, since "Return" is a key symbol name and
        // "return" is not. Unknown names are left out.
        const size_t plus = chord.find('+', start + 1);
        std::string name = chord.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        std::string lower = name;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        KeySym sym = NoSymbol;
        if (lower == "ctrl" || lower == "control")
            sym = XK_Control_L;
        else if (lower == "shift")
            sym = XK_Shift_L;
        else if (lower == "alt")
            sym = XK_Alt_L;
        else if (lower == "super")
            sym = XK_Super_L;
        else
            sym = XStringToKeysym(name.c_str());
        if (sym != NoSymbol) syms.push_back(sym);
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    std::vector<unsigned> codes, spares;
    for (KeySym sym : syms) {
        bool shifted = false, spare = false;
        // The shifted flag is not acted on here: Shift is pressed when the chord names it.
        if (const unsigned code = KeyFor(sym, &shifted, &spare)) {
            codes.push_back(code);
            if (spare) spares.push_back(code);
        }
    }
    for (unsigned code : codes)
        FakeKey(code, true);
    // Released in reverse, so modifiers stay down around the keys named after them. Spare keys
    // lose their symbols only after every key is up.
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        FakeKey(*it, false);
    for (unsigned code : spares)
        FreeKey(code);
}

void XDesktop::Type(const std::string& utf8) {
    const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
    for (char32_t c : Decode(utf8)) {
        // Latin-1 characters have key symbols equal to their code points; others use the Unicode
        // range, so U+20AC becomes 0x010020AC. Characters for which no key can be found are
        // skipped.
        const KeySym sym = c == U'\n'   ? XK_Return
                           : c == U'\t' ? XK_Tab
                           : (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF)
                               ? static_cast<KeySym>(c)
                               : static_cast<KeySym>(0x01000000 | c);
        bool shifted = false, spare = false;
        const unsigned code = KeyFor(sym, &shifted, &spare);
        if (!code) continue;
        if (shifted) FakeKey(shift, true);
        FakeKey(code, true);
        FakeKey(code, false);
        if (shifted) FakeKey(shift, false);
        if (spare) FreeKey(code);
    }
}

// Waits until the server has processed the requests sent so far; it says nothing about whether the
// program has reacted.
void XDesktop::Sync() {
    XSync(display_, False);
}

namespace {
// XGetImage fails for a window that is gone, unmapped or partly off the screen; the error is
// swallowed by OnXError and the result is an empty picture. Pixels are taken as 24-bit RGB and
// made opaque.
platform::testing::Image Grab(Display* d, ::Window w, int width, int height) {
    platform::testing::Image image;
    XImage* shot = XGetImage(d, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                             AllPlanes, ZPixmap);
    if (!shot) return image;
    image.width = width;
    image.height = height;
    image.pixels.reserve(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels.push_back(0xFF000000u | static_cast<uint32_t>(XGetPixel(shot, x, y) & 0xFFFFFF));
    XDestroyImage(shot);
    return image;
}
} // namespace

platform::testing::Image XDesktop::Shot() {
    const int screen = DefaultScreen(display_);
    return Grab(display_, DefaultRootWindow(display_), DisplayWidth(display_, screen),
                DisplayHeight(display_, screen));
}

platform::testing::Image XDesktop::Shot(unsigned long window) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display_, window, &a)) return {};
    return Grab(display_, window, a.width, a.height);
}

platform::testing::Image XDesktop::WaitForStill(std::chrono::milliseconds quiet,
                                                std::chrono::milliseconds limit) {
    return WaitForStill(0, quiet, limit);
}

// Window 0 stands for the whole screen. Looks about every 100 ms, and any differing pixel restarts
// the quiet time. Reaching the limit is not reported: the caller gets a picture either way. With a
// window given, only that window is compared, but the picture returned is a new one of the whole
// screen.
platform::testing::Image XDesktop::WaitForStill(unsigned long window, std::chrono::milliseconds quiet,
                                                std::chrono::milliseconds limit) {
    const auto look = [&] { return window != 0 ? Shot(window) : Shot(); };
    const auto deadline = Clock::now() + limit;
    platform::testing::Image last = look();
    auto since = Clock::now();
    while (Clock::now() < deadline) {
        Pause(100);
        platform::testing::Image now = look();
        if (DifferingPixels(now, last) != 0) {
            since = Clock::now();
            last = std::move(now);
        } else if (Clock::now() - since >= quiet) {
            break;
        }
    }
    return window != 0 ? Shot() : last;
}

// More than the given number of pixels must differ, so 0 means any change.
bool XDesktop::WaitForChange(const platform::testing::Image& before, size_t pixels,
                             std::chrono::milliseconds limit) {
    return WaitUntil([&] { return DifferingPixels(Shot(), before) > pixels; }, limit);
}

std::string XDesktop::Save(const std::string& name, const platform::testing::Image& image) {
    return platform::testing::SaveImage(image, name);
}

} // namespace wq5::test
