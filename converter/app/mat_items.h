// The rows of the converter's material bar: the node constructor that makes them, the list item
// of a database category or material (load, edit, picture, copy, drag onto other windows, export
// as a material file), the material file export itself and the texture-name dialog it asks.
#pragma once

#include "api/wrappers/qvh_wrappers.h"
#include "framework/dialogs/qf_dialog.h"
#include "framework/views/items/node_constructors.h"
#include "framework/views/items/view_items.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CQDBDatabase;
struct MaterialRecord;

namespace convapp {
// Item commands; each menu text is the string of the same number.
constexpr UINT kEditMaterialCommand = 553;
constexpr UINT kSetPictureCommand = 554;
constexpr UINT kCopyMaterialCommand = 556;
constexpr UINT kExportMaterialCommand = 750;
constexpr UINT kNewMaterialEntry = 1185;
constexpr UINT kCreationFailedMessage = 1186;
constexpr UINT kNewMaterialName = 1190;
constexpr UINT kExportTitle = 755;
constexpr UINT kExportFilter = 756;
constexpr UINT kPictureDialogTitle = 2036;
constexpr UINT kPictureDialogFilter = 2038;
constexpr UINT kDropCursor = 2342;
constexpr UINT kNoDropCursor = 2344;
// The chunk a material node keeps its blob in.
constexpr uint32_t kMaterialBlobChunk = 1;

// The registered messages of a material drag onto other windows.
UINT MaterialTargetOkMessage();
UINT MaterialDragMessage();
UINT MaterialDropMessage();

// The material file: format identifier, 1, 28, 1, the blob's size and the blob.
std::vector<uint8_t> BuildMaterialExportFile(const uint8_t* blob, uint32_t size);
// The record's material file written through a temporary file that replaces the target only when
// complete; false (the target untouched) when the record cannot be encoded or the file written.
bool WriteMaterialExportFile(const char* path, const MaterialRecord& record);

// The record's texture names the export offers for replacement, in the order texture,
// reflection map, bump map, object texture; only the names that are set.
std::vector<std::string> ExportedTextureNames(const MaterialRecord& record);
// Puts the names back into the fields they came from (the same order and the same skipping).
void ReplaceExportedTextureNames(MaterialRecord& record, const std::vector<std::string>& names);

// The database's name-and-picture dialog for a new category; true on OK.
bool AskCategoryNameAndPicture(HWND parent, std::string& name, std::unique_ptr<Gdiplus::Bitmap>& picture);

// The process-wide number the next new material's name gets (from 1, one up at every use).
unsigned NextNewMaterialNumber();

// The new material's name: string 1190 with the number.
CString NewMaterialName(unsigned number);
} // namespace convapp

// Up to four texture names to edit before an export; the edits of missing names go.
class CTexReplDlg : public CQFDialogImpl {
public:
    static constexpr UINT kTemplateId = 751;
    static constexpr UINT kFirstEdit = 752;

    CTexReplDlg(std::vector<std::string>& names, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    std::vector<std::string>& names_;
    CString texts_[4];
};

class CDBMatNodeLVItem;

class CMatEditNodeConstructor : public CQFNodeConstructorDB {
public:
    // mode: 1 for the material bar.
    CMatEditNodeConstructor(CQDBDatabase* database, uint8_t mode);

    CTreeViewItem* CreateFolderTreeItem(hierarchy::CHierNodeBase* node) override;
    CTreeViewItem* CreateObjectTreeItem(hierarchy::CHierNodeBase* node) override;
    CListViewItem* CreateFolderListItem(hierarchy::CHierNodeBase* node) override;
    CListViewItem* CreateObjectListItem(hierarchy::CHierNodeBase* node) override;
    bool CanCreateNewNode(int kind, hierarchy::CHierNodeBase* node) override;
    // kind 0: a category, else a material, below the node (the node's writable flag; without a
    // node, whether the command is offered at all).
    hierarchy::CHierNodeBase* CreateNewNode(int kind, hierarchy::CHierNodeBase* node) override;

    uint8_t GetMode() const { return mode_; }
    virtual bool FurtherQuery() { return false; }
    // Appends the "new" entry (string 1185) with the command id.
    virtual void AppendNewEntry(UINT command, HMENU menu);
    // Shows string 1186 when the creation failed.
    virtual void ReportCreation(bool succeeded);
    // Creates a child below the parent: a category (name and picture asked) or a material (the
    // selector run on a new name); the new node, null on cancel or failure.
    virtual hierarchy::CRef<hierarchy::CHierNodeBase> CreateChildNode(bool category,
                                                                      hierarchy::CHierNodeBase* parent);

private:
    CDBMatNodeLVItem* NewItem(hierarchy::CHierNodeBase* node);
    uint8_t mode_;
    // The node CreateNewNode answered last: kept so the answer stays valid for its caller.
    hierarchy::CRef<hierarchy::CHierNodeBase> lastCreated_;
};

class CDBMatNodeLVItem : public CNodeLVItem {
public:
    enum Source : uint8_t { kFromReference = 0, kFromBlob = 1 };

    CDBMatNodeLVItem(hierarchy::CHierNodeBase* node, CListFrameHost* listFrame, CTreeFrameHost* treeFrame,
                     CQDBDatabase* cache);
    ~CDBMatNodeLVItem() override;

    bool CanEditLabel() override;
    bool IsCommandEnabled(UINT id) override;
    bool ExecuteCommand(UINT id) override;
    void ShowContextMenu(HWND parent, int x, int y) override;
    // The default action: a material is edited, a category opened in the viewer.
    void Open() override;
    void Refresh() override;
    bool CanDropOn(CWnd* target, int x, int y) override;
    bool DragOverTarget(CWnd* target, int x, int y) override;
    bool DropOn(CWnd* target, int x, int y) override;
    bool SetDropCursor(CWnd* target, int x, int y) override;
    bool GetDragMaterial(qornvis::qvhMaterialWrapper* wrapper) override;

    // The item's material, loaded on first use (empty when it cannot be).
    virtual qornvis::qvhMaterialWrapper& GetMaterial();
    // The selector on the node's material; true when the node changed.
    virtual bool EditMaterial();
    virtual bool SetPicture();
    virtual bool ExportMaterialFile();
    // The context menu's entries for the node, as ShowContextMenu builds them.
    virtual void AddMaterialMenuEntries(HMENU menu);

    bool IsMaterial();
    uint8_t GetSource() const { return source_; }
    void SetSource(uint8_t source) { source_ = source; }
    CQDBDatabase* GetCache() const { return cache_; }
    // "*0;<database>;<row>;{00000000-0000-0000-0000-000000000000};", empty when the node has no
    // database row.
    CString NodeReference();

private:
    // The node's stored material record (FreeMaterialRecord), null without a readable blob.
    MaterialRecord* StoredRecord();
    // The export's answers, from a dialog or from tests.
    bool AskExportPath(CString& path);

    CQDBDatabase* cache_; // counted
    qornvis::qvhMaterialWrapper material_ = qornvis::qvhMaterialWrapper::Empty();
    uint8_t source_ = kFromReference;
};

namespace convapp::testing {
// The next new material is numbered 1 again.
void ResetNewMaterialNumber();
// The export's save dialog is not shown: the path is taken (empty: cancelled).
void SetExportPathAnswer(const char* path);
} // namespace convapp::testing
