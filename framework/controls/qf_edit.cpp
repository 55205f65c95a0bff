/*
 * Gathers text changes in an edit field, whether typed, stepped or set by program, and reports
 * them at once, after a delay or when focus leaves. Changes reach OnChange, which marks them
 * pending, and NotifyChange delivers them to the connector or else to the parent. The flags_ bits
 * shared by these methods tell quiet, exchanged, stepped and pending text apart. The derived class
 * pairs the field with an up-down control, adopting or creating it, and keeps its range, place and
 * visibility in line with the field.
 */
#include "framework/controls/qf_edit.h"

#include "engine/scene/imaging/colour_helpers.h"
#include "framework/controls/spin_button.h"
#include "framework/messages/registered_messages.h"
#include "platform/comctl32/commctrl.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/win32/modules.h"

#include <cstring>

namespace fm = framework::messages;

namespace {

// Run-time values again, so they are compared with if ahead of the switch; kSpinUpDown is handled
// in the derived class's WindowProc.
const UINT kUpdateData = fm::Register(fm::kUpdateData);
const UINT kSaveOrLoad = fm::Register(fm::kSaveOrLoad);
const UINT kSetTimeout = fm::Register(fm::kSetTimeout);
const UINT kUpdateDisplay = fm::Register(fm::kUpdateDisplay);
const UINT kEditFocusChanged = fm::Register(fm::kEditFocusChanged);
const UINT kIgnoreAccels = fm::Register(fm::kIgnoreAccels);
const UINT kCmdUI = fm::Register(fm::kCmdUI);
const UINT kChildChangingEnable = fm::Register(fm::kChildChangingEnable);
const UINT kSpinUpDown = fm::Register(fm::kSpinButtonUpDown);
const UINT kCreateConnector = fm::Register(fm::kToolbarCreateConnector);

// What a field answers to "KELVORA::WM_IGNORE_ACCELS": do not translate accelerators for it.
constexpr LRESULT kIgnoreAccelsAnswer = 123;
// The size a new spin is created with; PlaceSpin then gives it the height of the field.
constexpr int kSpinWidth = 25;
constexpr int kSpinHeight = 20;
constexpr int kMinimumSpinWidth = 16;

} // namespace

// --- CQFEdit

IMPLEMENT_DYNAMIC(CQFEdit, CEdit)

void CQFEdit::SetText(const char* text, bool notify) {
    if (!m_hWnd) return;
    if (notify) {
        ::SetWindowTextA(m_hWnd, text);
        return;
    }
    // The earlier state of the bit is put back afterwards, so a quiet call made inside another
    // quiet section does not end that section early.
    const uint32_t quiet = flags_ & kQuietText;
    flags_ |= kQuietText;
    ::SetWindowTextA(m_hWnd, text);
    flags_ = (flags_ & ~kQuietText) | quiet;
}

BOOL CQFEdit::AttachWindow(HWND window) {
    return SubclassWindow(window);
}

// Gives an empty string when there is no window.
CString CQFEdit::GetText() const {
    CString text;
    if (m_hWnd) GetWindowText(text);
    return text;
}

LRESULT CQFEdit::DoUpdate(bool save, bool silent) {
    // While this bit is set, the WM_SETTEXT handler does not raise a change of its own for text
    // written by the exchange.
    flags_ |= kExchanging;
    const LRESULT result = OnExchange(save, silent);
    flags_ &= ~kExchanging;
    return result;
}

LRESULT CQFEdit::OnUpdateDataMessage(WPARAM wParam, LPARAM) {
    // Checking needs both the save bit and bit 4. So 5 checks a save, 7 checks it silently, and 4
    // alone is an ordinary load.
    checkOnly_ = (wParam & 5) == 5;
    const LRESULT result = DoUpdate((wParam & 1) != 0, (wParam & 2) != 0);
    checkOnly_ = false;
    return result;
}

void CQFEdit::StartCommitTimer(int32_t delay) {
    // Setting a timer whose id is already running restarts it, so the delay counts from the latest
    // call.
    if (m_hWnd) ::SetTimer(m_hWnd, kCommitTimer, static_cast<UINT>(delay), nullptr);
}

void CQFEdit::StopCommitTimer() {
    if (m_hWnd) ::KillTimer(m_hWnd, kCommitTimer);
}

// A positive commitDelay_ waits for a pause, zero reports at once, and a negative value leaves the
// change pending until focus is lost. With a delay of 500 ms, keys at 0 and 300 ms give one report
// at about 800 ms. Spin steps skip the delay when kImmediateSteps is set.
LRESULT CQFEdit::OnChange() {
    if (flags_ & kQuietText) return 0;
    // The WM_SETTEXT handler compares this counter to learn whether a change was handled during
    // its base call.
    ++changes_;
    StopCommitTimer();
    flags_ |= kModified | kChangePending;
    if ((flags_ & kStepped) && (flags_ & kImmediateSteps))
        NotifyChange(false);
    else if (commitDelay_ > 0)
        StartCommitTimer(commitDelay_);
    else if (commitDelay_ == 0)
        NotifyChange(false);
    return 0;
}

void CQFEdit::NotifyChange(bool force) {
    // Several paths end here, such as the timer and the loss of focus; the pending bit lets the
    // first one report and the others do nothing. With force, a report goes out even when nothing
    // is pending.
    if (!(flags_ & kChangePending) && !force) return;
    if (connector_ && connector_->OnControlChanged(IsTypedChange())) {
        flags_ &= ~kChangePending;
        return;
    }
    CWnd* parent = m_hWnd ? GetParent() : nullptr;
    // Without a parent the pending bit stays set, so the change can still be reported later.
    if (!parent) return;
    // Cleared before the synchronous send: if the parent's handler moves the focus, WM_KILLFOCUS
    // comes back here and must not find the same change pending.
    flags_ &= ~kChangePending;
    // The parent receives 0 for a typed change and 1 for any other.
    SendUpdateDisplay(parent, IsTypedChange() ? 0 : 1);
}

void CQFEdit::OnCreateConnector(CQFTBConnectorFactory* factory) {
    if (factory) connector_ = factory->CreateEditConnector(this);
}

LRESULT CQFEdit::SendUpdateDisplay(CWnd* parent, LPARAM lParam) {
    // The field's window stands for the field: a registered message carries no object address.
    return parent ? parent->SendMessage(kUpdateDisplay, reinterpret_cast<WPARAM>(m_hWnd), lParam) : 0;
}

void CQFEdit::OnEnableChanged() {
    if (CWnd* parent = GetParent()) parent->PostMessage(kCmdUI, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

// Draws background and text into a bitmap and copies it over in one step, which avoids flicker and
// lets the background behind the field be painted first.
LRESULT CQFEdit::PrintClient(HDC dc, LPARAM) {
    CRect client;
    GetClientRect(&client);
    const INT width = client.Width(), height = client.Height();
    if (!dc || width <= 0 || height <= 0) return 0;
    Gdiplus::Bitmap bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&bitmap);
        PaintChildBackground(graphics, m_hWnd, Gdiplus::Color(ColorRefToArgb(::GetSysColor(COLOR_WINDOW))));
        if (HDC bitmapDc = graphics.GetHDC()) {
            // The default procedure is called directly, because sending WM_PRINTCLIENT to the
            // window would lead back into this method without end.
            DefWindowProc(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(bitmapDc),
                          PRF_CHECKVISIBLE | PRF_CLIENT | PRF_CHILDREN | PRF_OWNED);
            // GetHDC locks the Graphics object until the DC is released, so this must come before
            // any further use of it.
            graphics.ReleaseHDC(bitmapDc);
        }
    }
    Gdiplus::Graphics target(dc);
    target.DrawImage(&bitmap, 0, 0, width, height);
    return 0;
}

BOOL CQFEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
        OnChange();
        return FALSE; // the parent hears of the change too
    }
    return CEdit::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CQFEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kUpdateData) return OnUpdateDataMessage(wParam, lParam);
    if (message == kSaveOrLoad) {
        auto* text = reinterpret_cast<CString*>(lParam);
        if (text) {
            if (wParam & 1)
                *text = GetText();
            else
                SetText(static_cast<LPCSTR>(*text), true);
        }
        return 1;
    }
    if (message == kSetTimeout) {
        // A delay of zero or less also stops a running timer; a change already pending then waits
        // for the next change or the loss of focus.
        commitDelay_ = static_cast<int32_t>(wParam);
        if (commitDelay_ <= 0) StopCommitTimer();
        flags_ = lParam ? flags_ | kImmediateSteps : flags_ & ~kImmediateSteps;
        return 1;
    }
    if (message == kIgnoreAccels) return kIgnoreAccelsAnswer;
    if (message == kCreateConnector) {
        OnCreateConnector(reinterpret_cast<CQFTBConnectorFactory*>(wParam));
        return 0;
    }
    CWnd* parent = nullptr;
    switch (message) {
    case WM_SETFOCUS: {
        const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        if ((parent = GetParent()) != nullptr)
            parent->PostMessage(kEditFocusChanged, reinterpret_cast<WPARAM>(m_hWnd), 1);
        return result;
    }
    case WM_KILLFOCUS: {
        const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        ResetStatusPrompt(m_hWnd);
        // Leaving the field reports a pending change without waiting for the timer; if the timer
        // fires later, it finds nothing pending.
        NotifyChange(false);
        // The report may have led to the destruction of the window, so the handle is tested again.
        if (m_hWnd && (parent = GetParent()) != nullptr)
            parent->PostMessage(kEditFocusChanged, reinterpret_cast<WPARAM>(m_hWnd), 0);
        return result;
    }
    case EM_SETSEL:
        if (flags_ & kSwallowSelection) {
            // The bit swallows a single selection request and is then spent.
            flags_ &= ~kSwallowSelection;
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        // Erasing is skipped because PrintClient covers the entire client area; erasing first
        // would flicker.
        return 1;
    case WM_MOUSEMOVE:
        if (!(flags_ & kHovering)) {
            flags_ |= kHovering;
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
            ::TrackMouseEvent(&track);
            const UINT id = promptId_ ? promptId_ : static_cast<UINT>(GetDlgCtrlID());
            if (id) ShowStatusPrompt(m_hWnd, id);
        }
        break;
    case WM_MOUSELEAVE:
        flags_ &= ~kHovering;
        ResetStatusPrompt(m_hWnd);
        return 0;
    case WM_TIMER:
        // Timers with other ids belong to the control itself and go on to the base class.
        if (wParam != kCommitTimer) break;
        // A window timer repeats until it is killed, so it is stopped first and started again only
        // if the field is not ready to commit.
        StopCommitTimer();
        if (IsReadyToCommit())
            NotifyChange(false);
        else if (commitDelay_ > 0)
            StartCommitTimer(commitDelay_);
        return 0;
    case WM_SETTEXT: {
        // The old text must be read before the base call replaces it. Some edit controls,
        // multi-line ones for example, send no change notice for text set this way, so a real
        // difference is detected here.
        const CString old = GetText();
        const uint32_t changes = changes_;
        const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        // A null pointer clears the field, so it is compared as empty text.
        const char* now = lParam ? reinterpret_cast<const char*>(lParam) : "";
        // The control's own change notice may have run the change handling already.
        if (result && changes == changes_ &&
            !(flags_ & (kExchanging | kQuietText | kStepped | kChangePending)) &&
            std::strcmp(static_cast<LPCSTR>(old), now) != 0)
            OnChange();
        return result;
    }
    case WM_ENABLE:
    case WM_STYLECHANGED: {
        const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        if (!m_hWnd) return result;
        if (message == WM_ENABLE) OnEnableChanged();
        if ((parent = GetParent()) != nullptr) {
            // A field counts as open only when it is enabled and not read-only, which is why style
            // changes are watched too.
            const bool open = IsWindowEnabled() && !(GetStyle() & ES_READONLY);
            parent->PostMessage(kChildChangingEnable, open ? 1 : 0, reinterpret_cast<LPARAM>(m_hWnd));
        }
        return result;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = ::BeginPaint(m_hWnd, &paint);
        // Painting goes through the window procedure, so a derived class can step in at
        // WM_PRINTCLIENT. BeginPaint validates the update region, without which WM_PAINT would
        // keep coming.
        SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
        ::EndPaint(m_hWnd, &paint);
        return 0;
    }
    case WM_PRINTCLIENT:
        return PrintClient(reinterpret_cast<HDC>(wParam), lParam);
    default:
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

void CQFEdit::PostNcDestroy() {
    CEdit::PostNcDestroy();
    if (autoDelete_) delete this;
}

bool CQFEdit::CreateEditor(CWnd* parent, DWORD style, const RECT& rect, UINT controlId) {
    if (!parent || !Create(style | ES_AUTOHSCROLL, rect, parent, controlId)) return false;
    SetFont(parent->GetFont(), TRUE);
    return true;
}

bool CQFEdit::GetEditorText(CString& text) {
    text = GetText();
    return true;
}

bool CQFEdit::GetEditorImage(int, int, int, Gdiplus::Bitmap** bitmap) {
    // The output is cleared even though the call fails, so the caller never sees a stale pointer.
    if (bitmap) *bitmap = nullptr;
    return false;
}

bool CQFEdit::OnEditorCommand(CWnd* target, WPARAM, LPARAM, LPARAM, LPARAM, LPARAM, LPARAM) {
    // Without a command id the request is refused; with one it counts as handled even when target
    // is null. The command is posted, so it runs after the current message.
    if (!commandId_) return false;
    if (target) target->PostMessage(WM_COMMAND, commandId_, 0);
    return true;
}

// --- CQFEditWithScope

IMPLEMENT_DYNAMIC(CQFEditWithScope, CQFEdit)

void CQFEditWithScope::SetEditPrecision(bool editPrecision) {
    // The stored bit has the opposite sense: it is set when editPrecision is false.
    flags_ = editPrecision ? flags_ & ~kPlainPrecision : flags_ | kPlainPrecision;
}

HWND CQFEditWithScope::CreateSpin() {
    if (!createSpin_ || !m_hWnd) return nullptr;
    // The spin becomes a sibling of the field, not its child, so it has to take over the field's
    // visibility by itself.
    const DWORD style = WS_CHILD | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_HOTTRACK | (GetStyle() & WS_VISIBLE);
    return ::CreateUpDownControl(style, 0, 0, kSpinWidth, kSpinHeight, ::GetParent(m_hWnd), 0,
                                 ::GetModuleHandleA(nullptr), m_hWnd, kSpinLimit, -kSpinLimit, 0);
}

// Prefers an up-down control that directly follows the field in the window order and already has
// it as buddy, as a dialog template can provide. Only when none is found and create is true is a
// new one made. The handle is cached in spin_ for later calls.
HWND CQFEditWithScope::FindSpin(bool create) {
    if (spin_) return spin_;
    if (!m_hWnd) return nullptr;
    if (HWND next = ::GetWindow(m_hWnd, GW_HWNDNEXT)) {
        char name[32] = {};
        ::GetClassNameA(next, name, sizeof name);
        if (std::strcmp(name, UPDOWN_CLASSA) == 0 &&
            reinterpret_cast<HWND>(::SendMessageA(next, UDM_GETBUDDY, 0, 0)) == m_hWnd)
            spin_ = next;
    }
    if (!spin_ && create) spin_ = CreateSpin();
    return spin_;
}

void CQFEditWithScope::AttachSpin() {
    // Runs its work once; when subclassing fails the flag stays false, so a later SetScope tries
    // again with the spin already found.
    if (spinAttached_) return;
    if (HWND spin = FindSpin(true)) {
        auto* control = new CQFSpinButtonCtrl;
        if (!control->SubclassSpin(spin)) {
            delete control;
            return;
        }
        spinAttached_ = true;
        UpdateSpinRange();
        PlaceSpin();
    }
}

void CQFEditWithScope::SetScope(CQBScope* scope) {
    AttachSpin();
    flags_ |= kScopeSet;
    scope_ = scope;
}

// Leaves both references alone, so UpdateSpinRange keeps the full range from -kSpinLimit to
// kSpinLimit unless a derived class narrows it.
void CQFEditWithScope::GetRange(int32_t&, int32_t&) {}

void CQFEditWithScope::UpdateSpinRange() {
    if (!spin_) return;
    int32_t minimum = -kSpinLimit, maximum = kSpinLimit;
    GetRange(minimum, maximum);
    ::SendMessageA(spin_, UDM_SETRANGE32, static_cast<WPARAM>(minimum), maximum);
    ::InvalidateRect(spin_, nullptr, TRUE);
}

void CQFEditWithScope::OnCreateConnector(CQFTBConnectorFactory* factory) {
    if (factory) connector_ = factory->CreateNumericConnector(this);
}

LRESULT CQFEditWithScope::OnUpdateDataMessage(WPARAM wParam, LPARAM lParam) {
    // The scope comes from the first exchange that carries one; later messages do not replace it
    // while scope_ is set. It is stored before the base class starts the exchange.
    if (!scope_ && lParam) SetScope(reinterpret_cast<CQBScope*>(lParam));
    return CQFEdit::OnUpdateDataMessage(wParam, lParam);
}

LRESULT CQFEditWithScope::OnSpinUpDown(WPARAM, const NMUPDOWN* step) {
    if (!step) return 0;
    // A step may move the focus or destroy windows, so the earlier focus window is remembered and
    // gets the focus back only if it still exists.
    HWND focus = ::GetFocus();
    // Set for just the length of the step, so code reached from OnSpinStep can tell it from
    // typing.
    inSpinStep_ = true;
    OnSpinStep(*step);
    inSpinStep_ = false;
    if (focus && ::IsWindow(focus)) ::SetFocus(focus);
    return 0;
}

bool CQFEditWithScope::AdjustEditorRect(RECT& rect, int) {
    if (!spin_) return false;
    RECT spin{};
    ::GetWindowRect(spin_, &spin);
    const int width = spin.right - spin.left;
    // Leaves room for the spin at the right of the field: a spin 25 wide takes 25 off the
    // rectangle, one 10 wide still takes 16.
    rect.right -= width > kMinimumSpinWidth ? width : kMinimumSpinWidth;
    return true;
}

// Puts the spin directly against the field's right edge, at the same height, and matches its
// visibility.
void CQFEditWithScope::PlaceSpin() {
    if (!spin_ || !m_hWnd) return;
    HWND parent = ::GetParent(m_hWnd);
    // Must come before positioning, as the coordinates below are relative to this parent.
    if (::GetParent(spin_) != parent) ::SetParent(spin_, parent);
    CRect field;
    GetWindowRect(&field);
    POINT topRight{field.right, field.top};
    ::ScreenToClient(parent, &topRight);
    RECT spin{};
    ::GetWindowRect(spin_, &spin);
    int width = spin.right - spin.left;
    // A narrow spin is raised to the minimum, so 10 becomes 16, while a width of zero is left as
    // it is.
    if (width > 0 && width < kMinimumSpinWidth) width = kMinimumSpinWidth;
    ::SetWindowPos(spin_, nullptr, topRight.x, topRight.y, width, field.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    const bool fieldVisible = (GetStyle() & WS_VISIBLE) != 0;
    const bool spinVisible = (::GetWindowLongA(spin_, GWL_STYLE) & WS_VISIBLE) != 0;
    if (fieldVisible != spinVisible) ::ShowWindow(spin_, fieldVisible ? SW_SHOWNA : SW_HIDE);
}

LRESULT CQFEditWithScope::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kSpinUpDown) return OnSpinUpDown(wParam, reinterpret_cast<const NMUPDOWN*>(lParam));
    switch (message) {
    case WM_SHOWWINDOW: {
        const LRESULT result = CQFEdit::WindowProc(message, wParam, lParam);
        // An lParam of zero means the field itself was shown or hidden by a call; other values
        // come from changes to the parent, which affect the spin as well.
        if (lParam == 0 && spin_) ::ShowWindow(spin_, wParam ? SW_SHOWNA : SW_HIDE);
        return result;
    }
    case WM_ENABLE: {
        const LRESULT result = CQFEdit::WindowProc(message, wParam, lParam);
        // GetRange is asked again whenever the field is enabled or disabled, and the spin is
        // repainted with it.
        UpdateSpinRange();
        return result;
    }
    case WM_WINDOWPOSCHANGED: {
        const LRESULT result = CQFEdit::WindowProc(message, wParam, lParam);
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        // PlaceSpin moves the spin and not the field, so it does not bring this message back.
        // Changes that leave the field's position alone are passed over.
        if (spin_ && pos && !(pos->flags & SWP_NOMOVE)) PlaceSpin();
        return result;
    }
    default:
        return CQFEdit::WindowProc(message, wParam, lParam);
    }
}
