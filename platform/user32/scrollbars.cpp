// Scroll bars: the ranges of windows' own bars and of "ScrollBar" controls, their look, and what
// clicks and keys on them tell the owner (WM_VSCROLL / WM_HSCROLL; the owner moves the thumb).
#include "platform/gdi/gdi.h"
#include "platform/user32/control_support.h"
#include "platform/user32/controls.h"
#include "platform/user32/standard_controls.h"
#include "platform/user32/window_table.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace platform::user32::detail {
namespace {

// The record of one scroll bar. Set keeps pos between min and MaxPos, while trackPos follows the
// mouse during a drag and leaves pos alone until the owner sets it.
struct Bar {
    int min = 0, max = 0;
    UINT page = 0;
    int pos = 0, trackPos = 0;
    // Holds the ESB_DISABLE_ bits; ESB_ENABLE_BOTH is 0, so both arrows start out working.
    UINT disabled = ESB_ENABLE_BOTH;
    // The control's own tracking of a press: the part under the press and the thumb's offset.
    int pressed = 0;
    int grab = 0;
};

// Guards Bars and is held only for the map access itself. It isn't recursive, so no message may be
// sent under it: an owner's handler often comes straight back to read or set the bar.
std::mutex& BarMutex() {
    static std::mutex m;
    return m;
}
// Keyed by window and SB_HORZ / SB_VERT / SB_CTL.
std::map<std::pair<HWND, int>, Bar>& Bars() {
    static std::map<std::pair<HWND, int>, Bar> b;
    return b;
}

// Returns a copy, so a change counts only after PutBar. It looks up with find, so that reading a
// bar that was never set leaves no record behind.
Bar GetBar(HWND w, int bar) {
    std::lock_guard lock(BarMutex());
    auto it = Bars().find({w, bar});
    if (it != Bars().end()) return it->second;
    Bar b;
    if (bar != SB_CTL) b.max = 100; // a window's bars start at 0..100, a control's range is empty
    return b;
}
void PutBar(HWND w, int bar, const Bar& b) {
    std::lock_guard lock(BarMutex());
    Bars()[{w, bar}] = b;
}

// The greatest position: the last page ends at max.
int MaxPos(const Bar& b) {
    // With a range of 0..100 and a page of 10 the last position is 100 - 10 + 1 = 91; with no page
    // it is 100. The result is never below min, which std::clamp in Set relies on.
    const long long last = b.page ? static_cast<long long>(b.max) - b.page + 1 : b.max;
    return static_cast<int>(std::max<long long>(b.min, last));
}

// The number of positions, in 64 bits: a range may run from INT_MIN to INT_MAX.
long long Span(const Bar& b) {
    // Both ends count, so 0..100 spans 101 positions.
    return static_cast<long long>(b.max) - b.min + 1;
}

bool IsControl(HWND w, int bar) {
    return bar == SB_CTL && w;
}

// kNone is 0 so that a new Bar, whose pressed is 0, has nothing pressed.
enum Part { kNone = 0, kLineUp, kPageUp, kThumb, kPageDown, kLineDown };

struct Geometry {
    bool vertical;
    RECT up, down, track, thumb; // thumb empty when there is none
};

// Lays out the bar for painting, hit testing and dragging alike, so the three agree on where the
// parts are. The rectangles are in the coordinates of r.
Geometry Measure(const RECT& r, bool vertical, const Bar& b, bool enabled) {
    Geometry g{vertical, {}, {}, {}, {}};
    const int length = vertical ? r.bottom - r.top : r.right - r.left;
    const int breadth = vertical ? r.right - r.left : r.bottom - r.top;
    // On a short bar the arrows share the length and leave no track: 16 wide and 20 long gives two
    // arrows of 10.
    const int arrow = std::min(breadth, length / 2);
    if (vertical) {
        g.up = {r.left, r.top, r.right, r.top + arrow};
        g.down = {r.left, r.bottom - arrow, r.right, r.bottom};
        g.track = {r.left, g.up.bottom, r.right, g.down.top};
    } else {
        g.up = {r.left, r.top, r.left + arrow, r.bottom};
        g.down = {r.right - arrow, r.top, r.right, r.bottom};
        g.track = {g.up.right, r.top, g.down.left, r.bottom};
    }
    const int track = vertical ? g.track.bottom - g.track.top : g.track.right - g.track.left;
    const long long span = Span(b);
    // There is no thumb when the bar is off, the range is empty, the track is under 8 pixels or
    // the page covers the whole range. HitPart then treats presses on the track as nothing.
    if (!enabled || b.disabled == ESB_DISABLE_BOTH || b.max <= b.min || track < 8 ||
        (b.page && static_cast<long long>(b.page) >= span))
        return g;
    // The thumb is to the track as the page is to the range, but at least 8 pixels: a track of
    // 168, a page of 10 and a span of 101 give 1680 / 101 = 16. Without a page it is as long as
    // the bar is broad.
    int thumb =
        b.page ? std::max(8, static_cast<int>(static_cast<long long>(track) * b.page / span)) : breadth;
    thumb = std::min(thumb, track);
    const long long movable = static_cast<long long>(MaxPos(b)) - b.min;
    // Scales the position over the room the thumb has to move. In the same bar, position 45 of 91
    // puts it 152 * 45 / 91 = 75 pixels along. The products are 64-bit because ranges may be huge.
    const int at = movable > 0 ? static_cast<int>(static_cast<long long>(track - thumb) *
                                                  (static_cast<long long>(b.pos) - b.min) / movable)
                               : 0;
    if (vertical)
        g.thumb = {r.left, g.track.top + at, r.right, g.track.top + at + thumb};
    else
        g.thumb = {g.track.left + at, r.top, g.track.left + at + thumb, r.bottom};
    return g;
}

Part HitPart(const Geometry& g, POINT p) {
    if (Contains(g.up, p)) return kLineUp;
    if (Contains(g.down, p)) return kLineDown;
    if (!Empty(g.thumb) && Contains(g.thumb, p)) return kThumb;
    if (!Contains(g.track, p)) return kNone;
    if (Empty(g.thumb)) return kNone;
    const LONG at = g.vertical ? p.y : p.x;
    // What is left is track on one side of the thumb or the other, so comparing with its leading
    // edge is enough.
    return at < (g.vertical ? g.thumb.top : g.thumb.left) ? kPageUp : kPageDown;
}

// Draws the button and a small triangle on it. A pushed button gets a flat frame, and its triangle
// moves one pixel right and down.
void Arrow(HDC dc, RECT r, bool vertical, bool forward, bool enabled, bool pushed) {
    if (Empty(r)) return;
    if (pushed) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
        RECT in{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        FillRect(dc, &in, GetSysColorBrush(COLOR_BTNFACE));
        r = in;
    } else {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    }
    const LONG cx = (r.left + r.right) / 2 + (pushed ? 1 : 0), cy = (r.top + r.bottom) / 2 + (pushed ? 1 : 0);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    HGDIOBJ old = SelectObject(dc, pen);
    for (int i = 0; i < 4; ++i) {
        // Four strokes make the triangle. Pointing forward, s runs 3, 2, 1, 0 and the strokes are
        // 7, 5, 3 and 1 pixels long; pointing back, the order is reversed. The + 1 is there
        // because LineTo leaves out its end point.
        const int s = forward ? 3 - i : i;
        if (vertical) {
            MoveToEx(dc, cx - s, cy - 2 + i, nullptr);
            LineTo(dc, cx + s + 1, cy - 2 + i);
        } else {
            MoveToEx(dc, cx - 2 + i, cy - s, nullptr);
            LineTo(dc, cx - 2 + i, cy + s + 1);
        }
    }
    // The old pen goes back first, because a pen can't be deleted while it is selected into a DC.
    SelectObject(dc, old);
    DeleteObject(pen);
}

void Paint(HDC dc, const RECT& r, bool vertical, const Bar& b, bool enabled, HBRUSH trackBrush) {
    if (Empty(r)) return;
    const Geometry g = Measure(r, vertical, b, enabled);
    FillRect(dc, &g.track, trackBrush ? trackBrush : GetSysColorBrush(COLOR_SCROLLBAR));
    // While a page press is held, the track between the pressed end and the thumb is darkened. The
    // thumb is drawn last, over the track.
    if (b.pressed == kPageUp || b.pressed == kPageDown) {
        RECT dark = g.track;
        if (vertical)
            (b.pressed == kPageUp ? dark.bottom : dark.top) =
                b.pressed == kPageUp ? g.thumb.top : g.thumb.bottom;
        else
            (b.pressed == kPageUp ? dark.right : dark.left) =
                b.pressed == kPageUp ? g.thumb.left : g.thumb.right;
        FillRect(dc, &dark, GetSysColorBrush(COLOR_3DDKSHADOW));
    }
    const bool upOn = enabled && !(b.disabled & ESB_DISABLE_LTUP) && b.max > b.min;
    const bool downOn = enabled && !(b.disabled & ESB_DISABLE_RTDN) && b.max > b.min;
    Arrow(dc, g.up, vertical, false, upOn, b.pressed == kLineUp);
    Arrow(dc, g.down, vertical, true, downOn, b.pressed == kLineDown);
    if (!Empty(g.thumb)) {
        RECT t = g.thumb;
        DrawEdge(dc, &t, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
}

// A thumb press doesn't come through here: callers report it themselves as SB_THUMBTRACK, since it
// carries a position.
WORD CodeOf(Part part) {
    switch (part) {
    case kLineUp:
        return SB_LINEUP;
    case kPageUp:
        return SB_PAGEUP;
    case kPageDown:
        return SB_PAGEDOWN;
    case kLineDown:
        return SB_LINEDOWN;
    default:
        return SB_ENDSCROLL;
    }
}

// Where the owner hears of the bar: a control tells its parent, a window's bar the window itself.
void Tell(HWND w, int bar, bool vertical, WORD code, int pos) {
    const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
    // Only the low 16 bits of the position fit: 70000 arrives as 4464. During a drag the owner can
    // get the full value from GetScrollInfo with SIF_TRACKPOS.
    const WPARAM wParam = MAKEWPARAM(code, static_cast<WORD>(pos));
    if (IsControl(w, bar)) {
        // The control's handle in lParam is how the parent tells it from a bar of its own, which
        // sends 0. SendMessageA returns after the handler has run, so the window may be gone by
        // then.
        if (HWND parent = GetParent(w)) SendMessageA(parent, message, wParam, reinterpret_cast<LPARAM>(w));
    } else {
        SendMessageA(w, message, wParam, 0);
    }
}

// A control is all client area and is simply invalidated. A window's own bar lies in the frame,
// which is redrawn through SetWindowPos.
void Redraw(HWND w, int bar) {
    if (bar == SB_CTL)
        InvalidateRect(w, nullptr, FALSE);
    else
        SetWindowPos(w, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_DRAWFRAME);
}

bool Vertical(HWND w) {
    return (GetWindowLongA(w, GWL_STYLE) & SBS_VERT) != 0;
}

// Changes only what fMask names, brings the result into range and returns the position that came
// of it, which may differ from the one asked for.
int Set(HWND w, int bar, LPCSCROLLINFO info, BOOL redraw) {
    Bar b = GetBar(w, bar);
    if (info->fMask & SIF_RANGE) {
        b.min = info->nMin;
        // A maximum below the minimum gives an empty range at the minimum.
        b.max = std::max(info->nMin, info->nMax);
    }
    if (info->fMask & SIF_PAGE) b.page = info->nPage;
    if (info->fMask & SIF_POS) b.pos = info->nPos;
    const long long span = Span(b);
    // The page is cut before the position, since MaxPos depends on the page: with 0..100 and a
    // page of 10, a position of 95 becomes 91.
    if (static_cast<long long>(b.page) > span) b.page = static_cast<UINT>(span);
    b.pos = std::clamp(b.pos, b.min, MaxPos(b));
    // Stored before any showing or redrawing below, so that painting finds the new values.
    PutBar(w, bar, b);
    if (bar != SB_CTL && (info->fMask & (SIF_RANGE | SIF_PAGE))) {
        // A window's bar is shown while there is something to scroll.
        const bool needed = b.max > b.min && static_cast<long long>(b.page) < span;
        // With SIF_DISABLENOSCROLL a bar that has become needless isn't hidden. A needed bar is
        // shown either way.
        if (needed || !(info->fMask & SIF_DISABLENOSCROLL)) {
            const DWORD flag = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
            const bool shown = (GetWindowLongA(w, GWL_STYLE) & flag) != 0;
            if (shown != needed) {
                ShowScrollBar(w, bar, needed);
                // ShowScrollBar has already had the frame worked out anew, so no separate Redraw
                // follows.
                return b.pos;
            }
        }
    }
    if (redraw) Redraw(w, bar);
    return b.pos;
}

} // namespace

void PaintWindowScrollBar(HWND window, HDC dc, const RECT& r, bool vertical) {
    Paint(dc, r, vertical, GetBar(window, vertical ? SB_VERT : SB_HORZ), IsWindowEnabled(window), nullptr);
}

// A press on a window's own bar (window coordinates): arrows and the track step once, the thumb
// reports where it is, then the scroll ends.
namespace {
// The position the thumb's leading edge at `along` (track coordinates, grab taken off) stands for.
int PosAt(const Geometry& g, const Bar& b, int along) {
    // Undoes the placement in Measure. With a track of 168, a thumb of 16 and 91 as the last
    // position, 75 pixels along gives (75 * 91 + 76) / 152 = 45. Adding room / 2 rounds to the
    // nearest position, and clamping lets the mouse run past either end.
    const int track = g.vertical ? g.track.bottom - g.track.top : g.track.right - g.track.left;
    const int thumb = g.vertical ? g.thumb.bottom - g.thumb.top : g.thumb.right - g.thumb.left;
    const long long movable = static_cast<long long>(MaxPos(b)) - b.min;
    // At least 1, so that a thumb that fills its track doesn't cause a division by zero.
    const int room = std::max(1, track - thumb);
    return static_cast<int>(b.min +
                            (static_cast<long long>(std::clamp(along, 0, room)) * movable + room / 2) / room);
}

// A window's own thumb being dragged: the mouse is the window's until the button goes up.
struct NcTrack {
    // Null means no drag is going on. One record serves all windows, because the mouse is captured
    // by one window at a time.
    HWND window = nullptr;
    bool vertical = false;
    RECT bar{}; // window coordinates
    // How far into the thumb the press was. It is taken off each mouse position, so the thumb
    // doesn't jump to the pointer.
    int grab = 0;
};
std::mutex& NcMutex() {
    static std::mutex m;
    return m;
}
NcTrack& Tracked() {
    static NcTrack t;
    return t;
}
} // namespace

// A press on a window's own bar (window coordinates): arrows and the track step once; the thumb
// is dragged while the button is down (WM_MOUSEMOVE and WM_LBUTTONUP come to DefWindowProc).
void WindowScrollBarClick(HWND window, const RECT& r, bool vertical, POINT p) {
    // For the thumb this only starts a drag, which WindowScrollBarTrackMessage carries on and
    // ends. The other parts are finished within this call.
    const int bar = vertical ? SB_VERT : SB_HORZ;
    Bar b = GetBar(window, bar);
    const Geometry g = Measure(r, vertical, b, IsWindowEnabled(window));
    const Part part = HitPart(g, p);
    if (part == kNone) return;
    if (part == kThumb) {
        b.pressed = kThumb;
        b.trackPos = b.pos;
        // pressed and trackPos are stored before the owner is told, because GetScrollInfo reports
        // trackPos only while pressed is kThumb.
        PutBar(window, bar, b);
        {
            std::lock_guard lock(NcMutex());
            Tracked() = {window, vertical, r, vertical ? p.y - g.thumb.top : p.x - g.thumb.left};
        }
        SetCapture(window);
        Tell(window, bar, vertical, SB_THUMBTRACK, b.pos);
        return;
    }
    Tell(window, bar, vertical, CodeOf(part), 0);
    // The owner may have destroyed the window while handling the first message.
    if (IsWindow(window)) Tell(window, bar, vertical, SB_ENDSCROLL, 0);
}

bool TrackingWindowScrollBar(HWND window) {
    std::lock_guard lock(NcMutex());
    // The test for null matters: the idle record holds a null window and would match one.
    return window && Tracked().window == window;
}

// Returns true if the message belonged to a drag of this window's thumb and was used up here, and
// false if it is for others to handle.
bool WindowScrollBarTrackMessage(HWND window, UINT message, LPARAM lParam) {
    if (message != WM_MOUSEMOVE && message != WM_LBUTTONUP && message != WM_CAPTURECHANGED) return false;
    NcTrack t;
    {
        std::lock_guard lock(NcMutex());
        if (Tracked().window != window) return false;
        t = Tracked();
        // The drag is forgotten before ReleaseCapture is called below. That call sends
        // WM_CAPTURECHANGED, which comes back here, finds no drag and returns false, so
        // SB_ENDSCROLL isn't sent twice.
        if (message != WM_MOUSEMOVE) Tracked() = NcTrack{};
    }
    const int bar = t.vertical ? SB_VERT : SB_HORZ;
    Bar b = GetBar(window, bar);
    if (message == WM_MOUSEMOVE) {
        // Client coordinates to the window's, where the bar was measured.
        RECT wr;
        GetWindowRect(window, &wr);
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The way leads over the screen: client point (10, 20) at screen (114, 100), in a window
        // whose corner is at (100, 50), becomes (14, 50).
        ClientToScreen(window, &p);
        p = {p.x - wr.left, p.y - wr.top};
        // Measured anew with the current range, and as enabled, so that the thumb doesn't vanish
        // if the window is disabled during the drag.
        const Geometry g = Measure(t.bar, t.vertical, b, TRUE);
        const int along = (t.vertical ? p.y - g.track.top : p.x - g.track.left) - t.grab;
        const int pos = PosAt(g, b, along);
        // The owner hears only of changes, so mouse moves too small to reach another position send
        // nothing.
        if (pos != b.trackPos) {
            b.trackPos = pos;
            PutBar(window, bar, b);
            Tell(window, bar, t.vertical, SB_THUMBTRACK, pos);
        }
        return true;
    }
    b.pressed = kNone;
    PutBar(window, bar, b);
    // A lost capture ends the scroll without SB_THUMBPOSITION, so only a released button reports a
    // final position.
    if (message == WM_LBUTTONUP) {
        ReleaseCapture();
        Tell(window, bar, t.vertical, SB_THUMBPOSITION, b.trackPos);
    }
    if (IsWindow(window)) Tell(window, bar, t.vertical, SB_ENDSCROLL, 0);
    return true;
}

// Must run when a window goes away: the system may give its handle to a new window, which would
// otherwise inherit the old ranges. The two locks are taken one after the other, never together.
void ForgetScrollBars(HWND window) {
    {
        std::lock_guard lock(NcMutex());
        if (Tracked().window == window) Tracked() = NcTrack{};
    }
    std::lock_guard lock(BarMutex());
    for (int bar : {SB_HORZ, SB_VERT, SB_CTL})
        Bars().erase({window, bar});
}

} // namespace platform::user32::detail

namespace platform::user32 {

using namespace detail;

// Counts the stored records, from 0 to 3. A bar that still has its defaults, because nothing was
// ever put, doesn't count.
size_t ScrollBarRecords(HWND window) {
    std::lock_guard lock(BarMutex());
    size_t count = 0;
    for (int bar : {SB_HORZ, SB_VERT, SB_CTL})
        count += Bars().count({window, bar});
    return count;
}

namespace {
void PaintControl(HWND w, HDC dc) {
    RECT rc;
    GetClientRect(w, &rc);
    HWND parent = GetParent(w);
    // The parent may supply the brush for the track. If it returns null, or there is no parent,
    // Paint uses the system's scroll bar colour.
    auto brush =
        parent ? reinterpret_cast<HBRUSH>(SendMessageA(
                     parent, WM_CTLCOLORSCROLLBAR, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(w)))
               : nullptr;
    Paint(dc, rc, Vertical(w), GetBar(w, SB_CTL), IsWindowEnabled(w), brush);
}
} // namespace

LRESULT ScrollBarProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (LRESULT painted = 0; PaintMessage(w, message, wParam, PaintControl, &painted)) return painted;
    switch (message) {
    case SBM_SETPOS: {
        // Read before Set, since the message returns the previous position.
        const int old = GetBar(w, SB_CTL).pos;
        SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, static_cast<int>(wParam), 0};
        Set(w, SB_CTL, &si, static_cast<BOOL>(lParam));
        return old;
    }
    case SBM_GETPOS:
        return GetBar(w, SB_CTL).pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        // Kept for the same reason: a narrower range can move the position as well.
        const int old = GetBar(w, SB_CTL).pos;
        SCROLLINFO si{sizeof si, SIF_RANGE, static_cast<int>(wParam), static_cast<int>(lParam), 0, 0, 0};
        Set(w, SB_CTL, &si, message == SBM_SETRANGEREDRAW);
        return old;
    }
    case SBM_GETRANGE: {
        const Bar b = GetBar(w, SB_CTL);
        if (wParam) *reinterpret_cast<int*>(wParam) = b.min;
        if (lParam) *reinterpret_cast<int*>(lParam) = b.max;
        return 0;
    }
    case SBM_ENABLE_ARROWS: {
        Bar b = GetBar(w, SB_CTL);
        b.disabled = static_cast<UINT>(wParam) & ESB_DISABLE_BOTH;
        PutBar(w, SB_CTL, b);
        InvalidateRect(w, nullptr, FALSE);
        return TRUE;
    }
    case SBM_SETSCROLLINFO:
        if (!lParam) return 0;
        return Set(w, SB_CTL, reinterpret_cast<LPCSCROLLINFO>(lParam), static_cast<BOOL>(wParam));
    case SBM_GETSCROLLINFO: {
        auto* info = reinterpret_cast<LPSCROLLINFO>(lParam);
        if (!info) return FALSE;
        const Bar b = GetBar(w, SB_CTL);
        if (info->fMask & SIF_RANGE) info->nMin = b.min, info->nMax = b.max;
        if (info->fMask & SIF_PAGE) info->nPage = b.page;
        if (info->fMask & SIF_POS) info->nPos = b.pos;
        // Outside a drag there is no tracked position, so the plain one is given.
        if (info->fMask & SIF_TRACKPOS) info->nTrackPos = b.pressed == kThumb ? b.trackPos : b.pos;
        return TRUE;
    }
    case WM_GETDLGCODE:
        // Asks the dialog manager to leave the arrow keys to the control instead of moving the
        // focus with them.
        return DLGC_WANTARROWS;
    case WM_ENABLE:
        InvalidateRect(w, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
    // The second of two quick clicks can arrive as a double click; it counts as another press, so
    // fast clicking loses no steps.
    case WM_LBUTTONDBLCLK: {
        RECT rc;
        GetClientRect(w, &rc);
        Bar b = GetBar(w, SB_CTL);
        const bool vertical = Vertical(w);
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const Geometry g = Measure(rc, vertical, b, IsWindowEnabled(w));
        const Part part = HitPart(g, p);
        if (part == kNone) return 0;
        if (GetWindowLongA(w, GWL_STYLE) & WS_TABSTOP) SetFocus(w);
        SetCapture(w);
        b.pressed = part;
        b.trackPos = b.pos;
        // Used only when the thumb was pressed; WM_MOUSEMOVE ignores the other parts.
        b.grab = vertical ? p.y - g.thumb.top : p.x - g.thumb.left;
        // Stored before the parent is told. If its handler sets the position, Set works on this
        // record and keeps the press, and b isn't written back afterwards.
        PutBar(w, SB_CTL, b);
        InvalidateRect(w, nullptr, FALSE);
        if (part == kThumb)
            Tell(w, SB_CTL, vertical, SB_THUMBTRACK, b.pos);
        else
            Tell(w, SB_CTL, vertical, CodeOf(part), 0);
        return 0;
    }
    case WM_MOUSEMOVE: {
        Bar b = GetBar(w, SB_CTL);
        if (b.pressed != kThumb) return 0;
        RECT rc;
        GetClientRect(w, &rc);
        const bool vertical = Vertical(w);
        // Passing TRUE keeps the thumb measurable even if the control is disabled during the drag.
        const Geometry g = Measure(rc, vertical, b, TRUE);
        const int at =
            (vertical ? GET_Y_LPARAM(lParam) - g.track.top : GET_X_LPARAM(lParam) - g.track.left) - b.grab;
        const int pos = PosAt(g, b, at);
        if (pos == b.trackPos) return 0;
        b.trackPos = pos;
        PutBar(w, SB_CTL, b);
        Tell(w, SB_CTL, vertical, SB_THUMBTRACK, pos);
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: {
        Bar b = GetBar(w, SB_CTL);
        if (b.pressed == kNone) return 0;
        const int part = b.pressed;
        b.pressed = kNone;
        // The press is cleared before ReleaseCapture, whose WM_CAPTURECHANGED comes back to this
        // case, finds kNone and stops. The part and the tracked position live on in the locals.
        PutBar(w, SB_CTL, b);
        InvalidateRect(w, nullptr, FALSE);
        if (message == WM_LBUTTONUP) ReleaseCapture();
        const bool vertical = Vertical(w);
        if (part == kThumb) Tell(w, SB_CTL, vertical, SB_THUMBPOSITION, b.trackPos);
        if (IsWindow(w)) Tell(w, SB_CTL, vertical, SB_ENDSCROLL, 0);
        return 0;
    }
    case WM_KEYDOWN: {
        // Keys report a step and then the end of the scroll, without moving the thumb. Arrow keys
        // of both directions work whichever way the bar lies.
        const bool vertical = Vertical(w);
        WORD code;
        switch (wParam) {
        case VK_UP:
        case VK_LEFT:
            code = SB_LINEUP;
            break;
        case VK_DOWN:
        case VK_RIGHT:
            code = SB_LINEDOWN;
            break;
        case VK_PRIOR:
            code = SB_PAGEUP;
            break;
        case VK_NEXT:
            code = SB_PAGEDOWN;
            break;
        case VK_HOME:
            code = SB_TOP;
            break;
        case VK_END:
            code = SB_BOTTOM;
            break;
        default:
            return 0;
        }
        Tell(w, SB_CTL, vertical, code, 0);
        if (IsWindow(w)) Tell(w, SB_CTL, vertical, SB_ENDSCROLL, 0);
        return 0;
    }
    case WM_NCDESTROY:
        // The last message a window gets, so nothing after it can put a record back.
        ForgetScrollBars(w);
        return DefWindowProcA(w, message, wParam, lParam);
    default:
        return DefWindowProcA(w, message, wParam, lParam);
    }
}

} // namespace platform::user32

int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw) {
    // Takes SB_HORZ, SB_VERT and SB_CTL; SB_BOTH lies above them and is refused. The 0 returned
    // then looks the same as position 0.
    if (!info || !IsWindow(window) || bar < SB_HORZ || bar > SB_CTL) return 0;
    // A control is asked by message, so its own window procedure does the work.
    if (bar == SB_CTL)
        return static_cast<int>(
            SendMessageA(window, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
    return platform::user32::detail::Set(window, bar, info, redraw);
}

BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info) {
    if (!info || !IsWindow(window) || bar < SB_HORZ || bar > SB_CTL) return FALSE;
    if (bar == SB_CTL)
        return static_cast<BOOL>(SendMessageA(window, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
    // A bar that was never set still succeeds and gives the defaults, 0..100 at position 0. Fields
    // that fMask doesn't name are left as they were.
    const auto b = platform::user32::detail::GetBar(window, bar);
    if (info->fMask & SIF_RANGE) info->nMin = b.min, info->nMax = b.max;
    if (info->fMask & SIF_PAGE) info->nPage = b.page;
    if (info->fMask & SIF_POS) info->nPos = b.pos;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = b.pressed == platform::user32::detail::kThumb ? b.trackPos : b.pos;
    return TRUE;
}

int SetScrollPos(HWND window, int bar, int pos, BOOL redraw) {
    const int old = GetScrollPos(window, bar);
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(window, bar, &si, redraw);
    return old;
}

int GetScrollPos(HWND window, int bar) {
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
    return GetScrollInfo(window, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND window, int bar, int minPos, int maxPos, BOOL redraw) {
    if (!IsWindow(window)) return FALSE;
    SCROLLINFO si{sizeof si, SIF_RANGE, minPos, maxPos, 0, 0, 0};
    // For a window's own bar, a new range can also show or hide the bar, as Set decides.
    SetScrollInfo(window, bar, &si, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND window, int bar, int* minPos, int* maxPos) {
    SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(window, bar, &si)) return FALSE;
    if (minPos) *minPos = si.nMin;
    if (maxPos) *maxPos = si.nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND window, int bar, BOOL show) {
    if (!IsWindow(window)) return FALSE;
    if (bar == SB_CTL) {
        // A control is a window of its own, so it is shown or hidden whole; a window's bars are
        // style bits.
        ShowWindow(window, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    const DWORD flags = bar == SB_BOTH ? WS_VSCROLL | WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    const DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    const DWORD next = show ? style | flags : style & ~flags;
    // Nothing happens if the style is already right. Otherwise SWP_FRAMECHANGED makes the window
    // work out its client area again, since a bar takes room from it.
    if (next != style) {
        SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(next));
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    return TRUE;
}

BOOL EnableScrollBar(HWND window, int bar, UINT arrows) {
    if (!IsWindow(window)) return FALSE;
    if (bar == SB_CTL) return static_cast<BOOL>(SendMessageA(window, SBM_ENABLE_ARROWS, arrows, 0));
    for (int b : {SB_HORZ, SB_VERT}) {
        if (bar != SB_BOTH && bar != b) continue;
        // The record is read, changed and put back whole, so the range, page and position survive.
        // SB_BOTH does this for each of the two bars.
        auto data = platform::user32::detail::GetBar(window, b);
        data.disabled = arrows & ESB_DISABLE_BOTH;
        platform::user32::detail::PutBar(window, b, data);
    }
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_DRAWFRAME);
    return TRUE;
}
