// The database export: the walk over the chosen nodes, the copy of each object as one transaction
// of the target, and the run around it (target creation and opening, property definitions,
// deleting the source after a full success, the summary).
#include "converter/dbui/db_export.h"

#include "converter/dbui/db_exporter.h"
#include "engine/scene/model.h"
#include "engine/scene/records/material_record.h"
#include "formats/importers/model_blob.h"
#include "formats/importers/model_loader.h"
#include "framework/app/qf_winapp.h"
#include "framework/controls/image_button.h"
#include "framework/dialogs/qf_dialog.h"
#include "framework/resources/checked_format.h"
#include "persistence/db/manager.h"
#include "persistence/db/node_ref.h"
#include "persistence/db/record_set.h"
#include "persistence/db/schema.h"
#include "persistence/dbio/db_loader.h"
#include "platform/dao/exception.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/guid.h"
#include "platform/win32/time.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

using DBObjID = CQDBDatabase::DBObjID;
using Item = CQDBDatabase::HierObjInfoItem;

// Transactions nest five levels deep in the workspace and every database operation opens one of
// its own, so an object's copies of linked objects stop at this depth.
constexpr int kMaxExportLevels = 4;
constexpr DWORD kProgressInterval = 350;
constexpr int32_t kKeepEncyclopaediaFeature = 144;

bool IsNullGuid(const GUID& guid) {
    static const GUID zero{};
    return std::memcmp(&guid, &zero, sizeof guid) == 0;
}

template <typename Vector> void FreePreviews(Vector& items) {
    for (Item& item : items.storage()) {
        delete item.preview;
        item.preview = nullptr;
    }
}

CQDBManager* Manager() {
    CQFWinApp* app = GetQFApp();
    return app ? app->GetDatabaseManager() : nullptr;
}

// The folder of a database's file, with its separator; empty when unknown.
std::string FolderOf(CQDBDatabase* database) {
    CDaoDatabase* dao = database ? database->GetDaoDatabase(false) : nullptr;
    if (!dao) return {};
    const std::string path = dao->GetName().GetString();
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A file a database names is looked for in that database's folder and below it only.
bool ResolveInFolder(const std::string& folder, const char* name, std::string& path) {
    if (folder.empty() || !name || !*name) return false;
    const std::string text = name;
    // A rooted name or one with a colon, such as a drive letter, would not stay a path below the
    // folder when joined to it.
    if (text[0] == '\\' || text[0] == '/' || text.find(':') != std::string::npos) return false;
    // Each part between separators must be a plain name. sub\a.p3d gives the parts sub and a.p3d
    // and passes, while sub\..\a.p3d stops at the two dots. The loop also runs with start equal to
    // the size, so that a trailing separator, as in sub\, yields an empty last part and is
    // refused.
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find_first_of("\\/", start);
        const std::string part =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    path = folder + text;
    return true;
}

using framework::resources::Arg;

std::string Checked(UINT id, const char* fallback,
                    std::initializer_list<framework::resources::FormatArg> args) {
    return framework::resources::FormatChecked(LoadExportString(id).GetString(), fallback, args);
}

} // namespace

// --- Progress window

class CDBExportProgressDlg : public CQFDialogImpl {
public:
    explicit CDBExportProgressDlg(CWnd* parent) : CQFDialogImpl(IDD_EXPORT_PROGRESS, parent) {}
    // Refreshes at most once per 350 ms, so that many small objects do not spend their time on
    // drawing; shown_ lets the first call through. The unsigned difference stays right when the
    // tick count wraps: a last value 300 below the wrap and a present value of 100 give 400, so
    // the count is drawn.
    void ShowCount(uint32_t count) {
        const DWORD now = GetTickCount();
        if (shown_ && now - lastRefresh_ < kProgressInterval) return;
        shown_ = true;
        lastRefresh_ = now;
        if (CWnd* main = AfxGetMainWnd()) main->UpdateWindow();
        if (!GetSafeHwnd()) return;
        SetDlgItemInt(IDC_EXPORT_PROGRESS_COUNT, count, FALSE);
        UpdateWindow();
    }

private:
    DWORD lastRefresh_ = 0;
    bool shown_ = false;
};

// --- Exporter

CDBExporter::CDBExporter(CQDBDatabase* source, CQDBDatabase* target, ExportReferenceContext& context,
                         bool copyProperties)
    : source_(source), target_(target), context_(context), copyProperties_(copyProperties) {}

// The exporter owns the previews of the collected items and the progress window, whose window is
// destroyed before its object is deleted. The databases and the context belong to the caller and
// are left alone.
CDBExporter::~CDBExporter() {
    for (Item& item : collected_)
        delete item.preview;
    if (progress_) {
        if (progress_->GetSafeHwnd()) progress_->DestroyWindow();
        delete progress_;
    }
}

// The window is made at the first counted object, so an export that copies nothing shows none. If
// Create fails, the object is kept without a window: ShowCount then draws nothing, and later calls
// do not try again.
void CDBExporter::StepProgress() {
    ++count;
    CWnd* main = AfxGetMainWnd();
    if (!progress_ && main && main->GetSafeHwnd()) {
        main->UpdateWindow();
        progress_ = new CDBExportProgressDlg(main);
        if (progress_->Create(IDD_EXPORT_PROGRESS, main)) {
            progress_->CenterWindow(main);
            progress_->ShowWindow(SW_SHOW);
        }
    }
    if (progress_) progress_->ShowCount(count);
}

// Opens one transaction level in the target's workspace. At level 3 it opens level 4; at level 4
// it refuses. The context's level rises only after BeginTrans has succeeded, so each true answer
// needs exactly one End, and a false one none.
bool CDBExporter::Begin() {
    if (context_.level() >= kMaxExportLevels) return false;
    CDaoDatabase* dao = target_->GetDaoDatabase(false);
    CDaoWorkspace* workspace = dao ? dao->m_pWorkspace : nullptr;
    if (!workspace) return false;
    try {
        workspace->BeginTrans();
    } catch (CDaoException* e) {
        e->Delete();
        return false;
    }
    context_.SetLevel(context_.level() + 1);
    return true;
}

// Closes the level that Begin opened; a commit that throws is treated like a rollback. Roots
// learnt at this level or deeper and objects collected since collectedMark may rest on rows that
// are gone, so they are forgotten. A root learnt at level 2 survives the rollback of level 3 but
// not that of level 2 or 1.
void CDBExporter::End(bool commit, size_t mark, size_t collectedMark) {
    CDaoWorkspace* workspace = target_->GetDaoDatabase(false)->m_pWorkspace;
    const int level = context_.level();
    if (commit) {
        try {
            workspace->CommitTrans();
        } catch (CDaoException* e) {
            e->Delete(); // the failed commit has rolled its level back
            commit = false;
        }
    } else {
        try {
            workspace->Rollback();
        } catch (CDaoException* e) {
            e->Delete();
        }
    }
    if (!commit) {
        // What the context and the exporter learnt inside the level is gone with it.
        context_.RollBackTo(mark, level);
        if (hiddenRootKnown_ && hiddenRootLevel_ >= level) hiddenRootKnown_ = false;
        if (collectedRootKnown_ && collectedRootLevel_ >= level) collectedRootKnown_ = false;
        while (collected_.size() > collectedMark) {
            delete collected_.back().preview;
            collected_.pop_back();
        }
        target_->Refresh();
    }
    context_.SetLevel(level - 1);
}

bool CDBExporter::IsHiddenRoot(const DBObjID& node) const {
    return (hiddenRootKnown_ && node == hiddenRoot_) || (collectedRootKnown_ && node == collectedRoot_);
}

// Finds or makes the root for objects that are copied only because others refer to them. The
// result is cached with the level at which it was learnt, so that End can drop it; a root that was
// merely found is then looked up again.
bool CDBExporter::HiddenRoot(DBObjID& root) {
    if (!hiddenRootKnown_) {
        if (!FindRoot(kHiddenObjectsCategory, hiddenRoot_) &&
            !target_->AddRoot(hiddenRoot_, kHiddenObjectsCategory, "hidden objects", nullptr, nullptr))
            return false;
        hiddenRootKnown_ = true;
        hiddenRootLevel_ = context_.level();
    }
    root = hiddenRoot_;
    return true;
}

bool CDBExporter::FindRoot(uint32_t category, DBObjID& root) {
    qornVector<CQDBDatabase::RootInfoItem> roots;
    if (!target_->GetRoots(roots)) return false;
    for (const auto& r : roots.storage())
        if (r.type == category) {
            root = r.root;
            return true;
        }
    return false;
}

bool CDBExporter::WriteUnchanged(const Item& sourceItem, const DBObjID& copy, uint32_t chunkId,
                                 const uint8_t* data, uint32_t size) {
    if (!target_->WriteChunk(copy, chunkId, data, size)) return false;
    // The chunk keeps the source's string ids; the target learns the same texts under its own.
    qornVector<CQDBDatabase::ObjChunkStrings> strings;
    if (source_->GetChunkStrings(sourceItem.id, chunkId, strings) && strings.Size() > 0)
        return target_->SetForeignStringRefs(copy, chunkId, strings);
    return true;
}

// Turns a reference to a model file into an object of the target: the file is loaded, encoded and
// written as chunk 1 below the hidden root. No GUID is given to AddObject, so the new object's
// GUID is read back for the reference the caller formats. After a false answer the caller keeps
// the old reference text.
bool CDBExporter::CopyModelFile(const CString& reference, Item& copy) {
    std::string path;
    if (!ResolveInFolder(FolderOf(source_), reference.GetString(), path)) return false;
    DBObjID root;
    if (!HiddenRoot(root)) return false;
    Model_* model = nullptr;
    if (FAILED(LoadModel(path.c_str(), &model)) || !model) return false;
    BYTE* blob = nullptr;
    DWORD size = 0;
    const bool encoded = SUCCEEDED(EncodeModelBlob(model, nullptr, &blob, &size));
    QVReleaseModel(&model);
    if (!encoded) return false;
    // The copy is named after the file: an object needs a name.
    const size_t slash = path.find_last_of("\\/");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    bool ok = target_->AddObject(copy.id, root, name.c_str(), nullptr, nullptr);
    ok = ok && target_->WriteChunk(copy.id, 1, blob, size);
    FreeBufferIfAny(&blob);
    Item info;
    ok = ok && target_->GetEntryInfo(copy.id, info);
    if (ok) copy.guid = info.guid;
    return ok;
}

// Rewrites a link so that it points into the target. A reference that is not kept has its object
// exported below the hidden root and takes the new id. A kept one with a zero id is tried as a
// model file, and any other kept one stays as it is. When the linked object cannot be exported,
// unresolved is raised and the chunk is still written with the old reference.
bool CDBExporter::WriteLinkChunkCopy(const Item& sourceItem, const DBObjID& copy, const uint8_t* data,
                                     uint32_t size) {
    CString reference, second;
    {
        persistence::CQDBLoader loader(source_, sourceItem.id);
        if (!ReadLinkChunk(data, size, loader, reference, second))
            return WriteUnchanged(sourceItem, copy, 1, data, size);
    }
    CString newReference = reference;
    Item item;
    if (!context_.IsKeptReference(reference, item)) {
        DBObjID root;
        Item linked;
        bool ok = HiddenRoot(root) && source_->GetEntryInfo(item.id, linked);
        if (ok) {
            linked.id = item.id;
            DBObjID copied;
            // This runs inside the transaction of the linking object. A failure takes back the
            // linked copy alone, while a later rollback of the outer object takes both.
            ok = ExportObject(linked, root, false, &copied);
            if (ok) {
                linked.id = copied;
                QDBNodeRef::Format(linked, newReference);
            }
        }
        if (!ok) ++unresolved;
    } else if (item.id.id == 0 && item.id.dbId == 0) {
        Item made;
        if (CopyModelFile(reference, made)) QDBNodeRef::Format(made, newReference);
    }
    std::vector<uint8_t> changed(data, data + size);
    persistence::CQDBSaver saver(target_, copy);
    if (!WriteLinkChunk(second, newReference, changed.data(), size, saver)) return false;
    if (!saver.Finish()) return false;
    return saver.WriteChunk(1, changed.data(), size);
}

// Tries the kinds of chunk 1 in turn: link, object data with a name list, material blob. Data that
// is none of these, or in which no name changes, is copied byte for byte along with its string
// references.
bool CDBExporter::WriteMainChunk(const Item& sourceItem, const DBObjID& copy, const uint8_t* data,
                                 uint32_t size) {
    if (IsLinkChunk(data, size)) return WriteLinkChunkCopy(sourceItem, copy, data, size);
    BYTE isObjectBlob = 0;
    BYTE* list = nullptr;
    const HRESULT kind = ClassifyObjectData(data, size, &isObjectBlob, &list);
    if (SUCCEEDED(kind)) {
        if (!list) return WriteUnchanged(sourceItem, copy, 1, data, size);
        const int32_t type = isObjectBlob ? kTextureReference : kMaterialReference;
        // The list is a run of zero-terminated names closed by an empty one, and the rebuilt list
        // has the same form. Names A and B, with B replaced by XY, become A, zero, XY, zero and a
        // closing zero, which is added only when something changed.
        std::string rebuilt;
        bool changed = false;
        for (const char* name = reinterpret_cast<const char*>(list); *name; name += std::strlen(name) + 1) {
            CString replaced;
            if (context_.RemapReference(type, name, replaced)) {
                rebuilt.append(replaced.GetString(), replaced.GetLength());
                changed = true;
            } else {
                rebuilt.append(name);
            }
            rebuilt.push_back('\0');
        }
        delete[] list;
        if (changed) {
            rebuilt.push_back('\0');
            BYTE* newData = nullptr;
            DWORD newSize = 0;
            if (SUCCEEDED(ReplaceObjectDataNameList(data, size, rebuilt.data(), &newData, &newSize))) {
                const bool ok = target_->WriteChunk(copy, 1, newData, newSize);
                delete[] newData;
                return ok;
            }
        }
        return WriteUnchanged(sourceItem, copy, 1, data, size);
    }
    MaterialRecord record{};
    if (FAILED(DecodeMaterialBlobInto(data, size, &record)))
        return WriteUnchanged(sourceItem, copy, 1, data, size);
    bool changed = false;
    // An empty name or a single space means there is nothing to replace. The new text is allocated
    // with new[] to match the delete[] of the old one, and the extra byte carries the terminating
    // zero.
    for (char** name : {&record.colorTextureName, &record.bumpTextureName, &record.reflectionTextureName}) {
        if (!*name || !**name || std::strcmp(*name, " ") == 0) continue;
        CString replaced;
        if (!context_.RemapReference(kTextureReference, *name, replaced)) continue;
        delete[] * name;
        *name = new char[replaced.GetLength() + 1];
        std::memcpy(*name, replaced.GetString(), replaced.GetLength() + 1);
        changed = true;
    }
    if (record.attachedModelName && *record.attachedModelName) {
        CString unused;
        // The replacement is dropped: the record keeps its attached model name, and this call
        // never marks the record as changed.
        context_.RemapReference(kObjectTextureReference, record.attachedModelName, unused);
    }
    bool ok = false;
    // The record is encoded again only when a name changed; otherwise the original bytes go over,
    // untouched by the pass through the decoder. Since ok starts as false, a failed encoding fails
    // the chunk.
    if (changed) {
        BYTE* blob = nullptr;
        DWORD blobSize = 0;
        if (SUCCEEDED(MaterialRecordToBlob(&record, &blob, &blobSize))) {
            ok = target_->WriteChunk(copy, 1, blob, blobSize);
            delete[] blob;
        }
    } else {
        ok = WriteUnchanged(sourceItem, copy, 1, data, size);
    }
    ClearMaterialRecord(&record);
    return ok;
}

// Copies one object within the transaction that ExportObject opened; a false answer makes the
// caller roll back all of it. A preview or chunk 1 that the source does not deliver is no failure,
// but one that was read and cannot be written is.
bool CDBExporter::ExportObjectBody(Item& sourceItem, const DBObjID& targetParent, DBObjID* outNewId) {
    // An object the target already holds (same GUID) is linked, not copied again.
    DBObjID existing;
    // A null GUID identifies nothing, so such an object is copied anew each time. The context is
    // asked first, which can spare the lookup in the target.
    if (!IsNullGuid(sourceItem.guid) && context_.TargetMayHaveObject(sourceItem.guid) &&
        target_->FindByGUID(&sourceItem.guid, existing) && existing.kind == CQDBDatabase::kObject) {
        if (outNewId) *outNewId = existing;
        // Below the hidden root an object only has to exist, so no link is added. Elsewhere the
        // parents are checked first, so that an object exported twice into the same folder is not
        // linked there again.
        if (IsHiddenRoot(targetParent)) return true;
        qornVector<DBObjID> parents;
        if (target_->GetObjectParents(existing, parents))
            for (const DBObjID& p : parents.storage())
                if (p.id == targetParent.id) return true;
        return target_->LinkObject(targetParent, existing);
    }
    DBObjID copy;
    if (!target_->AddObject(copy, targetParent, sourceItem.name, nullptr,
                            IsNullGuid(sourceItem.guid) ? nullptr : &sourceItem.guid))
        return false;
    if (!IsNullGuid(sourceItem.guid)) context_.NoteTargetObject(sourceItem.guid);
    // The id is given out before the contents are written. The caller may use it only after a true
    // answer, since a rollback removes the object.
    if (outNewId) *outNewId = copy;
    uint8_t* preview = nullptr;
    uint32_t previewSize = 0;
    if (source_->GetPreviewData(sourceItem.id, preview, previewSize)) {
        const bool ok = target_->SetPreviewData(copy, preview, previewSize);
        source_->FreeBuffer(&preview);
        if (!ok) return false;
    }
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (source_->ReadChunk(sourceItem.id, 1, data, size)) {
        const bool ok = context_.exportReferenced ? WriteMainChunk(sourceItem, copy, data, size)
                                                  : WriteUnchanged(sourceItem, copy, 1, data, size);
        source_->FreeBuffer(data);
        if (!ok) return false;
    }
    qornVector<CQDBDatabase::ObjChunkData> chunks;
    source_->ReadAllChunks(sourceItem.id, chunks); // false also for none
    bool ok = !source_->LastListingFailed();
    for (CQDBDatabase::ObjChunkData& chunk : chunks.storage()) {
        // The references in this chunk are only gathered here. ExportCollectedReferences copies
        // their objects after the items, outside this object's transaction, so they do not use up
        // nesting levels.
        if (ok && chunk.chunkId == kModelLoadRefsChunk) {
            std::vector<CString> texts;
            CollectModelLoadRefs(chunk.data, chunk.size, texts);
            for (const CString& text : texts) {
                Item item;
                if (!context_.IsKeptReference(text, item)) collected_.push_back(item);
            }
        }
        ok = ok && WriteUnchanged(sourceItem, copy, chunk.chunkId, chunk.data, chunk.size);
        // Every buffer is freed, also after a failure: once ok is false, the remaining passes do
        // nothing else.
        delete[] chunk.data;
        chunk.data = nullptr;
    }
    if (!ok) return false;
    if (copyProperties_) {
        qornVector<DBProps::DBPropertyValue> values;
        const bool any = source_->GetProperties(sourceItem.id, values);
        if (source_->LastListingFailed()) return false;
        if (any && values.Size() > 0 && !target_->SetProperties(copy, values)) return false;
    }
    return true;
}

// Gives each object a transaction level of its own, so that a failed body leaves no partial copy.
// The marks are taken before Begin, which lets End forget just what was learnt since. Linked
// objects come with countIt false: they change neither the progress count nor failures, and
// WriteLinkChunkCopy counts a failed one as unresolved instead.
bool CDBExporter::ExportObject(Item& sourceItem, const DBObjID& targetParent, bool countIt,
                               DBObjID* outNewId) {
    const size_t mark = context_.Mark();
    const size_t collectedMark = collected_.size();
    bool ok = Begin();
    if (ok) {
        ok = ExportObjectBody(sourceItem, targetParent, outNewId);
        End(ok, mark, collectedMark);
    }
    if (countIt) {
        if (ok)
            StepProgress();
        else
            ++failures;
    }
    return ok;
}

// Rebuilds the folders below sourceNode, each subfolder before the node's own objects.
// EnsureChildNode moves the node it is given down to the child, so every child starts from a fresh
// copy of targetParent. A folder that cannot be made counts as one failure and its whole subtree
// is skipped. The answer is always true; errors show only in failures. With newGuids the folders
// are requested without the source's GUIDs.
bool CDBExporter::ExportNodeContents(uint32_t category, const DBObjID& sourceNode,
                                     const DBObjID& targetParent, bool newGuids) {
    // The listings answer false for an empty list as well: only LastListingFailed tells an error,
    // and a folder that could not be listed counts as a failed item so its source is kept.
    qornVector<Item> children;
    source_->GetHierChildren(sourceNode, children, true);
    if (source_->LastListingFailed()) ++failures;
    for (Item& child : children.storage()) {
        DBObjID node = targetParent;
        if (EnsureChildNode(target_, node, child.name, category, nullptr, newGuids ? nullptr : &child.guid))
            ExportNodeContents(category, child.id, node, newGuids);
        else
            ++failures;
    }
    FreePreviews(children);
    qornVector<Item> objects;
    source_->GetNodeObjects(sourceNode, objects, true, nullptr);
    if (source_->LastListingFailed()) ++failures;
    for (Item& object : objects.storage())
        ExportObject(object, targetParent, true, nullptr);
    FreePreviews(objects);
    return true;
}

// Exports one chosen node: find or make the category's root in the target, settle the node that
// receives the contents, then copy them. Placement mode 1 uses a child named like the chosen node,
// mode 2 follows targetPath2, and any other mode puts the contents directly below the root. A
// false answer ends the item loop of ExportToDatabase.
bool CDBExporter::ExportItem(const CString& rootRef, const CString& itemRef, const ExportSettings& settings) {
    Item rootItem, selected;
    if (!QDBNodeRef::Parse(rootRef, rootItem) || !QDBNodeRef::Parse(itemRef, selected)) return false;
    selected.id.kind = CQDBDatabase::kNode;
    qornVector<CQDBDatabase::RootInfoItem> roots;
    if (!source_->GetRoots(roots)) return false;
    const CQDBDatabase::RootInfoItem* sourceRoot = nullptr;
    for (const auto& r : roots.storage())
        if (r.root.id == rootItem.id.id) {
            sourceRoot = &r;
            break;
        }
    if (!sourceRoot || sourceRoot->type == 0xFFFFFFFFu) return false;
    uint32_t category = sourceRoot->type;
    // A setting of -1 keeps the source's category. For a source root of category 3, a setting of 3
    // changes nothing either, while 5 makes the item recategorised: a root made for it is named
    // after the new category, and the source's folder GUIDs are not passed on.
    const bool recategorised =
        settings.rootCategory != -1 && static_cast<uint32_t>(settings.rootCategory) != category;
    if (recategorised) category = static_cast<uint32_t>(settings.rootCategory);

    DBObjID targetNode;
    if (!FindRoot(category, targetNode)) {
        Item info;
        if (!source_->GetEntryInfoWithPreview(sourceRoot->root, info)) return false;
        CString name = info.name;
        if (recategorised) GetRootCategoryName(category, name);
        const bool ok = target_->AddRoot(targetNode, category, name, info.preview,
                                         IsNullGuid(info.guid) ? nullptr : &info.guid);
        delete info.preview;
        if (!ok) return false;
    }

    if (settings.placementMode == 1 || settings.placementMode == 2) {
        Item info;
        if (!source_->GetEntryInfoWithPreview(selected.id, info)) {
            ++failures;
            return false;
        }
        bool placed = true;
        if (settings.placementMode == 1) {
            placed = EnsureChildNode(target_, targetNode, info.name, category, info.preview,
                                     recategorised || IsNullGuid(info.guid) ? nullptr : &info.guid);
        } else {
            // Leading backslashes are dropped, then each pass takes one component and moves
            // targetNode down to it. \A\B becomes A\B: the first pass finds or makes A below the
            // root, the second B below A. Only the last component is given the chosen node's
            // preview.
            std::string path = settings.targetPath2.GetString();
            path.erase(0, path.find_first_not_of('\\') == std::string::npos ? path.size()
                                                                            : path.find_first_not_of('\\'));
            while (placed) {
                const size_t end = path.find('\\');
                const std::string component = path.substr(0, end);
                const bool last = end == std::string::npos;
                placed = EnsureChildNode(target_, targetNode, component.c_str(), category,
                                         last ? info.preview : nullptr, nullptr);
                // The loop must end before the erase: end is npos for the last component, so end +
                // 1 would wrap to 0, nothing would be erased and the same component would be
                // placed again one level deeper.
                if (last) break;
                path.erase(0, end + 1);
            }
        }
        delete info.preview;
        // Contents are never put into another node than the one asked for.
        if (!placed) {
            ++failures;
            return false;
        }
    }
    return ExportNodeContents(category, selected.id, targetNode, recategorised);
}

bool CDBExporter::ExportCollectedReferences() {
    // Objects collected during this step wait for another run.
    const size_t n = collected_.size();
    for (size_t i = 0; i < n; ++i) {
        // Taken by value, because ExportObject may append to collected_ and move its storage. The
        // entry in the vector still owns its preview, so the copy's pointer is cleared before the
        // copy is filled and its own preview deleted. Entries below n keep their places, as End
        // removes only what was added after its mark.
        Item item = collected_[i];
        item.preview = nullptr;
        DBObjID found;
        if (!IsNullGuid(item.guid) && target_->FindByGUID(&item.guid, found)) continue;
        const DBObjID id = item.id;
        if (!source_->GetEntryInfo(id, item)) {
            ++unresolved;
            continue;
        }
        item.id = id;
        if (!collectedRootKnown_) {
            if (!FindRoot(kHiddenObjectsCategory, collectedRoot_) &&
                !target_->AddRoot(collectedRoot_, kHiddenObjectsCategory, "hidden objects", nullptr,
                                  nullptr)) {
                // Without a root none of the remaining entries can be placed: with n at 5 and i at
                // 2, entries 2, 3 and 4 are added to unresolved.
                unresolved += static_cast<uint32_t>(n - i);
                return false;
            }
            collectedRootKnown_ = true;
            collectedRootLevel_ = context_.level();
        }
        ExportObject(item, collectedRoot_, true, nullptr);
        delete item.preview;
    }
    return true;
}

// --- Entry points

bool EnsureChildNode(CQDBDatabase* target, CQDBDatabase::DBObjID& parent, LPCSTR name, uint32_t,
                     Gdiplus::Bitmap* preview, const GUID* guid) {
    // After a true answer parent is the child, found or made, so a caller can walk down a path by
    // calling again. After a false one it is unchanged.
    if (!target) return false;
    qornVector<Item> children;
    target->GetHierChildren(parent, children, true); // false also for none
    // A child the listing could not show must not be made a second time.
    if (target->LastListingFailed()) {
        FreePreviews(children);
        return false;
    }
    for (const Item& child : children.storage())
        if (std::strcmp(child.name.GetString(), name ? name : "") == 0) {
            parent = child.id;
            FreePreviews(children);
            return true;
        }
    FreePreviews(children);

    // The counterpart of the parent in another open database may know the child under another
    // letter case: the new node takes its name and GUID (unless the target already has that GUID).
    if (CQDBManager* manager = Manager()) {
        if (CQDBDatabase* cache = manager->GetCache()) {
            Item parentInfo;
            DBObjID counterpart;
            bool created = false, tried = false;
            if (target->GetEntryInfo(parent, parentInfo) && !IsNullGuid(parentInfo.guid) &&
                cache->FindByGUID(&parentInfo.guid, counterpart)) {
                qornVector<Item> theirs;
                cache->GetHierChildren(counterpart, theirs, true);
                {
                    for (const Item& child : theirs.storage()) {
                        // Case is ignored here, unlike in the search of the target above: asked
                        // for trees, a counterpart's child Trees gives the new node its spelling
                        // and its GUID.
                        if (strcasecmp(child.name.GetString(), name ? name : "") != 0) continue;
                        DBObjID clash;
                        if (!IsNullGuid(child.guid) && target->FindByGUID(&child.guid, clash)) continue;
                        DBObjID made;
                        tried = true;
                        created = target->AddHierNode(made, parent, child.name, nullptr, &child.guid);
                        if (created) parent = made;
                        break;
                    }
                    FreePreviews(theirs);
                }
            }
            cache->Release();
            // Once a counterpart has been tried its result stands. Only without one is the node
            // made below with the caller's name, preview and GUID.
            if (tried) return created;
        }
    }

    // Without a preview the node gets the default folder picture: a new image of the caller's,
    // copied into a bitmap when it is none.
    std::unique_ptr<Gdiplus::Image> folder;
    std::unique_ptr<Gdiplus::Bitmap> folderCopy;
    Gdiplus::Bitmap* picture = preview;
    if (!picture) {
        CQFWinApp* app = GetQFApp();
        folder.reset(app ? app->LoadImageResource(IDB_DEFAULT_FOLDER) : nullptr);
        picture = dynamic_cast<Gdiplus::Bitmap*>(folder.get());
        if (!picture && folder) {
            folderCopy.reset(CopyImageArgb(folder.get()));
            picture = folderCopy.get();
        }
    }
    DBObjID made;
    const bool ok = target->AddHierNode(made, parent, name, picture, guid);
    if (ok) parent = made;
    return ok;
}

void RememberLastUserDbId(uint32_t id) {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    // Keeps the highest id used so far, with 0 standing for none. With 7 stored, 9 replaces it and
    // 5 does not.
    const uint32_t last = static_cast<uint32_t>(app->GetProfileInt("UserDBs", "LastUserDBIdUsed", 0));
    if (last == 0 || last <= id) app->WriteProfileInt("UserDBs", "LastUserDBIdUsed", static_cast<int>(id));
}

namespace {

// Copies the property definitions of the source into a new target that has none.
bool CopyPropertyDefinitions(CQDBDatabase* target, const qornVector<DBProps::DBPropertyHeader>& definitions) {
    CDaoDatabase* dao = target->GetDaoDatabase(false);
    bool haveTables = false;
    {
        CQDBRecordSet probe(dao);
        haveTables = probe.OpenTable("tPropDefs");
    }
    // A new database made from the template may have the tables already, without the flag.
    if (!haveTables && !CreatePropertyTables(dao, 4)) return false;
    CDaoWorkspace* workspace = dao->m_pWorkspace;
    // The flag and all definitions go into one transaction, so a failure does not leave part of
    // the list behind. Tables created above were made before it and are not covered by its
    // rollback.
    try {
        workspace->BeginTrans();
    } catch (CDaoException* e) {
        e->Delete();
        return false;
    }
    bool ok = true;
    try {
        if (haveTables) {
            LONG flags = 0;
            {
                CQDBRecordSet info(dao, "SELECT Flags FROM tInfo;", true);
                if (info.HasCurrentRecord()) flags = info.GetFieldLong(0);
            }
            if (!(flags & persistence::db::kFeatureProperties))
                dao->Execute(("UPDATE tInfo SET Flags=" +
                              std::to_string(flags | persistence::db::kFeatureProperties) + ";")
                                 .c_str());
        }
        CQDBRecordSet table(dao);
        ok = table.OpenTable("tPropDefs");
        for (size_t i = 0; ok && i < definitions.Size(); ++i) {
            const DBProps::DBPropertyHeader& d = definitions.Element(i);
            // The row stores the target's own id for the name, not the text. An id of 0 is a
            // failure; it is tested after the row is written, and the rollback below takes the row
            // away again.
            const uint32_t name = target->AddString(d.name);
            table.AddNew();
            table.SetFieldLong("PropID", static_cast<LONG>(i + 1));
            table.SetFieldLong("Name", static_cast<LONG>(name));
            ok = table.SetFieldGUID("GUID", d.guid);
            table.SetFieldLong("Type", d.type);
            table.Update();
            ok = ok && name != 0;
        }
    } catch (CDaoException* e) {
        e->ReportError();
        e->Delete();
        ok = false;
    }
    try {
        if (ok)
            workspace->CommitTrans();
        else
            workspace->Rollback();
    } catch (CDaoException* e) {
        e->Delete();
        ok = false;
    }
    target->Refresh();
    return ok;
}

} // namespace

// The order of the run matters: the target is created if asked for, added to the manager, opened,
// filled, released and removed from the manager before anything is deleted from the source. Entry
// i of rootRefs belongs to entry i of itemRefs, hence the size check. The settings change on the
// way: they receive the id the manager reports and the mark for copied property definitions.
// References that still point outside the target do not make the answer false.
bool ExportToDatabase(CQDBDatabase* source, ExportSettings& settings, const std::vector<CString>& itemRefs,
                      const std::vector<CString>& rootRefs, ExportSummary* summary) {
    ExportSummary local;
    ExportSummary& out = summary ? *summary : local;
    out = ExportSummary{};
    CQDBManager* manager = Manager();
    if (!manager || !source || itemRefs.size() != rootRefs.size()) return false;
    if (settings.createNewDb) {
        if (!manager->CreateDatabase(settings.targetPath, settings.targetDbId, settings.newDbName, nullptr))
            return false;
        RememberLastUserDbId(settings.targetDbId);
    }
    std::vector<uint32_t> standard;
    if (settings.exportReferenced && settings.keepStandardRefs) standard = settings.standardDbIds;
    CQDBDatabase* cache = settings.exportReferenced ? manager->GetCache() : nullptr;

    CQFWinApp* app = GetQFApp();
    const bool keepEncyclopaedia = app && app->IsFeatureEnabled(&kKeepEncyclopaediaFeature);
    CQDBManager::DBDescription description;
    if (!manager->AddDatabase(settings.targetPath, 0, keepEncyclopaedia, description)) {
        if (cache) cache->Release();
        AfxMessageBox(description.name, MB_OK | MB_ICONINFORMATION, IDS_EXPORT_TARGET_UNUSABLE);
        return false;
    }
    settings.targetDbId = description.dbId;
    CQDBDatabase* target = manager->OpenDatabase(settings.targetDbId, false);
    bool result = false;
    if (target) {
        if (settings.createNewDb) {
            qornVector<DBProps::DBPropertyHeader> definitions;
            if (source->GetPropertyDefinitions(definitions)) {
                if (CopyPropertyDefinitions(target, definitions))
                    settings.propDefsCopied = true;
                else
                    ++out.failures;
            }
        }
        ExportReferenceContext context(source, target, cache, standard, settings.exportReferenced);
        CDBExporter exporter(source, target, context, settings.propDefsCopied);
        result = true;
        size_t done = 0;
        for (; done < itemRefs.size(); ++done)
            if (!exporter.ExportItem(rootRefs[done], itemRefs[done], settings)) {
                result = false;
                break;
            }
        // Comes after the items, so that a referenced object they brought along is found by its
        // GUID and not copied again. It also runs when an item ended the loop early, and the
        // counters are read only after it.
        exporter.ExportCollectedReferences();
        out.objects = exporter.count;
        out.failures += exporter.failures;
        out.sourceReferences = exporter.unresolved + context.unresolved;
        out.allItems = result;
        target->Release();
    }
    if (cache) cache->Release();
    // Undoes AddDatabase, also when the target could not be opened, and comes only after the
    // target's reference is released.
    manager->RemoveDatabase(settings.targetDbId);

    // Nothing is taken from the source unless everything arrived in the target.
    const bool complete = result && out.failures == 0;
    if (complete && settings.deleteSource) {
        out.sourceDeleted = true;
        for (const CString& ref : itemRefs) {
            Item item;
            if (!QDBNodeRef::Parse(ref, item)) continue;
            item.id.kind = CQDBDatabase::kNode;
            if (!source->DeleteObject(item.id)) out.sourceDeleted = false;
        }
    }
    // A failed item is reported by the caller; a new target it leaves behind is named here.
    if (result || (settings.createNewDb && target)) {
        std::string text;
        if (result) text = Checked(IDS_EXPORT_SUMMARY, "%u objects were exported.", {Arg(out.objects)});
        // Unresolved references bring up this paragraph but do not change the icon: 12 objects, 0
        // failures and 3 references give both paragraphs in a plain OK box.
        if (out.failures > 0 || out.sourceReferences > 0 || !result) {
            if (!text.empty()) text += "\n\n";
            text += Checked(IDS_EXPORT_FAILURES,
                            "%u items could not be exported; %u references still point outside the target.",
                            {Arg(out.failures), Arg(out.sourceReferences)});
        }
        // The text is not empty here: a run that is not complete has failures or a failed item,
        // and either has added the paragraph above.
        if (settings.createNewDb && !complete)
            text += "\n\n" + Checked(IDS_EXPORT_NEW_TARGET_KEPT, "The new database %s is kept.",
                                     {Arg(settings.targetPath.GetString())});
        AfxMessageBox(text.c_str(), result && complete ? MB_OK : MB_OK | MB_ICONEXCLAMATION);
    }
    return complete;
}
