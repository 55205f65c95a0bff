/*
 * Lets the user pick or save a node of a database hierarchy through modal dialogs holding a folder
 * tree and a list. OnInitDialog obtains the hierarchy and builds a viewer, whose tree and list
 * items call back into the dialog when the user selects, opens or deletes something. Those calls
 * meet in SelectNode and ClearSelection, which keep the selected node and the result fields in
 * step, and GetResult later copies the fields out. Derived dialogs change the root, the meaning of
 * a selection and the state of OK. The saving dialog adds a typed name, which SaveObject uses with
 * the selection.
 */
#include "framework/dialogs/db/db_dialogs.h"

#include "api/sessions/dll_handles.h"
#include "framework/app/qf_winapp.h"
#include "framework/frames/browser_frames.h"
#include "framework/hierarchy/db_nodes.h"
#include "persistence/db/database.h"
#include "platform/mfc/exceptions.h"

namespace fdb = framework::dialogs::db;
using hierarchy::CHierNodeBase;
using hierarchy::CRef;

CString framework::dialogs::db::ResourceText(UINT id) {
    std::string text;
    LoadAppString(id, &text);
    return CString(text.c_str());
}

// --- CQFGenericDBOpenDlg

BEGIN_MESSAGE_MAP(CQFGenericDBOpenDlg, CQFDialogImpl)
ON_COMMAND(fdb::kBrowseButton, OnBrowseCommand)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CQFGenericDBOpenDlg::CQFGenericDBOpenDlg(CWnd* parent, CQDBDatabase* database, UINT templateId,
                                         const char* startName)
    : CQFDialogImpl(templateId, parent), database_(database), startName_(startName ? startName : "") {}

// A null tree, or one that reports no database, leaves database_ null, and the base OnInitDialog
// then takes the browse path even if a hierarchy was given.
CQFGenericDBOpenDlg::CQFGenericDBOpenDlg(CWnd* parent, hierarchy::CHierarchy* tree, UINT templateId,
                                         const char* startName)
    : CQFDialogImpl(templateId, parent), database_(tree ? tree->GetDatabase() : nullptr),
      startName_(startName ? startName : ""), givenHierarchy_(tree) {}

CQFGenericDBOpenDlg::~CQFGenericDBOpenDlg() {
    // The frames went with the dialog's window and told the viewer; it goes last.
    if (viewer_) viewer_->DestroyDialogWindows();
    // The explicit reset matters because members are destroyed in reverse order of declaration:
    // constructor_ and hierarchy_ would otherwise be released before the viewer that was
    // configured with their raw pointers.
    viewer_.reset();
}

CNodeConstrInterface* CQFGenericDBOpenDlg::CreateNodeConstructor() {
    return new CDBListNodeConstructor(this, false);
}

void CQFGenericDBOpenDlg::GetRootFilter(uint32_t& rootType, CString& rootText, bool& createMissingRoot) {
    rootType = 0;
    rootText.Empty();
    createMissingRoot = false;
}

// The filter comes from a virtual call, so a derived dialog changes its root by overriding
// GetRootFilter alone.
hierarchy::CHierNodeConstructorInterface* CQFGenericDBOpenDlg::CreateHierarchyConstructor() {
    uint32_t rootType = 0;
    CString rootText;
    bool create = false;
    GetRootFilter(rootType, rootText, create);
    return hierarchy::CreateHierNodeConstrDB(database_, rootType, rootText, create, nullptr);
}

// A hierarchy passed to the constructor takes precedence, and none is built then. On false the
// dialog still opens, but without a viewer, so code using viewer_ has to check it for null.
bool CQFGenericDBOpenDlg::CreateHierarchy(CRef<hierarchy::CHierarchy>& out) {
    if (givenHierarchy_) {
        out = givenHierarchy_;
    } else {
        out = hierarchy::CreateHierarchy(CreateHierarchyConstructor());
    }
    return out.Get() != nullptr;
}

// The key {0, 0, 1} stands for no key, as in the field's initial value. The flag is stored as
// given and decides whether CQFHierarchyDBOpenDlg::GetResult hands anything over.
void CQFGenericDBOpenDlg::ClearSelection(bool folder) {
    resultName_.Empty();
    resultText_.Empty();
    resultKey_ = NodeKey{0, 0, 1};
    nothingOrFolder_ = folder;
    selected_.Reset();
}

// The result name is the node's reference, left empty when it has none, while the result text is
// its display name. If GetKey fails, the no-key value is stored instead of whatever the call may
// have left in key.
void CQFGenericDBOpenDlg::SelectNode(CHierNodeBase* node) {
    if (!node) {
        ClearSelection(true);
        return;
    }
    hierarchy::CHierNodeInterface* data = node->GetData();
    CString reference;
    resultName_ = data->GetReference(reference) ? reference : CString();
    NodeKey key{0, 0, 1};
    resultKey_ = node->GetKey(key) ? key : NodeKey{0, 0, 1};
    resultText_ = data->GetName();
    selected_ = node;
    nothingOrFolder_ = !data->IsObject();
}

// Deleting a node other than the selected one changes nothing. The folder goes through the virtual
// OnFolderSelected, so a derived dialog reacts as if the user had chosen it.
void CQFGenericDBOpenDlg::OnNodeDeleted(CHierNodeBase* node, CHierNodeBase* folder) {
    if (!node || selected_.Get() != node) return;
    if (folder) {
        OnFolderSelected(folder);
    } else {
        ClearSelection(true);
    }
}

void CQFGenericDBOpenDlg::GetResult(CString& name, CString& text, NodeKey* key) {
    name = resultName_;
    text = resultText_;
    if (key) *key = resultKey_;
}

CHierNodeBase* CQFGenericDBOpenDlg::CreateNewFolder(const char* name, Gdiplus::Bitmap* picture) {
    CHierNodeBase* target = selected_.Get();
    // An object cannot hold a folder, so the new one is made beside it, under the same parent.
    if (target && target->GetData()->IsObject()) target = target->GetParent();
    if (!target) return nullptr;
    CqornDBUIDLL library;
    std::string text = name ? name : "";
    // The image dialog works on a clone, so the caller's picture remains the caller's. The clone
    // is deleted here both on cancel and after drawing.
    Gdiplus::Bitmap* chosen =
        picture ? picture->Clone(0, 0, static_cast<INT>(picture->GetWidth()),
                                 static_cast<INT>(picture->GetHeight()), Gdiplus::PixelFormat32bppARGB)
                : nullptr;
    if (library.RunImageSoundDialog(m_hWnd, 2, text, chosen) != IDOK) {
        delete chosen;
        return nullptr;
    }
    // A folder always has a picture: without one chosen it is the window colour.
    const CSize size = GetThumbnailSize(true);
    auto thumbnail = std::make_unique<Gdiplus::Bitmap>(size.cx, size.cy, Gdiplus::PixelFormat32bppARGB);
    {
        // The inner block ends the Graphics object before CreateFolder receives the bitmap, so no
        // drawing context is still attached to it.
        Gdiplus::Graphics graphics(thumbnail.get());
        if (chosen) {
            // The picture is stretched to the thumbnail size whatever its own proportions.
            graphics.DrawImage(chosen, 0, 0, size.cx, size.cy);
        } else {
            graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
        }
    }
    delete chosen;
    CHierNodeBase* folder = target->CreateFolder(text.c_str(), thumbnail.get());
    if (folder && viewer_ && viewer_->GetTreeFrame())
        viewer_->GetTreeFrame()->SelectNode(true, folder, false, nullptr);
    return folder;
}

BOOL CQFGenericDBOpenDlg::OnInitDialog() {
    CQFDialogImpl::OnInitDialog();
    // BN_CLICKED is 0, so the posted wParam is just 2152 and arrives like a click on the browse
    // button. Posting lets initialization finish before OnBrowseCommand ends the dialog.
    if (!database_) {
        // The file-system fallback, once the dialog is up.
        PostMessage(WM_COMMAND, MAKEWPARAM(fdb::kBrowseButton, BN_CLICKED), 0);
        return TRUE;
    }
    if (CreateHierarchy(hierarchy_)) {
        constructor_ = CreateNodeConstructor();
        QFHierarchyViewerConfig config(hierarchy_.Get(), constructor_.Get(), 0, fdb::kTreePlaceholder,
                                       fdb::kListPlaceholder);
        viewer_ = std::make_unique<CQFDlgHierarchyViewer>(config, GetExpandDepth());
        // Opening at the start name can already select a row, so selection callbacks may run in
        // here, before a derived OnInitDialog has done its own part.
        if (viewer_->CreateInDialog(this, startName_, fdb::kTreePlaceholder, fdb::kListPlaceholder)) {
            if (CListFrameWithTBs* list = viewer_->GetListFrame()) list->CloseToolbars();
        }
    }
    return TRUE;
}

// The dialog is hidden first so that it does not stay on screen behind whatever OnBrowse shows.
// The value OnBrowse returns becomes the result of the modal run.
void CQFGenericDBOpenDlg::OnBrowseCommand() {
    ShowWindow(SW_HIDE);
    EndDialog(static_cast<int>(OnBrowse()));
}

void CQFGenericDBOpenDlg::OnDestroy() {
    // The preview is released here and not in the base destructor, where a virtual call would no
    // longer reach the derived override.
    ReleasePreview();
    // The frames are children of this window, which cannot destroy them while it is being
    // destroyed itself: they go with it and tell the viewer, which is deleted with the dialog.
    if (viewer_) viewer_->DestroyDialogWindows();
    CQFDialogImpl::OnDestroy();
}

// Templates differ in their controls, so a missing one is passed over silently, here and in
// ShowControl.
void CQFGenericDBOpenDlg::EnableOk(bool enable) {
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(enable ? TRUE : FALSE);
}

void CQFGenericDBOpenDlg::ShowControl(UINT id, bool show) {
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// --- CQFHierarchyDBOpenDlg

BEGIN_MESSAGE_MAP(CQFHierarchyDBOpenDlg, CQFGenericDBOpenDlg)
ON_COMMAND(fdb::kNewFolderButton, OnNewFolder)
END_MESSAGE_MAP()

CQFHierarchyDBOpenDlg::CQFHierarchyDBOpenDlg(CWnd* parent, CQDBDatabase* database, int32_t rootType,
                                             const char* startName)
    : CQFGenericDBOpenDlg(parent, database, fdb::kHierarchyTemplate, startName), rootType_(rootType) {}

CQFHierarchyDBOpenDlg::CQFHierarchyDBOpenDlg(CWnd* parent, hierarchy::CHierarchy* tree, int32_t rootType,
                                             const char* startName)
    : CQFGenericDBOpenDlg(parent, tree, fdb::kHierarchyTemplate, startName), rootType_(rootType) {}

// Call this before the dialog opens, since the button flag is read during initialization. The name
// is copied but the picture is kept as a plain pointer, so it has to outlive the dialog.
void CQFHierarchyDBOpenDlg::SetNewFolderDefaults(bool button, const char* name, Gdiplus::Bitmap* picture) {
    newFolderButton_ = button;
    newFolderName_ = name ? name : "";
    newFolderPicture_ = picture;
}

void CQFHierarchyDBOpenDlg::GetRootFilter(uint32_t& rootType, CString& rootText, bool& createMissingRoot) {
    rootType = static_cast<uint32_t>(rootType_);
    rootText = fdb::ResourceText(fdb::kHierarchyRootString);
    // The root is created on demand only when the dialog offers the new folder button.
    createMissingRoot = newFolderButton_;
}

void CQFHierarchyDBOpenDlg::OnNodeSelected(CHierNodeBase* node) {
    EnableOk(node != nullptr);
    SelectNode(node);
    if (node && node->GetData()->IsObject()) {
        // An object stands for its folder here.
        CHierNodeBase* folder = node->GetParent();
        if (folder) {
            SelectNode(folder);
        } else {
            ClearSelection(true);
        }
    }
}

// While an object is recorded as the selection, the caller's variables stay untouched. With
// nothing selected they receive empty strings and the no-key value.
void CQFHierarchyDBOpenDlg::GetResult(CString& name, CString& text, NodeKey* key) {
    if (nothingOrFolder_) CQFGenericDBOpenDlg::GetResult(name, text, key);
}

BOOL CQFHierarchyDBOpenDlg::OnInitDialog() {
    CQFGenericDBOpenDlg::OnInitDialog();
    // Folders only: the list's place and the list frame on it are hidden.
    ShowControl(fdb::kListPlaceholder, false);
    if (viewer_ && viewer_->GetListFrame() && viewer_->GetListFrame()->m_hWnd)
        viewer_->GetListFrame()->ShowWindow(SW_HIDE);
    // This follows the base initialization because selecting the start row there may have enabled
    // OK. With the new folder button OK is enabled again at once, so the user can confirm without
    // a selection and the result is then empty.
    EnableOk(false);
    if (newFolderButton_) {
        ShowControl(fdb::kNewFolderButton, true);
        EnableOk(true);
    }
    return TRUE;
}

void CQFHierarchyDBOpenDlg::OnNewFolder() {
    CreateNewFolder(newFolderName_.IsEmpty() ? nullptr : static_cast<const char*>(newFolderName_),
                    newFolderPicture_);
}

// --- CQFMaterialDBOpenDlg

INT_PTR CQFMaterialDBOpenDlg::OnBrowse() {
    // OK without a material.
    resultName_.Empty();
    // Only the name is cleared, while text and key keep the last selection, so an empty name is
    // what tells this outcome from a chosen material.
    return IDOK;
}

void CQFMaterialDBOpenDlg::GetRootFilter(uint32_t& rootType, CString& rootText, bool& createMissingRoot) {
    rootType = 7;
    rootText = fdb::ResourceText(fdb::kMaterialRootString);
    createMissingRoot = false;
}

void CQFMaterialDBOpenDlg::OnNodeSelected(CHierNodeBase* node) {
    EnableOk(node != nullptr);
    SelectNode(node);
    // In this mode OK stays enabled even when the selection is cleared again, overriding the
    // disabling above for a null node.
    if (okAfterSelection_) EnableOk(true);
}

BOOL CQFMaterialDBOpenDlg::OnInitDialog() {
    if (okAfterSelection_ && GetDlgItem(IDOK)) EnableOk(false);
    CQFGenericDBOpenDlg::OnInitDialog();
    // OK is disabled a second time because the base call may have selected the start row and so
    // enabled it.
    if (okAfterSelection_) EnableOk(false);
    ShowControl(fdb::kListPlaceholder, false);
    if (showNone_) {
        ShowControl(fdb::kBrowseButton, true);
        EnableOk(false);
    }
    return TRUE;
}

// --- CGenericSaveDBDlg

BEGIN_MESSAGE_MAP(CGenericSaveDBDlg, CQFGenericDBOpenDlg)
ON_EN_CHANGE(fdb::kNameEdit, OnNameChange)
ON_COMMAND(fdb::kAlternativeButton, OnAlternative)
ON_COMMAND(fdb::kSaveNewFolderButton, OnNewFolder)
END_MESSAGE_MAP()

CGenericSaveDBDlg::CGenericSaveDBDlg(CWnd* parent, CQDBDatabase* database, const char* startName,
                                     const char* name)
    : CQFGenericDBOpenDlg(parent, database, fdb::kSaveTemplate, startName), typedName_(name ? name : "") {}

CGenericSaveDBDlg::CGenericSaveDBDlg(CWnd* parent, hierarchy::CHierarchy* tree, const char* startName,
                                     const char* name)
    : CQFGenericDBOpenDlg(parent, tree, fdb::kSaveTemplate, startName), typedName_(name ? name : "") {}

// Save mode is what gives the rows their rename and delete menu and editable labels.
CNodeConstrInterface* CGenericSaveDBDlg::CreateNodeConstructor() {
    return new CDBListNodeConstructor(this, true);
}

void CGenericSaveDBDlg::OnNodeSelected(CHierNodeBase* node) {
    // The name of the chosen row goes into the field without the field's change handler taking it
    // for typing.
    updating_ = true;
    // Setting the field's text sends its change notification at once, so the flag has to be up by
    // then. Otherwise choosing a read-only object would run OnNameChange, which moves the
    // selection on to the folder.
    SelectNode(node);
    if (node) {
        typedName_ = node->GetData()->GetName();
        SetDlgItemText(fdb::kNameEdit, typedName_);
    }
    updating_ = false;
    UpdateOkButton();
}

void CGenericSaveDBDlg::GetResult(CString& name, CString& text, NodeKey* key) {
    CQFGenericDBOpenDlg::GetResult(name, text, key);
    // Name and key still describe the selected node. With the writable row "Chair" selected and
    // "Stool" typed, text is "Stool" while name is still the reference of "Chair".
    text = typedName_;
}

BOOL CGenericSaveDBDlg::OnInitDialog() {
    if (!database_) return TRUE;
    updating_ = true;
    // Opening at the start folder selects a row; the name the caller proposed stays in the field.
    const CString proposed = typedName_;
    CQFGenericDBOpenDlg::OnInitDialog();
    // Without a proposed name, the name of a row selected while opening is kept.
    if (!proposed.IsEmpty()) typedName_ = proposed;
    ShowControl(fdb::kAlternativeButton, ShowsAlternativeButton());
    SetDlgItemText(fdb::kNameEdit, typedName_);
    updating_ = false;
    // Called directly, after the flag is cleared, to set the state of OK and to leave a read-only
    // start object for its folder.
    OnNameChange();
    return TRUE;
}

// Only a read-only object blocks saving. A folder is not asked whether it is writable, and with
// nothing selected a typed name is enough here, though SaveObject then returns false.
bool CGenericSaveDBDlg::CanSave() {
    CHierNodeBase* node = selected_.Get();
    if (node && node->GetData()->IsObject() && !node->GetData()->IsWritable()) return false;
    return !typedName_.IsEmpty();
}

void CGenericSaveDBDlg::UpdateOkButton() {
    EnableOk(CanSave());
}

void CGenericSaveDBDlg::OnNameChange() {
    if (updating_) return;
    CString text;
    GetDlgItemText(fdb::kNameEdit, text);
    typedName_ = text;
    CHierNodeBase* node = selected_.Get();
    if (node && node->GetData()->IsObject() && !node->GetData()->IsWritable()) {
        // A name typed over a read-only object goes into that object's folder.
        CHierNodeBase* folder = node->GetParent();
        if (folder) {
            // SelectNode is used instead of OnNodeSelected, which would replace the typed name
            // with the folder's. Typing "Lamp 2" over a read-only "Lamp" thus keeps "Lamp 2",
            // selects the folder and lets CanSave succeed.
            SelectNode(folder);
        } else {
            ClearSelection(true);
        }
    }
    UpdateOkButton();
}

void CGenericSaveDBDlg::OnAlternative() {
    ShowWindow(SW_HIDE);
    EndDialog(static_cast<int>(OnAlternativeCommand()));
}

void CGenericSaveDBDlg::OnNewFolder() {
    CreateNewFolder(nullptr, nullptr);
}

// Works from selected_ and typedName_ and reads no control, so it does not depend on the dialog's
// window. A selected object stands for its parent folder.
bool CGenericSaveDBDlg::SaveObject(const uint8_t* data, uint32_t size, Gdiplus::Bitmap* picture) {
    CHierNodeBase* folder = selected_.Get();
    if (folder && folder->GetData()->IsObject()) folder = folder->GetParent();
    if (!folder) return false;
    CRef<CHierNodeBase> made(
        folder->CreateObject(typedName_, typedName_, picture, nullptr, data, size, true));
    return made.Get() != nullptr;
}

// --- Items and the node constructor

namespace {
// The answer is -1 until asked, then 0 or 1. It is returned by reference so that the query and the
// reset share one variable.
int& Feature69() {
    static int answer = -1;
    return answer;
}
bool AskFeature69() {
    static const int32_t kFeature = 69;
    // Only the first call reaches IsFeatureEnabled. If it reports false, -1 becomes 0 and later
    // calls return false without asking, even if the feature changes meanwhile.
    if (Feature69() < 0) Feature69() = IsFeatureEnabled(&kFeature) ? 1 : 0;
    return Feature69() == 1;
}
} // namespace

void framework::dialogs::db::testing::ResetFeature69() {
    Feature69() = -1;
}

CTreeViewItem* CDBListNodeConstructor::CreateFolderTreeItem(CHierNodeBase* node) {
    return new CDBNodeTVItem(dialog_, node, GetListFrame());
}

CListViewItem* CDBListNodeConstructor::CreateObjectListItem(CHierNodeBase* node) {
    if (!dialog_->AcceptsNode(node)) return nullptr;
    return new CQFDBNodeLVItem(dialog_, node, GetListFrame(), GetTreeFrame(), saveMode_);
}

bool CDBListNodeConstructor::Connect() {
    return AskFeature69();
}

bool CDBListNodeConstructor::IsCommand2241Enabled() {
    return AskFeature69();
}

bool CQFDBNodeLVItem::ExecuteCommand(UINT id) {
    if (id == fdb::kRenameCommand) {
        StartRename();
        return true;
    }
    if (id == fdb::kDeleteCommand) {
        // The folder is looked up before the deletion and both nodes are held by reference, so the
        // pointers given to OnNodeDeleted remain valid afterwards.
        CRef<CHierNodeBase> node(node_.Get());
        CRef<CHierNodeBase> folder(node ? node->GetParent() : nullptr);
        if (!node || !node->Delete(true)) {
            AfxMessageBox(fdb::kDeleteFailedString, MB_OK | MB_ICONERROR);
        } else {
            dialog_->OnNodeDeleted(node.Get(), folder.Get());
        }
        // True means the command was handled, even when the deletion failed and the message was
        // shown.
        return true;
    }
    return false;
}

void CQFDBNodeLVItem::ShowContextMenu(HWND parent, int x, int y) {
    if (!saveMode_ || !IsWritable()) return;
    HMENU menu = CreatePopupMenu();
    if (!menu) return;
    // The same number serves as command and as string resource: 2204 is both the rename command
    // and its menu text, and 2206 does the same for delete.
    AppendMenuA(menu, MF_STRING, fdb::kRenameCommand, fdb::ResourceText(fdb::kRenameCommand));
    AppendMenuA(menu, MF_STRING, fdb::kDeleteCommand, fdb::ResourceText(fdb::kDeleteCommand));
    // TPM_RETURNCMD makes the call return the chosen id instead of sending a command message, and
    // 0 when the menu is dismissed. The position is in screen coordinates.
    const UINT command = static_cast<UINT>(TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, 0, parent, nullptr));
    DestroyMenu(menu);
    if (command) ExecuteCommand(command);
}

bool CQFDBNodeLVItem::CanEditLabel() {
    return saveMode_ && IsWritable();
}

bool CQFDBNodeLVItem::SetLabel(LPCSTR text) {
    return saveMode_ && text && Data() && Data()->SetName(text);
}

void CQFDBNodeLVItem::Activate(bool flag) {
    CNodeLVItem::Activate(flag);
    dialog_->OnNodeSelected(node_.Get());
}

void CQFDBNodeLVItem::Open() {
    // Activating first lets the dialog update OK for this very row before the button is tested. In
    // the saving dialog a read-only object leaves OK disabled, so opening it only selects it.
    Activate(false);
    CWnd* ok = dialog_->GetDlgItem(IDOK);
    if (node_ && Data()->IsObject() && ok && ok->IsWindowEnabled())
        dialog_->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

void CDBNodeTVItem::OnSelect(bool notify) {
    // The dialog records the folder before the base class handles the selection, so code run from
    // there already finds it as the selected node.
    dialog_->OnFolderSelected(GetNode());
    CNodeTVItem::OnSelect(notify);
}
