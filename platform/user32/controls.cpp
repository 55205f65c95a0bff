// The standard controls "Button" and "Static", painted in the classic look.
#include "platform/user32/controls.h"
#include "platform/gdi/font.h"
#include "platform/gdi/gdi.h"
#include "platform/user32/control_support.h"
#include "platform/user32/user32.h"

#include <map>
#include <mutex>

namespace {

using namespace platform::user32::detail;

// Runs and paints push buttons, check boxes, radio buttons, group boxes and static text, frames
// and bitmaps. Each window procedure answers its own messages and passes the rest to
// CommonMessage, which paints through the painter it is given or falls back to DefWindowProcA. The
// kind of control is read from the window's style bits; what those cannot hold lives in one
// ControlState per HWND, in a table both classes share behind one mutex. Input changes that state
// and invalidates the window, and a later WM_PAINT draws from a copy of it. A completed click ends
// in Clicked, which tells the parent. WM_NCDESTROY drops the entry.
struct ControlState {
    // Borrowed from whoever sent WM_SETFONT and not deleted here; null means the painters select
    // SYSTEM_FONT.
    HFONT font = nullptr;
    WPARAM check = BST_UNCHECKED;
    bool pushed = false;             // shown pressed (the mouse or the space bar is down on it)
    // Set from button down until button up or loss of capture. It is separate from pushed because
    // dragging off the button lifts the pressed look while the press is still being followed.
    bool tracking = false;           // the mouse went down on it
    HANDLE image = nullptr;          // BM_SETIMAGE's icon or bitmap; the caller's, never destroyed here
    WPARAM imageType = IMAGE_BITMAP; // what BM_SETIMAGE said the image is
};

// A function-local static is built on first use, so the lock is ready however early a control's
// message arrives during start-up.
std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
std::map<HWND, ControlState>& States() {
    static std::map<HWND, ControlState> s;
    return s;
}

// Returns a copy so that callers can paint or send messages without holding the lock. A window
// without an entry reads as the defaults, and reading does not create one.
ControlState Get(HWND w) {
    std::lock_guard lock(Mutex());
    auto it = States().find(w);
    return it == States().end() ? ControlState{} : it->second;
}
// Creates the entry on first use, then runs f under the lock. The mutex is not recursive, so f
// must not call Get, Change or Forget, nor send a message whose handler would; the callers here
// just assign fields.
template <typename F> void Change(HWND w, F&& f) {
    std::lock_guard lock(Mutex());
    f(States()[w]);
}
void Forget(HWND w) {
    std::lock_guard lock(Mutex());
    States().erase(w);
}

// Read afresh from the window each time, because BM_SETSTYLE can change the type during the
// window's life.
DWORD Type(HWND w) {
    return static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE)) & BS_TYPEMASK;
}

// The brush the parent asks for (WM_CTLCOLORBTN / WM_CTLCOLORSTATIC), the button face without one.
HBRUSH ParentBrush(HWND w, HDC dc, UINT message) {
    // The parent may also change the DC's text colour and background mode while it answers, so
    // callers set what they depend on after this call. The brush belongs to the parent or the
    // system and must not be deleted.
    HWND parent = GetParent(w);
    auto brush = parent ? reinterpret_cast<HBRUSH>(SendMessageA(parent, message, reinterpret_cast<WPARAM>(dc),
                                                                reinterpret_cast<LPARAM>(w)))
                        : nullptr;
    return brush ? brush : GetSysColorBrush(COLOR_BTNFACE);
}

// The bitmap's size, {0, 0} for anything that is not one.
SIZE BitmapSize(HANDLE image) {
    BITMAP bm{};
    // GetObjectA returns 0 when it cannot describe the handle, which gives the same {0, 0} as a
    // null image.
    if (!image || !GetObjectA(static_cast<HBITMAP>(image), sizeof bm, &bm)) return {0, 0};
    return {bm.bmWidth, bm.bmHeight};
}

void DrawBitmap(HDC dc, HANDLE image, int x, int y) {
    const SIZE size = BitmapSize(image);
    // A missing or unusable image ends here, before any DC is made, so callers need not test for
    // one.
    if (size.cx <= 0 || size.cy <= 0) return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, static_cast<HBITMAP>(image));
    BitBlt(dc, x, y, size.cx, size.cy, source, 0, 0, SRCCOPY);
    // The bitmap is the caller's and can be selected into one DC at a time, so it is put back out
    // before the memory DC goes.
    SelectObject(source, old);
    DeleteDC(source);
}

// LineTo leaves out the end pixel: a line from x 3 to x 5 colours 3 and 4, and a following line
// that starts at 5 supplies the corner.
void Line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// Paints from one snapshot of the state and style, in four branches: owner-drawn, group box, push
// button, and the check and radio kinds that are left. The font selected at the top is in force
// for all of them, including the parent's WM_DRAWITEM, and is put back at the end.
void PaintButton(HWND w, HDC dc) {
    const ControlState s = Get(w);
    const DWORD style = static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE));
    const DWORD type = style & BS_TYPEMASK;
    const bool enabled = IsWindowEnabled(w), focused = GetFocus() == w;
    RECT rc;
    GetClientRect(w, &rc);
    HGDIOBJ oldFont = SelectObject(dc, s.font ? s.font : GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    const std::string text = WindowText(w);
    const bool push =
        type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_PUSHBOX || type == BS_USERBUTTON;
    if (type == BS_OWNERDRAW) {
        // The parent draws it all.
        DRAWITEMSTRUCT item{ODT_BUTTON,
                            static_cast<UINT>(GetDlgCtrlID(w)),
                            0,
                            ODA_DRAWENTIRE,
                            (s.pushed ? ODS_SELECTED : 0u) | (focused ? ODS_FOCUS : 0u) |
                                (enabled ? 0u : ODS_DISABLED),
                            w,
                            dc,
                            rc,
                            0};
        // Sent synchronously, since item lives on this stack and dc is valid just for this paint.
        if (HWND parent = GetParent(w))
            SendMessageA(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    } else if (type == BS_GROUPBOX) {
        // Only the frame and the caption: what is inside belongs to the controls in the group.
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        // The frame starts half a text line down so that its top edge runs through the middle of
        // the caption: with a 16-pixel font it lies at y = 8.
        RECT frame{rc.left, rc.top + tm.tmHeight / 2, rc.right, rc.bottom};
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        if (!text.empty()) {
            RECT t{rc.left + 8, rc.top, rc.right - 8, rc.top + tm.tmHeight};
            // DT_CALCRECT draws nothing and shrinks t to the text, so the fill below blanks the
            // frame just behind the caption, with 2 pixels to spare on each side.
            DrawTextA(dc, text.c_str(), -1, &t, DT_SINGLELINE | DT_CALCRECT);
            RECT back{t.left - 2, t.top, t.right + 2, t.bottom};
            FillRect(dc, &back, ParentBrush(w, dc, WM_CTLCOLORSTATIC));
            // Repeated after ParentBrush, whose message lets the parent alter these DC settings.
            // The same pair follows it in the branches below.
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
            DrawTextA(dc, text.c_str(), -1, &t, DT_SINGLELINE);
        }
    } else if (push) {
        FillRect(dc, &rc, ParentBrush(w, dc, WM_CTLCOLORBTN));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        RECT face = rc;
        FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
        // The default button gives its outermost pixel to a dark frame, and everything after works
        // from the smaller face: a 75 by 23 button leaves {1, 1, 74, 22}.
        if (type == BS_DEFPUSHBUTTON) {
            FrameRect(dc, &face, GetSysColorBrush(COLOR_WINDOWFRAME));
            face = {face.left + 1, face.top + 1, face.right - 1, face.bottom - 1};
        }
        if (s.pushed) {
            FrameRect(dc, &face, GetSysColorBrush(COLOR_BTNSHADOW));
        } else {
            DrawEdge(dc, &face, EDGE_RAISED, BF_RECT);
        }
        RECT t{face.left + 2, face.top + 2, face.right - 2, face.bottom - 2};
        // The content moves one pixel right and down with the press. For the 75 by 23 default
        // button, t goes from {3, 3, 72, 20} to {4, 4, 73, 21}.
        if (s.pushed) t = {t.left + 1, t.top + 1, t.right + 1, t.bottom + 1};
        if ((style & BS_ICON) && s.image && s.imageType == IMAGE_ICON) {
            // An icon button shows its icon at its own size in the middle of the face.
            ICONINFO info{};
            // The size used when GetIconInfo fails or the icon has no colour bitmap to measure.
            int iw = 16, ih = 16;
            BITMAP bm{};
            if (GetIconInfo(static_cast<HICON>(s.image), &info)) {
                if (info.hbmColor && GetObjectA(info.hbmColor, sizeof bm, &bm))
                    iw = bm.bmWidth, ih = bm.bmHeight;
                // GetIconInfo hands out new bitmaps that the caller owns; without these deletes
                // each repaint would leak two GDI objects.
                if (info.hbmColor) DeleteObject(info.hbmColor);
                if (info.hbmMask) DeleteObject(info.hbmMask);
            }
            DrawIconEx(dc, (t.left + t.right - iw) / 2, (t.top + t.bottom - ih) / 2,
                       static_cast<HICON>(s.image), iw, ih, 0, nullptr, DI_NORMAL);
        } else if ((style & BS_BITMAP) && s.image && s.imageType == IMAGE_BITMAP) {
            const SIZE size = BitmapSize(s.image);
            DrawBitmap(dc, s.image, (t.left + t.right - size.cx) / 2, (t.top + t.bottom - size.cy) / 2);
        } else if ((style & (BS_ICON | BS_BITMAP)) && s.image) {
            // An image button shows no text; an image of the other kind leaves the face bare.
        } else {
            DrawTextA(dc, text.c_str(), -1, &t,
                      DT_CENTER | DT_VCENTER | ((style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE));
        }
        if (focused) {
            RECT f{face.left + 3, face.top + 3, face.right - 3, face.bottom - 3};
            DrawFocusRect(dc, &f);
        }
    } else {
        // Check boxes and radio buttons: a 13-pixel mark beside the text.
        FillRect(dc, &rc, ParentBrush(w, dc, WM_CTLCOLORSTATIC));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        constexpr int kMark = 13;
        const bool leftText = (style & BS_LEFTTEXT) != 0;
        // Centres the mark vertically: in a control 20 high it starts at (20 - 13) / 2 = 3.
        const int top = rc.top + (rc.bottom - rc.top - kMark) / 2;
        const int left = leftText ? rc.right - kMark : rc.left;
        RECT box{left, top, left + kMark, top + kMark};
        const bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
        // A grey interior shows both a press in progress and a disabled control.
        const COLORREF inside = GetSysColor(s.pushed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW);
        if (radio) {
            // The stock DC pen and brush take their colours from the DC, so there is nothing to
            // create or delete; both are selected out again below.
            HGDIOBJ oldPen = SelectObject(dc, GetStockObject(DC_PEN));
            HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
            SetDCPenColor(dc, GetSysColor(COLOR_BTNSHADOW));
            SetDCBrushColor(dc, inside);
            Ellipse(dc, box.left, box.top, box.right - 1, box.bottom - 1);
            if (s.check == BST_CHECKED) {
                SetDCPenColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
                SetDCBrushColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
                // The dot is inset 4 pixels on every side of the ring: the ring spans 0 to 12
                // within the box and the dot 4 to 8.
                Ellipse(dc, box.left + 4, box.top + 4, box.right - 5, box.bottom - 5);
            }
            SelectObject(dc, oldBrush);
            SelectObject(dc, oldPen);
        } else {
            HBRUSH fill = CreateSolidBrush(inside);
            RECT in = box;
            // BF_ADJUST shrinks the rectangle to what lies inside the edge, so the fill that
            // follows does not paint over the edge.
            DrawEdge(dc, &in, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
            FillRect(dc, &in, fill);
            DeleteObject(fill);
            // The indeterminate state gets the same tick in the shadow colour, as does any tick on
            // a disabled box.
            if (s.check != BST_UNCHECKED) {
                HPEN pen = CreatePen(
                    0, 1, GetSysColor(enabled && s.check == BST_CHECKED ? COLOR_BTNTEXT : COLOR_BTNSHADOW));
                HGDIOBJ oldPen = SelectObject(dc, pen);
                // A tick of three rows: down from the left, then up to the right.
                for (int d = 0; d < 3; ++d) {
                    // With the box at 0, 0 the first row runs (3, 5) to (5, 7) to (10, 2); the
                    // next two repeat it one pixel lower, making a stroke 3 pixels thick.
                    Line(dc, box.left + 3, box.top + 5 + d, box.left + 5, box.top + 7 + d);
                    Line(dc, box.left + 5, box.top + 7 + d, box.left + 10, box.top + 2 + d);
                }
                // A pen still selected into a DC must not be deleted, so the old one goes back
                // first.
                SelectObject(dc, oldPen);
                DeleteObject(pen);
            }
        }
        // The text keeps 4 pixels clear of the mark: with the mark on the left it starts at 13 + 4
        // = 17.
        RECT t = leftText ? RECT{rc.left, rc.top, rc.right - kMark - 4, rc.bottom}
                          : RECT{rc.left + kMark + 4, rc.top, rc.right, rc.bottom};
        const UINT align = leftText ? DT_RIGHT : DT_LEFT;
        DrawTextA(dc, text.c_str(), -1, &t,
                  align | ((style & BS_MULTILINE) ? DT_WORDBREAK | DT_VCENTER : DT_SINGLELINE | DT_VCENTER));
        if (focused && !text.empty()) {
            RECT m = t;
            // Measures a copy, because the focus rectangle hugs the text and not the whole text
            // area.
            DrawTextA(dc, text.c_str(), -1, &m, DT_SINGLELINE | DT_CALCRECT);
            const int h = m.bottom - m.top;
            // Repeats DT_VCENTER's placing by hand: for text 16 high in an area 20 high, the
            // rectangle runs from 1 to 19, one pixel beyond the text each way.
            RECT f{m.left - 1, t.top + (t.bottom - t.top - h) / 2 - 1, m.right + 1,
                   t.top + (t.bottom - t.top - h) / 2 + h + 1};
            // Measuring keeps the left edge of m, but this text was drawn right-aligned, so the
            // measured width is laid off from the right edge.
            if (leftText) f = {t.right - (m.right - m.left) - 1, f.top, t.right + 1, f.bottom};
            DrawFocusRect(dc, &f);
        }
    }
    // For WM_PRINTCLIENT the DC is the sender's, so it must not be left holding this control's
    // font.
    SelectObject(dc, oldFont);
}

// What a click does: auto buttons change their check, then the parent hears BN_CLICKED.
void Clicked(HWND w) {
    // Plain check boxes, three-state boxes and radio buttons match no branch here: their check
    // stays as it is and the parent sets it in reply to BN_CLICKED.
    const DWORD type = Type(w);
    if (type == BS_AUTOCHECKBOX) {
        Change(w, [](ControlState& s) { s.check = s.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED; });
    } else if (type == BS_AUTO3STATE) {
        // Cycles unchecked 0, checked 1, indeterminate 2, then (2 + 1) % 3 = 0 again.
        Change(w, [](ControlState& s) { s.check = (s.check + 1) % 3; });
    } else if (type == BS_AUTORADIOBUTTON) {
        // Checked itself, the other auto radio buttons of its group cleared.
        HWND parent = GetParent(w);
        if (parent) {
            // A group runs from a sibling with WS_GROUP up to the next one that has it. For
            // siblings A (group), B, C, D (group), a click on C walks back to A, then forward over
            // A, B and C and stops at D. Without a WS_GROUP before it, the group starts at the
            // first sibling.
            HWND first = w;
            while (!(GetWindowLongA(first, GWL_STYLE) & WS_GROUP)) {
                HWND prev = GetWindow(first, GW_HWNDPREV);
                if (!prev) break;
                first = prev;
            }
            for (HWND c = first; c; c = GetWindow(c, GW_HWNDNEXT)) {
                if (c != first && (GetWindowLongA(c, GWL_STYLE) & WS_GROUP)) break;
                if (c != w && Type(c) == BS_AUTORADIOBUTTON) SendMessageA(c, BM_SETCHECK, BST_UNCHECKED, 0);
            }
        }
        // Goes through the message and not Change, because the BM_SETCHECK handler also updates
        // WS_TABSTOP and repaints.
        SendMessageA(w, BM_SETCHECK, BST_CHECKED, 0);
    }
    InvalidateRect(w, nullptr, FALSE);
    // Comes last: the parent can already read the new check with BM_GETCHECK, and it may destroy
    // the window in its handler, so nothing after this touches w.
    NotifyParent(w, BN_CLICKED);
}

void SetPushed(HWND w, bool pushed) {
    // Mouse moves and repeated key-downs land here constantly; returning when nothing changes
    // spares a repaint for each.
    if (Get(w).pushed == pushed) return;
    Change(w, [&](ControlState& s) { s.pushed = pushed; });
    InvalidateRect(w, nullptr, FALSE);
}

// What every control here answers alike: its font, text and enabled changes that repaint it, and
// painting whole in WM_PAINT and WM_PRINTCLIENT.
LRESULT CommonMessage(HWND w, UINT message, WPARAM wParam, LPARAM lParam, void (*paint)(HWND, HDC)) {
    // Painting messages are taken first, and the painter tells the two classes apart.
    // WM_ERASEBKGND is answered here too, so the TRUE passed to InvalidateRect below causes no
    // separate background fill.
    if (LRESULT painted = 0; PaintMessage(w, message, wParam, paint, &painted)) return painted;
    switch (message) {
    case WM_SETFONT:
        Change(w, [&](ControlState& s) { s.font = reinterpret_cast<HFONT>(wParam); });
        if (LOWORD(lParam)) InvalidateRect(w, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(Get(w).font);
    case WM_SETTEXT:
    case WM_ENABLE: {
        // The default handling must store the new text before the repaint is asked for, and its
        // result is what the sender gets.
        const LRESULT r = DefWindowProcA(w, message, wParam, lParam);
        InvalidateRect(w, nullptr, TRUE);
        return r;
    }
    case WM_NCDESTROY:
        // The last message a window gets. Handles are reused, so an entry left behind would give a
        // later control this one's font, check and image.
        Forget(w);
        return DefWindowProcA(w, message, wParam, lParam);
    default:
        return DefWindowProcA(w, message, wParam, lParam);
    }
}

} // namespace

namespace platform::user32 {

// Handles mouse, keyboard and BM_ messages for every button kind, branching on Type where they
// differ. Mouse and space bar follow one pattern: going down shows the press, coming up clicks if
// the press is still shown, and losing capture or focus cancels it.
LRESULT ButtonProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        switch (Type(w)) {
        // The dialog manager uses these codes to move the default-button look between push buttons
        // and to find radio buttons for the arrow keys.
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
        case BS_PUSHBOX:
        case BS_USERBUTTON:
        case BS_OWNERDRAW:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
            return DLGC_STATIC;
        default:
            return DLGC_BUTTON;
        }
    case WM_NCHITTEST:
        // A group box lies over the controls of its group: the mouse goes through it to them.
        if (Type(w) == BS_GROUPBOX) return HTTRANSPARENT;
        return DefWindowProcA(w, message, wParam, lParam);
    case BM_GETCHECK:
        return static_cast<LRESULT>(Get(w).check);
    case BM_SETCHECK: {
        const DWORD type = Type(w);
        const bool three = type == BS_3STATE || type == BS_AUTO3STATE;
        const bool checkable = three || type == BS_CHECKBOX || type == BS_AUTOCHECKBOX ||
                               type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
        if (!checkable) return 0;
        // A button without a third state takes indeterminate as checked: BM_SETCHECK with 2 on a
        // plain check box stores 1.
        const WPARAM value = wParam == BST_INDETERMINATE && !three ? BST_CHECKED : wParam & 3;
        Change(w, [&](ControlState& s) { s.check = value; });
        // A checked radio button joins the tab order, as the dialog manager expects.
        if (type == BS_AUTORADIOBUTTON) {
            // Unchecking takes the style away again, so once Clicked has cleared the others, Tab
            // stops at the chosen button of the group.
            const LONG style = GetWindowLongA(w, GWL_STYLE);
            SetWindowLongA(w, GWL_STYLE, value == BST_CHECKED ? style | WS_TABSTOP : style & ~WS_TABSTOP);
        }
        InvalidateRect(w, nullptr, FALSE);
        return 0;
    }
    case BM_GETSTATE: {
        const ControlState s = Get(w);
        // The check sits in the low bits with the flags above it: checked, pressed and focused
        // gives 1 | 4 | 8 = 13.
        return static_cast<LRESULT>(s.check) | (s.pushed ? BST_PUSHED : 0) |
               (GetFocus() == w ? BST_FOCUS : 0);
    }
    case BM_SETSTATE:
        // Changes the look alone: no tracking starts and the parent is not told.
        SetPushed(w, wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        const LONG style = GetWindowLongA(w, GWL_STYLE);
        // The low 16 bits hold the button's own styles and the high 16 the general WS_ ones, which
        // are kept: 0x50010000 with wParam 1 becomes 0x50010001.
        SetWindowLongA(w, GWL_STYLE, static_cast<LONG>((style & ~0xFFFF) | (wParam & 0xFFFF)));
        if (LOWORD(lParam)) InvalidateRect(w, nullptr, TRUE);
        return 0;
    }
    case BM_CLICK:
        // Runs the whole click before returning, without showing a press; a disabled button
        // ignores it.
        if (IsWindowEnabled(w)) Clicked(w);
        return 0;
    case BM_GETIMAGE:
        return reinterpret_cast<LRESULT>(Get(w).image);
    case BM_SETIMAGE: {
        HANDLE previous = nullptr;
        // Swaps handle and kind under one lock. The old image goes back to the sender, who still
        // owns it.
        Change(w, [&](ControlState& s) {
            previous = s.image;
            s.image = reinterpret_cast<HANDLE>(lParam);
            s.imageType = wParam;
        });
        InvalidateRect(w, nullptr, FALSE);
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double-click; treating it as another press
    // makes both count as clicks.
    case WM_LBUTTONDBLCLK:
        if (Type(w) == BS_GROUPBOX) return 0;
        SetFocus(w);
        // With the capture, moves and the release arrive here even when the pointer has left the
        // button.
        SetCapture(w);
        Change(w, [](ControlState& s) { s.tracking = true; });
        SetPushed(w, true);
        return 0;
    case WM_MOUSEMOVE:
        if (Get(w).tracking) {
            RECT rc;
            GetClientRect(w, &rc);
            // These macros keep the sign, which matters because a captured pointer left of or
            // above the button gives negative coordinates.
            const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
            SetPushed(w, x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom);
        }
        return 0;
    case WM_LBUTTONUP: {
        // The copy keeps pushed as it was at the release, since the lines below clear it and
        // ReleaseCapture sends WM_CAPTURECHANGED, which clears it too. Letting go outside the
        // button finds it false and makes no click.
        const ControlState s = Get(w);
        if (!s.tracking) return 0;
        Change(w, [](ControlState& c) { c.tracking = false; });
        SetPushed(w, false);
        ReleaseCapture();
        if (s.pushed) Clicked(w);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // If something else takes the capture in mid-press, the press ends without a click.
        Change(w, [](ControlState& c) { c.tracking = false; });
        SetPushed(w, false);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) SetPushed(w, true);
        return 0;
    case WM_KEYUP:
        // The click waits for the key to come up and needs the press still shown, so a focus
        // change in between cancels it.
        if (wParam == VK_SPACE && Get(w).pushed) {
            SetPushed(w, false);
            Clicked(w);
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (message == WM_KILLFOCUS) SetPushed(w, false);
        InvalidateRect(w, nullptr, FALSE);
        // Focus changes are reported just to parents that asked with BS_NOTIFY; BN_CLICKED needs
        // no such style.
        if (GetWindowLongA(w, GWL_STYLE) & BS_NOTIFY)
            NotifyParent(w, message == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
        return 0;
    default:
        return CommonMessage(w, message, wParam, lParam, PaintButton);
    }
}

namespace {
// Rectangles, frames, etched lines and bitmaps are drawn and return early; the text kinds fall out
// of the switch and share the code below it.
void PaintStatic(HWND w, HDC dc) {
    const DWORD style = static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE));
    const DWORD type = style & SS_TYPEMASK;
    RECT rc;
    GetClientRect(w, &rc);
    switch (type) {
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT:
        FillRect(dc, &rc,
                 GetSysColorBrush(type == SS_BLACKRECT  ? COLOR_WINDOWFRAME
                                  : type == SS_GRAYRECT ? COLOR_BTNSHADOW
                                                        : COLOR_WINDOW));
        return;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
        FrameRect(dc, &rc,
                  GetSysColorBrush(type == SS_BLACKFRAME  ? COLOR_WINDOWFRAME
                                   : type == SS_GRAYFRAME ? COLOR_BTNSHADOW
                                                          : COLOR_WINDOW));
        return;
    case SS_ETCHEDHORZ:
    case SS_ETCHEDVERT:
    case SS_ETCHEDFRAME: {
        RECT r = rc;
        DrawEdge(dc, &r, EDGE_ETCHED,
                 type == SS_ETCHEDHORZ   ? BF_TOP | BF_BOTTOM
                 : type == SS_ETCHEDVERT ? BF_LEFT | BF_RIGHT
                                         : BF_RECT);
        return;
    }
    case SS_ICON:
        return; // images come with the image statics
    case SS_BITMAP:
        FillRect(dc, &rc, ParentBrush(w, dc, WM_CTLCOLORSTATIC));
        // With no image set, DrawBitmap does nothing and the parent's background remains.
        DrawBitmap(dc, Get(w).image, 0, 0);
        return;
    default:
        break;
    }
    const bool enabled = IsWindowEnabled(w);
    HBRUSH brush = ParentBrush(w, dc, WM_CTLCOLORSTATIC);
    FillRect(dc, &rc, brush);
    const ControlState s = Get(w);
    HGDIOBJ oldFont = SelectObject(dc, s.font ? s.font : GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    // Comes after ParentBrush so that grey wins on a disabled control; on an enabled one the text
    // colour the parent chose stands.
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    UINT format = DT_EXPANDTABS;
    // Left, centred and right text wraps at the control's width; the remaining text kinds stay on
    // one line.
    if (type == SS_CENTER)
        format |= DT_CENTER | DT_WORDBREAK;
    else if (type == SS_RIGHT)
        format |= DT_RIGHT | DT_WORDBREAK;
    else if (type == SS_LEFT)
        format |= DT_WORDBREAK;
    else
        format |= DT_SINGLELINE;
    // Without this flag DrawTextA takes an ampersand as the mark to underline the next character.
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    // DT_VCENTER works just with DT_SINGLELINE, so wrapping has to go: centred text ends up with
    // DT_CENTER, DT_SINGLELINE and DT_VCENTER.
    if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    // A text cut with an ellipsis keeps to one line.
    switch (style & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS:
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_END_ELLIPSIS;
        break;
    case SS_PATHELLIPSIS:
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_PATH_ELLIPSIS;
        break;
    case SS_WORDELLIPSIS:
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_WORD_ELLIPSIS;
        break;
    default:
        break;
    }
    const std::string text = WindowText(w);
    DrawTextA(dc, text.c_str(), -1, &rc, format);
    SelectObject(dc, oldFont);
    // Drawn last so the edge lies over the background and text.
    if (style & SS_SUNKEN) {
        RECT r = rc;
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    }
}
} // namespace

// Answers the few messages specific to statics and leaves painting, font and text to
// CommonMessage. It keeps no press or focus state.
LRESULT StaticProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // Without SS_NOTIFY the mouse passes through a label to the window beneath it.
        return (GetWindowLongA(w, GWL_STYLE) & SS_NOTIFY) ? DefWindowProcA(w, message, wParam, lParam)
                                                          : HTTRANSPARENT;
    case STM_GETIMAGE:
        return reinterpret_cast<LRESULT>(Get(w).image);
    case STM_SETIMAGE: {
        // Other image kinds are refused with 0 and leave the stored image as it was.
        if (wParam != IMAGE_BITMAP) return 0;
        HANDLE previous = nullptr;
        Change(w, [&](ControlState& s) {
            previous = s.image;
            s.image = reinterpret_cast<HANDLE>(lParam);
            s.imageType = wParam;
        });
        InvalidateRect(w, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(previous);
    }
    default:
        return CommonMessage(w, message, wParam, lParam, PaintStatic);
    }
}

} // namespace platform::user32
