/*
 * Draws a push button over its parent's background and runs the hover, prompt, tooltip and enable
 * behaviour around it. WM_PAINT and WM_PRINTCLIENT share one drawing routine, which renders
 * background and face in separate bitmaps and merges them before touching the target. Mouse and
 * focus handlers share the hover flags and reach the status bar by searching upwards for the main
 * frame. Registered messages link button, parent and toolbar, so these ids must exist before the
 * message map is used. The in-place editor methods at the end are mostly neutral defaults for
 * derived controls.
 */
#include "framework/controls/qf_button.h"

#include "engine/scene/imaging/colour_helpers.h"
#include "engine/scene/imaging/drawing_helpers.h"
#include "framework/messages/registered_messages.h"
#include "platform/comctl32/commctrl.h"
#include "platform/gdi/draw.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/modules.h"

#include <cstring>
#include <memory>

namespace fm = framework::messages;

namespace {

// These must be variables, not constants: ON_REGISTERED_MESSAGE stores their address in the
// message map and the id is read from there at dispatch.
const UINT kUpdateData = fm::Register(fm::kUpdateData);
const UINT kCreateConnector = fm::Register(fm::kToolbarCreateConnector);
const UINT kDrawChildBackground = fm::Register(fm::kDrawChildBackground);
const UINT kIAmAnImageButton = fm::Register(fm::kIAmAnImageButton);
const UINT kCmdUI = fm::Register(fm::kCmdUI);
const UINT kIsMainFrame = fm::Register(fm::kIsMainFrame);

// MFC's string id of the idle prompt.
constexpr WPARAM kIdleMessageId = 0xE001;
// The tooltip text is a heap copy the relay frees.
constexpr UINT kToolTextIsCopy = 0x40000000;

} // namespace

// --- Main frame and status bar

HWND FindQFMainFrame(HWND window) {
    // The search starts with the window itself. For a popup, GetParent returns its owner, so the
    // walk also climbs out of dialogs. Only an answer of exactly 1 counts.
    for (HWND h = window; h; h = ::GetParent(h))
        if (::SendMessageA(h, kIsMainFrame, 0, 0) == 1) return h;
    return nullptr;
}

void ShowStatusPrompt(HWND window, UINT stringId) {
    if (HWND frame = FindQFMainFrame(window)) ::SendMessageA(frame, WM_SETMESSAGESTRING, stringId, 0);
}

// The text pointer travels in lParam with string id 0. Because the message is sent, not posted,
// the text only has to live until this call returns.
void ShowStatusText(HWND window, const char* text) {
    if (HWND frame = FindQFMainFrame(window))
        ::SendMessageA(frame, WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text));
}

void ResetStatusPrompt(HWND window) {
    if (HWND frame = FindQFMainFrame(window)) ::SendMessageA(frame, WM_POPMESSAGESTRING, kIdleMessageId, 0);
}

// --- Command targets

CQFTBCmdTarget::~CQFTBCmdTarget() = default;

CQFTBCmdTargetButton::CQFTBCmdTargetButton(CQFButton* button) : CQFTBCmdTarget(button) {}

// --- Backgrounds

void PaintChildBackground(Gdiplus::Graphics& graphics, HWND child, const Gdiplus::Color& fallback) {
    HWND parent = ::GetParent(child);
    // The message is used twice: with null arguments it only asks whether the parent offers a
    // background, with addresses it asks for the drawing. An answer of 0 to either one leads to
    // the fallback colour.
    if (parent && ::SendMessageA(parent, kDrawChildBackground, 0, 0) != 0) {
        bool drew = false;
        {
            // Lives only in this inner block, so it is gone again before the fallback clears the
            // graphics.
            ChildBackgroundTransform moved(graphics, child, parent);
            CRect screen;
            ::GetClientRect(child, &screen);
            ::ClientToScreen(child, reinterpret_cast<POINT*>(&screen.left));
            ::ClientToScreen(child, reinterpret_cast<POINT*>(&screen.right));
            drew = fm::SendWithAddresses(parent, kDrawChildBackground, reinterpret_cast<WPARAM>(&graphics),
                                         reinterpret_cast<LPARAM>(&screen)) != 0;
        }
        if (drew) return;
    }
    graphics.Clear(fallback);
}

// --- CQFButton

IMPLEMENT_DYNAMIC(CQFButton, CButton)

BEGIN_MESSAGE_MAP(CQFButton, CButton)
ON_REGISTERED_MESSAGE(kUpdateData, OnUpdateDataMessage)
ON_REGISTERED_MESSAGE(kCreateConnector, OnCreateConnectorMessage)
ON_WM_PAINT()
ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR_REFLECT()
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_KILLFOCUS()
ON_WM_ENABLE()
ON_MESSAGE(WM_UPDATEUISTATE, OnUpdateUIState)
END_MESSAGE_MAP()

CQFButton::CQFButton(bool activatesEditor)
    : windowBrush_(::CreateSolidBrush(::GetSysColor(COLOR_WINDOW))), activatesEditor_(activatesEditor) {}

CQFButton::~CQFButton() {
    if (windowBrush_) ::DeleteObject(windowBrush_);
    // The command target is owned here; the connector is not, so it is left alone.
    delete cmdTarget_;
}

void CQFButton::PostNcDestroy() {
    // With auto-delete on, which is the default, the object must come from new. A button that is a
    // member or a local needs SetAutoDelete(false) before its window goes away.
    if (autoDelete_) delete this;
}

CQFTBCmdTarget* CQFButton::GetCmdTarget() {
    // Made on the first request and then reused, so callers get the same pointer for the button's
    // whole life and must not delete it.
    if (!cmdTarget_) cmdTarget_ = new CQFTBCmdTargetButton(this);
    return cmdTarget_;
}

LRESULT CQFButton::OnUpdateData(WPARAM, LPARAM) {
    return 1;
}

void CQFButton::OnCreateConnector(CQFTBConnectorFactory* factory) {
    if (factory) connector_ = factory->CreateButtonConnector(this);
}

LRESULT CQFButton::OnUpdateDataMessage(WPARAM wParam, LPARAM lParam) {
    return OnUpdateData(wParam, lParam);
}

LRESULT CQFButton::OnCreateConnectorMessage(WPARAM wParam, LPARAM) {
    OnCreateConnector(reinterpret_cast<CQFTBConnectorFactory*>(wParam));
    return 0;
}

UINT CQFButton::PromptOrControlId() const {
    if (promptId_) return promptId_;
    const int id = m_hWnd ? ::GetDlgCtrlID(m_hWnd) : 0;
    // A control id of -1, usual for controls that need no id, becomes 0 here and so means no
    // prompt and no tooltip.
    return id > 0 ? static_cast<UINT>(id) : 0;
}

// --- Painting

void CQFButton::OnPaint() {
    // Asked before CPaintDC exists: its constructor validates the update region, which would leave
    // Default() nothing to paint.
    if (SendMessage(kIAmAnImageButton, 0, 0) != 0) {
        Default(); // owner-drawn image buttons draw through DrawItem
        return;
    }
    CPaintDC dc(this);
    DrawButton(dc.m_hDC, PRF_CLIENT);
}

LRESULT CQFButton::OnPrintClient(WPARAM wParam, LPARAM lParam) {
    return DrawButton(reinterpret_cast<HDC>(wParam), lParam);
}

BOOL CQFButton::OnEraseBkgnd(CDC*) {
    // Claims the erase as done. DrawButton covers the whole client area in one blit, so erasing
    // first would only flicker.
    return TRUE;
}

HBRUSH CQFButton::CtlColor(CDC* pDC, UINT) {
    if (pDC) pDC->SetBkMode(OPAQUE);
    // The brush has the window colour, which DrawButton treats as transparent, so areas the
    // control fills with it show the parent's background.
    return windowBrush_;
}

LRESULT CQFButton::DrawButton(HDC dc, LPARAM) {
    CRect client;
    GetClientRect(&client);
    const INT width = client.Width(), height = client.Height();
    // Also covers a collapsed button, for which no bitmap could be made.
    if (!dc || width <= 0 || height <= 0) return 0;
    Gdiplus::Bitmap face(width, height, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Bitmap background(width, height, Gdiplus::PixelFormat32bppARGB);
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    const Gdiplus::Color windowColour(ColorRefToArgb(window));

    {
        Gdiplus::Graphics graphics(&background);
        PaintChildBackground(graphics, m_hWnd, windowColour);
    }

    // The face on the window colour, which stays transparent: only what the button draws covers
    // the background.
    {
        Gdiplus::Graphics graphics(&face);
        graphics.Clear(windowColour);
        HDC faceDc = graphics.GetHDC();
        if (faceDc) {
            ::SetBkMode(faceDc, OPAQUE);
            HGDIOBJ old = ::SelectObject(faceDc, windowBrush_);
            // Goes straight to the control's original window procedure, not through the message
            // map; sending the message instead would come back through OnPrintClient into this
            // method without end.
            DefWindowProc(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(faceDc), PRF_CLIENT | PRF_CHECKVISIBLE);
            ::SelectObject(faceDc, old);
            // The graphics object is unusable until its DC is released, and it must be gone before
            // the bitmap is locked below.
            graphics.ReleaseHDC(faceDc);
        }
    }
    Gdiplus::Rect all(0, 0, width, height);
    Gdiplus::BitmapData from{}, to{};
    if (face.LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &from) ==
        Gdiplus::Ok) {
        if (background.LockBits(&all, Gdiplus::ImageLockModeWrite | Gdiplus::ImageLockModeRead,
                                Gdiplus::PixelFormat32bppARGB, &to) == Gdiplus::Ok) {
            // Alpha is left out of the comparison because GDI drawing does not maintain it. With a
            // white window colour the key is 0xFFFFFF: a face pixel 0x00FFFFFF keeps the
            // background, while 0x00F0F0F0 is copied as 0xFFF0F0F0, made opaque again.
            const uint32_t key = windowColour.GetValue() & 0xFFFFFF;
            for (INT y = 0; y < height; ++y) {
                // Stride counts bytes and may be negative for bottom-up bitmaps, hence the byte
                // pointer and the signed offset.
                const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(from.Scan0) +
                                                                    static_cast<ptrdiff_t>(y) * from.Stride);
                auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(to.Scan0) +
                                                        static_cast<ptrdiff_t>(y) * to.Stride);
                for (INT x = 0; x < width; ++x)
                    if ((src[x] & 0xFFFFFF) != key) dst[x] = src[x] | 0xFF000000u;
            }
            background.UnlockBits(&to);
        }
        face.UnlockBits(&from);
    }
    Gdiplus::Graphics target(dc);
    target.DrawImage(&background, 0, 0, width, height);
    return 0;
}

// --- Hover, prompt and enable state

void CQFButton::OnMouseMove(UINT nFlags, CPoint point) {
    // TME_LEAVE reports once and then ends, so the flag arms it once per visit and keeps the
    // prompt from being sent again on every move. Without an id neither happens.
    if (!trackingLeave_) {
        if (const UINT id = PromptOrControlId()) {
            hover_ = trackingLeave_ = true;
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
            ::TrackMouseEvent(&track);
            ShowStatusPrompt(m_hWnd, id);
        }
    }
    CButton::OnMouseMove(nFlags, point);
}

void CQFButton::OnMouseLeave() {
    hover_ = trackingLeave_ = false;
    ResetStatusPrompt(m_hWnd);
    // The control still gets the message, so it can drop its own hot look.
    DefWindowProc(WM_MOUSELEAVE, 0, 0);
}

void CQFButton::OnKillFocus(CWnd* pNewWnd) {
    CButton::OnKillFocus(pNewWnd);
    // Clearing the tracking flag lets the next mouse move over the button arm the tracking and
    // show the prompt again.
    hover_ = trackingLeave_ = false;
    ResetStatusPrompt(m_hWnd);
}

void CQFButton::OnEnable(BOOL bEnable) {
    OnEnableChanged(bEnable);
}

void CQFButton::OnEnableChanged(BOOL) {
    // Default() handles the message currently being dispatched, so this method, and an override
    // that calls it, must run inside WM_ENABLE.
    Default();
    Invalidate(FALSE);
    // Posted, so the parent reacts only after the enable change has finished.
    if (HWND parent = ::GetParent(m_hWnd)) ::PostMessageA(parent, kCmdUI, reinterpret_cast<WPARAM>(this), 0);
}

LRESULT CQFButton::OnUpdateUIState(WPARAM, LPARAM) {
    ::LockWindowUpdate(m_hWnd);
    // The control may draw directly while handling this message. The lock holds that back, and the
    // invalidation then repaints through DrawButton. Only one window in the system can be locked
    // at a time, so it is released straight after.
    const LRESULT result = Default();
    Invalidate(TRUE);
    ::LockWindowUpdate(nullptr);
    return result;
}

// --- Tooltip

INT_PTR CQFButton::OnToolHitTest(CPoint, TOOLINFO* pTI) const {
    const UINT id = PromptOrControlId();
    if (!id) return -1;
    char text[1024] = {};
    // String resources are stored in blocks of 16, numbered from 1: id 1000 lies in block 1000 /
    // 16 + 1 = 63. That block's number finds the module to load from. An id without a string gives
    // no tooltip.
    const int length =
        ::LoadStringA(AfxFindResourceHandle(MAKEINTRESOURCEA(id / 16 + 1), RT_STRING), id, text, sizeof text);
    if (length <= 0) return -1;
    if (pTI) {
        pTI->hwnd = m_hWnd;
        ::GetClientRect(m_hWnd, &pTI->rect);
        pTI->uId = id;
        pTI->uFlags = kToolTextIsCopy;
        pTI->lpszText = ::strdup(text);
    }
    return static_cast<INT_PTR>(id);
}

// --- In-place editor

bool CQFButton::CreateEditor(CWnd* parent, DWORD style, const RECT& rect, UINT controlId) {
    return Create("...", style, rect, parent, controlId) != FALSE;
}

bool CQFButton::GetEditorText(CString& text) {
    GetWindowText(text);
    return true;
}

bool CQFButton::GetEditorImage(int, int, int, Gdiplus::Bitmap** bitmap) {
    if (bitmap) *bitmap = nullptr;
    return false;
}

bool CQFButton::AdjustEditorRect(RECT&, int) {
    return false;
}

bool CQFButton::ActivateEditor() {
    // The flag only decides whether the hook runs; the answer is true either way.
    if (activatesEditor_) OnEditorActivate();
    return true;
}

bool CQFButton::GetEditorSuffix(CString&) {
    return false;
}

bool CQFButton::IsTextEditor() {
    return false;
}

bool CQFButton::OnEditorCommand(CWnd*, WPARAM, LPARAM, LPARAM, LPARAM, LPARAM, LPARAM) {
    return false;
}
