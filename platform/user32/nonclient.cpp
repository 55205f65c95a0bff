// Non-client areas: their sizes (WM_NCCALCSIZE), hit testing (WM_NCHITTEST), drawing (WM_NCPAINT,
// WM_NCACTIVATE) in Windows' classic look, the clicks on caption buttons and the menu bar, and the
// modal loop that moves a window by its caption or sizes it by its frame.
#include "platform/user32/controls.h"
#include "platform/user32/menu_table.h"
#include "platform/user32/window_table.h"

#include <algorithm>
#include <cstring>

namespace platform::user32::detail {
namespace {

// LayoutOf works out where the parts of a window's frame lie, and painting, hit testing and scroll
// bar clicks all read that result, so a part is clicked where it is drawn. DefaultNonClientMessage
// answers the non-client messages and turns caption and frame clicks into WM_SYSCOMMAND sent back
// to the window. MoveSizeLoop carries out a move or size, taking over the message queue until the
// drag ends. Window data is copied out under Mutex(), and the lock is released before painting or
// sending, since both can lead back into window code.
struct Layout {
    DWORD style = 0, exStyle = 0;
    bool menuBar = false, active = false;
    RECT window{};  // window coordinates: (0, 0, width, height)
    RECT client{};  // in window coordinates
    int frame = 0;  // width of the outer frame
    RECT caption{}; // empty without one
    RECT menu{};
    RECT vscroll{}, hscroll{};
    // A part the style leaves out stays empty and is not painted.
    RECT close{}, maximize{}, minimize{}, icon{};
    HICON smallIcon = nullptr;
    std::string text;
};

Layout LayoutOf(HWND window) {
    Layout l;
    std::lock_guard lock(Mutex());
    const Window* w = Find(window);
    // An unknown window gives a default Layout; its empty window rectangle makes PaintNonClient
    // stop at once.
    if (!w) return l;
    l.style = w->style;
    l.exStyle = w->exStyle;
    l.active = w->ncActive;
    l.text = w->text;
    // The first icon found wins: the window's small one, its big one, the class's small one, then
    // the class's big one.
    l.smallIcon = w->smallIcon ? w->smallIcon : w->bigIcon;
    if (!l.smallIcon && w->windowClass)
        l.smallIcon = w->windowClass->smallIcon ? w->windowClass->smallIcon : w->windowClass->info.hIcon;
    l.menuBar = !(w->style & WS_CHILD) && w->menu && IsMenu(w->menu);
    const LONG width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    l.window = {0, 0, width, height};
    // The table keeps both rectangles in the same coordinates, so subtracting the window's corner
    // makes the client relative to it.
    l.client = Offset(w->client, -w->rect.left, -w->rect.top);
    const bool thick = (w->style & WS_THICKFRAME) != 0;
    // A sizing frame outranks WS_DLGFRAME, and line order in the choice of l.frame makes it
    // outrank the extended dialog style too. A window that is neither child nor popup gets the
    // thin border even without WS_BORDER.
    const bool dialog = (w->exStyle & WS_EX_DLGMODALFRAME) || ((w->style & WS_DLGFRAME) && !thick);
    const bool thin = !thick && !dialog && ((w->style & WS_BORDER) || !(w->style & (WS_CHILD | WS_POPUP)));
    l.frame = thick ? GetSystemMetrics(SM_CXFRAME) : dialog ? GetSystemMetrics(SM_CXDLGFRAME) : thin ? 1 : 0;
    LONG top = l.frame;
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the whole mask is compared; a plain
    // border would pass a simple bit test.
    if ((w->style & WS_CAPTION) == WS_CAPTION) {
        const int h = GetSystemMetrics((w->exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
        // The metric includes a one-pixel line under the caption, so the rectangle stops one short
        // of it and PaintNonClient fills that line separately.
        l.caption = {l.frame, top, width - l.frame, top + h - 1};
        top += h;
        const int bw = GetSystemMetrics((w->exStyle & WS_EX_TOOLWINDOW) ? SM_CXSMSIZE : SM_CXSIZE) - 2;
        const int bh = h - 5;
        // Buttons are placed from the right edge inwards. With caption.right at 296 and bw at 16,
        // close spans 278 to 294, maximise 260 to 276 after a two-pixel gap, and minimise 244 to
        // 260.
        LONG right = l.caption.right - 2;
        const LONG by = l.caption.top + 2;
        if (w->style & WS_SYSMENU) {
            l.close = {right - bw, by, right, by + bh};
            right -= bw + 2;
            // Either style makes room for both buttons.
            if (w->style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
                l.maximize = {right - bw, by, right, by + bh};
                right -= bw;
                l.minimize = {right - bw, by, right, by + bh};
            }
            if (!(w->exStyle & WS_EX_TOOLWINDOW))
                l.icon = {l.caption.left + 2, l.caption.top + 1, l.caption.left + 18, l.caption.top + 17};
        }
    }
    if (l.menuBar) {
        l.menu = {l.frame, top, width - l.frame, top + GetSystemMetrics(SM_CYMENU)};
        top = l.menu.bottom;
    }
    // The scroll bars lie just outside the client rectangle, which has already been reduced to
    // leave room for them.
    const RECT edge = {l.client.left, l.client.top, l.client.right, l.client.bottom};
    if (w->style & WS_VSCROLL)
        l.vscroll = {edge.right, edge.top, edge.right + GetSystemMetrics(SM_CXVSCROLL), edge.bottom};
    if (w->style & WS_HSCROLL)
        l.hscroll = {edge.left, edge.bottom, edge.right, edge.bottom + GetSystemMetrics(SM_CYHSCROLL)};
    return l;
}

void Fill(HDC dc, const RECT& r, int color) {
    if (!Empty(r)) FillRect(dc, &r, GetSysColorBrush(color));
}

// A caption button: a raised face with its glyph drawn in lines.
void CaptionButton(HDC dc, RECT r, int glyph) {
    if (Empty(r)) return;
    // BF_ADJUST shrinks r to the inside of the edge, so the glyph is centred on the face. r is a
    // copy, and the caller's rectangle is unchanged.
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ old = SelectObject(dc, pen);
    const LONG cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    switch (glyph) {
    case 0: // close: an X of two-pixel strokes
        // LineTo leaves out its end point, so each stroke covers seven rows, cy - 3 to cy + 3. The
        // second pass, one pixel to the right, doubles the thickness.
        for (int d = 0; d < 2; ++d) {
            MoveToEx(dc, cx - 4 + d, cy - 3, nullptr);
            LineTo(dc, cx + 3 + d, cy + 4);
            MoveToEx(dc, cx + 2 + d, cy - 3, nullptr);
            LineTo(dc, cx - 5 + d, cy + 4);
        }
        break;
    case 1: { // maximise: a box with a thick top
        RECT box{cx - 5, cy - 4, cx + 4, cy + 4};
        FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNTEXT));
        MoveToEx(dc, box.left, box.top + 1, nullptr);
        LineTo(dc, box.right, box.top + 1);
        break;
    }
    default: // minimise: a bar at the bottom
        for (int d = 0; d < 2; ++d) {
            MoveToEx(dc, cx - 4, cy + 2 + d, nullptr);
            LineTo(dc, cx + 2, cy + 2 + d);
        }
        break;
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Created on first use and shared from then on, so callers must not delete it. A later change of
// the system metrics is not picked up.
HFONT CaptionFont() {
    static HFONT font = [] {
        NONCLIENTMETRICSA m{};
        m.cbSize = sizeof m;
        SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0);
        m.lfCaptionFont.lfWeight = FW_BOLD;
        return CreateFontIndirectA(&m.lfCaptionFont);
    }();
    return font;
}

} // namespace

// Shared and kept like the caption font, but with the weight the system gives.
HFONT MenuFont() {
    static HFONT font = [] {
        NONCLIENTMETRICSA m{};
        m.cbSize = sizeof m;
        SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0);
        return CreateFontIndirectA(&m.lfMenuFont);
    }();
    return font;
}

// The DC's origin must be the window's top left corner, not the client's, because the layout is in
// window coordinates.
void PaintNonClient(HWND window, HDC dc) {
    const Layout l = LayoutOf(window);
    if (Empty(l.window)) return;
    RECT r = l.window;
    const bool thick = (l.style & WS_THICKFRAME) != 0;
    if (thick || l.frame == GetSystemMetrics(SM_CXDLGFRAME)) {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
        // The raised edge has used the two outer pixels, so the rings start at 2; a frame of 4
        // gets two more, each drawn one pixel further in.
        for (int i = 2; i < l.frame; ++i) {
            FrameRect(dc, &r,
                      GetSysColorBrush(thick ? (l.active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)
                                             : COLOR_3DFACE));
            r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        }
    } else if (l.frame == 1) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    }
    if (!Empty(l.caption)) {
        // A gradient from the caption colour to its gradient colour, left to right.
        const COLORREF a = GetSysColor(l.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        const COLORREF b =
            GetSysColor(l.active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
        const LONG width = std::max<LONG>(1, l.caption.right - l.caption.left);
        for (LONG x = l.caption.left; x < l.caption.right; ++x) {
            const LONG t = x - l.caption.left;
            // The difference is signed, so fading to a darker colour works too. From 0 to 200 over
            // 100 columns, column 50 gets 100 and the last one 198.
            const auto mix = [&](int ca, int cb) { return static_cast<BYTE>(ca + (cb - ca) * t / width); };
            HBRUSH brush =
                CreateSolidBrush(RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
                                     mix(GetBValue(a), GetBValue(b))));
            RECT column{x, l.caption.top, x + 1, l.caption.bottom};
            FillRect(dc, &column, brush);
            // FillRect takes the brush without selecting it, so it can be deleted at once;
            // otherwise each column would leak one.
            DeleteObject(brush);
        }
        Fill(dc, {l.caption.left, l.caption.bottom, l.caption.right, l.caption.bottom + 1}, COLOR_3DFACE);
        RECT textBox = l.caption;
        textBox.left += 4;
        if (!Empty(l.icon)) {
            if (l.smallIcon)
                DrawIconEx(dc, l.icon.left, l.icon.top, l.smallIcon, 16, 16, 0, nullptr, DI_NORMAL);
            textBox.left = l.icon.right + 3;
        }
        // Minimise is the leftmost button when present, so the title must end before it; without
        // it, close sets the limit.
        if (!Empty(l.minimize))
            textBox.right = l.minimize.left - 2;
        else if (!Empty(l.close))
            textBox.right = l.close.left - 2;
        HGDIOBJ oldFont = SelectObject(dc, CaptionFont());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(l.active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        DrawTextA(dc, l.text.c_str(), -1, &textBox,
                  DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
        SelectObject(dc, oldFont);
        CaptionButton(dc, l.close, 0);
        CaptionButton(dc, l.maximize, 1);
        CaptionButton(dc, l.minimize, 2);
    }
    if (!Empty(l.menu)) DrawMenuBarInto(window, dc, l.menu);
    if (!Empty(l.vscroll)) PaintWindowScrollBar(window, dc, l.vscroll, true);
    if (!Empty(l.hscroll)) PaintWindowScrollBar(window, dc, l.hscroll, false);
    // The square where the two bars meet belongs to neither and would otherwise stay unpainted.
    if (!Empty(l.vscroll) && !Empty(l.hscroll))
        Fill(dc, {l.vscroll.left, l.hscroll.top, l.vscroll.right, l.hscroll.bottom}, COLOR_3DFACE);
    if (l.exStyle & WS_EX_CLIENTEDGE) {
        RECT e = l.client;
        e = {e.left - 2, e.top - 2, e.right + 2, e.bottom + 2};
        // The sunken edge goes round the client and its scroll bars together, so it is widened by
        // the bars' size.
        if (!Empty(l.vscroll)) e.right += l.vscroll.right - l.vscroll.left;
        if (!Empty(l.hscroll)) e.bottom += l.hscroll.bottom - l.hscroll.top;
        DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT);
    } else if (l.exStyle & WS_EX_STATICEDGE) {
        RECT e = {l.client.left - 1, l.client.top - 1, l.client.right + 1, l.client.bottom + 1};
        DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
    }
}

namespace {

LRESULT HitTest(HWND window, POINT screen) {
    RECT wr;
    GetWindowRect(window, &wr);
    if (!Contains(wr, screen)) return HTNOWHERE;
    const Layout l = LayoutOf(window);
    const POINT p{screen.x - wr.left, screen.y - wr.top};
    if (Contains(l.client, p)) return HTCLIENT;
    // The buttons and the icon lie inside the caption, so they are tested first; otherwise they
    // would all answer HTCAPTION.
    if (Contains(l.close, p)) return HTCLOSE;
    if (Contains(l.maximize, p)) return HTMAXBUTTON;
    if (Contains(l.minimize, p)) return HTMINBUTTON;
    if (Contains(l.icon, p)) return HTSYSMENU;
    if (Contains(l.caption, p)) return HTCAPTION;
    if (Contains(l.menu, p)) return HTMENU;
    if (Contains(l.vscroll, p)) return HTVSCROLL;
    if (Contains(l.hscroll, p)) return HTHSCROLL;
    if (l.style & WS_THICKFRAME) {
        // A corner reaches further along the edge than the frame is thick. With SM_CXSIZE 18 and a
        // frame of 4 it is 22, so (10, 2) answers HTTOPLEFT and (30, 2) HTTOP.
        const LONG corner = GetSystemMetrics(SM_CXSIZE) + l.frame;
        const bool left = p.x < l.frame, right = p.x >= l.window.right - l.frame;
        const bool top = p.y < l.frame, bottom = p.y >= l.window.bottom - l.frame;
        const bool nearLeft = p.x < corner, nearRight = p.x >= l.window.right - corner;
        const bool nearTop = p.y < corner, nearBottom = p.y >= l.window.bottom - corner;
        // Corners come before sides, because a corner point also satisfies the test for a side.
        if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
        if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
        if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
        if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
        if (top) return HTTOP;
        if (bottom) return HTBOTTOM;
    }
    if (!Empty(l.vscroll) && !Empty(l.hscroll) && p.x >= l.vscroll.left && p.y >= l.hscroll.top &&
        p.x < l.vscroll.right && p.y < l.hscroll.bottom)
        return (l.style & WS_THICKFRAME) ? HTGROWBOX : HTBORDER;
    return HTBORDER;
}

void NcPaint(HWND window) {
    HDC dc = GetDCEx(window, nullptr, DCX_WINDOW);
    if (!dc) return;
    RECT client, wr;
    {
        std::lock_guard lock(Mutex());
        const Window* w = Find(window);
        if (!w) {
            ReleaseDC(window, dc);
            return;
        }
        client = Offset(w->client, -w->rect.left, -w->rect.top);
        wr = w->rect;
    }
    (void)wr;
    // Painting must not touch the client area, whose contents are drawn by WM_PAINT. Both the
    // rectangle and this DC use window coordinates.
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    PaintNonClient(window, dc);
    ReleaseDC(window, dc);
}

void MenuBarClick(HWND window, POINT screen);

} // namespace

// A result of 0 is a valid answer for several messages, so handled tells the caller whether the
// message was dealt with here.
LRESULT DefaultNonClientMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    *handled = true;
    switch (message) {
    case WM_NCCALCSIZE: {
        DWORD style, ex;
        bool menuBar;
        {
            std::lock_guard lock(Mutex());
            const Window* w = Find(window);
            if (!w || !lParam) return 0;
            style = w->style;
            ex = w->exStyle;
            menuBar = !(w->style & WS_CHILD) && w->menu && IsMenu(w->menu);
        }
        auto* r = reinterpret_cast<RECT*>(lParam); // rgrc[0] for the TRUE form too
        if (style & WS_MINIMIZE) return 0;
        const RECT in = NonClientInsets(style, ex, menuBar);
        *r = {r->left + in.left, r->top + in.top, r->right - in.right, r->bottom - in.bottom};
        // Insets wider than the window would turn the rectangle inside out. From 100 to 105 with
        // insets of 4, the edges become 104 and 101, and the right one is set to 104, a width of
        // 0.
        if (r->right < r->left) r->right = r->left;
        if (r->bottom < r->top) r->bottom = r->top;
        return 0;
    }
    case WM_NCHITTEST:
        // The macros keep the sign, which matters for screens left of or above the primary one,
        // where coordinates are negative.
        return HitTest(window, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT:
        NcPaint(window);
        return 0;
    case WM_NCACTIVATE: {
        {
            std::lock_guard lock(Mutex());
            Window* w = Find(window);
            if (!w) return TRUE;
            w->ncActive = wParam != FALSE;
        }
        // An lParam of -1 suppresses the repaint, but the new state is still stored for the next
        // one.
        if (lParam != -1) NcPaint(window);
        return TRUE;
    }
    case WM_NCLBUTTONDOWN:
        if (wParam == static_cast<WPARAM>(HTMENU))
            MenuBarClick(window, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // The caption moves the window, the frame sizes it (WMSZ_LEFT .. WMSZ_BOTTOMRIGHT follow
        // HTLEFT .. HTBOTTOMRIGHT).
        if (wParam == static_cast<WPARAM>(HTCAPTION))
            Send(window, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
        // HTTOPLEFT is 13, and 13 - 10 + 1 gives 4, WMSZ_TOPLEFT, in the low bits where
        // MoveSizeLoop reads the edge.
        if (wParam >= static_cast<WPARAM>(HTLEFT) && wParam <= static_cast<WPARAM>(HTBOTTOMRIGHT))
            Send(window, WM_SYSCOMMAND, SC_SIZE | (wParam - HTLEFT + 1), lParam);
        if (wParam == static_cast<WPARAM>(HTVSCROLL) || wParam == static_cast<WPARAM>(HTHSCROLL)) {
            const Layout l = LayoutOf(window);
            RECT wr;
            GetWindowRect(window, &wr);
            // The click comes in screen coordinates, while the bars' rectangles are relative to
            // the window.
            const POINT p{GET_X_LPARAM(lParam) - wr.left, GET_Y_LPARAM(lParam) - wr.top};
            const bool vertical = wParam == static_cast<WPARAM>(HTVSCROLL);
            WindowScrollBarClick(window, vertical ? l.vscroll : l.hscroll, vertical, p);
        }
        return 0;
    // Caption buttons act on release, by the part under the pointer at that moment; the press
    // sends no command for them.
    case WM_NCLBUTTONUP:
        switch (static_cast<LRESULT>(wParam)) {
        case HTCLOSE:
            Send(window, WM_SYSCOMMAND, 0xF060 /* SC_CLOSE */, lParam);
            break;
        case HTMAXBUTTON:
            Send(window, WM_SYSCOMMAND, IsZoomed(window) ? 0xF120 /* SC_RESTORE */ : 0xF030 /* SC_MAXIMIZE */,
                 lParam);
            break;
        case HTMINBUTTON:
            Send(window, WM_SYSCOMMAND, 0xF020 /* SC_MINIMIZE */, lParam);
            break;
        default:
            break;
        }
        return 0;
    case WM_NCLBUTTONDBLCLK:
        // Double-clicking the caption switches between maximised and restored, but only for a
        // window with a maximise box.
        if (wParam == static_cast<WPARAM>(HTCAPTION) && (GetWindowLongA(window, GWL_STYLE) & WS_MAXIMIZEBOX))
            Send(window, WM_SYSCOMMAND, IsZoomed(window) ? 0xF120 : 0xF030, lParam);
        return 0;
    default:
        *handled = false;
        return 0;
    }
}

namespace {

void MenuBarClick(HWND window, POINT screen) {
    HMENU menu = GetMenu(window);
    if (!menu) return;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        RECT item;
        // Item rectangles are compared with the point in screen coordinates, so neither is
        // converted. An item without a rectangle is passed over.
        if (!GetMenuItemRect(window, menu, static_cast<UINT>(i), &item) || !Contains(item, screen)) continue;
        RunMenuBar(window, i, true, true);
        return;
    }
}

} // namespace
} // namespace platform::user32::detail

namespace platform::user32::detail {

// Runs the whole drag before returning. at is the screen position of the press, and command
// carries the kind of drag in its high bits.
void MoveSizeLoop(HWND window, WPARAM command, LPARAM at) {
    const bool move = (command & 0xFFF0) == SC_MOVE;
    // For sizing this is the WMSZ_ edge. For a move its value is not used beyond being nonzero:
    // SC_MOVE | HTCAPTION gives 2, which marks a drag by mouse.
    const int edge = static_cast<int>(command & 0x0F);
    // Only the mouse moves and sizes (the keyboard's form of the commands is not offered), and
    // not a maximised or minimised window.
    if (!edge || IsZoomed(window) || IsIconic(window) || GetKeyState(VK_LBUTTON) >= 0) return;
    if (!move && !(GetWindowLongA(window, GWL_STYLE) & WS_THICKFRAME)) return;
    HWND parent = (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr;
    RECT start;
    GetWindowRect(window, &start);
    // From where the button went down (the pointer may be further already).
    POINT from{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    // A zero lParam is taken to mean that no position came with the command.
    if (!at) GetCursorPos(&from);
    // The pointer stays where the window can be reached again: in the parent's client area, or
    // on the work area of the monitor it starts on (so the caption stays on the screen).
    RECT bounds;
    if (parent) {
        GetClientRect(parent, &bounds);
        // The two points are the rectangle's corners, turned into screen coordinates because the
        // pointer and start are in them.
        MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&bounds), 2);
    } else {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        GetMonitorInfoA(MonitorFromPoint(from, MONITOR_DEFAULTTONEAREST), &info);
        bounds = info.rcWork;
    }
    // The system limits go in first, so a window that does not change them in WM_GETMINMAXINFO
    // keeps the defaults. A move does not alter the size and skips the question.
    MINMAXINFO mmi{};
    mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    if (!move) Send(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    const int kind = move ? MSGF_MOVE : MSGF_SIZE;
    Send(window, WM_ENTERSIZEMOVE, 0, 0);
    // With the capture, mouse messages keep coming when the pointer leaves the window; losing it
    // ends the loop.
    SetCapture(window);
    platform::user32::NotifyModalLoop({kind, window});
    const bool person = PersonAnswers();
    // The last rectangle applied, in screen coordinates, so that place can skip a position that
    // has not changed.
    RECT now = start;
    const auto place = [&](RECT r) {
        if (r.left == now.left && r.top == now.top && r.right == now.right && r.bottom == now.bottom) return;
        now = r;
        // SetWindowPos wants a child's position in its parent's client coordinates. r is a copy,
        // so now stays in screen coordinates.
        if (parent) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | (move ? SWP_NOSIZE : 0));
    };
    const auto follow = [&](POINT p) {
        // std::clamp needs its lower bound not to exceed the upper; the inner max ensures that
        // even for empty bounds.
        p.x = std::clamp(p.x, bounds.left, std::max(bounds.left, bounds.right - 1));
        p.y = std::clamp(p.y, bounds.top, std::max(bounds.top, bounds.bottom - 1));
        // Offsets count from the press and apply to start, not to the last position, so limits hit
        // on the way leave no drift. Pressed at 150 and now at 170, a window from 100 to 300 goes
        // to 120 to 320.
        const LONG dx = p.x - from.x, dy = p.y - from.y;
        RECT r = start;
        if (move) {
            r = Offset(start, dx, dy);
        } else {
            const bool left = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
            const bool right = edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
            const bool top = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
            const bool bottom = edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
            const auto size = [](LONG v, LONG lo, LONG hi) { return std::clamp(v, lo, std::max(lo, hi)); };
            // The opposite edge stays put and the limits apply to the size. For 100 to 300 with dx
            // 150 and a minimum of 112, the width 50 becomes 112 and the left edge 188.
            if (left)
                r.left =
                    r.right - size(start.right - start.left - dx, mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x);
            if (right)
                r.right =
                    r.left + size(start.right - start.left + dx, mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x);
            if (top)
                r.top = r.bottom -
                        size(start.bottom - start.top - dy, mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y);
            if (bottom)
                r.bottom =
                    r.top + size(start.bottom - start.top + dy, mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y);
        }
        // The window gets a pointer to r and may change it, so the message must go out before
        // place applies the rectangle.
        Send(window, move ? WM_MOVING : WM_SIZING, move ? 0 : static_cast<WPARAM>(edge),
             reinterpret_cast<LPARAM>(&r));
        place(r);
    };
    for (bool done = false; !done;) {
        MSG msg;
        // Nobody to answer: what is queued was all the input there is.
        if (!person && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) break;
        // WM_QUIT has been taken off the queue here, so it is posted again for the outer message
        // loop to see.
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (CallMsgFilterA(&msg, kind)) continue;
        const UINT m = msg.message;
        if (m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE) {
            // msg.pt is in screen coordinates for client and non-client messages alike, whereas
            // their lParams differ.
            follow(msg.pt);
        } else if (m == WM_LBUTTONUP || m == WM_NCLBUTTONUP) {
            // The release may be at a point no move message reported, so the window follows once
            // more before the loop ends.
            follow(msg.pt);
            done = true;
        } else if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
            if (msg.wParam == static_cast<WPARAM>(VK_ESCAPE)) {
                // Escape puts the original rectangle back; Enter, below, keeps the current one.
                place(start);
                done = true;
            } else if (msg.wParam == static_cast<WPARAM>(VK_RETURN)) {
                done = true;
            }
        } else if ((m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) ||
                   (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK) ||
                   (m >= WM_KEYFIRST && m <= WM_KEYLAST)) {
            // Other input waits for the end of the move.
        } else {
            // Paint, timer and other messages still reach their windows, so the program stays
            // alive during the drag.
            DispatchMessageA(&msg);
        }
        // A handler may have taken the capture or destroyed the window, and either ends the drag.
        if (GetCapture() != window || !IsWindow(window)) break;
    }
    // Capture that has passed to another window is left alone, and WM_EXITSIZEMOVE goes out only
    // if the window still exists.
    if (GetCapture() == window) ReleaseCapture();
    if (IsWindow(window)) Send(window, WM_EXITSIZEMOVE, 0, 0);
}

} // namespace platform::user32::detail
