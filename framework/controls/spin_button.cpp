/*
 * Paints an up-down control from state pictures and passes its steps on to the buddy window. The
 * constructor loads the pictures through the application object and the destructor gives them back
 * under the same ids. OnPaint and OnPrintClient both end in DrawSpin, which reads the mouse and
 * the enabled state at that moment, lets PictureIndex choose the picture and FrameFor the strip
 * frame, and copies the finished bitmap to the target. No pressed or hovered state is stored
 * between paints.
 */
#include "framework/controls/spin_button.h"

#include "engine/scene/imaging/colour_helpers.h"
#include "framework/app/qf_winapp.h"
#include "framework/controls/qf_button.h"
#include "framework/messages/registered_messages.h"
#include "platform/comctl32/commctrl.h"
#include "platform/mfc/gdi_objects.h"

namespace fm = framework::messages;

namespace {

const UINT kSpinUpDown = fm::Register(fm::kSpinButtonUpDown);

constexpr uint32_t kFirstPicture = 65104;

} // namespace

IMPLEMENT_DYNAMIC(CQFSpinButtonCtrl, CSpinButtonCtrl)

BEGIN_MESSAGE_MAP(CQFSpinButtonCtrl, CSpinButtonCtrl)
ON_NOTIFY_REFLECT(UDN_DELTAPOS, OnDeltaPos)
ON_WM_PAINT()
ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
ON_WM_ERASEBKGND()
ON_WM_ENABLE()
END_MESSAGE_MAP()

CQFSpinButtonCtrl::CQFSpinButtonCtrl() : windowBrush_(::CreateSolidBrush(::GetSysColor(COLOR_WINDOW))) {
    if (CQFWinApp* app = GetQFApp())
        for (int i = 0; i < kPictureCount; ++i)
            pictures_[i] = app->LoadImageResourceEx(kFirstPicture + static_cast<uint32_t>(i), nullptr, 0);
}

CQFSpinButtonCtrl::~CQFSpinButtonCtrl() {
    if (CQFWinApp* app = GetQFApp())
        for (int i = 0; i < kPictureCount; ++i)
            if (pictures_[i]) app->ReleaseImageResource(nullptr, kFirstPicture + static_cast<uint32_t>(i));
    ::DeleteObject(windowBrush_);
}

bool CQFSpinButtonCtrl::SubclassSpin(HWND window) {
    if (!SubclassWindow(window)) return false;
    // With UDS_SETBUDDYINT left on, the control would write its own position into the buddy's
    // text.
    const LONG style = ::GetWindowLongA(m_hWnd, GWL_STYLE);
    ::SetWindowLongA(m_hWnd, GWL_STYLE, (style & ~static_cast<LONG>(UDS_SETBUDDYINT)) | UDS_ARROWKEYS);
    return true;
}

CWnd* CQFSpinButtonCtrl::GetBuddy() const {
    if (!m_hWnd) return nullptr;
    HWND buddy = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, UDM_GETBUDDY, 0, 0));
    // FromHandle may return a temporary wrapper, so the result is for immediate use and not for
    // keeping.
    return buddy ? CWnd::FromHandle(buddy) : nullptr;
}

void CQFSpinButtonCtrl::PostNcDestroy() {
    if (autoDelete_) delete this;
}

void CQFSpinButtonCtrl::OnDeltaPos(NMHDR* header, LRESULT* result) {
    // Sent, not posted: the header is valid only while the notification is being handled.
    if (CWnd* buddy = GetBuddy()) buddy->SendMessage(kSpinUpDown, 0, reinterpret_cast<LPARAM>(header));
    // The position itself never moves: the buddy field steps its own text.
    *result = 1;
}

int CQFSpinButtonCtrl::PictureIndex(bool disabled, bool buttonDown, bool inside, bool upperHalf) {
    if (disabled) return 0;
    if (buttonDown) return upperHalf ? 3 : 2;
    if (inside) return upperHalf ? 4 : 5;
    return 1;
}

// One pixel under the picture's height gives the last frame, and each further pixel less goes one
// frame back. With 5 frames of a 20 pixel high picture, height 18 gives 18 - 20 + 5 = 3; heights
// from 20 up or below 15 fall outside 0 to 4 and take frame 4.
int CQFSpinButtonCtrl::FrameFor(int pictureHeight, int frames, int clientHeight) {
    const int frame = clientHeight - pictureHeight + frames;
    return frame >= 0 && frame <= frames - 1 ? frame : frames - 1;
}

void CQFSpinButtonCtrl::DrawSpin(HDC dc, LPARAM) {
    CRect client;
    GetClientRect(&client);
    const int width = client.Width(), height = client.Height();
    if (!dc || width <= 0 || height <= 0) return;
    Gdiplus::Bitmap bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    PaintChildBackground(graphics, m_hWnd, Gdiplus::Color(ColorRefToArgb(::GetSysColor(COLOR_WINDOW))));

    POINT cursor{};
    ::GetCursorPos(&cursor);
    ::ScreenToClient(m_hWnd, &cursor);
    // GetAsyncKeyState reports physical buttons, so with swapped buttons the primary one is
    // VK_RBUTTON.
    const int button = ::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    const bool down = (::GetAsyncKeyState(button) & 0x8000) != 0;
    const bool upper = cursor.y >= 0 && cursor.y < height / 2;
    const bool inside = cursor.x >= 0 && cursor.x < width && cursor.y >= 0 && cursor.y < height;
    Gdiplus::Image* picture = pictures_[PictureIndex(!IsWindowEnabled(), down, inside, upper)];
    if (picture) {
        const int pictureHeight = static_cast<int>(picture->GetHeight());
        // A strip 70 pixels wide holds 5 frames; one narrower than a frame gives 0, and only the
        // background is drawn.
        const int frames = static_cast<int>(picture->GetWidth()) / kFrameWidth;
        if (frames > 0) {
            const int frame = FrameFor(pictureHeight, frames, height);
            graphics.DrawImage(picture, Gdiplus::Rect(0, 0, kFrameWidth, pictureHeight), frame * kFrameWidth,
                               0, kFrameWidth, pictureHeight, Gdiplus::UnitPixel);
        }
    }
    Gdiplus::Graphics target(dc);
    target.DrawImage(&bitmap, 0, 0, width, height);
}

void CQFSpinButtonCtrl::OnPaint() {
    CPaintDC dc(this);
    DrawSpin(dc.GetSafeHdc(), PRF_CLIENT);
}

LRESULT CQFSpinButtonCtrl::OnPrintClient(WPARAM wParam, LPARAM lParam) {
    DrawSpin(reinterpret_cast<HDC>(wParam), lParam);
    return 0;
}

BOOL CQFSpinButtonCtrl::OnEraseBkgnd(CDC*) {
    // DrawSpin covers the whole client area, so erasing first would only add flicker.
    return TRUE;
}

void CQFSpinButtonCtrl::OnEnable(BOOL) {
    Default();
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}
