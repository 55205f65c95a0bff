// The progress bar: a position in a range drawn as blocks (or one smooth bar with PBS_SMOOTH) of
// the highlight colour, left to right or, with PBS_VERTICAL, bottom to top.
#include "platform/comctl32/classes.h"
#include "platform/comctl32/control.h"

#include <algorithm>
#include <utility>

namespace platform::comctl32 {
namespace {

constexpr int kGap = 2;

// Message changes the fields and asks for a repaint; Paint works out the whole picture from them
// each time, so no drawn size is stored.
class Progress : public Control {
public:
    Progress(HWND w, const CREATESTRUCTA&) : Control(w) {}

    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case PBM_SETRANGE:
        case PBM_SETRANGE32: {
            // The answer is the range before the change, so it is packed first. Each limit is cut
            // to 16 bits: an old high of 100000 comes back as 34464.
            const LRESULT old = MAKELONG(static_cast<WORD>(low_), static_cast<WORD>(high_));
            if (message == PBM_SETRANGE) {
                // Both limits share lParam as signed 16-bit halves; without the int16_t cast a low
                // of -5 would become 65531.
                low_ = static_cast<int16_t>(LOWORD(lParam));
                high_ = static_cast<int16_t>(HIWORD(lParam));
            } else {
                low_ = static_cast<int>(static_cast<intptr_t>(wParam));
                high_ = static_cast<int>(lParam);
            }
            // A position outside the new range is pulled to its nearer end: 80 becomes 50 when the
            // range turns into 0 to 50.
            pos_ = Clamp(pos_);
            Invalidate();
            return old;
        }
        case PBM_GETRANGE: {
            if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) *range = PBRANGE{low_, high_};
            return wParam ? low_ : high_;
        }
        case PBM_SETPOS:
            return Move(static_cast<int>(static_cast<intptr_t>(wParam)));
        case PBM_DELTAPOS:
            return Move(pos_ + static_cast<int>(static_cast<intptr_t>(wParam)));
        case PBM_SETSTEP:
            return std::exchange(step_, static_cast<int>(static_cast<intptr_t>(wParam)));
        case PBM_STEPIT: {
            // Past the end it starts again from the beginning.
            long long next = static_cast<long long>(pos_) + step_;
            // In the range 0 to 100, a step of 10 from 95 gives 105 and lands on 4; the -1 makes
            // 101 land on 0. A step longer than the range can still overshoot here, and Move then
            // clamps it.
            if (next > high_) next = low_ + (next - high_) - 1;
            // A negative step that passes the low end goes straight to the high end, whatever the
            // overshoot.
            if (next < low_) next = high_;
            return Move(static_cast<int>(next));
        }
        case PBM_GETPOS:
            return pos_;
        case PBM_SETBARCOLOR:
            Invalidate();
            return static_cast<LRESULT>(std::exchange(bar_, static_cast<COLORREF>(lParam)));
        case PBM_SETBKCOLOR:
            Invalidate();
            return static_cast<LRESULT>(std::exchange(back_, static_cast<COLORREF>(lParam)));
        default:
            return Control::Message(message, wParam, lParam);
        }
    }

    void Paint(HDC dc) override {
        RECT r;
        GetClientRect(window_, &r);
        FillSolid(dc, r, back_ == CLR_DEFAULT ? SysColor(COLOR_BTNFACE) : back_);
        RECT edge = r;
        DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
        const RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        // An empty or reversed range shows just the background and edge, and never reaches the
        // division below, where equal limits would divide by zero.
        if (Empty(inner) || high_ <= low_) return;
        const bool vertical = Style() & PBS_VERTICAL;
        const int length = vertical ? inner.bottom - inner.top : inner.right - inner.left;
        // Position 33 of 0 to 100 on a bar 200 long fills 66 pixels. The product is 64-bit because
        // position times length can exceed an int.
        const int filled = static_cast<int>(static_cast<long long>(pos_ - low_) * length / (high_ - low_));
        const COLORREF ink = bar_ == CLR_DEFAULT ? SysColor(COLOR_HIGHLIGHT) : bar_;
        // Offsets run along the bar from its starting end, so a vertical bar counts up from the
        // bottom and the fill code needs no second version.
        auto part = [&](int from, int to) {
            return vertical ? RECT{inner.left, inner.bottom - to, inner.right, inner.bottom - from}
                            : RECT{inner.left + from, inner.top, inner.left + to, inner.bottom};
        };
        if (Style() & PBS_SMOOTH) {
            FillSolid(dc, part(0, filled), ink);
            return;
        }
        // Blocks two thirds as long as the bar is thick, a gap of 2 between; the last one drawn
        // whole once it is begun, clipped to the bar.
        const int thick = vertical ? inner.right - inner.left : inner.bottom - inner.top;
        // A thickness of 18 gives blocks of 12 starting every 14 pixels; with 30 filled they start
        // at 0, 14 and 28, and the last reaches 40.
        const int block = std::max(2, thick * 2 / 3);
        for (int at = 0; at < filled; at += block + kGap)
            FillSolid(dc, Intersect(part(at, at + block), inner), ink);
    }

private:
    // std::clamp requires its lower bound first, and the range messages accept limits in either
    // order, hence the min and max.
    int Clamp(int v) const { return std::clamp(v, std::min(low_, high_), std::max(low_, high_)); }
    // Returns the previous position, which the position messages pass back to their sender.
    LRESULT Move(int pos) {
        const int old = pos_;
        pos_ = Clamp(pos);
        if (pos_ != old) Invalidate();
        return old;
    }

    int low_ = 0, high_ = 100, pos_ = 0, step_ = 10;
    COLORREF bar_ = CLR_DEFAULT, back_ = CLR_DEFAULT;
};

} // namespace

void RegisterProgress() {
    RegisterControlClass(PROGRESS_CLASSA, &ControlProc<Progress>, 0, COLOR_BTNFACE);
}

} // namespace platform::comctl32
