/*
 * Extends the MFC list view with row dragging, painting over an ancestor's background, image lists
 * with overlays, and rows whose lParam points to a CListViewItem. Creation or subclassing leads to
 * one shared set-up step, after which reflected notifications and raw messages are turned into
 * hook calls that the item view passes on to the row's item object. A drag starts from the list's
 * begin-drag notification, copies the row into draggedRow_, follows the captured mouse and ends in
 * EndRowDrag, which the other exits also use. While it runs, the view and the application's drag
 * manager talk through a CDragClient that forwards to the view. Selection, ticking and label
 * editing reach the item through the pointer stored in the row, so that pointer must stay valid as
 * long as the row exists.
 */
#include "framework/views/list_views.h"

#include "framework/views/view_background.h"

#include "engine/scene/imaging/colour_helpers.h"
#include "framework/app/qf_winapp.h"
#include "framework/app/system_version.h"
#include "framework/controls/toolbar/user_chunk_clients.h"
#include "framework/dialogs/dialog_container.h"
#include "framework/messages/registered_messages.h"
#include "platform/gdi/gdi.h"
#include "platform/user32/user32.h"

#include <algorithm>
#include <vector>

namespace fm = framework::messages;
using framework::views::kDeleteItemCommand;
using framework::views::kToggleViewModeCommand;

namespace {

// The message maps below store the addresses of these variables and not their values, because
// ON_REGISTERED_MESSAGE reads the id when a message is dispatched. They must therefore be
// variables with static lifetime.
const UINT kWasSubclassed = fm::Register(fm::kWasSubclassed);
const UINT kIgnoreAccels = fm::Register(fm::kIgnoreAccels);
const UINT kMayITakeFocus = fm::Register(fm::kMayITakeYourKeyboardFocus);
const UINT kUpdateData = fm::Register(fm::kUpdateData);
const UINT kBandGetBandId = fm::Register(fm::kBandGetBandId);

constexpr LRESULT kIgnoreAccelsAnswer = 123;
// A state image index sits in bits 12 to 15 of an item's state, so index 1 reads as 0x1000 and
// index 2 as 0x2000.
constexpr UINT kStateImageBits = 0xF000;

// One value for the whole process: a change through CQFListViewOptions::Set is seen by every list
// view that asks ProcessFlag.
BYTE gListViewOption = 1;

// The box of width x height centred in the cell, reduced to the picture's aspect ratio.
Gdiplus::Rect FitBox(int cellW, int cellH, int width, int height, int pictureW, int pictureH) {
    // Centring comes first: a 60 x 40 box in a 100 x 100 cell starts at x = 20, y = 30. The aspect
    // step is skipped for a picture with no width or height, which has no ratio to keep.
    int x = (cellW - width) / 2, y = (cellH - height) / 2, w = width, h = height;
    if (pictureW > 0 && pictureH > 0) FitRectToAspect(x, y, w, h, pictureW, pictureH, true);
    return {x, y, w, h};
}

} // namespace

// --- CDragClient

bool CDragClient::CanDropOn(CWnd* target, int x, int y) {
    // These methods hold no drag state and pass each question to the view, so one client object
    // can serve one drag after another.
    return view_->CanDrop(target, x, y);
}
bool CDragClient::DragOverTarget(CWnd* target, int x, int y) {
    return view_->DragOverTarget(target, x, y);
}
bool CDragClient::DropOnTarget(CWnd* target, int x, int y) {
    return view_->DropOnTarget(target, x, y);
}
bool CDragClient::SetDropCursor(CWnd* target, int x, int y) {
    return view_->SetDragCursor(target, x, y);
}
uintptr_t CDragClient::GetDragData1() {
    return view_->GetDragData1();
}
uintptr_t CDragClient::GetDragData2() {
    return view_->GetDragData2();
}
bool CDragClient::GetDragMaterial(qornvis::qvhMaterialWrapper* wrapper) {
    return view_->GetDragMaterial(wrapper);
}
void CDragClient::DragName(CString& text) {
    view_->DragName(text);
}
void CDragClient::DragReloadID(CString& text) {
    view_->DragReloadID(text);
}

// --- CExListView

IMPLEMENT_DYNCREATE(CExListView, CListView)

BEGIN_MESSAGE_MAP(CExListView, CListView)
ON_REGISTERED_MESSAGE(kWasSubclassed, OnWasSubclassed)
ON_WM_CREATE()
ON_NOTIFY_REFLECT(LVN_BEGINDRAG, OnBeginDragReflect)
ON_NOTIFY_REFLECT(NM_KILLFOCUS, OnEndDragReflect)
ON_NOTIFY_REFLECT(NM_RELEASEDCAPTURE, OnEndDragReflect)
ON_MESSAGE(WM_KILLFOCUS, OnEndWithoutDropMessage)
ON_MESSAGE(WM_CANCELMODE, OnEndWithoutDropMessage)
ON_MESSAGE(WM_LBUTTONUP, OnLButtonUpMessage)
ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveMessage)
ON_MESSAGE(WM_RBUTTONDOWN, OnRightButtonMessage)
ON_MESSAGE(WM_RBUTTONUP, OnRightButtonMessage)
ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChangedMessage)
ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, OnItemChangedReflect)
ON_NOTIFY_REFLECT(LVN_ITEMACTIVATE, OnItemActivateReflect)
ON_NOTIFY_REFLECT(NM_DBLCLK, OnDoubleClickReflect)
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDrawReflect)
ON_MESSAGE(WM_ERASEBKGND, OnEraseBackgroundMessage)
ON_MESSAGE(WM_PAINT, OnPaintMessage)
ON_MESSAGE(WM_PRINTCLIENT, OnPrintClientMessage)
ON_MESSAGE(WM_VSCROLL, OnVScrollMessage)
ON_MESSAGE(WM_SIZE, OnSizeMessage)
ON_MESSAGE(WM_CONTEXTMENU, OnContextMenuMessage)
ON_MESSAGE(WM_DESTROY, OnDestroyMessage)
ON_REGISTERED_MESSAGE(kIgnoreAccels, OnIgnoreAccelsMessage)
ON_REGISTERED_MESSAGE(kMayITakeFocus, OnMayITakeFocus)
END_MESSAGE_MAP()

CExListView::CExListView()
    : CExListView(0, 0, 0, 0, GetThumbnailSize(true), ILC_COLOR32, false, CSize(24, 24), ILC_COLOR32, false) {
}

// LVS_SHAREIMAGELISTS is put in both the style and its mask, so it is set whatever the caller
// passes. Without it the control would destroy the image lists on its own destruction, although
// largeList_ and smallList_ own them.
CExListView::CExListView(DWORD style, DWORD styleMask, DWORD exStyle, DWORD exStyleMask, CSize largeSize,
                         UINT largeColour, bool largeMask, CSize smallSize, UINT smallColour, bool smallMask)
    : largeSize_(largeSize), smallSize_(smallSize), largeFlags_(largeColour | (largeMask ? ILC_MASK : 0)),
      smallFlags_(smallColour | (smallMask ? ILC_MASK : 0)), exStyle_(exStyle), exStyleMask_(exStyleMask),
      style_(style | LVS_SHAREIMAGELISTS), styleMask_(styleMask | LVS_SHAREIMAGELISTS) {
    m_dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_BORDER;
}

// The window may already be gone here, so this only undoes the process-wide image list drag state.
// Leaving the drag comes before ending it, the reverse of how DragMove and BeginRowDrag set it up.
CExListView::~CExListView() {
    if (dragImageShown_) ImageList_DragLeave(nullptr);
    if (dragImageList_) ImageList_EndDrag();
}

BOOL CExListView::PreCreateWindow(CREATESTRUCTA& cs) {
    if (!CListView::PreCreateWindow(cs)) return FALSE;
    if (!HasColumnHeader()) cs.style |= LVS_NOCOLUMNHEADER;
    // Bits inside styleMask_ come from style_ and the others keep the creator's value. With
    // cs.style 0x5, mask 0x3 and style_ 0x2 the result is 0x4 | 0x2 = 0x6.
    if (styleMask_ != 0) cs.style = (cs.style & ~styleMask_) | (style_ & styleMask_);
    return TRUE;
}

int CExListView::OnCreate(LPCREATESTRUCTA cs) {
    if (CListView::OnCreate(cs) == -1) return -1;
    Initialize();
    return 0;
}

// A control that is attached to after its creation gets no WM_CREATE through this class, so this
// message leads it to the same set-up.
LRESULT CExListView::OnWasSubclassed(WPARAM, LPARAM) {
    Initialize();
    return 1;
}

// Both entry points may reach this for one window, so initialized_ lets the work run once. Without
// a window nothing is marked as done, and a later call can still do the set-up.
void CExListView::Initialize() {
    if (initialized_ || !m_hWnd) return;
    initialized_ = true;
    CListCtrl& list = GetListCtrl();
    // The masked style is applied again here because a subclassed window did not pass through
    // PreCreateWindow.
    DWORD style = static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE));
    style = (style & ~styleMask_) | (style_ & styleMask_);
    // A header switched off explicitly through style_ and its mask stays off. In the other cases
    // HasColumnHeader decides, even if the creator's style said otherwise.
    if (!(style_ & styleMask_ & LVS_NOCOLUMNHEADER)) {
        if (HasColumnHeader())
            style &= ~LVS_NOCOLUMNHEADER;
        else
            style |= LVS_NOCOLUMNHEADER;
    }
    ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(style));
    // With an empty mask the extended style is left alone, double buffering included. With a mask,
    // exStyle_ is added in full, so it should hold no bits outside the mask.
    if (exStyleMask_ != 0)
        list.SetExtendedStyle((list.GetExtendedStyle() & ~exStyleMask_) | exStyle_ | LVS_EX_DOUBLEBUFFER);
    // The lists must exist before they are assigned and before overlays are registered in them.
    // UsesImageLists decides whether they are created, AssignImageLists whether the control gets
    // them.
    if (UsesImageLists()) {
        largeList_.Create(largeSize_.cx, largeSize_.cy, largeFlags_, 16, 16);
        smallList_.Create(smallSize_.cx, smallSize_.cy, smallFlags_, 16, 16);
    }
    if (!IsWindowsXPOrLater()) {
        // SetBkImage takes a pointer to non-const characters, so the text lives in a writable
        // array and not in a literal.
        static char url[] = "res://0";
        list.SetBkImage(url);
    }
    if (AssignImageLists()) {
        list.SetImageList(&largeList_, LVSIL_NORMAL);
        list.SetImageList(&smallList_, LVSIL_SMALL);
        if (GetOverlayImages(overlays_, overlayInLarge_, overlayInSmall_)) {
            // Slots count from 0 but overlay indexes in an image list count from 1, so slot 0
            // becomes overlay 1 and slot 3 overlay 4. A slot holding -1 is free.
            for (int n = 0; n < 4; ++n) {
                if (overlays_[n] == -1) continue;
                if (overlayInLarge_) largeList_.SetOverlayImage(overlays_[n], n + 1);
                if (overlayInSmall_) smallList_.SetOverlayImage(overlays_[n], n + 1);
            }
        }
    }
    InsertColumns();
}

BOOL CExListView::DeleteAllItems() {
    return static_cast<BOOL>(::SendMessageA(m_hWnd, LVM_DELETEALLITEMS, 0, 0));
}

void CExListView::ApplyIconSpacing() {
    int cx = 0, cy = 0;
    GetIconSpacing(cx, cy);
    GetListCtrl().SetIconSpacing(cx, cy);
}

// Writes only to rows whose selection differs, so the others cause no change notification. With
// row 1 selected and row = 2, just rows 1 and 2 are touched. A row of -1 matches nothing and
// clears the selection.
void CExListView::SelectOnly(int row) {
    CListCtrl& list = GetListCtrl();
    const int count = list.GetItemCount();
    for (int i = 0; i < count; ++i) {
        const UINT want = i == row ? LVIS_SELECTED : 0;
        if ((list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) != want)
            list.SetItemState(i, want, LVIS_SELECTED);
    }
}

// The height leaves room for two lines of text in the control's font. With 96 x 96 icons and a
// text height of 13 the spacing is 116 by 96 + 26 + 5 = 127. If no device context is available the
// text height counts as 0.
void CExListView::GetIconSpacing(int& cx, int& cy) {
    cx = largeSize_.cx + 20;
    int text = 0;
    if (HDC dc = ::GetDC(m_hWnd)) {
        HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
        HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
        SIZE size{};
        if (::GetTextExtentPoint32A(dc, "M", 1, &size)) text = size.cy;
        // The control's font must be out of the device context before the context is released.
        if (old) ::SelectObject(dc, old);
        ::ReleaseDC(m_hWnd, dc);
    }
    cy = largeSize_.cy + 2 * text + 5;
}

// With fewer than two items there is nothing to rearrange, the same limit that CanBeginDrag uses.
// The 32-bit message takes the point by address, where the older one packs it into two 16-bit
// halves.
void CExListView::DropOnSelf(int x, int y) {
    CListCtrl& list = GetListCtrl();
    if (list.GetItemCount() < 2) return;
    POINT at{x, y};
    ::SendMessageA(m_hWnd, LVM_SETITEMPOSITION32, static_cast<WPARAM>(draggedRow_.iItem),
                   reinterpret_cast<LPARAM>(&at));
}

bool CExListView::SetDragCursor(CWnd* target, int x, int y) {
    ::SetCursor(::LoadCursorA(nullptr, CanDrop(target, x, y) ? IDC_ARROW : IDC_NO));
    // True tells the caller that the cursor has been set, also when it is the refusing one.
    return true;
}

BYTE CQFListViewOptions::Get() {
    return gListViewOption;
}

void CQFListViewOptions::Set(BYTE value) {
    gListViewOption = value;
}

bool CExListView::ProcessFlag() {
    return CQFListViewOptions::Get() != 0;
}

// Returns the new index in the chosen list, or -1 if nothing was added. The unnamed flag has no
// effect. A width or height of 0 means the full cell, and the picture is fitted into that box with
// its proportions kept.
int CExListView::AddImage(bool large, Gdiplus::Image* picture, Gdiplus::ARGB background, bool, int width,
                          int height) {
    if (!picture || !UsesImageLists()) return -1;
    CImageList& target = large ? largeList_ : smallList_;
    const CSize cell = large ? largeSize_ : smallSize_;
    if (cell.cx <= 0 || cell.cy <= 0 || !target.GetSafeHandle()) return -1;
    if (width == 0) width = cell.cx;
    if (height == 0) height = cell.cy;
    const Gdiplus::Rect box = FitBox(cell.cx, cell.cy, width, height, static_cast<int>(picture->GetWidth()),
                                     static_cast<int>(picture->GetHeight()));
    if (IsWindowsXPOrLater()) {
        // The ARGB cell keeps its transparency in a 32-bit list. A picture that already is such a
        // cell goes in as it is: drawing it onto a clear cell would only copy it.
        auto* ready = dynamic_cast<Gdiplus::Bitmap*>(picture);
        // The shortcut holds only if format, size and target box all match the cell exactly. A
        // 32-bit picture that was asked for in a smaller box still has to be drawn.
        const bool asItIs = ready && ready->GetPixelFormat() == Gdiplus::PixelFormat32bppARGB &&
                            static_cast<int>(ready->GetWidth()) == cell.cx &&
                            static_cast<int>(ready->GetHeight()) == cell.cy && box.X == 0 && box.Y == 0 &&
                            box.Width == cell.cx && box.Height == cell.cy;
        // When the picture is used directly this bitmap is not needed, and a 1 x 1 size keeps its
        // cost down.
        Gdiplus::Bitmap cellPicture(asItIs ? 1 : cell.cx, asItIs ? 1 : cell.cy,
                                    Gdiplus::PixelFormat32bppARGB);
        // The block ends the Graphics object before the bitmap's pixels are read below.
        if (!asItIs) {
            Gdiplus::Graphics graphics(&cellPicture);
            graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
            graphics.DrawImage(picture, box);
        }
        HBITMAP bitmap = nullptr;
        if ((asItIs ? ready : &cellPicture)->GetHBITMAP(Gdiplus::Color(0, 0, 0, 0), &bitmap) != Gdiplus::Ok ||
            !bitmap)
            return -1;
        // The image list copies the pixels, so the bitmap handle made by GetHBITMAP still belongs
        // to this method and is deleted on this path.
        const int index = ImageList_Add(target.GetSafeHandle(), bitmap, nullptr);
        ::DeleteObject(bitmap);
        return index;
    }
    // Here transparency comes from a mask: the cell is filled with the background colour, and
    // every pixel of that colour becomes see-through. A picture that uses the colour itself gets
    // holes there.
    Gdiplus::Bitmap cellPicture(cell.cx, cell.cy, Gdiplus::PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&cellPicture);
        graphics.Clear(Gdiplus::Color(background));
        graphics.DrawImage(picture, box);
    }
    HBITMAP bitmap = nullptr;
    if (cellPicture.GetHBITMAP(Gdiplus::Color(background), &bitmap) != Gdiplus::Ok || !bitmap) return -1;
    // ARGB holds red above blue while COLORREF holds them the other way round, so the bytes are
    // taken out one by one. Background 0xFF102030 gives RGB(0x10, 0x20, 0x30), stored as
    // 0x00302010.
    const COLORREF mask = RGB((background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF);
    const int index = ImageList_AddMasked(target.GetSafeHandle(), bitmap, mask);
    ::DeleteObject(bitmap);
    return index;
}

// The range is tested before the array is read, so a slot number outside 0 to 3 counts as not
// free.
bool CExListView::IsOverlayFree(int n) {
    return n >= 0 && n < 4 && overlays_[n] == -1;
}

// A slot is filled once: a second call for the same n returns false and keeps the first image.
// Image index 0 is refused as well. The same index is registered in each list whose overlay flag
// is set.
bool CExListView::SetOverlayImage(int n, int image) {
    if (n < 0 || n >= 4 || image == 0 || !IsOverlayFree(n)) return false;
    overlays_[n] = image;
    if (overlayInLarge_) largeList_.SetOverlayImage(image, n + 1);
    if (overlayInSmall_) smallList_.SetOverlayImage(image, n + 1);
    return true;
}

// Both pictures must load before either is added, so a missing resource leaves the image lists and
// the slot as they were. The slot takes the index from the large list.
bool CExListView::SetOverlayFromResources(int n, UINT largeResource, UINT smallResource) {
    if (n < 0 || n >= 4 || largeResource == 0 || smallResource == 0 || !IsOverlayFree(n)) return false;
    CQFWinApp* app = GetQFApp();
    if (!app) return false;
    std::unique_ptr<Gdiplus::Image> large(app->LoadImageResource(largeResource));
    std::unique_ptr<Gdiplus::Image> small(app->LoadImageResource(smallResource));
    if (!large || !small) return false;
    const int index = AddImage(true, large.get(), 0xFFFFFFFF, false, 0, 0);
    AddImage(false, small.get(), 0xFFFFFFFF, false, 0, 0);
    if (index < 0) return false;
    overlays_[n] = index;
    largeList_.SetOverlayImage(index, n + 1);
    return true;
}

// A null window means the whole screen, so x and y are screen coordinates. DragEnter runs once per
// showing, and dragImageShown_ pairs it with the DragLeave in DragHide.
void CExListView::DragMove(int x, int y) {
    if (!dragImageList_) return;
    if (!dragImageShown_) {
        ImageList_DragEnter(nullptr, x, y);
        dragImageShown_ = true;
    }
    ImageList_DragMove(x, y);
}

void CExListView::DragHide() {
    if (!dragImageShown_) return;
    ImageList_DragLeave(nullptr);
    dragImageShown_ = false;
}

// Dragging within the list needs at least two items, while dragging to other windows works with a
// single one.
bool CExListView::CanBeginDrag() {
    return dragToOthers_ || (dragOntoItself_ && GetListCtrl().GetItemCount() >= 2);
}

// Returns 1 if a drag has begun and -1 if not. An earlier drag still in progress is cancelled
// first, because draggedRow_ is about to be overwritten.
LRESULT CExListView::BeginRowDrag(NMLISTVIEW* notification) {
    if (!notification || !CanBeginDrag()) return -1;
    EndRowDrag(false);
    draggedRow_ = LVITEMA{};
    draggedRow_.mask = LVIF_IMAGE | LVIF_STATE | LVIF_PARAM;
    draggedRow_.iItem = notification->iItem;
    // All state bits are asked for, since GetItem fills in just those named in stateMask.
    draggedRow_.stateMask = static_cast<UINT>(-1);
    if (!GetListCtrl().GetItem(&draggedRow_) || !CanStartDrag()) return -1;
    // Capture keeps mouse messages coming when the pointer leaves the window. Without it neither
    // the moves nor the button release over another window would reach this view.
    SetCapture();
    dragging_ = true;
    CListCtrl& list = GetListCtrl();
    if (showDragImage_ && list.GetImageList(LVSIL_NORMAL)) {
        CImageList* normal = list.GetImageList(LVSIL_NORMAL);
        RECT icon{};
        list.GetItemRect(draggedRow_.iItem, &icon, LVIR_ICON);
        POINT corner{icon.left, icon.top};
        ::ClientToScreen(m_hWnd, &corner);
        POINT cursor{};
        ::GetCursorPos(&cursor);
        // The hot spot is the pointer's offset from the icon's corner, so the icon stays where it
        // was grabbed. A pointer at (130, 75) and a corner at (120, 60) give (10, 15).
        // dragImageList_ is set only on success, and DragMove does nothing without it.
        if (normal->BeginDrag(draggedRow_.iImage, CPoint(cursor.x - corner.x, cursor.y - corner.y)))
            dragImageList_ = normal;
        dragImageShown_ = false;
    }
    // The client is made on the first drag and kept for later ones, so the manager's pointer to it
    // stays valid for as long as the view keeps it.
    if (!dragClient_) dragClient_.reset(CreateDragClient());
    if (CQFDragManager* manager = GetAppDragManager()) manager->BeginDrag(dragClient_.get());
    return 1;
}

// Returns whether a drop at this screen point would be accepted. overItself and showImage can be
// set even when the answer is false. It depends on dragging_, and EndRowDrag calls it once more
// for the final position.
bool CExListView::OnDragOver(CPoint screen, bool& overItself, bool& showImage) {
    overItself = false;
    showImage = false;
    if (!dragging_) return false;
    CQFDragManager* manager = GetAppDragManager();
    HWND underWindow = ::WindowFromPoint(POINT{screen.x, screen.y});
    CWnd* under = underWindow ? CWnd::FromHandle(underWindow) : nullptr;
    if (!under || !under->m_hWnd) {
        // The manager is told to leave its last target when the pointer is over no window, and
        // likewise below when it returns to this list, so that no target goes on believing it is
        // under the drag.
        if (manager) manager->OnLeaveTarget();
        return false;
    }
    overItself = under->m_hWnd == m_hWnd;
    showImage = ShowDragImageOver(overItself);
    if (overItself) {
        if (manager) manager->OnLeaveTarget();
        if (!dragOntoItself_) return false;
        POINT client = screen;
        ::ScreenToClient(m_hWnd, &client);
        return CanDropOnSelf(CPoint(client.x, client.y));
    }
    if (!dragToOthers_ || !manager) return false;
    return manager->QueryTarget(screen);
}

// During a drag the message is used up here and the control does not see it. Otherwise the control
// handles it first, and then hovering may move the keyboard focus to this list.
void CExListView::HandleMouseMove(WPARAM flags, LPARAM point) {
    if (dragging_) {
        // The coordinates are read as signed values, because with the mouse captured they turn
        // negative to the left of or above the window.
        POINT screen{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
        ::ClientToScreen(m_hWnd, &screen);
        bool overItself = false, showImage = false;
        const bool accepted = OnDragOver(CPoint(screen.x, screen.y), overItself, showImage);
        // A target that refuses the drop hides the image, so the refusing cursor is seen alone.
        if (accepted && showImage)
            DragMove(screen.x, screen.y);
        else
            DragHide();
        if (!accepted)
            ::SetCursor(::LoadCursorA(nullptr, IDC_NO));
        else if (overItself)
            ::SetCursor(::LoadCursorA(nullptr, IDC_HAND));
        else if (CQFDragManager* manager = GetAppDragManager())
            manager->UpdateCursor();
        return;
    }
    Default();
    // Nonzero flags mean a mouse button, Shift or Ctrl is down, and then the focus is left alone.
    if (flags != 0) return;
    HWND focus = ::GetFocus();
    if (focus == m_hWnd) return;
    // The window with the focus is asked first and must answer 1. One that does not know the
    // message normally answers 0 and so keeps the focus. OnMayITakeFocus is the answering side in
    // this class.
    if (!focus || ::SendMessageA(focus, kMayITakeFocus, 0, reinterpret_cast<LPARAM>(m_hWnd)) == 1) SetFocus();
}

LRESULT CExListView::OnMouseMoveMessage(WPARAM wParam, LPARAM lParam) {
    HandleMouseMove(wParam, lParam);
    return 0;
}

// The single exit for a drag, harmless when none is running. With drop set, the target under the
// pointer is judged afresh and the row delivered. Otherwise, or if the target refuses,
// OnDragCancelled runs.
void CExListView::EndRowDrag(bool drop) {
    if (!dragging_) return;
    if (dragImageList_) {
        DragHide();
        ImageList_EndDrag();
        dragImageList_ = nullptr;
    }
    POINT screen{};
    ::GetCursorPos(&screen);
    bool overItself = false, showImage = false;
    // This must come before dragging_ is cleared, since OnDragOver refuses everything once no drag
    // is running.
    const bool accepted = drop && OnDragOver(CPoint(screen.x, screen.y), overItself, showImage);
    // ReleaseCapture sends WM_CAPTURECHANGED before it returns, while dragging_ is still true. The
    // flag stops OnCaptureChangedMessage from ending the drag a second time from inside this call.
    releasingCapture_ = true;
    ::ReleaseCapture();
    releasingCapture_ = false;
    dragging_ = false;
    CQFDragManager* manager = GetAppDragManager();
    if (!accepted) {
        OnDragCancelled();
    } else if (overItself) {
        POINT client = screen;
        ::ScreenToClient(m_hWnd, &client);
        DropOnSelf(client.x, client.y);
    } else if (manager) {
        manager->DropAt(CPoint(screen.x, screen.y));
    }
    // The manager is released after the drop, because DropAt still needs the drag that BeginDrag
    // opened.
    if (manager) manager->EndDrag();
}

LRESULT CExListView::OnLButtonUpMessage(WPARAM, LPARAM) {
    // The drag is finished before the control sees the button release.
    EndRowDrag(true);
    return Default();
}

LRESULT CExListView::OnEndWithoutDropMessage(WPARAM, LPARAM) {
    EndRowDrag(false);
    return Default();
}

void CExListView::OnBeginDragReflect(NMHDR* header, LRESULT* result) {
    *result = BeginRowDrag(reinterpret_cast<NMLISTVIEW*>(header));
}

void CExListView::OnEndDragReflect(NMHDR*, LRESULT* result) {
    EndRowDrag(false);
    *result = 0;
}

// Handles both press and release, told apart by the current message. During a drag they go to the
// manager in screen coordinates and are kept from the control, so its usual right-click handling
// does not run.
LRESULT CExListView::OnRightButtonMessage(WPARAM wParam, LPARAM lParam) {
    const UINT message = GetCurrentMessage()->message;
    CQFDragManager* manager = GetAppDragManager();
    if (!dragging_ || !manager) return Default();
    POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ClientToScreen(m_hWnd, &screen);
    if (message == WM_RBUTTONDOWN)
        manager->OnRightButtonDown(static_cast<UINT>(wParam), CPoint(screen.x, screen.y));
    else
        manager->OnRightButtonUp(static_cast<UINT>(wParam), CPoint(screen.x, screen.y));
    return 0;
}

LRESULT CExListView::OnCaptureChangedMessage(WPARAM, LPARAM lParam) {
    // lParam is the window that gains the capture. Losing it to another window cancels the drag,
    // as the button release might no longer arrive here.
    if (dragging_ && reinterpret_cast<HWND>(lParam) != m_hWnd && !releasingCapture_) EndRowDrag(false);
    return Default();
}

void CExListView::OnItemChanged(NMLISTVIEW* change, LRESULT* result) {
    if (change && (change->uChanged & LVIF_STATE)) {
        // XOR leaves the bits that differ, so a row that was and stays selected calls no hook.
        if ((change->uOldState ^ change->uNewState) & LVIS_SELECTED) {
            if (change->uNewState & LVIS_SELECTED)
                OnItemSelected(change);
            else
                OnItemDeselected(change);
            *result = 1;
        }
        // A tick going from 0x1000 to 0x2000 gives 0x3000, which is not zero, and ticked becomes
        // true. A new row going from 0 to 0x1000 also counts as a change, with ticked false.
        // Without check boxes ticked stays true.
        const UINT changed = (change->uOldState ^ change->uNewState) & kStateImageBits;
        if (changed) {
            bool ticked = true;
            if (GetListCtrl().GetExtendedStyle() & LVS_EX_CHECKBOXES)
                ticked = (change->uNewState & kStateImageBits) != INDEXTOSTATEIMAGEMASK(1);
            OnCheckChanged(change, change->uNewState & kStateImageBits, changed, ticked);
            *result = 1;
        }
    }
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CExListView::OnItemChangedReflect(NMHDR* header, LRESULT* result) {
    *result = 0;
    // The result is set to 0 beforehand because OnItemChanged writes it only when selection or
    // state image changed.
    OnItemChanged(reinterpret_cast<NMLISTVIEW*>(header), result);
}

// Takes the selected row with the lowest index and fills in its state and lParam. False means that
// nothing is selected or the row could not be read, so callers must not use the record then.
bool CExListView::ReadFirstSelected(LVITEMA& row) {
    CListCtrl& list = GetListCtrl();
    const int selected = list.GetNextItem(-1, LVNI_SELECTED);
    if (selected < 0) return false;
    row = LVITEMA{};
    row.mask = LVIF_STATE | LVIF_PARAM;
    row.iItem = selected;
    row.stateMask = static_cast<UINT>(-1);
    return list.GetItem(&row) != FALSE;
}

// Activation also comes from the Enter key, while NM_DBLCLK comes from the mouse alone. A
// double-click can therefore reach both this hook and the double-click one.
void CExListView::OnItemActivateReflect(NMHDR*, LRESULT* result) {
    LVITEMA row{};
    if (!ReadFirstSelected(row)) {
        *result = 0;
        return;
    }
    OnItemActivated(row);
    *result = 1;
}

void CExListView::OnDoubleClickReflect(NMHDR*, LRESULT* result) {
    LVITEMA row{};
    if (ReadFirstSelected(row)) OnItemDoubleClicked(row);
    *result = 1;
}

// Asks for item notifications at the start of painting and for sub-item ones at each item, since
// the two flags share one value. Other stages get the default.
void CExListView::OnCustomDrawReflect(NMHDR* header, LRESULT* result) {
    const auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(header);
    *result = draw->dwDrawStage == CDDS_PREPAINT || draw->dwDrawStage == CDDS_ITEMPREPAINT
                  ? CDRF_NOTIFYITEMDRAW
                  : 0;
}

// Composes the ancestor's background and the control's own drawing off screen, then copies the
// result in one step, which avoids flicker. An empty client area or a null device context is
// skipped.
void CExListView::PaintClient(HDC dc, UINT flags) {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const int width = client.right - client.left, height = client.bottom - client.top;
    if (width <= 0 || height <= 0 || !dc) return;
    const RECT screen = framework::views::ClientOnScreen(m_hWnd);
    Gdiplus::Bitmap canvas(width, height, Gdiplus::PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&canvas);
        framework::views::PaintAncestorBackground(m_hWnd, &graphics, screen, false);
        HDC own = graphics.GetHDC();
        if (own) {
            // This goes straight to the control's own window procedure. Default would repeat the
            // message being handled, and sending WM_PRINTCLIENT to the window would come back to
            // OnPrintClientMessage and recurse.
            DefWindowProc(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(own), flags);
            graphics.ReleaseHDC(own);
        }
    }
    Gdiplus::Graphics target(dc);
    target.DrawImage(&canvas, 0, 0, width, height);
}

LRESULT CExListView::OnPaintMessage(WPARAM, LPARAM) {
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    HWND header = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, LVM_GETHEADER, 0, 0));
    if (header && ::IsWindowVisible(header)) {
        // The header is a child window that paints itself, so its area is cut from the clip region
        // to keep the canvas from covering it.
        RECT r{};
        ::GetWindowRect(header, &r);
        ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&r.left));
        ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&r.right));
        ::ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    }
    PaintClient(dc, PRF_CLIENT);
    ::EndPaint(m_hWnd, &paint);
    return 0;
}

LRESULT CExListView::OnPrintClientMessage(WPARAM wParam, LPARAM lParam) {
    PaintClient(reinterpret_cast<HDC>(wParam), static_cast<UINT>(lParam));
    return 0;
}

// Scrolling moves pixels that include the ancestor's background, which has to stay in place, so
// the whole client area is repainted.
LRESULT CExListView::OnVScrollMessage(WPARAM, LPARAM) {
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return Default();
}

// The background picture depends on the client size and is rebuilt after each resize. If
// PaintAncestorBackground reports no window that painted, the control keeps the background it has.
LRESULT CExListView::OnSizeMessage(WPARAM, LPARAM) {
    const LRESULT answer = Default();
    if (!IsWindowsXPOrLater()) return answer;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const int width = client.right, height = client.bottom;
    if (width <= 0 || height <= 0) return answer;
    Gdiplus::Bitmap canvas(width, height, Gdiplus::PixelFormat32bppARGB);
    HWND painter = nullptr;
    {
        Gdiplus::Graphics graphics(&canvas);
        painter = framework::views::PaintAncestorBackground(m_hWnd, &graphics,
                                                            framework::views::ClientOnScreen(m_hWnd), true);
    }
    if (!painter) return answer;
    HBITMAP bitmap = nullptr;
    if (canvas.GetHBITMAP(Gdiplus::Color(0xFFFFFFFF), &bitmap) == Gdiplus::Ok && bitmap)
        GetListCtrl().SetBkImage(bitmap, TRUE, 0, 0);
    return answer;
}

// The position arrives in screen coordinates, negative on a monitor left of or above the primary
// one. Returning without Default keeps the message from travelling on to the parent.
LRESULT CExListView::OnContextMenuMessage(WPARAM wParam, LPARAM lParam) {
    OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), GET_X_LPARAM(lParam),
                  GET_Y_LPARAM(lParam));
    return 0;
}

// Says yes only for the edit box of a label being edited, so that keys typed there are not taken
// as accelerators. A null window pointer or no open edit box gives 0.
LRESULT CExListView::OnIgnoreAccels(HWND* window) {
    HWND edit = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, LVM_GETEDITCONTROL, 0, 0));
    return window && edit && *window == edit ? kIgnoreAccelsAnswer : 0;
}

// The parameter is an address: only this process's own sends of it are read.
LRESULT CExListView::OnIgnoreAccelsMessage(WPARAM wParam, LPARAM lParam) {
    const UINT message = GetCurrentMessage()->message;
    if (!lParam || !fm::IsSentWithAddresses(message, wParam, lParam)) return OnIgnoreAccels(nullptr);
    return OnIgnoreAccels(reinterpret_cast<HWND*>(lParam));
}

// The image lists are shared (LVS_SHAREIMAGELISTS), so the control leaves the check-box list it
// made itself for the view to free.
LRESULT CExListView::OnDestroyMessage(WPARAM, LPARAM) {
    // A running drag has to end while the window handle still works, because EndRowDrag converts
    // coordinates and releases the capture.
    EndRowDrag(false);
    auto state = reinterpret_cast<HIMAGELIST>(::SendMessageA(m_hWnd, LVM_GETIMAGELIST, LVSIL_STATE, 0));
    if (state) {
        ::SendMessageA(m_hWnd, LVM_SETIMAGELIST, LVSIL_STATE, 0);
        ImageList_Destroy(state);
    }
    return Default();
}

// During a drag the focus must stay here, since losing it ends the drag through WM_KILLFOCUS.
LRESULT CExListView::OnMayITakeFocus(WPARAM, LPARAM) {
    return dragging_ ? 0 : 1;
}

// --- CItemListView

IMPLEMENT_DYNCREATE(CItemListView, CExListView)

BEGIN_MESSAGE_MAP(CItemListView, CExListView)
ON_NOTIFY_REFLECT(LVN_DELETEITEM, OnDeleteItemReflect)
ON_NOTIFY_REFLECT(LVN_DELETEALLITEMS, OnDeleteAllItemsReflect)
ON_NOTIFY_REFLECT(LVN_BEGINLABELEDITA, OnBeginLabelEdit)
ON_NOTIFY_REFLECT(LVN_ENDLABELEDITA, OnEndLabelEdit)
ON_NOTIFY_REFLECT(LVN_GETDISPINFOA, OnGetDispInfo)
ON_REGISTERED_MESSAGE(kUpdateData, OnUpdateData)
ON_COMMAND(kToggleViewModeCommand, ToggleViewMode)
ON_UPDATE_COMMAND_UI(kToggleViewModeCommand, OnUpdateViewMode)
ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveFixed)
END_MESSAGE_MAP()

CItemListView::CItemListView() = default;

CItemListView::CItemListView(DWORD style, DWORD styleMask, DWORD exStyle, DWORD exStyleMask, CSize largeSize,
                             UINT largeColour, bool largeMask, CSize smallSize, UINT smallColour,
                             bool smallMask)
    : CExListView(style, styleMask, exStyle, exStyleMask, largeSize, largeColour, largeMask, smallSize,
                  smallColour, smallMask) {}

CItemListView::~CItemListView() {
    delete toolbarClients_;
}

// This map is searched before the base class's, so mouse moves for item lists enter here and then
// take the same path.
LRESULT CItemListView::OnMouseMoveFixed(WPARAM wParam, LPARAM lParam) {
    HandleMouseMove(wParam, lParam);
    return 0;
}

// Negative rows give null, so the -1 that GetNextItem returns for no selection can be passed in
// directly.
CListViewItem* CItemListView::GetItemAt(int row) {
    if (row < 0 || !m_hWnd) return nullptr;
    LVITEMA record{};
    record.mask = LVIF_PARAM;
    record.iItem = row;
    if (!GetListCtrl().GetItem(&record)) return nullptr;
    return reinterpret_cast<CListViewItem*>(record.lParam);
}

// Searches by the lParam that InsertItem stored, so it finds the row of this very object and not
// one that merely looks equal. Returns -1 if there is none.
int CItemListView::FindItem(CListViewItem* item) {
    if (!item || !m_hWnd) return -1;
    LVFINDINFOA find{};
    find.flags = LVFI_PARAM;
    find.lParam = reinterpret_cast<LPARAM>(item);
    return GetListCtrl().FindItem(&find);
}

CListViewItem* CItemListView::GetSelectedItem() {
    if (!m_hWnd) return nullptr;
    return GetItemAt(GetListCtrl().GetNextItem(-1, LVNI_SELECTED));
}

// Tests each row's full bounds, left and top included, right and bottom excluded, so a point on
// the border of two adjoining rows belongs to one of them.
CListViewItem* CItemListView::ItemFromPoint(CPoint client) {
    CListCtrl& list = GetListCtrl();
    const int count = list.GetItemCount();
    for (int i = 0; i < count; ++i) {
        RECT bounds{};
        if (list.GetItemRect(i, &bounds, LVIR_BOUNDS) && client.x >= bounds.left && client.x < bounds.right &&
            client.y >= bounds.top && client.y < bounds.bottom)
            return GetItemAt(i);
    }
    return nullptr;
}

int CItemListView::FindItemByNode(hierarchy::CHierNodeBase* node) {
    if (!node || !m_hWnd) return -1;
    const int count = GetListCtrl().GetItemCount();
    for (int i = 0; i < count; ++i) {
        CListViewItem* item = GetItemAt(i);
        if (item && item->GetNode() == node) return i;
    }
    return -1;
}

// Compares the 16 bytes as four 32-bit words, copied out so that alignment does not matter. Rows
// without a node or node data are passed over, and the first match wins.
int CItemListView::FindItemById(const GUID& id) {
    uint32_t wanted[4];
    std::memcpy(wanted, &id, sizeof wanted);
    const int count = m_hWnd ? GetListCtrl().GetItemCount() : 0;
    for (int i = 0; i < count; ++i) {
        CListViewItem* item = GetItemAt(i);
        hierarchy::CHierNodeBase* node = item ? item->GetNode() : nullptr;
        if (!node || !node->GetData()) continue;
        GUID guid{};
        node->GetData()->GetGUID(guid);
        uint32_t words[4];
        std::memcpy(words, &guid, sizeof words);
        if (std::equal(words, words + 4, wanted)) return i;
    }
    return -1;
}

// A negative row appends. Returns the row the control chose, which can differ from the one asked
// for, or -1 on failure.
int CItemListView::InsertItem(CListViewItem* item, int row, bool ticked) {
    if (!item || !m_hWnd) return -1;
    // FillItem may point the record at this buffer, so it has to live until the control has taken
    // the record.
    char text[260] = {};
    LVITEMA record{};
    record.iItem = row < 0 ? GetListCtrl().GetItemCount() : row;
    item->FillItem(record, this, text, sizeof text);
    // Set after FillItem, so that the row's lParam is this item whatever FillItem wrote. The other
    // lookups rely on it.
    record.mask |= LVIF_PARAM;
    record.lParam = reinterpret_cast<LPARAM>(item);
    const int inserted = GetListCtrl().InsertItem(&record);
    if (inserted >= 0 && (GetListCtrl().GetExtendedStyle() & LVS_EX_CHECKBOXES))
        GetListCtrl().SetItemState(inserted, INDEXTOSTATEIMAGEMASK(ticked ? 2 : 1), LVIS_STATEIMAGEMASK);
    return inserted;
}

void CItemListView::UpdateSubItem(CListViewItem* item, int column, int row) {
    if (!item || !item->HasSubItem(column) || row < 0) return;
    char text[260] = {};
    LVITEMA record{};
    record.iItem = row;
    // Columns here count from 0 without the main label, which is sub-item 0 to the control, so
    // column 0 is written to sub-item 1.
    record.iSubItem = column + 1;
    item->FillSubItem(record, column, this, text, sizeof text);
    // FillSubItem can change the whole record, so the position is set again before use.
    record.iItem = row;
    record.iSubItem = column + 1;
    GetListCtrl().SetItem(&record);
}

void CItemListView::UpdateItem(CListViewItem* item) {
    const int row = FindItem(item);
    if (row < 0) return;
    char text[260] = {};
    LVITEMA record{};
    record.iItem = row;
    item->FillItem(record, this, text, sizeof text);
    record.iItem = row;
    record.iSubItem = 0;
    // Without this bit SetItem leaves the row's lParam alone, so a refresh cannot cut the link
    // between row and item.
    record.mask &= ~static_cast<UINT>(LVIF_PARAM);
    GetListCtrl().SetItem(&record);
}

void CItemListView::ShowItemMenu(CListViewItem* item, CWnd* window, int x, int y) {
    if (item) item->ShowContextMenu(window ? window->m_hWnd : m_hWnd, x, y);
}

void CItemListView::OnContextMenu(CWnd* window, int x, int y) {
    const int32_t feature = 196;
    if (IsFeatureEnabled(&feature)) return;
    LVHITTESTINFO hit{};
    hit.pt = POINT{x, y};
    ::ScreenToClient(m_hWnd, &hit.pt);
    // The hit test needs client coordinates, while x and y stay in screen coordinates for the
    // menus. A negative row means empty space and opens the background menu.
    const int row = GetListCtrl().HitTest(&hit);
    if (row < 0)
        ShowBackgroundMenu(window, x, y);
    else
        ShowItemMenu(GetItemAt(row), window, x, y);
}

// Asks the item only for the parts named in the mask and joins both answers with OR, so either of
// them can make the result nonzero.
int CItemListView::GetDispInfo(CListViewItem* item, NMLVDISPINFOA* info) {
    if (!item || !info) return 0;
    int answer = 0;
    if (info->item.mask & LVIF_TEXT) answer |= item->GetDispText(info, this);
    if (info->item.mask & LVIF_IMAGE) answer |= item->GetDispImage(info, this);
    return answer;
}

// Selection made by code arrives here too, so SelectOnly also activates the item.
void CItemListView::OnItemSelected(NMLISTVIEW* change) {
    if (CListViewItem* item = change ? reinterpret_cast<CListViewItem*>(change->lParam) : nullptr)
        item->Activate(false);
}

void CItemListView::OnItemDeselected(NMLISTVIEW* change) {
    // The item's hook for a deselected row is empty.
    (void)change;
}

void CItemListView::OnItemDoubleClicked(LVITEMA& row) {
    if (auto* item = reinterpret_cast<CListViewItem*>(row.lParam)) item->Open();
}

void CItemListView::OnItemActivated(LVITEMA& row) {
    if (auto* item = reinterpret_cast<CListViewItem*>(row.lParam)) item->OnDoubleClick();
}

void CItemListView::OnCheckChanged(NMLISTVIEW*, UINT, UINT, bool) {}

namespace {
CListViewItem* Dragged(const CExListView& view) {
    return reinterpret_cast<CListViewItem*>(view.GetDraggedData());
}
} // namespace

bool CItemListView::CanDrop(CWnd* target, int x, int y) {
    CListViewItem* item = Dragged(*this);
    return item && item->CanDropOn(target, x, y);
}

bool CItemListView::DropOnTarget(CWnd* target, int x, int y) {
    // CanDrop is false when there is no dragged item, so the call after && is made on a valid
    // pointer.
    return CanDrop(target, x, y) && Dragged(*this)->DropOn(target, x, y);
}

bool CItemListView::DragOverTarget(CWnd* target, int x, int y) {
    return CanDrop(target, x, y) && Dragged(*this)->DragOverTarget(target, x, y);
}

// The item may set a cursor of its own. If it declines or there is no item, the base class shows
// an arrow or the refusing cursor.
bool CItemListView::SetDragCursor(CWnd* target, int x, int y) {
    CListViewItem* item = Dragged(*this);
    if (item && item->SetDropCursor(target, x, y)) return true;
    return CExListView::SetDragCursor(target, x, y);
}

uintptr_t CItemListView::GetDragData1() {
    CListViewItem* item = Dragged(*this);
    return item ? item->GetDragData1() : 0;
}

uintptr_t CItemListView::GetDragData2() {
    CListViewItem* item = Dragged(*this);
    return item ? item->GetDragData2() : 0;
}

bool CItemListView::GetDragMaterial(qornvis::qvhMaterialWrapper* wrapper) {
    CListViewItem* item = Dragged(*this);
    return item && item->GetDragMaterial(wrapper);
}

void CItemListView::DragName(CString& text) {
    // The text is emptied first, so a missing item does not leave the caller's old text in place.
    text.Empty();
    if (CListViewItem* item = Dragged(*this)) item->GetText(text);
}

void CItemListView::DragReloadID(CString& text) {
    text.Empty();
    if (CListViewItem* item = Dragged(*this)) item->GetDescription(text);
}

// A key of 0 means the band id is looked up. If that gives 0 as well, an existing connection is
// kept; otherwise the old client object is deleted and replaced. The destructor frees the last
// one.
void CItemListView::ConnectToolbar(intptr_t bandKey) {
    if (bandKey == 0) bandKey = GetBandId(this);
    if (bandKey == 0) return;
    delete toolbarClients_;
    toolbarClients_ = new CQFTBCUserChunkClients(bandKey);
    toolbarClients_->AddCommandClient(1, kToggleViewModeCommand, this);
}

BOOL CItemListView::PreTranslateMessage(MSG* message) {
    // The window check leaves Delete to the label's edit box while a name is being typed.
    if (message && message->message == WM_KEYDOWN && message->wParam == VK_DELETE &&
        message->hwnd == m_hWnd) {
        if (CListViewItem* item = GetSelectedItem()) {
            // The key counts as handled once a row is selected, even if the command is disabled.
            // The item is not used after the command, which may have removed it.
            if (item->IsCommandEnabled(kDeleteItemCommand)) item->ExecuteCommand(kDeleteItemCommand);
            return TRUE;
        }
    }
    return CExListView::PreTranslateMessage(message);
}

void CItemListView::OnDeleteItemReflect(NMHDR* header, LRESULT* result) {
    const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
    if (auto* item = reinterpret_cast<CListViewItem*>(change->lParam)) item->OnItemDeleted();
    *result = 0;
}

// Switches to the report view from any other view, and from the report view to icons, so small
// icon and list views go to the report view first. The other style bits are kept.
void CItemListView::ToggleViewMode() {
    const LONG style = ::GetWindowLongA(m_hWnd, GWL_STYLE);
    const LONG view = (style & LVS_TYPEMASK) == LVS_REPORT ? LVS_ICON : LVS_REPORT;
    ::SetWindowLongA(m_hWnd, GWL_STYLE, (style & ~static_cast<LONG>(LVS_TYPEMASK)) | view);
}

void CItemListView::OnUpdateViewMode(CCmdUI* command) {
    if (!command || !m_hWnd) return;
    command->SetCheck((::GetWindowLongA(m_hWnd, GWL_STYLE) & LVS_TYPEMASK) == LVS_ICON ? 1 : 0);
}

// A result of 1 forbids the edit. The row's item is asked first, and the lParam in the
// notification serves if the row gives none.
void CItemListView::OnBeginLabelEdit(NMHDR* info, LRESULT* result) {
    const auto* display = reinterpret_cast<NMLVDISPINFOA*>(info);
    CListViewItem* item = GetItemAt(display->item.iItem);
    if (!item && display->item.lParam) item = reinterpret_cast<CListViewItem*>(display->item.lParam);
    *result = item && item->CanEditLabel() ? 0 : 1;
}

void CItemListView::OnEndLabelEdit(NMHDR* info, LRESULT* result) {
    const auto* display = reinterpret_cast<NMLVDISPINFOA*>(info);
    *result = 0;
    // A null text means the edit was cancelled, and the label stays as it was.
    if (!display->item.pszText) return;
    CListViewItem* item = GetItemAt(display->item.iItem);
    *result = item && item->CanEditLabel() && item->SetLabel(display->item.pszText) ? 1 : 0;
}

void CItemListView::OnGetDispInfo(NMHDR* info, LRESULT* result) {
    auto* display = reinterpret_cast<NMLVDISPINFOA*>(info);
    *result = GetDispInfo(reinterpret_cast<CListViewItem*>(display->item.lParam), display);
}

// Bit 0 of mode saves and bit 1 keeps going after a failure: 0 loads, 1 saves up to the first
// failure, 3 saves every row. Returns 1 if every item asked succeeded.
LRESULT CItemListView::OnUpdateData(WPARAM mode, LPARAM) {
    const bool save = (mode & 1) != 0, keepGoing = (mode & 2) != 0;
    const int count = m_hWnd ? GetListCtrl().GetItemCount() : 0;
    CListViewItem* selected = GetSelectedItem();
    bool all = true;
    CListViewItem* asked = nullptr;
    int askedRow = -1;
    for (int i = 0; i < count; ++i) {
        CListViewItem* item = GetItemAt(i);
        if (!item) continue;
        // The flag works in two directions: on saving it tells the item whether it is selected, on
        // loading the item can set it to ask for the selection. If several ask, the last one wins.
        bool select = save && item == selected;
        const bool ok = item->UpdateData(save, keepGoing, select);
        if (!ok) {
            all = false;
            if (save && !keepGoing) break;
        }
        if (!save && select) {
            asked = item;
            askedRow = i;
        }
    }
    if (!save) {
        // If the item that asked is already the selected one, no selection changes are needed, and
        // EnsureSelection finds a selection and returns.
        if (asked && asked != selected)
            SelectOnly(askedRow);
        else
            EnsureSelection();
    }
    return all ? 1 : 0;
}

// Acts only on a filled list with nothing selected, so it does not override a choice already made.
// A negative default row leaves the list without a selection.
void CItemListView::EnsureSelection() {
    const int32_t feature = 27;
    if (!IsFeatureEnabled(&feature) || !m_hWnd) return;
    CListCtrl& list = GetListCtrl();
    if (list.GetNextItem(-1, LVNI_SELECTED) >= 0 || list.GetItemCount() == 0) return;
    const int row = GetDefaultSelection();
    if (row >= 0) SelectOnly(row);
}
