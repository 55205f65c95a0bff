/*
 * Shows one folder of a node hierarchy as rows of a list control and keeps the rows in step as
 * nodes are added, moved or removed. ShowNode is the centre: it records the history, empties the
 * list, has the constructor object make rows for the folder's children and objects, sorts them and
 * chooses a selection. The folder on display, current_, is shared by the drop handlers, the menu
 * commands and the node notifications. SetPending and ApplyPending put off a showing until the
 * owner is ready. Commands get their state from UpdateViewCommand and are carried out by
 * ExecuteViewCommand.
 */
#include "framework/views/hlist_view.h"

#include "framework/app/qf_winapp.h"
#include "framework/controls/qf_button.h"
#include "framework/controls/toolbar/user_chunk_clients.h"
#include "framework/messages/registered_messages.h"
#include "framework/views/cmd_ui_ex.h"
#include "persistence/container/saver.h"
#include "platform/user32/user32.h"

#include <algorithm>
#include <string>
#include <utility>

namespace fm = framework::messages;
namespace fv = framework::views;
using hierarchy::CHierNodeBase;

namespace {

// The message map stores the addresses of these variables and reads the numbers when a message
// arrives, so they need static storage.
const UINT kTargetOk = fm::Register(fm::kDragViewManagerTargetOk);
const UINT kAddSymbolOk = fm::Register(fm::kDragAddSymbolOk);
const UINT kAddSymbol = fm::Register(fm::kDragAddSymbol);
const UINT kAddSymbol3DOk = fm::Register(fm::kDragAddSymbol3DOk);
const UINT kAddSymbol3D = fm::Register(fm::kDragAddSymbol3D);
const UINT kAddTileOk = fm::Register(fm::kDragAddTileOk);
const UINT kAddTile = fm::Register(fm::kDragAddTile);
const UINT kAddMaterialOk = fm::Register(fm::kDragAddMaterialOk);
const UINT kAddMaterial = fm::Register(fm::kDragAddMaterial);
const UINT kGetConstructor = fm::Register(fm::kDragGetNodeConstructor);

constexpr DWORD kStyle = 0x5000010C; // child, visible, auto-arrange, selection always shown, single
constexpr DWORD kStyleMask = 0x50C4010C;
constexpr DWORD kExStyle = 0x40; // LVS_EX_ONECLICKACTIVATE
constexpr DWORD kExStyleMask = 0x20341;
constexpr UINT kOverlayLarge = 3338;
constexpr UINT kOverlaySmall = 3339;

// A positive edge gives a square picture; zero or less takes the usual large thumbnail size.
CSize LargeSize(int edge) {
    return edge > 0 ? CSize(edge, edge) : GetThumbnailSize(true);
}

bool Feature(int32_t number) {
    return IsFeatureEnabled(&number);
}

// The order of the background menu.
constexpr UINT kMenuCommands[] = {fv::kRootCommand,           fv::kUpCommand,         fv::kNewFolderCommand,
                                  fv::kNewObjectCommand,      fv::kBackCommand,       fv::kForwardCommand,
                                  fv::kToggleViewModeCommand, fv::kFlatModeCommand,   fv::kCommand2224,
                                  fv::kConnectCommand,        fv::kDisconnectCommand, fv::kCommand2241};

// The control hands over the lParam of two rows, which InsertItem set to their items; the third
// value is the view that ShowNode gave to SortItems.
int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM view) {
    return reinterpret_cast<CHListView*>(view)->CompareItems(reinterpret_cast<CListViewItem*>(a),
                                                             reinterpret_cast<CListViewItem*>(b));
}

// Leading and trailing blanks go.
void TrimName(CString& name) {
    std::string text = static_cast<LPCSTR>(name);
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    // For " a b " first is 1 and last is 3, so three characters stay: "a b". A name of blanks
    // alone finds no first character and becomes empty.
    name = first == std::string::npos ? "" : text.substr(first, last - first + 1).c_str();
}

// Puts the earlier cursor back when the scope ends, whichever way it is left.
class WaitCursor {
public:
    WaitCursor() : old_(::SetCursor(::LoadCursorA(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { ::SetCursor(old_); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR old_;
};

} // namespace

// --- CHListViewConnection

CHListViewConnection::~CHListViewConnection() {
    // Matters only for a connection deleted without Close, since Close empties client_ before
    // releasing it.
    if (client_) client_->Release();
}

// The object must come from new and must not be touched after this call. The view is told first,
// so it doesn't keep a pointer to a deleted connection.
void CHListViewConnection::CloseAndDelete() {
    Close(true);
    delete this;
}

void CHListViewConnection::Attach() {
    if (client_) client_->Attach(this);
}

// Both pointers are emptied before the calls go out, so a Close that comes back from the client or
// the view finds nothing left to do. With notify false the view isn't told: Disconnect uses that,
// having dropped its pointer already.
void CHListViewConnection::Close(bool notify) {
    if (CHListViewClient* client = std::exchange(client_, nullptr)) {
        client->OnClosing(notify);
        client->Release();
    }
    if (CHListView* view = std::exchange(view_, nullptr); view && notify) view->OnConnectionClosed();
}

// Items of the framework ignore the connection; the row is only looked up.
void CHListViewConnection::OnNodeActivated(bool, CHierNodeBase* node) {
    if (view_ && client_ && node) view_->FindItemByNode(node);
}

// --- CAskSaveNameDlg

BEGIN_MESSAGE_MAP(CAskSaveNameDlg, CQFDialogImpl)
ON_EN_CHANGE(CAskSaveNameDlg::kNameField, OnNameChanged)
END_MESSAGE_MAP()

CAskSaveNameDlg::CAskSaveNameDlg(CString& name, CWnd* parent)
    : CQFDialogImpl(kTemplate, parent), name_(name) {}

void CAskSaveNameDlg::DoDataExchange(CDataExchange* pDX) {
    CQFDialogImpl::DoDataExchange(pDX);
    DDX_Text(pDX, kNameField, name_);
}

BOOL CAskSaveNameDlg::OnInitDialog() {
    const BOOL answer = CQFDialogImpl::OnInitDialog();
    // Sets the OK button before anything is typed; an empty starting name leaves it disabled.
    OnNameChanged();
    return answer;
}

// OK only while the trimmed name is not empty.
void CAskSaveNameDlg::OnNameChanged() {
    if (!m_hWnd) return;
    // The trimming touches the string alone; the edit field keeps its blanks, so the caret and the
    // typed text aren't disturbed.
    UpdateData(TRUE);
    TrimName(name_);
    if (HWND ok = ::GetDlgItem(m_hWnd, IDOK)) ::EnableWindow(ok, name_.IsEmpty() ? FALSE : TRUE);
}

// --- CHListView

BEGIN_MESSAGE_MAP(CHListView, CItemListView)
ON_REGISTERED_MESSAGE(kTargetOk, OnTargetOk)
ON_REGISTERED_MESSAGE(kAddSymbolOk, OnAddSymbolOk)
ON_REGISTERED_MESSAGE(kAddSymbol, OnAddSymbolMessage)
ON_REGISTERED_MESSAGE(kAddSymbol3DOk, OnAddSymbol3DOk)
ON_REGISTERED_MESSAGE(kAddSymbol3D, OnAddSymbol3DMessage)
ON_REGISTERED_MESSAGE(kAddTileOk, OnAddTileOk)
ON_REGISTERED_MESSAGE(kAddTile, OnAddTileMessage)
ON_REGISTERED_MESSAGE(kAddMaterialOk, OnAddMaterialOk)
ON_REGISTERED_MESSAGE(kAddMaterial, OnAddMaterialMessage)
ON_REGISTERED_MESSAGE(kGetConstructor, OnGetConstructorMessage)
ON_COMMAND(fv::kFlatModeCommand, OnFlatModeCommand)
ON_UPDATE_COMMAND_UI(fv::kFlatModeCommand, OnUpdateFlatMode)
ON_MESSAGE(WM_SIZE, OnSizeList)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()

CHListView::CHListView(CNodeConstrInterface* constructor, bool report, int edge)
    : CItemListView(kStyle | (report ? LVS_REPORT : 0), kStyleMask | (report ? LVS_REPORT : 0), kExStyle,
                    kExStyleMask, LargeSize(edge), ILC_COLOR32, true, CSize(24, 24), ILC_COLOR32, true),
      constructor_(constructor) {
    SetDragOntoItself(false);
    SetDragToOthers(true);
}

CHListView::~CHListView() {
    // The history and the connection go while the view's other members still exist, since closing
    // calls back into the view. The local pointer is needed because that callback may empty
    // connection_ before the delete.
    history_.reset();
    if (IHListViewConnection* connection = connection_) {
        connection->Close(true); // the client hears it; the view forgets the connection
        connection_ = nullptr;
        delete connection;
    }
    constructor_.Reset();
}

// Null when the parent is missing or of another kind, so callers test the result.
CHListViewFrame* CHListView::GetFrame() {
    return dynamic_cast<CHListViewFrame*>(GetParent());
}

void CHListView::Clear() {
    current_.Reset();
    pending_.Reset();
    pendingSelectNode_.Reset();
    lastAdded_ = nullptr;
    DeleteRows();
}

void CHListView::Initialize() {
    CItemListView::Initialize();
    // The pictures present after the base set-up are kept for good, and DeleteRows cuts both lists
    // back to this number. The count is taken from the large list, so the small one is expected to
    // start with as many.
    keptImages_ = largeList_.m_hImageList ? largeList_.GetImageCount() : 0;
}

// Every row adds its picture to both lists; without this the lists would keep the pictures of
// every folder ever shown.
void CHListView::DeleteRows() {
    // The rows go before their pictures, since they refer to them by index. With 1 kept picture
    // and 40 rows added, each list shrinks from 41 to 1; a shorter list is left alone, as
    // SetImageCount would lengthen it.
    DeleteAllItems();
    for (CImageList* list : {&largeList_, &smallList_})
        if (list->m_hImageList && list->GetImageCount() > keptImages_)
            list->SetImageCount(static_cast<UINT>(keptImages_));
}

bool CHListView::GetOverlayImages(int (&overlays)[4], bool& inLarge, bool& inSmall) {
    if (!SetOverlayFromResources(0, kOverlayLarge, kOverlaySmall)) return false;
    overlays[0] = GetOverlay(0);
    inLarge = inSmall = true;
    return true;
}

void CHListView::InsertColumns() {
    CString title;
    platform::mfc::LoadResourceString(fv::kNameColumnText, title);
    // The starting width holds until the first WM_SIZE, when OnSizeList fits the column to the
    // window.
    GetListCtrl().InsertColumn(0, title, LVCFMT_LEFT, 250);
}

void CHListView::ConnectToolbar(intptr_t bandKey) {
    CItemListView::ConnectToolbar(bandKey);
    // The constructor is asked here, so it must be set before the toolbar is connected for the
    // flat mode command to be added.
    if (toolbarClients_ && constructor_ && constructor_->SupportsFlatMode())
        toolbarClients_->AddCommandClient(1, fv::kFlatModeCommand, this);
}

void CHListView::OnUpdateViewMode(CCmdUI* command) {
    // The behaviour is looked up once and remembered, because command updates come again and
    // again.
    if (!behaviour250_) {
        const int32_t behaviour = 250;
        behaviour250_ = HasBehaviour(&behaviour);
    }
    if (*behaviour250_) {
        CHListViewFrame* frame = GetFrame();
        // The command is left untouched. For the probe of AppendViewCommands that means not
        // offered, so the background menu omits it.
        if (!frame || !frame->HasOwnToolbar()) return;
    }
    CItemListView::OnUpdateViewMode(command);
}

// Null when no row is selected, and also when the selected row stands for no node.
CHierNodeBase* CHListView::GetSelectedNode() {
    CListViewItem* item = GetSelectedItem();
    return item ? item->GetNode() : nullptr;
}

// A folder of a thousand objects would otherwise make two thumbnails per row before anything
// shows: while a row is inserted the view takes no pictures, and the row asks for its picture
// when the control first shows it.
int CHListView::InsertItem(CListViewItem* item, int row, bool ticked) {
    // On -1 the item still belongs to the caller, who has to delete it if AutoDelete says so.
    if (!item || !m_hWnd) return -1;
    CListCtrl& list = GetListCtrl();
    char text[260] = {};
    LVITEMA record{};
    // A negative row means at the end.
    record.iItem = row < 0 ? list.GetItemCount() : row;
    deferPictures_ = true;
    item->FillItem(record, this, text, sizeof text);
    deferPictures_ = false;
    // An item that supplied its own image keeps it. The callback index makes the control ask
    // through OnGetDispInfo when it draws the row.
    if (!(record.mask & LVIF_IMAGE)) {
        record.mask |= LVIF_IMAGE;
        record.iImage = I_IMAGECALLBACK;
    }
    record.mask |= LVIF_PARAM;
    record.lParam = reinterpret_cast<LPARAM>(item);
    const int inserted = list.InsertItem(&record);
    // State image 1 is the empty box and 2 the ticked one; without check boxes the ticked argument
    // has no effect.
    if (inserted >= 0 && (list.GetExtendedStyle() & LVS_EX_CHECKBOXES))
        list.SetItemState(inserted, INDEXTOSTATEIMAGEMASK(ticked ? 2 : 1), LVIS_STATEIMAGEMASK);
    return inserted;
}

int CHListView::AddImage(bool large, Gdiplus::Image* picture, Gdiplus::ARGB background, bool ignored,
                         int width, int height) {
    // Set during InsertItem: -1 tells the row that no picture was made, so the work waits for
    // OnGetDispInfo.
    if (deferPictures_) return -1;
    return CItemListView::AddImage(large, picture, background, ignored, width, height);
}

void CHListView::OnGetDispInfo(NMHDR* info, LRESULT* result) {
    auto* display = reinterpret_cast<NMLVDISPINFOA*>(info);
    auto* item = reinterpret_cast<CListViewItem*>(display->item.lParam);
    // The base class answers when there is no item, when no image is asked for, or when
    // GetDispImage returns true.
    if (!item || !(display->item.mask & LVIF_IMAGE) || item->GetDispImage(display, this)) {
        CItemListView::OnGetDispInfo(info, result);
        return;
    }
    // The row's picture, made once: the row keeps the index.
    int image = 0;
    // A picture that can't be made falls back to image 0, and that index is stored too, so the
    // failed attempt isn't repeated at each repaint.
    if (!item->GetItemImage(image, this)) image = 0;
    display->item.iImage = image;
    const int row = FindItem(item);
    if (row >= 0) {
        // Writing the index into the row replaces the callback mark, after which the control no
        // longer asks for this row's image.
        LVITEMA record{};
        record.mask = LVIF_IMAGE;
        record.iItem = row;
        record.iImage = image;
        GetListCtrl().SetItem(&record);
    }
    *result = 1;
}

void CHListView::SetConstructor(CNodeConstrInterface* constructor) {
    constructor_ = constructor;
}

// Takes over the item: one that gets no row is deleted if it allows that. The list in items owns
// nothing; it tells SelectAfterFill which rows it may choose from.
void CHListView::InsertCollected(CListViewItem* item, std::vector<CListViewItem*>& items) {
    if (!item) return;
    if (InsertItem(item, -1, true) < 0) {
        if (item->AutoDelete()) delete item;
        return;
    }
    items.push_back(item);
}

void CHListView::ListFolders(CHierNodeBase* node, std::vector<CListViewItem*>& items) {
    if (!node || !constructor_) return;
    // The children are loaded before the iterators are taken, because loading may change the list
    // they walk.
    node->EnsureChildren();
    for (auto it = node->GetChildrenBegin(); it != node->GetChildrenEnd(); ++it)
        if (!(*it)->IsMarked()) InsertCollected(constructor_->CreateFolderListItem(it->Get()), items);
}

void CHListView::ListObjects(CHierNodeBase* node, std::vector<CListViewItem*>& items) {
    if (!node || !constructor_) return;
    std::vector<CListViewItem*> extra;
    // Leading and trailing rows stay out of items, so SelectAfterFill never picks one as the first
    // selection.
    constructor_->AddLeadingItems(node, extra);
    for (CListViewItem* item : extra)
        if (InsertItem(item, -1, true) < 0 && item && item->AutoDelete()) delete item;
    hierarchy::NodeList objects;
    node->GetObjects(objects);
    for (const auto& object : objects)
        if (!object->IsMarked()) InsertCollected(constructor_->GetObjectListItem(object.Get()), items);
    // Without the clearing, the leading items would be inserted a second time.
    extra.clear();
    constructor_->AddTrailingItems(node, extra);
    for (CListViewItem* item : extra)
        if (InsertItem(item, -1, true) < 0 && item && item->AutoDelete()) delete item;
}

bool CHListView::ShowNode(bool notify, CHierNodeBase* node, bool select, CHierNodeBase* selectNode) {
    // Set even when the folder needs no refill, so that ApplyPending knows the view has been told
    // to show something since SetPending.
    shownSincePending_ = true;
    // A folder already on display is only reselected, and no history entry is made for it.
    if (BeforeShowNode(notify, node, select, selectNode)) return true;
    RecordHistory(notify, node, select, selectNode);
    // Deleting the rows or replacing current_ may drop the last other reference to these nodes, so
    // both are held until the end.
    const hierarchy::CRef<CHierNodeBase> keep(node), keepSelect(selectNode);
    WaitCursor wait;
    DeleteRows();
    lastAdded_ = nullptr;
    current_ = node;
    // A plain request for the pending folder takes over its selection: after SetPending(F, true,
    // X), showing F with select false selects X. This comes after the history entry, which keeps
    // the values as they were passed.
    if (!select && node && node == pending_.Get()) {
        select = pendingSelect_;
        selectNode = pendingSelectNode_.Get();
    }
    std::vector<CListViewItem*> folders, objects;
    if (node && constructor_) {
        if (flat_) {
            // Flat mode climbs to the root and lists the objects of the whole hierarchy, whichever
            // folder was asked for, and no folder rows.
            CHierNodeBase* root = node;
            while (root->GetParent())
                root = root->GetParent();
            hierarchy::NodeList all;
            root->CollectObjects(all);
            for (const auto& object : all)
                if (!object->IsMarked())
                    InsertCollected(constructor_->GetObjectListItem(object.Get()), objects);
        } else {
            // No node data of the system asks for its objects first.
            ListFolders(node, folders);
            ListObjects(node, objects);
        }
    }
    // The selection follows and works with item pointers, not row numbers, so the sorting doesn't
    // upset it.
    if (UsesSorting()) GetListCtrl().SortItems(CompareRows, reinterpret_cast<DWORD_PTR>(this));
    SelectAfterFill(node, folders, objects, select, selectNode);
    return true;
}

// True means the rows on display will do and ShowNode stops. Flat mode, no node or another folder
// answers false and leads to a fill.
bool CHListView::BeforeShowNode(bool notify, CHierNodeBase* node, bool select, CHierNodeBase* selectNode) {
    if (flat_ || !node || node != current_.Get()) return false;
    if (!select && node == pending_.Get()) {
        select = pendingSelect_;
        selectNode = pendingSelectNode_.Get();
    }
    if (selectNode && selectNode == GetSelectedNode()) return true;
    // The first row is the fallback when no node is named or the named one has no row. An empty
    // list gives no item, and the folder is filled again.
    int row = 0;
    if (select && selectNode) {
        const int found = FindItemByNode(selectNode);
        if (found >= 0) row = found;
    }
    CListViewItem* item = GetItemAt(row);
    if (!item) return false;
    SelectItem(item, select);
    if (select) OnNodeActivated(notify, item->GetNode());
    return true;
}

void CHListView::SelectAfterFill(CHierNodeBase*, const std::vector<CListViewItem*>&,
                                 const std::vector<CListViewItem*>& objects, bool select,
                                 CHierNodeBase* selectNode) {
    // Folder rows don't count here: a folder that holds only other folders opens with nothing
    // selected.
    if (objects.empty()) return;
    CListViewItem* chosen = objects.front();
    bool named = false;
    if (select && selectNode && selectNode != chosen->GetNode()) {
        for (CListViewItem* item : objects)
            if (item->GetNode() == selectNode) {
                chosen = item;
                named = true;
                break;
            }
    }
    // In flat mode the first object of the shown folder stands for it, not the hierarchy's first.
    if (flat_ && !named && objects.size() > 1 && chosen->GetNode() &&
        chosen->GetNode()->GetParent() != current_.Get()) {
        for (size_t i = 1; i < objects.size(); ++i) {
            CHierNodeBase* node = objects[i]->GetNode();
            if (node && node->GetParent() == current_.Get()) {
                chosen = objects[i];
                break;
            }
        }
    }
    SelectItem(chosen, select);
}

// Without select the item is merely told; with it the row is also marked in the control, and the
// item is activated only if the control accepted the mark.
void CHListView::SelectItem(CListViewItem* item, bool select) {
    if (!item) return;
    item->Select();
    if (!select) return;
    const int row = FindItem(item);
    if (row >= 0 && GetListCtrl().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED)) item->Activate(false);
}

// Nothing is shown yet. Clearing the flag lets ApplyPending tell whether ShowNode ran in the
// meantime.
void CHListView::SetPending(CHierNodeBase* node, bool select, CHierNodeBase* selectNode) {
    pending_ = node;
    pendingSelect_ = select;
    pendingSelectNode_ = selectNode;
    shownSincePending_ = false;
}

// Returns 1 when the node is on display. If ShowNode already ran since SetPending, nothing is
// filled again and the answer just compares the node with current_.
int CHListView::ApplyPending(CHierNodeBase* node, bool select, CHierNodeBase* selectNode) {
    int answer = node && node == current_.Get() ? 1 : 0;
    if (pending_ && !shownSincePending_) answer = ShowNode(false, node, select, selectNode) ? 1 : 0;
    // Reset only after ShowNode, which reads the pending selection.
    pending_.Reset();
    pendingSelect_ = false;
    pendingSelectNode_.Reset();
    return answer;
}

void CHListView::OnNodeActivated(bool flag, CHierNodeBase* node) {
    RecordActivation(flag, node);
    if (connection_) connection_->OnNodeActivated(flag, node);
}

void CHListView::EnsureSelectionVisible() {
    if (!m_hWnd) return;
    const int row = GetListCtrl().GetNextItem(-1, LVNI_SELECTED);
    // FALSE rules out a partly visible row, so the control scrolls until the whole row shows.
    if (row >= 0) ::SendMessageA(m_hWnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

void CHListView::SetAcceptsSymbols(bool value, bool threeD) {
    (threeD ? accepts3D_ : accepts2D_) = value;
}

bool CHListView::AcceptsSymbols(bool threeD) {
    return threeD ? accepts3D_ : accepts2D_;
}

// Nothing can be added while no folder is shown: the cursor says no.
int32_t CHListView::AcceptsTiles() {
    return current_ ? acceptsTiles_ : 0;
}

bool CHListView::AcceptsMaterials() {
    return current_ && acceptsMaterials_;
}

bool CHListView::AddSymbol(hierarchy::CModelSourceInterface* data, bool threeD) {
    // The message box belongs to this way in; AddSymbolToFolder reports a failure by its result
    // alone.
    if (AddSymbolToFolder(data, threeD, nullptr)) return true;
    AfxMessageBox(fv::kSymbolNotAddedMessage, MB_OK | MB_ICONERROR | MB_HELP, fv::kSymbolNotAddedMessage);
    return false;
}

bool CHListView::AddSymbolToFolder(hierarchy::CModelSourceInterface* data, bool threeD,
                                   CHierNodeBase* folder) {
    if (!AcceptsSymbols(threeD) || !data) return false;
    // No folder given means the one on display, and without that there is nowhere to add.
    if (!folder) folder = current_.Get();
    if (!folder) return false;
    // The node is held by its parent when the parent's objects are listed; the reference here
    // only bridges the moment.
    const hierarchy::CRef<CHierNodeBase> made(folder->CreateObjectFromModel(data, threeD, threeD ? 4 : 0));
    return static_cast<bool>(made);
}

// Asks for a name, lets the dropped data write itself through the folder's saver, and makes a node
// from the resulting bytes. A cancelled dialog returns false, just as a failure does.
bool CHListView::AddDroppedObject(CHLVDropData* data) {
    CHierNodeBase* folder = current_.Get();
    if (!data || !folder || !folder->GetData()) return false;
    CString name;
    CAskSaveNameDlg dialog(name, this);
    if (dialog.DoModal() != IDOK) return false;
    // Closing the dialog with OK reads the field again, blanks included, so the name is trimmed
    // once more before the test.
    TrimName(name);
    if (name.IsEmpty()) return false;
    hierarchy::CHierNodeInterface* nodeData = folder->GetData();
    CQORNSaverInterface* saver = nullptr;
    uint8_t* buffer = nullptr;
    uint32_t size = 0;
    if (!nodeData->OpenSaver(saver) || !saver) return false;
    // Finish runs only after a successful Write, but the saver is closed in both cases.
    const bool written = data->Write(buffer, size, saver) && saver->Finish();
    nodeData->CloseSaver(&saver);
    if (!written) {
        // A failed write may still have left a buffer. It goes back through the data object that
        // allocated it, not through delete.
        if (buffer) data->FreeBuffer(buffer);
        return false;
    }
    const CSize edge = GetThumbnailSize(true);
    Gdiplus::Bitmap* picture = data->GetPicture(edge.cx, edge.cy);
    // The picture and the buffer are freed right after this call, so CreateObject must be done
    // with both when it returns.
    const hierarchy::CRef<CHierNodeBase> made(
        folder->CreateObject(name, name, picture, nullptr, buffer, size, true));
    delete picture;
    if (buffer) data->FreeBuffer(buffer);
    return static_cast<bool>(made);
}

// The drop messages carry an object whose operations the view calls: only this process's own
// senders are heard.
LRESULT CHListView::OnAddSymbolMessage(WPARAM wParam, LPARAM lParam) {
    if (!lParam || !fm::IsSentWithAddresses(kAddSymbol, wParam, lParam)) return 0;
    return AddSymbol(reinterpret_cast<hierarchy::CModelSourceInterface*>(lParam), false) ? 1 : 0;
}

LRESULT CHListView::OnAddSymbol3DMessage(WPARAM wParam, LPARAM lParam) {
    if (!lParam || !fm::IsSentWithAddresses(kAddSymbol3D, wParam, lParam)) return 0;
    return AddSymbol(reinterpret_cast<hierarchy::CModelSourceInterface*>(lParam), true) ? 1 : 0;
}

LRESULT CHListView::OnAddTileMessage(WPARAM wParam, LPARAM lParam) {
    if (!lParam || !fm::IsSentWithAddresses(kAddTile, wParam, lParam)) return 0;
    return AddTile(reinterpret_cast<CHLVDropData*>(lParam)) ? 1 : 0;
}

LRESULT CHListView::OnAddMaterialMessage(WPARAM wParam, LPARAM lParam) {
    if (!lParam || !fm::IsSentWithAddresses(kAddMaterial, wParam, lParam)) return 0;
    return AddMaterial(reinterpret_cast<CHLVDropData*>(lParam)) ? 1 : 0;
}

// The answer is an address: another process gets nothing.
LRESULT CHListView::OnGetConstructorMessage(WPARAM wParam, LPARAM lParam) {
    if (!fm::IsSentWithAddresses(kGetConstructor, wParam, lParam)) return 0;
    return reinterpret_cast<LRESULT>(constructor_.Get());
}

void CHListView::AppendViewCommands(HMENU menu) {
    if (!menu) return;
    for (UINT id : kMenuCommands) {
        // The probe runs the same update rule as the command itself; a command the rule disables
        // or never touches is left out of the menu.
        CCmdUIEx probe(id);
        UpdateViewCommand(&probe);
        if (!probe.IsOffered()) continue;
        CString text;
        platform::mfc::LoadResourceString(id, text);
        // Command strings can carry a second part after a line break, so "Up\nGo up" gives the
        // menu text "Up". A command without text shows its number.
        const int newline = text.Find('\n');
        if (newline >= 0) text = text.Left(newline);
        ::AppendMenuA(menu, MF_STRING | (probe.ticked ? MF_CHECKED : 0), id,
                      text.IsEmpty() ? std::to_string(id).c_str() : static_cast<LPCSTR>(text));
    }
    if (constructor_) constructor_->AppendExtraCommands(fv::kExtraCommandFirst, menu);
}

void CHListView::ShowBackgroundMenu(CWnd* window, int x, int y) {
    HMENU menu = ::CreatePopupMenu();
    if (!menu) return;
    AppendViewCommands(menu);
    if (::GetMenuItemCount(menu) > 0) {
        // TPM_RETURNCMD gives the chosen id as the result and no WM_COMMAND is sent, so the
        // command is carried out here. Zero means the menu was closed without a choice.
        const UINT chosen = static_cast<UINT>(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, x, y, 0,
                                                               window ? window->m_hWnd : m_hWnd, nullptr));
        if (chosen != 0) ExecuteViewCommand(chosen);
    }
    ::DestroyMenu(menu);
}

// A case that doesn't touch the command, such as going up without a frame, leaves the probe
// untouched and so keeps the command out of the background menu.
void CHListView::UpdateViewCommand(CCmdUI* command) {
    if (!command) return;
    CNodeConstrInterface* constructor = constructor_.Get();
    CHierNodeBase* current = current_.Get();
    switch (command->m_nID) {
    case fv::kRootCommand:
    case fv::kUpCommand: {
        // Flat mode already shows the whole hierarchy, so there is no level to go up to.
        if (flat_) {
            command->Enable(FALSE);
            break;
        }
        CHListViewFrame* frame = GetFrame();
        if (frame)
            command->Enable(command->m_nID == fv::kRootCommand ? frame->CanGoRoot() : frame->CanGoUp());
        break;
    }
    case fv::kNewFolderCommand:
    case fv::kNewObjectCommand:
        command->Enable(constructor && constructor->CanCreateNewNode(
                                           command->m_nID == fv::kNewFolderCommand ? 0 : 1, current));
        break;
    case fv::kBackCommand:
    case fv::kForwardCommand:
        // Reads history_ directly and not through History(), so asking for the state doesn't
        // create a history.
        if (!Feature(fv::kHistoryFeature) || !history_)
            command->Enable(FALSE);
        else if (command->m_nID == fv::kBackCommand)
            history_->UpdateBack(command);
        else
            history_->UpdateForward(command);
        break;
    case fv::kToggleViewModeCommand:
        OnUpdateViewMode(command);
        break;
    case fv::kFlatModeCommand:
        command->Enable(constructor && constructor->SupportsFlatMode());
        command->SetCheck(flat_ ? 1 : 0);
        break;
    case fv::kCommand2224:
        command->Enable(constructor && constructor->IsCommand2224Enabled());
        break;
    case fv::kConnectCommand:
        command->Enable(constructor && constructor->CanConnect());
        command->SetCheck(connection_ ? 1 : 0);
        break;
    case fv::kDisconnectCommand:
        command->Enable(connection_ != nullptr);
        break;
    case fv::kCommand2241:
        command->Enable(FALSE);
        break;
    default:
        break;
    }
}

// True means the id belongs to the view, even if there was nothing to do, for instance without a
// frame or a constructor. False is left for unknown ids.
bool CHListView::ExecuteViewCommand(UINT id) {
    CNodeConstrInterface* constructor = constructor_.Get();
    switch (id) {
    case fv::kRootCommand:
    case fv::kUpCommand:
        if (CHListViewFrame* frame = GetFrame()) {
            if (id == fv::kRootCommand)
                frame->GoRoot();
            else
                frame->GoUp();
        }
        return true;
    case fv::kNewFolderCommand:
    case fv::kNewObjectCommand:
        if (constructor) constructor->CreateNewNode(id == fv::kNewFolderCommand ? 0 : 1, current_.Get());
        return true;
    case fv::kBackCommand:
    case fv::kForwardCommand:
        if (Feature(fv::kHistoryFeature) && history_) {
            if (id == fv::kBackCommand)
                history_->Back();
            else
                history_->Forward();
        }
        return true;
    case fv::kToggleViewModeCommand:
        ToggleViewMode();
        return true;
    case fv::kFlatModeCommand: {
        flat_ = !flat_;
        DeleteRows();
        // The reference holds the folder while current_ is empty. With current_ empty,
        // BeforeShowNode can't take the folder for one already on display, so the list is filled
        // in the new mode.
        const hierarchy::CRef<CHierNodeBase> shown = current_;
        current_.Reset();
        if (shown) ShowNode(false, shown.Get(), false, nullptr);
        return true;
    }
    case fv::kCommand2224:
        if (constructor) constructor->RunCommand2224();
        return true;
    case fv::kConnectCommand:
        // The command toggles, matching the tick that UpdateViewCommand sets while a connection
        // exists.
        if (connection_)
            Disconnect();
        else if (constructor)
            constructor->Connect();
        return true;
    case fv::kDisconnectCommand:
        Disconnect();
        return true;
    case fv::kCommand2241:
        return true;
    default:
        if (id >= fv::kExtraCommandFirst && constructor) {
            // The constructor numbers its own commands from 0: the id kExtraCommandFirst + 2
            // reaches it as 2.
            constructor->ExecuteExtraCommand(static_cast<int>(id - fv::kExtraCommandFirst));
            return true;
        }
        return false;
    }
}

void CHListView::RecordHistory(bool notify, CHierNodeBase* node, bool select, CHierNodeBase* selectNode) {
    if (!Feature(fv::kHistoryFeature)) return;
    History()->Record(notify, node, select, selectNode);
}

void CHListView::RecordActivation(bool flag, CHierNodeBase* node) {
    // An activation never creates the history; that is left to RecordHistory, which tests the
    // feature first.
    if (history_) history_->RecordActivation(flag, node);
}

CHLVHistory* CHListView::History() {
    if (!history_) history_.reset(CreateHistory());
    return history_.get();
}

int CHListView::CompareItems(CListViewItem* a, CListViewItem* b) {
    // Orders by the address of the items: consistent, as sorting needs, but unrelated to names.
    // Only an item compared with itself gives 0.
    return a < b ? -1 : a > b ? 1 : 0;
}

int CHListView::NavigateFromHistory(CHierNodeBase* folder) {
    if (!constructor_) return 0;
    CTreeFrameHost* tree = nullptr;
    CListFrameHost* list = nullptr;
    constructor_->GetInit(tree, list);
    return NavigateToNode(tree, list, false, folder, true);
}

void CHListView::OnNodeAdded(CHierNodeBase* node) {
    // Only direct children of the folder on display get a row, in flat mode too.
    if (!node || !node->GetData() || !current_ || node->GetParent() != current_.Get() || !constructor_)
        return;
    lastAdded_ = node;
    CListViewItem* item = node->GetData()->IsObject() ? constructor_->GetObjectListItem(node)
                                                      : constructor_->CreateFolderListItem(node);
    // The new row goes to the end; the list isn't sorted again. An item that got no row is deleted
    // here if it allows that.
    if (item && InsertItem(item, -1, true) < 0 && item->AutoDelete()) delete item;
}

void CHListView::OnNodeMoved(CHierNodeBase* node, CHierNodeBase* oldParent, CHierNodeBase* newParent) {
    if (!node || !current_) return;
    // Both tests run in turn, so a move within the shown folder deletes the row and adds a new one
    // at the end. The search for an existing row prevents a duplicate.
    if (oldParent == current_.Get()) {
        const int row = FindItemByNode(node);
        if (row >= 0) GetListCtrl().DeleteItem(row);
    }
    if (newParent == current_.Get() && node->GetData() && FindItemByNode(node) < 0 && constructor_) {
        CListViewItem* item = node->GetData()->IsObject() ? constructor_->GetObjectListItem(node)
                                                          : constructor_->CreateFolderListItem(node);
        if (item && InsertItem(item, -1, true) < 0 && item->AutoDelete()) delete item;
    }
}

void CHListView::OnNodeRemoved(CHierNodeBase* node, CHierNodeBase*) {
    const int row = FindItemByNode(node);
    if (row >= 0) GetListCtrl().DeleteItem(row);
    // A plain pointer that keeps nothing alive, so it has to be cleared when its node goes.
    if (node == lastAdded_) lastAdded_ = nullptr;
}

bool CHListView::Connect(CHListViewClient* client) {
    // A null client is refused before Disconnect, so the present connection survives such a call.
    if (!client) return false;
    Disconnect();
    connection_ = new CHListViewConnection(this, client);
    // Attach comes after connection_ is set, so a client that calls back from it finds the
    // connection in place.
    connection_->Attach();
    return true;
}

void CHListView::Disconnect() {
    // The pointer is emptied first, so a client that disconnects again while it is closing finds
    // nothing to delete twice.
    if (IHListViewConnection* connection = std::exchange(connection_, nullptr)) {
        connection->Close(false);
        delete connection;
    }
}

LRESULT CHListView::OnSizeList(WPARAM wParam, LPARAM lParam) {
    const LRESULT answer = OnSizeMessage(wParam, lParam);
    if (m_hWnd) {
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        const int width = client.right - client.left;
        // A window 300 wide gives a column of 280. Below 120 the width stays at 100, which is also
        // what 120 gives, so there is no jump.
        GetListCtrl().SetColumnWidth(0, width < 120 ? 100 : width - 20);
    }
    return answer;
}

LRESULT CHListView::OnIdleUpdate(WPARAM wParam, LPARAM lParam) {
    if (constructor_ && constructor_->IsItemVisibleHookOn() && m_hWnd && ::IsWindowVisible(m_hWnd)) {
        CListCtrl& list = GetListCtrl();
        const int count = list.GetItemCount();
        const int top = std::max(0, list.GetTopIndex());
        // One row more than a page covers a last row that is partly visible. With 50 rows, the top
        // at 10 and 8 to a page, rows 10 to 18 are told.
        const int last = std::min(count, top + list.GetCountPerPage() + 1);
        HWND main = FindQFMainFrame(m_hWnd);
        for (int row = top; row < last; ++row)
            if (CListViewItem* item = GetItemAt(row)) item->OnItemVisible(main);
    }
    return Default();
}
