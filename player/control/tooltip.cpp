// The control's tooltip: the name of the subobject under the pointer in a small popup beside it,
// shown when the pointer rested there for TooltipTimeout milliseconds and gone with the next
// change, key, click or capture end.
#include "platform/gdi/draw.h"
#include "platform/gdi/font.h"
#include "platform/gdi/gdi.h"
#include "platform/user32/user32.h"
#include "platform/win32/text.h"
#include "player/control/control.h"

#include <algorithm>

namespace player {
namespace {

constexpr char kToolTipClass[] = "WQ5ToolTip";
constexpr int kStartWidth = 80; // the width the text is measured from
constexpr int kInset = 2;
constexpr UINT kTextFlags = DT_NOPREFIX | DT_WORDBREAK;

LRESULT CALLBACK ToolTipProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        PaintWindowText(
            w,
            [](HDC dc, const RECT& rc) {
                SetBkColor(dc, GetSysColor(COLOR_INFOBK));
                ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rc, "", 0, nullptr);
            },
            GetSysColor(COLOR_INFOTEXT), kInset, kTextFlags);
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    default:
        return DefWindowProcA(w, message, wParam, lParam);
    }
}

void RegisterToolTipClass() {
    WNDCLASSA existing{};
    if (GetClassInfoA(nullptr, kToolTipClass, &existing)) return;
    WNDCLASSA wc{};
    wc.lpfnWndProc = ToolTipProc;
    wc.lpszClassName = kToolTipClass;
    wc.hCursor = LoadCursorA(nullptr, MakeIntResource(32512));
    RegisterClassA(&wc);
}

} // namespace

SIZE MeasureToolTipText(const std::string& text) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, GetStockObject(DEFAULT_GUI_FONT));
    // Broken at words from 80 pixels on, unless the text breaks its lines itself.
    RECT box{0, 0, kStartWidth, 0};
    const bool ownBreaks = text.find('\n') != std::string::npos || text.find('\r') != std::string::npos;
    DrawTextA(screen, text.c_str(), static_cast<int>(text.size()), &box,
              DT_CALCRECT | DT_NOPREFIX | (ownBreaks ? 0u : static_cast<UINT>(DT_WORDBREAK)));
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return {box.right - box.left, box.bottom - box.top};
}

void CPreviewCtrl::ShowToolTip() {
    if (m_hWnd) KillTimer(m_hWnd, kTimerToolTip);
    DestroyToolTipWindow();
    if (!hoverText_ || hoverText_->empty() || !m_hWnd) return;
    // A host's input hook gives the pointer; the window under the system's pointer then does
    // not count.
    POINT cursor{};
    GetPointerPosition(&cursor);
    if (!inputHook_) {
        HWND under = WindowFromPoint(cursor);
        if (under != m_hWnd && !IsChild(m_hWnd, under)) return;
    }
    POINT client = cursor;
    ScreenToClient(m_hWnd, &client);
    RECT area{};
    GetClientRect(m_hWnd, &area);
    if (client.x < area.left || client.x >= area.right || client.y < area.top || client.y >= area.bottom)
        return;
    if (inputHook_) {
        const std::u16string wide = platform::win32::CodePageToUtf16(CP_THREAD_ACP, *hoverText_);
        inputHook_->ToolTip(wide.c_str(), tooltipAt_);
    }
    const SIZE text = MeasureToolTipText(*hoverText_);
    POINT at{tooltipAt_.x + 12, tooltipAt_.y - 10};
    ClientToScreen(m_hWnd, &at);
    RegisterToolTipClass();
    HWND active = ::GetActiveWindow(), focus = ::GetFocus();
    tooltipWindow_ =
        CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kToolTipClass, hoverText_->c_str(), WS_POPUP,
                        at.x, at.y, text.cx + 4, text.cy + 4, m_hWnd, nullptr, nullptr, nullptr);
    if (!tooltipWindow_) return;
    ShowWindow(tooltipWindow_, SW_SHOWNA);
    // Showing it takes nothing from the window that was active.
    if (active && GetActiveWindow() != active) SetActiveWindow(active);
    if (focus && GetFocus() != focus) SetFocus(focus);
    tooltipShown_ = true;
    SetCapture(m_hWnd);
    TellHookCursor(32512);
    SetCursor(LoadCursorA(nullptr, MakeIntResource(32512)));
}

void CPreviewCtrl::DestroyToolTipWindow() {
    if (tooltipWindow_ && ::IsWindow(tooltipWindow_)) ::DestroyWindow(tooltipWindow_);
    tooltipWindow_ = nullptr;
    if (!tooltipShown_) return;
    tooltipShown_ = false;
    // The capture was the tooltip's unless a button holds it for a drag.
    const bool buttonDown =
        (GetKeyState(VK_LBUTTON) | GetKeyState(VK_RBUTTON) | GetKeyState(VK_MBUTTON)) & 0x8000;
    if (!buttonDown && m_hWnd && GetCapture() == m_hWnd && !mouseCaptured_ && !holdsCapture_)
        ReleaseCapture();
}

void CPreviewCtrl::HideToolTip() {
    if (m_hWnd) KillTimer(m_hWnd, kTimerToolTip);
    if (inputHook_) inputHook_->ToolTip(nullptr, POINT{});
    DestroyToolTipWindow();
    hoverText_.reset();
    tooltipAt_ = {-1, -1};
}

void CPreviewCtrl::StartToolTipTimer(bool tooltipWasShown) {
    if (!m_hWnd || tooltipTimeout_ == -1 || !hoverText_) return;
    // A tooltip that was just replaced comes back at once for the new subobject.
    const UINT delay = tooltipWasShown ? 1u : static_cast<UINT>(std::max<LONG>(tooltipTimeout_, 0));
    SetTimer(m_hWnd, kTimerToolTip, delay, nullptr);
}

} // namespace player
