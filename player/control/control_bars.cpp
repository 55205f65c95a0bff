// The control bars around the 3D area (scroll bars, zoom buttons, the animation buttons and
// slider), the download panel that also shows while nothing is loaded, the container's drawing
// entry and the small display helpers.
#include "platform/comctl32/commctrl.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/font.h"
#include "platform/gdi/gdi.h"
#include "platform/shell32/shellapi.h"
#include "platform/user32/dialogs.h"
#include "platform/user32/standard_controls.h"
#include "platform/user32/user32.h"
#include "player/control/control.h"

#include <algorithm>
#include <cmath>

namespace player {
namespace {

constexpr char kNoDirectXText[] = "No DirectX available!";
// Window class names share one process, so RegisterButtonClasses looks each name up before it
// registers it. CreateChildControls makes the windows by the same names.
constexpr char kTimerButtonClass[] = "WQ5TimerButton";
constexpr char kLinkButtonClass[] = "WQ5UrlButton";
// TimerButtonProc picks a button's action from these ids, so the ids given out in
// CreateChildControls and the cases there must stay in step.
constexpr WORD kIdHorizontal = 58001, kIdVertical = 58002, kIdZoomIn = 58003, kIdFit = 58004,
               kIdZoomOut = 58005, kIdStart = 58006, kIdStop = 58007, kIdSlider = 58008, kIdCancel = 58009;
// A COLORREF holds blue, green and red from the high byte down: 0xE06000 is blue 0xE0, green 0x60,
// red 0.
constexpr COLORREF kLinkColour = 0xE06000, kLinkHoverColour = 0x800080;
constexpr COLORREF kProgressBack = 0xFFC000, kProgressBar = 0xE06000;
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kRepeatPeriod = 20;
// The wide panel's frame runs from 140 pixels left of the centre to 110 right of it.
constexpr int kPanelLeftOfCentre = 140, kPanelRightOfCentre = 110, kPanelNarrow = 134, kNarrowClient = 250;
constexpr int kPanelBitmapRight = 131; // the information text starts right of the picture
constexpr int kPictureBand = 70;       // the picture's band above the status text
constexpr int kButtonWidth = 70, kButtonHeight = 22, kProgressHeight = 14;

// The pointer is stored only after CreateWindowExA has returned, so messages sent during creation
// find null here. Callers have to test the result.
CPreviewCtrl* ControlOf(HWND child) {
    return reinterpret_cast<CPreviewCtrl*>(GetWindowLongPtrA(child, GWLP_USERDATA));
}

// A timer button repeats its action every 20 ms while the left button is held.
LRESULT CALLBACK TimerButtonProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    // Maps the button's id to the action number RepeatCommand expects: 1 for "+", 2 for "-", and 3
    // for the remaining button, which shows everything.
    auto action = [w] {
        switch (GetDlgCtrlID(w)) {
        case kIdZoomIn:
            return 1;
        case kIdZoomOut:
            return 2;
        default:
            return 3;
        }
    };
    switch (message) {
    case WM_LBUTTONDOWN:
        // Stops a timer left from an earlier press, so the timer cannot fire while this press is
        // being set up.
        KillTimer(w, kRepeatTimer);
        SetFocus(w);
        // The pressed state lives in a window property, so the procedure needs no storage of its
        // own per button. WM_PAINT reads it to choose the sunken edge.
        SetPropA(w, "WQ5Pressed", reinterpret_cast<HANDLE>(1));
        InvalidateRect(w, nullptr, FALSE);
        // The first step runs at once; the timer adds the repeats, so even a short click has an
        // effect.
        if (CPreviewCtrl* control = ControlOf(w)) control->RepeatCommand(action());
        // The action runs control code that could end with this window destroyed. The handle is
        // tested again before a timer and the capture are tied to it.
        if (::IsWindow(w)) {
            SetTimer(w, kRepeatTimer, kRepeatPeriod, nullptr);
            // With the capture the button still gets WM_LBUTTONUP when the pointer is released
            // outside it; without it the repeat would go on.
            SetCapture(w);
        }
        return 0;
    case WM_TIMER:
        if (wParam == kRepeatTimer) {
            if (CPreviewCtrl* control = ControlOf(w)) control->RepeatCommand(action());
            return 0;
        }
        break;
    case WM_LBUTTONUP:
    // Losing the capture to another window ends the repeat just as releasing the button does.
    case WM_CAPTURECHANGED:
        KillTimer(w, kRepeatTimer);
        if (GetPropA(w, "WQ5Pressed")) {
            // The property goes before ReleaseCapture, which sends WM_CAPTURECHANGED straight back
            // to this procedure. The nested call then finds nothing pressed and does not
            // invalidate a second time.
            RemovePropA(w, "WQ5Pressed");
            InvalidateRect(w, nullptr, FALSE);
        }
        // Only a real button release gives the capture up. On WM_CAPTURECHANGED it has already
        // moved on.
        if (message == WM_LBUTTONUP && GetCapture() == w) ReleaseCapture();
        return 0;
    // Reports the background as erased, since WM_PAINT fills the whole client area itself; a
    // separate erase would flicker during the 20 ms repeats.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        PaintWindowText(
            w,
            [w](HDC dc, const RECT& rc) {
                FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
                const bool pressed = GetPropA(w, "WQ5Pressed") != nullptr;
                RECT edge = rc;
                DrawEdge(dc, &edge, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
            },
            GetSysColor(COLOR_BTNTEXT), 0, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return 0;
    // Window properties have to be removed before the window is gone. The message then goes on to
    // DefWindowProcA.
    case WM_DESTROY:
        KillTimer(w, kRepeatTimer);
        RemovePropA(w, "WQ5Pressed");
        break;
    default:
        break;
    }
    return DefWindowProcA(w, message, wParam, lParam);
}

// The link shows its address underlined; the pointer over the text highlights it, a click opens it.
LRESULT CALLBACK LinkButtonProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    // Read once at the start, so the cases below compare with and act on the state from before
    // this message.
    const bool hover = GetPropA(w, "WQ5Hover") != nullptr;
    // Measures the shown text, at most 259 characters, in the stock GUI font. Painting uses the
    // same font underlined, which leaves the width as it is.
    auto textWidth = [w] {
        char text[260] = {};
        const int length = GetWindowTextA(w, text, sizeof text);
        HDC dc = GetDC(w);
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SIZE size{};
        GetTextExtentPoint32A(dc, text, length, &size);
        SelectObject(dc, old);
        ReleaseDC(w, dc);
        return size.cx;
    };
    switch (message) {
    case WM_MOUSEMOVE: {
        // The capture also delivers positions left of the window. The cast to short keeps -1 as
        // -1, where the plain low word would read 65535 and count as far to the right.
        const int x = static_cast<short>(LOWORD(lParam));
        const bool inside = x >= 0 && x < textWidth();
        // Only a change of state touches the property, the capture and the painting, so moving
        // along the text does not repaint it again and again.
        if (inside != hover) {
            if (inside) {
                SetPropA(w, "WQ5Hover", reinterpret_cast<HANDLE>(1));
                // Without the capture, no move message would arrive once the pointer has left the
                // window, and the highlight would stay on.
                SetCapture(w);
            } else {
                RemovePropA(w, "WQ5Hover");
                if (GetCapture() == w) ReleaseCapture();
            }
            InvalidateRect(w, nullptr, FALSE);
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (hover) {
            // The highlight and the capture are dropped before the address is opened, so the mouse
            // is free for the window that comes up.
            RemovePropA(w, "WQ5Hover");
            if (GetCapture() == w) ReleaseCapture();
            InvalidateRect(w, nullptr, FALSE);
            // Repaints now, because ShellExecuteA can take a while and the paint message would
            // otherwise wait until it returns.
            UpdateWindow(w);
            char target[260] = {};
            GetWindowTextA(w, target, sizeof target);
            ShellExecuteA(GetParent(w), "open", target, nullptr, nullptr, SW_SHOWNORMAL);
        }
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(w, &paint);
        RECT rc;
        GetClientRect(w, &rc);
        FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        LOGFONTA font{};
        GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
        // The stock font has no underline, so a copy of its description with the flag set gives a
        // font for this one paint. It is selected out again before DeleteObject, because a font
        // still selected in a DC must not be deleted.
        font.lfUnderline = TRUE;
        HFONT underlined = CreateFontIndirectA(&font);
        HGDIOBJ old = SelectObject(dc, underlined);
        char text[260] = {};
        GetWindowTextA(w, text, sizeof text);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, hover ? kLinkHoverColour : kLinkColour);
        // DT_NOPREFIX keeps an ampersand in the address as a character instead of turning it into
        // an underline mark.
        DrawTextA(dc, text, -1, &rc, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
        DeleteObject(underlined);
        EndPaint(w, &paint);
        return 0;
    }
    case WM_DESTROY:
        RemovePropA(w, "WQ5Hover");
        break;
    default:
        break;
    }
    return DefWindowProcA(w, message, wParam, lParam);
}

// Runs for each control window that creates its children. RegisterClassA refuses a name that
// already exists, so the first registration stays in force. The second class reuses the filled
// structure and with it the cursor.
void RegisterButtonClasses() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = TimerButtonProc;
    wc.lpszClassName = kTimerButtonClass;
    wc.hCursor = LoadCursorA(nullptr, MakeIntResource(32512));
    WNDCLASSA existing{};
    if (!GetClassInfoA(nullptr, kTimerButtonClass, &existing)) RegisterClassA(&wc);
    wc.lpfnWndProc = LinkButtonProc;
    wc.lpszClassName = kLinkButtonClass;
    if (!GetClassInfoA(nullptr, kLinkButtonClass, &existing)) RegisterClassA(&wc);
}

// Moves and shows a child, or hides it. A width or height of zero or less counts as hidden, so
// callers can pass the raw result of their subtractions: in a client 30 pixels wide with 17-pixel
// buttons the horizontal bar gets 30 - 34 = -4 and disappears.
void Place(HWND child, int x, int y, int width, int height, bool shown) {
    if (!child) return;
    if (shown && width > 0 && height > 0) {
        SetWindowPos(child, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        // SW_SHOWNA and SWP_NOACTIVATE leave the activation where it is while the bars are being
        // arranged.
        if (!IsWindowVisible(child)) ShowWindow(child, SW_SHOWNA);
    } else if (IsWindowVisible(child)) {
        ShowWindow(child, SW_HIDE);
    }
}

// Fills by drawing no characters with ETO_OPAQUE, which paints the rectangle in the background
// colour and needs no brush. The DC keeps that background colour afterwards. Empty or inverted
// rectangles are skipped.
void FillOpaque(HDC dc, const RECT& rect, COLORREF colour) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    SetBkColor(dc, colour);
    ExtTextOutA(dc, rect.left, rect.top, ETO_OPAQUE, &rect, "", 0, nullptr);
}

std::string WindowText(HWND w) {
    const int length = GetWindowTextLengthA(w);
    // One character more than the reported length leaves room for the terminator GetWindowTextA
    // writes.
    std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    // The reported length may be larger than the real one, so the string is cut to the number of
    // characters actually copied, which also drops the terminator.
    text.resize(static_cast<size_t>(std::max(GetWindowTextA(w, text.data(), length + 1), 0)));
    return text;
}
} // namespace

// Answers WM_PAINT for a window: the callback paints the background first, then the window text
// goes over it in the stock GUI font, kept inset pixels away from each edge. BeginPaint and
// EndPaint are both in here, so the callback must only draw.
void PaintWindowText(HWND w, const std::function<void(HDC, const RECT&)>& background, COLORREF textColour,
                     int inset, UINT flags) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(w, &paint);
    RECT rc;
    GetClientRect(w, &rc);
    background(dc, rc);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, textColour);
    const std::string text = WindowText(w);
    RECT inside{rc.left + inset, rc.top + inset, rc.right - inset, rc.bottom - inset};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &inside, flags);
    SelectObject(dc, old);
    EndPaint(w, &paint);
}

void CPreviewCtrl::CreateChildControls(const RECT& rect) {
    // The horizontal bar doubles as the mark that the children exist, which lets LayoutControlBars
    // call this on every pass.
    if (children_.horizontal || !m_hWnd) return;
    // DrawIdlePanel returns at once while this is set, so a paint that arrives in the middle of
    // creation does not lay out or focus a half-made set of children.
    creatingChildren_ = true;
    RegisterButtonClasses();
    const int x = rect.left, y = rect.top, w = rect.right - rect.left, h = rect.bottom - rect.top;
    // Children start hidden unless the style says otherwise. For a child window the menu argument
    // carries its id.
    auto make = [this](const char* cls, const char* text, DWORD style, WORD id, int cx, int cy, int cw,
                       int ch) {
        return CreateWindowExA(0, cls, text, WS_CHILD | style, cx, cy, cw, ch, m_hWnd,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    };
    children_.horizontal = make("SCROLLBAR", "", SBS_HORZ, kIdHorizontal, x, y, w, h);
    children_.vertical = make("SCROLLBAR", "", SBS_VERT, kIdVertical, x, y, w, h);
    for (auto [slot, text, id] :
         {std::tuple{&children_.zoomIn, "+", kIdZoomIn}, std::tuple{&children_.fit, "a", kIdFit},
          std::tuple{&children_.zoomOut, "-", kIdZoomOut}}) {
        *slot = make(kTimerButtonClass, text, 0, id, x, y, w, h);
        // TimerButtonProc finds the control through this pointer; until it is set a press has no
        // action.
        if (*slot) SetWindowLongPtrA(*slot, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    children_.startAnimation = make("BUTTON", "", BS_ICON | WS_DISABLED, kIdStart, x, y, w, h);
    children_.stopAnimation = make("BUTTON", "", BS_ICON | WS_DISABLED, kIdStop, x, y, w, h);
    if (children_.startAnimation)
        SendMessageA(children_.startAnimation, BM_SETIMAGE, IMAGE_ICON,
                     reinterpret_cast<LPARAM>(LoadModuleIcon(kStartAnimationIcon, 16, 16)));
    if (children_.stopAnimation)
        SendMessageA(children_.stopAnimation, BM_SETIMAGE, IMAGE_ICON,
                     reinterpret_cast<LPARAM>(LoadModuleIcon(kStopAnimationIcon, 16, 16)));
    children_.slider = make(TRACKBAR_CLASSA, "", TBS_AUTOTICKS | WS_DISABLED, kIdSlider, x, y, w, h);
    if (children_.slider) {
        // The slider counts in percent of the animation. OnControlBarMessage divides its position
        // by 100, so the two belong together.
        SendMessageA(children_.slider, TBM_SETRANGE, FALSE, MAKELPARAM(0, 100));
        SendMessageA(children_.slider, TBM_SETTICFREQ, 10, 0);
    }

    // The link's extent is the panel's line height.
    const std::string address = ControlString(kStringMakerAddress);
    // Loaded only when there is none yet, so a repeated call does not load a second bitmap over
    // the first.
    if (!panelBitmap_) panelBitmap_ = LoadModuleBitmap(kPanelBitmap);
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, GetStockObject(DEFAULT_GUI_FONT));
    GetTextExtentPoint32A(screen, address.c_str(), static_cast<int>(address.size()), &linkTextSize_);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);

    const bool statusShown = currentStatus_ && !currentStatus_->text.empty();
    // The children from here on start with no size; Place gives them one at the next layout. Their
    // visibility follows the panel as it stands, because the panel may already be on show.
    children_.link = make(kLinkButtonClass, address.c_str(), panelShown_ ? WS_VISIBLE : 0, 0, 0, 0, 0, 0);
    if (children_.link) SetWindowLongPtrA(children_.link, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    children_.progress =
        make(PROGRESS_CLASSA, "", PBS_SMOOTH | (panelShown_ && statusShown ? WS_VISIBLE : 0), 0, 0, 0, 0, 0);
    if (children_.progress) {
        SendMessageA(children_.progress, CCM_SETBKCOLOR, 0, kProgressBack);
        SendMessageA(children_.progress, PBM_SETBARCOLOR, 0, kProgressBar);
        SendMessageA(children_.progress, PBM_SETPOS, 0, 0);
    }
    children_.status = make("STATIC", "", 0, 0, 0, 0, 0, 0);
    if (children_.status)
        SendMessageA(children_.status, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                     0);
    children_.cancel = make("BUTTON", ControlString(kStringCancel).c_str(),
                            WS_BORDER | (panelShown_ && statusShown ? WS_VISIBLE : 0), kIdCancel, 0, 0, 0, 0);
    if (children_.cancel)
        SendMessageA(children_.cancel, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                     0);
    creatingChildren_ = false;
}

// CurrentAnimation can return null, which counts as not animated.
bool CPreviewCtrl::CurrentObjectAnimated() {
    const AnimationState* state = CurrentAnimation();
    return state && state->hasAnimation;
}

// Splits the client area between the bars, the animation row and the 3D view, then places the
// panel in the whole client. The children are created first because the panel's measures depend on
// the link's text height. The result is left in viewArea_, panelRect_, panelNarrow_ and
// panelFull_, which the drawing code reads.
void CPreviewCtrl::LayoutControlBars(const RECT& client) {
    if (!m_hWnd) return;
    CreateChildControls(client);
    const int width = client.right - client.left;
    const bool bars = !hideControls_;
    const bool scroll = bars && !hideScrollBars_;
    const bool animated = bars && CurrentObjectAnimated();
    const int sx = GetSystemMetrics(SM_CXVSCROLL), sy = GetSystemMetrics(SM_CYHSCROLL);
    // The animation row: the 16-pixel icons with a margin, never thinner than a scroll bar.
    const int row = animated ? std::max(sy, 22) : 0;
    // Worked example for a 400 by 300 client with 17-pixel scroll bars and an animation: bottom is
    // 283 and rowTop 261. The horizontal bar is 366 wide, "-" sits at 366 and "a" at 383. The
    // vertical bar is 244 high with "+" below it at 244. The slider starts at 44, and the view
    // gets 383 by 261.
    const int bottom = client.bottom - (scroll ? sy : 0);
    const int rowTop = bottom - row;
    // Bottom edge: the bar, "-" and "a" in the corner; right edge: the bar and "+" above the
    // corner (and above the animation row).
    Place(children_.horizontal, client.left, bottom, width - 2 * sx, sy, scroll);
    Place(children_.zoomOut, client.right - 2 * sx, bottom, sx, sy, scroll);
    Place(children_.fit, client.right - sx, bottom, sx, sy, scroll);
    Place(children_.vertical, client.right - sx, client.top, sx, rowTop - client.top - sy, scroll);
    Place(children_.zoomIn, client.right - sx, rowTop - sy, sx, sy, scroll);
    Place(children_.startAnimation, client.left, rowTop, row, row, animated);
    Place(children_.stopAnimation, client.left + row, rowTop, row, row, animated);
    Place(children_.slider, client.left + 2 * row, rowTop, width - 2 * row, row, animated);
    viewArea_ = {client.left, client.top, client.right - (scroll ? sx : 0), rowTop};
    // In a client smaller than the bars the subtractions would turn the rectangle inside out. It
    // becomes empty instead.
    if (viewArea_.right < viewArea_.left) viewArea_.right = viewArea_.left;
    if (viewArea_.bottom < viewArea_.top) viewArea_.bottom = viewArea_.top;

    // The panel: centred, narrow in a small client; it covers the whole client when it does not
    // fit.
    const int line = linkTextSize_.cy > 0 ? linkTextSize_.cy : 13;
    const bool statusShown = currentStatus_ && !currentStatus_->text.empty();
    // 250 is exactly the width of the wide panel, 140 + 110. Below that the 134-pixel form is
    // used, with 67 pixels on each side of the centre.
    panelNarrow_ = width < kNarrowClient;
    const int left = panelNarrow_ ? kPanelNarrow / 2 : kPanelLeftOfCentre;
    const int right = panelNarrow_ ? kPanelNarrow - kPanelNarrow / 2 : kPanelRightOfCentre;
    const int statusLines = panelNarrow_ ? 4 : 3;
    const int statusTop = kPictureBand + 2 * line + 5;
    // With a 13-pixel line statusTop is 70 + 26 + 5 = 101, which is the height without a status.
    // With one, the wide panel needs 101 + 39 + 4 + 22 + 6 = 172 and the narrow one, with four
    // lines, 185.
    const int panelHeight = statusShown ? statusTop + statusLines * line + 4 + kButtonHeight + 6 : statusTop;
    const int cx = (client.left + client.right) / 2, cy = (client.top + client.bottom) / 2;
    // Adding the full height to the halved top keeps odd heights exact: 101 gives 50 above the
    // centre and 51 below.
    const RECT box{cx - left, cy - panelHeight / 2, cx + right, cy - panelHeight / 2 + panelHeight};
    // A panel that sticks out on one side is enough to switch to the full form, which leaves out
    // the picture and its band.
    panelFull_ = box.left < client.left || box.right > client.right || box.top < client.top ||
                 box.bottom > client.bottom;
    panelRect_ = panelFull_ ? client : box;
    // The children over the panel, in client coordinates of its inside.
    const int ix = panelRect_.left + 1, iy = panelRect_.top + 1;
    // The panel's frame takes one pixel on each side.
    const int inner = panelRect_.right - panelRect_.left - 2;
    const int linkX = panelFull_ || panelNarrow_ ? 5 : kPanelBitmapRight;
    const int linkY = panelFull_ ? line : kPictureBand + line / 2;
    // The link is cut to the room left in the panel. If none is left the width is not positive and
    // Place hides it.
    Place(children_.link, ix + linkX, iy + linkY, std::min<int>(linkTextSize_.cx, inner - linkX - 2), line,
          panelShown_);
    // Four pixels below the status text that DrawIdlePanel draws; both must count the same lines.
    // With a 13-pixel line that is 101 + 39 + 4 = 144 in the wide panel and 31 + 65 + 4 = 100 in
    // the full one.
    const int top = (panelFull_ ? 2 * line + 5 : statusTop) + (panelFull_ ? 5 : statusLines) * line + 4;
    // The 14-pixel bar is centred on the 22-pixel button, four pixels down. In the wide panel, 248
    // inside, it runs from 5 to 168 and the button from 173 to 243, so the gaps are five pixels.
    Place(children_.progress, ix + 5, iy + top + (kButtonHeight - kProgressHeight) / 2,
          inner - kButtonWidth - 15, kProgressHeight, panelShown_ && statusShown);
    Place(children_.cancel, ix + inner - kButtonWidth - 5, iy + top, kButtonWidth, kButtonHeight,
          panelShown_ && statusShown);
    UpdateScrollBars();
}

// Without a window there are no bars to place, and the 3D view takes the whole rectangle.
void CPreviewCtrl::SetViewArea(const RECT& client) {
    if (m_hWnd) {
        LayoutControlBars(client);
        return;
    }
    viewArea_ = client;
}

void CPreviewCtrl::UpdateScrollBars() {
    // Page and position are fractions of the first viewing, so there is nothing to show until that
    // is known.
    if (!initialViewSet_ || !viewExists_) return;
    const float initial[2] = {initialView_.right - initialView_.left, initialView_.top - initialView_.bottom};
    const float current[2] = {view_.right - view_.left, view_.top - view_.bottom};
    // The pans from the first viewing; the bars show where the view window lies in it.
    const float pan[2] = {-(view_.PanX() - initialView_.PanX()), view_.PanY() - initialView_.PanY()};
    RECT client{};
    GetClientRect(m_hWnd, &client);
    const int ranges[2] = {client.right - client.left, client.bottom - client.top};
    HWND bars[2] = {children_.horizontal, children_.vertical};
    for (int i = 0; i < 2; ++i) {
        // The extent of the first viewing is a divisor below; one close to zero leaves the bar as
        // it was.
        if (!bars[i] || std::fabs(initial[i]) < kNearZero) continue;
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        // SIF_DISABLENOSCROLL greys the bar when the page covers the whole range. Without it
        // Windows would take the bar away and leave a gap in the layout.
        info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
        info.nMin = 0;
        info.nMax = ranges[i];
        // The thumb covers the visible share of the first viewing. With a range of 400, half the
        // extent gives a page of 201, and the full extent gives 401, the number of positions from
        // 0 to 400, which disables the bar.
        const float page = current[i] / initial[i] * static_cast<float>(ranges[i]) + 1;
        info.nPage = static_cast<UINT>(std::clamp(page, 0.0f, static_cast<float>(ranges[i]) + 1));
        // The far edge of the view, as a share of the first viewing, less the page. For a range of
        // 400, half the extent and no pan this is (0.25 + 0.5) * 400 + 1 - 201 = 100, so the thumb
        // sits in the middle.
        const float position =
            ((current[i] / 2 + pan[i]) / initial[i] + 0.5f) * static_cast<float>(ranges[i]) + 1 -
            static_cast<float>(info.nPage);
        info.nPos = static_cast<int>(std::lround(std::clamp(position, 0.0f, static_cast<float>(ranges[i]))));
        SetScrollInfo(bars[i], SB_CTL, &info, TRUE);
    }
}

// Turns a scroll code into a new position and that into a pan from the first viewing. A scroll bar
// control does not move its own thumb; UpdateScrollBars at the end does it from the new view.
void CPreviewCtrl::Scroll(HWND bar, int code, int thumb) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (!GetScrollInfo(bar, SB_CTL, &info) || info.nMax <= 0) return;
    const int page = static_cast<int>(info.nPage);
    // The highest position the thumb can reach. A range of 400 with a page of 201 ends at 200;
    // when the page covers everything it is 0.
    const int last = std::max(0, info.nMax - page + 1);
    int position = info.nPos;
    switch (code) {
    case SB_LINEUP:
        position = std::max(0, position - 1);
        break;
    case SB_LINEDOWN:
        position = std::min(last, position + 1);
        break;
    case SB_PAGEUP:
        position = std::max(0, position - page);
        break;
    case SB_PAGEDOWN:
        position = std::min(last, position + page);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        position = thumb;
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        position = last;
        break;
    default:
        // Other codes, such as the end of a scroll, change nothing and leave the view alone.
        return;
    }
    const bool horizontal = bar == children_.horizontal;
    const float initial =
        horizontal ? initialView_.right - initialView_.left : initialView_.top - initialView_.bottom;
    // Check with the numbers used above: position 100 and page 201 in a range of 400 give (300 /
    // 400 - 0.5) * initial, a quarter of it. Half of a current extent that is half the initial one
    // is also a quarter, so the pan is 0.
    const float current = horizontal ? view_.right - view_.left : view_.top - view_.bottom;
    // The inverse of the position UpdateScrollBars shows, so the thumb stays where it was put.
    const float pan =
        ((static_cast<float>(position + page) - 1) / static_cast<float>(info.nMax) - 0.5f) * initial -
        current / 2;
    // The two axes have opposite signs, as in UpdateScrollBars; changing one place alone would
    // make that bar run against the view.
    if (horizontal)
        put_PanX(initialView_.PanX() - pan);
    else
        put_PanY(initialView_.PanY() + pan);
    UpdateScrollBars();
}

// Returns true when the message was meant for the bars or the panel and needs no further handling,
// false to let the caller go on with it.
bool CPreviewCtrl::OnControlBarMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_HSCROLL || message == WM_VSCROLL) {
        HWND from = reinterpret_cast<HWND>(lParam);
        // A null handle means a scroll message from a window's own standard scroll bar, not from
        // one of the child controls.
        if (!from) return false;
        if (from == children_.slider && message == WM_HSCROLL) {
            if (AnimationState* state = CurrentAnimation(); state && state->hasAnimation) {
                // The position is asked for because the message carries it only for some scroll
                // codes. It maps linearly onto the animation: from 2 to 6, position 25 gives 2 + 4
                // * 25 / 100 = 3.
                const auto p = static_cast<float>(SendMessageA(from, TBM_GETPOS, 0, 0));
                AnimationState& a = *state;
                a.currentTime = a.startTime + (a.endTime - a.startTime) * p / 100.0f;
                Redraw();
            }
        } else if (from == children_.horizontal || from == children_.vertical) {
            // The high word is the thumb position and only means something for the two thumb
            // codes; Scroll ignores it for the others.
            Scroll(from, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
        } else {
            return false;
        }
        result = 0;
        return true;
    }
    if (message != WM_COMMAND) return false;
    const WORD command = LOWORD(wParam), code = HIWORD(wParam);
    if (command == kCommandToggleControlBars) {
        ToggleControlBars();
        result = 0;
        return true;
    }
    if (command == kCommandCancel) {
        // A button click arrives with code 0. Other notifications are taken as handled, with
        // result left as it was.
        if (code != 0) return true;
        // The running operation (a download, the shadow calculation) stops at its next progress.
        if (currentStatus_) {
            currentStatus_->abort = true;
            currentStatus_->text = ControlString(kStringProcessAborted);
            InvalidateRect(m_hWnd, nullptr, TRUE);
            // Shows the new text right away instead of waiting for the message loop to come round
            // to painting.
            UpdateWindow(m_hWnd);
        }
        result = 0;
        return true;
    }
    return false;
}

// Does one step for a timer button: the press itself calls it and then each timer tick while the
// button is held. The "+" button uses the factor below 1, "-" the one above it.
void CPreviewCtrl::RepeatCommand(int action) {
    switch (action) {
    case 1:
        ZoomView(0.93f, true, nullptr);
        break;
    case 2:
        ZoomView(1.07f, true, nullptr);
        break;
    default:
        ShowAll();
        break;
    }
    // A zoom changes the share of the first viewing that is visible, so the thumbs are resized
    // after each step.
    if (m_hWnd) UpdateScrollBars();
}

// Puts the animation controls into their starting state: start enabled, stop disabled, slider at
// 0. SyncAnimationControls is the counterpart that keeps the running state.
void CPreviewCtrl::UpdateAnimationControls() {
    if (!m_hWnd || hideControls_) return;
    // The layout shows the row for an animated current object and hides it otherwise.
    RelayOut();
    if (CurrentObjectAnimated()) {
        for (HWND child : {children_.startAnimation, children_.slider})
            if (child) EnableWindow(child, TRUE);
        if (children_.stopAnimation) EnableWindow(children_.stopAnimation, FALSE);
        if (children_.slider) SendMessageA(children_.slider, TBM_SETPOS, TRUE, 0);
        return;
    }
    // Without an animation the controls are disabled as well as hidden.
    for (HWND child : {children_.startAnimation, children_.stopAnimation, children_.slider})
        if (child) {
            EnableWindow(child, FALSE);
            ShowWindow(child, SW_HIDE);
        }
}

void CPreviewCtrl::SyncAnimationControls() {
    if (!m_hWnd || hideControls_ || !CurrentObjectAnimated()) return;
    if (children_.slider) EnableWindow(children_.slider, TRUE);
    // CurrentAnimation is not null here, because CurrentObjectAnimated returned true only after
    // testing it.
    SetAnimationButtons(CurrentAnimation()->playing);
    UpdateAnimationSlider();
}

void CPreviewCtrl::ToggleControlBars() {
    // Goes through the property setter, so the menu command and a host that sets the property take
    // the same path.
    put_HideControls(hideControls_ ? VARIANT_FALSE : VARIANT_TRUE);
}

void CPreviewCtrl::HidePanel() {
    if (!panelShown_) return;
    // Cleared before the children are hidden, because a layout run in between would show them
    // again. The next DrawIdlePanel call sees it cleared and lays the panel out anew.
    panelShown_ = false;
    for (HWND child : {children_.link, children_.progress, children_.cancel})
        if (child && IsWindowVisible(child)) ShowWindow(child, SW_HIDE);
}

void CPreviewCtrl::RelayOut() {
    if (!m_hWnd) return;
    RECT client{};
    GetClientRect(m_hWnd, &client);
    LayoutControlBars(client);
}

void CPreviewCtrl::UpdatePanelProgress(LONG percent) {
    if (!children_.progress || !panelShown_ || !m_hWnd) return;
    const bool statusShown = currentStatus_ && !currentStatus_->text.empty();
    // The panel may have been laid out without a status text, and is then shorter and has no bar.
    // The first progress with a text lays it out again and gives Cancel the focus, so the keyboard
    // can stop the operation.
    if (statusShown && !IsWindowVisible(children_.progress)) {
        RECT client{};
        GetClientRect(m_hWnd, &client);
        LayoutControlBars(client);
        if (children_.cancel) SetFocus(children_.cancel);
    }
    SendMessageA(children_.progress, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
}

// Draws the panel in three steps: the back colour around it, its frame, then the inside from a
// memory bitmap in one copy so that it does not flicker. The first call after the panel was hidden
// also lays it out and shows its children.
void CPreviewCtrl::DrawIdlePanel(HDC dc, const RECT& bounds) {
    if (creatingChildren_) return;
    const bool statusShown = currentStatus_ && !currentStatus_->text.empty();
    if (!panelShown_) {
        // Set before the layout, which reads it to decide whether the link, the progress bar and
        // Cancel are shown.
        panelShown_ = true;
        LayoutControlBars(bounds);
        if (statusShown && children_.cancel) SetFocus(children_.cancel);
    }
    const int line = linkTextSize_.cy > 0 ? linkTextSize_.cy : 13;
    // The layout ran for the window's client, which these bounds are.
    const RECT panel = panelRect_;
    if (!panelFull_) {
        // Keeps the three colour bytes and drops the top one, which a COLORREF does not use for
        // plain RGB.
        const COLORREF back = backColor_ & 0xFFFFFF;
        // Four strips surround the panel: the upper and lower ones span the full width, the side
        // ones only the panel's height. The panel itself is left out, so it is not painted twice.
        FillOpaque(dc, {bounds.left, bounds.top, bounds.right, panel.top}, back);
        FillOpaque(dc, {bounds.left, panel.bottom, bounds.right, bounds.bottom}, back);
        FillOpaque(dc, {bounds.left, panel.top, panel.left, panel.bottom}, back);
        FillOpaque(dc, {panel.right, panel.top, bounds.right, panel.bottom}, back);
    }
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    // With the empty brush Rectangle draws only the outline; the inside stays as it is until the
    // finished picture is copied in.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, panel.left, panel.top, panel.right, panel.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);

    const int width = panel.right - panel.left - 2, height = panel.bottom - panel.top - 2;
    // Nothing has been created yet at this point, so the early return leaves no DC or bitmap
    // behind.
    if (width <= 0 || height <= 0) return;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP picture = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ oldBitmap = SelectObject(memory, picture);
    const RECT all{0, 0, width, height};
    FillOpaque(memory, all, RGB(255, 255, 255));
    HGDIOBJ oldFont = SelectObject(memory, GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(memory, RGB(0, 0, 0));
    SetBkMode(memory, TRANSPARENT);
    if (!panelFull_) {
        if (panelBitmap_) {
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ oldSource = SelectObject(source, panelBitmap_);
            BITMAP bm{};
            GetObjectA(panelBitmap_, sizeof bm, &bm);
            BitBlt(memory, 5, 5, bm.bmWidth, bm.bmHeight, source, 0, 0, SRCCOPY);
            SelectObject(source, oldSource);
            DeleteDC(source);
        }
        // The link, the progress bar and Cancel lie over the area the picture is copied to, so
        // they are told to repaint themselves.
        for (HWND child : {children_.link, children_.progress, children_.cancel})
            if (child) InvalidateRect(child, nullptr, TRUE);
    }
    // Records whether this pass drew the information text; the narrow panel has no room for it.
    panelInformationDrawn_ = false;
    if (!panelNarrow_) {
        const std::string information = ControlString(kStringPanelInformation);
        // The text starts right of the picture, or at the left edge in the full form, which has
        // none. If the link could not be created, its line is added to the height.
        RECT box{panelFull_ ? 1 : kPanelBitmapRight, 0, width, 71 + (children_.link ? 0 : line)};
        DrawTextA(memory, information.c_str(), static_cast<int>(information.size()), &box,
                  DT_WORDBREAK | DT_NOPREFIX);
        panelInformationDrawn_ = true;
    }
    if (statusShown) {
        // The same sums as in LayoutControlBars, measured from inside the frame. With a 13-pixel
        // line the wide panel's text runs from 101 to 140, and the controls start at 144.
        const int top = 2 * line + 5 + (panelFull_ ? 0 : kPictureBand);
        const int lines = panelFull_ ? 5 : panelNarrow_ ? 4 : 3;
        RECT box{1, top, width - 1, top + lines * line};
        DrawTextA(memory, currentStatus_->text.c_str(), static_cast<int>(currentStatus_->text.size()), &box,
                  DT_WORDBREAK | DT_NOPREFIX);
    }
    BitBlt(dc, panel.left + 1, panel.top + 1, width, height, memory, 0, 0, SRCCOPY);
    // The old font and bitmap go back first, because a bitmap still selected in a DC cannot be
    // deleted.
    SelectObject(memory, oldFont);
    SelectObject(memory, oldBitmap);
    DeleteObject(picture);
    DeleteDC(memory);
}

// Drawing on request of the container. With an object to show and Direct3D working, it goes to the
// printing path or to ControlCore; otherwise the rectangle becomes white, with a short message if
// the start failed.
HRESULT CPreviewCtrl::Draw(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* targetDevice,
                           HDC targetDC, HDC drawDC, LPCRECTL bounds, LPCRECTL metafileBounds,
                           ViewContinueProc continueFunction, ULONG_PTR continueValue) {
    if (!startFailed_ && !noDirect3D_ && (!objectUrl_.empty() || !hostObjects_.empty())) {
        // The same DC as target and as drawing surface is taken as printing, and the picture is
        // drawn at the print scale.
        if (targetDC && targetDC == drawDC && bounds) {
            DrawForPrinting(drawDC, RECT{bounds->left, bounds->top, bounds->right, bounds->bottom},
                            kContainerPrintScale);
            return S_OK;
        }
        return ControlCore::Draw(aspect, index, aspectInfo, targetDevice, targetDC, drawDC, bounds,
                                 metafileBounds, continueFunction, continueValue);
    }
    if (!drawDC || !bounds) return E_INVALIDARG;
    const RECT rect{bounds->left, bounds->top, bounds->right, bounds->bottom};
    SetBkColor(drawDC, RGB(255, 255, 255));
    SetTextColor(drawDC, RGB(0, 0, 0));
    const bool missing = startFailed_ || noDirect3D_;
    // One call both fills the rectangle and writes the text. The length leaves out the terminator
    // that sizeof counts.
    ExtTextOutA(drawDC, rect.left, rect.top, ETO_OPAQUE, &rect, missing ? kNoDirectXText : "",
                missing ? sizeof kNoDirectXText - 1 : 0, nullptr);
    return S_OK;
}

void CPreviewCtrl::ShowSmoothingNotice(LONG oldSamples, LONG newSamples, bool quiet) {
    if (oldSamples == newSamples) return;
    if (newSamples != 0) {
        // The message box waits for the user, so it is left out on quiet changes and while an
        // input hook is set.
        if (quiet || inputHook_) return;
        MessageBoxA(m_hWnd, ControlString(kStringSmoothingNotice).c_str(),
                    ControlString(kStringNoticeCaption).c_str(), MB_OK);
    }
    // Switched off: the engine's back buffers keep no sample setting of their own to reset.
}

HRESULT CPreviewCtrl::AllowMagnifier(VARIANT_BOOL enableIt) {
    // VARIANT_TRUE is -1, not 1, so the test is against zero and other non-zero values count as
    // true.
    magnifierAllowed_ = enableIt != 0;
    return S_OK;
}

HRESULT CPreviewCtrl::AllowMouseWheel(VARIANT_BOOL enableIt) {
    mouseWheelAllowed_ = enableIt != 0;
    return S_OK;
}

} // namespace player
