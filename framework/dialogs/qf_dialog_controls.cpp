// CQFDialogImpl's control helpers, the last step of subclassing (focus-bar grip, framework statics
// over the static texts) and the focus-bar notifications of its controls.
#include "engine/scene/imaging/colour_helpers.h"
#include "framework/app/qf_winapp.h"
#include "framework/controls/check_box.h"
#include "framework/controls/image_button.h"
#include "framework/controls/numeric_edit.h"
#include "framework/controls/qf_static.h"
#include "framework/controls/string_edit.h"
#include "framework/controls/toolbar/focus_bar.h"
#include "framework/controls/toolbar/toolbar_resource.h"
#include "framework/controls/unit_edit.h"
#include "framework/dialogs/qf_dialog.h"
#include "platform/testing/seams.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

constexpr int32_t kFocusbarGripOption = 124;
// Item flags of a focus-bar item, and the control kinds whose items follow a notification.
constexpr uint32_t kItemChecked = 0x10000;
constexpr uint32_t kItemIndeterminate = 0x100000;
constexpr int32_t kEditOrCombo = CQFFocusbar::kEditField | CQFFocusbar::kComboBox;              // 9
constexpr int32_t kCheckOrRadioKinds = CQFFocusbar::kCheckBox | 16 | CQFFocusbar::kRadioButton; // 22
constexpr float kOneTurn = 6.2831855f;

// A function-local static is ready whenever it is first used, whatever the order in which other
// files initialise their globals. Null means that no dialog gets a grip.
framework::dialogs::FocusbarGripMaker& GripMaker() {
    static framework::dialogs::FocusbarGripMaker maker = nullptr;
    return maker;
}

// Application option 124, asked once per process (and again in every test): 0 not asked yet, 1
// off, 2 on.
int& GripOption() {
    static int option = 0;
    return option;
}

// The variable exists for the side effect of its initialiser, which registers the reset at
// start-up. The reset clears both the cached option and the maker, so a test has to install its
// maker again.
[[maybe_unused]] const bool kResetRegistered = [] {
    platform::testing::RegisterReset([] {
        GripOption() = 0;
        GripMaker() = nullptr;
    });
    return true;
}();

// The first call stores the answer as 1 or 2, so later changes of the option have no effect until
// the reset sets it to 0.
bool GripsAllowed() {
    if (GripOption() == 0) GripOption() = HasAppOption(&kFocusbarGripOption) ? 2 : 1;
    return GripOption() == 2;
}

// Records the control with no partner and no flags, so it also takes part in the stored defaults.
// The dialog takes charge of the new object: its destructor deletes it if the controls were never
// subclassed. Call the Add helpers before SubclassControls runs, as that is where a recorded
// control gets its window.
template <typename Control> Control* Bind(CQFDialogImpl* dialog, Control* control, UINT controlId) {
    dialog->AddControl(control, controlId, nullptr, 0);
    return control;
}

// The control ids of dialog templates are 16 bits, so an item without id reads as 0xFFFF.
bool HasNoId(HWND window) {
    // -1 is tested as well, for a window whose id was set as a full 32-bit value.
    const int id = ::GetDlgCtrlID(window);
    return id == -1 || id == 0xFFFF;
}

} // namespace

// Takes effect for dialogs that reach MakeGripAndStaticWrappers afterwards; grips already made
// stay.
void framework::dialogs::SetFocusbarGripMaker(FocusbarGripMaker maker) {
    GripMaker() = maker;
}

// --- Helpers

CQFCheckBox* CQFDialogImpl::AddCheckBox(void* bound, UINT controlId, const UINT* uncheckedList,
                                        const UINT* checkedList, bool hide) {
    // The fixed 1, 0 and 1 stand where AddCheckBoxEx passes its width, reserved and mask, and the
    // last false is its inverted flag.
    return Bind(this, new CQFCheckBox(bound, 1, 0, 1, uncheckedList, checkedList, hide, false, false),
                controlId);
}

CQFCheckBox* CQFDialogImpl::AddCheckBoxEx(void* bound, int width, int reserved, uint32_t mask, UINT controlId,
                                          const UINT* uncheckedList, const UINT* checkedList, bool hide,
                                          bool inverted) {
    return Bind(
        this,
        new CQFCheckBox(bound, width, reserved, mask, uncheckedList, checkedList, hide, false, inverted),
        controlId);
}

CQFRadioBtn* CQFDialogImpl::AddRadioButton(void* bound, int width, int32_t value, UINT controlId,
                                           const UINT* disabledList, const UINT* enabledList) {
    return Bind(this, new CQFRadioBtn(bound, width, value, disabledList, enabledList), controlId);
}

CQFFloatEdit* CQFDialogImpl::AddFloatEditSimple(float* bound, UINT controlId, int32_t decimals) {
    return Bind(this, new CQFFloatEdit(bound, decimals), controlId);
}

CQFFloatEdit* CQFDialogImpl::AddFloatEditEx(float* bound, UINT controlId, int32_t decimals, float minimum) {
    return Bind(this, new CQFFloatEdit(bound, decimals, minimum), controlId);
}

// The constructor takes the decimals before the limits, and the two limits are neighbouring
// floats, so a swapped pair would compile silently.
CQFFloatEdit* CQFDialogImpl::AddFloatEdit(float* bound, UINT controlId, int32_t decimals, float minimum,
                                          float maximum, UINT sliderId) {
    return Bind(this, new CQFFloatEdit(bound, decimals, minimum, maximum, sliderId), controlId);
}

CQFLongEdit* CQFDialogImpl::AddLongEdit(int32_t* bound, UINT controlId) {
    return Bind(this, new CQFLongEdit(bound), controlId);
}

CQFLongEdit* CQFDialogImpl::AddLongEdit(int32_t* bound, UINT controlId, int32_t minimum) {
    return Bind(this, new CQFLongEdit(bound, minimum), controlId);
}

CQFLongEdit* CQFDialogImpl::AddLongEdit(int32_t* bound, UINT controlId, int32_t minimum, int32_t maximum,
                                        UINT sliderId) {
    return Bind(this, new CQFLongEdit(bound, minimum, maximum, sliderId), controlId);
}

CQFStringEdit* CQFDialogImpl::AddStringEdit(CString* bound, UINT controlId) {
    return Bind(this, new CQFStringEdit(bound), controlId);
}

CQFUFloatEdit* CQFDialogImpl::AddUnitEdit(int32_t unit, float* bound, UINT controlId, int32_t decimals) {
    return Bind(this, new CQFUFloatEdit(unit, bound, decimals), controlId);
}

// Here the limits come before the decimals, the other way round from AddFloatEdit. As floats and
// integers convert into each other, a call copied from there would still compile.
CQFUFloatEdit* CQFDialogImpl::AddUFloatEdit(int32_t unit, float* bound, UINT controlId, float minimum,
                                            float maximum, int32_t decimals, UINT sliderId) {
    return Bind(this, new CQFUFloatEdit(unit, bound, minimum, maximum, decimals, sliderId), controlId);
}

CQFUFloatEdit* CQFDialogImpl::AddLengthEdit(float* bound, UINT controlId, int32_t lengthVariant) {
    return Bind(this, new CQFUFloatEdit(CQFUFloatEdit::kSystemLength, lengthVariant, bound), controlId);
}

// The unnamed integer is ignored. The limits are -6.2831855 and 6.2831855, one full turn in
// radians either way.
CQFUFloatEdit* CQFDialogImpl::AddAngleEdit(float* bound, UINT controlId, int32_t, UINT sliderId) {
    return Bind(this, new CQFUFloatEdit(CQFUFloatEdit::kSystemAngle, 1, bound, -kOneTurn, kOneTurn, sliderId),
                controlId);
}

// Takes its own limits instead of one turn either way; the unnamed integer is ignored here too.
CQFUFloatEdit* CQFDialogImpl::AddAngleEditEx(float* bound, UINT controlId, float minimum, float maximum,
                                             int32_t, UINT sliderId) {
    return Bind(this, new CQFUFloatEdit(CQFUFloatEdit::kSystemAngle, 1, bound, minimum, maximum, sliderId),
                controlId);
}

// The button is fully set up while it has no window yet; it is attached to the dialog's item
// later, in SubclassControls.
CQFImageButton* CQFDialogImpl::AddImageButton(UINT controlId, UINT normal, UINT pressed, UINT disabled,
                                              UINT focus, UINT alternate) {
    auto* button = new CQFImageButton();
    button->SetParentBackground(true);
    button->SetCentred(true);
    button->LoadImages(normal, pressed, disabled, focus, alternate);
    return Bind(this, button, controlId);
}

// --- The last step of subclassing

void CQFDialogImpl::MakeGripAndStaticWrappers() {
    // An existing grip is kept, so a second call does not build another.
    if (GripsAllowed() && !grip_ && templateId_ != 0 && GripMaker() && m_hWnd) {
        QFToolbarResource resource;
        // The loaded resource serves only as a test: a grip is made when a toolbar resource exists
        // under the dialog template's own id. grip_ owns what the maker returns.
        if (LoadToolbarResource(templateId_, &resource)) grip_.reset(GripMaker()(this));
    }
    // During WM_INITDIALOG the wrapping waits until the handler is over. Statics that the handler
    // attaches to objects of its own are then seen as taken and left alone.
    if (InInitDialog())
        staticsPending_ = true;
    else
        WrapStaticTexts();
}

// Called by CQFDialogBase once the WM_INITDIALOG handler has returned. The flag is cleared first,
// so one postponement leads to one wrapping.
void CQFDialogImpl::OnInitDialogDone() {
    if (!staticsPending_) return;
    staticsPending_ = false;
    WrapStaticTexts();
}

void CQFDialogImpl::WrapStaticTexts() {
    if (!m_hWnd) return;
    DWORD solid = 0;
    // Wrappers are made opaque only over a solid background that equals the button face colour.
    // Red and blue are swapped to match the byte order of GetSysColor, and the mask drops the top
    // byte, which holds no colour.
    const bool opaque = GetSolidBackgroundColor(&solid) &&
                        (SwapRedBlue(solid) & 0x00FFFFFF) == (GetSysColor(COLOR_BTNFACE) & 0x00FFFFFF);
    // Walks the direct children only; each search starts after the child found before.
    for (HWND child = ::FindWindowExA(m_hWnd, nullptr, nullptr, nullptr); child;
         child = ::FindWindowExA(m_hWnd, child, nullptr, nullptr)) {
        // One byte more than the length passed on, so the name stays terminated.
        char className[1025] = {};
        ::GetClassNameA(child, className, 1024);
        const bool isStatic = strcasecmp(className, "Static") == 0;
        // Group boxes belong to the Button class, so the style tells them from push buttons and
        // check boxes. One with a real id is left out, as dialog code may address it by that id.
        const bool isGroupBox = strcasecmp(className, "Button") == 0 &&
                                (::GetWindowLongA(child, GWL_STYLE) & 0xFFFF) == BS_GROUPBOX &&
                                HasNoId(child);
        if (!isStatic && !isGroupBox) continue;
        const bool bound =
            std::any_of(records_.begin(), records_.end(), [child](const ControlRecord& record) {
                return record.control && record.control->m_hWnd == child;
            });
        // A window can be attached to one permanent CWnd at a time, so a static that has one is
        // skipped. This also makes a repeated call harmless for texts wrapped before.
        if (bound || CWnd::FromHandlePermanent(child)) continue;
        auto* wrapper = new CQFStatic(true);
        // A wrapper that could not attach has no window to go with and is deleted at once.
        if (!wrapper->SubclassWindow(child)) {
            delete wrapper;
            continue;
        }
        if (opaque) wrapper->SetOpaque(true);
        staticWrappers_.push_back(wrapper);
    }
}

// --- Focus-bar notifications

namespace {

// The focus bar, item and control kind of a notifying control of the dialog.
struct FocusbarItem {
    CQFToolbar* bar = nullptr;
    int index = -1;
    int32_t kind = 0;
};

// Resolves the window handle in the message's wParam. It must be a live direct child of this
// dialog, and the grip must have an item with the same control id. False means there is nothing to
// update, and the handlers then ignore the notification.
bool FindItem(CQFDialogGripIF* grip, HWND dialog, WPARAM control, FocusbarItem* item) {
    const HWND window = reinterpret_cast<HWND>(control);
    if (!grip || !window || !::IsWindow(window) || ::GetParent(window) != dialog) return false;
    if (!grip->FindButton(static_cast<UINT>(::GetDlgCtrlID(window)), &item->bar, &item->index) || !item->bar)
        return false;
    // A bar that is not a CQFFocusbar gives kind 0, which fails every test against a kind mask.
    auto* focusbar = dynamic_cast<CQFFocusbar*>(item->bar);
    item->kind = focusbar ? focusbar->GetControlKind(item->index) : 0;
    return true;
}

// Reads the flags back first so that the item's other flags survive.
void SetChecked(const FocusbarItem& item, bool checked) {
    const uint32_t flags = item.bar->GetButtonFlags(item.index);
    item.bar->SetButtonFlags(item.index, checked ? flags | kItemChecked : flags & ~kItemChecked);
}

} // namespace

// The item looks pressed while its edit field or combo box has the focus. Items of other kinds are
// left alone.
LRESULT CQFDialogImpl::OnEditFocusChanged(WPARAM control, LPARAM focused) {
    FocusbarItem item;
    if (FindItem(grip_.get(), m_hWnd, control, &item) && (item.kind & kEditOrCombo))
        SetChecked(item, focused != 0);
    return 0;
}

// The kind mask tested there covers edit fields and combo boxes alike, so one handler serves both
// messages.
LRESULT CQFDialogImpl::OnComboBoxFocusChanged(WPARAM control, LPARAM focused) {
    return OnEditFocusChanged(control, focused);
}

LRESULT CQFDialogImpl::OnCheckBoxStatusChanged(WPARAM control, LPARAM state) {
    FocusbarItem item;
    if (!FindItem(grip_.get(), m_hWnd, control, &item) || !(item.kind & kCheckOrRadioKinds)) return 0;
    // Both state bits are cleared first, as they exclude each other. An item at 0x100000 that
    // receives state 1 ends with 0x10000, not with both; a state other than 1 or 2 leaves it
    // unchecked.
    uint32_t flags = item.bar->GetButtonFlags(item.index) & ~(kItemChecked | kItemIndeterminate);
    if (state == 2)
        flags |= kItemIndeterminate;
    else if (state == 1)
        flags |= kItemChecked;
    item.bar->SetButtonFlags(item.index, flags);
    return 0;
}

LRESULT CQFDialogImpl::OnComboBoxChanged(WPARAM control, LPARAM changed) {
    FocusbarItem item;
    // A zero lParam reports no change, so the item's text stays.
    if (!changed || !FindItem(grip_.get(), m_hWnd, control, &item) || !(item.kind & kEditOrCombo)) return 0;
    const HWND combo = reinterpret_cast<HWND>(control);
    const LRESULT selection = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
    std::string text;
    // Without a selection the index is CB_ERR, which is -1. The text then stays empty and clears
    // the item's label.
    if (selection >= 0) {
        const LRESULT length = ::SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(selection), 0);
        if (length >= 0) {
            // The reported length leaves out the terminator that CB_GETLBTEXT writes, hence one
            // byte more: a length of 5 needs 6 bytes.
            text.assign(static_cast<size_t>(length) + 1, '\0');
            ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(selection),
                           reinterpret_cast<LPARAM>(text.data()));
            // Cuts at the terminator, as the reported length may be larger than the text really
            // is.
            text.resize(std::strlen(text.c_str()));
        }
    }
    item.bar->SetButtonTextByIndex(item.index, text.c_str());
    item.bar->Redraw();
    return 0;
}

LRESULT CQFDialogImpl::OnRadioStatusChanged(WPARAM control, LPARAM) {
    FocusbarItem item;
    // The item is checked whatever its kind and whatever the lParam says.
    if (FindItem(grip_.get(), m_hWnd, control, &item)) SetChecked(item, true);
    return 0;
}

LRESULT CQFDialogImpl::OnControlCmdUI(WPARAM, LPARAM) {
    if (grip_) grip_->RefreshSoon();
    return 0;
}
