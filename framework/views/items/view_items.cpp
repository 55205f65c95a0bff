/*
 * Answers the views' requests for a row's text, picture, overlay and check state, and runs the
 * commands of its context menu. The fill calls store the view in the item; redrawing, row lookup
 * and label editing depend on that stored pointer. Node items read the name from the node data at
 * each request instead of keeping a copy, and picture and property edits go to the node data first
 * and then redraw the row. Opening a folder row goes through NavigateToNode, which moves the tree
 * and the list together.
 */
#include "framework/views/items/view_items.h"

#include "api/sessions/dll_handles.h"
#include "api/wrappers/part_list.h"
#include "framework/app/qf_winapp.h"
#include "framework/dialogs/files/file_dialogs.h"
#include "framework/resources/checked_format.h"
#include "framework/resources/resource_ids.h"
#include "framework/util/drawing_helpers.h"
#include "persistence/db/node_ref.h"
#include "platform/base/utf.h"
#include "platform/com/hglobal.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/winapp.h"
#include "platform/testing/seams.h"

#include <cstring>
#include <string>

namespace cmd = view_item_commands;

namespace {

std::string LoadText(UINT id) {
    std::string text;
    LoadAppString(id, &text);
    return text;
}

// Copies text into the buffer, cut to fit; false for an empty text.
bool CopyText(const CString& text, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        return false;
    }
    // One byte is kept for the terminator: a text of 10 characters in a buffer of 4 is cut to 3
    // plus the zero. The result below tells whether the source text had content, not whether it
    // fitted.
    const int length = std::min(text.GetLength(), size - 1);
    std::memcpy(buffer, text.GetString(), static_cast<size_t>(length));
    buffer[length] = '\0';
    return text.GetLength() > 0;
}

bool KeyDown(int key) {
    // The high bit means the key is down at this moment; the other bits are ignored.
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}

// The left Shift key (the right one does not count) together with either Ctrl key.
bool ReferenceKeysDown() {
    return KeyDown(VK_LSHIFT) && KeyDown(VK_CONTROL);
}

// Shared by all callers for the whole run. Until decided is set, large still holds its starting
// value of 64 x 64.
struct ThumbnailSizes {
    bool decided = false;
    CSize large{64, 64};
    CSize small{64, 64};
};

ThumbnailSizes& Sizes() {
    static ThumbnailSizes sizes;
    return sizes;
}

// The constant exists so that its initialiser runs at startup and registers the reset. Sizes()
// builds its object on first use, so the reset does not depend on the order in which static
// objects are set up.
const bool kResetRegistered = [] {
    platform::testing::RegisterReset([] { Sizes() = ThumbnailSizes(); });
    return true;
}();

// A bitmap of width x height with the picture drawn over all of it.
Gdiplus::Bitmap* ScaledBitmap(Gdiplus::Image* picture, int width, int height) {
    // The caller owns the returned bitmap. The picture is stretched to the requested size without
    // keeping its proportions: a 200 x 100 picture asked for at 64 x 64 fills the whole square. A
    // bitmap that cannot be created gives null.
    auto* bitmap = new Gdiplus::Bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
    if (bitmap->GetLastStatus() != Gdiplus::Ok) {
        delete bitmap;
        return nullptr;
    }
    Gdiplus::Graphics graphics(bitmap);
    graphics.DrawImage(picture, 0, 0, width, height);
    return bitmap;
}

} // namespace

namespace framework::views::testing {
void ResetThumbnailSize() {
    Sizes() = ThumbnailSizes();
}
} // namespace framework::views::testing

CSize GetThumbnailSize(bool large) {
    ThumbnailSizes& sizes = Sizes();
    if (!sizes.decided) {
        // Set before the feature is asked and whatever the answer is, so the question is put once.
        // A first call for the small size settles the large one too.
        sizes.decided = true;
        const int32_t feature = 113;
        if (IsFeatureEnabled(&feature)) {
            sizes.large = CSize(96, 96);
        }
    }
    return large ? sizes.large : sizes.small;
}

int NavigateToNode(CTreeFrameHost* treeFrame, CListFrameHost* listFrame, bool notify,
                   hierarchy::CHierNodeBase* node, bool select) {
    if (treeFrame == nullptr || node == nullptr) {
        return 0;
    }
    // For an object the target is its parent folder, with the object passed along for selection;
    // for a folder the target is the node itself and object stays null.
    hierarchy::CHierNodeBase* folder = node;
    hierarchy::CHierNodeBase* object = nullptr;
    if (node->GetData()->IsObject()) {
        folder = node->GetParent();
        object = node;
    }
    if (listFrame != nullptr) {
        listFrame->BeforeNavigate(folder, select, object);
    }
    // The tree row has to exist before it can be selected, so this comes before SelectNode. The
    // list frame is told before and after the tree moves, and its answer replaces the tree's when
    // there is a list frame.
    treeFrame->RevealNode(folder);
    const int answer = treeFrame->SelectNode(notify, folder, select, object);
    return listFrame != nullptr ? listFrame->AfterNavigate(folder, select, object) : answer;
}

// --- CViewItem

bool CViewItem::HasCommands() {
    // The reference commands are left out, so a row on which nothing else is enabled shows no menu
    // even while their keys are held.
    for (UINT id : {cmd::kRename, cmd::kPictureFromFile, cmd::kPictureFromContent, cmd::kDelete,
                    cmd::kProperties, cmd::kExtraA, cmd::kExtraB, cmd::kDuplicate, cmd::kExport}) {
        if (IsCommandEnabled(id)) {
            return true;
        }
    }
    return false;
}

bool CViewItem::ExecuteCommand(UINT id) {
    if (id != 0) {
        IsCommandEnabled(id);
    }
    return false;
}

void CViewItem::AppendCommands(HMENU menu) {
    // The order of this list is the order of the menu entries. The number is used both as the
    // command and, through GetCommandTextId, as the number of its text. A new command has to be
    // added here and, if it should be able to open the menu by itself, in HasCommands.
    for (UINT id : {cmd::kRename, cmd::kPictureFromFile, cmd::kPictureFromContent, cmd::kProperties,
                    cmd::kExtraA, cmd::kExtraB, cmd::kDelete, cmd::kDuplicate, cmd::kExport,
                    cmd::kShowReference, cmd::kCopyReference}) {
        if (IsCommandEnabled(id)) {
            AppendMenuA(menu, MF_STRING, id, LoadText(GetCommandTextId(id)).c_str());
        }
    }
}

void CViewItem::ShowContextMenu(HWND parent, int x, int y) {
    if (!HasContextMenu() || !HasCommands()) {
        return;
    }
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) {
        return;
    }
    AppendCommands(menu);
    // With TPM_RETURNCMD the chosen number comes back as the result instead of as a message to the
    // parent. 0 means that nothing was chosen, so no command may have the number 0.
    const UINT chosen =
        static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, x, y, 0, parent, nullptr));
    if (chosen != 0) {
        ExecuteCommand(chosen);
    } else {
        OnMenuCancelled();
    }
    DestroyMenu(menu);
}

// --- CTreeViewItem

void CTreeViewItem::FillTreeItem(TVITEMA& item, HWND treeView, char* buffer, int size) {
    treeView_ = treeView;
    // Mask bits are added only for what the item can supply, and bits set by the caller are kept.
    // pszText points into the caller's buffer, which must stay valid for as long as item is used.
    if (GetText(buffer, size)) {
        item.mask |= TVIF_TEXT;
        item.pszText = buffer;
    }
    int image = 0;
    if (GetImage(image, treeView)) {
        item.mask |= TVIF_IMAGE;
        item.iImage = image;
    }
}

// --- CListViewItem

CListViewItem::~CListViewItem() = default;

void CListViewItem::OnItemDeleted() {
    // An item whose AutoDelete returns false outlives its row and must be freed by its owner. No
    // member may be used after the delete.
    if (AutoDelete()) {
        delete this;
    }
}

void CListViewItem::FillItem(LVITEMA& item, CItemListHost* view, char* buffer, int size) {
    // Remembered for Refresh, FindRow and the commands. Before the first fill call there is no
    // view, so Refresh does nothing and FindRow returns -1.
    view_ = view;
    if (GetItemText(buffer, size)) {
        item.mask |= LVIF_TEXT;
        item.pszText = buffer;
    }
    int image = 0;
    if (GetItemImage(image, view)) {
        item.mask |= LVIF_IMAGE;
        item.iImage = image;
    }
    if (HasOverlay()) {
        item.mask |= LVIF_STATE;
        item.stateMask |= LVIS_OVERLAYMASK;
        // Overlay 1 is encoded as 0x0100, so an incoming state of 0 becomes 0x0100. stateMask
        // names the overlay bits as the ones that count.
        item.state = (item.state & 0x0E00) | INDEXTOOVERLAYMASK(1);
    }
}

void CListViewItem::FillSubItem(LVITEMA& item, int column, CItemListHost* view, char* buffer, int size) {
    // A column the item does not have leaves the structure as the caller filled it. Unlike
    // FillItem, this does not store the view.
    if (!HasSubItem(column)) {
        return;
    }
    if (GetSubItemText(column, buffer, size)) {
        item.mask |= LVIF_TEXT;
        item.pszText = buffer;
    }
    int image = 0;
    if (GetSubItemImage(column, image)) {
        item.mask |= LVIF_IMAGE;
        item.iImage = image;
    }
}

qornvis::qppPartList* CListViewItem::GetPartListEntry() {
    // An empty text is not remembered, so a later call tries again. Once made, the entry does not
    // follow changes of the text; the item owns it, and the pointer is valid only as long as the
    // item lives.
    if (!partList_) {
        CString text;
        GetText(text);
        if (text.IsEmpty()) {
            return nullptr;
        }
        const CString none;
        partList_ = std::make_unique<qornvis::qppPartList>(1, 1, text, none, none, none, none, none, 0, 0,
                                                           0.0, none, none, 0, 1);
        partList_->codeC = 1;
    }
    return partList_.get();
}

void CListViewItem::Refresh() {
    if (view_ != nullptr) {
        view_->UpdateItem(this);
    }
}

int CListViewItem::FindRow() const {
    if (view_ == nullptr) {
        return -1;
    }
    LVFINDINFOA find{};
    find.flags = LVFI_PARAM;
    // The search compares this pointer with the rows' user data, starting before the first row
    // (-1). Duplicate reads the same word as a CViewItem pointer, so both pointer types must give
    // the same address for an item.
    find.lParam = reinterpret_cast<LPARAM>(this);
    return static_cast<int>(SendMessageA(view_->GetListWindow(), LVM_FINDITEMA, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(&find)));
}

// --- CNodeLVItemBase

CNodeLVItemBase::CNodeLVItemBase(hierarchy::CHierNodeBase* node, CListFrameHost* listFrame,
                                 CTreeFrameHost* treeFrame)
    : node_(node), treeFrame_(treeFrame), listFrame_(listFrame) {}

bool CNodeLVItemBase::IsCommandEnabled(UINT id) {
    if (id == cmd::kShowReference || id == cmd::kCopyReference) {
        // The keys are read at the time of the call. ExecuteCommand asks again, so they must still
        // be down when the command is chosen, not just when the menu opens.
        return node_ && ReferenceKeysDown();
    }
    return CListViewItem::IsCommandEnabled(id);
}

CString CNodeLVItemBase::GetReferenceText() {
    CString text;
    hierarchy::CHierNodeInterface* data = Data();
    if (data == nullptr) {
        return text;
    }
    CQDBDatabase::HierObjInfoItem entry;
    // The key and GUID of the node data are the starting point. If the database knows the entry,
    // its GUID replaces the one from the node data; otherwise the first one stays.
    data->GetKey(entry.id);
    data->GetGUID(entry.guid);
    if (CQDBDatabase* database = data->GetDatabase()) {
        CQDBDatabase::HierObjInfoItem stored;
        if (database->GetEntryInfo(entry.id, stored)) {
            entry.guid = stored.guid;
        }
        // Only the GUID is taken from the stored entry, so its preview is freed here.
        delete stored.preview;
    }
    QDBNodeRef::Format(entry, text);
    return text;
}

bool CNodeLVItemBase::ExecuteCommand(UINT id) {
    if (id == cmd::kShowReference && IsCommandEnabled(id)) {
        const CString reference = GetReferenceText();
        const std::string message = framework::resources::FormatChecked(
            LoadText(cmd::kReferenceMessage), "%s", {std::string_view(reference.GetString())});
        AfxMessageBox(message.c_str(), MB_OK | MB_ICONINFORMATION);
        return true;
    }
    if (id == cmd::kCopyReference && IsCommandEnabled(id)) {
        const CString reference = GetReferenceText();
        // CF_TEXT needs the closing zero, so a reference of 20 characters takes 21 bytes. The
        // clipboard also requires a movable memory block.
        const size_t bytes = static_cast<size_t>(reference.GetLength()) + 1;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
        if (block == nullptr) {
            return false;
        }
        std::memcpy(GlobalLock(block), reference.GetString(), bytes);
        GlobalUnlock(block);
        CWnd* main = persistence::util::GetAppMainWnd();
        if (!OpenClipboard(main != nullptr ? main->GetSafeHwnd() : nullptr)) {
            GlobalFree(block);
            return false;
        }
        EmptyClipboard();
        // On success the system owns the block and it must not be freed here. It is freed on the
        // paths where the clipboard could not be opened or did not accept it.
        if (SetClipboardData(CF_TEXT, block) == nullptr) {
            GlobalFree(block); // the clipboard did not take it
        }
        CloseClipboard();
        return true;
    }
    return CListViewItem::ExecuteCommand(id);
}

int CNodeLVItemBase::GetDispImage(NMLVDISPINFOA* info, CItemListHost*) {
    hierarchy::CHierNodeInterface* data = Data();
    // Answers the request that GetItemImage provoked with I_IMAGECALLBACK. Without a deferred
    // index, or once the preview is no longer provisional, 0 leaves the structure untouched.
    if (info == nullptr || deferredImage_ < 0 || data == nullptr || !data->IsPreviewProvisional()) {
        return 0;
    }
    info->item.iImage = deferredImage_;
    return 1;
}

void CNodeLVItemBase::GetText(CString& text) {
    text = Data() != nullptr ? Data()->GetName() : CString();
}

void CNodeLVItemBase::GetDescription(CString& text) {
    text.Empty();
    if (Data() != nullptr) {
        Data()->GetReference(text);
    }
}

bool CNodeLVItemBase::UpdateData(bool save, bool keepGoing, bool& select) {
    // An item without node data has nothing to save or load and counts as successful; select is
    // then left as it was.
    return Data() == nullptr || Data()->UpdateData(save, keepGoing, select);
}

bool CNodeLVItemBase::GetItemText(char* buffer, int size) {
    if (Data() == nullptr) {
        return false;
    }
    CopyText(Data()->GetName(), buffer, size);
    // True even for an empty name, so the row gets an empty text instead of none.
    return true;
}

bool CNodeLVItemBase::GetItemImage(int& image, CItemListHost* view) {
    // Cleared first, so that an early return cannot leave the index of an earlier picture for
    // GetDispImage.
    deferredImage_ = -1;
    hierarchy::CHierNodeInterface* data = Data();
    if (data == nullptr || view == nullptr) {
        return false;
    }
    Gdiplus::Image* picture = data->GetImage();
    if (picture == nullptr) {
        return false;
    }
    const auto background = static_cast<COLORREF>(SendMessageA(view->GetListWindow(), LVM_GETBKCOLOR, 0, 0));
    // COLORREF keeps red in its lowest byte, while ARGB keeps blue there, so the channels are
    // reordered and made opaque: 0x00332211 becomes 0xFF112233.
    const Gdiplus::ARGB argb = 0xFF000000u | (static_cast<Gdiplus::ARGB>(GetRValue(background)) << 16) |
                               (static_cast<Gdiplus::ARGB>(GetGValue(background)) << 8) |
                               GetBValue(background);
    // A row has a single image index for both lists, so the large and small lists must grow in
    // step. The small picture is added only after the large one was accepted, and the index of the
    // large one is used for both.
    const int index = view->AddImage(true, picture, argb, false, 0, 0);
    if (index != -1) {
        view->AddImage(false, picture, argb, false, 0, 0);
    }
    // The picture is borrowed from the node data, so it is given back before the failure return as
    // well.
    data->ReleaseImage(&picture);
    if (index == -1) {
        return false;
    }
    if (data->IsPreviewProvisional()) {
        deferredImage_ = index;
        // The control asks for the image each time it needs it, and GetDispImage answers with the
        // stored index while the preview is provisional.
        image = I_IMAGECALLBACK;
    } else {
        image = index;
    }
    return true;
}

// --- CNodeLVItem

bool CNodeLVItem::IsWritable() {
    return Data() != nullptr && Data()->IsWritable();
}

bool CNodeLVItem::IsCommandEnabled(UINT id) {
    // Without node data every command is off, the reference commands included. The calls below
    // rely on this check.
    if (Data() == nullptr) {
        return false;
    }
    switch (id) {
    case cmd::kRename:
        return IsWritable();
    case cmd::kPictureFromFile:
        return IsWritable() && CanLoadPicture();
    case cmd::kPictureFromContent:
        return IsWritable() && CanCopyChildPicture();
    case cmd::kProperties:
        return IsWritable() && HasProperties();
    case cmd::kExtraA:
        // The extra, duplicate and export commands receive the writable state as an argument, so a
        // derived class may offer them on a read-only node too. Deleting asks CanModify instead of
        // IsWritable.
        return IsExtraAEnabled(IsWritable());
    case cmd::kExtraB:
        return IsExtraBEnabled(IsWritable());
    case cmd::kDelete:
        return Data()->CanModify();
    case cmd::kDuplicate:
        return CanDuplicate(IsWritable());
    case cmd::kExport:
        return CanExport(IsWritable());
    default:
        return CNodeLVItemBase::IsCommandEnabled(id);
    }
}

bool CNodeLVItem::ExecuteCommand(UINT id) {
    if (id == 0) {
        return false;
    }
    // Handed on before the general check because the base class makes its own check for these two.
    if (id == cmd::kShowReference || id == cmd::kCopyReference) {
        return CNodeLVItemBase::ExecuteCommand(id);
    }
    if (!IsCommandEnabled(id)) {
        return false;
    }
    switch (id) {
    case cmd::kRename:
        return StartRename();
    case cmd::kPictureFromFile:
        return LoadPictureFromFile();
    case cmd::kPictureFromContent:
        return CopyChildPicture();
    case cmd::kProperties:
        return EditProperties();
    case cmd::kExtraA:
        return DoExtraA();
    case cmd::kExtraB:
        return DoExtraB();
    case cmd::kDelete:
        return DeleteNode();
    case cmd::kDuplicate:
        return Duplicate();
    case cmd::kExport:
        return ExportNode();
    default:
        return CNodeLVItemBase::ExecuteCommand(id);
    }
}

bool CNodeLVItem::HasOverlay() {
    // Folder rows carry the overlay, object rows do not.
    return Data() != nullptr && !Data()->IsObject();
}

bool CNodeLVItem::CanEditLabel() {
    return AllowsLabelEdit() && IsCommandEnabled(cmd::kRename);
}

bool CNodeLVItem::SetLabel(LPCSTR text) {
    // CanEditLabel is false without node data, so it has to be tested before Data() is used.
    return text != nullptr && CanEditLabel() && Data()->SetName(text);
}

void CNodeLVItem::Activate(bool flag) {
    if (!node_) {
        return;
    }
    if (Data()->IsObject()) {
        CWnd* main = AfxGetMainWnd();
        // An object is opened only if the main window implements CNodeOpenHost. The node data and
        // the list frame are told of the activation in any case, for folders as well.
        if (auto* opener = dynamic_cast<CNodeOpenHost*>(main)) {
            opener->OpenNode(node_.Get(), treeFrame_, listFrame_, view_);
        }
    }
    Data()->OnActivated();
    if (listFrame_ != nullptr) {
        listFrame_->OnNodeActivated(flag, node_.Get());
    }
}

void CNodeLVItem::Select() {
    if (listFrame_ != nullptr) {
        listFrame_->OnNodeSelected(node_.Get());
    }
}

void CNodeLVItem::Refresh() {
    // The node data is refreshed before the row is redrawn, so the row shows the new state.
    // UpdateView redraws without this step.
    if (Data() != nullptr) {
        Data()->Refresh();
    }
    CListViewItem::Refresh();
}

void CNodeLVItem::UpdateView() {
    if (view_ != nullptr) {
        view_->UpdateItem(this);
    }
}

bool CNodeLVItem::CanCopyChildPicture() {
    const int32_t behaviour = 203;
    // The node must be a folder with at least one subfolder or object to take a picture from.
    // node_ is tested first because the later conditions use it.
    return node_ && CanLoadPicture() && HasBehaviour(&behaviour) && !Data()->IsObject() &&
           (node_->GetFirstChild() != nullptr || node_->FindFirstObject() != nullptr);
}

bool CNodeLVItem::StartRename() {
    if (view_ != nullptr) {
        // When no row shows the item, FindRow returns -1, which makes the control cancel a label
        // edit instead of starting one. The result is true in either case.
        SendMessageA(view_->GetListWindow(), LVM_EDITLABELA, static_cast<WPARAM>(FindRow()), 0);
    }
    return true;
}

bool CNodeLVItem::LoadPictureFromFile() {
    if (!node_) {
        return false;
    }
    CQFImageFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr,
                              nullptr, IDD_FILE_PREVIEW, IDC_FILE_PREVIEW);
    if (dialog.DoModal() != IDOK) {
        return false;
    }
    const std::u16string path = platform::base::Utf8ToUtf16(dialog.GetCurrentPath());
    std::unique_ptr<Gdiplus::Bitmap> picture(Gdiplus::Bitmap::FromFile(path.c_str()));
    if (!picture || picture->GetLastStatus() != Gdiplus::Ok) {
        return false;
    }
    // The file picture is stretched to the large thumbnail size, so an 800 x 600 file becomes 64 x
    // 64, or 96 x 96 with the larger setting.
    const CSize size = GetThumbnailSize(true);
    Gdiplus::Bitmap* thumbnail = ScaledBitmap(picture.get(), size.cx, size.cy);
    if (thumbnail == nullptr) {
        return false;
    }
    const bool accepted = Data()->SetPreview(&thumbnail);
    delete thumbnail; // null when the node data took it
    UpdateView();
    return accepted;
}

bool CNodeLVItem::CopyChildPicture() {
    if (!CanCopyChildPicture()) {
        return false;
    }
    // The first child has priority; the first object is used only when there is no child.
    hierarchy::CHierNodeBase* source = node_->GetFirstChild();
    if (source == nullptr) {
        source = node_->FindFirstObject();
    }
    if (source == nullptr) {
        return false;
    }
    hierarchy::CHierNodeInterface* sourceData = source->GetData();
    Gdiplus::Image* picture = sourceData->GetImage();
    if (picture == nullptr) {
        return false;
    }
    // The source only lends its picture, so the target gets a copy of its own, in the source's
    // full size and not as a thumbnail. The original is released before the copy is checked, which
    // covers the failure path too.
    Gdiplus::Bitmap* copy =
        ScaledBitmap(picture, static_cast<int>(picture->GetWidth()), static_cast<int>(picture->GetHeight()));
    sourceData->ReleaseImage(&picture);
    if (copy == nullptr) {
        return false;
    }
    const bool accepted = Data()->SetPreview(&copy);
    delete copy;
    UpdateView();
    return accepted;
}

bool CNodeLVItem::DeleteNode() {
    CString name;
    if (Data() != nullptr) {
        name = Data()->GetName();
    } else if (view_ != nullptr) {
        // Without node data the name is read from the first column of the row, up to 259
        // characters and the closing zero.
        char text[260] = {};
        LVITEMA row{};
        row.iSubItem = 0;
        row.pszText = text;
        row.cchTextMax = sizeof text;
        SendMessageA(view_->GetListWindow(), LVM_GETITEMTEXTA, static_cast<WPARAM>(FindRow()),
                     reinterpret_cast<LPARAM>(&row));
        name = text;
    }
    const std::string prompt = framework::resources::FormatChecked(
        LoadText(cmd::kDeletePrompt), "Delete \"%s\"?", {std::string_view(name.GetString())});
    if (AfxMessageBox(prompt.c_str(), MB_YESNO | MB_HELP | MB_ICONQUESTION, cmd::kDeletePrompt) != IDYES) {
        return false;
    }
    // An item without a node ends in the failure message too, after the question was answered. No
    // member is used once Delete has returned, which matters because removing a row can delete its
    // item through OnItemDeleted.
    if (!node_ || !node_->Delete(true)) {
        const std::string failed = LoadText(cmd::kDeleteFailed);
        AfxMessageBox(failed.empty() ? "The entry could not be deleted." : failed.c_str(),
                      MB_OK | MB_ICONERROR | MB_HELP, cmd::kDeleteFailed);
        return false;
    }
    return true;
}

bool CNodeLVItem::Duplicate() {
    if (!node_ || !CanDuplicate(IsWritable()) || !Data()->IsObject()) {
        return false;
    }
    CItemListHost* list = listFrame_ != nullptr ? listFrame_->GetListView() : nullptr;
    if (list != nullptr) {
        // Cleared first, so that a node left from an earlier addition cannot be mistaken for the
        // copy.
        list->ClearLastAddedNode();
    }
    hierarchy::CHierNodeBase* copy = node_->Duplicate(LoadText(cmd::kDuplicateNameFormat).c_str(), nullptr);
    // The new row must already be in the list when Duplicate returns. False here can also mean
    // that the copy exists but has no row to edit, so it does not prove that nothing was made.
    if (copy == nullptr || list == nullptr || list->GetLastAddedNode() != copy) {
        return false;
    }
    // The copy's row: the one whose item shows the list's last added node.
    const int rows = static_cast<int>(SendMessageA(list->GetListWindow(), LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
        LVITEMA item{};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        SendMessageA(list->GetListWindow(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        // The user data must be a CViewItem pointer or null; the cast passes over rows with other
        // kinds of items.
        auto* other = dynamic_cast<CNodeLVItem*>(reinterpret_cast<CViewItem*>(item.lParam));
        if (other != nullptr && other->GetNode() == copy) {
            return other->HasProperties() ? other->EditProperties() : other->StartRename();
        }
    }
    return false;
}

bool CNodeLVItem::ExportNode() {
    return node_ && CanExport(IsWritable()) && Data()->Export(node_.Get());
}

// --- CNodeLVItemHier

bool CNodeLVItemHier::SelectOnOpen() {
    const int32_t feature = 235;
    // With feature 235 on the answer is always false. Otherwise only a folder with a nonzero
    // inherited context is selected.
    return !IsFeatureEnabled(&feature) && node_ && node_->GetInheritedContext() != 0;
}

void CNodeLVItemHier::Open() {
    // Without a tree frame or a node this does nothing.
    NavigateToNode(treeFrame_, listFrame_, NotifyOnOpen(), node_.Get(), SelectOnOpen());
}

bool CNodeLVItemHier::EditProperties() {
    if (!node_ || !HasProperties()) {
        return false;
    }
    CqornDBUIDLL library(0);
    if (!library.IsLoaded()) {
        return false;
    }
    std::string name = Data()->GetName().GetString();
    Gdiplus::Bitmap* picture = nullptr; // a copy: the dialog takes it
    if (Gdiplus::Image* image = Data()->GetImage()) {
        picture =
            ScaledBitmap(image, static_cast<int>(image->GetWidth()), static_cast<int>(image->GetHeight()));
        Data()->ReleaseImage(&image);
    }
    // On cancel the node keeps its name and preview. The returned value tells how the dialog
    // ended, not whether the node data accepted the new name or picture.
    const bool ok = library.RunImageSoundDialog(nullptr, 3, name, picture) == IDOK;
    if (ok) {
        // The height is used for both sides, so the preview is square whatever the shape of the
        // picture.
        const int edge = GetThumbnailSize(true).cy;
        Gdiplus::Bitmap* thumbnail = picture != nullptr ? ScaledBitmap(picture, edge, edge) : nullptr;
        Data()->SetName(name.c_str());
        if (thumbnail != nullptr) {
            Data()->SetPreview(&thumbnail);
            delete thumbnail; // null when the node data took it
        }
        UpdateView();
    }
    // Deleted after both OK and cancel: the node data was offered the separate thumbnail, never
    // this bitmap.
    delete picture;
    return ok;
}

// --- CNodeTVItem

CNodeTVItem::CNodeTVItem(hierarchy::CHierNodeBase* node, CListFrameHost* listFrame)
    : node_(node), listFrame_(listFrame) {}

void CNodeTVItem::OnSelect(bool notify) {
    if (listFrame_ != nullptr) {
        // Selecting a tree row shows its node in the list frame without naming a node to select
        // there.
        listFrame_->ShowNode(notify, node_.Get(), 0, nullptr);
    }
}

bool CNodeTVItem::GetItemCheck() {
    // The check is the opposite of the node's mark: a marked node is unchecked, and
    // SetItemCheck(true) removes the mark. Both methods must keep the same inversion. An item
    // without a node reads as unchecked.
    return node_ && !node_->IsMarked();
}

void CNodeTVItem::SetItemCheck(bool state) {
    if (node_) {
        node_->SetMark(!state);
    }
}

bool CNodeTVItem::GetText(char* buffer, int size) {
    if (!node_) {
        return false;
    }
    CopyText(node_->GetData()->GetName(), buffer, size);
    return true;
}

bool CNodeTVItem::GetText2(char* buffer, int size) {
    // An empty text gives false here and in GetText3, while GetText returns true for an empty
    // name.
    return node_ && CopyText(node_->GetData()->GetText(), buffer, size);
}

bool CNodeTVItem::GetText3(char* buffer, int size) {
    if (!node_) {
        return false;
    }
    // The third text may be null, so it is tested before a CString is made from it.
    LPCSTR text = node_->GetData()->GetThirdText();
    return text != nullptr && CopyText(CString(text), buffer, size);
}
