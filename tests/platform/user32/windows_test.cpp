/*
 * Drives the window layer through its user32 calls and checks windows, messages, geometry,
 * enumeration order and thread ownership. The fixture registers one class whose procedure appends
 * selected messages to the shared g_log, and tests compare that log with the exact order expected.
 * SetUp empties the log and registers the class before each fixture test, so the class must not
 * survive from the test before. Tests clear the log again when only the messages of a later step
 * matter. The last two tests need no window and check registered message ids and system colours.
 */
#include "platform/user32/seams.h"
#include "platform/user32/user32.h"
#include "platform/win32/threads.h"

#include <gtest/gtest.h>

#include <future>

#include <string>
#include <thread>
#include <vector>

namespace {

// Every message a test window receives, as "name:window".
std::vector<std::string> g_log;

// An empty result doubles as the filter: LoggingProc leaves such messages out of the log. A
// message added here therefore changes the sequences that the tests expect.
std::string Name(UINT message) {
    switch (message) {
    case WM_NCCREATE:
        return "NCCREATE";
    case WM_CREATE:
        return "CREATE";
    case WM_DESTROY:
        return "DESTROY";
    case WM_NCDESTROY:
        return "NCDESTROY";
    case WM_MOVE:
        return "MOVE";
    case WM_SIZE:
        return "SIZE";
    default:
        return {};
    }
}

// Logs the life-cycle and geometry messages only.
LRESULT LoggingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!Name(message).empty())
        g_log.push_back(Name(message) + ":" + std::to_string(reinterpret_cast<uintptr_t>(window)));
    // Gives SendMessageA an answer that depends on both parameters, so 40 and 2 must come back as
    // 42.
    if (message == WM_USER) return static_cast<LRESULT>(wParam + lParam);
    if (message == WM_CREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // The creation parameter 1 is only a marker and is never dereferenced. An answer of -1 to
        // WM_CREATE makes CreateWindowExA give up the window and return null.
        if (cs->lpCreateParams == reinterpret_cast<void*>(1)) return -1; // refuse creation
    }
    // Logged messages still go on to the default procedure. WM_NCCREATE needs this, because a zero
    // answer to it would stop the creation.
    return DefWindowProcA(window, message, wParam, lParam);
}

class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = LoggingProc;
        wc.lpszClassName = "TestWindow";
        // A failed registration gives 0, which is below the bound, so a class left over from an
        // earlier test stops the test here.
        ASSERT_GE(RegisterClassA(&wc), kFirstRegisteredMessage);
    }
    // Creates a window from edges rather than a size: {10, 20, 60, 50} becomes a 50 by 30 window
    // at 10, 20. The position counts from the parent for a child. The class is spelled in lower
    // case although it was registered as "TestWindow", so each use also relies on class names
    // ignoring case.
    static HWND Make(DWORD style, HWND parent, RECT r = {0, 0, 100, 50}, void* param = nullptr) {
        return CreateWindowExA(0, "testwindow", "t", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                               parent, nullptr, nullptr, param);
    }
    static std::string Id(HWND h) { return std::to_string(reinterpret_cast<uintptr_t>(h)); }
};

TEST_F(WindowsTest, CreationAndDestructionSendTheirMessagesInOrder) {
    HWND top = Make(WS_POPUP, nullptr);
    ASSERT_TRUE(top);
    HWND child = Make(WS_CHILD, top);
    ASSERT_TRUE(child);
    // A window made with a size is told its size and place right after WM_CREATE.
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"NCCREATE:" + Id(top), "CREATE:" + Id(top), "SIZE:" + Id(top),
                                        "MOVE:" + Id(top), "NCCREATE:" + Id(child), "CREATE:" + Id(child),
                                        "SIZE:" + Id(child), "MOVE:" + Id(child)}));
    // Drops the creation messages, so that the next comparison sees the destruction alone.
    g_log.clear();
    EXPECT_TRUE(DestroyWindow(top));
    // WM_DESTROY travels from the parent down, while WM_NCDESTROY comes from the child up. The
    // parent thus still exists while its children are being taken apart.
    EXPECT_EQ(g_log, (std::vector<std::string>{"DESTROY:" + Id(top), "DESTROY:" + Id(child),
                                               "NCDESTROY:" + Id(child), "NCDESTROY:" + Id(top)}));
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(platform::user32::WindowCount(), 0u);
    EXPECT_FALSE(DestroyWindow(top));
    // The handle is already dead, so a second destruction fails and reports it through the last
    // error.
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

// The ranges of a window's own scroll bars go with it, also those of children and grandchildren
// destroyed with their parent, as do a scroll bar control's.
TEST_F(WindowsTest, DestroyedWindowsLeaveNoScrollBarRecord) {
    HWND top = Make(WS_POPUP | WS_VSCROLL, nullptr);
    ASSERT_TRUE(top);
    HWND child = Make(WS_CHILD | WS_VSCROLL | WS_HSCROLL, top);
    ASSERT_TRUE(child);
    HWND grandchild = Make(WS_CHILD | WS_HSCROLL, child);
    ASSERT_TRUE(grandchild);
    HWND control = CreateWindowExA(0, "ScrollBar", "", WS_CHILD | SBS_VERT, 0, 0, 10, 40, child, nullptr,
                                   nullptr, nullptr);
    ASSERT_TRUE(control);
    // The mask takes over the range 0 to 40 and the position 7. The page and the tracking position
    // are in the structure but not selected.
    SCROLLINFO range{sizeof range, SIF_RANGE | SIF_POS, 0, 40, 0, 7, 0};
    SetScrollInfo(top, SB_VERT, &range, FALSE);
    SetScrollInfo(child, SB_VERT, &range, FALSE);
    SetScrollInfo(child, SB_HORZ, &range, FALSE);
    SetScrollInfo(grandchild, SB_HORZ, &range, FALSE);
    SetScrollInfo(control, SB_CTL, &range, FALSE);
    EXPECT_EQ(GetScrollPos(child, SB_VERT), 7);
    // These counts show that the records existed, without which the zeros after the destruction
    // would prove nothing. The child has two because its vertical and horizontal bars are kept
    // apart.
    ASSERT_EQ(platform::user32::ScrollBarRecords(top), 1u);
    ASSERT_EQ(platform::user32::ScrollBarRecords(child), 2u);
    ASSERT_EQ(platform::user32::ScrollBarRecords(grandchild), 1u);
    ASSERT_EQ(platform::user32::ScrollBarRecords(control), 1u);
    ASSERT_TRUE(DestroyWindow(top));
    EXPECT_FALSE(IsWindow(child));
    // The handles are dead by now and serve only as keys for the lookup.
    EXPECT_EQ(platform::user32::ScrollBarRecords(top), 0u);
    EXPECT_EQ(platform::user32::ScrollBarRecords(child), 0u);
    EXPECT_EQ(platform::user32::ScrollBarRecords(grandchild), 0u);
    EXPECT_EQ(platform::user32::ScrollBarRecords(control), 0u);
}

TEST_F(WindowsTest, ClassAtomsOfUnregisteredClassesAreTakenAgain) {
    // More registrations than there are class atoms, each class unregistered again, while one
    // class stays registered: none may fail, and none may get the kept class's atom.
    WNDCLASSA kept{};
    kept.lpfnWndProc = LoggingProc;
    kept.lpszClassName = "KeptClass";
    const ATOM keptAtom = RegisterClassA(&kept);
    ASSERT_NE(keptAtom, 0);
    // String atoms on Windows run from 0xC000 to 0xFFFF, which is 16384 values, so 20000 passes
    // must come round to numbers used before.
    for (int i = 0; i < 20000; ++i) {
        const std::string name = "Cycle" + std::to_string(i);
        WNDCLASSA wc{};
        wc.lpfnWndProc = LoggingProc;
        wc.lpszClassName = name.c_str();
        const ATOM atom = RegisterClassA(&wc);
        ASSERT_NE(atom, 0) << "registration " << i;
        // Coming round must step over the atom that is still in use, or two registered classes
        // would share a number.
        ASSERT_NE(atom, keptAtom) << "registration " << i;
        ASSERT_TRUE(UnregisterClassA(name.c_str(), nullptr)) << "registration " << i;
    }
    EXPECT_TRUE(UnregisterClassA("KeptClass", nullptr));
}

TEST_F(WindowsTest, RefusedCreationLeavesNoWindow) {
    // The parameter 1 makes LoggingProc refuse WM_CREATE, after the window has already received
    // WM_NCCREATE. The count below shows that the half-made window is taken back.
    EXPECT_EQ(Make(WS_POPUP, nullptr, {0, 0, 1, 1}, reinterpret_cast<void*>(1)), nullptr);
    EXPECT_EQ(platform::user32::WindowCount(), 0u);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    EXPECT_EQ(Make(WS_CHILD, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);
    WNDCLASSA wc{};
    wc.lpfnWndProc = LoggingProc;
    // Differs from the class of SetUp only in case, so it counts as the same name.
    wc.lpszClassName = "TESTWINDOW";
    EXPECT_EQ(RegisterClassA(&wc), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
}

TEST_F(WindowsTest, SendMessageCallsTheProcedureAndReturnsItsAnswer) {
    HWND w = Make(WS_POPUP, nullptr);
    EXPECT_EQ(SendMessageA(w, WM_USER, 40, 2), 42);
    // A result of 0 is also a valid answer from a procedure, so the last error is what tells the
    // bad handle apart.
    EXPECT_EQ(SendMessageA(reinterpret_cast<HWND>(0x4), WM_USER, 1, 1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    DestroyWindow(w);
}

TEST_F(WindowsTest, RectanglesOfChildrenAreRelativeToTheirParent) {
    HWND top = Make(WS_POPUP, nullptr, {100, 200, 500, 400});
    HWND child = Make(WS_CHILD, top, {10, 20, 60, 50});
    HWND grandchild = Make(WS_CHILD, child, {1, 2, 11, 12});
    RECT r;
    ASSERT_TRUE(GetWindowRect(grandchild, &r));
    // Offsets add up through the parents: 100 + 10 + 1 = 111 across and 200 + 20 + 2 = 222 down.
    // The window is 10 by 10, which puts the far corner at 121, 232.
    EXPECT_EQ(r.left, 111);
    EXPECT_EQ(r.top, 222);
    EXPECT_EQ(r.right, 121);
    EXPECT_EQ(r.bottom, 232);
    // A client rectangle starts at 0, 0 wherever the window is, so right and bottom are its size:
    // 60 - 10 = 50 and 50 - 20 = 30.
    ASSERT_TRUE(GetClientRect(child, &r));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 50);
    EXPECT_EQ(r.bottom, 30);
    g_log.clear();
    ASSERT_TRUE(MoveWindow(top, 0, 0, 640, 480, TRUE));
    // Both place and size change, from 400 by 200 at 100, 200. The move is told before the size
    // here, the reverse of the order at creation.
    EXPECT_EQ(g_log, (std::vector<std::string>{"MOVE:" + Id(top), "SIZE:" + Id(top)}));
    ASSERT_TRUE(GetClientRect(top, &r));
    EXPECT_EQ(r.right, 640);
    EXPECT_EQ(r.bottom, 480);
    EXPECT_FALSE(GetClientRect(reinterpret_cast<HWND>(0x8), &r));
    DestroyWindow(top);
}

TEST_F(WindowsTest, DesktopCoversThePrimaryMonitorAndParentsTopLevelWindows) {
    // The flag at the end marks the primary monitor. It is second in the list and the other lies
    // at negative coordinates, so neither the first entry nor the joined area would give 2560 by
    // 1440.
    platform::user32::SetMonitors({{{-1280, 0, 0, 1024}, {}, false}, {{0, 0, 2560, 1440}, {}, true}});
    HWND desktop = GetDesktopWindow();
    EXPECT_EQ(desktop, GetDesktopWindow());
    RECT r;
    ASSERT_TRUE(GetClientRect(desktop, &r));
    EXPECT_EQ(r.right, 2560);
    EXPECT_EQ(r.bottom, 1440);
    EXPECT_FALSE(DestroyWindow(desktop));
    HWND top = Make(WS_POPUP, nullptr);
    // Without WS_CHILD the window given as parent becomes the owner. The new window stays a
    // top-level one, which is why the desktop lists both below.
    HWND owned = Make(WS_POPUP, top);
    EXPECT_EQ(GetParent(owned), top); // the owner
    std::vector<HWND> children;
    EnumChildWindows(
        desktop,
        [](HWND h, LPARAM p) {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    // The window made last is topmost and comes first.
    EXPECT_EQ(children, (std::vector<HWND>{owned, top}));
    DestroyWindow(top);
    EXPECT_FALSE(IsWindow(owned)); // owned windows go with their owner
}

TEST_F(WindowsTest, DefaultPlacementCascadesOverTheWorkAreaOfThePrimaryMonitor) {
    // Three quarters of the work area, 26 pixels apart from its corner, and back to the first
    // place once the next window would reach past the work area (here its bottom, at the tenth).
    platform::user32::SetMonitors(
        {{{-1280, 0, 0, 1024}, {}, false}, {{0, 0, 1600, 1000}, {0, 40, 1600, 1000}, true}});
    std::vector<HWND> made;
    std::vector<RECT> rects;
    for (int i = 0; i < 10; ++i) {
        made.push_back(CreateWindowExA(0, "testwindow", "t", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr,
                                       nullptr));
        RECT r;
        GetWindowRect(made.back(), &r);
        rects.push_back(r);
    }
    // The work area is 1600 by 960, since its top is at 40, and three quarters of it is 1200 by
    // 720.
    EXPECT_EQ(rects[0].left, 26);
    EXPECT_EQ(rects[0].top, 40 + 26);
    EXPECT_EQ(rects[0].right - rects[0].left, 1200);
    EXPECT_EQ(rects[0].bottom - rects[0].top, 720);
    EXPECT_EQ(rects[1].left, 52);
    // The ninth window starts at 40 + 234 = 274 and ends at 994, still inside 1000. A tenth step
    // would end at 40 + 260 + 720 = 1020, so that window returns to the first place.
    EXPECT_EQ(rects[8].top, 40 + 9 * 26);
    EXPECT_LE(rects[8].bottom, 1000);
    EXPECT_EQ(rects[9].left, 26);
    EXPECT_EQ(rects[9].top, 40 + 26);
    // A size given is kept; a child at CW_USEDEFAULT is at its parent's corner with no size.
    HWND sized = CreateWindowExA(0, "testwindow", "t", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 300,
                                 200, nullptr, nullptr, nullptr, nullptr);
    RECT r;
    GetWindowRect(sized, &r);
    EXPECT_EQ(r.right - r.left, 300);
    HWND child = CreateWindowExA(0, "testwindow", "t", WS_CHILD, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, sized, nullptr, nullptr, nullptr);
    GetClientRect(child, &r);
    EXPECT_EQ(r.right, 0);
    DestroyWindow(sized);
    for (HWND h : made)
        DestroyWindow(h);
}

TEST_F(WindowsTest, EnumerationsListTopmostFirstAndStopOnFalse) {
    HWND a = Make(WS_POPUP, nullptr);
    HWND b = Make(WS_POPUP, nullptr);
    HWND a1 = Make(WS_CHILD, a);
    HWND a2 = Make(WS_CHILD, a);
    HWND a21 = Make(WS_CHILD, a2);
    // Carries the results and the stopping point through the LPARAM, because a callback without
    // captures has no other access to the test's locals.
    struct Seen {
        std::vector<HWND> windows;
        size_t stopAfter = 100;
    };
    auto collect = [](HWND h, LPARAM p) -> BOOL {
        auto* seen = reinterpret_cast<Seen*>(p);
        seen->windows.push_back(h);
        // The window is stored before the limit is checked, so a limit of 1 still records one
        // window and then answers FALSE.
        return seen->windows.size() < seen->stopAfter;
    };
    Seen top;
    EXPECT_TRUE(EnumWindows(collect, reinterpret_cast<LPARAM>(&top)));
    EXPECT_EQ(top.windows, (std::vector<HWND>{b, a}));
    Seen children;
    EXPECT_TRUE(EnumChildWindows(a, collect, reinterpret_cast<LPARAM>(&children)));
    // The walk goes depth first: a2 is above a1, and its own child a21 comes before the next
    // sibling.
    EXPECT_EQ(children.windows, (std::vector<HWND>{a2, a21, a1}));
    Seen stopped;
    stopped.stopAfter = 1;
    // The enumeration hands on the callback's FALSE, so a caller can tell an early stop from a
    // full walk.
    EXPECT_FALSE(EnumChildWindows(a, collect, reinterpret_cast<LPARAM>(&stopped)));
    EXPECT_EQ(stopped.windows, (std::vector<HWND>{a2}));
    DestroyWindow(a);
    DestroyWindow(b);
}

TEST_F(WindowsTest, WindowsKnowTheirThreadAndProcess) {
    HWND mine = Make(WS_POPUP, nullptr);
    HWND other = nullptr;
    DWORD otherThread = 0;
    // The first promise tells the test that the window exists. The second holds the owning thread
    // alive during the checks, because its windows go when it ends.
    std::promise<void> made, checked;
    std::thread owner([&] {
        other = Make(WS_POPUP, nullptr);
        otherThread = GetCurrentThreadId();
        // Set only after the handle and thread id are written, which makes both readable in the
        // test's thread once its wait returns.
        made.set_value();
        checked.get_future().wait();
    });
    made.get_future().wait();
    DWORD pid = 0;
    EXPECT_EQ(GetWindowThreadProcessId(mine, &pid), GetCurrentThreadId());
    EXPECT_EQ(pid, GetCurrentProcessId());
    // Makes the window appear to belong to another process, while its thread id stays the real
    // one.
    platform::user32::SetWindowProcessId(other, 4242);
    EXPECT_EQ(GetWindowThreadProcessId(other, &pid), otherThread);
    EXPECT_EQ(pid, 4242u);
    // The process id is optional, and a bad handle is told by a thread id of 0.
    EXPECT_EQ(GetWindowThreadProcessId(reinterpret_cast<HWND>(0xC), nullptr), 0u);
    // Another thread's window is not destroyed from here; it goes when its thread ends.
    EXPECT_FALSE(DestroyWindow(other));
    // Must come before the join, or the two threads would wait for each other forever.
    checked.set_value();
    owner.join();
    EXPECT_FALSE(IsWindow(other));
    DestroyWindow(mine);
}

// Registered ids are shared by the whole process: the same name gives the same number in any case
// and from another thread, and an empty or null name gives 0.
TEST(RegisteredMessages, SameNameSameIdAcrossCaseAndThreads) {
    const UINT a = RegisterWindowMessageA("wmTestRegisteredMessageA");
    const UINT b = RegisterWindowMessageA("wmTestRegisteredMessageB");
    EXPECT_GE(a, kFirstRegisteredMessage);
    EXPECT_GE(b, kFirstRegisteredMessage);
    EXPECT_NE(a, b);
    EXPECT_EQ(RegisterWindowMessageA("WMTESTREGISTEREDMESSAGEA"), a);
    UINT fromThread = 0;
    // Joining at once guarantees that the thread has written its result before the comparison.
    std::thread([&] { fromThread = RegisterWindowMessageA("wmTestRegisteredMessageB"); }).join();
    EXPECT_EQ(fromThread, b);
    EXPECT_EQ(RegisterWindowMessageA(""), 0u);
    EXPECT_EQ(RegisterWindowMessageA(nullptr), 0u);
}

TEST(SystemColors, DefaultScheme) {
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 120, 215));
    // An index outside the colour table gives 0, which is the same value as black, so the result
    // alone does not show an error.
    EXPECT_EQ(GetSysColor(-1), 0u);
    EXPECT_EQ(GetSysColor(31), 0u);
}

} // namespace
