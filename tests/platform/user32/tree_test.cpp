// The window tree and its state: non-client sizes and hit tests, positions, z-order and deferred
// batches, showing and placement, longs and subclassing, re-parenting and walks, point look-ups,
// properties, atoms, the clipboard, owner-drawn menus and modal-loop scripts.
#include "platform/com/hglobal.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/seams.h"
#include "platform/user32/user32.h"
#include "platform/win32/threads.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Creates real window trees, changes them through the user32 calls and checks geometry, order,
// return values and the messages that result. Windows of the fixture's class start with Proc,
// which appends selected messages to this list before default handling, so nested messages follow
// the one that caused them. The list is shared by all tests here: the fixture empties it before
// each test, and a test clears it again right before the call whose messages it compares. Two
// tests swap in another procedure, Subclass or Owner, to check forwarding and owner drawing.
std::vector<UINT> g_seen;

// Window procedure of the test class. A window that carries the "transparent" property answers hit
// tests with HTTRANSPARENT, so a test can switch this per window without another class. Messages
// outside the recorded set go on unrecorded, so an expected list says nothing about them.
LRESULT Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_NCHITTEST && GetPropA(w, "transparent")) return HTTRANSPARENT;
    if (m == WM_WINDOWPOSCHANGING || m == WM_WINDOWPOSCHANGED || m == WM_MOVE || m == WM_SIZE ||
        m == WM_SHOWWINDOW || m == WM_STYLECHANGED || m == WM_NCCALCSIZE)
        g_seen.push_back(m);
    return DefWindowProcA(w, m, wp, lp);
}

class Tree : public ::testing::Test {
protected:
    // Registers the window class with 16 extra bytes, enough for two pointer-sized values at
    // offsets 0 and 8, which the test of window longs uses.
    void SetUp() override {
        g_seen.clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "TreeTest";
        wc.cbWndExtra = 16;
        ASSERT_TRUE(RegisterClassA(&wc));
    }
    // Takes the rectangle as edges, not as position and size: {10, 10, 210, 110} makes a window of
    // 200 x 100. For a child the edges are in the parent's client coordinates, otherwise on the
    // screen.
    static HWND Make(DWORD style, RECT r, HWND parent = nullptr, DWORD ex = 0) {
        return CreateWindowExA(ex, "TreeTest", "", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                               parent, nullptr, nullptr, nullptr);
    }
};

TEST_F(Tree, NonClientAreasFollowTheStyles) {
    struct Case {
        const char* name;
        DWORD style, ex;
        RECT client; // within a 200 x 100 window
    };
    // The insets add up from the parts. A sizing frame of 4 and a caption of 19 put the client at
    // y = 23, a dialog frame of 3 and a tool caption of 16 put it at 19, and each scroll bar takes
    // 17 of the far edge (200 - 183).
    const std::vector<Case> cases = {
        {"plain popup", WS_POPUP, 0, {0, 0, 200, 100}},
        {"border", WS_POPUP | WS_BORDER, 0, {1, 1, 199, 99}},
        {"dialog frame", WS_POPUP | WS_DLGFRAME, 0, {3, 3, 197, 97}},
        {"sizing frame with caption", WS_POPUP | WS_THICKFRAME | WS_CAPTION, 0, {4, 23, 196, 96}},
        {"tool window caption", WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, {3, 19, 197, 97}},
        {"client edge", WS_CHILD, WS_EX_CLIENTEDGE, {2, 2, 198, 98}},
        {"scroll bars", WS_CHILD | WS_VSCROLL | WS_HSCROLL, 0, {0, 0, 183, 83}},
        {"overlapped gets a caption", WS_OVERLAPPED, 0, {3, 22, 197, 97}},
    };
    HWND host = Make(WS_POPUP, {0, 0, 400, 400});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only child styles get the host as parent; the others are top-level windows.
        HWND w = Make(c.style, {10, 10, 210, 110}, (c.style & WS_CHILD) ? host : nullptr, c.ex);
        ASSERT_NE(w, nullptr);
        RECT wr, cr;
        GetWindowRect(w, &wr);
        GetClientRect(w, &cr);
        POINT o{0, 0};
        // Maps the client's origin to the screen. Subtracting the window's corner gives the inset,
        // wherever the window stands.
        ClientToScreen(w, &o);
        EXPECT_EQ(o.x - wr.left, c.client.left);
        EXPECT_EQ(o.y - wr.top, c.client.top);
        EXPECT_EQ(cr.right, c.client.right - c.client.left);
        EXPECT_EQ(cr.bottom, c.client.bottom - c.client.top);
        RECT adjusted{0, 0, cr.right, cr.bottom};
        // The reverse sum must give the full width again: for the sizing frame 192 + 4 + 4 = 200.
        // AdjustWindowRectEx leaves scroll bars out, and the bare WS_OVERLAPPED value lacks the
        // caption that creation adds, so those cases are skipped.
        if (!(c.style & (WS_VSCROLL | WS_HSCROLL)) && (c.style & WS_CHILD) == 0 && c.style != WS_OVERLAPPED) {
            AdjustWindowRectEx(&adjusted, c.style, FALSE, c.ex);
            EXPECT_EQ(adjusted.right - adjusted.left, 200);
        }
        DestroyWindow(w);
    }
    // Hit tests of a sizing frame with caption, system menu and menu bar.
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_STRING, 1, "&Item");
    // The window covers x 100 to 400 and y 100 to 300. With a frame of 4 and a caption of 19 the
    // menu bar starts at y = 123, so the point at y = 133 hits the menu and (398, 298) the corner
    // of the frame.
    HWND f = CreateWindowExA(0, "TreeTest", "t", WS_OVERLAPPEDWINDOW, 100, 100, 300, 200, nullptr, bar,
                             nullptr, nullptr);
    struct Hit {
        POINT at;
        LRESULT code;
    };
    for (const Hit& h : std::vector<Hit>{{{50, 50}, HTNOWHERE},
                                         {{101, 150}, HTLEFT},
                                         {{101, 101}, HTTOPLEFT},
                                         {{398, 298}, HTBOTTOMRIGHT},
                                         {{250, 110}, HTCAPTION},
                                         {{390, 110}, HTCLOSE},
                                         {{110, 112}, HTSYSMENU},
                                         {{150, 133}, HTMENU},
                                         {{250, 200}, HTCLIENT}}) {
        SCOPED_TRACE(std::to_string(h.at.x) + "," + std::to_string(h.at.y));
        // The point travels in screen coordinates, x in the low word and y in the high word.
        EXPECT_EQ(SendMessageA(f, WM_NCHITTEST, 0,
                               MAKELPARAM(static_cast<WORD>(h.at.x), static_cast<WORD>(h.at.y))),
                  h.code);
    }
    // The menu bar belongs to the window and goes with it, so bar is not destroyed separately.
    DestroyWindow(f);
    DestroyWindow(host);
}

TEST_F(Tree, PositionsZOrderAndDeferredBatches) {
    HWND p = Make(WS_POPUP | WS_VISIBLE, {0, 0, 300, 300});
    HWND a = Make(WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, p);
    HWND b = Make(WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, p);
    HWND c = Make(WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, p);
    // Newest on top: c, b, a.
    EXPECT_EQ(GetWindow(p, GW_CHILD), c);
    EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(a, GW_HWNDPREV), b);
    // The two flags make the zero position and size count for nothing. The order changes from c,
    // b, a to a, c, b.
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetTopWindow(p), a);
    // The second argument names the window to be placed behind: the order is now c, a, b.
    SetWindowPos(a, c, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); // directly below c
    EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), a);
    // The order becomes a, b, c.
    SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(a, GW_HWNDLAST), c); // the lowest of the same siblings
    // The messages of a move and size, and their defaults.
    g_seen.clear();
    // WM_MOVE and WM_SIZE come from the default handling of WM_WINDOWPOSCHANGED, so they come
    // last, and would be missing if Proc did not pass that message on.
    SetWindowPos(b, nullptr, 5, 6, 40, 30, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(g_seen, (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE,
                                         WM_SIZE}));
    g_seen.clear();
    // With SWP_NOSIZE the size stays 40 x 30, so there is no WM_SIZE and the zeros are ignored.
    // The right edge below is 7 + 40 = 47.
    SetWindowPos(b, nullptr, 7, 8, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    EXPECT_EQ(g_seen, (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE}));
    RECT r;
    GetWindowRect(b, &r);
    EXPECT_EQ(r.left, 7);
    EXPECT_EQ(r.right, 47);
    // A batch applies together; one bad entry leaves everything where it was.
    HDWP batch = BeginDeferWindowPos(2);
    // The handle is taken anew from each call, because DeferWindowPos may return a different one
    // and the old one must then no longer be used.
    batch = DeferWindowPos(batch, a, nullptr, 100, 100, 20, 20, SWP_NOZORDER);
    batch = DeferWindowPos(batch, c, nullptr, 120, 100, 20, 20, SWP_NOZORDER);
    ASSERT_TRUE(EndDeferWindowPos(batch));
    GetWindowRect(c, &r);
    EXPECT_EQ(r.left, 120);
    batch = BeginDeferWindowPos(2);
    batch = DeferWindowPos(batch, a, nullptr, 0, 0, 5, 5, SWP_NOZORDER);
    // 0x44 is no window, so the call fails and the batch is lost, including the entry for a that
    // was accepted just before.
    batch = DeferWindowPos(batch, reinterpret_cast<HWND>(0x44), nullptr, 0, 0, 5, 5, SWP_NOZORDER);
    EXPECT_EQ(batch, nullptr);
    EXPECT_FALSE(EndDeferWindowPos(batch));
    GetWindowRect(a, &r);
    // Still 100 from the first batch, not the 0 asked for in the failed one.
    EXPECT_EQ(r.left, 100);
    // Destroys the children a, b and c as well.
    DestroyWindow(p);
}

TEST_F(Tree, ShowingMinimisingAndPlacement) {
    HWND w = Make(WS_OVERLAPPEDWINDOW, {50, 60, 350, 260});
    g_seen.clear();
    // ShowWindow answers whether the window was visible before, not whether the call worked.
    EXPECT_FALSE(ShowWindow(w, SW_SHOW));
    EXPECT_EQ(g_seen.front(), static_cast<UINT>(WM_SHOWWINDOW));
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetForegroundWindow(), w);
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(w));
    RECT r;
    GetWindowRect(w, &r);
    // A minimised window is parked far off the screen. Its normal position is kept apart from
    // this, which is why the placement below still has 50 on the left and a restore brings the
    // window back.
    EXPECT_EQ(r.left, -32000);
    WINDOWPLACEMENT wp{};
    // The length must be filled in before the call; it stays valid when the structure is used
    // again further down.
    wp.length = sizeof wp;
    ASSERT_TRUE(GetWindowPlacement(w, &wp));
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    EXPECT_EQ(wp.rcNormalPosition.left, 50);
    ShowWindow(w, SW_RESTORE);
    EXPECT_FALSE(IsIconic(w));
    GetWindowRect(w, &r);
    EXPECT_EQ(r.top, 60);
    ShowWindow(w, SW_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(w));
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 1920); // the whole monitor's width, the frame outside it
    wp.showCmd = SW_SHOWNORMAL;
    wp.rcNormalPosition = {10, 20, 110, 120};
    // Leaves the maximised state first, so the new placement is applied to a normal window.
    ShowWindow(w, SW_RESTORE);
    ASSERT_TRUE(SetWindowPlacement(w, &wp));
    GetWindowRect(w, &r);
    EXPECT_EQ(r.right, 110);
    // Disabled windows say so and are told.
    EXPECT_FALSE(EnableWindow(w, FALSE));
    EXPECT_FALSE(IsWindowEnabled(w));
    // EnableWindow answers whether the window was disabled before the call: FALSE for the first
    // one, TRUE for this one.
    EXPECT_TRUE(EnableWindow(w, TRUE));
    DestroyWindow(w);
}

// Answers WM_USER itself and hands the rest to the procedure stored in the window's "previous"
// property. That property must be set before any other message arrives, since it is the only link
// to the old procedure.
LRESULT Subclass(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_USER) return 77;
    auto previous = reinterpret_cast<WNDPROC>(GetPropA(w, "previous"));
    return CallWindowProcA(previous, w, m, wp, lp);
}

TEST_F(Tree, LongsSubclassingParentsAndWalks) {
    HWND p = Make(WS_POPUP, {0, 0, 100, 100});
    HWND q = Make(WS_POPUP, {200, 0, 300, 100});
    // For a child window the menu argument carries the control id, here 42, and not a menu.
    HWND c = CreateWindowExA(0, "TreeTest", "c", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, p,
                             reinterpret_cast<HMENU>(static_cast<uintptr_t>(42)), nullptr, nullptr);
    EXPECT_EQ(GetDlgCtrlID(c), 42);
    EXPECT_EQ(GetDlgItem(p, 42), c);
    // Offset 8 is the second pointer-sized slot of the extra bytes. The call returns the old
    // value, which is 0 because the extra bytes start zeroed.
    EXPECT_EQ(SetWindowLongPtrA(c, 8, 1234), 0);
    EXPECT_EQ(GetWindowLongPtrA(c, 8), 1234);
    // The 16 extra bytes end where this read would begin. As 0 is also a valid value, only the
    // error code tells the failure.
    EXPECT_EQ(GetWindowLongPtrA(c, 16), 0); // beyond the extra bytes
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    SetWindowLongPtrA(c, GWLP_USERDATA, 99);
    EXPECT_EQ(GetWindowLongPtrA(c, GWLP_USERDATA), 99);
    g_seen.clear();
    // Changing the style does not recompute the frame by itself, so no WM_NCCALCSIZE is expected
    // in the list.
    SetWindowLongA(c, GWL_STYLE, static_cast<LONG>(WS_CHILD | WS_VISIBLE | WS_BORDER));
    EXPECT_EQ(g_seen, (std::vector<UINT>{WM_STYLECHANGED}));
    EXPECT_TRUE(GetWindowLongA(c, GWL_STYLE) & WS_BORDER);
    // Subclassing answers the old procedure, which the new one calls on.
    const LONG_PTR old = SetWindowLongPtrA(c, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass));
    SetPropA(c, "previous", reinterpret_cast<HANDLE>(old));
    EXPECT_EQ(SendMessageA(c, WM_USER, 0, 0), 77);
    // This message is not WM_USER, so the new text arrives only if Subclass forwards it to the old
    // procedure.
    EXPECT_TRUE(SetWindowTextA(c, "renamed"));
    char text[16];
    GetWindowTextA(c, text, sizeof text);
    EXPECT_STREQ(text, "renamed");
    // Re-parenting keeps the position in the new parent's client coordinates.
    EXPECT_EQ(SetParent(c, q), p);
    EXPECT_EQ(GetParent(c), q);
    RECT r;
    GetWindowRect(c, &r);
    // The child keeps x = 10, and its new parent starts at 200: 200 + 10 = 210.
    EXPECT_EQ(r.left, 210);
    EXPECT_TRUE(IsChild(q, c));
    EXPECT_FALSE(IsChild(p, c));
    EXPECT_EQ(GetAncestor(c, GA_ROOT), q);
    // Allowing this would make a loop in the tree, as c is already a child of q.
    EXPECT_EQ(SetParent(q, c), nullptr); // not into its own descendant
    std::vector<HWND> mine;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM l) {
            reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&mine));
    // Only top-level windows are listed, the newest on top, so c is not among them.
    EXPECT_EQ(mine, (std::vector<HWND>{q, p}));
    // The class name matches whatever its case.
    EXPECT_EQ(FindWindowExA(q, nullptr, "treetest", "renamed"), c);
    EXPECT_EQ(FindWindowA("TreeTest", "nothing"), nullptr);
    DestroyWindow(p);
    // c was moved into q, so it outlived p and is destroyed only here.
    DestroyWindow(q);
}

TEST_F(Tree, PointLookUpsFindTheDeepestWindow) {
    HWND p = Make(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
    HWND a = Make(WS_CHILD | WS_VISIBLE, {10, 10, 110, 110}, p);
    // The position is relative to a, so on the screen this window covers 15 to 35 and contains
    // (20, 20), while (100, 100) lies only in a.
    HWND inner = Make(WS_CHILD | WS_VISIBLE, {5, 5, 25, 25}, a);
    HWND hidden = Make(WS_CHILD, {150, 150, 190, 190}, p);
    HWND glass = Make(WS_CHILD | WS_VISIBLE, {0, 0, 200, 200}, p);
    // Only the presence of the property matters to Proc; the value just has to be non-null.
    SetPropA(glass, "transparent", reinterpret_cast<HANDLE>(1));
    SetWindowPos(glass, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // The transparent cover is looked through by WindowFromPoint, not by ChildWindowFromPoint.
    EXPECT_EQ(WindowFromPoint({20, 20}), inner);
    EXPECT_EQ(WindowFromPoint({100, 100}), a);
    // This look-up takes the topmost direct child by its rectangle. It neither sends a hit test
    // nor goes down into a, so the cover wins over inner.
    EXPECT_EQ(ChildWindowFromPoint(p, {20, 20}), glass);
    EXPECT_EQ(ChildWindowFromPointEx(p, {160, 160}, CWP_SKIPINVISIBLE), glass);
    ShowWindow(glass, SW_HIDE);
    // With both windows at this point hidden and skipped, the answer is the parent itself. A point
    // outside the parent gives null instead, as checked below.
    EXPECT_EQ(ChildWindowFromPointEx(p, {160, 160}, CWP_SKIPINVISIBLE), p);
    EXPECT_EQ(ChildWindowFromPointEx(p, {160, 160}, CWP_ALL), glass); // hidden, but not skipped
    ShowWindow(hidden, SW_SHOW);
    EXPECT_EQ(ChildWindowFromPointEx(p, {160, 160}, CWP_SKIPINVISIBLE), hidden);
    EXPECT_EQ(ChildWindowFromPoint(p, {500, 500}), nullptr);
    // Disabling a also takes inner out of the search, because the look-up reaches inner only
    // through a.
    EnableWindow(a, FALSE);
    EXPECT_EQ(WindowFromPoint({20, 20}), p); // disabled windows are looked through
    DestroyWindow(p);
}

TEST_F(Tree, PropertiesAtomsAndTheClipboard) {
    HWND w = Make(WS_POPUP, {0, 0, 10, 10});
    const ATOM atom = GlobalAddAtomA("OleDropTargetInterface");
    // Atoms made from strings start at 0xC000; the values below are integer atoms.
    ASSERT_GE(atom, 0xC000);
    EXPECT_EQ(GlobalFindAtomW(u"oledroptargetinterface"), atom);
    SetPropA(w, "OleDropTargetInterface", reinterpret_cast<HANDLE>(5));
    // The property was set by name and is read here by the atom of that name, so both must lead to
    // the same entry.
    EXPECT_EQ(GetPropW(w, reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(atom))),
              reinterpret_cast<HANDLE>(5));
    EXPECT_EQ(RemovePropA(w, "OleDropTargetInterface"), reinterpret_cast<HANDLE>(5));
    EXPECT_EQ(GetPropA(w, "OleDropTargetInterface"), nullptr);
    // Registered messages, clipboard formats and atoms share one table.
    const UINT format = RegisterClipboardFormatA("KELVORA_CF_CF_MATERIAL");
    EXPECT_EQ(RegisterClipboardFormatW(u"kelvora_cf_cf_material"), format);
    EXPECT_EQ(RegisterWindowMessageA("KELVORA_CF_CF_MATERIAL"), format);
    char name[64];
    ASSERT_GT(GetClipboardFormatNameA(format, name, sizeof name), 0);
    EXPECT_STREQ(name, "KELVORA_CF_CF_MATERIAL");
    // A "#" followed by a number gives that number itself as an integer atom, below the string
    // range.
    EXPECT_EQ(GlobalAddAtomA("#123"), 123);

    EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr); // not open
    ASSERT_TRUE(OpenClipboard(w));
    // Emptying makes the window that opened the clipboard its owner, which is what the check of
    // the owner further down sees.
    ASSERT_TRUE(EmptyClipboard());
    // Six bytes: the five letters of "hello" and the terminator.
    HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 6);
    std::memcpy(GlobalLock(text), "hello", 6);
    GlobalUnlock(text);
    // On success the clipboard takes over the memory, so neither text nor blob is freed by the
    // test.
    EXPECT_EQ(SetClipboardData(CF_TEXT, text), text);
    HGLOBAL blob = GlobalAlloc(GMEM_MOVEABLE, 4);
    SetClipboardData(format, blob);
    // Zero starts the walk and each answer is the argument for the next step. Formats come in the
    // order they were placed.
    EXPECT_EQ(EnumClipboardFormats(0), CF_TEXT);
    EXPECT_EQ(EnumClipboardFormats(CF_TEXT), format);
    ASSERT_TRUE(CloseClipboard());
    EXPECT_TRUE(IsClipboardFormatAvailable(format));
    EXPECT_EQ(GetClipboardOwner(), w);
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The handle still belongs to the clipboard: it may be locked and read, but must be unlocked
    // again and not freed.
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))), "hello");
    GlobalUnlock(GetClipboardData(CF_TEXT));
    EmptyClipboard(); // frees what it held
    EXPECT_EQ(CountClipboardFormats(), 0);
    CloseClipboard();
    DestroyWindow(w);
}

// Owner-drawn items of a popup are measured and drawn by the owner while the menu is up.
LRESULT Owner(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_MEASUREITEM) {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        // The owner sets the size of the item; the height of 30 is what makes the pixel sampled by
        // the menu test fall inside it.
        mis->itemWidth = 120;
        mis->itemHeight = 30;
        g_seen.push_back(m);
        return TRUE;
    }
    if (m == WM_DRAWITEM) {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        // The item data set when the item was appended is used as the colour, so the painted pixel
        // shows that the data reached the owner.
        HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(dis->itemData));
        FillRect(dis->hDC, &dis->rcItem, b);
        DeleteObject(b);
        g_seen.push_back(m);
        return TRUE;
    }
    if (m == WM_INITMENUPOPUP || m == WM_ENTERMENULOOP || m == WM_EXITMENULOOP) g_seen.push_back(m);
    return DefWindowProcA(w, m, wp, lp);
}

TEST_F(Tree, OwnerDrawnMenusAndModalLoopScripts) {
    HWND owner = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
    // From here on messages go to Owner, so the ones that only Proc records do not appear in the
    // list.
    SetWindowLongPtrA(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Owner));
    HMENU popup = CreatePopupMenu();
    // For an owner-drawn item the last argument is the item data, not a text.
    AppendMenuA(popup, MF_OWNERDRAW, 7, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(RGB(0, 160, 0))));
    AppendMenuA(popup, MF_STRING | MF_GRAYED, 8, "Grayed");
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    ASSERT_TRUE(GetMenuItemInfoA(popup, 7, FALSE, &info));
    EXPECT_EQ(info.dwItemData, RGB(0, 160, 0));
    // Static, so that the lambdas below can use both variables without capturing anything. The
    // list is cleared because it would otherwise keep its entries if the test ran again in the
    // same process.
    static COLORREF drawn = 0;
    static std::vector<int> loops;
    loops.clear();
    platform::testing::OnModalLoop([](const platform::user32::ModalLoop& l) { loops.push_back(l.kind); });
    // Stands in for the user: it runs while the popup is up, and its return value is the id of the
    // item to choose.
    platform::testing::OnMenu([](const platform::user32::MenuTrack& t) -> UINT {
        const platform::testing::Image shot = platform::testing::Snapshot(t.popup);
        // Row 10 lies in the first item, which is 30 high, so this samples the colour Owner
        // painted.
        drawn = shot.ColorAt(shot.width / 2, 10);
        return 8; // grayed: dismissed
    });
    g_seen.clear();
    // With TPM_RETURNCMD the result is the chosen id. A grayed item cannot be chosen, so 8 becomes
    // 0.
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 0);
    EXPECT_EQ(drawn, RGB(0, 160, 0));
    EXPECT_EQ(loops, (std::vector<int>{MSGF_MENU}));
    // One measure and one draw message: the second item is plain text and does not involve the
    // owner.
    EXPECT_EQ(g_seen, (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_MEASUREITEM, WM_DRAWITEM,
                                         WM_EXITMENULOOP}));
    // Without TPM_RETURNCMD the choice is posted as WM_COMMAND.
    platform::testing::OnMenu([](const platform::user32::MenuTrack&) -> UINT { return 7; });
    EXPECT_TRUE(TrackPopupMenu(popup, TPM_NONOTIFY, 10, 10, 0, owner, nullptr));
    MSG m{};
    // The command is posted, not sent, so it has to be taken from the queue. The low word of
    // wParam is the item id.
    ASSERT_TRUE(PeekMessageA(&m, owner, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(m.wParam), 7);
    // Both hooks are taken out again so that they do not answer menus or loops of later tests.
    platform::testing::OnMenu(nullptr);
    platform::testing::OnModalLoop(nullptr);
    // The popup is attached to no window, so nothing else would destroy it.
    DestroyMenu(popup);
    DestroyWindow(owner);
}

} // namespace
