/*
 * Moves values between controls and the caller's integers, and switches other controls to match. A
 * load reads the integer and sets the check, a save writes it back, and a separate text exchange
 * carries the raw check as a decimal number. In a check box, loads and clicks meet in
 * ApplyDependents, which turns one list off and then the other on. A radio button switches its
 * lists inside its BM_SETCHECK handler. Bound variables and id lists are held as plain pointers
 * and have to outlive the control.
 */
#include "framework/controls/check_box.h"

#include "framework/app/qf_winapp.h"
#include "framework/messages/registered_messages.h"
#include "framework/resources/resource_ids.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/modules.h"

#include <cstdlib>
#include <cstring>

namespace fm = framework::messages;

namespace {

// Variables, because registered message numbers are known only at run time and
// ON_REGISTERED_MESSAGE stores the variable's address.
const UINT kSaveOrLoad = fm::Register(fm::kSaveOrLoad);
const UINT kUpdateDisplay = fm::Register(fm::kUpdateDisplay);
const UINT kCheckBoxStatusChanged = fm::Register(fm::kCheckBoxStatusChanged);
const UINT kRadioStatusChanged = fm::Register(fm::kRadioStatusChanged);
const UINT kChildChangingEnable = fm::Register(fm::kChildChangingEnable);

// Bits of the mode given to OnUpdateData. The second counts only together with the first: 1 saves,
// 5 tests a save without writing, and a mode without bit 0 loads.
constexpr WPARAM kSave = 1;
constexpr WPARAM kCheckOnly = 4;
// Checked, then not checked.
constexpr UINT kCheckPictures[2] = {IDB_CHECK_ON, IDB_CHECK_OFF};

bool EmptyList(const UINT* list) {
    return !list || *list == 0;
}

void EnableList(HWND parent, const UINT* list, bool enable) {
    if (!parent || EmptyList(list)) return;
    for (; *list; ++list)
        if (HWND control = ::GetDlgItem(parent, static_cast<int>(*list))) ::EnableWindow(control, enable);
}

} // namespace

// The result is zeroed first, so a null pointer or another width still leaves 0 in it, which the
// check box load relies on. One byte 0xFF reads as 255, two bytes 0xFFFF as -1.
bool ReadBoundInteger(const void* bound, int width, int32_t* value) {
    *value = 0;
    if (!bound) return false;
    switch (width) {
    case 1:
        *value = *static_cast<const uint8_t*>(bound);
        return true;
    case 2:
        *value = *static_cast<const int16_t*>(bound);
        return true;
    case 4:
        *value = *static_cast<const int32_t*>(bound);
        return true;
    default:
        return false;
    }
}

bool WriteBoundInteger(void* bound, int width, int32_t value) {
    if (!bound) return false;
    switch (width) {
    case 1:
        *static_cast<uint8_t*>(bound) = static_cast<uint8_t>(value);
        return true;
    case 2:
        *static_cast<int16_t*>(bound) = static_cast<int16_t>(value);
        return true;
    case 4:
        *static_cast<int32_t*>(bound) = value;
        return true;
    default:
        return false;
    }
}

// --- CQFCheckBox

IMPLEMENT_DYNAMIC(CQFCheckBox, CQFButton)

BEGIN_MESSAGE_MAP(CQFCheckBox, CQFButton)
ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
ON_REGISTERED_MESSAGE(kSaveOrLoad, OnSaveOrLoad)
END_MESSAGE_MAP()

CQFCheckBox::CQFCheckBox(void* bound, const UINT* uncheckedList, const UINT* checkedList, bool hide,
                         bool followEnable, bool inverted)
    : checkedList_(checkedList), uncheckedList_(uncheckedList), bound_(bound), hide_(hide),
      followEnable_(followEnable), inverted_(inverted) {}

CQFCheckBox::CQFCheckBox(void* bound, int width, int, uint32_t mask, const UINT* uncheckedList,
                         const UINT* checkedList, bool hide, bool followEnable, bool inverted)
    : checkedList_(checkedList), uncheckedList_(uncheckedList), bound_(bound), width_(width), mask_(mask),
      hide_(hide), followEnable_(followEnable), inverted_(inverted) {}

// The pictures go back to the application by resource id instead of being deleted here, and only
// the slots that were filled are released.
CQFCheckBox::~CQFCheckBox() {
    if (CQFWinApp* app = GetQFApp())
        for (int i = 0; i < 2; ++i)
            if (pictures_[i]) app->ReleaseImageResource(nullptr, kCheckPictures[i]);
}

// Any nonzero raw check counts as checked, so the indeterminate value 2 gives 1, or 0 when
// inverted. Without a window the raw value is 0, which an inverted box reports as 1.
int CQFCheckBox::GetState() const {
    const int raw = m_hWnd ? GetCheck() : 0;
    return (raw & ~0xFF) | (((raw != 0) != inverted_) ? 1 : 0);
}

void CQFCheckBox::SetState(bool checked) {
    SetCheck(checked != inverted_ ? BST_CHECKED : BST_UNCHECKED);
}

LRESULT CQFCheckBox::OnUpdateData(WPARAM mode, LPARAM) {
    int32_t value = 0;
    const bool known = ReadBoundInteger(bound_, width_, &value);
    // A load goes on even when nothing could be read: the value is then 0, so the bits count as
    // clear, and the answer is still 1. Only a save reports the failure.
    if (!(mode & kSave)) {
        SetState((static_cast<uint32_t>(value) & mask_) != 0);
        ApplyDependents(GetState());
        return 1;
    }
    if (!known) return 0;
    if (mode & kCheckOnly) return 1;
    const auto bits = static_cast<uint32_t>(value);
    // Only the bits of the mask change, so several boxes can share one integer. With value 5 and
    // mask 2, checked stores 7 and unchecked stores 5.
    WriteBoundInteger(bound_, width_,
                      static_cast<int32_t>((GetState() & 0xFF) ? bits | mask_ : bits & ~mask_));
    return 1;
}

void CQFCheckBox::OnCreateConnector(CQFTBConnectorFactory* factory) {
    if (factory) connector_ = factory->CreateCheckBoxConnector(this);
}

void CQFCheckBox::OnEnableChanged(BOOL enable) {
    CQFButton::OnEnableChanged(enable);
    if (followEnable_) ApplyDependents(GetState());
}

// An automatic check box has already toggled when BN_CLICKED arrives, so GetState gives the new
// state. The dependants are switched before anyone is told, and a connector that answers true
// keeps the messages from the parent.
void CQFCheckBox::OnClicked() {
    const int state = GetState();
    ApplyDependents(state);
    if (connector_ && connector_->OnControlChanged(true)) return;
    if (CWnd* parent = GetParent()) {
        parent->SendMessage(kUpdateDisplay, reinterpret_cast<WPARAM>(m_hWnd), 0);
        parent->PostMessage(kCheckBoxStatusChanged, reinterpret_cast<WPARAM>(m_hWnd), state);
    }
}

// Exchanges the raw check without the inversion and leaves the bound integer alone. Text that
// doesn't start with a number loads as 0, which is unchecked.
LRESULT CQFCheckBox::OnSaveOrLoad(WPARAM save, LPARAM text) {
    auto* value = reinterpret_cast<CString*>(text);
    if (!value) return 0;
    if (save & 1) {
        value->Format("%d", GetCheck());
    } else {
        SetCheck(std::atoi(static_cast<LPCSTR>(*value)));
        ApplyDependents(GetState());
    }
    return 0;
}

void CQFCheckBox::ApplyDependents(int state) {
    const bool checked = (state & 0xFF) != 0;
    // Off comes before on, so a control named in both lists ends up switched on. With
    // followEnable_ and a disabled box the second step is left out.
    SetDependents(false, checked ? uncheckedList_ : checkedList_);
    if (!followEnable_ || IsWindowEnabled()) SetDependents(true, checked ? checkedList_ : uncheckedList_);
    if (listener_) listener_->OnCheckBoxState(this, state);
}

void CQFCheckBox::SetDependents(bool on, const UINT* list) {
    if (EmptyList(list)) return;
    // A connector that answers true has taken over the whole list, so neither the controls nor the
    // parent are touched here.
    if (connector_ && connector_->SwitchDependents(on, list)) return;
    CWnd* parent = GetParent();
    if (!parent) return;
    for (; *list; ++list) {
        HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(*list));
        if (!control) continue;
        if (hide_) {
            // The style alone: the dialog lays its controls out again itself.
            const LONG style = ::GetWindowLongA(control, GWL_STYLE);
            ::SetWindowLongA(control, GWL_STYLE,
                             on ? style | WS_VISIBLE : style & ~static_cast<LONG>(WS_VISIBLE));
        } else {
            ::EnableWindow(control, on);
        }
        parent->PostMessage(kChildChangingEnable, on ? 1 : 0, reinterpret_cast<LPARAM>(control));
    }
}

bool CQFCheckBox::CreateEditor(CWnd* parent, DWORD style, const RECT& rect, UINT controlId) {
    return Create("      ", style | BS_AUTOCHECKBOX, rect, parent, controlId) != FALSE;
}

bool CQFCheckBox::GetEditorText(CString&) {
    return false;
}

bool CQFCheckBox::GetEditorImage(int width, int height, int, Gdiplus::Bitmap** bitmap) {
    if (!bitmap) return false;
    *bitmap = nullptr;
    if (width <= 0 || height <= 0) return false;
    const bool checked = m_hWnd && GetCheck() != BST_UNCHECKED;
    const int which = checked ? 0 : 1;
    // A reference to the cache slot, so the load below fills pictures_ for later calls. If the
    // slot stays null, the cell is plain white and the load is tried again next time.
    Gdiplus::Image*& picture = pictures_[which];
    if (!picture)
        if (CQFWinApp* app = GetQFApp())
            picture = app->LoadImageResourceEx(kCheckPictures[which], nullptr, 0);
    auto* cell = new Gdiplus::Bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(cell);
        graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
        if (picture)
            graphics.DrawImage(picture, 0, 0, static_cast<INT>(picture->GetWidth()),
                               static_cast<INT>(picture->GetHeight()));
    }
    *bitmap = cell;
    return true;
}

// --- CQFRadioBtn

IMPLEMENT_DYNAMIC(CQFRadioBtn, CQFButton)

BEGIN_MESSAGE_MAP(CQFRadioBtn, CQFButton)
ON_MESSAGE(BM_SETCHECK, OnSetCheck)
ON_REGISTERED_MESSAGE(kSaveOrLoad, OnSaveOrLoad)
ON_REGISTERED_MESSAGE(kRadioStatusChanged, OnRadioStatus)
END_MESSAGE_MAP()

CQFRadioBtn::CQFRadioBtn(void* bound, int width, int32_t value, const UINT* disabledList,
                         const UINT* enabledList)
    : enabledList_(enabledList), disabledList_(disabledList), bound_(bound), value_(value), width_(width) {}

LRESULT CQFRadioBtn::OnSetCheck(WPARAM state, LPARAM) {
    CWnd* parent = GetParent();
    if (state == BST_CHECKED && parent) {
        EnableList(parent->m_hWnd, disabledList_, false);
        EnableList(parent->m_hWnd, enabledList_, true);
    }
    // The comparison has to come before Default, which stores the new check. The messages are
    // posted, so the parent handles them after the check has changed.
    if (!loading_ && parent && static_cast<int>(state) != GetCheck()) {
        parent->PostMessage(kUpdateDisplay, reinterpret_cast<WPARAM>(m_hWnd), 0);
        parent->PostMessage(kRadioStatusChanged, reinterpret_cast<WPARAM>(m_hWnd), 0);
    }
    return Default();
}

LRESULT CQFRadioBtn::OnUpdateData(WPARAM mode, LPARAM) {
    int32_t value = 0;
    if (!ReadBoundInteger(bound_, width_, &value)) return 0;
    if (!(mode & kSave)) {
        // SetCheck sends BM_SETCHECK straight to OnSetCheck, and the flag stops that handler from
        // reporting a load as a change.
        loading_ = true;
        SetCheck(value == value_ ? BST_CHECKED : BST_UNCHECKED);
        loading_ = false;
        return 1;
    }
    if (mode & kCheckOnly) return 1;
    // Only the checked button of a group writes. With values 0, 1 and 2 and the last one checked,
    // 2 is stored; with none checked the variable keeps its value.
    if (GetCheck() == BST_CHECKED) WriteBoundInteger(bound_, width_, value_);
    return 1;
}

LRESULT CQFRadioBtn::OnSaveOrLoad(WPARAM save, LPARAM text) {
    auto* value = reinterpret_cast<CString*>(text);
    if (!value) return 1;
    if (save & 1) {
        value->Format("%d", GetCheck());
    } else {
        SetCheck(std::atoi(static_cast<LPCSTR>(*value)));
    }
    return 1;
}

LRESULT CQFRadioBtn::OnRadioStatus(WPARAM, LPARAM) {
    return kQFRadioButtonAnswer;
}

bool CQFRadioBtn::CreateEditor(CWnd* parent, DWORD style, const RECT& rect, UINT controlId) {
    // String tables are stored in blocks of 16, and the module is looked up by block number: id
    // 1000 lies in block 1000 / 16 + 1 = 63. If the string isn't found, the zeroed buffer gives an
    // empty caption.
    char caption[1024] = {};
    ::LoadStringA(AfxFindResourceHandle(MAKEINTRESOURCEA(controlId / 16 + 1), RT_STRING), controlId, caption,
                  sizeof caption);
    return Create(caption, style | BS_AUTORADIOBUTTON, rect, parent, controlId) != FALSE;
}

bool CQFRadioBtn::GetEditorText(CString& text) {
    text = m_hWnd && GetCheck() == BST_CHECKED ? "X" : " ";
    return true;
}
