/*
 * Turns database nodes into the rows of a material list and carries out what the user does with
 * them, from creating and editing to dragging and exporting. A node constructor builds the items
 * and, for a new child, runs the folder dialog or the material selector. An item loads its
 * material on demand into a cached wrapper, from the node's reference or from its stored blob as
 * source_ says; storing an edit empties that cache, so the next use loads afresh. An export
 * decodes the stored record, lets the texture names be replaced and writes the encoded record
 * behind a short binary header.
 */
#include "converter/app/mat_items.h"

#include "api/sessions/dll_handles.h"
#include "converter/app/material_drag.h"
#include "converter/app/material_saving.h"
#include "converter/matselector/matselector.h"
#include "engine/scene/loaded_part.h"
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/records/material_record.h"
#include "framework/app/qf_winapp.h"
#include "framework/dialogs/files/file_dialogs.h"
#include "framework/frames/hierarchy_viewer.h"
#include "framework/messages/registered_messages.h"
#include "framework/resources/checked_format.h"
#include "persistence/db/node_ref.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/winapp.h"
#include "player/control/material_file.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <new>

using hierarchy::CHierNodeBase;

namespace {

// Written into the file as well as used for the reservation, so changing it changes the format.
constexpr uint32_t kMaterialFileHeaderSize = 28;

// Held in a function so that numbering and the test reset share one counter. It lives in memory
// only: another run of the program starts at 1 again.
unsigned& NewMaterialCounter() {
    static unsigned next = 1;
    return next;
}

// Means something only while ExportPathAnswered() is true.
std::string& ExportPathAnswer() {
    static std::string answer;
    return answer;
}

// A flag of its own, because an empty answer already has a meaning (cancelled) and so cannot stand
// for "no answer set".
bool& ExportPathAnswered() {
    static bool answered = false;
    return answered;
}

// Callers take an empty result as the sign to use their built-in English text.
std::string Text(UINT id) {
    std::string text;
    LoadAppString(id, &text);
    return text;
}

// Shifting instead of copying memory fixes the byte order whatever the machine: 28 is appended as
// 1C 00 00 00.
void AppendLittleEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The id serves twice: as the string's number and as the help context behind the box's Help
// button.
void ShowInformation(UINT id, const char* fallback) {
    const std::string text = Text(id);
    AfxMessageBox(text.empty() ? fallback : text.c_str(), MB_OK | MB_ICONINFORMATION | MB_HELP, id);
}

// The name fields the export offers, in the order it offers them.
char* MaterialRecord::*const kExportedNameFields[] = {
    &MaterialRecord::colorTextureName, &MaterialRecord::reflectionTextureName,
    &MaterialRecord::bumpTextureName, &MaterialRecord::attachedModelName};

// The copy is complete before the old name goes, so a failed allocation leaves the record as it
// was. Names are new[] arrays owned by the record; a literal or a borrowed pointer in such a field
// would break the delete[].
void ReplaceName(char*& name, const std::string& text) {
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    delete[] name;
    name = copy;
}

// An empty node name leaves the material with the name it already has.
void NameMaterial(Material_* material, const CString& name) {
    if (material && !name.IsEmpty()) material->name = CopyName(name.GetString());
}

// Handed to the material selector before it runs and stored with the node afterwards, hence the
// list's own thumbnail size.
std::unique_ptr<Gdiplus::Bitmap> EmptyPreview() {
    const CSize edge = GetThumbnailSize(true);
    return std::make_unique<Gdiplus::Bitmap>(edge.cx, edge.cy, Gdiplus::PixelFormat32bppARGB);
}

// The picture drawn over a bitmap of the list's thumbnail size; null without picture.
Gdiplus::Bitmap* Thumbnail(Gdiplus::Image* picture) {
    // The bitmap returned below belongs to the caller.
    if (!picture) return nullptr;
    const CSize edge = GetThumbnailSize(true);
    auto* bitmap = new Gdiplus::Bitmap(edge.cx, edge.cy, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(bitmap);
    // Stretches to both edges without keeping proportions: with a 64 by 64 thumbnail, a 200 by 100
    // picture also ends up 64 by 64.
    graphics.DrawImage(picture, 0, 0, edge.cx, edge.cy);
    return bitmap;
}

} // namespace

// --- The material file and its names

UINT convapp::MaterialTargetOkMessage() {
    // Windows gives the same number to every caller that registers the same string, so sender and
    // target agree without a shared constant. The static keeps it after the first call.
    static const UINT message = ::RegisterWindowMessageA(framework::messages::kDragMaterialTargetOk);
    return message;
}

UINT convapp::MaterialDragMessage() {
    static const UINT message = ::RegisterWindowMessageA(framework::messages::kDragMaterialDrag);
    return message;
}

UINT convapp::MaterialDropMessage() {
    static const UINT message = ::RegisterWindowMessageA(framework::messages::kDragMaterialDrop);
    return message;
}

std::vector<uint8_t> convapp::BuildMaterialExportFile(const uint8_t* blob, uint32_t size) {
    // The viewer control's binary material file, version 1.
    std::vector<uint8_t> out(std::begin(player::kMaterialFileClassId),
                             std::end(player::kMaterialFileClassId));
    // Capacity only; the appends below fix the layout, and their order is the format. A blob of
    // 100 bytes reserves 28 + 4 + 100 = 132.
    out.reserve(kMaterialFileHeaderSize + 4 + size);
    AppendLittleEndian(out, 1);
    AppendLittleEndian(out, kMaterialFileHeaderSize);
    AppendLittleEndian(out, 1);
    AppendLittleEndian(out, size);
    // The size field above is written as passed, so a null blob must come with size 0.
    if (blob && size) out.insert(out.end(), blob, blob + size);
    return out;
}

bool convapp::WriteMaterialExportFile(const char* path, const MaterialRecord& record) {
    if (!path || !*path) return false;
    BYTE* blob = nullptr;
    DWORD size = 0;
    if (MaterialRecordToBlob(&record, &blob, &size) != S_OK || !blob) return false;
    // The vector holds its own copy of the bytes, which is why the encoder's blob can be deleted
    // before the file is written.
    const std::vector<uint8_t> file = BuildMaterialExportFile(blob, size);
    delete[] blob;
    return WriteFileReplacing(path, file.data(), static_cast<DWORD>(file.size()));
}

std::vector<std::string> convapp::ExportedTextureNames(const MaterialRecord& record) {
    std::vector<std::string> names;
    // Null and empty names are both left out, so a position in the list is not a field number. A
    // record with only a colour and a bump texture gives two names, and names[1] is the bump
    // texture.
    for (char* MaterialRecord::*field : kExportedNameFields)
        if (record.*field && *(record.*field)) names.emplace_back(record.*field);
    return names;
}

void convapp::ReplaceExportedTextureNames(MaterialRecord& record, const std::vector<std::string>& names) {
    size_t next = 0;
    for (char* MaterialRecord::*field : kExportedNameFields) {
        // Must stay the same test as in ExportedTextureNames, on a record whose names have not
        // changed since. With only colour and bump set, the reflection field is skipped here too
        // and names[1] lands in the bump field.
        if (!(record.*field) || !*(record.*field)) continue;
        // A shorter list leaves the remaining fields with their old names.
        if (next >= names.size()) break;
        ReplaceName(record.*field, names[next++]);
    }
}

unsigned convapp::NextNewMaterialNumber() {
    // Answers the value before the increment. A number once taken is not given back, so a
    // cancelled creation leaves a gap in the names.
    return NewMaterialCounter()++;
}

CString convapp::NewMaterialName(unsigned number) {
    // The second argument is the built-in pattern; with it, number 3 reads "Material 3".
    return framework::resources::FormatChecked(Text(kNewMaterialName), "Material %u",
                                               {framework::resources::Arg(number)})
        .c_str();
}

void convapp::testing::ResetNewMaterialNumber() {
    NewMaterialCounter() = 1;
}

void convapp::testing::SetExportPathAnswer(const char* path) {
    // A null path brings the real save dialog back.
    ExportPathAnswered() = path != nullptr;
    ExportPathAnswer() = path ? path : "";
}

// --- CTexReplDlg

CTexReplDlg::CTexReplDlg(std::vector<std::string>& names, CWnd* parent)
    : CQFDialogImpl(kTemplateId, parent), names_(names) {
    // Edits and names pair up by index. With two names, edits 752 and 753 are bound and 754 and
    // 755 are removed. The bound strings are members because the dialog keeps their addresses
    // while it runs.
    for (UINT i = 0; i < 4; ++i) {
        if (i < names_.size()) {
            texts_[i] = names_[i].c_str();
            AddStringEdit(&texts_[i], kFirstEdit + i);
        } else {
            SetInitialControlState(kFirstEdit + i, kRemove);
        }
    }
}

BOOL CTexReplDlg::OnInitDialog() {
    return CQFDialogImpl::OnInitDialog();
}

void CTexReplDlg::OnOK() {
    // Comes first because it is what brings the edits' text into the bound strings; copying
    // earlier would hand back the old names. Cancelling does not pass through here, so the
    // caller's vector then stays unchanged.
    CQFDialogImpl::OnOK();
    for (size_t i = 0; i < names_.size() && i < 4; ++i)
        names_[i] = texts_[i].GetString();
}

// --- CMatEditNodeConstructor

CMatEditNodeConstructor::CMatEditNodeConstructor(CQDBDatabase* database, uint8_t mode)
    : CQFNodeConstructorDB(database), mode_(mode) {}

CTreeViewItem* CMatEditNodeConstructor::CreateFolderTreeItem(CHierNodeBase* node) {
    return new CNodeTVItem(node, GetListFrame());
}

CTreeViewItem* CMatEditNodeConstructor::CreateObjectTreeItem(CHierNodeBase* node) {
    return new CNodeTVItem(node, GetListFrame());
}

// Folders and materials share one row class; the item asks its node's data which of the two it is
// whenever that matters.
CDBMatNodeLVItem* CMatEditNodeConstructor::NewItem(CHierNodeBase* node) {
    return new CDBMatNodeLVItem(node, GetListFrame(), GetTreeFrame(), GetDatabase());
}

CListViewItem* CMatEditNodeConstructor::CreateFolderListItem(CHierNodeBase* node) {
    return NewItem(node);
}

CListViewItem* CMatEditNodeConstructor::CreateObjectListItem(CHierNodeBase* node) {
    return NewItem(node);
}

// The kind plays no part: a writable node takes both categories and materials.
bool CMatEditNodeConstructor::CanCreateNewNode(int, CHierNodeBase* node) {
    if (!node) return true;
    return node->GetData() && node->GetData()->IsWritable();
}

CHierNodeBase* CMatEditNodeConstructor::CreateNewNode(int kind, CHierNodeBase* node) {
    // Replaces the reference held from the previous call, so a caller who needs an earlier node
    // beyond this point must hold a reference of its own.
    lastCreated_ = CreateChildNode(kind == 0, node);
    ReportCreation(lastCreated_.Get() != nullptr);
    return lastCreated_.Get();
}

void CMatEditNodeConstructor::AppendNewEntry(UINT command, HMENU menu) {
    const std::string text = Text(convapp::kNewMaterialEntry);
    ::AppendMenuA(menu, MF_STRING, command, text.empty() ? "New material" : text.c_str());
}

void CMatEditNodeConstructor::ReportCreation(bool succeeded) {
    if (!succeeded) ShowInformation(convapp::kCreationFailedMessage, "The entry could not be created.");
}

hierarchy::CRef<CHierNodeBase> CMatEditNodeConstructor::CreateChildNode(bool category,
                                                                        CHierNodeBase* parent) {
    if (!parent) return {};
    if (category) {
        std::string name;
        std::unique_ptr<Gdiplus::Bitmap> chosen;
        CWnd* main = AfxGetMainWnd();
        // OK with an empty name counts as a cancel, so no nameless category is created.
        if (!convapp::AskCategoryNameAndPicture(main ? main->m_hWnd : nullptr, name, chosen) || name.empty())
            return {};
        // A category without a chosen picture gets an empty one: folders are stored with one.
        std::unique_ptr<Gdiplus::Bitmap> thumbnail(chosen ? Thumbnail(chosen.get())
                                                          : EmptyPreview().release());
        // The thumbnail stays owned by this scope and is deleted on return.
        return hierarchy::CRef<CHierNodeBase>(parent->CreateFolder(name.c_str(), thumbnail.get()));
    }
    std::unique_ptr<Gdiplus::Bitmap> preview = EmptyPreview();
    // Counted at every use, also when the selector is cancelled.
    CString name = convapp::NewMaterialName(convapp::NextNewMaterialNumber());
    // Filled by the selector and owned here from then on, so both ways out below free it.
    MaterialRecord* record = nullptr;
    const HRESULT result =
        ShowMaterialDialog(nullptr, &record, GetDatabase(), preview.get(), &name, nullptr, 0, nullptr,
                           nullptr, kMaterialModeFree, MaterialPageFlags::kUseDefault);
    // Success needs both the result and a record. The free on this path covers a record handed out
    // along with another result.
    if (result != S_OK || !record) {
        FreeSelectorMaterialRecord(&record);
        return {};
    }
    // Uses the name as the selector left it, since the dialog got its address, and the preview
    // bitmap that was passed in the same way. The record must live until this call is done.
    hierarchy::CRef<CHierNodeBase> node = CreateMaterialNode(record, name.GetString(), parent, preview.get());
    FreeSelectorMaterialRecord(&record);
    return node;
}

// --- CDBMatNodeLVItem

CDBMatNodeLVItem::CDBMatNodeLVItem(CHierNodeBase* node, CListFrameHost* listFrame, CTreeFrameHost* treeFrame,
                                   CQDBDatabase* cache)
    : CNodeLVItem(node, listFrame, treeFrame), cache_(cache) {
    // The item holds its own reference, so the database outlives the row; the destructor gives it
    // back.
    if (cache_) cache_->AddRef();
}

CDBMatNodeLVItem::~CDBMatNodeLVItem() {
    // Released by hand so that the material goes while the database is still held; left to the
    // member's own destructor, it would go after the Release below.
    material_.Release();
    if (cache_) cache_->Release();
}

bool CDBMatNodeLVItem::IsMaterial() {
    // Also false for a node without data, so callers need no null check before asking.
    return Data() && Data()->IsObject();
}

bool CDBMatNodeLVItem::CanEditLabel() {
    return Data() && Data()->IsWritable();
}

bool CDBMatNodeLVItem::IsCommandEnabled(UINT id) {
    const bool writable = Data() && Data()->IsWritable();
    switch (id) {
    case convapp::kEditMaterialCommand:
        return writable && IsMaterial();
    case convapp::kSetPictureCommand:
        return writable;
    // Copy and export only read the node, so they stay enabled on a read-only one.
    case convapp::kCopyMaterialCommand:
    case convapp::kExportMaterialCommand:
        return IsMaterial();
    case convapp::kNewMaterialEntry:
        return true;
    case view_item_commands::kRename:
    case view_item_commands::kDelete:
        return writable;
    default:
        return false;
    }
}

// The id in text form: EditMaterial parses it back to find the row to write, and the export loads
// through it when there is no blob.
CString CDBMatNodeLVItem::NodeReference() {
    CString text;
    if (!Data()) return text;
    CQDBDatabase::HierObjInfoItem entry;
    if (!Data()->GetKey(entry.id)) return text;
    entry.guid = GUID{};
    QDBNodeRef::Format(entry, text);
    return text;
}

// The answer refers to the member itself, so a later Release or reload shows through it. A failed
// load is not remembered: the wrapper stays empty and the next call tries again.
qornvis::qvhMaterialWrapper& CDBMatNodeLVItem::GetMaterial() {
    if (material_.Get() || !Data()) return material_;
    const CString name = Data()->GetName();
    // A reference that is missing or fails to load does not fall back to the blob; only source_
    // decides.
    if (source_ == kFromReference) {
        CString reference;
        if (Data()->GetReference(reference) && !reference.IsEmpty())
            LoadMaterialIntoWrapper(material_, reference.GetString(),
                                    name.IsEmpty() ? nullptr : name.GetString());
        return material_;
    }
    uint8_t* blob = nullptr;
    uint32_t size = 0;
    if (!Data()->GetObjectData(blob, size, convapp::kMaterialBlobChunk, 0) || !blob) {
        Data()->FreeObjectData(&blob, &size);
        return material_;
    }
    MaterialRecord* record = nullptr;
    const HRESULT decoded = MaterialRecordFromBlob(blob, size, &record);
    Data()->FreeObjectData(&blob, &size);
    if (decoded != S_OK || !record) return material_;
    Material_* created = nullptr;
    if (CreateMaterialFromRecord(record, &created) == S_OK && created) {
        material_.Attach(created, false);
        // The node's name wins over the one in the record, so a renamed node shows its present
        // name.
        NameMaterial(created, name);
    }
    FreeMaterialRecord(&record);
    return material_;
}

bool CDBMatNodeLVItem::EditMaterial() {
    if (!Data() || !IsMaterial()) return false;
    // Lives on the stack and is decoded in place, so it is cleared further down and not freed like
    // the records that arrive by pointer.
    MaterialRecord current{};
    bool haveRecord = false;
    uint8_t* blob = nullptr;
    uint32_t size = 0;
    if (Data()->GetObjectData(blob, size, convapp::kMaterialBlobChunk, 0) && blob)
        haveRecord = DecodeMaterialBlobInto(blob, size, &current) == S_OK;
    Data()->FreeObjectData(&blob, &size);
    std::unique_ptr<Gdiplus::Bitmap> preview = EmptyPreview();
    // Kept for comparison, because the selector may write a new name into the other copy.
    const CString oldName = Data()->GetName();
    CString name = oldName;
    MaterialRecord* edited = nullptr;
    // Without a readable blob the selector opens with no starting record, so such a node can still
    // be given a material.
    const HRESULT result =
        ShowMaterialDialog(haveRecord ? &current : nullptr, &edited, cache_, preview.get(), &name, nullptr, 0,
                           nullptr, nullptr, kMaterialModeFree, MaterialPageFlags::kUseDefault);
    if (haveRecord) ClearMaterialRecord(&current);
    if (result != S_OK) {
        FreeSelectorMaterialRecord(&edited);
        return false;
    }
    bool changed = false;
    // The rename is separate from the record: it takes effect and counts as a change even when
    // nothing is encoded or stored below.
    if (name != oldName && !name.IsEmpty() && Data()->SetName(name.GetString())) {
        // The reference still names the old material text: the stored blob is the one to show.
        source_ = kFromBlob;
        material_.Release();
        changed = true;
    }
    if (edited) {
        CString colour, bump, reflection;
        ResolveMaterialTextureNames(edited->alphaTest != 0, colour, bump, reflection, *edited);
        BYTE* encoded = nullptr;
        DWORD encodedSize = 0;
        CQDBDatabase::DBObjID id;
        // Storing needs an encoded blob, a database and a node with a row id. If one is missing,
        // the edited record is dropped and only a rename can make the answer true.
        if (MaterialRecordToBlob(edited, &encoded, &encodedSize) == S_OK && encoded && cache_ &&
            QDBNodeRef::ParseId(NodeReference().GetString(), id)) {
            cache_->WriteChunk(id, convapp::kMaterialBlobChunk, encoded, encodedSize);
            cache_->SetPreview(id, preview.get());
            Refresh();
            // GetMaterial hands out a loaded wrapper without checking its age, so the old material
            // must go for the new chunk to be read.
            material_.Release();
            source_ = kFromBlob;
            changed = true;
        }
        // Reached with a null pointer too, which delete[] accepts.
        delete[] encoded;
    }
    FreeSelectorMaterialRecord(&edited);
    return changed;
}

// Reads the database afresh, without regard to source_ or the cached wrapper, so the caller may
// alter the record without touching what the row shows.
MaterialRecord* CDBMatNodeLVItem::StoredRecord() {
    if (!Data()) return nullptr;
    uint8_t* blob = nullptr;
    uint32_t size = 0;
    MaterialRecord* record = nullptr;
    if (Data()->GetObjectData(blob, size, convapp::kMaterialBlobChunk, 0) && blob)
        MaterialRecordFromBlob(blob, size, &record);
    Data()->FreeObjectData(&blob, &size);
    return record;
}

bool CDBMatNodeLVItem::SetPicture() {
    const bool set = LoadPictureFromFile();
    if (set) Refresh();
    return set;
}

bool CDBMatNodeLVItem::AskExportPath(CString& path) {
    // With an answer set, no window opens, and an empty path ends the export just as a cancel
    // would.
    if (ExportPathAnswered()) {
        path = ExportPathAnswer().c_str();
        return !path.IsEmpty();
    }
    const std::string filter = Text(convapp::kExportFilter).empty()
                                   ? std::string("Material files (*.qmt)|*.qmt||")
                                   : Text(convapp::kExportFilter);
    std::string extension;
    // The default extension comes from the first pattern in the filter: "Material files
    // (*.qmt)|*.qmt||" has its first "*." inside the brackets, and the three characters after it
    // give "qmt".
    if (const size_t star = filter.find("*."); star != std::string::npos)
        extension = filter.substr(star + 2, 3);
    CQFFileDialog dialog(FALSE, extension.c_str(), nullptr, OFN_OVERWRITEPROMPT, filter.c_str(),
                         AfxGetMainWnd());
    // Must outlive DoModal: the dialog structure stores only the pointer.
    const std::string title = Text(convapp::kExportTitle);
    if (!title.empty()) dialog.GetOFN().lpstrTitle = title.c_str();
    if (dialog.DoModal() != IDOK) return false;
    path = dialog.GetCurrentPath().c_str();
    return !path.IsEmpty();
}

bool CDBMatNodeLVItem::ExportMaterialFile() {
    if (!IsMaterial()) return false;
    CString path;
    // Asked before anything is loaded, so a cancel here has nothing to free.
    if (!AskExportPath(path)) return false;
    MaterialRecord* record = StoredRecord();
    if (!record) {
        // No blob of its own: what the database loader gives for the node's reference.
        qornvis::qvhMaterialWrapper loaded = qornvis::qvhMaterialWrapper::Empty();
        if (LoadMaterialIntoWrapper(loaded, NodeReference().GetString(), nullptr))
            record = loaded.GetRecord();
    }
    if (!record) return false;
    std::vector<std::string> names = convapp::ExportedTextureNames(*record);
    if (!names.empty()) {
        CTexReplDlg dialog(names, AfxGetMainWnd());
        // Cancelling the names cancels the whole export; no file has been touched yet.
        if (dialog.DoModal() != IDOK) {
            FreeMaterialRecord(&record);
            return false;
        }
        // Changes only this decoded copy; the material in the database keeps its names.
        convapp::ReplaceExportedTextureNames(*record, names);
    }
    // The file goes over the target only when it was written whole.
    const bool written = convapp::WriteMaterialExportFile(path.GetString(), *record);
    FreeMaterialRecord(&record);
    return written;
}

// With a database, a writable material gets Rename, Delete, Edit, Picture, a separator, Copy and
// Export. A read-only material gets the separator, Copy and Export; a writable category gets
// Rename, Delete and Picture.
void CDBMatNodeLVItem::AddMaterialMenuEntries(HMENU menu) {
    const bool writable = Data() && Data()->IsWritable();
    const bool material = IsMaterial();
    auto add = [menu](UINT id, const char* fallback) {
        const std::string text = Text(id);
        ::AppendMenuA(menu, MF_STRING, id, text.empty() ? fallback : text.c_str());
    };
    if (writable) {
        add(view_item_commands::kRename, "Rename");
        add(view_item_commands::kDelete, "Delete");
        if (material) add(convapp::kEditMaterialCommand, "Edit");
    }
    if (material) {
        // Materials get the picture entry here and categories get it further down, so it appears
        // once at most.
        if (writable) add(convapp::kSetPictureCommand, "Picture");
        ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        add(convapp::kCopyMaterialCommand, "Copy");
    }
    if (cache_) {
        if (material)
            add(convapp::kExportMaterialCommand, "Export");
        else if (writable)
            add(convapp::kSetPictureCommand, "Picture");
    }
}

void CDBMatNodeLVItem::ShowContextMenu(HWND parent, int x, int y) {
    HMENU menu = ::CreatePopupMenu();
    if (!menu) return;
    AddMaterialMenuEntries(menu);
    // TPM_RETURNCMD makes the call answer the chosen id instead of sending a command message; 0
    // means the menu was closed without a choice. The menu is destroyed before the command runs,
    // as that may open dialogs.
    const UINT chosen =
        static_cast<UINT>(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, x, y, 0, parent, nullptr));
    ::DestroyMenu(menu);
    if (chosen) ExecuteCommand(chosen);
}

bool CDBMatNodeLVItem::ExecuteCommand(UINT id) {
    switch (id) {
    case convapp::kEditMaterialCommand:
        return EditMaterial();
    case convapp::kSetPictureCommand:
        return SetPicture();
    case convapp::kCopyMaterialCommand: {
        if (!IsMaterial()) return false;
        // Source and wrapper are put aside and restored after the copy, so the row goes on showing
        // what it showed before.
        const uint8_t source = source_;
        source_ = kFromBlob;
        // The copy is the stored material, whatever the row shows.
        qornvis::qvhMaterialWrapper shown = material_;
        // Without this, GetMaterial would return the wrapper already loaded and ignore the
        // switched source.
        material_.Release();
        // The first call loads from the blob and the second reuses the result; an empty wrapper
        // means nothing is copied.
        const bool copied = GetMaterial().Get() && GetMaterial().CopyToClipboard();
        material_ = shown;
        source_ = source;
        return copied;
    }
    case convapp::kExportMaterialCommand:
        return ExportMaterialFile();
    case convapp::kNewMaterialEntry:
        ShowInformation(convapp::kCreationFailedMessage, "The entry could not be created.");
        return true;
    case view_item_commands::kRename:
        return StartRename();
    case view_item_commands::kDelete: {
        // Fetched once so that the wait cursor's begin and end go to the same object; without an
        // application the delete still runs.
        CWinApp* app = AfxGetApp();
        if (app) app->BeginWaitCursor();
        const bool deleted = DeleteNode();
        if (app) app->EndWaitCursor();
        return deleted;
    }
    default:
        return CNodeLVItem::ExecuteCommand(id);
    }
}

void CDBMatNodeLVItem::Open() {
    if (IsMaterial()) {
        EditMaterial();
        return;
    }
    CListFrameHost* frame = GetListFrame();
    // Only a frame of this type leads to a viewer. In any other frame the cast gives null and
    // opening a category does nothing.
    auto* listFrame = dynamic_cast<CTreeOrListFrame*>(frame);
    if (CQFHierarchyViewer* viewer = listFrame ? listFrame->GetViewer() : nullptr; viewer && node_)
        NavigateToNode(viewer->GetTreeFrame(), frame, true, node_.Get(), true);
}

void CDBMatNodeLVItem::Refresh() {
    CNodeLVItem::Refresh();
    UpdateView();
}

bool CDBMatNodeLVItem::CanDropOn(CWnd* target, int x, int y) {
    if (!target || !target->m_hWnd) return false;
    // The target itself decides. It learns from wParam whether a material or a category is coming,
    // and a window that does not know the registered message normally answers 0, which counts as a
    // refusal.
    return ::SendMessageA(target->m_hWnd, convapp::MaterialTargetOkMessage(), IsMaterial() ? 1 : 0,
                          MAKELPARAM(x, y)) != 0;
}

bool CDBMatNodeLVItem::DragOverTarget(CWnd* target, int x, int y) {
    // Asking the target first avoids loading a material for a window that refuses it. GetMaterial
    // also fills material_, whose address is sent below.
    if (!CanDropOn(target, x, y) || !GetMaterial().Get()) return false;
    const convapp::OfferedMaterial offer(&material_);
    // The message carries a bare pointer to this item's member. SendMessage returns only after the
    // target has handled it, so the pointer holds for the call; a target that wants the material
    // longer must copy the wrapper.
    return ::SendMessageA(target->m_hWnd, convapp::MaterialDragMessage(),
                          reinterpret_cast<WPARAM>(&material_), MAKELPARAM(x, y)) != 0;
}

bool CDBMatNodeLVItem::DropOn(CWnd* target, int x, int y) {
    // Asks the target again and does not rely on the last drag-over, since its answer may depend
    // on the position.
    if (!CanDropOn(target, x, y) || !GetMaterial().Get()) return false;
    const convapp::OfferedMaterial offer(&material_);
    return ::SendMessageA(target->m_hWnd, convapp::MaterialDropMessage(),
                          reinterpret_cast<WPARAM>(&material_), MAKELPARAM(x, y)) != 0;
}

// The answer tells whether a cursor was set, not whether a drop is allowed: the no-drop cursor
// gives true as well.
bool CDBMatNodeLVItem::SetDropCursor(CWnd* target, int x, int y) {
    CQFWinApp* app = GetQFApp();
    HCURSOR cursor =
        app ? app->LoadAppCursor(CanDropOn(target, x, y) ? convapp::kDropCursor : convapp::kNoDropCursor)
            : nullptr;
    if (!cursor) return false;
    ::SetCursor(cursor);
    return true;
}

bool CDBMatNodeLVItem::GetDragMaterial(qornvis::qvhMaterialWrapper* wrapper) {
    // Categories are refused before a load is tried, and on failure the caller's wrapper is left
    // untouched.
    if (!wrapper || !IsMaterial() || !GetMaterial().Get()) return false;
    *wrapper = material_;
    return true;
}
