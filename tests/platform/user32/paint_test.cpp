// Painting a window tree: update regions, clipping of siblings and children, the non-client parts,
// snapshots and the composed screen.
#include "platform/testing/driver/driver.h"
#include "platform/testing/seams.h"
#include "platform/user32/user32.h"

#include <gtest/gtest.h>

#include <map>

namespace {

std::map<HWND, int> g_paints;
std::map<HWND, COLORREF> g_colors;

void Draw(HWND w, HDC dc) {
    RECT r;
    GetClientRect(w, &r);
    HBRUSH b = CreateSolidBrush(g_colors[w]);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

LRESULT Painter(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_PAINT) {
        ++g_paints[w];
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        if (g_colors.count(w)) Draw(w, dc);
        EndPaint(w, &ps);
        return 0;
    }
    if (m == WM_PRINTCLIENT) {
        if (g_colors.count(w)) Draw(w, reinterpret_cast<HDC>(wp));
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

constexpr COLORREF kRed = RGB(220, 40, 40);
constexpr COLORREF kBlue = RGB(40, 60, 220);
constexpr COLORREF kGreen = RGB(30, 170, 60);

class Painting : public ::testing::Test {
protected:
    void SetUp() override {
        g_paints.clear();
        g_colors.clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = Painter;
        wc.lpszClassName = "PaintTest";
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
        ASSERT_TRUE(RegisterClassA(&wc));
        platform::testing::SetTicks(5000);
    }
    void TearDown() override { platform::testing::OnMenu(nullptr); }

    // A captioned frame with a menu bar holding two overlapping siblings, the upper one with a child
    // that reaches beyond it.
    void MakeTree() {
        HMENU bar = CreateMenu();
        HMENU file = CreatePopupMenu();
        AppendMenuA(file, MF_STRING, 101, "&Open");
        AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(file, MF_STRING, 102, "E&xit");
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
        AppendMenuA(bar, MF_STRING, 103, "&Help");
        frame = CreateWindowExA(0, "PaintTest", "Window tree", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 60, 40,
                                400, 300, nullptr, bar, nullptr, nullptr);
        const DWORD childStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
        a = CreateWindowExA(0, "PaintTest", "", childStyle, 10, 10, 140, 100, frame, nullptr, nullptr,
                            nullptr);
        b = CreateWindowExA(WS_EX_CLIENTEDGE, "PaintTest", "", childStyle, 100, 60, 150, 100, frame, nullptr,
                            nullptr, nullptr);
        c = CreateWindowExA(0, "PaintTest", "", childStyle, 100, 50, 100, 100, b, nullptr, nullptr, nullptr);
        g_colors = {{a, kRed}, {b, kBlue}, {c, kGreen}};
        ShowWindow(frame, SW_SHOW);
        platform::testing::PumpUntilIdle();
    }
    POINT InFrame(HWND w, POINT client) const {
        ClientToScreen(w, &client);
        RECT fr;
        GetWindowRect(frame, &fr);
        return {client.x - fr.left, client.y - fr.top};
    }
    HWND frame = nullptr, a = nullptr, b = nullptr, c = nullptr;
};

TEST_F(Painting, AWindowTreePaintsWithItsClippingAndFrame) {
    MakeTree();
    RECT client, wr;
    GetClientRect(frame, &client);
    GetWindowRect(frame, &wr);
    // The non-client parts take the classic sizes: 4-pixel frame, 19-pixel caption, 19-pixel menu.
    EXPECT_EQ(client.right, 400 - 8);
    EXPECT_EQ(client.bottom, 300 - 8 - 19 - 19);
    const platform::testing::Image image = platform::testing::Snapshot(frame);
    ASSERT_EQ(image.width, 400);
    ASSERT_EQ(image.height, 300);
    platform::testing::SaveSnapshot(frame, "user32_window_tree");
    const auto at = [&](HWND w, POINT p) {
        const POINT f = InFrame(w, p);
        return image.ColorAt(f.x, f.y);
    };
    EXPECT_EQ(at(a, {5, 5}), kRed);
    EXPECT_EQ(at(a, {120, 80}), kBlue);                           // under the upper sibling
    EXPECT_EQ(at(b, {110, 60}), kGreen);                          // the child, inside its parent
    EXPECT_EQ(at(frame, {250, 200}), GetSysColor(COLOR_BTNFACE)); // the child cut off at its parent's edge
    EXPECT_EQ(at(b, {-2, 20}), GetSysColor(COLOR_3DSHADOW));      // the sunken client edge, outer ring
    EXPECT_EQ(at(b, {-1, 20}), GetSysColor(COLOR_3DDKSHADOW));    // and inner ring
    EXPECT_EQ(image.ColorAt(0, 0), GetSysColor(COLOR_3DLIGHT));   // the raised outer frame
    EXPECT_EQ(image.ColorAt(5, 8), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(image.ColorAt(200, 4 + 19 + 17), GetSysColor(COLOR_MENU));
    bool menuText = false;
    for (int x = 4; x < 60; ++x)
        for (int y = 24; y < 41; ++y)
            menuText |= image.ColorAt(x, y) == GetSysColor(COLOR_MENUTEXT);
    EXPECT_TRUE(menuText);

    // Invalidating one child paints only it; the sibling above stays on top.
    g_paints.clear();
    InvalidateRect(a, nullptr, TRUE);
    platform::testing::PumpUntilIdle();
    EXPECT_EQ(g_paints, (std::map<HWND, int>{{a, 1}}));
    const platform::testing::Image again = platform::testing::Snapshot(frame);
    EXPECT_EQ(again.pixels, image.pixels);

    // The frame without WS_CLIPCHILDREN would cover its children when it paints; with it, they stay.
    g_paints.clear();
    InvalidateRect(frame, nullptr, TRUE);
    platform::testing::PumpUntilIdle();
    EXPECT_EQ(g_paints, (std::map<HWND, int>{{frame, 1}}));
    EXPECT_EQ(platform::testing::Snapshot(frame).pixels, image.pixels);
    DestroyWindow(frame);
}

TEST_F(Painting, PrintingGivesWhatTheWindowShows) {
    MakeTree();
    const platform::testing::Image shown = platform::testing::Snapshot(frame);
    ShowWindow(frame, SW_HIDE);
    const platform::testing::Image printed = platform::testing::Snapshot(frame);
    ASSERT_EQ(printed.width, shown.width);
    // Everything but the caption and border, whose colours follow activation that a hidden window
    // has lost, is the same.
    RECT client;
    GetClientRect(frame, &client);
    const POINT origin = InFrame(frame, {0, 0});
    size_t differ = 0;
    for (int y = origin.y - 19; y < origin.y + client.bottom; ++y)
        for (int x = origin.x; x < origin.x + client.right; ++x)
            differ += shown.At(x, y) != printed.At(x, y);
    EXPECT_EQ(differ, 0u);
    const POINT p = InFrame(c, {10, 10});
    EXPECT_EQ(printed.ColorAt(p.x, p.y), kGreen);
    DestroyWindow(frame);
}

// WM_PRINT draws what its flags ask for and nothing else: sampled in a frame pixel, a client pixel
// no child covers, and pixels of the children a and c.
TEST_F(Painting, PrintFlagsChooseTheParts) {
    MakeTree();
    constexpr COLORREF kUntouched = RGB(1, 2, 3);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    struct Case {
        LPARAM flags;
        bool hidden;
        COLORREF frameEdge, client, inA, inC; // kUntouched: not drawn
    } cases[] = {
        {PRF_NONCLIENT, false, GetSysColor(COLOR_3DLIGHT), kUntouched, kUntouched, kUntouched},
        {PRF_ERASEBKGND, false, kUntouched, face, face, face},
        {PRF_CLIENT | PRF_ERASEBKGND, false, kUntouched, face, face, face},
        {PRF_CHILDREN, false, kUntouched, kUntouched, kUntouched, kUntouched}, // children get the same flags
        {PRF_CLIENT | PRF_CHILDREN, false, kUntouched, kUntouched, kRed, kGreen},
        {PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN, false, GetSysColor(COLOR_3DLIGHT), face,
         kRed, kGreen},
        {PRF_CHECKVISIBLE | PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN, true, kUntouched,
         kUntouched, kUntouched, kUntouched},
        {PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN, true, GetSysColor(COLOR_3DLIGHT), face,
         kRed, kGreen},
    };
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 400, 300);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH untouched = CreateSolidBrush(kUntouched);
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "flags " << k.flags << (k.hidden ? ", hidden" : ""));
        ShowWindow(frame, k.hidden ? SW_HIDE : SW_SHOWNA);
        RECT all{0, 0, 400, 300};
        FillRect(dc, &all, untouched);
        SendMessageA(frame, WM_PRINT, reinterpret_cast<WPARAM>(dc), k.flags);
        // With PRF_NONCLIENT the DC's origin is the frame's corner, else its client area's.
        const POINT client = (k.flags & PRF_NONCLIENT) ? InFrame(frame, {0, 0}) : POINT{0, 0};
        const auto at = [&](HWND w, POINT p) {
            MapWindowPoints(w, frame, &p, 1);
            return GetPixel(dc, client.x + p.x, client.y + p.y);
        };
        if (k.flags & PRF_NONCLIENT) {
            EXPECT_EQ(GetPixel(dc, 0, 0), k.frameEdge);
        }
        EXPECT_EQ(at(frame, {300, 200}), k.client);
        EXPECT_EQ(at(a, {5, 5}), k.inA);
        EXPECT_EQ(at(c, {10, 10}), k.inC);
    }
    SelectObject(dc, old);
    DeleteObject(untouched);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DestroyWindow(frame);
}

TEST_F(Painting, TheScreenShowsTheDesktopWithItsWindows) {
    HDC screen = GetDC(nullptr);
    RECT patch{0, 0, 1920, 1080};
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    FillRect(screen, &patch, brush);
    DeleteObject(brush);
    MakeTree();
    EXPECT_EQ(GetPixel(screen, 20, 20), RGB(10, 20, 30));
    POINT inA{5, 5};
    ClientToScreen(a, &inA);
    EXPECT_EQ(GetPixel(screen, inA.x, inA.y), kRed);
    ReleaseDC(nullptr, screen);
    platform::testing::SaveSnapshot(nullptr, "user32_screen");
    DestroyWindow(frame);
}

TEST_F(Painting, UpdateRegionsFollowInvalidationAndValidation) {
    MakeTree();
    RECT r{};
    EXPECT_FALSE(GetUpdateRect(a, &r, FALSE));
    RECT part{10, 10, 20, 30};
    InvalidateRect(a, &part, FALSE);
    ASSERT_TRUE(GetUpdateRect(a, &r, FALSE));
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.bottom, 30);
    RECT more{100, 0, 400, 400};
    InvalidateRect(a, &more, FALSE); // clipped to the client area
    GetUpdateRect(a, &r, FALSE);
    EXPECT_EQ(r.right, 140);
    ValidateRect(a, nullptr);
    EXPECT_FALSE(GetUpdateRect(a, &r, FALSE));
    // Hidden windows gather no update region; WM_SETREDRAW FALSE hides without a message.
    ShowWindow(a, SW_HIDE);
    InvalidateRect(a, nullptr, TRUE);
    EXPECT_FALSE(GetUpdateRect(a, &r, FALSE));
    ShowWindow(a, SW_SHOW);
    platform::testing::PumpUntilIdle();
    SendMessageA(b, WM_SETREDRAW, FALSE, 0);
    EXPECT_FALSE(IsWindowVisible(b));
    SendMessageA(b, WM_SETREDRAW, TRUE, 0);
    EXPECT_TRUE(IsWindowVisible(b));
    // UpdateWindow paints at once, without the queue; b does not clip its child, so the child it
    // covers when it paints is painted again too.
    g_paints.clear();
    InvalidateRect(b, nullptr, TRUE);
    UpdateWindow(b);
    EXPECT_EQ(g_paints[b], 1);
    EXPECT_EQ(g_paints[c], 1);
    EXPECT_EQ(g_paints[a], 0);
    DestroyWindow(frame);
}

TEST_F(Painting, APopupMenuIsShownWhileItsScriptChooses) {
    MakeTree();
    static platform::testing::Image popup;
    platform::testing::OnMenu([](const platform::user32::MenuTrack& t) -> UINT {
        popup = platform::testing::Snapshot(t.popup);
        platform::testing::SaveSnapshot(t.popup, "user32_popup_menu");
        return platform::testing::FindMenuCommand(t.menu, "Exit");
    });
    // A click on "File" in the menu bar opens its popup; the chosen command arrives as WM_COMMAND.
    HMENU bar = GetMenu(frame);
    RECT item;
    ASSERT_TRUE(GetMenuItemRect(frame, bar, 0, &item));
    static UINT command = 0;
    SetWindowLongPtrA(frame, GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                          if (m == WM_COMMAND) command = LOWORD(wp);
                          return Painter(w, m, wp, lp);
                      }));
    POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ScreenToClient(frame, &p);
    platform::testing::Click(frame, p);
    EXPECT_EQ(command, 102u);
    ASSERT_GT(popup.width, 40);
    // The popup: menu colour, and text in it.
    EXPECT_EQ(popup.ColorAt(popup.width - 5, 6), GetSysColor(COLOR_MENU));
    bool text = false;
    for (int y = 0; y < popup.height; ++y)
        for (int x = 0; x < popup.width; ++x)
            text |= popup.ColorAt(x, y) == GetSysColor(COLOR_MENUTEXT);
    EXPECT_TRUE(text);
    DestroyWindow(frame);
}

} // namespace
