// The up-down control: a position in a range stepped by its arrows (UDN_DELTAPOS first; an answer
// of 1 keeps the position), a buddy window beside it that shows the number (UDS_SETBUDDYINT) and
// takes the arrow keys (UDS_ARROWKEYS), and the parent's WM_VSCROLL / WM_HSCROLL.
//
// Holding an arrow repeats the step after 500 ms, then every 100 ms, on the test clock.
#include "platform/comctl32/classes.h"
#include "platform/comctl32/control.h"
#include "platform/user32/dialogs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace platform::comctl32 {
namespace {

// Keeps an integer inside a range that may run either way, and moves it on mouse presses, timer
// ticks and arrow keys, all of which end in UpDown::Step. Step takes the position back from the
// buddy's text, asks the parent, bounds the result, rewrites the buddy and reports the scroll. The
// UDM_ messages read and set the same fields through Message. SetBuddy ties the control to its
// neighbour and may hook it, so that BuddyProc can hand keys back to BuddyKey. RegisterUpDown must
// run before CreateUpDownControl, which needs the window class.
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstRepeat = 500, kRepeat = 100;
constexpr Hook kBuddy{"wq5.updown", "wq5.updown.proc"};

class UpDown : public Control {
public:
    UpDown(HWND w, const CREATESTRUCTA&) : Control(w) {}

    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc) override;

    // A key on the buddy.
    bool BuddyKey(WPARAM key) {
        // False lets BuddyProc pass the key on to the buddy's own procedure; true makes it swallow
        // the key, so an edit's caret does not move as well.
        if (!(Style() & UDS_ARROWKEYS)) return false;
        if (key == VK_UP || key == VK_RIGHT)
            Step(+1);
        else if (key == VK_DOWN || key == VK_LEFT)
            Step(-1);
        else
            return false;
        SendScroll(SB_ENDSCROLL);
        return true;
    }

private:
    bool Horizontal() const { return Style() & UDS_HORZ; }
    // std::clamp needs its low bound first, and the range may run backwards: with lower_ 100 and
    // upper_ 0 the bounds are 0 and 100, so 130 becomes 100.
    int Clamp(int v) const { return std::clamp(v, std::min(lower_, upper_), std::max(lower_, upper_)); }

    // The number in the buddy's text, when it reads as one.
    bool ReadBuddy(int* value) const {
        if (!buddy_ || !(Style() & UDS_SETBUDDYINT)) return false;
        std::string text = WindowText(buddy_);
        // WriteBuddy puts commas in, and strtol would stop at the first one: "1,234" has to read
        // as 1234.
        std::erase(text, ',');
        if (text.empty()) return false;
        errno = 0;
        char* end = nullptr;
        const long v = std::strtol(text.c_str(), &end, base_ == 16 ? 16 : 10);
        // Rejects trailing characters, as in "12x", and numbers that do not fit an int. *value is
        // untouched on failure, so callers keep what they had.
        if (errno || *end || v < INT32_MIN || v > INT32_MAX) return false;
        *value = static_cast<int>(v);
        return true;
    }
    void WriteBuddy() const {
        if (!buddy_ || !(Style() & UDS_SETBUDDYINT)) return;
        char digits[32];
        if (base_ == 16) {
            std::snprintf(digits, sizeof digits, "0x%04X", static_cast<unsigned>(pos_));
        } else {
            // The digits are grouped without the sign, which goes in front afterwards; otherwise
            // -123 would become "-,123".
            std::snprintf(digits, sizeof digits, "%d", std::abs(pos_));
            // Thousands apart with commas unless UDS_NOTHOUSANDS.
            std::string text = digits;
            // Works from the right, so an insertion does not shift the places still to come:
            // 1234567 gets commas at 4 and then 1, giving 1,234,567.
            if (!(Style() & UDS_NOTHOUSANDS))
                for (int i = static_cast<int>(text.size()) - 3; i > 0; i -= 3)
                    text.insert(static_cast<size_t>(i), ",");
            if (pos_ < 0) text.insert(0, "-");
            SetWindowTextA(buddy_, text.c_str());
            return;
        }
        SetWindowTextA(buddy_, digits);
    }
    void SendScroll(WORD code) const {
        HWND parent = GetParent(window_);
        if (parent)
            SendMessageA(parent, Horizontal() ? WM_HSCROLL : WM_VSCROLL,
                         MAKEWPARAM(code, static_cast<WORD>(pos_)), reinterpret_cast<LPARAM>(window_));
    }
    // One step: +1 is the upper (or right) arrow, which moves toward the range's upper end.
    void Step(int delta) {
        int pos = pos_;
        // A number typed into the buddy since the last step is the starting point; if the text is
        // no number, pos_ stands.
        if (ReadBuddy(&pos)) pos_ = Clamp(pos);
        NMUPDOWN n{};
        n.iPos = pos_;
        n.iDelta = delta;
        if (Notify(UDN_DELTAPOS, &n.hdr)) return;
        // The parent may have changed iDelta, so it is read back from n. With the default range,
        // 100 to 0, the up arrow's +1 becomes -1 and 50 goes to 49.
        const int signedDelta = upper_ >= lower_ ? n.iDelta : -n.iDelta;
        long long next = static_cast<long long>(pos_) + signedDelta;
        const int low = std::min(lower_, upper_), high = std::max(lower_, upper_);
        if (next < low || next > high) {
            // Wrapping lands on the opposite end, however far the step overshot: in 0 to 100, both
            // 101 and 105 become 0.
            if (Style() & UDS_WRAP)
                next = next < low ? high : low;
            else
                next = std::clamp<long long>(next, low, high);
        }
        pos_ = static_cast<int>(next);
        WriteBuddy();
        SendScroll(SB_THUMBPOSITION);
    }
    HWND SetBuddy(HWND buddy);

    int lower_ = 100, upper_ = 0; // Windows' default range runs backwards
    int pos_ = 0;
    int base_ = 10;
    HWND buddy_ = nullptr;
    int pressed_ = 0;        // +1 or -1 while an arrow is held
    bool autoBuddy_ = false; // UDS_AUTOBUDDY still to find its buddy
};

LRESULT BuddyProc(HWND buddy, UINT message, WPARAM wParam, LPARAM lParam) {
    if (HWND updown = HookedControl(buddy, kBuddy)) {
        if (message == WM_KEYDOWN) {
            auto* control = reinterpret_cast<UpDown*>(GetWindowLongPtrA(updown, 0));
            if (control && control->BuddyKey(wParam)) return 0;
        }
        // Without this the dialog manager would use the arrow keys to move the focus, and their
        // WM_KEYDOWN would not reach the buddy.
        if (message == WM_GETDLGCODE)
            return CallHooked(buddy, kBuddy, message, wParam, lParam) | DLGC_WANTARROWS;
    }
    return CallHooked(buddy, kBuddy, message, wParam, lParam);
}

// Returns the previous buddy, which is the answer to UDM_SETBUDDY. Null or a dead handle just
// detaches. The styles are read now, so a later change of style does not add or remove the hook
// until the next call.
HWND UpDown::SetBuddy(HWND buddy) {
    HWND old = buddy_;
    if (old && IsWindow(old)) UnhookWindow(old, kBuddy);
    buddy_ = buddy && IsWindow(buddy) ? buddy : nullptr;
    if (!buddy_) return old;
    if (Style() & UDS_ARROWKEYS) HookWindow(buddy_, kBuddy, window_, &BuddyProc);
    if (Style() & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
        // Beside the buddy at its height; the buddy gives up the width.
        RECT b, me;
        GetWindowRect(buddy_, &b);
        GetWindowRect(window_, &me);
        HWND parent = GetParent(buddy_);
        POINT corner{b.left, b.top};
        // GetWindowRect answers in screen coordinates, but SetWindowPos takes a child's place in
        // its parent's client area. Both windows are placed from this corner, so they must share a
        // parent.
        ScreenToClient(parent, &corner);
        // The control's width comes out of the buddy: one 100 wide beside a control of 16 shrinks
        // to 84, and with UDS_ALIGNRIGHT the control starts at corner.x + 84.
        const int width = me.right - me.left, bw = b.right - b.left - width, bh = b.bottom - b.top;
        if (Style() & UDS_ALIGNRIGHT) {
            SetWindowPos(buddy_, nullptr, corner.x, corner.y, bw, bh, SWP_NOZORDER | SWP_NOACTIVATE);
            SetWindowPos(window_, nullptr, corner.x + bw, corner.y, width, bh, SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            SetWindowPos(buddy_, nullptr, corner.x + width, corner.y, bw, bh, SWP_NOZORDER | SWP_NOACTIVATE);
            SetWindowPos(window_, nullptr, corner.x, corner.y, width, bh, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    WriteBuddy();
    return old;
}

LRESULT UpDown::Message(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // The window before it in the z-order; a control made at the top waits until it is moved
        // (the dialog manager moves each control to the bottom as it makes them).
        if (Style() & UDS_AUTOBUDDY) {
            if (HWND previous = GetWindow(window_, GW_HWNDPREV))
                SetBuddy(previous);
            else
                autoBuddy_ = true;
        }
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (autoBuddy_ && pos && !(pos->flags & SWP_NOZORDER)) {
            if (HWND previous = GetWindow(window_, GW_HWNDPREV)) {
                autoBuddy_ = false;
                SetBuddy(previous);
            }
        }
        return Control::Message(message, wParam, lParam);
    }
    case WM_DESTROY:
        // Takes the hook off the buddy, which may outlive this control.
        SetBuddy(nullptr);
        return 0;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick clicks arrives as a double click and
    // has to step like the first.
    case WM_LBUTTONDBLCLK: {
        RECT r;
        GetClientRect(window_, &r);
        const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        // The split must match the halves in Paint. In a vertical control 17 high it is at 8: y 7
        // steps up, y 8 steps down.
        pressed_ = Horizontal() ? (x >= r.right / 2 ? 1 : -1) : (y < r.bottom / 2 ? 1 : -1);
        SetCapture(window_);
        Invalidate();
        Step(pressed_);
        SetTimer(window_, kRepeatTimer, kFirstRepeat, nullptr);
        return 0;
    }
    case WM_TIMER:
        // Setting the same timer id again replaces the first, longer interval. pressed_ is tested
        // because a tick already queued can still arrive after KillTimer.
        if (wParam == kRepeatTimer && pressed_) {
            SetTimer(window_, kRepeatTimer, kRepeat, nullptr);
            Step(pressed_);
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (!pressed_) return 0;
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back into this case; the
        // test above then returns, and SB_ENDSCROLL goes out once.
        pressed_ = 0;
        KillTimer(window_, kRepeatTimer);
        if (message == WM_LBUTTONUP) ReleaseCapture();
        Invalidate();
        SendScroll(SB_ENDSCROLL);
        return 0;
    case WM_KEYDOWN:
        BuddyKey(wParam);
        return 0;
    case UDM_SETRANGE:
        // Both words are signed: a low word of 10 and a high word of 0xFFFB give upper 10 and
        // lower -5.
        upper_ = static_cast<int16_t>(LOWORD(lParam));
        lower_ = static_cast<int16_t>(HIWORD(lParam));
        pos_ = Clamp(pos_);
        return 0;
    case UDM_GETRANGE:
        return MAKELONG(static_cast<WORD>(upper_), static_cast<WORD>(lower_));
    case UDM_SETRANGE32:
        lower_ = static_cast<int>(static_cast<intptr_t>(wParam));
        upper_ = static_cast<int>(lParam);
        pos_ = Clamp(pos_);
        return 0;
    case UDM_GETRANGE32:
        if (wParam) *reinterpret_cast<int*>(wParam) = lower_;
        if (lParam) *reinterpret_cast<int*>(lParam) = upper_;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        const int old = pos_;
        pos_ = Clamp(message == UDM_SETPOS ? static_cast<int16_t>(LOWORD(lParam)) : static_cast<int>(lParam));
        WriteBuddy();
        // The 16-bit form answers the old position as an unsigned word, so -5 comes back as 65531;
        // the 32-bit form keeps the sign.
        return message == UDM_SETPOS ? static_cast<LRESULT>(static_cast<WORD>(old)) : old;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
        // With a number buddy, the buddy's text is the position; text that is no number is an error.
        bool error = false;
        if (buddy_ && (Style() & UDS_SETBUDDYINT)) {
            int value = 0;
            // Asking also stores: 150 typed in a range of 0 to 100 makes pos_ 100. On an error
            // pos_ keeps its value and is still returned beside the error flag.
            if (ReadBuddy(&value))
                pos_ = Clamp(value);
            else
                error = true;
        }
        if (message == UDM_GETPOS32) {
            if (lParam) *reinterpret_cast<BOOL*>(lParam) = error ? TRUE : FALSE;
            return pos_;
        }
        return MAKELONG(static_cast<WORD>(pos_), error ? 1 : 0);
    }
    case UDM_SETBUDDY:
        return reinterpret_cast<LRESULT>(SetBuddy(reinterpret_cast<HWND>(wParam)));
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(buddy_);
    case UDM_SETBASE: {
        // 0 means the base was refused. An accepted one rewrites the buddy at once: 255 turns into
        // 0x00FF.
        if (wParam != 10 && wParam != 16) return 0;
        const int old = base_;
        base_ = static_cast<int>(wParam);
        WriteBuddy();
        return old;
    }
    case UDM_GETBASE:
        return base_;
    default:
        return Control::Message(message, wParam, lParam);
    }
}

void UpDown::Paint(HDC dc) {
    RECT r;
    GetClientRect(window_, &r);
    const bool enabled = IsWindowEnabled(window_);
    RECT halves[2];
    if (Horizontal()) {
        halves[0] = RECT{r.left, r.top, r.right / 2, r.bottom};  // -1
        halves[1] = RECT{r.right / 2, r.top, r.right, r.bottom}; // +1
    } else {
        halves[0] = RECT{r.left, r.bottom / 2, r.right, r.bottom}; // -1
        halves[1] = RECT{r.left, r.top, r.right, r.bottom / 2};    // +1
    }
    for (int i = 0; i < 2; ++i) {
        RECT b = halves[i];
        const int delta = i ? 1 : -1;
        FillSolid(dc, b, SysColor(COLOR_BTNFACE));
        RECT edge = b;
        DrawEdge(dc, &edge, pressed_ == delta ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        // The arrow: a small solid triangle, rows of shrinking width.
        HBRUSH ink = CreateSolidBrush(SysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
        const int shift = pressed_ == delta ? 1 : 0;
        for (int k = 0; k < 3; ++k) {
            RECT line{};
            if (Horizontal()) {
                // Columns 5, 3 and 1 pixels tall, ending in the tip. The vertical arrows below go
                // the other way, from a tip 1 pixel wide to a base of 5.
                const int x = delta > 0 ? cx - 1 + k : cx + 1 - k;
                line = RECT{x + shift, cy - 2 + k + shift, x + 1 + shift, cy + 3 - k + shift};
            } else {
                const int y = delta > 0 ? cy - 1 + k : cy + 1 - k;
                line = RECT{cx - k + shift, y + shift, cx + k + 1 + shift, y + 1 + shift};
            }
            FillRect(dc, &line, ink);
        }
        DeleteObject(ink);
    }
}

} // namespace

void RegisterUpDown() {
    RegisterControlClass(UPDOWN_CLASSA, &ControlProc<UpDown>, CS_DBLCLKS, COLOR_BTNFACE);
}

} // namespace platform::comctl32

HWND CreateUpDownControl(DWORD style, int x, int y, int cx, int cy, HWND parent, int id, HINSTANCE instance,
                         HWND buddy, int upper, int lower, int pos) {
    HWND w = CreateWindowExA(0, UPDOWN_CLASSA, nullptr, style, x, y, cx, cy, parent,
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), instance, nullptr);
    if (!w) return nullptr;
    if (buddy) SendMessageA(w, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
    // The range goes in before the position because UDM_SETPOS clamps: under the default range a
    // pos of 500 would be cut to 100. Both messages carry 16-bit values, so wider limits need
    // UDM_SETRANGE32 and UDM_SETPOS32.
    SendMessageA(w, UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(upper), static_cast<WORD>(lower)));
    SendMessageA(w, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(pos), 0));
    return w;
}
