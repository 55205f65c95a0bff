#include "framework/controls/check_box.h"

#include "framework/messages/registered_messages.h"

#include <cstdlib>
#include <cstring>

namespace fm = framework::messages;

namespace {

const UINT kSaveOrLoad = fm::Register(fm::kSaveOrLoad);
const UINT kUpdateDisplay = fm::Register(fm::kUpdateDisplay);
const UINT kCheckBoxStatusChanged = fm::Register(fm::kCheckBoxStatusChanged);
const UINT kRadioStatusChanged = fm::Register(fm::kRadioStatusChanged);
const UINT kChildChangingEnable = fm::Register(fm::kChildChangingEnable);

constexpr WPARAM kSave = 1;
constexpr WPARAM kCheckOnly = 4;

bool EmptyList(const UINT* list) {
    return !list || *list == 0;
}

void EnableList(HWND parent, const UINT* list, bool enable) {
    if (!parent || EmptyList(list)) return;
    for (; *list; ++list)
        if (HWND control = ::GetDlgItem(parent, static_cast<int>(*list))) ::EnableWindow(control, enable);
}

} // namespace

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
    if (!(mode & kSave)) {
        SetState((static_cast<uint32_t>(value) & mask_) != 0);
        ApplyDependents(GetState());
        return 1;
    }
    if (!known) return 0;
    if (mode & kCheckOnly) return 1;
    const auto bits = static_cast<uint32_t>(value);
    WriteBoundInteger(bound_, width_,
                      static_cast<int32_t>((GetState() & 0xFF) ? bits | mask_ : bits & ~mask_));
    return 1;
}

void CQFCheckBox::OnEnableChanged(BOOL enable) {
    CQFButton::OnEnableChanged(enable);
    if (followEnable_) ApplyDependents(GetState());
}

void CQFCheckBox::OnClicked() {
    const int state = GetState();
    ApplyDependents(state);
    if (CWnd* parent = GetParent()) {
        parent->SendMessage(kUpdateDisplay, reinterpret_cast<WPARAM>(m_hWnd), 0);
        parent->PostMessage(kCheckBoxStatusChanged, reinterpret_cast<WPARAM>(m_hWnd), state);
    }
}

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
    SetDependents(false, checked ? uncheckedList_ : checkedList_);
    if (!followEnable_ || IsWindowEnabled()) SetDependents(true, checked ? checkedList_ : uncheckedList_);
    if (listener_) listener_->OnCheckBoxState(this, state);
}

void CQFCheckBox::SetDependents(bool on, const UINT* list) {
    CWnd* parent = GetParent();
    if (!parent || EmptyList(list)) return;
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
        loading_ = true;
        SetCheck(value == value_ ? BST_CHECKED : BST_UNCHECKED);
        loading_ = false;
        return 1;
    }
    if (mode & kCheckOnly) return 1;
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
