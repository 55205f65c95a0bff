// The track bar: a position in a range, moved by keys, clicks on the channel (a page) and drags of
// the thumb, each told to the parent in WM_HSCROLL / WM_VSCROLL; painted in custom-draw stages
// (CDRF_SKIPDEFAULT at the start draws nothing at all).
//
// Metrics: the channel runs 8 pixels in from each end, 4 pixels thick, centred on the thumb; the
// thumb is 11 pixels along the channel and 20 across (TBM_SETTHUMBLENGTH with TBS_FIXEDLENGTH),
// 2 pixels from the edge (7 with ticks before it); ticks are 3 pixels long, 2 pixels from the
// thumb, at both ends and, with TBS_AUTOTICKS, at every tick frequency.
#include "platform/comctl32/classes.h"
#include "platform/comctl32/control.h"
#include "platform/user32/dialogs.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace platform::comctl32 {
namespace {

// The thumb's width is odd so that it has a middle pixel, with 5 on either side, to stand on the
// position.
constexpr int kEnd = 8, kChannel = 4, kThumbWidth = 11, kThumbLength = 20, kTick = 3;

// Keeps min_ <= pos_ <= max_: the range messages swap reversed ends and clamp the position, and
// std::clamp relies on that order. Geometry is worked out from the client size and style whenever
// it is needed, so nothing has to be refreshed when those change.
class TrackBar : public Control {
public:
    TrackBar(HWND w, const CREATESTRUCTA&) : Control(w) {}

    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc) override;

private:
    bool Vertical() const { return Style() & TBS_VERT; }
    // TBS_TOP alone puts the ticks before the thumb, TBS_BOTH on both sides, and neither flag
    // after it. For a vertical bar, before means left.
    bool TicksBefore() const { return !(Style() & TBS_NOTICKS) && (Style() & (TBS_TOP | TBS_BOTH)); }
    bool TicksAfter() const {
        return !(Style() & TBS_NOTICKS) && (!(Style() & TBS_TOP) || (Style() & TBS_BOTH));
    }
    int Length() const {
        RECT r;
        GetClientRect(window_, &r);
        return Vertical() ? r.bottom : r.right;
    }
    // Rectangles in the control's own orientation turned to the client's.
    RECT Turn(int along0, int across0, int along1, int across1) const {
        // For example (8, 2, 19, 22) stays as it is on a horizontal bar and becomes left 2, top 8,
        // right 22, bottom 19 on a vertical one.
        return Vertical() ? RECT{across0, along0, across1, along1} : RECT{along0, across0, along1, across1};
    }
    int ThumbTop() const { return 2 + (TicksBefore() ? kTick + 2 : 0); }
    int ThumbAcross() const {
        return (Style() & TBS_FIXEDLENGTH) && thumbLength_ > 0 ? thumbLength_ : kThumbLength;
    }
    RECT Channel() const {
        const int middle = ThumbTop() + ThumbAcross() / 2;
        return Turn(kEnd, middle - kChannel / 2, Length() - kEnd, middle + kChannel / 2);
    }
    // The pixel of the thumb's middle for a position, rounded to the nearest. In a bar 217 long
    // the span is 200, so with range 0 to 100 position 50 gives 8 + (50 * 200 + 50) / 100 = 108,
    // and 100 gives 208, the channel's last pixel. The product is taken in long long because a
    // wide range would overflow int.
    int At(int pos) const {
        const int span = Length() - 2 * kEnd - 1;
        // An empty range would divide by zero below; the thumb then stands at the start.
        if (max_ <= min_) return kEnd;
        return kEnd + static_cast<int>((static_cast<long long>(pos - min_) * span + (max_ - min_) / 2) /
                                       (max_ - min_));
    }
    // The reverse of At, with the same span and rounding: pixel 108 in that bar gives (100 * 100 +
    // 100) / 200 = 50. A pixel beyond either end is clamped, so a drag outside the bar stops at
    // the limit.
    int PosAt(int along) const {
        const int span = Length() - 2 * kEnd - 1;
        if (span <= 0 || max_ <= min_) return min_;
        const long long p = min_ + (static_cast<long long>(along - kEnd) * (max_ - min_) + span / 2) / span;
        return static_cast<int>(std::clamp<long long>(p, min_, max_));
    }
    // The right edge is exclusive, hence the + 1: a middle of 108 gives 103 to 114, which is 11
    // pixels.
    RECT Thumb() const {
        const int c = At(pos_);
        return Turn(c - kThumbWidth / 2, ThumbTop(), c + kThumbWidth / 2 + 1, ThumbTop() + ThumbAcross());
    }
    // With ticks on both sides this one rectangle spans both rows and the thumb between them.
    RECT TicsRect() const {
        const int top = ThumbTop(), bottom = top + ThumbAcross();
        const int a0 = TicksBefore() ? top - 2 - kTick : bottom + 2;
        const int a1 = TicksAfter() ? bottom + 2 + kTick : top - 2;
        return Turn(kEnd, a0, Length() - kEnd, a1);
    }
    // Both ends get a tick whatever the frequency: 0 to 100 by 30 gives 0, 30, 60, 90, 100. The
    // loop stops short of max_ so that the last tick is not doubled, and counts in long long so
    // that a step past the largest int cannot wrap.
    std::vector<int> Ticks() const {
        std::vector<int> out{min_};
        if ((Style() & TBS_AUTOTICKS) && frequency_ > 0)
            for (long long p = static_cast<long long>(min_) + frequency_; p < max_; p += frequency_)
                out.push_back(static_cast<int>(p));
        if (max_ != min_) out.push_back(max_);
        return out;
    }

    // The position travels in the high word for the two thumb codes and is cut to 16 bits: 70000
    // arrives as 4464. A parent with a wider range has to read it with TBM_GETPOS.
    void Scroll(WORD code) const {
        HWND parent = GetParent(window_);
        const WORD pos = code == TB_THUMBTRACK || code == TB_THUMBPOSITION ? static_cast<WORD>(pos_) : 0;
        if (parent)
            SendMessageA(parent, Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos),
                         reinterpret_cast<LPARAM>(window_));
    }
    // The parent is told even when the position did not change, as with a left arrow at min_. pos_
    // is stored before Scroll so that a parent asking for it in its handler gets the new value.
    void MoveTo(int pos, WORD code) {
        pos = std::clamp(pos, min_, max_);
        if (pos != pos_) {
            pos_ = pos;
            Invalidate();
        }
        Scroll(code);
    }

    int min_ = 0, max_ = 100, pos_ = 0;
    int page_ = 20, line_ = 1, frequency_ = 1, thumbLength_ = 0;
    // Either flag means a mouse press is under way that still owes the parent a TB_ENDTRACK.
    bool dragging_ = false, paging_ = false;
    int grab_ = 0; // where in the thumb the drag took hold
};

LRESULT TrackBar::Message(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        // Without this a dialog would use the arrow keys to move the focus between its controls.
        return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SIZE:
        Invalidate();
        return 0;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_LEFT:
        case VK_UP:
            MoveTo(pos_ - line_, TB_LINEUP);
            break;
        case VK_RIGHT:
        case VK_DOWN:
            MoveTo(pos_ + line_, TB_LINEDOWN);
            break;
        case VK_PRIOR:
            MoveTo(pos_ - page_, TB_PAGEUP);
            break;
        case VK_NEXT:
            MoveTo(pos_ + page_, TB_PAGEDOWN);
            break;
        case VK_HOME:
            MoveTo(min_, TB_TOP);
            break;
        case VK_END:
            MoveTo(max_, TB_BOTTOM);
            break;
        default:
            break;
        }
        return 0;
    case WM_KEYUP:
        // Must list the same keys as WM_KEYDOWN. A held key repeats its moves but ends in a single
        // TB_ENDTRACK.
        if (wParam == VK_LEFT || wParam == VK_UP || wParam == VK_RIGHT || wParam == VK_DOWN ||
            wParam == VK_PRIOR || wParam == VK_NEXT || wParam == VK_HOME || wParam == VK_END)
            Scroll(TB_ENDTRACK);
        return 0;
    case WM_LBUTTONDOWN: {
        SetFocus(window_);
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const int along = Vertical() ? p.y : p.x;
        // With the capture, a drag goes on outside the window and the button's release is still
        // received here.
        SetCapture(window_);
        if (Inside(Thumb(), p)) {
            dragging_ = true;
            // Remembering the offset keeps the thumb from jumping to the cursor. If its middle is
            // at 108 and the press at 111, grab_ is 3, and a move to 131 is measured as 128.
            grab_ = along - At(pos_);
        } else {
            // One press moves one page, toward the side of the thumb's middle that was clicked;
            // moves of the mouse while paging_ is set do nothing.
            paging_ = true;
            if (along < At(pos_))
                MoveTo(pos_ - page_, TB_PAGEUP);
            else
                MoveTo(pos_ + page_, TB_PAGEDOWN);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (dragging_) {
            const int along = Vertical() ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
            MoveTo(PosAt(along - grab_), TB_THUMBTRACK);
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: {
        // ReleaseCapture sends WM_CAPTURECHANGED back here before it returns. As the flags are
        // cleared first, that nested call stops at this test and the parent gets one TB_ENDTRACK.
        // If the capture is lost in another way, the same path ends the press.
        if (!dragging_ && !paging_) return 0;
        const bool dragged = dragging_;
        dragging_ = paging_ = false;
        if (message == WM_LBUTTONUP) ReleaseCapture();
        // A drag reports its final position before the end of tracking; a page click sends the end
        // alone.
        if (dragged) Scroll(TB_THUMBPOSITION);
        Scroll(TB_ENDTRACK);
        Invalidate();
        return 0;
    }
    case TBM_GETPOS:
        return pos_;
    case TBM_GETRANGEMIN:
        return min_;
    case TBM_GETRANGEMAX:
        return max_;
    case TBM_SETPOS:
        // A position set by message is clamped but not reported to the parent. With wParam 0 the
        // picture stays as it was until the next repaint.
        pos_ = std::clamp(static_cast<int>(lParam), min_, max_);
        if (wParam) Invalidate();
        return 0;
    case TBM_SETRANGE:
        // Both ends are signed 16-bit words, so 0xFF9C is -100; wider limits need TBM_SETRANGEMIN
        // and TBM_SETRANGEMAX.
        min_ = static_cast<int16_t>(LOWORD(lParam));
        max_ = static_cast<int16_t>(HIWORD(lParam));
        if (max_ < min_) std::swap(min_, max_);
        pos_ = std::clamp(pos_, min_, max_);
        if (wParam) Invalidate();
        return 0;
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
        (message == TBM_SETRANGEMIN ? min_ : max_) = static_cast<int>(lParam);
        // Setting the minimum to 150 on a range of 0 to 100 swaps the ends into 100 to 150, and a
        // position of 50 then moves up to 100.
        if (max_ < min_) std::swap(min_, max_);
        pos_ = std::clamp(pos_, min_, max_);
        if (wParam) Invalidate();
        return 0;
    case TBM_SETTICFREQ:
        frequency_ = std::max(1, static_cast<int>(wParam));
        Invalidate();
        return 0;
    case TBM_SETPAGESIZE:
        // Returns the former size. Large steps do no harm to the range, as MoveTo clamps the
        // result.
        return std::exchange(page_, static_cast<int>(lParam));
    case TBM_GETPAGESIZE:
        return page_;
    case TBM_SETLINESIZE:
        return std::exchange(line_, static_cast<int>(lParam));
    case TBM_GETLINESIZE:
        return line_;
    case TBM_GETTHUMBRECT:
        if (lParam) *reinterpret_cast<RECT*>(lParam) = Thumb();
        return 0;
    case TBM_GETCHANNELRECT:
        if (lParam) *reinterpret_cast<RECT*>(lParam) = Channel();
        return 0;
    case TBM_SETTHUMBLENGTH:
        // Stored under any style, but ThumbAcross uses it just with TBS_FIXEDLENGTH and a positive
        // value; TBM_GETTHUMBLENGTH returns the length in effect.
        thumbLength_ = static_cast<int>(wParam);
        Invalidate();
        return 0;
    case TBM_GETTHUMBLENGTH:
        return ThumbAcross();
    default:
        return Control::Message(message, wParam, lParam);
    }
}

void TrackBar::Paint(HDC dc) {
    RECT client;
    GetClientRect(window_, &client);
    NMCUSTOMDRAW draw{};
    draw.hdc = dc;
    draw.rc = client;
    draw.uItemState = GetFocus() == window_ ? CDIS_FOCUS : 0;
    // The parent's answer governs the rest of the painting: whether to draw at all, whether to ask
    // about each part, and whether to tell it at the end.
    const LRESULT answer = CustomDraw(&draw, CDDS_PREPAINT);
    if (answer & CDRF_SKIPDEFAULT) return;

    HWND parent = GetParent(window_);
    auto brush =
        parent
            ? reinterpret_cast<HBRUSH>(SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                    reinterpret_cast<LPARAM>(window_)))
            : nullptr;
    // The brush is the parent's or the system's, so it is not deleted here.
    FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));

    const bool enabled = IsWindowEnabled(window_);
    // The order is the stacking order: the thumb comes last, to lie over the channel.
    const DWORD_PTR parts[] = {TBCD_TICS, TBCD_CHANNEL, TBCD_THUMB};
    for (DWORD_PTR part : parts) {
        const RECT rect = part == TBCD_TICS ? TicsRect() : part == TBCD_CHANNEL ? Channel() : Thumb();
        // Stands when the parent did not ask for item notices, so that each part is then drawn by
        // default.
        LRESULT item = CDRF_DODEFAULT;
        if (answer & CDRF_NOTIFYITEMDRAW) {
            draw.dwItemSpec = part;
            draw.rc = rect;
            draw.uItemState = (GetFocus() == window_ ? CDIS_FOCUS : 0u) |
                              (part == TBCD_THUMB && dragging_ ? CDIS_SELECTED : 0u);
            item = CustomDraw(&draw, CDDS_ITEMPREPAINT);
        }
        // Skips this part alone; the others are still offered and drawn.
        if (!(item & CDRF_SKIPDEFAULT)) {
            if (part == TBCD_TICS && !(Style() & TBS_NOTICKS)) {
                HBRUSH ink = CreateSolidBrush(SysColor(COLOR_BTNTEXT));
                const int top = ThumbTop(), bottom = top + ThumbAcross();
                for (int pos : Ticks()) {
                    // The tick uses the same mapping as the thumb, so it lines up with the thumb's
                    // middle at that position.
                    const int at = At(pos);
                    if (TicksAfter()) {
                        const RECT t = Turn(at, bottom + 2, at + 1, bottom + 2 + kTick);
                        FillRect(dc, &t, ink);
                    }
                    if (TicksBefore()) {
                        const RECT t = Turn(at, top - 2 - kTick, at + 1, top - 2);
                        FillRect(dc, &t, ink);
                    }
                }
                DeleteObject(ink);
            } else if (part == TBCD_CHANNEL) {
                RECT c = rect;
                DrawEdge(dc, &c, EDGE_SUNKEN, BF_RECT);
            } else if (part == TBCD_THUMB && !(Style() & TBS_NOTHUMB)) {
                RECT t = rect;
                FillSolid(dc, t, SysColor(enabled ? COLOR_BTNFACE : COLOR_BTNFACE));
                DrawEdge(dc, &t, EDGE_RAISED, BF_RECT);
                // A disabled thumb is marked by a highlight-coloured field inside its raised edge.
                if (!enabled) {
                    RECT inner{t.left + 3, t.top + 3, t.right - 3, t.bottom - 3};
                    FillSolid(dc, inner, SysColor(COLOR_BTNHIGHLIGHT));
                }
            }
        }
        if ((answer & CDRF_NOTIFYITEMDRAW) && (item & CDRF_NOTIFYPOSTPAINT))
            CustomDraw(&draw, CDDS_ITEMPOSTPAINT);
    }
    // DrawFocusRect inverts pixels, so it has to run once per paint, over the freshly filled
    // background.
    if (GetFocus() == window_) {
        RECT focus = client;
        DrawFocusRect(dc, &focus);
    }
    if (answer & CDRF_NOTIFYPOSTPAINT) {
        // The loop may have left the last part's rectangle and id in the record, so both are set
        // back to mean the whole control.
        draw.rc = client;
        draw.dwItemSpec = 0;
        CustomDraw(&draw, CDDS_POSTPAINT);
    }
}

} // namespace

void RegisterTrackBar() {
    RegisterControlClass(TRACKBAR_CLASSA, &ControlProc<TrackBar>, CS_DBLCLKS, COLOR_BTNFACE);
}

} // namespace platform::comctl32
