#include "framework/controls/material/custom_material_dlg.h"

#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "framework/app/qf_winapp.h"
#include "framework/app/system_version.h"
#include "framework/controls/custom_material_list.h"
#include "framework/controls/material/material_pick_button.h"
#include "framework/messages/registered_messages.h"
#include "platform/comctl32/commctrl.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/winapp.h"
#include "platform/user32/menus.h"
#include "platform/win32/modules.h"
#include "platform/win32/resources.h"

#include <cstring>
#include <strings.h>

namespace fm = framework::messages;

namespace {

const UINT kUpdateDisplay = fm::Register(fm::kUpdateDisplay);
const UINT kIAmAMaterialPickButton = fm::Register(fm::kIAmAMaterialPickButton);
const UINT kIAmACustomMaterialDlg = fm::Register(fm::kIAmACustomMaterialDlg);
const UINT kMaterialPickButtonLoaded = fm::Register(fm::kMaterialPickButtonLoaded);

constexpr int kButtonCount = CQFCustomMaterialDlg::kSlots + 1; // the slots and the current button

BOOL CALLBACK CollectWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (::GetMonitorInfoA(monitor, &info)) reinterpret_cast<std::vector<RECT>*>(data)->push_back(info.rcWork);
    return TRUE;
}

// Moves the record's content into the slot record (the strings move with it) and frees the rest.
void MoveRecordInto(MaterialRecord* from, MaterialRecord& to) {
    to = *from;
    std::memset(from, 0, sizeof *from);
    FreeMaterialRecord(&from);
}

} // namespace

BEGIN_MESSAGE_MAP(CQFCustomMaterialDlg, CQFDialogImpl)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_CAPTURECHANGED()
ON_WM_TIMER()
ON_REGISTERED_MESSAGE(kIAmACustomMaterialDlg, OnIAmACustomMaterialDlg)
ON_REGISTERED_MESSAGE(kMaterialPickButtonLoaded, OnButtonLoaded)
ON_COMMAND_EX_RANGE(CQFCustomMaterialDlg::kTakeSlot, CQFCustomMaterialDlg::kMenuClosed, OnMenuCommand)
END_MESSAGE_MAP()

CQFCustomMaterialDlg::CQFCustomMaterialDlg(MaterialRecord* record, CWnd* parent,
                                           CQFMaterialPickButton* opener, int32_t extraKey,
                                           Object_* const* objects, int count, Material_** slot)
    : CQFDialogImpl(kTemplate, parent), parent_(parent), opener_(opener), openerRecord_(record),
      extraKey_(extraKey) {
    m_placementMode = kPlaceTemplate; // the popup places itself below its button
    current_ = AddMaterialPickButton(this, record, kCurrentButton, CQFMaterialPickButton::kSelectorMode,
                                     opener, -1, 0xFFFFFFFFu);
    current_->AttachPreviewObjects(objects, count, slot, true);

    CQFCustomMaterialList* list = GetCustomMaterialList();
    if (list) {
        if (CWinApp* app = AfxGetApp()) {
            const CString conversion = app->GetProfileString("MaterialSelector", "DoConversion", "");
            if (strcasecmp(conversion, "true") == 0) list->ImportIniMaterials();
        }
    }
    if (parent_ && parent_->m_hWnd)
        if (auto* framework = dynamic_cast<CQFDialogImpl*>(GetDialogImplFromWnd(parent_->m_hWnd))) {
            keyControl_ = opener_ && opener_->m_hWnd ? static_cast<uint32_t>(opener_->GetDlgCtrlID()) : 0;
            keyDialog_ = framework->m_nIDHelp;
        }
    keyExtra_ = keyDialog_ || keyControl_ ? static_cast<uint32_t>(extraKey_) : 0;
    const uint32_t keyExtra = keyExtra_;
    if (list && parent_ && parent_->m_hWnd) {
        const HWND first = ::GetParent(parent_->m_hWnd);
        const HWND second = first ? ::GetParent(first) : nullptr;
        if (second) {
            char title[1024] = {};
            ::GetWindowTextA(second, title, sizeof title);
            QFCustomMaterialGroup group = list->FindGroup(keyControl_, keyDialog_, keyExtra);
            group.description = title;
            list->StoreGroup(group);
        }
    }
    for (int i = 0; i < kSlots; ++i) {
        MaterialRecord& slotRecord = slots_[static_cast<size_t>(i)];
        CQFMaterialPickButton* button =
            AddMaterialPickButton(this, &slotRecord, kFirstSlot + static_cast<UINT>(i),
                                  CQFMaterialPickButton::kSelectorMode, nullptr, extraKey_, 0xFFFFFFFFu);
        slotButtons_[static_cast<size_t>(i)] = button;
        button->SetOwningPopup(this);
        button->SetSlotIndex(i);
        button->AttachPreviewObjects(objects, count, slot, false);
        // An empty slot is white.
        slotRecord.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
        if (!list) continue;
        const QFCustomMaterialEntry entry = list->GetEntry(keyControl_, keyDialog_, keyExtra, i);
        button->SetMaterialName(entry.previewName);
        MaterialRecord* loaded = nullptr;
        if (entry.named && !entry.name.IsEmpty()) {
            Material_* material = nullptr;
            if (SUCCEEDED(LoadMaterial(entry.name, &material)) && material) {
                GetMaterialRecord(material, &loaded);
                QVReleaseMaterial(&material);
            }
        } else if (!entry.blob.empty()) {
            MaterialRecordFromBlob(entry.blob.data(), static_cast<DWORD>(entry.blob.size()), &loaded);
        }
        if (loaded) {
            std::memset(&slotRecord, 0, sizeof slotRecord);
            MoveRecordInto(loaded, slotRecord);
            filled_[static_cast<size_t>(i)] = true;
        }
    }
}

CQFCustomMaterialDlg::~CQFCustomMaterialDlg() {
    // A slot the selector or the menu filled while the popup ran holds names too.
    for (MaterialRecord& slot : slots_)
        ClearMaterialRecord(&slot);
}

INT_PTR CQFCustomMaterialDlg::DoModal() {
    modal_ = true;
    const INT_PTR result = CQFDialogImpl::DoModal();
    modal_ = false;
    return result;
}

void CQFCustomMaterialDlg::OnOK() {
    CQFDialogImpl::OnOK();
}

bool CQFCustomMaterialDlg::UpdateControls(bool save, bool quiet) {
    const bool result = CQFDialogImpl::UpdateControls(save, quiet);
    if (parent_ && parent_->m_hWnd)
        if (auto* framework = dynamic_cast<CQFDialogImpl*>(GetDialogImplFromWnd(parent_->m_hWnd)))
            framework->UpdateControls(save, quiet);
    return result;
}

int CQFCustomMaterialDlg::OnCreate(CREATESTRUCTA*) {
    if (Default() == -1) return -1;
    EnableToolTips(TRUE);
    return 0;
}

BOOL CQFCustomMaterialDlg::OnInitDialog() {
    CQFDialogImpl::OnInitDialog();
    SetTimer(kEscapeTimer, kEscapePeriodMs, nullptr);
    monitors_.clear();
    ::EnumDisplayMonitors(nullptr, nullptr, &CollectWorkArea, reinterpret_cast<LPARAM>(&monitors_));
    RECT window{};
    GetWindowRect(&window);
    const int width = window.right - window.left, height = window.bottom - window.top;
    int x = anchor_.left, y = anchor_.bottom;
    const POINT corners[4] = {{anchor_.left, anchor_.top},
                              {anchor_.right, anchor_.top},
                              {anchor_.left, anchor_.bottom},
                              {anchor_.right, anchor_.bottom}};
    for (const RECT& work : monitors_) {
        bool holds = false;
        for (const POINT& corner : corners)
            holds = holds || CRect(work).PtInRect(corner);
        if (!holds) continue;
        x = x + width > work.right ? work.right - width : std::max(x, static_cast<int>(work.left));
        y = y + height > work.bottom ? work.bottom - height : std::max(y, static_cast<int>(work.top));
        break;
    }
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (current_) current_->SetOwningPopup(this);
    TakeCapture();
    return TRUE;
}

void CQFCustomMaterialDlg::TakeCapture() {
    keepCapture_ = true;
    if (m_hWnd) SetCapture();
}

void CQFCustomMaterialDlg::DropCapture() {
    keepCapture_ = false;
    ::ReleaseCapture();
}

void CQFCustomMaterialDlg::PrepareForSelector() {
    DropCapture();
    if (m_hWnd) EnableWindow(FALSE);
}

void CQFCustomMaterialDlg::ReturnFromSelector() {
    if (!m_hWnd) return;
    EnableWindow(TRUE);
    TakeCapture();
}

void CQFCustomMaterialDlg::TakeSlotMaterial(const MaterialRecord& slotRecord) {
    if (!openerRecord_) return; // nowhere to write
    ClearMaterialRecord(openerRecord_);
    CopyMaterialRecord(&slotRecord, openerRecord_);
    if (opener_)
        opener_->SetMaterial(true, "");
    else if (parent_ && parent_->m_hWnd)
        parent_->SendMessage(kUpdateDisplay, reinterpret_cast<WPARAM>(this), 0);
}

void CQFCustomMaterialDlg::ClosePopup() {
    if (!m_hWnd) return;
    KillTimer(kEscapeTimer);
    DropCapture();
    AnimateShowWindow(m_hWnd, false, 3, 200);
    // The popup has no OK button, which would block OnOK: the run ends with IDOK directly.
    if (modal_)
        EndDialog(IDOK);
    else
        DestroyWindow();
}

void CQFCustomMaterialDlg::OnPaint() {
    CPaintDC dc(this);
    OnPrintClient(dc.m_hDC, PRF_CLIENT | PRF_CHILDREN | PRF_OWNED);
}

void CQFCustomMaterialDlg::OnTimer(UINT_PTR id) {
    if (id != kEscapeTimer) {
        CQFDialogImpl::OnTimer(id);
        return;
    }
    if (GetCapture() != this) return;
    if (skipCheck_) {
        skipCheck_ = false;
        return;
    }
    if (::GetAsyncKeyState(VK_ESCAPE) & 1) ClosePopup();
}

void CQFCustomMaterialDlg::OnCaptureChanged(CWnd* gaining) {
    if (keepCapture_ && m_hWnd && (!gaining || gaining->m_hWnd != m_hWnd)) SetCapture();
    Default();
}

void CQFCustomMaterialDlg::ForwardToChildrenAt(UINT message, UINT flags, POINT screen) {
    std::vector<HWND> targets;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        RECT r{};
        if (::GetWindowRect(child, &r) && CRect(r).PtInRect(screen)) targets.push_back(child);
    }
    for (HWND child : targets) {
        if (!::IsWindow(child)) continue;
        POINT p = screen;
        ::ScreenToClient(child, &p);
        ::SendMessageA(child, message, flags, MAKELPARAM(p.x, p.y));
        if (!m_hWnd) return; // the popup closed
    }
}

void CQFCustomMaterialDlg::OnLButtonDown(UINT flags, CPoint point) {
    if (menuOpen_) return;
    POINT cursor{};
    ::GetCursorPos(&cursor);
    RECT window{};
    GetWindowRect(&window);
    if (!CRect(window).PtInRect(cursor)) {
        // This very click must not open the popup again through its button.
        if (opener_ && opener_->m_hWnd) opener_->SuppressNextClick();
        ClosePopup();
        return;
    }
    if (allLoaded_) {
        DropCapture();
        ForwardToChildrenAt(WM_LBUTTONDOWN, flags, cursor);
        if (!m_hWnd) return;
        TakeCapture();
    }
    CQFDialogImpl::OnLButtonDown(flags, point);
}

void CQFCustomMaterialDlg::OnLButtonUp(UINT flags, CPoint point) {
    if (menuOpen_) {
        menuOpen_ = false;
        return;
    }
    if (allLoaded_) {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        DropCapture();
        ForwardToChildrenAt(WM_LBUTTONUP, flags, cursor);
        if (!m_hWnd) return;
    }
    TakeCapture();
    CQFDialogImpl::OnLButtonUp(flags, point);
}

void CQFCustomMaterialDlg::OnRButtonDown(UINT flags, CPoint) {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    DropCapture();
    if (allLoaded_) ForwardToChildrenAt(WM_RBUTTONDOWN, flags, cursor);
    if (!m_hWnd) return;
    TakeCapture();
    Default();
}

void CQFCustomMaterialDlg::OnRButtonUp(UINT, CPoint) {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    DropCapture();
    if (allLoaded_) {
        for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            RECT r{};
            if (!::GetWindowRect(child, &r) || !CRect(r).PtInRect(cursor)) continue;
            if (::SendMessageA(child, kIAmAMaterialPickButton, 0, 0) != kQFMaterialPickButtonAnswer) continue;
            auto* button = dynamic_cast<CQFMaterialPickButton*>(CWnd::FromHandlePermanent(child));
            if (!button) continue;
            menuTarget_ = button;
            if (button->SlotIndex() == -1) continue; // the current material has no menu
            CMenu menu;
            if (menu.LoadMenu(kMenu)) {
                if (HMENU sub = ::GetSubMenu(menu.m_hMenu, 1)) {
                    menuOpen_ = true;
                    ::TrackPopupMenu(sub, TPM_LEFTBUTTON, cursor.x, cursor.y, 0, m_hWnd, nullptr);
                }
                menu.DestroyMenu();
            }
            break;
        }
    }
    if (!m_hWnd) return;
    TakeCapture();
    Default();
}

BOOL CQFCustomMaterialDlg::OnMenuCommand(UINT id) {
    if (id == kMenuClosed) {
        menuOpen_ = false;
        return TRUE;
    }
    menuOpen_ = false;
    DropCapture();
    CQFMaterialPickButton* target = menuTarget_;
    if (target && target->SlotIndex() >= 0) {
        if (id == kTakeSlot) {
            target->ClickAction(0, CPoint(1, 1));
        } else if (id == kChooseForSlot) {
            if (target->SlotEdit()) filled_[static_cast<size_t>(target->SlotIndex())] = true;
        } else if (id == kStoreInSlot && openerRecord_ && target->Record()) {
            const auto slot = static_cast<size_t>(target->SlotIndex());
            ClearMaterialRecord(target->Record());
            CopyMaterialRecord(openerRecord_, target->Record());
            filled_[slot] = true;
            target->SetMaterial(true, "");
        }
    }
    if (m_hWnd) TakeCapture();
    return TRUE;
}

LRESULT CQFCustomMaterialDlg::OnIAmACustomMaterialDlg(WPARAM, LPARAM) {
    return 42;
}

LRESULT CQFCustomMaterialDlg::OnButtonLoaded(WPARAM, LPARAM) {
    ++loadedCount_;
    if (loadedCount_ >= kButtonCount && !allLoaded_) {
        allLoaded_ = true;
        if (!HasBehaviour(&CQFMaterialPickButton::kStaticCameraBehaviour)) {
            for (CQFMaterialPickButton* button : slotButtons_)
                if (button) button->StartRotation();
            if (current_) current_->StartRotation();
        }
    }
    return 0;
}

INT_PTR CQFCustomMaterialDlg::OnToolHitTest(CPoint point, TOOLINFO* info) const {
    CRect window;
    GetWindowRect(&window);
    ScreenToClient(&window);
    if (!window.PtInRect(point)) return -1;
    for (int i = 0; i < kButtonCount; ++i) {
        CQFMaterialPickButton* button = i < kSlots ? slotButtons_[static_cast<size_t>(i)] : current_;
        if (!button || !button->m_hWnd) continue;
        CRect rect;
        button->GetWindowRect(&rect);
        ScreenToClient(&rect);
        if (!rect.PtInRect(point)) continue;
        const UINT toolId = kFirstSlot + static_cast<UINT>(i); // 2165 for the current button
        if (info) {
            const UINT textId = i < kSlots ? kSlotTip : kCurrentTip;
            char text[256] = {};
            ::LoadStringA(AfxFindResourceHandle(MAKEINTRESOURCEA(textId / 16 + 1), RT_STRING), textId, text,
                          sizeof text);
            info->lpszText = ::strdup(text);
            info->uFlags = 0x40000000;
            info->rect = rect;
            info->hwnd = m_hWnd;
            info->uId = toolId;
        }
        return toolId;
    }
    return -1;
}
