// The database open and save dialogs: a folder tree beside the selected folder's content, shown
// by a dialog hierarchy viewer on the placeholders 2167 (tree) and 2170 (list), with rows of the
// dialog's own items. Without a database a dialog falls back to the file system at once.
#pragma once

#include "framework/dialogs/qf_dialog.h"
#include "framework/frames/hierarchy_viewer.h"
#include "framework/hierarchy/hierarchy.h"
#include "framework/views/items/node_constructors.h"
#include "framework/views/items/view_items.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class C3DObjectFileViewer;
class CImageList;
class CQDBDatabase;

namespace framework::dialogs::db {
// Templates.
constexpr UINT kObjectTemplate = 2149; // also the texture dialog's
constexpr UINT kSaveTemplate = 2153;
constexpr UINT kMaterialTemplate = 2208;
constexpr UINT kHierarchyTemplate = 2230;
// Controls.
constexpr UINT kBrowseButton = 2152;
constexpr UINT kSaveNewFolderButton = 2154;
constexpr UINT kTreePlaceholder = 2167;
constexpr UINT kListPlaceholder = 2170;
constexpr UINT kPreviewControl = 2171; // the 3D preview's place; the texture dialog's picture list
constexpr UINT kNameEdit = 2180;
constexpr UINT kAlternativeButton = 2213;
constexpr UINT kNewFolderButton = 2231;
// Strings.
constexpr UINT kTextureRootString = 2143;
constexpr UINT kObjectRootString = 2145;
constexpr UINT kRenameCommand = 2204;
constexpr UINT kDeleteFailedString = 2205;
constexpr UINT kDeleteCommand = 2206;
constexpr UINT kMaterialRootString = 2207;
constexpr UINT kHierarchyRootString = 2229;
// The largest picture cell of the texture dialog's list.
constexpr int kLargestCell = 128;
// A string along the application's resource chain; empty when it is missing.
CString ResourceText(UINT id);
} // namespace framework::dialogs::db

class CQFGenericDBOpenDlg : public CQFDialogImpl {
public:
    using NodeKey = hierarchy::NodeKey;

    // The database stays the caller's (it must outlive the dialog); a hierarchy given is used
    // instead of one the dialog builds, and its database is the dialog's.
    CQFGenericDBOpenDlg(CWnd* parent, CQDBDatabase* database, UINT templateId, const char* startName);
    CQFGenericDBOpenDlg(CWnd* parent, hierarchy::CHierarchy* tree, UINT templateId, const char* startName);
    ~CQFGenericDBOpenDlg() override;

    virtual CNodeConstrInterface* CreateNodeConstructor();
    // The file-system fallback; the dialog's result.
    virtual INT_PTR OnBrowse() { return IDCANCEL; }
    virtual void GetRootFilter(uint32_t& rootType, CString& rootText, bool& createMissingRoot);
    virtual hierarchy::CHierNodeConstructorInterface* CreateHierarchyConstructor();
    virtual void ReleasePreview() {}
    // Under the selected folder (an object's folder); null without a target, without the
    // database user interface or when the user cancels.
    virtual hierarchy::CHierNodeBase* CreateNewFolder(const char* name, Gdiplus::Bitmap* picture);
    virtual int32_t GetExpandDepth() { return 0; }
    virtual void ClearSelection(bool folder);
    virtual void OnNodeSelected(hierarchy::CHierNodeBase* node) { SelectNode(node); }
    virtual void OnFolderSelected(hierarchy::CHierNodeBase* node) { SelectNode(node); }
    virtual bool AcceptsNode(hierarchy::CHierNodeBase*) { return true; }
    virtual void GetResult(CString& name, CString& text, NodeKey* key);
    virtual bool CreateHierarchy(hierarchy::CRef<hierarchy::CHierarchy>& out);

    void SelectNode(hierarchy::CHierNodeBase* node);
    // A deleted selection gives way to its folder, so that OK never works from a node that is gone.
    void OnNodeDeleted(hierarchy::CHierNodeBase* node, hierarchy::CHierNodeBase* folder);

    CQDBDatabase* GetDatabase() const { return database_; }
    CQFDlgHierarchyViewer* GetViewer() const { return viewer_.get(); }
    hierarchy::CHierNodeBase* GetSelectedNode() const { return selected_.Get(); }
    bool NothingOrFolderSelected() const { return nothingOrFolder_; }
    const CString& ResultName() const { return resultName_; }

    BOOL OnInitDialog() override;

protected:
    void OnBrowseCommand();
    void OnDestroy();
    // OK's window, enabled or not.
    void EnableOk(bool enable);
    void ShowControl(UINT id, bool show);
    DECLARE_MESSAGE_MAP()

    CString resultName_;
    CString resultText_;
    NodeKey resultKey_{0, 0, 1};
    bool nothingOrFolder_ = true;
    hierarchy::CRef<hierarchy::CHierNodeBase> selected_;
    CQDBDatabase* database_ = nullptr;
    std::unique_ptr<CQFDlgHierarchyViewer> viewer_;
    CString startName_;
    hierarchy::CRef<hierarchy::CHierarchy> givenHierarchy_;
    hierarchy::CRef<hierarchy::CHierarchy> hierarchy_;
    hierarchy::CRef<CNodeConstrInterface> constructor_;
};

// A folder (dialog 2230): an object selection reports its folder.
class CQFHierarchyDBOpenDlg : public CQFGenericDBOpenDlg {
public:
    CQFHierarchyDBOpenDlg(CWnd* parent, CQDBDatabase* database, int32_t rootType, const char* startName);
    CQFHierarchyDBOpenDlg(CWnd* parent, hierarchy::CHierarchy* tree, int32_t rootType, const char* startName);
    // Shows button 2231, which makes a folder of this name and picture (the caller's).
    void SetNewFolderDefaults(bool button, const char* name, Gdiplus::Bitmap* picture);

    void GetRootFilter(uint32_t& rootType, CString& rootText, bool& createMissingRoot) override;
    void OnNodeSelected(hierarchy::CHierNodeBase* node) override;
    void GetResult(CString& name, CString& text, NodeKey* key) override;
    BOOL OnInitDialog() override;

protected:
    void OnNewFolder();
    DECLARE_MESSAGE_MAP()

private:
    int32_t rootType_;
    bool newFolderButton_ = false;
    CString newFolderName_;
    Gdiplus::Bitmap* newFolderPicture_ = nullptr;
};

// A material (dialog 2208).
class CQFMaterialDBOpenDlg : public CQFGenericDBOpenDlg {
public:
    using CQFGenericDBOpenDlg::CQFGenericDBOpenDlg;
    CQFMaterialDBOpenDlg(CWnd* parent, CQDBDatabase* database, const char* startName)
        : CQFGenericDBOpenDlg(parent, database, framework::dialogs::db::kMaterialTemplate, startName) {}
    CQFMaterialDBOpenDlg(CWnd* parent, hierarchy::CHierarchy* tree, const char* startName)
        : CQFGenericDBOpenDlg(parent, tree, framework::dialogs::db::kMaterialTemplate, startName) {}
    // Button 2152 ends the dialog without a material.
    void SetShowNoneButton(bool show) { showNone_ = show; }
    // OK is disabled until the first selection, then stays enabled.
    void SetOkAfterSelection(bool on) { okAfterSelection_ = on; }

    INT_PTR OnBrowse() override;
    void GetRootFilter(uint32_t& rootType, CString& rootText, bool& createMissingRoot) override;
    void OnNodeSelected(hierarchy::CHierNodeBase* node) override;
    BOOL OnInitDialog() override;

private:
    bool showNone_ = false;
    bool okAfterSelection_ = false;
};

// A 3D object (dialog 2149) with a preview in place of control 2171.
class CQFObjectDBOpenDlg : public CQFGenericDBOpenDlg {
public:
    CQFObjectDBOpenDlg(CWnd* parent, CQDBDatabase* database, int32_t rootType, const char* startName);
    ~CQFObjectDBOpenDlg() override;

    INT_PTR OnBrowse() override;
    void GetRootFilter(uint32_t& rootType, CString& rootText, bool& createMissingRoot) override;
    void ReleasePreview() override;
    void OnNodeSelected(hierarchy::CHierNodeBase* node) override;
    BOOL OnInitDialog() override;
    C3DObjectFileViewer* GetPreview() const { return preview_.get(); }

private:
    int32_t rootType_;
    std::unique_ptr<C3DObjectFileViewer> preview_;
};

// A texture (dialog 2149): the pictures of the selected material's textures, or of preset paths
// until the first object is selected, in list control 2171.
class CQFTextureDBOpenDlg : public CQFGenericDBOpenDlg {
public:
    struct ImageEntry {
        std::unique_ptr<Gdiplus::Bitmap> image;
        CString path; // a path or a reference text
        CString name;
    };
    // presets: not owned, forgotten at the first clearing.
    CQFTextureDBOpenDlg(CWnd* parent, CQDBDatabase* database, bool okDisabled,
                        const std::vector<std::string>* presets);
    ~CQFTextureDBOpenDlg() override;

    INT_PTR OnBrowse() override;
    void GetRootFilter(uint32_t& rootType, CString& rootText, bool& createMissingRoot) override;
    void ReleasePreview() override { ClearImages(); }
    void OnNodeSelected(hierarchy::CHierNodeBase* node) override;
    void OnFolderSelected(hierarchy::CHierNodeBase* node) override;
    // Only objects whose material names a texture.
    bool AcceptsNode(hierarchy::CHierNodeBase* node) override;
    BOOL OnInitDialog() override;

    void AddTexture(const char* path);
    void FillImageList();
    void ClearImages();
    const std::vector<ImageEntry>& Images() const { return images_; }
    bool ShowsPresets() const { return presets_ != nullptr; }
    CImageList* GetImageList() const { return imageList_.get(); }

protected:
    void OnListItemChanged(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    bool okDisabled_;
    const std::vector<std::string>* presets_;
    int largestWidth_ = 0;
    int largestHeight_ = 0;
    std::vector<ImageEntry> images_;
    std::unique_ptr<CImageList> imageList_;
};

// Saving an object (dialog 2153): a folder and a typed name.
class CGenericSaveDBDlg : public CQFGenericDBOpenDlg {
public:
    CGenericSaveDBDlg(CWnd* parent, CQDBDatabase* database, const char* startName, const char* name);
    CGenericSaveDBDlg(CWnd* parent, hierarchy::CHierarchy* tree, const char* startName, const char* name);

    CNodeConstrInterface* CreateNodeConstructor() override;
    void OnNodeSelected(hierarchy::CHierNodeBase* node) override;
    void GetResult(CString& name, CString& text, NodeKey* key) override;
    BOOL OnInitDialog() override;

    virtual INT_PTR OnAlternativeCommand() { return IDCANCEL; }
    virtual bool ShowsAlternativeButton() { return false; }
    virtual bool CanSave();
    virtual void UpdateOkButton();
    // The typed name as name and text, under the selected folder; true when a node was made.
    virtual bool SaveObject(const uint8_t* data, uint32_t size, Gdiplus::Bitmap* picture);

    const CString& TypedName() const { return typedName_; }

protected:
    void OnNameChange();
    void OnAlternative();
    void OnNewFolder();
    DECLARE_MESSAGE_MAP()

private:
    CString typedName_;
    bool updating_ = false;
};

// The rows of the dialogs' lists and trees.
class CDBListNodeConstructor : public CQFNodeConstructorImpl {
public:
    CDBListNodeConstructor(CQFGenericDBOpenDlg* dialog, bool saveMode)
        : dialog_(dialog), saveMode_(saveMode) {}
    CTreeViewItem* CreateFolderTreeItem(hierarchy::CHierNodeBase* node) override;
    // No row for a node the dialog does not accept.
    CListViewItem* CreateObjectListItem(hierarchy::CHierNodeBase* node) override;
    bool AllowsCommandBroadcast(UINT) override { return false; }
    // Feature 69 of the application, asked once per process.
    bool Connect() override;
    bool IsCommand2241Enabled() override;

private:
    CQFGenericDBOpenDlg* dialog_;
    bool saveMode_;
};

class CQFDBNodeLVItem : public CNodeLVItem {
public:
    CQFDBNodeLVItem(CQFGenericDBOpenDlg* dialog, hierarchy::CHierNodeBase* node, CListFrameHost* listFrame,
                    CTreeFrameHost* treeFrame, bool saveMode)
        : CNodeLVItem(node, listFrame, treeFrame), dialog_(dialog), saveMode_(saveMode) {}
    // 2204 edits the row's label; 2206 deletes the node with its stored data (message 2205 when
    // that fails).
    bool ExecuteCommand(UINT id) override;
    // Only in save mode on a writable node: 2204 and 2206.
    void ShowContextMenu(HWND parent, int x, int y) override;
    bool CanEditLabel() override;
    bool SetLabel(LPCSTR text) override;
    void Activate(bool flag) override;
    // An object with OK enabled ends the dialog with OK.
    void Open() override;

private:
    CQFGenericDBOpenDlg* dialog_;
    bool saveMode_;
};

class CDBNodeTVItem : public CNodeTVItem {
public:
    CDBNodeTVItem(CQFGenericDBOpenDlg* dialog, hierarchy::CHierNodeBase* node, CListFrameHost* listFrame)
        : CNodeTVItem(node, listFrame), dialog_(dialog) {}
    void OnSelect(bool notify) override;

private:
    CQFGenericDBOpenDlg* dialog_;
};

// --- Run functions: each builds its dialog, runs it and takes it down.
// 1 a material (name set), 2 none (the none button, or OK without a choice), 0 cancel.
int32_t RunMaterialDBOpenDialog(CWnd* parent, CQDBDatabase* database, CString& name, CString& text,
                                bool showNone);
// Makes RunMaterialDBOpenDialog the shell's material database dialog (framework/app/shell_hooks.h)
// for the controls below this library; done once when the program starts.
void InstallMaterialDBOpenDialog();
int32_t RunMaterialDBOpenDialogOnHierarchy(CWnd* parent, hierarchy::CHierarchy* tree, CString& name,
                                           CString& text, bool showNone);
bool RunObjectDBOpenDialog(CWnd* parent, CQDBDatabase* database, CString& name, CString& text,
                           int32_t rootType);
bool RunDBOpenDialog(CWnd* parent, CQDBDatabase* database, CString& name, CString& text, bool okDisabled,
                     const std::vector<std::string>* presets);

// The application's database cache, held as a counted reference (or null).
class DefaultDatabaseRef {
public:
    DefaultDatabaseRef();
    ~DefaultDatabaseRef();
    DefaultDatabaseRef(const DefaultDatabaseRef&) = delete;
    DefaultDatabaseRef& operator=(const DefaultDatabaseRef&) = delete;
    CQDBDatabase* Get() const { return database_; }

private:
    CQDBDatabase* database_ = nullptr;
};

namespace framework::dialogs::db::testing {
// Feature 69 is asked again.
void ResetFeature69();
} // namespace framework::dialogs::db::testing
