// The tab control, up-down, track bar and progress bar: messages in, notifications, scroll
// messages and answers out.
#include "fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using comctl_test::Parent;
namespace drv = platform::testing;

// The mask tells the control which fields to read, so the text and the caller's number are both
// stored while the image and state stay at their defaults. The const_cast only satisfies the
// struct's non-const pointer; an insert reads the text and does not write to it.
void AddTab(HWND tab, int at, const char* text, LPARAM param) {
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = const_cast<LPSTR>(text);
    item.lParam = param;
    SendMessageA(tab, TCM_INSERTITEMA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
}

// Measures the font the control really uses, so that expected sizes follow the machine's font
// instead of a fixed number. WM_GETFONT answers null when no font was set, and the stock GUI font
// stands in for it then. The old font goes back into the DC before the DC is deleted.
int TextHeight(HWND w) {
    HDC dc = CreateCompatibleDC(nullptr);
    auto font = reinterpret_cast<HFONT>(SendMessageA(w, WM_GETFONT, 0, 0));
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return tm.tmHeight;
}

TEST(Tab, SelectionNotificationsAndAdjustRect) {
    Parent parent;
    HWND tab = parent.Child(WC_TABCONTROLA, 0, 300, 150);
    // With no tabs there is no selection, and -1 says so. The same answer is expected again at the
    // end, once all tabs are deleted.
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), -1);
    AddTab(tab, 0, "General", 11);
    AddTab(tab, 1, "Advanced", 22);
    AddTab(tab, 2, "Colours", 33);
    EXPECT_EQ(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 0); // the first one comes selected
    TCITEMA item{};
    item.mask = TCIF_PARAM;
    EXPECT_TRUE(SendMessageA(tab, TCM_GETITEMA, 2, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(item.lParam, 33);

    // TCM_SETCURSEL says nothing; a click asks, changes and tells, then clicks.
    EXPECT_EQ(SendMessageA(tab, TCM_SETCURSEL, 1, 0), 0);
    EXPECT_TRUE(parent.notes.empty());
    RECT r;
    SendMessageA(tab, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    // The middle of the third tab, worked out from the control's own rectangle because tab widths
    // depend on the font.
    const POINT third{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    drv::Click(tab, third);
    EXPECT_EQ(parent.codes(), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE, NM_CLICK}));
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 2);
    parent.notes.clear();
    // A TRUE answer to TCN_SELCHANGING refuses the change. The click below then gives no
    // TCN_SELCHANGE and the selection stays at 2, but NM_CLICK still arrives.
    parent.answers[TCN_SELCHANGING] = TRUE;
    SendMessageA(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    drv::Click(tab, POINT{r.left + 4, r.top + 4});
    EXPECT_EQ(parent.codes(), (std::vector<UINT>{TCN_SELCHANGING, NM_CLICK}));
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 2);
    parent.answers.clear();

    // Fixed metrics: one row of the font's height plus 7; a 4-pixel frame.
    const int row = TextHeight(tab) + 7;
    struct Case {
        BOOL larger;
        RECT in, out;
    };
    // With larger FALSE a window rectangle shrinks to its display area, and with TRUE the sum runs
    // backwards. If the font were 13 high, row would be 20 and the first case's top 0 + 20 + 4 =
    // 24, while its right edge is 300 - 4 = 296. The third case shows that the insets are added to
    // the rectangle's own origin, not to zero.
    const Case cases[] = {
        {FALSE, {0, 0, 300, 150}, {4, row + 4, 296, 146}},
        {TRUE, {4, row + 4, 296, 146}, {0, 0, 300, 150}},
        {FALSE, {10, 20, 110, 220}, {14, 20 + row + 4, 106, 216}},
    };
    for (const Case& c : cases) {
        RECT rect = c.in;
        SendMessageA(tab, TCM_ADJUSTRECT, static_cast<WPARAM>(c.larger), reinterpret_cast<LPARAM>(&rect));
        EXPECT_EQ(rect.left, c.out.left);
        EXPECT_EQ(rect.top, c.out.top);
        EXPECT_EQ(rect.right, c.out.right);
        EXPECT_EQ(rect.bottom, c.out.bottom);
    }
    // Several rows: the rows' height joins the top.
    SetWindowLongA(tab, GWL_STYLE, GetWindowLongA(tab, GWL_STYLE) | static_cast<LONG>(TCS_MULTILINE));
    // At 90 pixels wide each of the three tabs takes a row of its own. The multiline style is set
    // first, so this resize already lays the tabs out in rows.
    SetWindowPos(tab, nullptr, 0, 0, 90, 150, SWP_NOMOVE | SWP_NOZORDER);
    const int rows = static_cast<int>(SendMessageA(tab, TCM_GETROWCOUNT, 0, 0));
    EXPECT_EQ(rows, 3);
    RECT rect{0, 0, 90, 150};
    SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&rect));
    EXPECT_EQ(rect.top, rows * row + 4);

    EXPECT_TRUE(SendMessageA(tab, TCM_DELETEALLITEMS, 0, 0));
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), -1);
}

TEST(UpDown, DeltaPosAnsweredOneBlocksTheStep) {
    Parent parent;
    HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 80, 20,
                                parent.window(), nullptr, nullptr, nullptr);
    // The last three arguments are upper limit, lower limit and start: 1200, 995 and 998. Starting
    // just under 1000 lets a few steps cross into numbers that need a thousands separator.
    HWND spin = CreateUpDownControl(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS,
                                    0, 0, 16, 20, parent.window(), 7, nullptr, edit, 1200, 995, 998);
    ASSERT_TRUE(spin);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(spin, UDM_GETBUDDY, 0, 0)), edit);
    // The upper limit comes back in the low word and the lower limit in the high word.
    EXPECT_EQ(SendMessageA(spin, UDM_GETRANGE, 0, 0), MAKELONG(1200, 995));
    // Aligned right of the buddy, which gave up the width.
    RECT e, s;
    GetWindowRect(edit, &e);
    GetWindowRect(spin, &s);
    EXPECT_EQ(e.right, s.left);
    // The edit was 80 wide and the up-down takes 16 of that, which leaves 64.
    EXPECT_EQ(e.right - e.left, 64);
    EXPECT_EQ(s.bottom - s.top, 20);

    struct Case {
        const char* name;
        LRESULT answer;
        std::function<void()> act;
        int delta;
        int pos;
        std::string text;
    };
    RECT client;
    GetClientRect(spin, &client);
    // Client points near the top and bottom edges, one inside each arrow.
    const POINT up{client.right / 2, 2}, down{client.right / 2, client.bottom - 3};
    // The rows build on each other, so their order matters: 998 steps to 999, stays there when
    // refused, goes to 1000, back to 999 and up to 1000 again. A row added in the middle shifts
    // the expected positions of those after it.
    const Case cases[] = {
        {"the upper arrow adds one", 0, [&] { drv::Click(spin, up); }, +1, 999, "999"},
        {"answered 1, nothing moves", 1, [&] { drv::Click(spin, up); }, +1, 999, "999"},
        {"thousands apart", 0, [&] { drv::Click(spin, up); }, +1, 1000, "1,000"},
        {"the lower arrow", 0, [&] { drv::Click(spin, down); }, -1, 999, "999"},
        {"an arrow key on the buddy", 0, [&] { SendMessageA(edit, WM_KEYDOWN, VK_UP, 0); }, +1, 1000,
         "1,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parent.notes.clear();
        parent.scrolls.clear();
        // Proc looks this entry up when the up-down asks whether it may step; 0 allows the step
        // and a nonzero value blocks it.
        parent.answers[UDN_DELTAPOS] = c.answer;
        c.act();
        // A fatal check, because the next line indexes notes[0]. The notification comes before the
        // step, so it arrives with its delta even when the answer then blocks the move.
        ASSERT_EQ(parent.codes(), (std::vector<UINT>{UDN_DELTAPOS}));
        EXPECT_EQ(parent.notes[0].delta, c.delta);
        // Only the low word is the position; the high word of UDM_GETPOS is an error flag.
        EXPECT_EQ(LOWORD(SendMessageA(spin, UDM_GETPOS, 0, 0)), c.pos);
        char text[16] = {};
        GetWindowTextA(edit, text, sizeof text);
        EXPECT_EQ(std::string(text), c.text);
        if (c.answer) {
            // A refused step may send no scroll message at all, or just the closing one: 8 is
            // SB_ENDSCROLL.
            EXPECT_TRUE(parent.scrolls.empty() || LOWORD(parent.scrolls.back().second) == 8);
        } else {
            ASSERT_FALSE(parent.scrolls.empty());
            EXPECT_EQ(parent.scrolls[0].first, WM_VSCROLL);
            EXPECT_EQ(LOWORD(parent.scrolls[0].second), 4); // SB_THUMBPOSITION
            EXPECT_EQ(HIWORD(parent.scrolls[0].second), c.pos);
        }
    }
    // The buddy's text is the position; text that is no number is an error in the high word.
    SetWindowTextA(edit, "1,100");
    // The thousands separator is accepted when the text is read back, and a zero high word means
    // the number was understood.
    EXPECT_EQ(SendMessageA(spin, UDM_GETPOS, 0, 0), MAKELONG(1100, 0));
    SetWindowTextA(edit, "lots");
    EXPECT_NE(HIWORD(SendMessageA(spin, UDM_GETPOS, 0, 0)), 0);
    // The range holds; UDS_WRAP is not set.
    SendMessageA(spin, UDM_SETPOS32, 0, 1200);
    parent.answers.clear();
    // One step up from 1200 would be 1201, beyond the upper limit, so the position has to stay
    // where it is.
    drv::Click(spin, up);
    EXPECT_EQ(SendMessageA(spin, UDM_GETPOS32, 0, 0), 1200);
    // Held down, it repeats after 500 ms and then every 100 ms.
    SendMessageA(spin, UDM_SETPOS32, 0, 1000);
    parent.notes.clear();
    POINT screen = up;
    // ClientToScreen rewrites the point in place. The injected button needs the screen position,
    // while MoveMouse is given the window and the client point.
    ClientToScreen(spin, &screen);
    drv::MoveMouse(spin, up);
    platform::user32::InjectMouseButton(0, true, screen);
    drv::PumpUntilIdle();
    // The press itself makes the first step, before any timer has run.
    EXPECT_EQ(parent.notes.size(), 1u);
    drv::AdvanceClock(499);
    EXPECT_EQ(parent.notes.size(), 1u);
    // 499 + 301 = 800 ms since the press, so four repeats join the first step and make five notes.
    drv::AdvanceClock(301); // at 500, 600, 700 and 800 ms
    EXPECT_EQ(parent.notes.size(), 5u);
    platform::user32::InjectMouseButton(0, false, screen);
    drv::PumpUntilIdle();
    // Releasing the button ends the repeat: another second of clock time adds no note, and the
    // position is 1000 + 5 = 1005.
    drv::AdvanceClock(1000);
    EXPECT_EQ(parent.notes.size(), 5u);
    EXPECT_EQ(SendMessageA(spin, UDM_GETPOS32, 0, 0), 1005);
}

TEST(TrackBar, ScrollsAndCustomDrawStages) {
    Parent parent;
    HWND bar = parent.Child(TRACKBAR_CLASSA, TBS_AUTOTICKS, 220, 40);
    SendMessageA(bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
    SendMessageA(bar, TBM_SETPOS, TRUE, 2);
    EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 2);
    // The answer is the page size before the call. The new size of 3 is what the page steps in the
    // table below rely on.
    EXPECT_EQ(SendMessageA(bar, TBM_SETPAGESIZE, 0, 3), 20);
    RECT channel, thumb;
    SendMessageA(bar, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    SendMessageA(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    EXPECT_EQ(channel.left, 8);
    EXPECT_EQ(channel.right, 212);
    EXPECT_EQ(channel.bottom - channel.top, 4);
    EXPECT_EQ(thumb.right - thumb.left, 11);
    // The channel runs from 8 to 212, so the thumb's centre has 203 pixels to travel over 10
    // positions. For position 2 that is 8 + 406 / 10 + 1 = 49 in whole-number division.
    EXPECT_EQ((thumb.left + thumb.right) / 2, 8 + 2 * 203 / 10 + 1);

    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<WORD> codes;
        int pos;
    };
    // Each row starts where the one before it ended: 2, then 3, 6, 0, 3 and 5. The paging click at
    // x = 150 works because "home" has just put the thumb at the far left, so the point lies to
    // its right.
    const Case cases[] = {
        {"right arrow", [&] { drv::PressKey(VK_RIGHT); }, {TB_LINEDOWN, TB_ENDTRACK}, 3},
        {"page down", [&] { drv::PressKey(VK_NEXT); }, {TB_PAGEDOWN, TB_ENDTRACK}, 6},
        {"home", [&] { drv::PressKey(VK_HOME); }, {TB_TOP, TB_ENDTRACK}, 0},
        {"a click on the channel pages",
         [&] {
             drv::Click(bar, POINT{150, (channel.top + channel.bottom) / 2});
         },
         {TB_PAGEDOWN, TB_ENDTRACK},
         3},
        {"a drag of the thumb",
         [&] {
             // The thumb is measured again when the action runs, since the rectangle read earlier
             // belongs to position 2. From position 3 the centre moves 2 * 203 / 10 + 1 = 41
             // pixels, from 69 to 110, which is where position 5 has its centre.
             RECT t;
             SendMessageA(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&t));
             const POINT from{(t.left + t.right) / 2, (t.top + t.bottom) / 2};
             drv::Drag(bar, from, POINT{from.x + 2 * 203 / 10 + 1, from.y}, 2);
         },
         {TB_THUMBTRACK, TB_THUMBTRACK, TB_THUMBPOSITION, TB_ENDTRACK},
         5},
    };
    // PressKey names no window, so the bar must hold the focus for the key rows to reach it.
    SetFocus(bar);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parent.scrolls.clear();
        c.act();
        std::vector<WORD> codes;
        for (auto [message, wParam] : parent.scrolls) {
            EXPECT_EQ(message, WM_HSCROLL);
            codes.push_back(LOWORD(wParam));
        }
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), c.pos);
    }

    // The stages: pre-paint, then the tics, channel and thumb when asked for.
    parent.answers[NM_CUSTOMDRAW] = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    parent.notes.clear();
    InvalidateRect(bar, nullptr, TRUE);
    drv::PumpUntilIdle();
    std::vector<std::pair<DWORD, int>> stages;
    // Other notifications are passed over. The item is kept only for the item stages and set to 0
    // for the whole-control stages, so that the list can be compared exactly.
    for (const auto& n : parent.notes)
        if (n.code == NM_CUSTOMDRAW)
            stages.emplace_back(n.stage,
                                n.stage == CDDS_ITEMPREPAINT || n.stage == CDDS_ITEMPOSTPAINT ? n.item : 0);
    // Answers are looked up by code alone, so every stage gets the same two flags. That is why
    // each part reports a post-paint as well as a pre-paint, with the control's own post-paint
    // last.
    EXPECT_EQ(stages,
              (std::vector<std::pair<DWORD, int>>{{CDDS_PREPAINT, 0},
                                                  {CDDS_ITEMPREPAINT, static_cast<int>(TBCD_TICS)},
                                                  {CDDS_ITEMPOSTPAINT, static_cast<int>(TBCD_TICS)},
                                                  {CDDS_ITEMPREPAINT, static_cast<int>(TBCD_CHANNEL)},
                                                  {CDDS_ITEMPOSTPAINT, static_cast<int>(TBCD_CHANNEL)},
                                                  {CDDS_ITEMPREPAINT, static_cast<int>(TBCD_THUMB)},
                                                  {CDDS_ITEMPOSTPAINT, static_cast<int>(TBCD_THUMB)},
                                                  {CDDS_POSTPAINT, 0}}));

    // CDRF_SKIPDEFAULT at the start draws nothing: the pixels stay as they were.
    HDC dc = CreateCompatibleDC(nullptr);
    // An unusual colour fills the bitmap, so a pixel the bar paints stands out from one it left
    // alone.
    HBITMAP bitmap = comctl_test::Strip(1, 220, 40, [](int, int, int) { return RGB(1, 2, 3); });
    HGDIOBJ old = SelectObject(dc, bitmap);
    parent.answers[NM_CUSTOMDRAW] = CDRF_SKIPDEFAULT;
    SendMessageA(bar, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    int changed = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 220; ++x)
            changed += GetPixel(dc, x, y) != RGB(1, 2, 3);
    EXPECT_EQ(changed, 0);
    // Without an entry Proc answers 0, which is the default drawing. Finding a painted pixel now
    // shows that WM_PRINTCLIENT does draw into this DC, so the zero count above came from the skip
    // answer.
    parent.answers.clear();
    SendMessageA(bar, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    EXPECT_NE(GetPixel(dc, 110, 38), RGB(1, 2, 3));
    // The bitmap has to leave the DC before it is deleted, as GDI does not delete a bitmap that is
    // still selected.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST(Progress, RangePositionAndSteps) {
    Parent parent;
    HWND bar = parent.Child(PROGRESS_CLASSA, PBS_SMOOTH, 102, 12);
    // result is the message's own answer, for most rows the value being replaced; pos is the
    // position read afterwards.
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
        int pos;
    };
    // The rows share one bar and run in order. The -100 travels as an unsigned WPARAM and is taken
    // as signed again: 1000 - 100 = 900. The last step gives 960 + 60 = 1020, and since 0 to 1000
    // holds 1001 values, it comes round to 1020 - 1001 = 19.
    const Case cases[] = {
        {PBM_SETRANGE, 0, MAKELPARAM(0, 1000), MAKELONG(0, 100), 0},
        {PBM_SETPOS, 250, 0, 0, 250},
        {PBM_SETPOS, 5000, 0, 250, 1000}, // held to the range
        {PBM_DELTAPOS, static_cast<WPARAM>(-100), 0, 1000, 900},
        {PBM_SETSTEP, 60, 0, 10, 900},
        {PBM_STEPIT, 0, 0, 900, 960},
        {PBM_STEPIT, 0, 0, 960, 19}, // past the end it starts again
        {PBM_GETRANGE, TRUE, 0, 0, 19},
        {PBM_GETRANGE, FALSE, 0, 1000, 19},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SendMessageA(bar, c.message, c.wParam, c.lParam), c.result) << c.message << " " << c.wParam;
        EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), c.pos);
    }
    SendMessageA(bar, PBM_SETPOS, 500, 0);
    // 500 of 1000 fills half of the 102 pixels, so x = 20 lies in the filled part and x = 80 in
    // the empty part.
    const drv::Image image = drv::Snapshot(bar);
    EXPECT_EQ(image.ColorAt(20, 6), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(image.ColorAt(80, 6), GetSysColor(COLOR_BTNFACE));
    EXPECT_TRUE(parent.notes.empty());
}

} // namespace
