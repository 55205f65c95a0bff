// Queues, sends, timers, hooks, focus, capture and clicks.
#include "platform/testing/driver/driver.h"
#include "platform/testing/seams.h"
#include "platform/user32/seams.h"
#include "platform/user32/user32.h"
#include "platform/win32/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Equality compares all five fields, so an expected entry must also name the thread the procedure
// ran on.
struct Entry {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD thread;
    bool operator==(const Entry&) const = default;
};

// Guards the log, which two threads write when a test runs a second message loop. Record also
// reads g_watched under it; tests set that list before they start another thread.
std::mutex g_mutex;
std::vector<Entry> g_log;
std::vector<UINT> g_watched; // messages the procedure records

// Stores the id of the thread that runs the procedure, not of the sender. The lock is released on
// return, before Proc sends anything further; held across a nested send, it would be locked twice
// by the same thread.
void Record(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    std::lock_guard lock(g_mutex);
    if (std::find(g_watched.begin(), g_watched.end(), m) != g_watched.end())
        g_log.push_back({w, m, wp, lp, GetCurrentThreadId()});
}

// Returns a copy, so a test can go on sending messages while it examines an earlier state.
std::vector<Entry> Log() {
    std::lock_guard lock(g_mutex);
    return g_log;
}

void ClearLog() {
    std::lock_guard lock(g_mutex);
    g_log.clear();
}

// WM_USER + 1 answers wParam * 2; WM_USER + 2 sends WM_USER + 1 to the window in lParam and adds
// one to its answer (a send into another thread and back).
LRESULT Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    // Recording comes before any nested send, so the outer message stands ahead of the inner one
    // in the log.
    Record(w, m, wp, lp);
    if (m == WM_USER + 1) return static_cast<LRESULT>(wp * 2);
    // With wParam 5 the inner send answers 10 and this one 11.
    if (m == WM_USER + 2) return SendMessageA(reinterpret_cast<HWND>(lp), WM_USER + 1, wp, 0) + 1;
    return DefWindowProcA(w, m, wp, lp);
}

class Messages : public ::testing::Test {
protected:
    // The log and the watch list are globals, so they are emptied for each test. A test that wants
    // entries must then set g_watched itself, since an empty list records nothing. The clock
    // starts at 1000, which the timer test relies on for its absolute times.
    void SetUp() override {
        ClearLog();
        g_watched.clear();
        for (const char* name : {"MsgTest", "MsgTestDbl"}) {
            WNDCLASSA wc{};
            wc.lpfnWndProc = Proc;
            wc.lpszClassName = name;
            // The two classes share everything but this style, so a difference in double clicks
            // can only come from CS_DBLCLKS.
            wc.style = std::string(name) == "MsgTestDbl" ? CS_DBLCLKS : 0;
            wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
            ASSERT_TRUE(RegisterClassA(&wc));
        }
        platform::testing::SetTicks(1000);
    }
    // The rectangle holds edges, not a size: the default {100, 100, 300, 250} gives a window of
    // 200 by 150.
    static HWND Top(RECT r = {100, 100, 300, 250}, const char* cls = "MsgTest",
                    DWORD style = WS_POPUP | WS_VISIBLE) {
        return CreateWindowExA(0, cls, "", style, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr,
                               nullptr, nullptr, nullptr);
    }
    // The rectangle is relative to the parent's client area, again given as edges.
    static HWND Child(HWND parent, RECT r, const char* cls = "MsgTest") {
        return CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, parent, nullptr, nullptr, nullptr);
    }
    // Throws away what is queued without dispatching it. PM_REMOVE does not take WM_PAINT away
    // while the window has an invalid area, so without ValidateRect this loop would never end.
    static void Drain() {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            if (m.message == WM_PAINT) ValidateRect(m.hwnd, nullptr);
    }
};

TEST_F(Messages, PostedMessagesComeInOrderThroughTheFilters) {
    HWND a = Top();
    HWND b = Top({300, 100, 400, 200});
    HWND aChild = Child(a, {0, 0, 10, 10});
    Drain();
    struct Case {
        const char* name;
        HWND filter;
        UINT min, max;
        std::vector<UINT> expected;
    };
    // A filter of -1 asks for messages that belong to no window, as PostThreadMessageA posts them.
    const HWND threadOnly = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));
    const std::vector<Case> cases = {
        {"everything, in posting order", nullptr, 0, 0, {WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_USER + 4}},
        {"one window and its descendants", a, 0, 0, {WM_USER + 1, WM_USER + 4}},
        {"only the other window", b, 0, 0, {WM_USER + 2}},
        {"only thread messages", threadOnly, 0, 0, {WM_USER + 3}},
        {"a range of message ids", nullptr, WM_USER + 2, WM_USER + 3, {WM_USER + 2, WM_USER + 3}},
        {"a window and a range together", a, WM_USER + 4, WM_USER + 9, {WM_USER + 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous filter left behind: the case for window b takes only WM_USER +
        // 2 and leaves three messages in the queue.
        Drain();
        PostMessageA(a, WM_USER + 1, 0, 0);
        PostMessageA(b, WM_USER + 2, 0, 0);
        PostThreadMessageA(GetCurrentThreadId(), WM_USER + 3, 0, 0);
        // Goes to the child, so the filter on window a finds it only if descendants are included.
        PostMessageA(aChild, WM_USER + 4, 0, 0);
        std::vector<UINT> got;
        MSG m;
        while (PeekMessageA(&m, c.filter, c.min, c.max, PM_REMOVE))
            if (m.message >= WM_USER) got.push_back(m.message);
        EXPECT_EQ(got, c.expected);
    }
    // A message to a window that is gone fails; to a thread without a queue too.
    DestroyWindow(b);
    // The handle in b is stale by now, and the post must report that instead of queueing.
    EXPECT_FALSE(PostMessageA(b, WM_USER, 0, 0));
    EXPECT_FALSE(PostThreadMessageA(0x7FFFFFF0, WM_USER, 0, 0));
    DestroyWindow(a);
}

TEST_F(Messages, PeekWithoutRemovingLeavesTheMessage) {
    HWND w = Top();
    Drain();
    PostMessageA(w, WM_USER + 7, 1, 2);
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER + 7u);
    // A second look finds the same message again, and only PM_REMOVE below takes it; the last peek
    // then finds nothing.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER + 7u);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, 1u);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    DestroyWindow(w);
}

TEST_F(Messages, QuitComesAfterThePostedMessagesAndOnlyToThreadFilters) {
    HWND w = Top();
    Drain();
    PostMessageA(w, WM_USER, 0, 0);
    PostQuitMessage(7);
    MSG m{};
    EXPECT_FALSE(PeekMessageA(&m, w, WM_QUIT, WM_QUIT, PM_NOREMOVE)); // a window filter never sees it
    // GetMessageA answers FALSE for WM_QUIT alone, which carries the exit code 7 in wParam. The
    // posted WM_USER has to come out first.
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), TRUE);
    EXPECT_EQ(m.message, WM_USER);
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), FALSE);
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)); // taken once
    DestroyWindow(w);
}

TEST_F(Messages, ThePumpTakesPostedThenInputThenPaintThenTimers) {
    HWND w = Top();
    Drain();
    // The four sources are set up in the reverse of the expected order, so the result can only
    // come from the pump's priorities. The timer of 50 is already due after 60 ticks.
    SetTimer(w, 1, 50, nullptr);
    platform::testing::AdvanceTicks(60);
    InvalidateRect(w, nullptr, TRUE);
    platform::user32::InjectMouseMove({150, 150});
    PostMessageA(w, WM_USER, 0, 0);
    std::vector<UINT> order;
    MSG m;
    while (order.size() < 4 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(m.message);
        // Dispatching matters for WM_PAINT: the default procedure validates the window. Otherwise
        // the paint message would come back and the timer would never get its turn.
        DispatchMessageA(&m);
        if (m.message == WM_TIMER) KillTimer(w, 1);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_MOUSEMOVE, WM_PAINT, WM_TIMER}));
    DestroyWindow(w);
}

TEST_F(Messages, SendsCrossThreadsAndComeBackWhileWaiting) {
    g_watched = {WM_USER + 1, WM_USER + 2};
    HWND mine = Top();
    // A window belongs to the thread that creates it, so the other thread makes its own and hands
    // the handle over. Waiting on the future keeps this thread from sending before the window
    // exists.
    std::promise<HWND> made;
    std::atomic<bool> stop{false};
    std::thread other([&] {
        HWND w = Top({400, 100, 500, 200});
        made.set_value(w);
        MSG m;
        while (!stop) {
            if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            } else {
                WaitMessage();
            }
        }
        // Only the thread that created a window may destroy it, so this happens here and not after
        // the join.
        DestroyWindow(w);
    });
    HWND theirs = made.get_future().get();
    // Asked while the window still exists, for comparison with the log below.
    const DWORD theirThread = GetWindowThreadProcessId(theirs, nullptr);
    // The answer comes back; the procedure ran on the window's own thread.
    EXPECT_EQ(SendMessageA(theirs, WM_USER + 1, 21, 0), 42);
    // Their procedure sends back to a window of this thread while this thread waits.
    EXPECT_EQ(SendMessageA(theirs, WM_USER + 2, 5, reinterpret_cast<LPARAM>(mine)), 11);
    // Three entries are expected: WM_USER + 1 and WM_USER + 2 on the other thread, then the nested
    // WM_USER + 1 on this one. The copy is taken before the next send adds two more.
    const std::vector<Entry> log = Log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].thread, theirThread);
    EXPECT_EQ(log[1].message, WM_USER + 2u);
    EXPECT_EQ(log[2].window, mine);
    EXPECT_EQ(log[2].thread, GetCurrentThreadId());
    // Re-entrant on one thread: a send inside a procedure is a plain call.
    EXPECT_EQ(SendMessageA(mine, WM_USER + 2, 3, reinterpret_cast<LPARAM>(mine)), 7);
    // The flag is set before the post that wakes WaitMessage. The other way round, the thread
    // could take WM_NULL, still see stop as false and go back to sleep, and join would wait
    // forever.
    stop = true;
    PostMessageA(theirs, WM_NULL, 0, 0);
    other.join();
    // The thread took its window with it: sends to it fail.
    EXPECT_FALSE(IsWindow(theirs));
    // An answer of 0 could also come from a procedure, so the last error is what shows that the
    // send failed.
    EXPECT_EQ(SendMessageA(theirs, WM_USER + 1, 1, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    DestroyWindow(mine);
}

TEST_F(Messages, TimersFireInOrderAsTheClockAdvances) {
    g_watched = {WM_TIMER};
    HWND w = Top();
    Drain();
    // The timer callback is a plain function pointer, so its lambda cannot capture; it reaches
    // this list because it is static. That also means it must be cleared by hand.
    static std::vector<std::pair<UINT_PTR, DWORD>> threadFires;
    threadFires.clear();
    SetTimer(w, 1, 100, nullptr);
    SetTimer(w, 2, 250, nullptr);
    // Without a window the id passed in is ignored and a new one is returned, which is needed to
    // kill the timer later.
    const UINT_PTR t = SetTimer(
        nullptr, 0, 150, [](HWND, UINT, UINT_PTR id, DWORD time) { threadFires.emplace_back(id, time); });
    ASSERT_NE(t, 0u);
    std::vector<std::pair<WPARAM, DWORD>> fires;
    platform::testing::AdvanceClock(500);
    for (const Entry& e : Log())
        fires.emplace_back(e.wParam, 0);
    // Window timers: 1 at 100, 200, 300, 400, 500; 2 at 250, 500 — in due order.
    std::vector<WPARAM> ids;
    for (const auto& f : fires)
        ids.push_back(f.first);
    // At 500 both timers are due, and timer 1 is expected before timer 2.
    EXPECT_EQ(ids, (std::vector<WPARAM>{1, 1, 2, 1, 1, 1, 2}));
    // The clock ran from 1000 to 1500, so the period of 150 fits three times: at 1150, 1300 and
    // 1450. The next would be 1600.
    ASSERT_EQ(threadFires.size(), 3u);
    EXPECT_EQ(threadFires[0].second, 1150u);
    EXPECT_EQ(threadFires[2].second, 1450u);
    // Replacing a timer starts its period again; a killed one stays quiet.
    ClearLog();
    // Set at 1500 with a period of 300, timer 1 is due at 1800. At 1750 the log must still be
    // empty, though the old period of 100 would have fired at 1600; the last 50 ticks bring
    // exactly one message.
    SetTimer(w, 1, 300, nullptr);
    KillTimer(w, 2);
    KillTimer(nullptr, t);
    platform::testing::AdvanceClock(250);
    EXPECT_TRUE(Log().empty());
    platform::testing::AdvanceClock(50);
    EXPECT_EQ(Log().size(), 1u);
    // Killing a timer that is already gone reports failure.
    EXPECT_FALSE(KillTimer(w, 2));
    DestroyWindow(w);
}

TEST_F(Messages, HooksSeeSentAndTakenMessagesAndCanRefuse) {
    HWND w = Top();
    Drain();
    // Hook procedures cannot capture either, so the list and the handles they pass to
    // CallNextHookEx are static.
    static std::vector<std::string> seen;
    static HHOOK first, second;
    seen.clear();
    first = SetWindowsHookExA(
        WH_CALLWNDPROC,
        [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
            const auto* c = reinterpret_cast<const CWPSTRUCT*>(lp);
            if (c->message == WM_USER + 1) seen.push_back("first:" + std::to_string(wp));
            return CallNextHookEx(first, code, wp, lp);
        },
        nullptr, GetCurrentThreadId());
    second = SetWindowsHookExA(
        WH_CALLWNDPROC,
        [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
            const auto* c = reinterpret_cast<const CWPSTRUCT*>(lp);
            if (c->message == WM_USER + 1) seen.push_back("second");
            // The newest hook runs first and must pass the call on, or the first hook would not
            // hear the message.
            return CallNextHookEx(second, code, wp, lp);
        },
        nullptr, GetCurrentThreadId());
    // The hooks only watch: the window still answers 4 * 2.
    EXPECT_EQ(SendMessageA(w, WM_USER + 1, 4, 0), 8);
    EXPECT_EQ(seen, (std::vector<std::string>{"second", "first:1"})); // newest first; sent by this thread
    UnhookWindowsHookEx(second);
    UnhookWindowsHookEx(first);
    seen.clear();
    SendMessageA(w, WM_USER + 1, 4, 0);
    EXPECT_TRUE(seen.empty());

    // WH_GETMESSAGE may change what the pump answers.
    HHOOK get = SetWindowsHookExA(
        WH_GETMESSAGE,
        [](int, WPARAM, LPARAM lp) -> LRESULT {
            // lp points at the message about to be handed to the caller, so a change here shows up
            // in what PeekMessageA returns.
            auto* m = reinterpret_cast<MSG*>(lp);
            if (m->message == WM_USER + 5) m->wParam = 99;
            return 0;
        },
        nullptr, 0);
    PostMessageA(w, WM_USER + 5, 1, 0);
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_USER + 5, WM_USER + 5, PM_REMOVE));
    EXPECT_EQ(m.wParam, 99u);
    UnhookWindowsHookEx(get);

    // WH_CBT refuses a creation and a focus change.
    HHOOK cbt = SetWindowsHookExA(
        WH_CBT,
        [](int code, WPARAM, LPARAM) -> LRESULT { return code == HCBT_CREATEWND || code == HCBT_SETFOCUS; },
        nullptr, 0);
    // A nonzero answer to HCBT_CREATEWND makes the creation fail with a null handle.
    EXPECT_EQ(Top(), nullptr);
    // The focus is compared with whatever it was before, so the test does not depend on which
    // window had it.
    HWND before = GetFocus();
    SetFocus(w);
    EXPECT_EQ(GetFocus(), before);
    UnhookWindowsHookEx(cbt);
    EXPECT_NE(Top(), nullptr);

    // WH_MSGFILTER hears the modal loops' CallMsgFilter.
    HHOOK filter = SetWindowsHookExA(
        WH_MSGFILTER, [](int code, WPARAM, LPARAM) -> LRESULT { return code == MSGF_DIALOGBOX; }, nullptr, 0);
    MSG probe{w, WM_KEYDOWN, VK_TAB, 0, 0, {}};
    // The hook's answer comes back through CallMsgFilterA: nonzero for the dialog code, zero for
    // the menu code.
    EXPECT_TRUE(CallMsgFilterA(&probe, MSGF_DIALOGBOX));
    EXPECT_FALSE(CallMsgFilterA(&probe, MSGF_MENU));
    EXPECT_TRUE(UnhookWindowsHookEx(filter));
    // The handle is used up by the first call, so unhooking twice fails.
    EXPECT_FALSE(UnhookWindowsHookEx(filter));
    DestroyWindow(w);
}

TEST_F(Messages, FocusMovesWithItsMessagesAndLeavesWithTheWindow) {
    g_watched = {WM_SETFOCUS, WM_KILLFOCUS, WM_ACTIVATE};
    // Created hidden and shown once the children exist; the activation messages this causes are
    // cleared before the focus is moved.
    HWND top = Top({0, 0, 200, 200}, "MsgTest", WS_POPUP);
    HWND a = Child(top, {0, 0, 50, 50});
    HWND b = Child(top, {60, 0, 110, 50});
    ShowWindow(top, SW_SHOW);
    ClearLog();
    SetFocus(a);
    EXPECT_EQ(GetFocus(), a);
    EXPECT_EQ(GetActiveWindow(), top);
    SetFocus(b);
    // The last two entries are checked from the end, as the first SetFocus may log more than one
    // message. The loser is told first and each message names the other window in wParam.
    const std::vector<Entry> log = Log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[log.size() - 2],
              (Entry{a, WM_KILLFOCUS, reinterpret_cast<WPARAM>(b), 0, GetCurrentThreadId()}));
    EXPECT_EQ(log[log.size() - 1],
              (Entry{b, WM_SETFOCUS, reinterpret_cast<WPARAM>(a), 0, GetCurrentThreadId()}));
    // Disabling the focused window takes the focus away without giving it to a sibling.
    EnableWindow(b, FALSE);
    EXPECT_EQ(GetFocus(), nullptr);
    // The focus is put on a first, so that destroying a is what removes it.
    SetFocus(a);
    DestroyWindow(a);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_FALSE(IsWindow(a));
    DestroyWindow(top);
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

// A window that takes capture back whenever it loses it.
LRESULT Stubborn(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    Record(w, m, wp, lp);
    // lParam names the window that gains the capture. It is null after a plain release, and this
    // window asks for the capture back then too.
    if (m == WM_CAPTURECHANGED && reinterpret_cast<HWND>(lp) != w) SetCapture(w);
    return DefWindowProcA(w, m, wp, lp);
}

TEST_F(Messages, CaptureChangesTellTheLoserOnce) {
    g_watched = {WM_CAPTURECHANGED, WM_LBUTTONDOWN, WM_MOUSEMOVE};
    HWND a = Top({0, 0, 100, 100});
    HWND b = Top({200, 0, 300, 100});
    // SetCapture returns the previous holder: none at first, then a.
    EXPECT_EQ(SetCapture(a), nullptr);
    EXPECT_EQ(SetCapture(b), a);
    EXPECT_EQ(ReleaseCapture(), TRUE);
    const std::vector<Entry> log = Log();
    ASSERT_EQ(log.size(), 2u);
    // The loser learns the new holder from lParam: b when a lost it, and 0 when b released it.
    EXPECT_EQ(log[0], (Entry{a, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(b), GetCurrentThreadId()}));
    EXPECT_EQ(log[1], (Entry{b, WM_CAPTURECHANGED, 0, 0, GetCurrentThreadId()}));
    // Mouse input goes to the capture window, in its client coordinates, wherever the cursor is.
    SetCapture(a);
    ClearLog();
    // The point lies over b, yet a gets the click. Its client area starts at the screen's origin,
    // so x stays 250, well beyond its width of 100.
    platform::user32::InjectMouseButton(0, true, {250, 50});
    platform::testing::PumpUntilIdle();
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].window, a);
    EXPECT_EQ(Log()[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(GET_X_LPARAM(Log()[0].lParam), 250);
    platform::user32::InjectMouseButton(0, false, {250, 50});
    ReleaseCapture();

    // Two windows that both take capture back inside WM_CAPTURECHANGED: no endless round.
    SetWindowLongPtrA(a, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Stubborn));
    SetWindowLongPtrA(b, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Stubborn));
    SetCapture(a);
    ClearLog();
    SetCapture(b);
    // Each window may be told at most once. Which of them ends up with the capture is left open.
    EXPECT_LE(Log().size(), 2u);
    EXPECT_TRUE(GetCapture() == a || GetCapture() == b);
    ReleaseCapture();
    DestroyWindow(a);
    DestroyWindow(b);
}

TEST_F(Messages, DoubleClicksNeedTheClassTimeAndDistance) {
    g_watched = {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK};
    struct Case {
        const char* name;
        const char* cls;
        uint32_t delay;
        int dx;
        UINT second;
    };
    // The limits count as inside: 500 ticks still make a double click and 501 do not; two pixels
    // do and three do not.
    const std::vector<Case> cases = {
        {"quick and in place", "MsgTestDbl", 100, 0, WM_LBUTTONDBLCLK},
        {"at the time limit", "MsgTestDbl", 500, 0, WM_LBUTTONDBLCLK},
        {"too late", "MsgTestDbl", 501, 0, WM_LBUTTONDOWN},
        {"within the distance", "MsgTestDbl", 100, 2, WM_LBUTTONDBLCLK},
        {"too far", "MsgTestDbl", 100, 3, WM_LBUTTONDOWN},
        {"a class without CS_DBLCLKS", "MsgTest", 100, 0, WM_LBUTTONDOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND w = Top({0, 0, 100, 100}, c.cls);
        platform::testing::PumpUntilIdle();
        // Drops whatever showing the window caused, so that only the two clicks are counted.
        ClearLog();
        platform::testing::Click(w, {10, 10});
        platform::testing::AdvanceTicks(c.delay);
        platform::testing::Click(w, {10 + c.dx, 10});
        const std::vector<Entry> log = Log();
        // A double click replaces the second WM_LBUTTONDOWN and button releases are not watched,
        // so there are two entries in every case.
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0].message, WM_LBUTTONDOWN);
        EXPECT_EQ(log[1].message, c.second);
        DestroyWindow(w);
        // Moves well past the limit of 500, so the first click of the next case cannot pair with
        // the last one here.
        platform::testing::AdvanceTicks(1000);
    }
}

TEST_F(Messages, KeysReachTheFocusWithTheirStates) {
    g_watched = {WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN};
    HWND w = Top();
    SetFocus(w);
    platform::testing::PumpUntilIdle();
    ClearLog();
    // The last letter is two bytes in UTF-8 and arrives as two WM_CHAR messages of one byte each.
    // Joined again, they must give the same text.
    platform::testing::TypeText("aB\xC3\xA4");
    std::string chars;
    for (const Entry& e : Log())
        if (e.message == WM_CHAR) chars += static_cast<char>(e.wParam);
    EXPECT_EQ(chars, "aB\xC3\xA4");
    // The asynchronous state: down now, and "pressed since the last call" once.
    platform::user32::InjectKey(VK_ESCAPE, true);
    // The high bit means down now, the low bit pressed since the last call. Reading clears the low
    // bit, so the second call gives 0x8000.
    EXPECT_EQ(static_cast<uint16_t>(GetAsyncKeyState(VK_ESCAPE)), 0x8001);
    EXPECT_EQ(static_cast<uint16_t>(GetAsyncKeyState(VK_ESCAPE)), 0x8000);
    EXPECT_EQ(GetKeyState(VK_ESCAPE), 0); // the thread's state changes when the message is taken
    platform::testing::PumpUntilIdle();
    // The high bit makes the SHORT negative, so a key that is down reads below zero.
    EXPECT_LT(GetKeyState(VK_ESCAPE), 0);
    // Escape is still down from above and must be released before it can count as pressed again.
    // After the last release it is up but was pressed in between: 1, then 0.
    platform::user32::InjectKey(VK_ESCAPE, false);
    platform::user32::InjectKey(VK_ESCAPE, true);
    platform::user32::InjectKey(VK_ESCAPE, false);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 1);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
    platform::user32::SetAsyncKeyState(VK_LSHIFT, true);
    // Holding the left Shift key also reads as the general VK_SHIFT.
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    // Accelerators turn a key into a command.
    ClearLog();
    g_watched = {WM_COMMAND};
    const ACCEL table[] = {{FVIRTKEY | FCONTROL, 'S', 40001}};
    HACCEL accel = CreateAcceleratorTableA(table, 1);
    // Shift has to be up again, as the accelerator names Control alone and would not match with
    // Shift held.
    platform::user32::SetAsyncKeyState(VK_LSHIFT, false);
    platform::user32::InjectKey(VK_CONTROL, true);
    platform::user32::InjectKey('S', true);
    MSG m;
    int translated = 0;
    // Control is taken from the queue first, which sets the thread's key state that the
    // accelerator is matched against. That message translates to 0 and S to 1, so the sum is 1.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        translated += TranslateAcceleratorA(w, accel, &m);
    platform::user32::InjectKey('S', false);
    platform::user32::InjectKey(VK_CONTROL, false);
    platform::testing::PumpUntilIdle();
    EXPECT_EQ(translated, 1);
    ASSERT_EQ(Log().size(), 1u);
    // The high word 1 marks a command that came from an accelerator.
    EXPECT_EQ(Log()[0].wParam, MAKEWPARAM(40001, 1));
    DestroyAcceleratorTable(accel);
    DestroyWindow(w);
}

TEST_F(Messages, LeavingATrackedWindowPostsMouseLeaveOnce) {
    g_watched = {WM_MOUSELEAVE};
    HWND a = Top({0, 0, 100, 100});
    HWND b = Top({200, 0, 300, 100});
    platform::testing::MoveMouse(a, {50, 50});
    // The mouse is already inside a when tracking starts; a request made from outside would report
    // the leave at once.
    TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, a, HOVER_DEFAULT};
    ASSERT_TRUE(TrackMouseEvent(&t));
    platform::testing::MoveMouse(a, {60, 50});
    EXPECT_TRUE(Log().empty());
    platform::testing::MoveMouse(b, {10, 10});
    // A further move in b must not bring a second message, because tracking ends with the first
    // leave.
    platform::testing::MoveMouse(b, {20, 10});
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].window, a);
    // Cancelled tracking says nothing.
    ClearLog();
    platform::testing::MoveMouse(a, {50, 50});
    // The leave used up the earlier request, so tracking is asked for again before it is
    // cancelled.
    t.dwFlags = TME_LEAVE;
    TrackMouseEvent(&t);
    t.dwFlags = TME_LEAVE | TME_CANCEL;
    TrackMouseEvent(&t);
    platform::testing::MoveMouse(b, {10, 10});
    EXPECT_TRUE(Log().empty());
    DestroyWindow(a);
    DestroyWindow(b);
}

// A window that answers WM_SETCURSOR itself keeps the cursor it set; the others take their class
// cursor in the client area through the default procedure, a child's parent asked first.
LRESULT OwnCursor(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_SETCURSOR && LOWORD(static_cast<uintptr_t>(lp)) == HTCLIENT) {
        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        return TRUE;
    }
    return DefWindowProcA(w, m, wp, lp);
}

TEST_F(Messages, TheCursorComesFromTheWindowUnderItAndTheCaretStaysWithItsWindow) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "MsgTestHand";
    wc.hCursor = LoadCursorA(nullptr, IDC_HAND);
    ASSERT_TRUE(RegisterClassA(&wc));
    // The structure is reused with the hand cursor still in it. The wait cursor expected below
    // therefore shows that the window's own answer wins over its class cursor.
    wc.lpfnWndProc = OwnCursor;
    wc.lpszClassName = "MsgTestOwnCursor";
    ASSERT_TRUE(RegisterClassA(&wc));
    HWND top = Top({0, 0, 300, 200});
    HWND hand = Child(top, {0, 0, 100, 100}, "MsgTestHand");
    HWND plain = Child(top, {100, 0, 200, 100});
    HWND own = Child(top, {200, 0, 300, 100}, "MsgTestOwnCursor");
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    struct Case {
        HWND window;
        HCURSOR expected;
    } cases[] = {
        {hand, LoadCursorA(nullptr, IDC_HAND)},
        {plain, arrow}, // no class cursor: the cursor stays as it was
        {own, LoadCursorA(nullptr, IDC_WAIT)},
    };
    for (const Case& c : cases) {
        // Starts each case from the arrow, so a cursor left by the previous case cannot pass for
        // the right one.
        SetCursor(arrow);
        platform::testing::MoveMouse(c.window, {50, 50});
        EXPECT_EQ(GetCursor(), c.expected);
    }

    // The caret: hidden until shown as often as hidden, moved in client coordinates, only its owner
    // shows it, and it goes with its window.
    ASSERT_TRUE(CreateCaret(plain, nullptr, 2, 14));
    POINT at{};
    ASSERT_TRUE(SetCaretPos(7, 9));
    ASSERT_TRUE(GetCaretPos(&at));
    EXPECT_EQ(at.x, 7);
    EXPECT_EQ(at.y, 9);
    // The caret belongs to plain, so a request through its sibling fails.
    EXPECT_FALSE(ShowCaret(hand));
    EXPECT_TRUE(ShowCaret(plain));
    // A null window stands for whichever window of this thread owns the caret.
    EXPECT_TRUE(HideCaret(nullptr));
    // The caret goes with its window, so there is nothing left to show or destroy.
    DestroyWindow(plain);
    EXPECT_FALSE(ShowCaret(nullptr));
    EXPECT_FALSE(DestroyCaret());
    DestroyWindow(top);
}

TEST_F(Messages, RecordsOfWhatIsOnlyNotedDown) {
    keybd_event(VK_SHIFT, 0, 0, 0);
    keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
    const auto events = platform::user32::KeybdEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].flags, KEYEVENTF_KEYUP);
    // Even the bit for pressed since the last call must be clear.
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0); // recorded, not pressed
    // Created without WS_VISIBLE, so that the first animation has something to show.
    HWND w = Top({0, 0, 10, 10}, "MsgTest", WS_POPUP);
    EXPECT_TRUE(AnimateWindow(w, 200, AW_BLEND | AW_ACTIVATE));
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_FALSE(AnimateWindow(w, 200, AW_BLEND)); // already shown
    EXPECT_TRUE(AnimateWindow(w, 150, AW_HIDE | AW_SLIDE | AW_VER_NEGATIVE));
    EXPECT_FALSE(IsWindowVisible(w));
    const auto animations = platform::user32::Animations();
    // The refused animation is recorded as well, which puts the hiding one at index 2.
    ASSERT_EQ(animations.size(), 3u);
    EXPECT_EQ(animations[2].flags, AW_HIDE | AW_SLIDE | AW_VER_NEGATIVE);
    EXPECT_EQ(animations[2].time, 150u);
    DestroyWindow(w);
}

} // namespace
