// The presenter under Xvfb: a top-level window shows as an X window with its pixels, a click sent
// through X reaches its window procedure, keys come with their virtual keys and the layout's
// characters, and captioned windows are the window manager's (its moves, sizes, focus and close
// requests come back).
#include "platform/testing/driver/driver.h"
#include "platform/user32/dialogs.h"
#include "platform/user32/seams.h"
#include "platform/user32/user32.h"
#include "tests/support/x_desktop.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros would change the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

std::vector<UINT> g_messages;
std::vector<LPARAM> g_points;

LRESULT Painted(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_LBUTTONDOWN || m == WM_LBUTTONUP) {
        g_messages.push_back(m);
        g_points.push_back(lp);
    }
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        RECT r;
        GetClientRect(w, &r);
        for (LONG y = 0; y < r.bottom; y += 10) {
            RECT band{0, y, r.right, y + 10};
            HBRUSH b = CreateSolidBrush(RGB(static_cast<BYTE>(y), 80, static_cast<BYTE>(255 - y)));
            FillRect(dc, &band, b);
            DeleteObject(b);
        }
        SetBkMode(dc, TRANSPARENT);
        TextOutA(dc, 10, 10, "On the display", 14);
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

TEST(Presenter, AWindowShowsOnTheDisplayAndTakesItsClicks) {
    wq5::test::XvfbServer server;
    if (server.display().empty()) GTEST_SKIP() << server.failure();
    ASSERT_TRUE(platform::user32::SetPresenterDisplay(server.display().c_str()));
    WNDCLASSA wc{};
    wc.lpfnWndProc = Painted;
    wc.lpszClassName = "PresenterTest";
    ASSERT_TRUE(RegisterClassA(&wc));
    HWND w = CreateWindowExA(0, "PresenterTest", "X", WS_POPUP | WS_BORDER | WS_VISIBLE, 100, 120, 240, 160,
                             nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    const platform::testing::Image snapshot = platform::testing::Snapshot(w);
    platform::user32::FlushPresenter();
    ASSERT_NE(platform::user32::PresentedWindow(w), 0u);

    Display* x = XOpenDisplay(server.display().c_str());
    ASSERT_NE(x, nullptr);
    XImage* shot = XGetImage(x, DefaultRootWindow(x), 100, 120, 240, 160, AllPlanes, ZPixmap);
    ASSERT_NE(shot, nullptr);
    size_t differ = 0;
    for (int py = 0; py < 160; ++py)
        for (int px = 0; px < 240; ++px)
            differ += (XGetPixel(shot, px, py) & 0xFFFFFF) != (snapshot.At(px, py) & 0xFFFFFF);
    XDestroyImage(shot);
    EXPECT_EQ(differ, 0u);

    // A click through the X server, as a user's would come.
    g_messages.clear();
    XTestFakeMotionEvent(x, -1, 160, 170, CurrentTime);
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    XFlush(x);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (g_messages.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        platform::testing::PumpUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(g_messages, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    // At the point in the client area (inside the one-pixel border).
    EXPECT_EQ(GET_X_LPARAM(g_points[0]), 160 - 100 - 1);
    EXPECT_EQ(GET_Y_LPARAM(g_points[0]), 170 - 120 - 1);

    // Hidden, the X window goes from the display.
    ShowWindow(w, SW_HIDE);
    platform::user32::FlushPresenter();
    XWindowAttributes a{};
    XGetWindowAttributes(x, platform::user32::PresentedWindow(w), &a);
    EXPECT_EQ(a.map_state, IsUnmapped);
    XCloseDisplay(x);
    DestroyWindow(w);
    platform::user32::SetPresenterDisplay(nullptr);
}

// A test's message box on a display is still answered by its script or the seam: a person is
// not there to answer it.
TEST(Presenter, ATestsMessageBoxOnTheDisplayIsAnsweredForIt) {
    wq5::test::XvfbServer server;
    if (server.display().empty()) GTEST_SKIP() << server.failure();
    ASSERT_TRUE(platform::user32::SetPresenterDisplay(server.display().c_str()));
    EXPECT_EQ(MessageBoxA(nullptr, "Shown", "On the display", MB_YESNO | MB_DEFBUTTON2), IDNO);
    platform::user32::SetPresenterDisplay(nullptr);
}

// --- Keys

struct KeyTold {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool numLock, capsLock, rightShift, control;
};
std::vector<KeyTold> g_keys;

LRESULT Typist(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN || m == WM_CHAR || m == WM_DEADCHAR || m == WM_SYSCHAR)
        g_keys.push_back({m, wp, lp, (GetKeyState(VK_NUMLOCK) & 1) != 0, (GetKeyState(VK_CAPITAL) & 1) != 0,
                          GetKeyState(VK_RSHIFT) < 0, GetKeyState(VK_CONTROL) < 0});
    return DefWindowProcA(w, m, wp, lp);
}

// Pumps, translating as a message loop does, until the condition holds (10 s at most).
bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::string Characters(UINT message = WM_CHAR) {
    std::string out;
    for (const KeyTold& k : g_keys)
        if (k.message == message) out += static_cast<char>(k.wParam);
    return out;
}

std::vector<KeyTold> Downs() {
    std::vector<KeyTold> out;
    for (const KeyTold& k : g_keys)
        if (k.message == WM_KEYDOWN || k.message == WM_SYSKEYDOWN) out.push_back(k);
    return out;
}

class PresenterKeys : public ::testing::Test {
protected:
    void SetUp() override {
        if (server_.display().empty()) GTEST_SKIP() << server_.failure();
        ASSERT_TRUE(platform::user32::SetPresenterDisplay(server_.display().c_str()));
        WNDCLASSA wc{};
        wc.lpfnWndProc = Typist;
        wc.lpszClassName = "PresenterTypist";
        ASSERT_TRUE(RegisterClassA(&wc));
        window_ = CreateWindowExA(0, "PresenterTypist", "Keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 300,
                                  200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        SetForegroundWindow(window_);
        SetFocus(window_);
        platform::user32::FlushPresenter();
        desk_ = std::make_unique<wq5::test::XDesktop>(server_.display());
        ASSERT_TRUE(desk_->ok());
        // Activated, the window has the display's focus, so the keys come to it.
        const unsigned long x = platform::user32::PresentedWindow(window_);
        ASSERT_TRUE(wq5::test::WaitUntil([&] { return desk_->FocusWindow() == x; }, std::chrono::seconds(10)))
            << "the display's focus is on " << desk_->FocusWindow();
        g_keys.clear();
    }
    void TearDown() override {
        desk_.reset();
        if (window_) DestroyWindow(window_);
        platform::user32::SetPresenterDisplay(nullptr);
    }

    // Types and pumps until `count` characters of the message arrived.
    void Await(size_t count, UINT message = WM_CHAR) {
        desk_->Sync();
        EXPECT_TRUE(PumpUntil([&] { return Characters(message).size() >= count; })) << Characters(message);
    }

    wq5::test::XvfbServer server_;
    HWND window_ = nullptr;
    std::unique_ptr<wq5::test::XDesktop> desk_;
};

TEST_F(PresenterKeys, PunctuationAndShiftedCharactersComeFromTheLayout) {
    const std::string path = "/home/a_b/House-1.dae;x=\"y\"";
    desk_->Type(path);
    Await(path.size());
    EXPECT_EQ(Characters(), path);
    // The keys' own virtual keys: letters, digits and the OEM keys where a US keyboard has them.
    struct Expect {
        size_t at; // the character's index in the path
        WPARAM vk;
    };
    const std::vector<KeyTold> downs = Downs();
    std::vector<WPARAM> vks;
    for (const KeyTold& k : downs)
        if (k.wParam != VK_SHIFT) vks.push_back(k.wParam);
    ASSERT_EQ(vks.size(), path.size());
    for (const Expect& e :
         {Expect{0, VK_OEM_2}, Expect{1, 'H'}, Expect{5, VK_OEM_2}, Expect{7, VK_OEM_MINUS}, Expect{10, 'H'},
          Expect{15, VK_OEM_MINUS}, Expect{16, '1'}, Expect{17, VK_OEM_PERIOD}, Expect{21, VK_OEM_1},
          Expect{23, VK_OEM_PLUS}, Expect{24, VK_OEM_7}})
        EXPECT_EQ(vks[e.at], e.vk) << "at " << e.at << " ('" << path[e.at] << "')";
    // The scan code of the key is in the message (the slash key's is 0x35).
    EXPECT_EQ((downs.front().lParam >> 16) & 0xFF, 0x35);
}

TEST_F(PresenterKeys, CharactersBeyondAsciiAndDeadKeys) {
    // A character no key of the layout has, and a dead key before a letter: UTF-8 bytes, the
    // accent alone as WM_DEADCHAR first.
    desk_->Type("\xC3\xA9\xE2\x82\xAC"); // é €
    Await(5);
    EXPECT_EQ(Characters(), "\xC3\xA9\xE2\x82\xAC");
    g_keys.clear();
    desk_->Key("dead_acute");
    desk_->Type("a");
    Await(2);
    EXPECT_EQ(Characters(WM_DEADCHAR), "\xC2\xB4");
    EXPECT_EQ(Characters(), "\xC3\xA1"); // á
    // A dead key before a letter it does not go with gives both.
    g_keys.clear();
    desk_->Key("dead_acute");
    desk_->Type("q");
    Await(3);
    EXPECT_EQ(Characters(), "\xC2\xB4q");
}

TEST_F(PresenterKeys, LockKeysNumericPadModifiersAndControl) {
    // Num Lock on: the pad's 1 is VK_NUMPAD0 + 1 and types "1"; off again, it is End and types nothing.
    desk_->Key("Num_Lock");
    desk_->Key("KP_1");
    Await(1);
    desk_->Key("Num_Lock");
    desk_->Key("KP_1");
    desk_->Key("Caps_Lock");
    desk_->Type("q");
    desk_->Key("Caps_Lock");
    desk_->Key("Shift_R+w");
    desk_->Key("ctrl+s");
    Await(4);
    EXPECT_EQ(Characters(), "1QW\x13");
    std::vector<KeyTold> pad;
    for (const KeyTold& k : Downs())
        if (k.wParam == static_cast<WPARAM>(VK_NUMPAD0 + 1) || k.wParam == VK_END) pad.push_back(k);
    ASSERT_EQ(pad.size(), 2u);
    EXPECT_EQ(pad[0].wParam, static_cast<WPARAM>(VK_NUMPAD0 + 1));
    EXPECT_TRUE(pad[0].numLock);
    EXPECT_EQ(pad[1].wParam, static_cast<WPARAM>(VK_END));
    EXPECT_FALSE(pad[1].numLock);
    EXPECT_FALSE(pad[1].lParam & (LPARAM{1} << 24)); // the pad's End is not the extended one
    bool sawCaps = false, sawRightShift = false, sawControl = false;
    for (const KeyTold& k : g_keys) {
        if (k.message == WM_CHAR && k.wParam == 'Q') sawCaps = k.capsLock;
        if (k.message == WM_KEYDOWN && k.wParam == 'W') sawRightShift = k.rightShift;
        if (k.message == WM_KEYDOWN && k.wParam == 'S') sawControl = k.control;
    }
    EXPECT_TRUE(sawCaps);
    EXPECT_TRUE(sawRightShift);
    EXPECT_TRUE(sawControl);
}

// --- The window manager's side

std::vector<UINT> g_managed;
LRESULT Managed(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_CLOSE || m == WM_MOVE || m == WM_SIZE || m == WM_ACTIVATE) g_managed.push_back(m);
    return DefWindowProcA(w, m, wp, lp);
}

std::string Property(Display* x, ::Window w, const char* name, Atom* type = nullptr) {
    Atom got = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    // Xlib hands 32-bit items out as longs.
    if (XGetWindowProperty(x, w, XInternAtom(x, name, False), 0, 4096, False, AnyPropertyType, &got, &format,
                           &count, &after, &data) == Success &&
        data)
        out.assign(reinterpret_cast<const char*>(data),
                   count * (format == 32 ? sizeof(long) : static_cast<unsigned long>(format / 8)));
    if (data) XFree(data);
    if (type) *type = got;
    return out;
}

// The presenter lets go of the display before the server goes, whatever the test did.
class PresenterManaged : public ::testing::Test {
protected:
    void TearDown() override { platform::user32::SetPresenterDisplay(nullptr); }
    wq5::test::XvfbServer server;
};

TEST_F(PresenterManaged, CaptionedWindowsAreTheManagersAndHearWhatItDoes) {
    if (server.display().empty()) GTEST_SKIP() << server.failure();
    ASSERT_TRUE(platform::user32::SetPresenterDisplay(server.display().c_str()));
    // The display is the monitor now.
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(work.right, 1280);
    EXPECT_EQ(work.bottom, 1024);
    WNDCLASSA wc{};
    wc.lpfnWndProc = Managed;
    wc.lpszClassName = "PresenterManaged";
    ASSERT_TRUE(RegisterClassA(&wc));
    const std::string title = "Gr\xC3\xB6\xC3\x9F"
                              "e \xE2\x80\x93 one";
    HWND framed = CreateWindowExA(0, "PresenterManaged", title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                                  80, 400, 300, nullptr, nullptr, nullptr, nullptr);
    HWND popup =
        CreateWindowExA(WS_EX_TOOLWINDOW, "PresenterManaged", "tip", WS_POPUP | WS_BORDER | WS_VISIBLE, 600,
                        80, 120, 40, nullptr, nullptr, nullptr, nullptr);
    platform::user32::FlushPresenter();
    Display* x = XOpenDisplay(server.display().c_str());
    ASSERT_NE(x, nullptr);
    const ::Window xf = platform::user32::PresentedWindow(framed),
                   xp = platform::user32::PresentedWindow(popup);
    ASSERT_NE(xf, 0u);
    ASSERT_NE(xp, 0u);
    XWindowAttributes a{};
    XGetWindowAttributes(x, xf, &a);
    EXPECT_FALSE(a.override_redirect);
    XGetWindowAttributes(x, xp, &a);
    EXPECT_TRUE(a.override_redirect); // the popup places itself
    // What a manager and a task bar read: the title in UTF-8, the class, the close protocol, and
    // no decorations of the manager's own (the caption is drawn with the window).
    EXPECT_EQ(Property(x, xf, "_NET_WM_NAME"), title);
    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(x, xf, &hint));
    EXPECT_STREQ(hint.res_name, "test_platform_user32");
    EXPECT_STREQ(hint.res_class, "Test_platform_user32");
    XFree(hint.res_name);
    XFree(hint.res_class);
    Atom* protocols = nullptr;
    int count = 0;
    ASSERT_TRUE(XGetWMProtocols(x, xf, &protocols, &count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(protocols[0], XInternAtom(x, "WM_DELETE_WINDOW", False));
    XFree(protocols);
    const std::string motif = Property(x, xf, "_MOTIF_WM_HINTS");
    ASSERT_EQ(motif.size(), 5 * sizeof(long));
    EXPECT_EQ(reinterpret_cast<const long*>(motif.data())[2], 0); // decorations
    SetWindowTextA(framed, "Two");
    platform::user32::FlushPresenter();
    EXPECT_EQ(Property(x, xf, "_NET_WM_NAME"), "Two");
    char* name = nullptr;
    ASSERT_TRUE(XFetchName(x, xf, &name));
    EXPECT_STREQ(name, "Two");
    XFree(name);

    // Moved and sized as a manager does: the window follows and is told.
    g_managed.clear();
    XMoveResizeWindow(x, xf, 220, 150, 500, 350);
    XSync(x, False);
    RECT r{};
    EXPECT_TRUE(PumpUntil([&] {
        GetWindowRect(framed, &r);
        return r.left == 220 && r.top == 150 && r.right == 720 && r.bottom == 500;
    }));
    EXPECT_NE(std::find(g_managed.begin(), g_managed.end(), WM_MOVE), g_managed.end());
    EXPECT_NE(std::find(g_managed.begin(), g_managed.end(), WM_SIZE), g_managed.end());
    // The window system's own moves are not told back as the manager's.
    MoveWindow(framed, 30, 40, 500, 350, TRUE);
    platform::user32::FlushPresenter();
    XSync(x, False);
    const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    PumpUntil([&] { return std::chrono::steady_clock::now() > settled; });
    GetWindowRect(framed, &r);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 40);

    // The manager's focus activates the window; the window system's activation gives the focus.
    HWND second = CreateWindowExA(0, "PresenterManaged", "second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 300,
                                  300, 200, nullptr, nullptr, nullptr, nullptr);
    SetActiveWindow(second);
    platform::user32::FlushPresenter();
    const ::Window xs = platform::user32::PresentedWindow(second);
    wq5::test::XDesktop desk(server.display());
    EXPECT_TRUE(wq5::test::WaitUntil([&] { return desk.FocusWindow() == xs; }, std::chrono::seconds(10)));
    XSetInputFocus(x, xf, RevertToParent, CurrentTime);
    XSync(x, False);
    EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == framed; }));

    // The close request is the close box's: WM_CLOSE, and the window goes.
    g_managed.clear();
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = xf;
    e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, xf, False, NoEventMask, &e);
    XSync(x, False);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(framed); }));
    EXPECT_NE(std::find(g_managed.begin(), g_managed.end(), WM_CLOSE), g_managed.end());
    XCloseDisplay(x);
    DestroyWindow(second);
    DestroyWindow(popup);
}

} // namespace
