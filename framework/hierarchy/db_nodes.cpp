#include "framework/hierarchy/db_nodes.h"

#include "api/sessions/dll_handles.h"
#include "engine/scene/model.h"
#include "formats/importers/model_blob.h"
#include "framework/util/drawing_helpers.h"
#include "persistence/db/material_import.h"
#include "persistence/db/node_ref.h"
#include "persistence/dbio/db_loader.h"
#include "platform/base/little_endian.h"
#include "platform/testing/seams.h"
#include "platform/win32/modules.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace hierarchy {

namespace {

using Row = CQDBDatabase::HierObjInfoItem;
using RowList = qornVector<Row>;

// Stores a second text as chunk 497: the 4-byte id of the text, recorded as its only string
// reference. The use AddString took is given back when the write fails.
bool StoreSecondText(CQDBDatabase* database, const CQDBDatabase::DBObjID& row, LPCSTR text) {
    CQDBDatabase* owner = database != nullptr ? database->GetDatabaseById(row.dbId) : nullptr;
    if (owner == nullptr || !owner->IsWritableFor(row)) {
        return false;
    }
    const uint32_t id = owner->AddString(text);
    if (id == 0) {
        return false;
    }
    const uint8_t bytes[4] = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8),
                              static_cast<uint8_t>(id >> 16), static_cast<uint8_t>(id >> 24)};
    qornVector<uint32_t> ids;
    ids.PushBack(id);
    if (owner->WriteChunkWithStrings(row, kChunkSecondText, bytes, sizeof bytes, ids)) {
        return true;
    }
    owner->ReleaseString(id);
    return false;
}

// The copy's name: the format with the first "%s" replaced by the name and "%%" read as "%".
// Nothing else of the format is interpreted, so a format text cannot read arguments that are
// not there.
CString FormatName(LPCSTR format, const CString& name) {
    std::string out;
    bool placed = false;
    for (const char* at = format; *at != '\0'; ++at) {
        if (at[0] == '%' && at[1] == '%') {
            out += '%';
            ++at;
        } else if (!placed && at[0] == '%' && at[1] == 's') {
            out += name.GetString();
            placed = true;
            ++at;
        } else {
            out += *at;
        }
    }
    return CString(out.c_str());
}

std::optional<bool> g_sortsChildren;

void ForgetSortsChildren() {
    g_sortsChildren.reset();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CHierNodeDB

CHierNodeDB::CHierNodeDB(bool isObject, CHierNodeConstrDB* constructor, const Row& row)
    : CHierNodeImpl(row.name, row.name, isObject), constructor_(constructor), row_(row) {
    QDBNodeRef::Format(row_, reference_);
    ReadSecondText();
}

CHierNodeDB::~CHierNodeDB() {
    loader_.reset();
    saver_.reset();
    delete row_.preview;
}

void CHierNodeDB::ReadSecondText() {
    CQDBDatabase* database = GetDatabase();
    if (database == nullptr) {
        return;
    }
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (database->ReadChunk(row_.id, kChunkSecondText, data, size) && data != nullptr && size == 4) {
        const uint32_t id = platform::base::LoadU32(data);
        CString text;
        if (database->GetStringInDatabase(id, row_.id.dbId, text)) {
            SetTextField(text);
        }
    }
    database->FreeBuffer(&data);
}

CQDBDatabase* CHierNodeDB::GetDatabase() {
    return constructor_ ? constructor_->GetDatabase() : nullptr;
}

CHierNodeConstructorInterface* CHierNodeDB::GetConstructor() {
    return constructor_.Get();
}

CHierNodeInterface* CHierNodeDB::CreateNodeData(bool isObject, const Row& row) {
    return constructor_->CreateNodeData(isObject, row);
}

bool CHierNodeDB::LoadChildren(CHierNodeBase* node, CHierNodeConstructorInterface*) {
    CQDBDatabase* database = GetDatabase();
    if (database == nullptr || node == nullptr) {
        return false;
    }
    RowList rows;
    const bool listed = database->GetHierChildren(row_.id, rows, false);
    for (size_t i = 0; i < rows.Size(); ++i) {
        Row& row = rows.At(i);
        CHierNodeInterface* data = CreateNodeData(false, row);
        row.preview = nullptr; // the node data took it
        node->AddChildNode(data);
    }
    return listed;
}

bool CHierNodeDB::LoadObjects(CHierNodeBase* node, NodeList& objects) {
    CQDBDatabase* database = GetDatabase();
    if (database == nullptr || node == nullptr) {
        return false;
    }
    RowList rows;
    const bool listed = database->GetNodeObjects(row_.id, rows, false, nullptr);
    for (size_t i = 0; i < rows.Size(); ++i) {
        Row& row = rows.At(i);
        CHierNodeInterface* data = CreateNodeData(true, row);
        row.preview = nullptr;
        objects.emplace_back(new CHierNodeBase(node->GetHierarchy(), node, data));
    }
    return listed && rows.Size() > 0;
}

CHierNodeBase* CHierNodeDB::CreateObjectFromModel(CHierNodeBase* node, CModelSourceInterface* source,
                                                  bool storeModel, uint32_t previewOptions) {
    CQDBDatabase* database = GetDatabase();
    if (database == nullptr || node == nullptr || source == nullptr) {
        return nullptr;
    }
    const CString name = source->GetName();
    CQDBDatabase::DBObjID added;
    {
        std::unique_ptr<Gdiplus::Bitmap> preview(
            source->RenderPreview(64, 64, 0xFFFFFF, storeModel, previewOptions));
        if (!database->AddObject(added, row_.id, name, preview.get(), nullptr)) {
            return nullptr;
        }
    }
    bool stored = false;
    if (storeModel) {
        if (Model_* model = source->GetModel()) {
            // The materials go into the database first; the blob names them by their references.
            std::vector<CString> references;
            persistence::CQDBMatImportHelper helper(0, 0);
            helper.ImportModelMaterials(database, model, name, nullptr, references);
            uint8_t* list = persistence::db::JoinReferenceList(references);
            BYTE* blob = nullptr;
            DWORD size = 0;
            if (SUCCEEDED(EncodeModelBlobWithOptions(model, reinterpret_cast<const char*>(list), 15, 0, 14, 0,
                                                     0.0f, &blob, &size))) {
                stored = database->WriteChunk(added, kChunkObjectData, blob, size);
            }
            FreeBufferIfAny(&blob);
            persistence::db::FreeReferenceList(list);
            QVReleaseModel(&model);
        }
    }
    const uint8_t* extra = nullptr;
    uint32_t extraSize = 0;
    if ((!stored || source->ExtraDataFollowsModel()) && source->GetExtraData(extra, extraSize) &&
        extra != nullptr && extraSize != 0) {
        database->WriteChunk(added, kChunkSourceExtra, extra, extraSize);
    }
    Row row;
    if (!database->GetEntryInfoWithPreview(added, row)) {
        return nullptr;
    }
    return new CHierNodeBase(node->GetHierarchy(), node, CreateNodeData(true, row));
}

CHierNodeBase* CHierNodeDB::CreateObject(CHierNodeBase* node, LPCSTR name, LPCSTR text,
                                         Gdiplus::Bitmap* preview, const GUID* guid, const uint8_t* data,
                                         uint32_t size) {
    CQDBDatabase* database = GetDatabase();
    if (database == nullptr || node == nullptr || preview == nullptr || name == nullptr) {
        return nullptr;
    }
    CQDBDatabase::DBObjID added;
    if (!database->AddObject(added, row_.id, name, preview, guid)) {
        return nullptr;
    }
    if (data != nullptr && size != 0) {
        database->WriteChunk(added, kChunkObjectData, data, size);
    }
    if (text != nullptr) {
        StoreSecondText(database, added, text);
    }
    Row row;
    if (!database->GetEntryInfoWithPreview(added, row)) {
        return nullptr;
    }
    return new CHierNodeBase(node->GetHierarchy(), node, CreateNodeData(true, row));
}

CHierNodeBase* CHierNodeDB::CreateFolder(CHierNodeBase* node, LPCSTR name, Gdiplus::Bitmap* image) {
    CQDBDatabase* database = GetDatabase();
    if (database == nullptr || node == nullptr || image == nullptr || name == nullptr) {
        return nullptr;
    }
    // The parent's level is listed first: listing it after the add would read the new folder a
    // second time.
    node->EnsureChildren();
    CQDBDatabase::DBObjID added;
    Row row;
    if (!database->AddHierNode(added, row_.id, name, image, nullptr) ||
        !database->GetEntryInfoWithPreview(added, row)) {
        return nullptr;
    }
    return node->AddChildNode(CreateNodeData(false, row));
}

CHierNodeBase* CHierNodeDB::CreateNodeFor(CHierNodeBase* node, const Row& row) {
    if (node == nullptr) {
        return nullptr;
    }
    Row copy = row;
    copy.preview = nullptr;
    if (row.preview != nullptr) {
        Gdiplus::Image* clone = row.preview->Clone();
        copy.preview = dynamic_cast<Gdiplus::Bitmap*>(clone);
        if (copy.preview == nullptr) {
            delete clone;
        }
    }
    const bool isObject = row.id.kind == CQDBDatabase::kObject;
    CHierNodeInterface* data = CreateNodeData(isObject, copy);
    if (!isObject) {
        return node->AddChildNode(data);
    }
    return new CHierNodeBase(node->GetHierarchy(), node, data);
}

CHierNodeBase* CHierNodeDB::Duplicate(CHierNodeBase* node, LPCSTR nameFormat, CHierNodeBase* targetParent) {
    CQDBDatabase* database = GetDatabase();
    if (database == nullptr || node == nullptr || nameFormat == nullptr) {
        return nullptr;
    }
    const CString name = FormatName(nameFormat, GetName());
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!database->ReadChunk(row_.id, kChunkObjectData, data, size)) {
        return nullptr;
    }
    qornVector<CQDBDatabase::ObjChunkData> chunks;
    database->ReadAllChunks(row_.id, chunks);
    CHierNodeBase* parent = targetParent != nullptr ? targetParent : node->GetParent();
    Gdiplus::Image* image = GetImage();
    CHierNodeBase* copy = nullptr;
    if (parent != nullptr) {
        const CString text = GetText();
        copy = parent->CreateObject(name, text, dynamic_cast<Gdiplus::Bitmap*>(image), nullptr, data, size,
                                    false);
    }
    ReleaseImage(&image);
    database->FreeBuffer(&data);
    for (size_t i = 0; i < chunks.Size(); ++i) {
        CQDBDatabase::ObjChunkData& chunk = chunks.At(i);
        if (copy != nullptr && chunk.chunkId != kChunkObjectData && chunk.chunkId != kChunkSecondText) {
            NodeKey target;
            copy->GetKey(target);
            qornVector<CQDBDatabase::ObjChunkStrings> strings;
            if (database->GetChunkStrings(row_.id, chunk.chunkId, strings) && strings.Size() > 0) {
                qornVector<uint32_t> ids;
                for (size_t s = 0; s < strings.Size(); ++s) {
                    database->AddStringRef(strings.At(s).stringId);
                    ids.PushBack(strings.At(s).stringId);
                }
                database->WriteChunkWithStrings(target, chunk.chunkId, chunk.data, chunk.size, ids);
            } else {
                database->WriteChunk(target, chunk.chunkId, chunk.data, chunk.size);
            }
        }
        database->FreeBuffer(&chunk.data);
    }
    return copy;
}

CHierNodeBase* CHierNodeDB::FindNode(CHierNodeBase* node, LPCSTR text) {
    CQDBDatabase* database = GetDatabase();
    if (node == nullptr || database == nullptr || text == nullptr) {
        return nullptr;
    }
    Row parsed;
    if (!database->ParseObjectReference(text, parsed)) {
        return nullptr;
    }
    delete parsed.preview;
    if (parsed.guid == GUID{}) {
        return CHierNodeImpl::FindNode(node, text);
    }
    CQDBDatabase::DBObjID found;
    if (!database->FindByGUID(&parsed.guid, found)) {
        return nullptr;
    }
    CHierarchy* tree = node->GetHierarchy();
    CHierNodeBase* root = tree->GetRoot();
    if (found.kind != CQDBDatabase::kObject) {
        qornVector<CQDBDatabase::DBObjID> path;
        database->GetHierPath(found, path, nullptr);
        CHierNodeBase* folder = tree->FindByPath(root, found, path);
        return folder != nullptr ? tree->FindByGUID(folder, parsed.guid, false) : nullptr;
    }
    qornVector<CQDBDatabase::DBObjID> parents;
    database->GetObjectParents(found, parents);
    for (size_t i = 0; i < parents.Size(); ++i) {
        qornVector<CQDBDatabase::DBObjID> path;
        uint32_t rootType = 0;
        database->GetHierPath(parents.At(i), path, &rootType);
        if (!constructor_->AcceptsRootType(rootType)) {
            continue;
        }
        if (CHierNodeBase* folder = tree->FindByPath(root, parents.At(i), path)) {
            return tree->FindByGUID(folder, parsed.guid, false);
        }
    }
    return nullptr;
}

bool CHierNodeDB::GetKey(NodeKey& key) {
    key = row_.id;
    return true;
}

void CHierNodeDB::Refresh() {
    CQDBDatabase* database = GetDatabase();
    delete row_.preview;
    row_.preview = nullptr;
    DropThumbnail();
    if (database == nullptr) {
        return;
    }
    Row fresh;
    if (database->GetEntryInfoWithPreview(row_.id, fresh)) {
        const GUID old = row_.guid;
        row_.name = fresh.name;
        row_.guid = fresh.guid;
        row_.preview = fresh.preview;
        if (!(old == row_.guid)) {
            const std::vector<CHierNodeBase*> views = GetViews();
            for (CHierNodeBase* view : views) {
                view->GetHierarchy()->GUIDChanged(view, old);
            }
        }
    }
    SetNameField(row_.name);
    ReadSecondText();
}

// Names, texts and previews change in the node data first; a failed write gives the old values
// back, so the tree never shows what the database does not hold.
bool CHierNodeDB::SetName(LPCSTR text) {
    if (text == nullptr) {
        return false;
    }
    if (std::strcmp(GetName(), text) == 0) {
        return true;
    }
    CQDBDatabase* database = GetDatabase();
    const CString oldName = row_.name;
    const CString oldField = GetName();
    row_.name = text;
    SetNameField(CString(text));
    if (database != nullptr && database->SetName(row_.id, text)) {
        return true;
    }
    row_.name = oldName;
    SetNameField(oldField);
    return false;
}

bool CHierNodeDB::SetText(LPCSTR text) {
    if (text == nullptr) {
        return false;
    }
    if (std::strcmp(GetText(), text) == 0) {
        return true;
    }
    const CString old = GetText();
    SetTextField(CString(text));
    if (StoreSecondText(GetDatabase(), row_.id, text)) {
        return true;
    }
    SetTextField(old);
    return false;
}

bool CHierNodeDB::SetData(const uint8_t* data, uint32_t size, uint32_t chunkId) {
    CQDBDatabase* database = GetDatabase();
    if (database == nullptr || data == nullptr || size == 0) {
        return false;
    }
    const bool written = database->WriteChunk(row_.id, Chunk(chunkId), data, size);
    if (chunkId == 0) {
        Refresh();
    }
    return written;
}

bool CHierNodeDB::DeleteData(uint32_t chunkId) {
    CQDBDatabase* database = GetDatabase();
    return database != nullptr && database->DeleteChunk(row_.id, Chunk(chunkId));
}

bool CHierNodeDB::GetReference(CString& reference) {
    QDBNodeRef::Format(row_, reference);
    return reference.GetLength() > 0;
}

bool CHierNodeDB::Export(CHierNodeBase* node) {
    if (!IsFolder()) return false;
    CString reference, root;
    GetReference(reference);
    if (!constructor_ || !constructor_->GetRootReference(root)) {
        CHierNodeBase* top = node;
        while (top && top->GetParent())
            top = top->GetParent();
        if (top && top->GetData()) top->GetData()->GetReference(root);
    }
    qornVector<CString> items, roots;
    items.PushBack(reference);
    roots.PushBack(root);
    CWnd* main = persistence::util::GetAppMainWnd();
    constexpr int32_t kExportRequest = 4;
    CqornDBUIDLL(0).RunDatabaseDialog(main ? main->m_hWnd : nullptr, kExportRequest, &items, &roots, nullptr);
    return false;
}

bool CHierNodeDB::IsReference(LPCSTR text) {
    CQDBDatabase* database = GetDatabase();
    if (database == nullptr || text == nullptr) {
        return false;
    }
    Row parsed;
    const bool accepted = database->ParseObjectReference(text, parsed);
    delete parsed.preview;
    return accepted;
}

Gdiplus::Image* CHierNodeDB::GetImage() {
    return GetResourceID() != 0 ? CHierNodeImpl::GetImage() : row_.preview;
}

void CHierNodeDB::ReleaseImage(Gdiplus::Image** image) {
    if (image == nullptr) {
        return;
    }
    if (*image != row_.preview) {
        delete *image;
    }
    *image = nullptr;
}

bool CHierNodeDB::SetPreview(Gdiplus::Bitmap** preview) {
    if (preview == nullptr) {
        return false;
    }
    Gdiplus::Bitmap* picture = std::exchange(*preview, nullptr);
    CQDBDatabase* database = GetDatabase();
    if (picture == nullptr || database == nullptr || !database->SetPreview(row_.id, picture)) {
        delete picture;
        return false;
    }
    delete row_.preview;
    row_.preview = picture;
    DropThumbnail();
    return true;
}

bool CHierNodeDB::GetObjectData(uint8_t*& data, uint32_t& size, uint32_t chunkId, uint32_t) {
    data = nullptr;
    size = 0;
    CQDBDatabase* database = GetDatabase();
    if (database == nullptr || !database->ReadChunk(row_.id, Chunk(chunkId), data, size)) {
        if (database != nullptr) {
            database->FreeBuffer(&data);
        }
        data = nullptr;
        size = 0;
    }
    return data != nullptr && size != 0;
}

void CHierNodeDB::FreeObjectData(uint8_t** data, uint32_t* size) {
    CQDBDatabase* database = GetDatabase();
    if (data != nullptr) {
        if (database != nullptr) {
            database->FreeBuffer(data);
        }
        *data = nullptr;
    }
    if (size != nullptr) {
        *size = 0;
    }
}

bool CHierNodeDB::IsWritable() {
    CQDBDatabase* database = GetDatabase();
    return database != nullptr && database->IsWritableFor(row_.id);
}

bool CHierNodeDB::DeleteStored(bool deleteStored, CHierNodeInterface* parent) {
    if (!deleteStored) {
        return true;
    }
    CQDBDatabase* database = GetDatabase();
    if (database == nullptr) {
        return false;
    }
    NodeKey parentKey;
    if (parent != nullptr && parent->GetKey(parentKey)) {
        return database->UnlinkObject(row_.id, parentKey);
    }
    return database->DeleteObject(row_.id);
}

bool CHierNodeDB::MoveStored(bool moveStored, CHierNodeInterface* oldParent, CHierNodeInterface* newParent) {
    if (oldParent == nullptr || newParent == nullptr) {
        return false;
    }
    if (!moveStored) {
        return true;
    }
    CQDBDatabase* database = GetDatabase();
    NodeKey to;
    if (database == nullptr || !newParent->GetKey(to)) {
        return false;
    }
    if (IsObject()) {
        NodeKey from;
        if (!oldParent->GetKey(from)) {
            return false;
        }
        // Linked into the new folder first, so the object never has zero links.
        return database->LinkObject(to, row_.id) && database->RemoveLink(from, row_.id);
    }
    // A folder may not go below itself: that would make a cycle.
    if (to == row_.id) {
        return false;
    }
    qornVector<CQDBDatabase::DBObjID> above;
    database->GetHierPath(to, above, nullptr);
    for (size_t i = 0; i < above.Size(); ++i) {
        if (above.At(i).id == row_.id.id) {
            return false;
        }
    }
    return database->SetHierParent(row_.id, to);
}

bool CHierNodeDB::OpenLoader(uint8_t*& data, uint32_t& size, CQORNLoaderInterface*& loader,
                             uint32_t chunkId) {
    loader = nullptr;
    if (!GetObjectData(data, size, chunkId, 0)) {
        return false;
    }
    loader_ = std::make_unique<persistence::CQDBLoader>(GetDatabase(), row_.id);
    loader = loader_.get();
    return true;
}

void CHierNodeDB::CloseLoader(uint8_t** data, uint32_t* size, CQORNLoaderInterface** loader) {
    FreeObjectData(data, size);
    loader_.reset();
    if (loader != nullptr) {
        *loader = nullptr;
    }
}

bool CHierNodeDB::OpenSaver(CQORNSaverInterface*& saver) {
    saver_ = std::make_unique<persistence::CQDBSaver>(GetDatabase(), row_.id);
    saver = saver_.get();
    return true;
}

void CHierNodeDB::CloseSaver(CQORNSaverInterface** saver) {
    saver_.reset();
    if (saver != nullptr) {
        *saver = nullptr;
    }
}

bool CHierNodeDB::HasData(uint32_t chunkId) {
    CQDBDatabase* database = GetDatabase();
    return database != nullptr && database->HasChunk(row_.id, Chunk(chunkId));
}

bool CHierNodeDB::GetProperties(IqornVector<DBProps::DBPropertyValue>& properties) {
    CQDBDatabase* database = GetDatabase();
    return database != nullptr && database->GetProperties(row_.id, properties);
}

bool CHierNodeDB::SetProperties(const IqornVector<DBProps::DBPropertyValue>& properties, bool replace) {
    if (!IsWritable()) {
        return false;
    }
    CQDBDatabase* database = GetDatabase();
    if (replace) {
        return database->SetProperties(row_.id, properties);
    }
    qornVector<DBProps::DBPropertyValue> merged;
    database->GetProperties(row_.id, merged);
    for (size_t i = 0; i < properties.Size(); ++i) {
        const DBProps::DBPropertyValue& given = properties.At(i);
        bool replaced = false;
        for (size_t j = 0; j < merged.Size() && !replaced; ++j) {
            DBProps::DBPropertyValue& current = merged.At(j);
            if (std::memcmp(&current.guid, &given.guid, sizeof(GUID)) == 0) {
                current.strVal = given.strVal;
                current.dblVal = given.dblVal;
                replaced = true;
            }
        }
        if (!replaced) {
            merged.PushBack(given);
        }
    }
    return database->SetProperties(row_.id, merged);
}

// ---------------------------------------------------------------------------------------------
// CHierNodeConstrDB

CHierNodeConstrDB::CHierNodeConstrDB(CQDBDatabase* database, uint32_t rootType, LPCSTR rootName,
                                     bool createMissingRoot, const GUID* rootGuid)
    : rootType_(rootType), rootGuid_(rootGuid != nullptr ? std::make_unique<GUID>(*rootGuid) : nullptr),
      rootName_(rootName != nullptr ? rootName : ""), createMissingRoot_(createMissingRoot) {
    try {
        if (database != nullptr) {
            database->AddRef();
            database_ = database;
        }
    } catch (...) {
        database_ = nullptr;
    }
}

CHierNodeConstrDB::~CHierNodeConstrDB() {
    SafeRelease(database_);
}

CHierNodeConstrDB* CreateHierNodeConstrDB(CQDBDatabase* database, uint32_t rootType, LPCSTR rootName,
                                          bool createMissingRoot, const GUID* rootGuid) {
    if (database == nullptr) {
        return nullptr;
    }
    return new CHierNodeConstrDB(database, rootType, rootName, createMissingRoot, rootGuid);
}

CHierNodeInterface* CHierNodeConstrDB::CreateNodeData(bool isObject, const Row& row) {
    return new CHierNodeDB(isObject, this, row);
}

bool CHierNodeConstrDB::FindRootRow(const IqornVector<CQDBDatabase::RootInfoItem>& roots, Row& row) {
    for (size_t i = 0; i < roots.Size(); ++i) {
        if (roots.At(i).type == rootType_) {
            row.id = roots.At(i).root;
            row.name = rootName_;
            row.guid = GUID{};
            row.preview = nullptr;
            return true;
        }
    }
    if (!createMissingRoot_ || database_ == nullptr) {
        return false;
    }
    CQDBDatabase::DBObjID key;
    if (!database_->AddRoot(key, rootType_, rootName_, nullptr, rootGuid_.get())) {
        return false;
    }
    row.id = key;
    row.name = rootName_;
    row.guid = GUID{};
    row.preview = nullptr;
    return true;
}

CHierNodeInterface* CHierNodeConstrDB::CreateRootData() {
    if (database_ == nullptr) {
        return nullptr;
    }
    qornVector<CQDBDatabase::RootInfoItem> roots;
    Row row;
    if ((database_->GetRoots(roots) || createMissingRoot_) && FindRootRow(roots, row)) {
        return CreateFolderData(row);
    }
    return nullptr;
}

bool CHierNodeConstrDB::Search(CHierarchy* hierarchy, SearchRequest& request, bool byKeyword) {
    if (database_ == nullptr || hierarchy == nullptr) {
        return false;
    }
    RowList rows;
    CGNMOClientDB client(rows, request);
    CQDBQueryCallbackIF* callback = request.progress != nullptr ? &client : nullptr;
    if (byKeyword) {
        database_->FindObjectsByKeyword(request.pattern, rows, rootType_, request.namesOnly, callback);
    } else {
        database_->FindObjectsByName(request.pattern, rows, rootType_, request.namesOnly, callback);
    }
    for (size_t i = 0; i < rows.Size(); ++i) {
        Row& row = rows.At(i);
        CHierNodeInterface* data = CreateNodeData(true, row);
        row.preview = nullptr;
        request.results.emplace_back(new CHierNodeBase(hierarchy, nullptr, data));
    }
    return rows.Size() > 0;
}

bool CHierNodeConstrDB::SearchByName(CHierarchy* hierarchy, SearchRequest& request) {
    return Search(hierarchy, request, false);
}

bool CHierNodeConstrDB::SearchByKeyword(CHierarchy* hierarchy, SearchRequest& request) {
    return Search(hierarchy, request, true);
}

bool CHierNodeConstrDB::GetRootReference(CString& reference) {
    if (database_ == nullptr) {
        return false;
    }
    qornVector<CQDBDatabase::RootInfoItem> roots;
    database_->GetRoots(roots);
    Row row;
    if (!FindRootRow(roots, row)) {
        return false;
    }
    QDBNodeRef::Format(row, reference);
    return true;
}

bool CHierNodeConstrDB::SortsChildren() {
    if (!g_sortsChildren) {
        platform::testing::RegisterReset(&ForgetSortsChildren);
        HMODULE module = GetModuleHandleA("qornFrm.dll");
        if (module == nullptr) {
            module = GetModuleHandleA(nullptr);
        }
        using HasBehaviour = uint8_t (*)(const int32_t*);
        auto query = reinterpret_cast<HasBehaviour>(GetProcAddress(module, "QFHasBehaviour"));
        const int32_t behaviour = 69;
        g_sortsChildren = query != nullptr && query(&behaviour) != 0;
    }
    return *g_sortsChildren;
}

// ---------------------------------------------------------------------------------------------
// CGNMOClientDB

bool CGNMOClientDB::Continue() {
    if (request_.progress == nullptr) {
        return true;
    }
    return request_.progress->OnProgress(request_, found_.Size());
}

} // namespace hierarchy
