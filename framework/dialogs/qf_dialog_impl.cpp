// CQFDialogImpl: bound controls, their exchange and defaults, initial control states, keys, mouse
// forwarding and the registered messages. The background is in dialog_background.cpp.
#include "framework/app/qf_winapp.h"
#include "framework/dialogs/container_dialog.h"
#include "framework/dialogs/qf_dialog.h"
#include "framework/messages/registered_messages.h"
#include "framework/resources/resource_ids.h"
#include "platform/gdi/draw.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/message_box.h"
#include "platform/win32/modules.h"

#include <algorithm>

namespace fm = framework::messages;

namespace {

// These have to be named variables: ids of registered messages are known only at run time, and
// ON_REGISTERED_MESSAGE stores the address of the variable and reads the id when a message is
// dispatched.
const UINT kUpdateData = fm::Register(fm::kUpdateData);
const UINT kWasSubclassed = fm::Register(fm::kWasSubclassed);
const UINT kSaveOrLoad = fm::Register(fm::kSaveOrLoad);
const UINT kUpdateDisplay = fm::Register(fm::kUpdateDisplay);
const UINT kDlgOkToClose = fm::Register(fm::kDlgOkToClose);
const UINT kIsDialogImpl = fm::Register(fm::kIsDialogImpl);
const UINT kDrawChildBackground = fm::Register(fm::kDrawChildBackground);
const UINT kBandIsStandard = fm::Register(fm::kBandIsStandard);
const UINT kScreenPosChanged = fm::Register(fm::kScreenPosChanged);
const UINT kDoBigAlternateVersion = fm::Register(fm::kDoBigAlternateVersion);
const UINT kEditFocusChanged = fm::Register(fm::kEditFocusChanged);
const UINT kCheckBoxStatusChanged = fm::Register(fm::kCheckBoxStatusChanged);
const UINT kComboBoxFocusChanged = fm::Register(fm::kComboBoxFocusChanged);
const UINT kComboBoxChanged = fm::Register(fm::kComboBoxChanged);
const UINT kRadioStatusChanged = fm::Register(fm::kRadioStatusChanged);
const UINT kCmdUI = fm::Register(fm::kCmdUI);
const UINT kNoDialogSpecialKey = fm::Register(fm::kNoDialogSpecialKey);
const UINT kDialogSpecialKey = fm::Register(fm::kDialogSpecialKey);
const UINT kParentIsDlgCont = fm::Register(fm::kParentIsDlgCont);
const UINT kUpdateWizard = fm::Register(fm::kUpdateWizard);
const UINT kSetBandVisible = fm::Register(fm::kSetBandVisible);

constexpr UINT kExtraCommand = 2134;
// WinHelp's command for a context id.
constexpr UINT kHelpContext = 1;
// The answer of a window that took a special key.
// The wizard's buttons a page always enables, and its Finish button.
constexpr UINT kWizardButtons[] = {2402, 12323, 12324};
constexpr UINT kFinishButton = 12325;

// The mouse record handed to a parent container.
struct MousePoint {
    // The position is in screen coordinates, as sender and receiver have different client origins.
    // The receiver gets a pointer to it that is valid only during the send.
    int32_t x, y, flags;
};

// The first line of a string resource; empty when there is none.
CString FirstLineOfString(UINT id) {
    // String tables are stored in blocks of 16, and block n holds the ids from (n - 1) * 16. Id
    // 100 is thus in block 100 / 16 + 1 = 7, and the module that has this block is the one to load
    // from.
    char text[1024] = {};
    ::LoadStringA(AfxFindResourceHandle(MAKEINTRESOURCEA(id / 16 + 1), RT_STRING), id, text, sizeof text);
    CString line(text);
    // MFC strings often carry a second part after the line feed, such as a tooltip, which must not
    // end up on a button.
    if (const int feed = line.Find('\n'); feed >= 0) line = line.Left(feed);
    return line;
}

} // namespace

IMPLEMENT_DYNAMIC(CQFDialogImpl, CQFDialogBase)

BEGIN_MESSAGE_MAP(CQFDialogImpl, CQFDialogBase)
ON_WM_PAINT()
ON_MESSAGE(WM_PRINTCLIENT, OnPrintClientMessage)
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_SETCURSOR()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_COMMAND(IDHELP, OnHelpCommand)
ON_MESSAGE(WM_HELP, OnHelpInfo)
ON_COMMAND(IDS_LOAD_DEFAULTS, OnLoadDefaults)
ON_COMMAND(IDS_STORE_DEFAULTS, OnStoreDefaults)
ON_COMMAND(kExtraCommand, OnExtraCommandMessage)
ON_REGISTERED_MESSAGE(kIsDialogImpl, OnIsDialogImpl)
ON_REGISTERED_MESSAGE(kDrawChildBackground, OnDrawChildBackground)
ON_REGISTERED_MESSAGE(kUpdateDisplay, OnUpdateDisplayMessage)
ON_REGISTERED_MESSAGE(kDlgOkToClose, OnDlgOkToClose)
ON_REGISTERED_MESSAGE(kBandIsStandard, OnBandIsStandard)
ON_REGISTERED_MESSAGE(kScreenPosChanged, OnScreenPosChanged)
ON_REGISTERED_MESSAGE(kDoBigAlternateVersion, OnDoBigAlternateVersion)
ON_REGISTERED_MESSAGE(kEditFocusChanged, OnEditFocusChanged)
ON_REGISTERED_MESSAGE(kCheckBoxStatusChanged, OnCheckBoxStatusChanged)
ON_REGISTERED_MESSAGE(kComboBoxFocusChanged, OnComboBoxFocusChanged)
ON_REGISTERED_MESSAGE(kComboBoxChanged, OnComboBoxChanged)
ON_REGISTERED_MESSAGE(kRadioStatusChanged, OnRadioStatusChanged)
ON_REGISTERED_MESSAGE(kCmdUI, OnControlCmdUI)
END_MESSAGE_MAP()

CQFDialogImpl::CQFDialogImpl(UINT templateId, CWnd* parent, CQBScope* scope, UINT backgroundId,
                             UINT leftStripId, UINT overlayId)
    : CQFDialogBase(templateId, parent), templateId_(templateId), backgroundImageId_(backgroundId),
      leftStripImageId_(leftStripId), overlayImageId_(overlayId) {
    // The destructor releases scope_ in either case. A scope passed in therefore gets a reference
    // of its own, while the default scope is kept as it was returned.
    if (scope) {
        scope->AddRef();
        scope_ = scope;
    } else {
        scope_ = GetDefaultScope();
    }
    whiteBrush_ = ::CreateSolidBrush(0xFFFFFF);
    // For the background and the overlay, 0 means no image, 1 selects the standard image, and any
    // other value is a resource id.
    if (backgroundId != 0)
        backgroundImage_ =
            LoadApplicationImage(backgroundId == 1 ? IDB_DIALOG_BACKGROUND : backgroundId, nullptr);
    if (overlayId != 0)
        overlayImage_ = LoadApplicationImage(overlayId == 1 ? IDB_DIALOG_OVERLAY : overlayId, nullptr);
    // Unlike for the other two images, 1 loads nothing here.
    if (leftStripId != 0 && leftStripId != 1) leftStripImage_ = LoadApplicationImage(leftStripId, nullptr);
}

CQFDialogImpl::~CQFDialogImpl() {
    // Once subclassed, the controls go with their windows.
    if (!controlsSubclassed_)
        for (ControlRecord& record : records_)
            delete record.control;
    DropCachedBackground();
    if (scope_) scope_->Release();
    if (whiteBrush_) ::DeleteObject(whiteBrush_);
    if (secondBrush_) ::DeleteObject(secondBrush_);
}

// --- Bound controls

void CQFDialogImpl::AddControl(CWnd* control, UINT controlId, CWnd* partner, uint32_t flags) {
    // This only makes a record. The control gets its window in SubclassControls, which does its
    // work once, so a control added later would stay without a window and refuse every exchange.
    ControlRecord record{control, controlId, {}, flags};
    if (partner) record.partners.push_back(partner);
    records_.push_back(std::move(record));
}

LRESULT CQFDialogImpl::Exchange(const ControlRecord& record, WPARAM mode) {
    // A control whose item was missing has no window (or was deleted): it refuses everything.
    if (!record.control || !record.control->m_hWnd) return 0;
    // Any answer but 0 means that the control accepts. The scope goes along without an extra
    // reference.
    return ::SendMessageA(record.control->m_hWnd, kUpdateData, mode, reinterpret_cast<LPARAM>(scope_));
}

// Save moves values from the controls to their bound variables, load the other way. The result is
// false as soon as one control refuses, and true while the dialog has no window, as nothing can
// refuse then.
bool CQFDialogImpl::UpdateControls(bool save, bool quiet) {
    if (!IsCreated()) return true;
    const WPARAM mode = (save ? qfexchange::kSave : qfexchange::kLoad) | (quiet ? qfexchange::kQuiet : 0);
    bool result = true;
    for (const ControlRecord& record : records_) {
        if (Exchange(record, mode) == 0) {
            result = false;
            // The comparison is with the bare save mode on purpose. A quiet save also carries
            // kQuiet and so does not match; it goes on through the remaining records, as does a
            // load.
            if (mode == qfexchange::kSave) break; // only the first refusal is shown
        }
    }
    return result;
}

bool CQFDialogImpl::UpdateControl(CWnd* control, bool save, bool quiet) {
    if (!IsCreated()) return true;
    // The short way is for saving one live control that accepts. A load, a control without a
    // window or a refused save ends in the exchange of all controls below.
    if (control && save && control->m_hWnd) {
        const WPARAM mode = qfexchange::kSave | (quiet ? qfexchange::kQuiet : 0);
        if (::SendMessageA(control->m_hWnd, kUpdateData, mode, reinterpret_cast<LPARAM>(scope_)) != 0)
            return true;
    }
    return UpdateControls(save, quiet);
}

// Runs the save exchange with kCheckOnly added, so the values are tested while the bound variables
// stay as they are.
bool CQFDialogImpl::CheckControls(bool quiet) {
    const WPARAM mode = qfexchange::kSave | qfexchange::kCheckOnly | (quiet ? qfexchange::kQuiet : 0);
    bool result = true;
    for (const ControlRecord& record : records_) {
        if (Exchange(record, mode) == 0) {
            result = false;
            // When messages may be shown, stopping here keeps the user from getting one for every
            // bad field.
            if (!quiet) break;
        }
    }
    return result;
}

bool CQFDialogImpl::ValidateControls() {
    return CheckControls(false);
}

// The caller gets a reference of its own and must release it.
CQBScope* CQFDialogImpl::GetScope() {
    if (scope_) scope_->AddRef();
    return scope_;
}

bool CQFDialogImpl::IsCreated() {
    return m_hWnd != nullptr;
}

// MFC calls this through UpdateData, first from CDialog::OnInitDialog. That first call attaches
// the controls and then loads the bound values into them.
void CQFDialogImpl::DoDataExchange(CDataExchange* pDX) {
    if (!controlsSubclassed_) SubclassControls();
    // Fail throws, which makes UpdateData return FALSE.
    const bool ok = UpdateControls(pDX->m_bSaveAndValidate != FALSE, false);
    // Saving runs after every control passed its check; a control refusing now still keeps the
    // dialog open rather than closing it half written.
    if (!ok && pDX->m_bSaveAndValidate) pDX->Fail();
}

void CQFDialogImpl::SubclassControls() {
    if (controlsSubclassed_) return;
    // CreateControls is skipped when controls were recorded beforehand; PrepareControls runs
    // either way, before any control has a window.
    if (records_.empty()) CreateControls();
    PrepareControls();
    for (ControlRecord& record : records_) {
        // The message goes out only after the control is attached, so the control can use its
        // window while handling it. A missing item makes SubclassDlgItem fail, and the record is
        // dealt with below.
        if (record.control && record.control->SubclassDlgItem(record.controlId, this))
            record.control->SendMessage(kWasSubclassed, 0, 0);
    }
    // The two buttons share their ids with string resources, so one id finds both the button and
    // its caption.
    for (UINT id : {UINT(IDS_LOAD_DEFAULTS), UINT(IDS_STORE_DEFAULTS)})
        if (CWnd* button = GetDlgItem(static_cast<int>(id))) button->SetWindowText(FirstLineOfString(id));
    // From here on the destructor leaves the controls alone and counts on their windows to end
    // them. That is why those without a window have to be deleted right below.
    controlsSubclassed_ = true;
    // A control whose item is missing never gets a window to go with: it goes now, and its record
    // refuses every exchange from here on.
    for (ControlRecord& record : records_) {
        if (record.control && !record.control->m_hWnd) {
            delete record.control;
            record.control = nullptr;
        }
    }
    // Comes last because the wrapping of static texts skips the windows that bound controls have
    // taken by now.
    MakeGripAndStaticWrappers();
}

// False means the button is not one of the wizard's, and both outputs are left untouched. For a
// known button either pointer may be null.
bool CQFDialogImpl::QueryCommandState(UINT buttonId, bool* enabled, bool* visible) {
    bool state = false;
    if (std::find(std::begin(kWizardButtons), std::end(kWizardButtons), buttonId) != std::end(kWizardButtons))
        state = true;
    else if (buttonId == kFinishButton)
        state = CheckControls(true); // asked on every update: checks, never writes
    else
        return false;
    if (enabled) *enabled = state;
    if (visible) *visible = true;
    return true;
}

// --- Stored defaults

void CQFDialogImpl::GetDefaultsSection(CString& section) {
    // m_nIDHelp is the template id unless it was changed, and it is written in hex: 300 gives 12c.
    // The text is part of the key to stored settings, so changing it would cut users off from the
    // defaults they saved.
    section.Format("Defaul Dlg Contents %x", m_nIDHelp);
}

bool CQFDialogImpl::SaveControlDefaults() {
    CWinApp* app = AfxGetApp();
    if (!app) return true;
    CString section;
    GetDefaultsSection(section);
    for (const ControlRecord& record : records_) {
        // A control needs a live window here, as it is asked for its content by message.
        if ((record.flags & kNotInDefaults) || !record.control || !record.control->m_hWnd) continue;
        CString text;
        ::SendMessageA(record.control->m_hWnd, kSaveOrLoad, 1, reinterpret_cast<LPARAM>(&text));
        // An empty answer is not written, so a value stored earlier stays in place.
        if (text.IsEmpty()) continue;
        CString key;
        // The id is in hex: control 1001 gets the key CV3e9. LoadControlDefaults has to build the
        // same key.
        key.Format("CV%x", record.controlId);
        app->WriteProfileString(section, key, text);
    }
    return true;
}

bool CQFDialogImpl::LoadControlDefaults() {
    CWinApp* app = AfxGetApp();
    if (app) {
        CString section;
        GetDefaultsSection(section);
        for (const ControlRecord& record : records_) {
            if ((record.flags & kNotInDefaults) || !record.control || !record.control->m_hWnd) continue;
            CString key;
            key.Format("CV%x", record.controlId);
            CString text = app->GetProfileString(section, key, "");
            // A missing entry and an empty one look the same here; in both cases the control keeps
            // its present content.
            if (!text.IsEmpty())
                ::SendMessageA(record.control->m_hWnd, kSaveOrLoad, 0, reinterpret_cast<LPARAM>(&text));
        }
    }
    // Runs even when nothing was loaded, so that the display follows whatever the controls now
    // hold.
    UpdateDisplay(0, 0);
    return true;
}

void CQFDialogImpl::OnLoadDefaults() {
    LoadControlDefaults();
}

void CQFDialogImpl::OnStoreDefaults() {
    SaveControlDefaults();
}

void CQFDialogImpl::OnExtraCommandMessage() {
    OnExtraCommand();
}

void CQFDialogImpl::OnHelpCommand() {
    if (CWinApp* app = AfxGetApp()) app->WinHelp(m_nIDHelp, kHelpContext);
}

LRESULT CQFDialogImpl::OnHelpInfo(WPARAM, LPARAM lParam) {
    const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
    // Menu items and windows without a context id go to the default handling, and so does a
    // request that ShowContextHelp turns down.
    if (info && info->iContextType == HELPINFO_WINDOW && info->dwContextId != 0 &&
        ShowContextHelp(static_cast<HWND>(info->hItemHandle), static_cast<UINT>(info->dwContextId),
                        info->MousePos.x, info->MousePos.y))
        return TRUE;
    return Default();
}

// --- Initial control states

void CQFDialogImpl::SetInitialControlState(UINT controlId, int32_t mode) {
    // Only notes the wish; OnInitDialog carries it out, so this must be called before the dialog
    // is created. Entries are applied in the order they were added, and an id may occur more than
    // once.
    initialStates_.emplace_back(controlId, mode);
}

void CQFDialogImpl::DisableControlAtStart(UINT controlId) {
    SetInitialControlState(controlId, kDisable);
}

void CQFDialogImpl::HideControlAtStart(UINT controlId) {
    SetInitialControlState(controlId, kHide);
}

// Despite its name this marks the item for removal: OnInitDialog destroys its window.
void CQFDialogImpl::ApplyControlState(UINT controlId) {
    SetInitialControlState(controlId, kRemove);
}

bool CQFDialogImpl::HasInitialControlState(UINT controlId) {
    // The first entry for the id decides. Hidden and removed items give true, while an item that
    // is merely disabled gives false, like one without an entry.
    for (const auto& [id, mode] : initialStates_)
        if (id == controlId) return mode != kDisable;
    return false;
}

// Works in a fixed order: apply the initial states, close the gap left by removed items, fit the
// frame to the content, and only then let MFC exchange data.
BOOL CQFDialogImpl::OnInitDialog() {
    if (!initialStates_.empty()) {
        // Hidden children count in both measurements, so hiding an item leaves the size alone and
        // only removal can shrink the dialog.
        const RECT before = GetChildrenRect(true);
        bool removed = false;
        for (const auto& [id, mode] : initialStates_) {
            CWnd* item = GetItemWnd(id);
            // Done first, as Windows does not move the focus on by itself when the item is
            // disabled, hidden or destroyed.
            MoveFocusFrom(item);
            if (mode == kDisable) {
                EnableItem(id, false);
            } else if (mode == kHide) {
                ShowItem(id, false);
            } else if (mode == kRemove && item && item->m_hWnd) {
                // If a bound control was meant for this item, SubclassControls will not find the
                // item and will delete the control.
                item->DestroyWindow();
                removed = true;
            }
        }
        const RECT after = GetChildrenRect(true);
        if (removed && (before.left != after.left || before.top != after.top || before.right != after.right ||
                        before.bottom != after.bottom)) {
            // The amounts by which the content shrank on each side. If it spanned 10 to 200 and
            // now spans 30 to 150, dl is 20 and dr is 50. The frame loses 70 in width and the
            // children move 20 to the left, to 10 to 130, so both margins stay as they were.
            const LONG dl = after.left - before.left, dt = after.top - before.top;
            const LONG dr = before.right - after.right, db = before.bottom - after.bottom;
            CRect frame;
            GetWindowRect(&frame);
            // MoveWindow expects parent coordinates for a child window, while GetWindowRect gives
            // screen coordinates.
            if (GetStyle() & WS_CHILD)
                ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<LPPOINT>(&frame), 2);
            frame.right -= dl + dr;
            frame.bottom -= dt + db;
            if (dl > 0 || dt > 0) {
                // Moving the direct children is enough, as nested windows travel with their
                // parents.
                for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child;
                     child = ::GetWindow(child, GW_HWNDNEXT)) {
                    RECT r;
                    ::GetWindowRect(child, &r);
                    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(&r), 2);
                    ::MoveWindow(child, r.left - dl, r.top - dt, r.right - r.left, r.bottom - r.top, TRUE);
                }
            }
            MoveWindow(&frame, FALSE);
        }
    }
    if (fitToContent_) {
        const RECT children = GetChildrenRect(true);
        // The shift that puts the content's top-left corner at the margin. With a margin of 7 and
        // a leftmost child at 12, dx is -5.
        const LONG dx = contentMargin_ - children.left, dy = contentMargin_ - children.top;
        if (dx != 0 || dy != 0) {
            for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
                RECT r;
                ::GetWindowRect(child, &r);
                ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(&r), 2);
                ::MoveWindow(child, r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top, TRUE);
            }
        }
        // The content's size plus the margin on both sides is the wanted client area, which
        // AdjustWindowRectEx then widens by borders and caption. The children were measured before
        // the shift, which does not change their overall size.
        RECT client{0, 0, children.right - children.left + 2 * contentMargin_,
                    children.bottom - children.top + 2 * contentMargin_};
        ::AdjustWindowRectEx(&client, GetStyle(), FALSE, GetExStyle());
        SetWindowPos(nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
                     SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    }
    // Must stay last: it triggers the first DoDataExchange, which attaches the controls to the
    // items that are left. Calling it earlier would attach controls to items that are about to be
    // destroyed.
    return CDialog::OnInitDialog();
}

// --- OK, Cancel and keys

bool CQFDialogImpl::IsButtonCommandBlocked(UINT, CWnd* button) {
    // Enter and Escape send IDOK and IDCANCEL even to a dialog without such buttons. Blocking the
    // command then keeps an embedded page from closing itself.
    return button == nullptr;
}

void CQFDialogImpl::OnOK() {
    if (IsButtonCommandBlocked(IDOK, GetDlgItem(IDOK))) return;
    // Every control checks first; the values are written only when all of them accept, so a
    // refused OK leaves every bound variable as it was.
    if (!ValidateControls()) return;
    // Saves through UpdateData and DoDataExchange, and ends the dialog only if that succeeds.
    CDialog::OnOK();
}

void CQFDialogImpl::OnCancel() {
    if (IsButtonCommandBlocked(IDCANCEL, GetDlgItem(IDCANCEL))) return;
    CDialog::OnCancel();
}

INT_PTR CQFDialogImpl::DoModal() {
    // While this is set, HandleSpecialKey does not offer keys to the parent window, which is no
    // container of a modal dialog.
    inModalLoop_ = true;
    const INT_PTR result = CQFDialogBase::DoModal();
    inModalLoop_ = false;
    return result;
}

BOOL CQFDialogImpl::PreTranslateMessage(MSG* pMsg) {
    // TRUE swallows the key, so neither the dialog manager nor the control sees it again. Other
    // keys and messages take the normal way.
    if (pMsg && pMsg->message == WM_KEYDOWN &&
        (pMsg->wParam == VK_TAB || pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE) &&
        HandleSpecialKey(pMsg))
        return TRUE;
    return CQFDialogBase::PreTranslateMessage(pMsg);
}

bool CQFDialogImpl::HandleSpecialKey(MSG* msg) {
    if (msg->hwnd) {
        // The window that has the key is asked first. If it answers kSpecialKeyTaken, its word is
        // final: wanted left at 1 swallows the key, and wanted set to 0 lets normal handling go on
        // without asking the parent.
        int32_t wanted = 1;
        if (fm::SendWithAddresses(msg->hwnd, kNoDialogSpecialKey, msg->wParam,
                                  reinterpret_cast<LPARAM>(&wanted)) == fm::kSpecialKeyTaken)
            return wanted != 0;
    }
    if (inModalLoop_) return false;
    HWND parent = ::GetParent(m_hWnd);
    // An ordinary 0 from a parent that does not know the message counts as not taken.
    return parent && ::SendMessageA(parent, kDialogSpecialKey, msg->wParam, 0) == fm::kSpecialKeyTaken;
}

// --- Mouse forwarding to a parent container

LRESULT CQFDialogImpl::ForwardMouse(UINT message, UINT flags, CPoint client) {
    HWND parent = ::GetParent(m_hWnd);
    if (!parent) return 0;
    // The parent has another client origin, so the point is converted to screen coordinates before
    // it is passed up.
    POINT screen = client;
    ::ClientToScreen(m_hWnd, &screen);
    MousePoint point{screen.x, screen.y, static_cast<int32_t>(flags)};
    return fm::SendWithAddresses(parent, kParentIsDlgCont, message, reinterpret_cast<LPARAM>(&point));
}

BOOL CQFDialogImpl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    HWND parent = ::GetParent(m_hWnd);
    // Asks the parent only when the mouse is over this child dialog's own surface. Over a control
    // pWnd is the control's window, and the cursor is then the control's affair.
    if (nHitTest == HTCLIENT && pWnd && pWnd->m_hWnd == m_hWnd && (GetStyle() & WS_CHILD) && parent) {
        MousePoint point{0, 0, 0};
        // A nonzero answer means the parent has set the cursor. The base class must not run then,
        // as it would set its own.
        if (fm::SendWithAddresses(parent, kParentIsDlgCont, WM_SETCURSOR, reinterpret_cast<LPARAM>(&point)) !=
            0)
            return TRUE;
    }
    return CQFDialogBase::OnSetCursor(pWnd, nHitTest, message);
}

void CQFDialogImpl::OnMouseMove(UINT nFlags, CPoint point) {
    ForwardMouse(WM_MOUSEMOVE, nFlags, point);
    CQFDialogBase::OnMouseMove(nFlags, point);
}

void CQFDialogImpl::OnLButtonDown(UINT nFlags, CPoint point) {
    // Only a press on the bare surface reaches the container. Hidden and disabled children are
    // looked through, so a press over a disabled control counts as one on the surface.
    if (::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED) == m_hWnd)
        ForwardMouse(WM_LBUTTONDOWN, nFlags, point);
    CQFDialogBase::OnLButtonDown(nFlags, point);
}

void CQFDialogImpl::OnLButtonUp(UINT nFlags, CPoint point) {
    if (::ChildWindowFromPoint(m_hWnd, point) == m_hWnd) ForwardMouse(WM_LBUTTONUP, nFlags, point);
    CQFDialogBase::OnLButtonUp(nFlags, point);
}

// --- Alternate versions and wizard pages

bool CQFDialogImpl::IsAlternateVersion() {
    return alternateVersion_;
}

void CQFDialogImpl::SetAlternateVersion(bool alternate) {
    alternateVersion_ = alternate;
}

bool CQFDialogImpl::HasBigAlternateVersion() {
    // As long as a derived class does not override this, OnDoBigAlternateVersion does nothing.
    return false;
}

CWnd* CQFDialogImpl::CreateBigAlternateVersion(bool) {
    return nullptr;
}

int CQFDialogImpl::ShowBigAlternateVersion() {
    CWnd* variant = CreateBigAlternateVersion(true);
    // Nothing has been hidden at this point, so leaving needs no clean-up.
    if (!variant) return 0;
    HWND parent = ::GetParent(m_hWnd);
    // The container hides the page while its variant is open and names its title.
    const UINT titleId = static_cast<UINT>(
        parent ? ::SendMessageA(parent, kSetBandVisible, 0, reinterpret_cast<LPARAM>(m_hWnd)) : 0);
    CTempContainerDlg::PageList pages{{variant, 0}};
    // Blocks until the variant is closed. The page must be made visible again afterwards, whatever
    // the result.
    const INT_PTR result =
        RunTempContainerDialog(titleId, &pages, parent ? CWnd::FromHandle(parent) : nullptr);
    if (parent) ::SendMessageA(parent, kSetBandVisible, 1, reinterpret_cast<LPARAM>(m_hWnd));
    // The variant may have changed the variables both versions are bound to, so the page's
    // controls are loaded afresh, without messages.
    UpdateControls(false, true);
    return static_cast<int>(result);
}

// The message is posted, so this returns before the wizard reacts and can be called from within a
// control's notification. It goes to the parent and the grandparent, as the page may sit one level
// deeper inside a container.
void CQFDialogImpl::RequestWizardUpdate(bool update) {
    HWND parent = ::GetParent(m_hWnd);
    if (!parent) return;
    ::PostMessageA(parent, kUpdateWizard, update ? 1 : 0, 0);
    if (HWND grandParent = ::GetParent(parent)) ::PostMessageA(grandParent, kUpdateWizard, update ? 1 : 0, 0);
}

// --- Registered messages

LRESULT CQFDialogImpl::OnIsDialogImpl(WPARAM, LPARAM) {
    // The handle serves as both the yes and the identity, and GetDialogImplFromWnd turns it back
    // into the object.
    return reinterpret_cast<LRESULT>(m_hWnd);
}

LRESULT CQFDialogImpl::OnDrawChildBackground(WPARAM wParam, LPARAM lParam) {
    if (!wParam && !lParam) return 1; // only the question whether backgrounds are painted here
    // Both parameters are addresses, so they are used only when this very message was sent through
    // the helper that vouches for them. Any other sender gets 0 and nothing is drawn.
    if (!fm::IsSentWithAddresses(kDrawChildBackground, wParam, lParam)) return 0;
    // With just one of the two given, nothing is painted but the answer is still 1.
    if (wParam && lParam)
        DrawChildBackground(reinterpret_cast<Gdiplus::Graphics*>(wParam),
                            reinterpret_cast<const RECT*>(lParam));
    return 1;
}

LRESULT CQFDialogImpl::OnUpdateDisplayMessage(WPARAM wParam, LPARAM lParam) {
    UpdateDisplay(wParam, lParam);
    return 0;
}

LRESULT CQFDialogImpl::OnDlgOkToClose(WPARAM, LPARAM) {
    // A refusal is 2 rather than 0, because 0 is also what a window that does not know the message
    // returns.
    return ValidateControls() ? 1 : 2;
}

LRESULT CQFDialogImpl::OnBandIsStandard(WPARAM wParam, LPARAM) {
    SetOverlayImage(wParam == 1 ? 1 : 0);
    return 0;
}

LRESULT CQFDialogImpl::OnScreenPosChanged(WPARAM, LPARAM) {
    return 0; // realigns the focus-bar grip, which comes with the dialog control helpers
}

LRESULT CQFDialogImpl::OnDoBigAlternateVersion(WPARAM, LPARAM) {
    // A dialog that is itself the alternate version does not open another one on top.
    if (HasBigAlternateVersion() && !IsAlternateVersion()) ShowBigAlternateVersion();
    return 0;
}
