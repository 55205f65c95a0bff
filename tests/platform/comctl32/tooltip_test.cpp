// Tooltips: the delays on the test clock, TTN_NEEDTEXT when the tip is about to show, relayed
// and subclassed tools.
#include "fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using comctl_test::Parent;
namespace drv = platform::testing;

// Drives a real tooltip control through window messages and checks what its parent is told, what
// it shows and when. Time passes only when a test calls AdvanceClock, so each delay is checked
// from both sides of its last millisecond. Tool describes a tool, Relay plays the mouse move that
// starts or ends a wait, and the Parent fixture records notifications in notes and lets a hook
// answer them. Notes pile up until a test clears them, so the order of clearing, relaying and
// advancing the clock matters.
HWND MakeTip(HWND owner) {
    return CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                           owner, nullptr, nullptr, nullptr);
}

// The hwnd and id pair names the tool in later messages, while text serves two ways: the tip's
// text when a tool is added, or the buffer to fill when TTM_GETTEXTA is sent.
TOOLINFOA Tool(HWND hwnd, UINT_PTR id, UINT flags, RECT rect, LPSTR text) {
    TOOLINFOA info{};
    info.cbSize = sizeof info;
    info.uFlags = flags;
    info.hwnd = hwnd;
    info.uId = id;
    info.rect = rect;
    info.lpszText = text;
    return info;
}

// The tip does not see its owner's mouse by itself for tools without TTF_SUBCLASS, so the test
// hands it the message. The point is in client coordinates of w, the same space as the tools'
// rectangles.
void Relay(HWND tip, HWND w, POINT p) {
    const MSG msg{w, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)), 0, {}};
    SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

TEST(ToolTip, DelaysFollowTheTestClock) {
    Parent parent;
    HWND tip = MakeTip(parent.window());
    ASSERT_TRUE(tip);
    struct Case {
        WPARAM which;
        int set;
        int initial, autoPop, reshow;
    };
    // The rows run on one tip and build on each other. Automatic 1000 gives initial 1000, auto-pop
    // ten times that and reshow a fifth of it. The last row's -1 puts auto-pop back to its default
    // 5000, not to ten times the current initial delay.
    const Case cases[] = {
        {TTDT_AUTOMATIC, -1, 500, 5000, 100}, // from the double-click time
        {TTDT_INITIAL, 250, 250, 5000, 100},  {TTDT_AUTOMATIC, 1000, 1000, 10000, 200},
        {TTDT_RESHOW, 30, 1000, 10000, 30},   {TTDT_AUTOPOP, -1, 1000, 5000, 30},
    };
    for (const Case& c : cases) {
        // The delay travels in the low word, so -1 arrives as 0xFFFF and has to be read as a
        // signed 16-bit value.
        SendMessageA(tip, TTM_SETDELAYTIME, c.which, MAKELPARAM(static_cast<WORD>(c.set), 0));
        EXPECT_EQ(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), c.initial);
        EXPECT_EQ(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), c.autoPop);
        EXPECT_EQ(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_RESHOW, 0), c.reshow);
    }
    DestroyWindow(tip);
}

TEST(ToolTip, NeedTextAfterTheInitialDelay) {
    Parent parent;
    HWND tip = MakeTip(parent.window());
    SendMessageA(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 300);
    SendMessageA(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 2000);
    // The rectangles meet at x = 100, and a right edge is exclusive: x = 20 hits the left tool,
    // 150 the right one and 250 neither. The left tool has its text asked for, the right one
    // brings its own.
    TOOLINFOA left = Tool(parent.window(), 1, 0, RECT{0, 0, 100, 100}, LPSTR_TEXTCALLBACKA);
    TOOLINFOA right = Tool(parent.window(), 2, 0, RECT{100, 0, 200, 100}, const_cast<LPSTR>("Right half"));
    EXPECT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&left)));
    EXPECT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&right)));
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
    // The idFrom check also proves that the right tool is never asked for text, because the hook
    // stays set for the whole test.
    parent.hook = [](NMHDR* hdr) -> LRESULT {
        if (hdr->code == TTN_NEEDTEXTA) {
            auto* info = reinterpret_cast<NMTTDISPINFOA*>(hdr);
            EXPECT_EQ(info->hdr.idFrom, 1u);
            std::snprintf(info->szText, sizeof info->szText, "Left half");
        }
        return 0;
    };

    Relay(tip, parent.window(), POINT{20, 20});
    // 299 ms is one short of the initial delay of 300, so neither the question nor the window may
    // have come yet.
    drv::AdvanceClock(299);
    EXPECT_TRUE(parent.notes.empty());
    EXPECT_FALSE(IsWindowVisible(tip));
    drv::AdvanceClock(1);
    EXPECT_EQ(parent.codes(), (std::vector<UINT>{TTN_NEEDTEXTA, TTN_SHOW}));
    EXPECT_TRUE(IsWindowVisible(tip));
    drv::SaveSnapshot(tip, "tooltip_shown");
    TOOLINFOA current{};
    current.cbSize = sizeof current;
    EXPECT_TRUE(SendMessageA(tip, TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&current)));
    EXPECT_EQ(current.uId, 1u);

    // To the next tool after the reshow delay (100 ms by default).
    parent.notes.clear();
    // Leaving the shown tool hides the tip at once, without the clock moving. The reshow delay was
    // not set here, so it is still a fifth of the default 500.
    Relay(tip, parent.window(), POINT{150, 20});
    EXPECT_EQ(parent.codes(), (std::vector<UINT>{TTN_POP}));
    EXPECT_FALSE(IsWindowVisible(tip));
    drv::AdvanceClock(100);
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_EQ(parent.codes(), (std::vector<UINT>{TTN_POP, TTN_SHOW})); // its text is its own

    // It goes by itself after the automatic-pop delay.
    drv::AdvanceClock(1999);
    EXPECT_TRUE(IsWindowVisible(tip));
    drv::AdvanceClock(1);
    EXPECT_FALSE(IsWindowVisible(tip));

    // Off every tool, and a click, end the wait.
    parent.notes.clear();
    // The first move starts a wait and the second ends it before any time passes. The 1000 ms that
    // follow are well over the initial 300, so a wait left running would show up in notes.
    Relay(tip, parent.window(), POINT{20, 20});
    Relay(tip, parent.window(), POINT{250, 20});
    drv::AdvanceClock(1000);
    EXPECT_TRUE(parent.notes.empty());
    char text[80] = {};
    // The tool is looked up by window and id, so the empty rectangle does not matter.
    TOOLINFOA ask = Tool(parent.window(), 2, 0, RECT{}, text);
    SendMessageA(tip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&ask));
    EXPECT_STREQ(text, "Right half");
    DestroyWindow(tip);
}

TEST(ToolTip, SubclassedWindowToolsRelayThemselves) {
    Parent parent;
    // Without SS_NOTIFY a static control is transparent to hit testing, and the mouse would reach
    // the parent instead of the child.
    HWND child = parent.Child("Static", SS_NOTIFY, 60, 30, 55);
    HWND tip = MakeTip(parent.window());
    // TTF_IDISHWND makes the id a window handle and the whole window the tool, so the rectangle
    // stays empty. TTF_SUBCLASS lets the tip watch that window's messages, which is why this test
    // never calls Relay.
    TOOLINFOA info = Tool(parent.window(), reinterpret_cast<UINT_PTR>(child), TTF_IDISHWND | TTF_SUBCLASS,
                          RECT{}, LPSTR_TEXTCALLBACKA);
    SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    drv::MoveMouse(child, POINT{5, 5});
    drv::AdvanceClock(500);
    ASSERT_FALSE(parent.notes.empty());
    EXPECT_EQ(parent.notes[0].code, TTN_NEEDTEXTA);
    // No text: no tip.
    EXPECT_FALSE(IsWindowVisible(tip));
    // The point is relative to the child, and the answer names the tool by the child's handle.
    TTHITTESTINFOA hit{child, POINT{3, 3}, {}};
    EXPECT_TRUE(SendMessageA(tip, TTM_HITTESTA, 0, reinterpret_cast<LPARAM>(&hit)));
    EXPECT_EQ(hit.ti.uId, reinterpret_cast<UINT_PTR>(child));
    DestroyWindow(tip);
}

} // namespace
