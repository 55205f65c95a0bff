#include "player/control/url_button.h"

#include "platform/gdi/font.h"
#include "platform/gdi/gdi.h"
#include "player/control/strings.h"
#include "player/control/update_check.h"

namespace player {

CUrlButton::~CUrlButton() {
    if (m_hWnd) DestroyWindow();
    if (font_) DeleteObject(font_);
}

void CUrlButton::SetTarget(const std::string& text, const std::string& address, HWND control) {
    address_ = address;
    control_ = control;
    textWidth_ = 0;
    if (m_hWnd) SetWindowTextA(m_hWnd, text.c_str());
    hand_ = LoadCursorA(ControlResourceModule(), MakeIntResource(214));
    if (!hand_) hand_ = LoadCursorA(nullptr, IDC_HAND);
    if (!font_) {
        LOGFONTA description{};
        GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof description, &description);
        description.lfUnderline = TRUE;
        font_ = CreateFontIndirectA(&description);
    }
}

void CUrlButton::SetNormalColour(COLORREF colour) {
    normal_ = colour;
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CUrlButton::SetHoverColour(COLORREF colour) {
    hover_ = colour;
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
}

bool CUrlButton::InsideText(POINT point) const {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    const LONG right = client.right < textWidth_ ? client.right : textWidth_;
    return point.x >= client.left && point.x < right && point.y >= client.top && point.y < client.bottom;
}

void CUrlButton::StopHovering() {
    hovering_ = false;
    if (GetCapture() == m_hWnd) ReleaseCapture();
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CUrlButton::Paint() {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(m_hWnd, &paint);
    RECT client{};
    GetClientRect(m_hWnd, &client);
    HWND parent = GetParent(m_hWnd);
    auto brush =
        parent
            ? reinterpret_cast<HBRUSH>(SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                    reinterpret_cast<LPARAM>(m_hWnd)))
            : nullptr;
    FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ old = SelectObject(dc, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
    char text[512] = {};
    const int length = GetWindowTextA(m_hWnd, text, sizeof text);
    if (textWidth_ == 0) {
        SIZE extent{};
        GetTextExtentPoint32A(dc, text, length, &extent);
        textWidth_ = extent.cx;
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, hovering_ ? hover_ : normal_);
    DrawTextA(dc, text, length, &client, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SelectObject(dc, old);
    EndPaint(m_hWnd, &paint);
}

bool CUrlButton::ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_PAINT:
        Paint();
        result = 0;
        return true;
    case WM_ERASEBKGND:
        result = 1;
        return true;
    case WM_MOUSEMOVE: {
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (!hovering_ && !pressed_ && InsideText(point)) {
            hovering_ = true;
            SetCursor(hand_);
            SetCapture(m_hWnd);
            InvalidateRect(m_hWnd, nullptr, FALSE);
        } else if (hovering_ && !InsideText(point)) {
            StopHovering();
        }
        result = 0;
        return true;
    }
    case WM_LBUTTONDOWN:
        if (hovering_) {
            pressed_ = true;
            StopHovering();
            UpdateWindow(m_hWnd);
            if (HWND parent = GetParent(m_hWnd)) PostMessageA(parent, kMessageLinkClicked, 0, 0);
            // No host offers its HTML document here: the shell opens the address.
            OpenWebAddress(control_, address_);
        }
        result = 0;
        return true;
    case WM_LBUTTONUP:
        pressed_ = false;
        result = 0;
        return true;
    case WM_SETCURSOR:
        if (!hovering_) return false;
        SetCursor(hand_);
        result = TRUE;
        return true;
    default:
        return false;
    }
}

} // namespace player
