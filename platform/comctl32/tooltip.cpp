// Tooltips: tools (a window, or a rectangle of one) with their text, given or asked for with
// TTN_NEEDTEXT when the tip is about to show. Mouse messages reach the control through
// TTM_RELAYEVENT or, with TTF_SUBCLASS, from the tool's window itself; the tip shows after the
// initial delay, hides after the automatic-pop delay, and moves to another tool after the reshow
// delay, all on the test clock through the control's timers.
#include "platform/comctl32/classes.h"
#include "platform/comctl32/control.h"
#include "platform/win32/resources.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace platform::comctl32 {
namespace {

// Win32 timers repeat until killed, so Show kills kShowTimer on entry and Hide kills both.
constexpr UINT_PTR kShowTimer = 1, kPopTimer = 2;
constexpr Hook kRelay{"wq5.tooltip", "wq5.tooltip.proc"};
constexpr int kCursorHeight = 20; // the tip shows this far below the cursor's point

// A tool is identified by hwnd and id together. Its text takes one of three forms, kept apart by
// SetText: asked for (callback), a string resource (resource not 0), or the stored text.
struct Tool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    HINSTANCE instance = nullptr;
    std::string text;
    bool callback = false;
    UINT resource = 0; // a string id of instance, when the text is one
    LPARAM param = 0;
};

class ToolTip : public Control {
public:
    // The delays are milliseconds derived from the double-click time: with 500 they become 500
    // initial, 5000 automatic-pop and 100 reshow.
    ToolTip(HWND w, const CREATESTRUCTA&) : Control(w) {
        const int click = static_cast<int>(GetDoubleClickTime());
        initial_ = click;
        autoPop_ = click * 10;
        reshow_ = click / 5;
    }

    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc) override;
    void Relay(const MSG& msg);

private:
    // The index returned holds until a tool is erased, since erasing shifts the ones behind it. -1
    // means no such tool.
    int Find(HWND hwnd, UINT_PTR id) const {
        for (size_t i = 0; i < tools_.size(); ++i)
            if (tools_[i].hwnd == hwnd && tools_[i].id == id) return static_cast<int>(i);
        return -1;
    }
    // The tool under a point of a window (client coordinates).
    int ToolAt(HWND w, POINT p) const {
        // The first match wins, so where rectangles overlap the tool added earlier is found.
        for (size_t i = 0; i < tools_.size(); ++i) {
            const Tool& t = tools_[i];
            // With TTF_IDISHWND the id is itself a window handle and the whole window is the tool;
            // the point and the rectangle play no part.
            if ((t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) == w
                                         : t.hwnd == w && Inside(t.rect, p))
                return static_cast<int>(i);
        }
        return -1;
    }
    static void Fill(Tool& t, const TOOLINFOA& info, bool withText) {
        t.flags = info.uFlags;
        t.hwnd = info.hwnd;
        t.id = info.uId;
        t.rect = info.rect;
        t.instance = info.hinst;
        t.param = info.lParam;
        if (withText) SetText(t, info);
    }
    // The callback value is tested first because it is a marker, not a pointer to read. A value up
    // to 0xFFFF is a string id in the manner of MAKEINTRESOURCE: 101 gives resource 101 and leaves
    // text empty. Clearing the old form first keeps a former id or string from outliving the
    // change.
    static void SetText(Tool& t, const TOOLINFOA& info) {
        t.callback = info.lpszText == LPSTR_TEXTCALLBACKA;
        t.resource = 0;
        t.text.clear();
        if (!t.callback && info.lpszText && reinterpret_cast<uintptr_t>(info.lpszText) <= 0xFFFF)
            t.resource = static_cast<UINT>(reinterpret_cast<uintptr_t>(info.lpszText));
        else if (!t.callback)
            t.text = TextOf(info.lpszText);
    }
    // Leaves lpszText as the caller set it; TTM_GETTOOLINFOA relies on that, as it reads the
    // caller's buffer pointer from the record afterwards.
    void Out(const Tool& t, TOOLINFOA* info) const {
        info->uFlags = t.flags;
        info->hwnd = t.hwnd;
        info->uId = t.id;
        info->rect = t.rect;
        info->hinst = t.instance;
        info->lParam = t.param;
    }
    std::string TipText(const Tool& t) const;
    void Show();
    void Hide();

    // The order counts: ToolAt searches from the front, and current_ is an index into this vector
    // that has to be corrected when a tool is erased.
    std::vector<Tool> tools_;
    bool active_ = true;
    int initial_, autoPop_, reshow_;
    // Wraps the text when positive; otherwise the tip is a single line.
    int maxWidth_ = -1;
    int current_ = -1; // the tool under the mouse
    bool shown_ = false;
    // Paint draws this copy, so a repaint does not ask the owner for the text again.
    std::string shownText_;
};

// For a callback tool this sends a message to the owner, whose handler may add or delete tools or
// destroy the tip before it returns. Callers must allow for that.
std::string ToolTip::TipText(const Tool& t) const {
    if (t.resource) {
        // Zeroed, so a string that fails to load comes out empty.
        char buffer[512] = {};
        LoadStringA(t.instance, t.resource, buffer, sizeof buffer);
        return buffer;
    }
    if (!t.callback) return t.text;
    // Asked of the tool's window; the answer is text, a buffer in the record or a string id.
    NMTTDISPINFOA info{};
    info.hdr.hwndFrom = window_;
    info.hdr.idFrom = t.id;
    info.hdr.code = TTN_NEEDTEXTA;
    // Points at the record's own buffer beforehand, so an owner that merely fills szText and
    // leaves lpszText alone is still understood.
    info.lpszText = info.szText;
    info.uFlags = t.flags;
    info.lParam = t.param;
    SendMessageA(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&info));
    if (!info.lpszText) return std::string();
    // Here the id belongs to the instance the owner put in the answer, not to the tool's instance.
    if (reinterpret_cast<uintptr_t>(info.lpszText) <= 0xFFFF) {
        char buffer[512] = {};
        LoadStringA(info.hinst, static_cast<UINT>(reinterpret_cast<uintptr_t>(info.lpszText)), buffer,
                    sizeof buffer);
        return buffer;
    }
    // An owner may fill szText to its last character without a terminator, so the length is
    // bounded by the array.
    if (info.lpszText == info.szText)
        return std::string(info.szText, strnlen(info.szText, sizeof info.szText));
    return std::string(info.lpszText);
}

void ToolTip::Show() {
    KillTimer(window_, kShowTimer);
    if (current_ < 0 || !active_) return;
    // A copy, not a reference: the messages sent below can lead the owner to change tools_, which
    // would leave a reference dangling.
    const Tool tool = tools_[static_cast<size_t>(current_)];
    std::string text = TipText(tool);
    // Checked again because the owner's handler may have destroyed the window or deleted the
    // current tool while it was asked for the text.
    if (!IsWindow(window_) || current_ < 0) return;
    // No text, no tip. The show timer is already dead, so the next attempt comes when the mouse
    // enters another tool or returns to this one.
    if (text.empty()) return;
    shownText_ = text;
    // The window text is the shown tip's, for owners that draw the tip themselves.
    SetWindowTextA(window_, text.c_str());
    POINT at{};
    GetCursorPos(&at);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Font());
    // With DT_CALCRECT a wrapped text keeps to this width and grows downward, while a single line
    // widens the rectangle from 0 to fit.
    RECT r{0, 0, maxWidth_ > 0 ? maxWidth_ : 0, 0};
    DrawTextA(dc, text.c_str(), -1, &r, DT_CALCRECT | (maxWidth_ > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
    DeleteDC(dc);
    // The window is sized while still hidden, with 8 and 4 pixels added for the margins Paint
    // leaves: a text of 60 by 13 gets a window of 68 by 17.
    NMHDR show{};
    // A TRUE answer to TTN_SHOW means the owner placed the tip itself.
    SetWindowPos(window_, HWND_TOPMOST, at.x, at.y + kCursorHeight, r.right + 8, r.bottom + 4,
                 SWP_NOACTIVATE);
    show.hwndFrom = window_;
    show.idFrom = tool.id;
    show.code = TTN_SHOW;
    SendMessageA(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&show));
    // Shows the window without moving or sizing it, so a place the owner chose during TTN_SHOW is
    // kept, and without taking activation from the window in use.
    SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    shown_ = true;
    Invalidate();
    SetTimer(window_, kPopTimer, static_cast<UINT>(autoPop_), nullptr);
}

// Also cancels a tip that is still waiting for its delay; TTN_POP is sent just for one that was
// shown. current_ stays as it is, so the tip does not return while the mouse remains on the same
// tool.
void ToolTip::Hide() {
    KillTimer(window_, kShowTimer);
    KillTimer(window_, kPopTimer);
    if (!shown_) return;
    // Cleared before the owner is told, so a Hide caused by its TTN_POP handler returns early
    // instead of notifying twice.
    shown_ = false;
    ShowWindow(window_, SW_HIDE);
    if (current_ >= 0) {
        const Tool& tool = tools_[static_cast<size_t>(current_)];
        NMHDR pop{window_, tool.id, TTN_POP};
        SendMessageA(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&pop));
    }
}

void ToolTip::Relay(const MSG& msg) {
    if (!active_ || !msg.hwnd) return;
    switch (msg.message) {
    case WM_MOUSEMOVE: {
        const int tool = ToolAt(msg.hwnd, POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)});
        // Small moves within a tool do not restart the delay, nor do they bring back a tip that a
        // click or the pop timer has hidden.
        if (tool == current_) return;
        // Read before Hide, which clears shown_; otherwise the reshow delay would never be chosen.
        const bool wasShown = shown_;
        // Must come before current_ changes, since Hide sends TTN_POP to the tool current_ names.
        Hide();
        current_ = tool;
        // From one tip to the next after the reshow delay; the first after the initial one.
        if (tool >= 0)
            SetTimer(window_, kShowTimer, static_cast<UINT>(wasShown ? reshow_ : initial_), nullptr);
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        Hide();
        return;
    default:
        return;
    }
}

// Stands in front of the window procedure of a TTF_SUBCLASS tool. Mouse messages are copied to the
// tooltip, then each message goes on to the hooked procedure, so the tool's window behaves as
// before. The MSG may live on the stack because SendMessageA returns after it is handled; its time
// and point stay zero, as Relay does not read them.
LRESULT RelayProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND tip = HookedControl(w, kRelay);
    if (tip && message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        const MSG msg{w, message, wParam, lParam, 0, {}};
        SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    }
    return CallHooked(w, kRelay, message, wParam, lParam);
}

LRESULT ToolTip::Message(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (wParam == kShowTimer) Show();
        if (wParam == kPopTimer) Hide();
        return 0;
    // Lets the mouse through to the window of the same thread beneath, so a tip under the cursor
    // does not cut its tool off from mouse moves.
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case TTM_ACTIVATE:
        active_ = wParam != 0;
        if (!active_) Hide();
        return 0;
    case TTM_SETDELAYTIME: {
        // The low word is signed: 0xFFFF reads as -1, and a negative value restores the default
        // derived from the double-click time.
        const int value = static_cast<int16_t>(LOWORD(lParam));
        const int click = static_cast<int>(GetDoubleClickTime());
        switch (wParam) {
        // One value sets all three delays in the constructor's proportions: 400 gives 400, 4000
        // and 80.
        case TTDT_AUTOMATIC: {
            const int base = value < 0 ? click : value;
            initial_ = base;
            autoPop_ = base * 10;
            reshow_ = base / 5;
            break;
        }
        case TTDT_INITIAL:
            initial_ = value < 0 ? click : value;
            break;
        case TTDT_AUTOPOP:
            autoPop_ = value < 0 ? click * 10 : value;
            break;
        case TTDT_RESHOW:
            reshow_ = value < 0 ? click / 5 : value;
            break;
        default:
            break;
        }
        return 0;
    }
    case TTM_GETDELAYTIME:
        switch (wParam) {
        case TTDT_INITIAL:
            return initial_;
        case TTDT_AUTOPOP:
            return autoPop_;
        case TTDT_RESHOW:
            return reshow_;
        default:
            return 0;
        }
    case TTM_ADDTOOLA: {
        const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
        if (!info) return FALSE;
        Tool t;
        Fill(t, *info, true);
        // Adding a known window and id again replaces the tool in its place, so the indexes,
        // current_ among them, stay right.
        const int at = Find(t.hwnd, t.id);
        if (at >= 0)
            tools_[static_cast<size_t>(at)] = t;
        else
            tools_.push_back(t);
        // Hooks the window that receives the mouse messages: the tool's own when the id is a
        // handle, else the one containing the rectangle.
        if (t.flags & TTF_SUBCLASS)
            HookWindow((t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) : t.hwnd, kRelay, window_,
                       &RelayProc);
        return TRUE;
    }
    case TTM_DELTOOLA: {
        const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
        if (!info) return 0;
        const int at = Find(info->hwnd, info->uId);
        if (at < 0) return 0;
        // Hide has to run before the erase, as it still reads the tool to send TTN_POP. When an
        // earlier tool goes, the current one moves down: with current_ 3, deleting index 1 makes
        // it 2.
        if (at == current_) {
            Hide();
            current_ = -1;
        } else if (at < current_) {
            --current_;
        }
        tools_.erase(tools_.begin() + at);
        return 0;
    }
    case TTM_NEWTOOLRECTA:
    case TTM_SETTOOLINFOA:
    case TTM_UPDATETIPTEXTA: {
        const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
        if (!info) return 0;
        const int at = Find(info->hwnd, info->uId);
        if (at < 0) return 0;
        Tool& t = tools_[static_cast<size_t>(at)];
        if (message == TTM_NEWTOOLRECTA)
            t.rect = info->rect;
        else if (message == TTM_UPDATETIPTEXTA)
            SetText(t, *info);
        else
            Fill(t, *info, true);
        // A tip on screen takes its new text at once; for a callback tool this asks the owner
        // again.
        if (shown_ && at == current_) {
            shownText_ = TipText(t);
            Invalidate();
        }
        return 0;
    }
    case TTM_GETTOOLINFOA:
    case TTM_GETTEXTA: {
        auto* info = reinterpret_cast<TOOLINFOA*>(lParam);
        if (!info) return FALSE;
        const int at = Find(info->hwnd, info->uId);
        if (at < 0) return FALSE;
        const Tool& t = tools_[static_cast<size_t>(at)];
        // The text below is written to the caller's buffer if there is one. A callback tool gives
        // an empty string there, without asking its owner.
        if (message == TTM_GETTOOLINFOA) Out(t, info);
        // The caller's buffer: its size when given (wParam), else 80 characters as of old.
        if (info->lpszText && info->lpszText != LPSTR_TEXTCALLBACKA)
            CopyOut(t.callback ? std::string() : TipText(t), info->lpszText,
                    wParam ? static_cast<int>(wParam) : 80);
        return TRUE;
    }
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(tools_.size());
    case TTM_GETCURRENTTOOLA: {
        // A tool counts as current while its tip is shown, not during the delay. A null lParam
        // just asks whether there is one.
        if (current_ < 0 || !shown_) return FALSE;
        if (auto* info = reinterpret_cast<TOOLINFOA*>(lParam))
            Out(tools_[static_cast<size_t>(current_)], info);
        return TRUE;
    }
    case TTM_HITTESTA: {
        auto* hit = reinterpret_cast<TTHITTESTINFOA*>(lParam);
        if (!hit) return FALSE;
        const int at = ToolAt(hit->hwnd, hit->pt);
        if (at < 0) return FALSE;
        Out(tools_[static_cast<size_t>(at)], &hit->ti);
        return TRUE;
    }
    case TTM_RELAYEVENT:
        if (lParam) Relay(*reinterpret_cast<const MSG*>(lParam));
        return 0;
    case TTM_SETMAXTIPWIDTH:
        // Returns the former width, -1 if none was set.
        return std::exchange(maxWidth_, static_cast<int>(lParam));
    case TTM_GETMAXTIPWIDTH:
        return maxWidth_;
    case TTM_POP:
        Hide();
        return 0;
    default:
        return Control::Message(message, wParam, lParam);
    }
}

void ToolTip::Paint(HDC dc) {
    RECT r;
    GetClientRect(window_, &r);
    FillSolid(dc, r, SysColor(COLOR_INFOBK));
    HBRUSH frame = CreateSolidBrush(SysColor(COLOR_WINDOWFRAME));
    FrameRect(dc, &r, frame);
    DeleteObject(frame);
    HGDIOBJ old = SelectObject(dc, Font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, SysColor(COLOR_INFOTEXT));
    // These margins, 4 at the sides and 2 above and below, must agree with the size Show gives the
    // window.
    RECT text{r.left + 4, r.top + 2, r.right - 4, r.bottom - 2};
    DrawTextA(dc, shownText_.c_str(), -1, &text,
              (maxWidth_ > 0 ? DT_WORDBREAK : DT_SINGLELINE) | ((Style() & TTS_NOPREFIX) ? DT_NOPREFIX : 0u));
    SelectObject(dc, old);
}

} // namespace

// CS_SAVEBITS has the system keep the pixels beneath the tip, so hiding it need not make the
// windows below repaint.
void RegisterToolTips() {
    RegisterControlClass(TOOLTIPS_CLASSA, &ControlProc<ToolTip>, CS_SAVEBITS, COLOR_INFOBK);
}

} // namespace platform::comctl32
