/*
 * Fills a combo box from the items a derived class supplies, exchanges its selection with a bound
 * value, and switches other dialog controls to match the selected item. Registered messages enter
 * through WindowProc, and the box's own notifications come back through OnChildNotify. A selection
 * change runs listener, connector or parent, then dependents, then a posted message. The list is
 * filled once, on creation or at the first data exchange, and filled_ guards against repeating it.
 * Owner drawing goes through DrawItem, which also renders the picture of the box when it serves as
 * an in-place editor.
 */
#include "framework/controls/qf_combo.h"

#include "engine/scene/imaging/colour_helpers.h"
#include "framework/messages/registered_messages.h"
#include "platform/gdi/font.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/exceptions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace fm = framework::messages;

namespace {

// These numbers come from a call at run time, so they cannot be case labels; WindowProc compares
// them with if before its switch.
const UINT kUpdateData = fm::Register(fm::kUpdateData);
const UINT kSaveOrLoad = fm::Register(fm::kSaveOrLoad);
const UINT kUpdateDisplay = fm::Register(fm::kUpdateDisplay);
const UINT kComboBoxChanged = fm::Register(fm::kComboBoxChanged);
const UINT kComboBoxFocusChanged = fm::Register(fm::kComboBoxFocusChanged);
const UINT kCmdUI = fm::Register(fm::kCmdUI);
const UINT kChildChangingEnable = fm::Register(fm::kChildChangingEnable);
const UINT kWasSubclassed = fm::Register(fm::kWasSubclassed);
const UINT kMoveWithBuddy = fm::Register(fm::kMoveWithBuddy);
const UINT kCreateConnector = fm::Register(fm::kToolbarCreateConnector);

// ARGB with the alpha byte on top, as Gdiplus::Color takes it: an opaque red.
constexpr DWORD kListFrame = 0xFFFF0000;
constexpr int kEditorListRoom = 200;

// Only the first slot counts, because a zero id ends a list.
bool EmptyList(const int32_t* list) {
    return list[0] == 0;
}

} // namespace

IMPLEMENT_DYNAMIC(CQFComboBox, CComboBox)

CQFComboBox::CQFComboBox(const QFComboDependency* dependencies, int followEnable)
    : dependencies_(dependencies), followEnable_(followEnable) {}

// False without a window as well, so callers may ask before creation.
bool CQFComboBox::IsOwnerDrawn() const {
    return m_hWnd && (GetStyle() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
}

// Without force this is a no-op after the first fill, which lets OnUpdateData call it before each
// exchange. The reset drops the selection, so LoadValue must follow AddItems to restore it from
// the bound value. Redrawing is off meanwhile, so the half-built list is not painted.
void CQFComboBox::FillList(bool force) {
    if (filled_ && !force) return;
    if (!m_hWnd) return;
    SendMessage(WM_SETREDRAW, FALSE, 0);
    ResetContent();
    AddItems();
    LoadValue();
    ApplyDependents();
    SendMessage(WM_SETREDRAW, TRUE, 0);
    Invalidate();
    filled_ = true;
    ApplyDependents();
}

// Unlike FillList, this neither loads the bound value nor switches dependents: the box is left
// without a selection unless AddItems makes one.
void CQFComboBox::Refill() {
    if (!m_hWnd) return;
    SendMessage(WM_SETREDRAW, FALSE, 0);
    ResetContent();
    AddItems();
    SendMessage(WM_SETREDRAW, TRUE, 0);
    filled_ = true;
}

void CQFComboBox::Reload() {
    FillList(true);
    if (m_hWnd) Invalidate();
}

void CQFComboBox::ResetContent() {
    if (m_hWnd) SendMessage(CB_RESETCONTENT, 0, 0);
}

int CQFComboBox::AddItem(const char* text, DWORD_PTR data) {
    // The item's data is set only after AddString has returned, yet a variable-height owner-drawn
    // box can ask for measurements during that call. The adding fields hold the text and data for
    // that time; addingText_ is a borrowed pointer, meaningful only while adding_ is true.
    adding_ = true;
    addingText_ = text;
    addingData_ = data;
    const int index = AddString(text);
    // AddString reports failure as a negative number, which must not be used as an item index.
    if (index >= 0) SetItemData(index, data);
    adding_ = false;
    return index;
}

int CQFComboBox::FindItemData(DWORD_PTR data) const {
    // Searching backwards makes the last duplicate win; with an empty list the loop starts at -1
    // and does not run.
    for (int i = GetCount() - 1; i >= 0; --i)
        if (GetItemData(i) == data) return i;
    return -1;
}

// An index of -1 clears the selection. Setting the selection from code raises no CBN_SELCHANGE, so
// OnSelChange does not run and callers must apply the dependents themselves.
void CQFComboBox::SetCurSelIfChanged(int index) {
    if (index == GetCurSel()) return;
    SetCurSel(index);
    Invalidate();
}

// Bit 1 of mode saves instead of loading, bit 2 keeps a failure silent and bit 4 only checks. Mode
// 5 therefore tests whether a save could succeed and shows the message box if not, while mode 7
// does the same without a message. A failed load is reported only by the result 0.
LRESULT CQFComboBox::OnUpdateData(WPARAM mode, LPARAM) {
    // The list must exist first: saving reads the selected item's data and loading looks for the
    // item that carries the value.
    FillList(false);
    bool result;
    if (mode & 1) {
        // SaveValue reads this through IsCheckOnly, so it has to be set before the call and
        // cleared after it, or later saves would write nothing.
        checkOnly_ = (mode & 4) != 0;
        result = SaveValue();
        checkOnly_ = false;
    } else {
        result = LoadValue();
        ApplyDependents();
    }
    if (!result && (mode & 1) && !(mode & 2)) {
        AfxMessageBox(kSelectionRequired, MB_ICONERROR | MB_HELP, kSelectionRequired);
        SetFocus();
    }
    return result ? 1 : 0;
}

// Takes one list of control ids, ended by a zero or by its full length. For the list 1001, -1002,
// 0, enable true enables both controls and also shows 1002; enable false disables both and hides
// 1002.
void CQFComboBox::SwitchList(bool enable, const int32_t* list) {
    if (!list || EmptyList(list) || !m_hWnd) return;
    // With followEnable_ set, a disabled box may still switch controls off but not on. The
    // WM_ENABLE handler runs ApplyDependents again, which makes up for requests dropped here.
    if (enable && followEnable_ && !IsWindowEnabled()) return;
    // A connector that returns true has taken over the whole list, so the dialog's controls are
    // left alone.
    if (connector_ && connector_->SwitchDependencyList(enable, list)) return;
    CWnd* parent = GetParent();
    if (!parent) return;
    for (int i = 0; i < QFComboDependency::kListLength && list[i] != 0; ++i) {
        const int32_t id = list[i];
        HWND control = ::GetDlgItem(parent->m_hWnd, std::abs(id));
        if (!control) continue;
        ::EnableWindow(control, enable);
        if (id < 0) ::ShowWindow(control, enable ? SW_SHOWNA : SW_HIDE);
        // Posted rather than sent, so the parent handles it after the current round of switching.
        parent->PostMessage(kChildChangingEnable, enable ? 1 : 0, reinterpret_cast<LPARAM>(control));
    }
}

void CQFComboBox::OnCreateConnector(CQFTBConnectorFactory* factory) {
    if (factory) connector_ = factory->CreateComboBoxConnector(this);
}

// Entries that are not selected get their enable list switched off and their disable list switched
// on. With no selection this holds for the whole table, since isSelected also requires a valid
// index and a stored value of 0 cannot match by accident.
void CQFComboBox::ApplyDependents() {
    if (!dependencies_ || !m_hWnd) return;
    const int index = GetCurSel();
    const DWORD_PTR data = index >= 0 ? GetItemData(index) : 0;
    const QFComboDependency* selected = nullptr;
    for (const QFComboDependency* entry = dependencies_;
         !EmptyList(entry->enable) || !EmptyList(entry->disable); ++entry) {
        const bool isSelected = index >= 0 && entry->value == data;
        if (isSelected) selected = entry;
        SwitchList(!isSelected, entry->disable);
        SwitchList(isSelected, entry->enable);
    }
    // The selected entry wins over other entries that name the same controls.
    if (selected) {
        // Say entries 1 and 2 both enable control 50 and entry 1 is selected: the loop enables 50
        // for entry 1, then disables it for entry 2. This repeat enables it again.
        SwitchList(false, selected->disable);
        SwitchList(true, selected->enable);
    }
}

// The listener hears of the change in either case; a connector that returns true keeps the message
// from the parent. The parent is called synchronously, so its handler finishes before OnSelChange
// goes on to the dependents.
void CQFComboBox::NotifyChange() {
    if (listener_) listener_->OnComboChanged(this);
    if (connector_ && connector_->OnControlChanged(true)) return;
    if (CWnd* parent = GetParent()) parent->SendMessage(kUpdateDisplay, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

int CQFComboBox::OnSelChange() {
    NotifyChange();
    ApplyDependents();
    OnSelectionChanged();
    if (CWnd* parent = GetParent())
        parent->PostMessage(kComboBoxChanged, reinterpret_cast<WPARAM>(m_hWnd), 1);
    return 0;
}

// Empty texts and the negative length of an invalid index both give false, which MeasureItemWidth
// turns into a width of 0.
bool CQFComboBox::GetItemText(int index, CString& text) {
    const int length = GetLBTextLen(index);
    if (length <= 0) return false;
    GetLBText(index, text);
    return !text.IsEmpty();
}

int CQFComboBox::MeasureItemWidth(HDC dc, int index) {
    CString text;
    if (!GetItemText(index, text)) return 0;
    SIZE size{};
    ::GetTextExtentPoint32A(dc, text, text.GetLength(), &size);
    return size.cx;
}

int CQFComboBox::GetMaxItemWidth() {
    if (!m_hWnd) return 0;
    HDC dc = ::GetDC(m_hWnd);
    // A fresh window DC does not carry the control's font, so it is selected before measuring and
    // the old object is put back before the DC is released.
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT, 0, 0)));
    // Owner-drawn items are measured by the derived class, since their text alone does not tell
    // how wide they are drawn.
    const bool ownerDrawn = UseVariableItemHeight() || IsOwnerDrawn();
    int widest = 0;
    for (int i = 0; i < GetCount(); ++i)
        widest = std::max(widest, ownerDrawn ? MeasureOwnerDrawWidth(dc, i) : MeasureItemWidth(dc, i));
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    return widest;
}

LRESULT CQFComboBox::OnDropDown() {
    if (AutoDropWidth()) {
        const int width = GetMaxItemWidth();
        // The list is only ever widened here: at a dropped width of 120, a widest item of 150 sets
        // 150, while one of 90 changes nothing.
        if (width != 0 && GetDroppedWidth() < width) SetDroppedWidth(static_cast<UINT>(width));
    }
    return 0;
}

LRESULT CQFComboBox::MoveWithBuddy(const RECT* rect, bool repaint) {
    if (!rect || !m_hWnd) return 0;
    CRect own;
    GetWindowRect(&own);
    // The drop-down box keeps its own height, not its buddy's.
    MoveWindow(rect->left, rect->top, rect->right - rect->left, own.Height(), repaint);
    // The message's own number serves as the answer that the move was made; 0 means there was no
    // rectangle or no window.
    return static_cast<LRESULT>(kMoveWithBuddy);
}

// A control that already exists when this object is attached has passed WM_CREATE and
// PreCreateWindow, so the style change and the wrappers are made up for here. Filling waits for
// the first data exchange or an explicit call.
LRESULT CQFComboBox::OnWasSubclassed() {
    if (UseVariableItemHeight() && m_hWnd && (GetStyle() & CBS_OWNERDRAWFIXED))
        ModifyStyle(CBS_OWNERDRAWFIXED, CBS_OWNERDRAWVARIABLE, SWP_FRAMECHANGED);
    CreateWrappers();
    return 1;
}

void CQFComboBox::CreateWrappers() {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (!m_hWnd || !::GetComboBoxInfo(m_hWnd, &info)) return;
    const auto wrap = [](std::unique_ptr<CWnd>& wrapper, CWnd* made, HWND window) {
        // The candidate owns the new object until subclassing succeeds; on failure it is deleted
        // and the member stays null, so a later call can try again.
        std::unique_ptr<CWnd> candidate(made);
        if (candidate && candidate->SubclassWindow(window)) wrapper = std::move(candidate);
    };
    // A drop-down list has no edit field of its own (its item is the box itself).
    if (!editWrapper_ && WantsWrapper(true) && info.hwndItem && info.hwndItem != m_hWnd)
        wrap(editWrapper_, CreateEditWrapper(), info.hwndItem);
    if (!listWrapper_ && WantsWrapper(false) && info.hwndList)
        wrap(listWrapper_, CreateListWrapper(), info.hwndList);
}

// Detaches the wrappers from their windows but keeps the objects, which the unique_ptr members
// delete together with the box.
void CQFComboBox::ReleaseWrappers() {
    for (std::unique_ptr<CWnd>* wrapper : {&editWrapper_, &listWrapper_})
        if (*wrapper && (*wrapper)->m_hWnd) (*wrapper)->UnsubclassWindow();
}

BOOL CQFComboBox::PreCreateWindow(CREATESTRUCTA& cs) {
    // The two owner-draw styles exclude each other, so the fixed bit is cleared as the variable
    // one is set.
    if (UseVariableItemHeight() && (cs.style & CBS_OWNERDRAWFIXED))
        cs.style = (cs.style & ~static_cast<DWORD>(CBS_OWNERDRAWFIXED)) | CBS_OWNERDRAWVARIABLE;
    return CComboBox::PreCreateWindow(cs);
}

void CQFComboBox::PostNcDestroy() {
    CComboBox::PostNcDestroy();
    // This must stay the last statement, as no member may be touched afterwards.
    if (autoDelete_) delete this;
}

void CQFComboBox::MeasureItem(MEASUREITEMSTRUCT* item) {
    if (!item) return;
    LOGFONTA font{};
    HFONT own = m_hWnd ? reinterpret_cast<HFONT>(SendMessage(WM_GETFONT, 0, 0)) : nullptr;
    // Falls back to the icon title font when the box has no window or no font that can be read.
    if (!own || !::GetObjectA(own, sizeof font, &font))
        ::SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof font, &font, 0);
    // lfHeight is negative when it gives a character height, hence the absolute value. With a
    // minimum of 11, a height of -12 gives 16 and one of -8 gives 15.
    item->itemHeight = static_cast<UINT>(std::max(std::abs(font.lfHeight), GetMinItemHeight()) + 4);
    item->itemWidth = 30;
}

void CQFComboBox::DrawItem(DRAWITEMSTRUCT* item) {
    if (!item || !item->hDC) return;
    DWORD text, back;
    // Focus is tested first, so an item both focused and disabled is drawn highlighted.
    if (item->itemState & ODS_FOCUS) {
        text = SysColorToArgb(COLOR_HIGHLIGHTTEXT);
        back = SysColorToArgb(COLOR_HIGHLIGHT);
    } else if (item->itemState & ODS_DISABLED) {
        text = SysColorToArgb(COLOR_GRAYTEXT);
        back = SysColorToArgb(COLOR_BTNFACE);
    } else {
        text = SysColorToArgb(COLOR_WINDOWTEXT);
        back = SysColorToArgb(COLOR_WINDOW);
    }
    RECT rect = item->rcItem;
    {
        Gdiplus::Graphics graphics(item->hDC);
        if (!(item->itemState & ODS_COMBOBOXEDIT) && FrameListItems()) {
            Gdiplus::Pen frame(Gdiplus::Color((item->itemState & ODS_FOCUS) ? text : kListFrame));
            // GDI+ draws the right and bottom edges at x plus width and y plus height, so 1 is
            // taken off: an item 100 wide is framed from 0 to 99, and the fill is then inset to 1
            // up to 99.
            graphics.DrawRectangle(&frame, static_cast<INT>(rect.left), static_cast<INT>(rect.top),
                                   static_cast<INT>(rect.right - rect.left - 1),
                                   static_cast<INT>(rect.bottom - rect.top - 1));
            rect = RECT{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
        }
        Gdiplus::SolidBrush fill{Gdiplus::Color(back)};
        const Gdiplus::Rect area(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        graphics.FillRectangle(&fill, area);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeNone);
        graphics.SetClip(
            Gdiplus::RectF(static_cast<Gdiplus::REAL>(area.X), static_cast<Gdiplus::REAL>(area.Y),
                           static_cast<Gdiplus::REAL>(area.Width), static_cast<Gdiplus::REAL>(area.Height)));
        // An itemID of -1 means there is no item, as in a box without a selection; then only the
        // background is drawn.
        if (static_cast<int>(item->itemID) != -1) DrawItemContent(graphics, rect, text, back, *item);
    }
    if (static_cast<int>(item->itemID) != -1) {
        const auto toColorRef = [](DWORD argb) {
            // ARGB keeps red in the high colour byte and COLORREF in the low one: 0xFFFF0000
            // becomes 0x000000FF.
            return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
        };
        DrawItemText(rect, toColorRef(text), toColorRef(back), *item);
    }
}

BOOL CQFComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND) {
        if (HIWORD(wParam) == CBN_SELCHANGE) {
            OnSelChange();
            // FALSE lets the parent receive the notification as well.
            return FALSE;
        }
        if (HIWORD(wParam) == CBN_DROPDOWN) {
            OnDropDown();
            return FALSE;
        }
    }
    return CComboBox::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CQFComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kUpdateData) return OnUpdateData(wParam, lParam);
    if (message == kSaveOrLoad) {
        auto* text = reinterpret_cast<CString*>(lParam);
        if (text) {
            if (wParam & 1) {
                // The position of the item is stored, not its data, so the text only fits a list
                // filled in the same order. On loading, text that is not a number reads as 0 and
                // selects the first item.
                text->Format("%d", GetCurSel());
            } else {
                SetCurSel(std::atoi(static_cast<LPCSTR>(*text)));
                ApplyDependents();
            }
        }
        return 1;
    }
    if (message == kWasSubclassed) return OnWasSubclassed();
    if (message == kCreateConnector) {
        OnCreateConnector(reinterpret_cast<CQFTBConnectorFactory*>(wParam));
        return 0;
    }
    if (message == kMoveWithBuddy) return MoveWithBuddy(reinterpret_cast<const RECT*>(wParam), lParam != 0);
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CComboBox::WindowProc(message, wParam, lParam);
        // A result of -1 refuses creation, so nothing may be built on the window.
        if (result == -1) return result;
        CreateWrappers();
        FillList(false);
        return 0;
    }
    case WM_DESTROY:
        // The wrappers must let go of their windows while these still exist.
        ReleaseWrappers();
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        const LRESULT result = CComboBox::WindowProc(message, wParam, lParam);
        // Handling the focus change may have destroyed the window, so the handle is tested again
        // before the parent is sought.
        if (CWnd* parent = m_hWnd ? GetParent() : nullptr)
            parent->PostMessage(kComboBoxFocusChanged, reinterpret_cast<WPARAM>(m_hWnd),
                                message == WM_SETFOCUS);
        return result;
    }
    case WM_ENABLE: {
        const LRESULT result = CComboBox::WindowProc(message, wParam, lParam);
        if (CWnd* parent = GetParent()) parent->PostMessage(kCmdUI, reinterpret_cast<WPARAM>(m_hWnd), 0);
        if (followEnable_) ApplyDependents();
        return result;
    }
    case WM_MOUSEMOVE:
        // The flag limits the prompt and the tracking request to the first move after entry;
        // WM_MOUSELEAVE arrives once per request and clears it.
        if (!mouseInside_) {
            mouseInside_ = true;
            if (const int id = GetDlgCtrlID()) {
                TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
                ::TrackMouseEvent(&track);
                ShowStatusPrompt(m_hWnd, static_cast<UINT>(id));
            }
        }
        break;
    case WM_MOUSELEAVE:
        mouseInside_ = false;
        ResetStatusPrompt(m_hWnd);
        return 0;
    default:
        break;
    }
    return CComboBox::WindowProc(message, wParam, lParam);
}

bool CQFComboBox::CreateEditor(CWnd* parent, DWORD style, const RECT& rect, UINT controlId) {
    if (!parent || !Create(style | editorStyle_ | WS_VSCROLL, rect, parent, controlId)) return false;
    SetFont(parent->GetFont(), TRUE);
    return true;
}

bool CQFComboBox::GetEditorText(CString& text) {
    text.Empty();
    // An owner-drawn box is shown through GetEditorImage instead. Without a selection the text is
    // empty and the call still succeeds.
    if (IsOwnerDrawn()) return false;
    const int index = GetCurSel();
    if (index >= 0) GetLBText(index, text);
    return true;
}

bool CQFComboBox::GetEditorImage(int width, int height, int enabled, Gdiplus::Bitmap** bitmap) {
    if (!bitmap) return false;
    *bitmap = nullptr;
    if (!IsOwnerDrawn() || width <= 0 || height <= 0) return false;
    auto* picture = new Gdiplus::Bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(picture);
        HDC dc = graphics.GetHDC();
        if (dc) {
            DRAWITEMSTRUCT item{};
            item.CtlType = ODT_COMBOBOX;
            // No selection becomes an itemID of -1, for which DrawItem paints the background
            // alone.
            item.itemID = static_cast<UINT>(GetCurSel());
            item.itemAction = ODA_DRAWENTIRE;
            item.itemState = enabled ? 0 : ODS_DISABLED;
            item.hwndItem = m_hWnd;
            item.hDC = dc;
            item.rcItem = RECT{0, 0, width, height};
            if (static_cast<int>(item.itemID) >= 0)
                item.itemData = GetItemData(static_cast<int>(item.itemID));
            DrawItem(&item);
            graphics.ReleaseHDC(dc);
        }
    }
    *bitmap = picture;
    return true;
}

bool CQFComboBox::AdjustEditorRect(RECT& rect, int) {
    // A combo box's window height includes its drop-down list, so a cell 20 high gives a box 220
    // high that shows as one line until dropped.
    rect.bottom += kEditorListRoom;
    return true;
}

bool CQFComboBox::ActivateEditor() {
    ShowDropDown(TRUE);
    return true;
}
