// The OLE members whose behaviour the viewer control changes: safety, view status, keys from the
// container's message loop, in-place deactivation and the ambient UI-dead flag.
#include "player/control/control.h"
#include "player/control/private.h"

namespace player {

namespace {
constexpr DISPID kAmbientUIDead = -710;
} // namespace

// The private interface carries engine pointers and host hooks: no script and no page may ever be
// told it is safe.
HRESULT CPreviewCtrl::CanSetSafety(REFIID riid, DWORD mask, DWORD enabled) {
    if (riid == IID_IWQ5PlayerPrivate4 && (mask & enabled) != 0) return E_FAIL;
    return S_OK;
}

DWORD CPreviewCtrl::ViewStatus() {
    return transparent_ ? 0 : VIEWSTATUS_OPAQUE | VIEWSTATUS_SOLIDBKGND;
}

HRESULT CPreviewCtrl::TranslateAccelerator(LPMSG message) {
    if (!message || (message->message != WM_KEYDOWN && message->message != WM_KEYUP)) return S_FALSE;
    // The keys are the control's only while its window has the focus, or while the host gave it
    // the input for itself.
    if (!m_hWnd || (GetFocus() != m_hWnd && !holdsCapture_)) return S_FALSE;
    if (message->message == WM_KEYDOWN) KeyDown(static_cast<UINT>(message->wParam));
    return S_OK;
}

HRESULT CPreviewCtrl::InPlaceDeactivate() {
    // Unsaved changes reach the container's data sinks before the window goes.
    if (m_hWnd) HideToolTip();
    if (m_hWnd && IsDirty() == S_OK) SendOnDataChange(0);
    return ControlCore::InPlaceDeactivate();
}

void CPreviewCtrl::OnAmbientChanged(DISPID dispid) {
    if (dispid == kAmbientLocale) ReadLanguage();
    // A disabled control stays dead whatever the container says.
    if (dispid == kAmbientUIDead) uiDead_ = !enabled_ || AmbientUIDead();
}

} // namespace player
