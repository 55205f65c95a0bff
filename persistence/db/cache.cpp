/*
 * Presents several open databases as one: a primary one and a list of others. Objects keep the id
 * of the database that holds them and calls on them are passed on to that database, while folders
 * are merged: rows of different databases with one GUID, or roots of one type, become a single
 * entry in nodes_, addressed by database id 0 and its position plus 1. SetManager first opens the
 * databases and registers their roots; deeper folders join on demand. New folders and objects go
 * to a database chosen per category, copying the path there if needed.
 */
#include "persistence/db/cache.h"

#include "persistence/db/db_profile.h"
#include "persistence/db/loaders.h"
#include "persistence/db/manager.h"
#include "persistence/db/node_ref.h"
#include "persistence/db/record_set.h"
#include "persistence/db/schema.h"
#include "platform/com/objbase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

namespace {

using DBObjID = CQDBDatabase::DBObjID;
using Item = CQDBDatabase::HierObjInfoItem;

constexpr uint32_t kTexturesCategory = 6;
constexpr uint32_t kMaterialsCategory = 7;
// Categories with a write target even before any database has their root.
constexpr uint32_t kFixedCategories[] = {
    1,    5,    6,    7,    4001, 4002, 4003, 4004, 4005, 4006, 4007, 4008, 4009, 4010, 4012,
    4013, 4014, 4016, 4017, 4018, 4019, 4020, 4022, 4030, 4031, 4032, 4033, 4034, 4040, 4041,
    4042, 4045, 4046, 4047, 4050, 4051, 4052, 4053, 4054, 4055, 4056, 4057, 4058, 4059, 4060};
// A texture name longer than TexID holds is not recorded (never cut, which would match others).
constexpr size_t kTexIdLength = 64;

// The all-zero GUID stands for none. Callers keep it out of nodeOfGuid_, since two folders that
// both lack a GUID must not be taken for one.
bool IsNullGuid(const GUID& guid) {
    static const GUID zero{};
    return std::memcmp(&guid, &zero, sizeof(GUID)) == 0;
}

bool SameGuid(const GUID& a, const GUID& b) {
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

// Category 4001 gives CategoryWriteTarget4001. The prefix has 19 characters and a 32-bit number at
// most 10 digits, so 40 bytes hold the key and its NUL.
std::string WriteTargetKey(uint32_t category) {
    char key[40];
    std::snprintf(key, sizeof key, "CategoryWriteTarget%u", category);
    return key;
}

// Listed items own their preview bitmaps, so a caller that wants only the side effects of a
// listing frees them here. The pointers are not reset, so the previews must not be touched
// afterwards.
void FreePreviews(qornVector<Item>& items) {
    for (Item& item : items.storage())
        delete item.preview;
}

// A transaction of the primary's workspace, rolled back unless committed.
class Transaction {
public:
    // A null workspace_ means that no transaction is open. A BeginTrans that throws leads there
    // too: the work then runs without one, and Commit answers true.
    explicit Transaction(CDaoDatabase* database) : workspace_(database->m_pWorkspace) {
        try {
            if (workspace_) workspace_->BeginTrans();
        } catch (CDaoException* e) {
            e->Delete();
            workspace_ = nullptr;
        }
    }
    // Runs on each way out that did not reach Commit, early returns and exceptions included. A
    // Rollback that throws is swallowed, as an exception leaving a destructor would end the
    // program.
    ~Transaction() {
        if (!workspace_) return;
        try {
            workspace_->Rollback();
        } catch (CDaoException* e) {
            e->Delete();
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool Commit() {
        if (!workspace_) return true;
        // workspace_ is cleared before the attempt, so the destructor does not roll back after
        // Commit, whether it succeeded or threw.
        CDaoWorkspace* workspace = workspace_;
        workspace_ = nullptr;
        try {
            workspace->CommitTrans();
        } catch (CDaoException* e) {
            e->Delete();
            return false;
        }
        return true;
    }

private:
    CDaoWorkspace* workspace_;
};

// Records the texture names of material objects in tTempTexRefCache.
class CMatCacheCreator final : public CQDBDatabase::IQDBApplyRecursiveCallBack {
public:
    // The table is opened once and stays open for all objects given to this creator; if it cannot
    // be opened, Record refuses. fresh says that the table was just created and holds no old rows.
    CMatCacheCreator(CDaoDatabase* database, CQDBProgressIF* progress, bool fresh)
        : database_(database), table_(database), progress_(progress), fresh_(fresh) {
        table_.OpenTable("tTempTexRefCache");
    }

    // Handles one object of the walk. False is given only when the progress object asks to stop;
    // an object without chunk 1, or whose chunk does not give a material, is passed over and the
    // walk goes on.
    bool Apply(CQDBDatabase* database, const Item& item) override {
        if (progress_ && !progress_->Continue()) return false;
        uint8_t* data = nullptr;
        uint32_t size = 0;
        if (!database->ReadChunk(item.id, 1, data, size)) return true;
        MaterialRecord* record = nullptr;
        if (SUCCEEDED(MaterialRecordFromBlob(data, size, &record)) && record) {
            Record(item.id, record);
            FreeMaterialRecord(&record);
        }
        database->FreeBuffer(data);
        return true;
    }

    // The rows of one object: the old ones go first; when they cannot, nothing is added and the
    // answer is false, so the caller marks the table dirty instead of leaving stale candidates.
    bool Record(const DBObjID& object, const MaterialRecord* material) {
        if (!table_.IsOpen() || !material) return false;
        // A table under construction has no rows of this object yet, so the build saves one DELETE
        // per material.
        if (!fresh_) {
            char sql[96];
            // The fixed text and two numbers of up to 10 digits come to at most 71 characters,
            // which the buffer holds.
            std::snprintf(sql, sizeof sql, "DELETE * FROM tTempTexRefCache WHERE DBID=%u AND ID=%u;",
                          object.dbId, object.id);
            try {
                database_->Execute(sql, dbFailOnError);
            } catch (CDaoException* e) {
                e->Delete();
                return false;
            }
        }
        // The position in this array is stored as Use: 0 for color, 1 for bump, 2 for reflection.
        // FindNodeObjectsByMaterial builds its condition in the same order, so both must change
        // together, and tables already written would need a rebuild.
        const char* names[] = {material->colorTextureName, material->bumpTextureName,
                               material->reflectionTextureName};
        try {
            for (LONG use = 0; use < 3; ++use) {
                const char* name = names[use];
                // Absent names give no row: a material with just a color texture is recorded with
                // a single row of Use 0.
                if (!name || !*name || std::strlen(name) > kTexIdLength) continue;
                table_.AddNew();
                table_.SetFieldString("TexID", name);
                table_.SetFieldLong("ID", static_cast<LONG>(object.id));
                table_.SetFieldLong("DBID", static_cast<LONG>(object.dbId));
                table_.SetFieldLong("Use", use);
                table_.Update();
            }
        } catch (CDaoException* e) {
            e->Delete();
            return false;
        }
        return true;
    }

private:
    CDaoDatabase* database_;
    CQDBRecordSet table_;
    CQDBProgressIF* progress_;
    bool fresh_;
};

} // namespace

namespace persistence::db {

CQDBDatabase* CreateDatabaseCache(CQDBManagerImpl* manager) {
    auto* cache = new CQDBCache;
    cache->SetManager(manager);
    return cache;
}

void DetachDatabaseCache(CQDBDatabase* cache) {
    // The cast relies on the pointer having come from CreateDatabaseCache, which makes a
    // CQDBCache. A null manager only detaches, so a cache that is still referenced lives on as an
    // object but routes to no database.
    static_cast<CQDBCache*>(cache)->SetManager(nullptr);
}

} // namespace persistence::db

// Orders field by field, so two GUIDs are equivalent exactly when all 16 bytes agree, as the map
// in GetPropertyDefinitions needs.
bool CQDBCache::GuidLess::operator()(const GUID& a, const GUID& b) const {
    if (a.Data1 != b.Data1) return a.Data1 < b.Data1;
    if (a.Data2 != b.Data2) return a.Data2 < b.Data2;
    if (a.Data3 != b.Data3) return a.Data3 < b.Data3;
    return std::memcmp(a.Data4, b.Data4, sizeof a.Data4) < 0;
}

CQDBCache::CQDBCache() = default;

CQDBCache::~CQDBCache() {
    // Detach clears manager_, so the pointer is kept aside to tell the manager afterwards, once
    // the databases have been given back.
    CQDBManagerImpl* manager = manager_;
    Detach();
    if (manager) manager->ForgetCache(this);
}

long CQDBCache::AddRef() {
    return ++refCount_;
}

long CQDBCache::Release() {
    // The result comes from the local copy, because refCount_ is gone once the object has deleted
    // itself.
    const long count = --refCount_;
    if (count == 0) delete this;
    return count;
}

// Gives back what was open, then opens the databases of the new manager. Roots are registered only
// after the opening loop, the primary's first, because the first database to report a root type
// supplies the GUID and the first member of the merged root.
void CQDBCache::SetManager(CQDBManagerImpl* manager) {
    Detach();
    if (!manager) return;
    manager_ = manager;
    std::vector<CQDBManager::DBDescription> databases;
    if (!manager_->EnumerateDatabases(databases)) return;
    for (const CQDBManager::DBDescription& d : databases) {
        // The first database with flag value 2 that opens becomes the primary. One that fails to
        // open is left out altogether, and a later one with the flag can take the place; once
        // there is a primary, further ones join the others.
        if ((d.flags & 2) && !primary_.database) {
            if (CQDBDatabaseImpl* database = manager_->OpenForCache(d.dbId, false)) {
                primary_ = Opened{database, d.dbId};
                primaryId_ = d.dbId;
            }
            continue;
        }
        if (CQDBDatabaseImpl* database = manager_->OpenForCache(d.dbId, (d.flags & 1) != 0))
            others_.push_back(Opened{database, d.dbId});
    }
    if (primary_.database) RegisterRootsOf(primary_.database, primaryId_);
    for (const Opened& other : others_)
        RegisterRootsOf(other.database, other.dbId);
    // UpdateTextureRefs sets this mark when it could not bring the table up to date. The table is
    // dropped here, where the primary is already open, since outdated rows would hide matching
    // materials; BuildTextureRefTable makes it anew.
    if (persistence::db::profile::Int("MaterialCacheDirty", 0) == 1) {
        DropTextureRefTable();
        persistence::db::profile::WriteInt("MaterialCacheDirty", 0);
    }
    loaders_ = new CQDBLoaderRegistration(this, manager_);
}

void CQDBCache::Detach() {
    // The registration was given this cache and its manager, so it goes first, while the databases
    // are still held and manager_ is still set.
    delete loaders_;
    loaders_ = nullptr;
    // A database is not deleted here but has the cache's reference released. Emptying the entry
    // keeps a second Detach, such as the one in the destructor, from releasing it again.
    auto give = [](Opened& opened) {
        if (!opened.database) return;
        opened.database->ReleaseCacheReference();
        opened = Opened{};
    };
    give(primary_);
    for (Opened& other : others_)
        give(other);
    others_.clear();
    primaryId_ = 0;
    manager_ = nullptr;
}

// --- Routing ---------------------------------------------------------------------------------

CQDBDatabase* CQDBCache::Route(DBObjID& row) {
    // The row gets its real database id as a side effect: 0 stands for the primary, so with
    // primary 5 a row 12 of database 0 becomes row 12 of database 5. An id of no open database
    // gives null and leaves the row as it was.
    for (const Opened& other : others_)
        if (other.dbId == row.dbId) return other.database;
    if (primary_.database && (row.dbId == 0 || row.dbId == primaryId_)) {
        row.dbId = primaryId_;
        return primary_.database;
    }
    return nullptr;
}

// Null means either that no open database has the row's id or that the row may not be written;
// callers treat both as a refusal.
CQDBDatabase* CQDBCache::RouteForWriting(DBObjID& row) {
    CQDBDatabase* database = Route(row);
    return database && database->IsWritableFor(row) ? database : nullptr;
}

bool CQDBCache::HasFeature(uint32_t dbId, uint32_t mask) {
    // Flags are kept by real database id, so the 0 that stands for the primary is translated
    // before the manager is asked.
    if (dbId == 0) dbId = primaryId_;
    return manager_ && manager_->DatabaseHasFlags(dbId, mask);
}

CQDBDatabase* CQDBCache::GetDatabaseById(uint32_t dbId) {
    // Row id 0 is enough here, since Route looks at the database id alone.
    DBObjID row{dbId, 0, kObject};
    return Route(row);
}

// The cache has no DAO database of its own. With the flag set it lends the primary's, where
// tTempTexRefCache is kept; otherwise the answer is null.
CDaoDatabase* CQDBCache::GetDaoDatabase(bool flag) {
    return flag && primary_.database ? primary_.database->GetDaoDatabase(true) : nullptr;
}

bool CQDBCache::Supports(uint32_t mask) {
    return manager_ && manager_->AnyDatabaseHasFlags(mask);
}

// The forwarded operations: the row's own database answers, with the row's database id made
// the real one; without a database the answer is false (0, null).
#define WQ5_PLAIN(expression)                                                                                \
    DBObjID row = object;                                                                                    \
    CQDBDatabase* database = Route(row);                                                                     \
    return database ? (expression) : decltype(expression) {}
// For calls that must be refused on a read-only row. As the macro declares locals and returns, it
// has to be the last statement of its function, and the parameter must be named object.
#define WQ5_WRITING(expression)                                                                              \
    DBObjID row = object;                                                                                    \
    CQDBDatabase* database = RouteForWriting(row);                                                           \
    return database ? (expression) : decltype(expression) {}

bool CQDBCache::AddAlternativeObject(DBObjID& out, const DBObjID& object, float threshold, LPCSTR name,
                                     Gdiplus::Bitmap* preview, const GUID* guid) {
    WQ5_PLAIN(database->AddAlternativeObject(out, row, threshold, name, preview, guid));
}
bool CQDBCache::AddTaggedAlternativeObject(DBObjID& out, const DBObjID& object, int32_t tag, LPCSTR name,
                                           Gdiplus::Bitmap* preview, const GUID* guid) {
    WQ5_PLAIN(database->AddTaggedAlternativeObject(out, row, tag, name, preview, guid));
}
bool CQDBCache::DeleteAlternatives(const DBObjID& object) {
    WQ5_PLAIN(database->DeleteAlternatives(row));
}
bool CQDBCache::SetThreshold(const DBObjID& object, float threshold) {
    WQ5_PLAIN(database->SetThreshold(row, threshold));
}
bool CQDBCache::WriteChunkImage(const DBObjID& object, uint32_t chunkId, Gdiplus::Bitmap* bitmap,
                                bool lossless) {
    WQ5_PLAIN(database->WriteChunkImage(row, chunkId, bitmap, lossless));
}
bool CQDBCache::WriteChunk(const DBObjID& object, uint32_t chunkId, const uint8_t* data, uint32_t size) {
    WQ5_PLAIN(database->WriteChunk(row, chunkId, data, size));
}
bool CQDBCache::WriteChunkWithStrings(const DBObjID& object, uint32_t chunkId, const uint8_t* data,
                                      uint32_t size, const IqornVector<uint32_t>& stringIds) {
    WQ5_PLAIN(database->WriteChunkWithStrings(row, chunkId, data, size, stringIds));
}
bool CQDBCache::DeleteChunk(const DBObjID& object, uint32_t chunkId) {
    WQ5_PLAIN(database->DeleteChunk(row, chunkId));
}
bool CQDBCache::SetEncyclopaediaRef(const DBObjID& object, uint32_t reference) {
    WQ5_PLAIN(database->SetEncyclopaediaRef(row, reference));
}
uint32_t CQDBCache::GetEncyclopaediaRef(const DBObjID& object) {
    // The feature is checked before routing, so a database without encyclopaedia references
    // answers 0 without being queried.
    if (!HasFeature(object.dbId, persistence::db::kFeatureEncyclopaedia)) return 0;
    WQ5_PLAIN(database->GetEncyclopaediaRef(row));
}
uint32_t CQDBCache::GetLinkCount(const DBObjID& object) {
    WQ5_PLAIN(database->GetLinkCount(row));
}
bool CQDBCache::UnlinkAll(const DBObjID& object) {
    WQ5_PLAIN(database->UnlinkAll(row));
}
bool CQDBCache::DeleteIfWritable(const DBObjID& object) {
    WQ5_PLAIN(database->DeleteIfWritable(row));
}
bool CQDBCache::ReadChunk(const DBObjID& object, uint32_t chunkId, uint8_t*& data, uint32_t& size) {
    // Cleared before routing, so that a row without a database leaves no stale pointer for the
    // caller to free.
    data = nullptr;
    size = 0;
    WQ5_PLAIN(database->ReadChunk(row, chunkId, data, size));
}
Gdiplus::Bitmap* CQDBCache::ReadChunkImage(const DBObjID& object, uint32_t chunkId) {
    WQ5_PLAIN(database->ReadChunkImage(row, chunkId));
}
bool CQDBCache::ReadAllChunks(const DBObjID& object, IqornVector<ObjChunkData>& chunks) {
    listingFailed_ = false;
    DBObjID row = object;
    CQDBDatabase* database = Route(row);
    if (!database) return false;
    const bool any = database->ReadAllChunks(row, chunks);
    // Read right after the call, because it describes the database's latest listing. It lets a
    // caller tell an object without chunks from a list that could not be read, as the return value
    // is false for both.
    listingFailed_ = database->LastListingFailed();
    return any;
}
bool CQDBCache::HasChunk(const DBObjID& object, uint32_t chunkId) {
    WQ5_PLAIN(database->HasChunk(row, chunkId));
}
bool CQDBCache::GetChunkStrings(const DBObjID& object, uint32_t chunkId,
                                IqornVector<ObjChunkStrings>& strings) {
    WQ5_PLAIN(database->GetChunkStrings(row, chunkId, strings));
}
bool CQDBCache::SetForeignStringRefs(const DBObjID& object, uint32_t chunkId,
                                     const IqornVector<ObjChunkStrings>& strings) {
    WQ5_PLAIN(database->SetForeignStringRefs(row, chunkId, strings));
}
bool CQDBCache::GetProperties(DBObjID object, IqornVector<DBProps::DBPropertyValue>& values) {
    listingFailed_ = false;
    DBObjID row = object;
    CQDBDatabase* database = Route(row);
    if (!database) return false;
    const bool any = database->GetProperties(row, values);
    listingFailed_ = database->LastListingFailed();
    return any;
}
bool CQDBCache::GetSubItemProperties(DBObjID object, IqornVector<DBProps::DBSupPropHeader>& headers,
                                     IqornVector<DBProps::DBPropertyValue>& values) {
    WQ5_PLAIN(database->GetSubItemProperties(row, headers, values));
}
bool CQDBCache::SetProperties(DBObjID object, const IqornVector<DBProps::DBPropertyValue>& values) {
    WQ5_WRITING(database->SetProperties(row, values));
}
bool CQDBCache::SetSubItemProperties(DBObjID object, const IqornVector<DBProps::DBSupPropHeader>& headers,
                                     const IqornVector<DBProps::DBPropertyValue>& values) {
    WQ5_WRITING(database->SetSubItemProperties(row, headers, values));
}
bool CQDBCache::GetAlternatives(const DBObjID& object, bool untagged,
                                IqornVector<ObjLodAlternativeInfoItem>& alternatives) {
    if (!HasFeature(object.dbId, persistence::db::kFeatureAlternatives)) return false;
    WQ5_PLAIN(database->GetAlternatives(row, untagged, alternatives));
}
bool CQDBCache::GetKeywords(const DBObjID& object, IqornVector<CString>& keywords) {
    keywords.Clear();
    if (!HasFeature(object.dbId, persistence::db::kFeatureKeywords)) return false;
    WQ5_PLAIN(database->GetKeywords(row, keywords));
}
bool CQDBCache::SetKeywords(const DBObjID& object, const IqornVector<CString>& keywords) {
    if (!HasFeature(object.dbId, persistence::db::kFeatureKeywords)) return false;
    WQ5_WRITING(database->SetKeywords(row, keywords));
}
bool CQDBCache::GetStringInDatabase(uint32_t stringId, uint32_t dbId, CString& text) {
    CQDBDatabase* database = GetDatabaseById(dbId);
    // The id 0 is replaced again here, because GetDatabaseById translates it in a row of its own
    // and the database must be told its real id.
    return database && database->GetStringInDatabase(stringId, dbId ? dbId : primaryId_, text);
}

#undef WQ5_PLAIN
#undef WQ5_WRITING

// For buffers made with new[]. The caller's pointer becomes null, so freeing it a second time does
// nothing.
void CQDBCache::FreeBuffer(uint8_t** buffer) {
    if (!buffer) return;
    delete[] * buffer;
    *buffer = nullptr;
}

CQDBDatabase* CQDBCache::GetEncyclopaediaSource(CDaoDatabase* encyclopaedia) {
    if (!encyclopaedia || !manager_) return nullptr;
    // The others are asked in turn which encyclopaedia belongs to them. The match is by pointer,
    // so it must be the very CDaoDatabase the manager hands out; the folder it fills in is not
    // used.
    for (const Opened& other : others_) {
        CString folder;
        if (manager_->GetEncyclopaediaDatabase(other.dbId, folder) == encyclopaedia) return other.database;
    }
    return nullptr;
}

// --- Rows and merged nodes -------------------------------------------------------------------

int32_t CQDBCache::MergedIndex(const DBObjID& row) const {
    // Merged ids are positions plus 1: with three nodes, ids 1 to 3 give 0 to 2, while 0 and 4
    // give -1. The database id is not looked at, so a row of a single database must go through
    // FindMergedNodeOfRow instead.
    if (row.kind != kNode || row.id == 0 || row.id > nodes_.size()) return -1;
    return static_cast<int32_t>(row.id - 1);
}

void CQDBCache::AddMember(int32_t index, const DBObjID& row) {
    Node& node = nodes_[static_cast<size_t>(index)];
    if (std::find(node.members.begin(), node.members.end(), row) != node.members.end()) return;
    // The order of the members matters: the first one supplies the name, preview and entry
    // information of the merged node.
    node.members.push_back(row);
    // emplace keeps an earlier entry, so a row that is already tied to a node stays with it.
    nodeOfRow_.emplace(std::make_pair(row.dbId, row.id), index);
}

int32_t CQDBCache::RootTypeIndex(uint32_t type) const {
    for (const auto& [rootType, index] : rootsByType_)
        if (rootType == type) return index;
    return -1;
}

uint32_t CQDBCache::RootTypeOf(int32_t index) const {
    for (const auto& [rootType, rootIndex] : rootsByType_)
        if (rootIndex == index) return rootType;
    // 0 says that the node is no root, which WriteDatabaseOf takes as having no category.
    return 0;
}

// Roots merge by type, not by GUID. When databases 1 and 3 both have a root of type 7, the first
// call makes the node and gives it its GUID, and the second only adds its row as a member.
void CQDBCache::RegisterRoot(uint32_t type, const DBObjID& row, CQDBDatabase* database) {
    if (const int32_t existing = RootTypeIndex(type); existing >= 0) {
        AddMember(existing, row);
        return;
    }
    Item entry;
    if (!database->GetEntryInfo(row, entry)) return;
    delete entry.preview;
    Node node;
    node.guid = entry.guid;
    // -2 marks a root and ends each climb through the parents, while -1 means a parent still to be
    // found.
    node.parent = -2;
    nodes_.push_back(node);
    const auto index = static_cast<int32_t>(nodes_.size() - 1);
    AddMember(index, row);
    if (!IsNullGuid(entry.guid)) nodeOfGuid_.emplace(entry.guid, index);
    rootsByType_.emplace_back(type, index);
}

void CQDBCache::RegisterRootsOf(CQDBDatabase* database, uint32_t dbId) {
    qornVector<RootInfoItem> roots;
    if (!database->GetRoots(roots)) return;
    for (RootInfoItem root : roots.storage()) {
        // The real database id is put in before registering, since the member row is later routed
        // by it.
        root.root.dbId = dbId;
        RegisterRoot(root.type, root.root, database);
    }
}

int32_t CQDBCache::FindMergedNodeOfRow(const DBObjID& row) const {
    auto it = nodeOfRow_.find({row.dbId, row.id});
    return it == nodeOfRow_.end() ? -1 : it->second;
}

// Makes the merged node of a row not met before and at once collects the rows with the same GUID
// from the other databases. Their later listings then find these rows already mapped, which keeps
// one folder from showing twice. The parent is left unknown; callers that know it set it
// themselves.
int32_t CQDBCache::AddMergedNode(const DBObjID& given) {
    DBObjID row = given;
    CQDBDatabase* database = Route(row);
    Item entry;
    if (!database || !database->GetEntryInfo(row, entry)) return -1;
    delete entry.preview;
    Node node;
    node.guid = entry.guid;
    nodes_.push_back(node);
    const auto index = static_cast<int32_t>(nodes_.size() - 1);
    AddMember(index, row);
    // Without a GUID there is nothing to match by, so the node starts with this one row.
    if (!IsNullGuid(entry.guid)) {
        nodeOfGuid_.emplace(entry.guid, index);
        DBObjID found;
        if (primary_.database && row.dbId != primaryId_ &&
            primary_.database->FindByGUID(&entry.guid, found) && found.kind == kNode) {
            found.dbId = primaryId_;
            AddMember(index, found);
        }
        for (const Opened& other : others_) {
            if (other.dbId == row.dbId) continue;
            // A GUID may belong to an object as well, so the kind is checked before the row joins
            // a folder. The database id is set by hand to the one this cache routes by.
            if (other.database->FindByGUID(&entry.guid, found) && found.kind == kNode) {
                found.dbId = other.dbId;
                AddMember(index, found);
            }
        }
    }
    return index;
}

// Maps a folder row to its merged node even when no listing has reached it yet. It climbs within
// the row's own database until it meets a known parent, then lists downwards from there, so that
// the nodes on the way get their parents too. The answer is -1 when the climb ends without meeting
// one.
int32_t CQDBCache::FindOrAddMergedNode(const DBObjID& given) {
    DBObjID row = given;
    CQDBDatabase* database = Route(row);
    if (const int32_t found = FindMergedNodeOfRow(row); found >= 0) return found;
    if (!database) return -1;
    std::vector<DBObjID> chain{row};
    std::set<uint32_t> onChain{row.id};
    int32_t known = -1;
    for (DBObjID current = row; known < 0;) {
        DBObjID parent;
        if (!database->GetHierParent(current, parent) || parent.id == 0) return -1;
        parent.dbId = row.dbId;
        parent.kind = kNode;
        known = FindMergedNodeOfRow(parent);
        if (known >= 0) break;
        // A cycle, or deeper than folders nest: a damaged file.
        if (!onChain.insert(parent.id).second || chain.size() > persistence::db::kMaxFolderDepth) return -1;
        chain.push_back(parent);
        current = parent;
    }
    // Listing each merged node's children creates the node of the next row down.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // For root/A/B/C with only the root known, the chain is C, B, A and is walked backwards:
        // listing the root maps A, listing A maps B, and listing B maps C.
        qornVector<Item> children;
        GetHierChildren(Merged(known), children, true);
        FreePreviews(children);
        // The row should have come up in the listing of its parent. If it did not, for instance
        // because that listing failed, there is nothing to go on from.
        known = FindMergedNodeOfRow(*it);
        if (known < 0) return -1;
    }
    return known;
}

// Lists the child folders of each member row and merges them, so that a folder held by two
// databases is returned once, with the entry of the first that lists it. Previews of returned
// items pass to the caller; those of dropped items are deleted here. True means that the node
// exists, while listingFailed_ tells whether a database could not list its part.
bool CQDBCache::GetHierChildren(const DBObjID& node, IqornVector<HierObjInfoItem>& children, bool namesOnly) {
    bool failed = false;
    listingFailed_ = false;
    const int32_t index = MergedIndex(node);
    if (index < 0) return false;
    // A copy, because AddMergedNode can make nodes_ reallocate, which would leave a reference to
    // the members dangling. For the same reason nodes_ is indexed afresh after each such call.
    const std::vector<DBObjID> members = nodes_[static_cast<size_t>(index)].members;
    std::set<uint32_t> listed;
    for (DBObjID member : members) {
        CQDBDatabase* database = Route(member);
        if (!database) continue;
        qornVector<Item> found;
        database->GetHierChildren(member, found, namesOnly);
        failed = failed || database->LastListingFailed();
        for (Item& child : found.storage()) {
            // nodeOfRow_ is keyed by database and row, so the real database id must be in place
            // for the lookup. The merged id replaces it only once the node is known.
            child.id.dbId = member.dbId;
            int32_t childIndex = FindMergedNodeOfRow(child.id);
            if (childIndex < 0) {
                childIndex = AddMergedNode(child.id);
                if (childIndex < 0) {
                    delete child.preview;
                    continue;
                }
                nodes_[static_cast<size_t>(childIndex)].parent = index;
            } else if (nodes_[static_cast<size_t>(childIndex)].parent == -1) {
                // A node made through a parent lookup may not know its own parent yet. A parent
                // already known, or the -2 of a root, is kept.
                nodes_[static_cast<size_t>(childIndex)].parent = index;
            }
            child.id = DBObjID{0, static_cast<uint32_t>(childIndex + 1), child.id.kind};
            // When databases 1 and 3 hold the same folder, the second listing arrives at the same
            // merged id and is dropped here.
            if (!listed.insert(child.id.id).second) {
                delete child.preview;
                continue;
            }
            children.PushBack(child);
        }
    }
    listingFailed_ = failed;
    return true;
}

// Finds the parent on first need and remembers it. The members are asked in turn, and the first
// whose database names a parent that can be mapped decides. For a root the result is -2, so a
// negative answer means either a root or an unknown parent.
int32_t CQDBCache::KnownParent(int32_t index) {
    Node& node = nodes_[static_cast<size_t>(index)];
    if (node.parent != -1) return node.parent;
    // Copied because AddMergedNode may move nodes_; the reference taken above must not be used
    // after that call.
    const std::vector<DBObjID> members = node.members;
    for (DBObjID member : members) {
        CQDBDatabase* database = Route(member);
        DBObjID parent;
        if (!database || !database->GetHierParent(member, parent) || parent.id == 0) continue;
        parent.dbId = member.dbId;
        parent.kind = kNode;
        int32_t mapped = FindMergedNodeOfRow(parent);
        // The parent is made without its own ancestors. They are found in the same way when
        // KnownParent is called for it.
        if (mapped < 0) mapped = AddMergedNode(parent);
        if (mapped < 0) continue;
        nodes_[static_cast<size_t>(index)].parent = mapped;
        return mapped;
    }
    return -1;
}

bool CQDBCache::GetHierParent(const DBObjID& node, DBObjID& parent) {
    parent = DBObjID{0, 0, kNode};
    const int32_t index = MergedIndex(node);
    if (index < 0 || nodes_[static_cast<size_t>(index)].parent == -2) return false;
    const int32_t known = KnownParent(index);
    if (known < 0) return false;
    parent = Merged(known);
    return true;
}

bool CQDBCache::GetHierPath(const DBObjID& node, IqornVector<DBObjID>& path, uint32_t* rootType) {
    const int32_t index = MergedIndex(node);
    if (index < 0) return false;
    // The path runs from the direct parent up to the root and leaves out the node itself: for
    // root/A/B it holds A, then the root. A root gives an empty path and true.
    path.Clear();
    int32_t current = index;
    for (size_t steps = 0; nodes_[static_cast<size_t>(current)].parent != -2; ++steps) {
        const int32_t parent = KnownParent(current);
        // More steps than there are nodes can only come from a cycle, which would otherwise never
        // end. On failure the path keeps what was collected so far.
        if (parent < 0 || steps > nodes_.size()) return false;
        path.PushBack(Merged(parent));
        current = parent;
    }
    if (rootType) *rootType = RootTypeOf(current);
    return true;
}

// Moves the folder in the databases that hold both it and the target. When none holds both, the
// target is made in each member's database and the row is moved there. A failure on the way
// returns false with the merged parent unchanged, while rows moved before it stay moved.
bool CQDBCache::SetHierParent(const DBObjID& node, const DBObjID& newParent) {
    const int32_t index = MergedIndex(node);
    const int32_t target = MergedIndex(newParent);
    if (index < 0 || target < 0 || KnownParent(index) < 0) return false;
    // Never below itself: the merged tree must stay a tree.
    for (int32_t up = target, steps = 0; up >= 0 && steps <= static_cast<int32_t>(nodes_.size()); ++steps) {
        // Moving A below its own child B climbs from B to A, meets the node itself and is refused.
        if (up == index) return false;
        up = nodes_[static_cast<size_t>(up)].parent == -2 ? -1 : KnownParent(up);
    }
    // Both lists are copies, since EnsureNodeInDatabase adds members to nodes while the loops run.
    const std::vector<DBObjID> members = nodes_[static_cast<size_t>(index)].members;
    const std::vector<DBObjID> targetMembers = nodes_[static_cast<size_t>(target)].members;
    bool moved = false;
    for (DBObjID member : members) {
        for (const DBObjID& t : targetMembers) {
            if (t.dbId != member.dbId) continue;
            CQDBDatabase* database = Route(member);
            if (!database || !database->SetHierParent(member, t)) return false;
            moved = true;
        }
    }
    if (!moved) {
        for (DBObjID member : members) {
            DBObjID parentRow;
            CQDBDatabase* database = Route(member);
            if (!database || !EnsureNodeInDatabase(member.dbId, target, parentRow) ||
                !database->SetHierParent(member, parentRow))
                return false;
        }
    }
    nodes_[static_cast<size_t>(index)].parent = target;
    return true;
}

// Empties the node and those below it but keeps their slots. Ids are positions in nodes_, so
// erasing a slot would shift the ids already handed out for later nodes.
void CQDBCache::ClearNode(int32_t index) {
    for (size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].parent == index && static_cast<int32_t>(i) != index) ClearNode(static_cast<int32_t>(i));
    Node& node = nodes_[static_cast<size_t>(index)];
    for (const DBObjID& member : node.members)
        nodeOfRow_.erase({member.dbId, member.id});
    // The GUID may be registered for another node, so the entry is removed only when it names this
    // one.
    if (auto it = nodeOfGuid_.find(node.guid); it != nodeOfGuid_.end() && it->second == index)
        nodeOfGuid_.erase(it);
    node = Node{};
    // With -2 the empty slot counts as having no parent to look for, and KnownParent does not
    // search for one.
    node.parent = -2;
}

// True only when no row is left. If a database keeps its row, the merged node stays with the
// remaining members and the answer is false, even though rows in other databases are gone.
bool CQDBCache::DeleteMergedNode(int32_t index) {
    std::vector<DBObjID> remaining;
    for (DBObjID member : nodes_[static_cast<size_t>(index)].members) {
        DBObjID row = member;
        CQDBDatabase* database = Route(row);
        // Only databases that may be written delete their member; the others keep theirs.
        if (database && database->IsWritableFor(row) && database->DeleteObject(row)) {
            nodeOfRow_.erase({member.dbId, member.id});
            continue;
        }
        remaining.push_back(member);
    }
    nodes_[static_cast<size_t>(index)].members = remaining;
    if (!remaining.empty()) return false;
    ClearNode(index);
    return true;
}

bool CQDBCache::DeleteObject(const DBObjID& object) {
    // A folder is deleted through its merged node, in each database that may be written; an object
    // is deleted in its own database alone.
    if (object.kind == kNode) {
        const int32_t index = MergedIndex(object);
        return index >= 0 && DeleteMergedNode(index);
    }
    DBObjID row = object;
    CQDBDatabase* database = RouteForWriting(row);
    return database && database->DeleteObject(row);
}

bool CQDBCache::UnlinkObject(const DBObjID& object, const DBObjID& node) {
    // For a folder the second argument plays no part: a merged folder has one parent, so unlinking
    // it amounts to deleting it.
    if (object.kind == kNode) {
        const int32_t index = MergedIndex(object);
        return index >= 0 && DeleteMergedNode(index);
    }
    const int32_t index = MergedIndex(node);
    DBObjID row = object;
    CQDBDatabase* database = RouteForWriting(row);
    if (index < 0 || !database) return false;
    // A link joins two rows of one database, so the node's member in the object's database is the
    // one to use. A node without a row there has no such link, and the answer is false.
    for (const DBObjID& member : nodes_[static_cast<size_t>(index)].members)
        if (member.dbId == row.dbId) return database->UnlinkObject(row, member);
    return false;
}

bool CQDBCache::LinkObject(const DBObjID& node, const DBObjID& object) {
    const int32_t index = MergedIndex(node);
    DBObjID row = object;
    CQDBDatabase* database = Route(row);
    if (index < 0 || !database) return false;
    // A node the object's database does not have yet is made there first, as a move does.
    DBObjID member;
    if (!EnsureNodeInDatabase(row.dbId, index, member)) return false;
    return database->LinkObject(member, row);
}

bool CQDBCache::RemoveLink(const DBObjID& node, const DBObjID& object) {
    const int32_t index = MergedIndex(node);
    DBObjID row = object;
    CQDBDatabase* database = Route(row);
    if (index < 0 || !database) return false;
    for (const DBObjID& member : nodes_[static_cast<size_t>(index)].members)
        if (member.dbId == row.dbId) return database->RemoveLink(member, row);
    return false;
}

bool CQDBCache::DeleteRoot(uint32_t rootId) {
    if (rootId == 0 || rootId > nodes_.size()) return false;
    const auto index = static_cast<int32_t>(rootId - 1);
    // The entry in rootsByType_ goes only after the node is deleted completely, so a root that
    // some database keeps is still listed by GetRoots.
    if (!DeleteMergedNode(index)) return false;
    auto it = std::find_if(rootsByType_.begin(), rootsByType_.end(),
                           [index](const auto& entry) { return entry.second == index; });
    if (it == rootsByType_.end()) return false;
    rootsByType_.erase(it);
    return true;
}

bool CQDBCache::IsWritableFor(const DBObjID& object) {
    if (object.kind == kNode) {
        const int32_t index = MergedIndex(object);
        if (index < 0) return false;
        // One writable member is enough for a folder. The answer does not promise that each of its
        // rows can be changed.
        for (DBObjID member : nodes_[static_cast<size_t>(index)].members) {
            CQDBDatabase* database = Route(member);
            if (database && database->IsWritableFor(member)) return true;
        }
        return false;
    }
    DBObjID row = object;
    CQDBDatabase* database = Route(row);
    return database && database->IsWritableFor(row);
}

bool CQDBCache::IsInPrimaryOrReadOnly(const DBObjID& object) {
    // primaryId_ is 0 while no primary is open, so the test for 0 keeps rows without a database id
    // from matching it.
    if (object.dbId != 0 && object.dbId == primaryId_) return true;
    DBObjID row = object;
    CQDBDatabase* database = Route(row);
    return database && !database->IsWritableFor(row);
}

bool CQDBCache::SetName(const DBObjID& object, LPCSTR name) {
    if (object.kind == kNode) {
        const int32_t index = MergedIndex(object);
        if (index < 0) return false;
        bool all = true;
        for (DBObjID member : nodes_[static_cast<size_t>(index)].members) {
            CQDBDatabase* database = Route(member);
            // SetName stands before the && all, so the remaining members are still renamed after
            // one has failed, and the result reports the failure.
            all = database && database->SetName(member, name) && all;
        }
        return all;
    }
    DBObjID row = object;
    CQDBDatabase* database = RouteForWriting(row);
    return database && database->SetName(row, name);
}

bool CQDBCache::SetPreview(const DBObjID& object, Gdiplus::Bitmap* bitmap) {
    // Each member with an open database is handed the picture, and the answer is true whatever
    // they return. An object below gives back the result of its own database.
    if (object.kind == kNode) {
        const int32_t index = MergedIndex(object);
        if (index < 0) return false;
        for (DBObjID member : nodes_[static_cast<size_t>(index)].members)
            if (CQDBDatabase* database = Route(member)) database->SetPreview(member, bitmap);
        return true;
    }
    DBObjID row = object;
    CQDBDatabase* database = RouteForWriting(row);
    return database && database->SetPreview(row, bitmap);
}

bool CQDBCache::GetPreviewData(const DBObjID& object, uint8_t*& data, uint32_t& size) {
    data = nullptr;
    size = 0;
    if (object.kind == kNode) {
        const int32_t index = MergedIndex(object);
        if (index < 0) return false;
        // The first member with an open database answers for the folder; when it has no picture,
        // the others are not tried.
        for (DBObjID member : nodes_[static_cast<size_t>(index)].members)
            if (CQDBDatabase* database = Route(member)) return database->GetPreviewData(member, data, size);
        return false;
    }
    DBObjID row = object;
    CQDBDatabase* database = Route(row);
    return database && database->GetPreviewData(row, data, size);
}

bool CQDBCache::SetPreviewData(const DBObjID& object, const uint8_t* data, uint32_t size) {
    if (object.kind == kNode) {
        const int32_t index = MergedIndex(object);
        if (index < 0) return false;
        for (DBObjID member : nodes_[static_cast<size_t>(index)].members)
            if (CQDBDatabase* database = Route(member)) return database->SetPreviewData(member, data, size);
        return false;
    }
    DBObjID row = object;
    CQDBDatabase* database = RouteForWriting(row);
    return database && database->SetPreviewData(row, data, size);
}

bool CQDBCache::GetEntryInfo(const DBObjID& object, HierObjInfoItem& item) {
    if (object.kind == kNode) {
        const int32_t index = MergedIndex(object);
        if (index < 0 || nodes_[static_cast<size_t>(index)].members.empty()) return false;
        DBObjID member = nodes_[static_cast<size_t>(index)].members.front();
        CQDBDatabase* database = Route(member);
        if (!database || !database->GetEntryInfo(member, item)) return false;
        // The database filled in its own row id, which would name a different node here, so it is
        // replaced by the merged one.
        item.id = Merged(index);
        return true;
    }
    DBObjID row = object;
    CQDBDatabase* database = Route(row);
    if (!database || !database->GetEntryInfo(row, item)) return false;
    // The real database id goes into the answer even when the object was asked for with 0, so that
    // the item can be routed later.
    item.id.dbId = row.dbId;
    return true;
}

bool CQDBCache::GetEntryInfoWithPreview(const DBObjID& object, HierObjInfoItem& item) {
    if (object.kind == kNode) {
        const int32_t index = MergedIndex(object);
        if (index < 0 || nodes_[static_cast<size_t>(index)].members.empty()) return false;
        DBObjID member = nodes_[static_cast<size_t>(index)].members.front();
        CQDBDatabase* database = Route(member);
        if (!database || !database->GetEntryInfoWithPreview(member, item)) return false;
        item.id = Merged(index);
        return true;
    }
    DBObjID row = object;
    CQDBDatabase* database = Route(row);
    if (!database || !database->GetEntryInfoWithPreview(row, item)) return false;
    item.id.dbId = row.dbId;
    return true;
}

bool CQDBCache::GetRoots(IqornVector<RootInfoItem>& roots) {
    roots.Clear();
    for (const auto& [type, index] : rootsByType_)
        roots.PushBack(RootInfoItem{Merged(index), type});
    return true;
}

// Objects are not merged: one held by two databases is listed from each. Results are appended to
// what the list already holds, and the return value says whether it holds anything afterwards.
// listingFailed_ tells an empty folder from one that could not be read.
bool CQDBCache::GetNodeObjects(const DBObjID& node, IqornVector<HierObjInfoItem>& objects, bool namesOnly,
                               CQDBQueryCallbackIF* callback) {
    bool failed = false;
    listingFailed_ = false;
    const int32_t index = MergedIndex(node);
    if (index < 0) return false;
    const std::vector<DBObjID> members = nodes_[static_cast<size_t>(index)].members;
    for (DBObjID member : members) {
        CQDBDatabase* database = Route(member);
        if (!database) continue;
        qornVector<Item> found;
        database->GetNodeObjects(member, found, namesOnly, callback);
        failed = failed || database->LastListingFailed();
        for (const Item& item : found.storage())
            objects.PushBack(item);
    }
    listingFailed_ = failed;
    return objects.Size() > 0;
}

bool CQDBCache::GetObjectParents(const DBObjID& object, IqornVector<DBObjID>& parents) {
    if (object.kind != kObject) return false;
    DBObjID row = object;
    CQDBDatabase* database = Route(row);
    qornVector<DBObjID> own;
    if (!database || !database->GetObjectParents(row, own)) return false;
    parents.Clear();
    for (DBObjID parent : own.storage()) {
        parent.dbId = row.dbId;
        parent.kind = kNode;
        // Links name folder rows of the object's own database, so each is turned into a merged
        // node, made now if no listing has reached it yet. A folder that cannot be mapped is left
        // out without an error.
        const int32_t index = FindOrAddMergedNode(parent);
        if (index >= 0) parents.PushBack(Merged(index));
    }
    return true;
}

bool CQDBCache::FindObjectsByName(LPCSTR pattern, IqornVector<HierObjInfoItem>& found, uint32_t rootType,
                                  bool namesOnly, CQDBQueryCallbackIF* callback) {
    // Every database is searched, the user's own included.
    bool any = false;
    // Appends the finds of one database to found, which is not cleared first. The overall answer
    // is true as soon as one database reports success.
    auto search = [&](CQDBDatabase* database) {
        qornVector<Item> list;
        if (database->FindObjectsByName(pattern, list, rootType, namesOnly, callback)) any = true;
        for (const Item& item : list.storage())
            found.PushBack(item);
    };
    if (primary_.database) search(primary_.database);
    for (const Opened& other : others_)
        search(other.database);
    return any;
}

bool CQDBCache::FindObjectsByKeyword(LPCSTR pattern, IqornVector<HierObjInfoItem>& found, uint32_t rootType,
                                     bool namesOnly, CQDBQueryCallbackIF* callback) {
    found.Clear();
    // The members of the merged root tell which databases have a root of this type, and only those
    // are asked; databases without the keywords feature are passed over.
    const int32_t root = RootTypeIndex(rootType);
    if (root < 0) return false;
    bool any = false;
    for (DBObjID member : nodes_[static_cast<size_t>(root)].members) {
        CQDBDatabase* database = Route(member);
        if (!database || !HasFeature(member.dbId, persistence::db::kFeatureKeywords)) continue;
        qornVector<Item> list;
        if (database->FindObjectsByKeyword(pattern, list, rootType, namesOnly, callback)) any = true;
        for (const Item& item : list.storage())
            found.PushBack(item);
    }
    return any;
}

bool CQDBCache::GetPropertyDefinitions(IqornVector<DBProps::DBPropertyHeader>& definitions) {
    definitions.Clear();
    if (!Supports(persistence::db::kFeatureProperties)) return false;
    // Definitions with the same GUID count as one. emplace keeps the first, and the primary is
    // collected first, so its version wins; the result comes out in GUID order.
    std::map<GUID, DBProps::DBPropertyHeader, GuidLess> byGuid;
    auto collect = [&](CQDBDatabase* database) {
        qornVector<DBProps::DBPropertyHeader> list;
        if (!database->GetPropertyDefinitions(list)) return;
        for (const auto& definition : list.storage())
            byGuid.emplace(definition.guid, definition);
    };
    if (primary_.database) collect(primary_.database);
    for (const Opened& other : others_)
        collect(other.database);
    for (const auto& [guid, definition] : byGuid)
        definitions.PushBack(definition);
    return !byGuid.empty();
}

bool CQDBCache::FindByGUID(const GUID* guid, DBObjID& found, uint32_t preferred) {
    found = DBObjID{0, 0, kNode};
    // No GUID, or the all-zero one, answers true with id 0, so a caller must look at found.id as
    // well, as ParseObjectReference does.
    if (!guid || IsNullGuid(*guid)) return true;
    if (auto it = nodeOfGuid_.find(*guid); it != nodeOfGuid_.end()) {
        found = Merged(it->second);
        return true;
    }
    // Misses are remembered to save a query in each database. Code that adds a row under a GUID
    // has to remove it from this list, as AddHierNode does, or the new row would stay unfindable.
    if (absentGuids_.count(*guid)) return false;
    DBObjID row;
    bool hit = false;
    // The preferred database is searched first, then the primary, then the rest: with primary 1,
    // others 3 and 4 and preferred 4, the order is 4, 1, 3. A miss has covered all of them, so it
    // can be remembered whatever the preferred id was.
    for (const Opened& other : others_) {
        if (preferred && other.dbId == preferred && other.database->FindByGUID(guid, row)) {
            row.dbId = other.dbId;
            hit = true;
        }
    }
    if (!hit && primary_.database && primary_.database->FindByGUID(guid, row)) {
        row.dbId = primaryId_;
        hit = true;
    }
    for (size_t i = 0; !hit && i < others_.size(); ++i) {
        if (preferred && others_[i].dbId == preferred) continue;
        if (others_[i].database->FindByGUID(guid, row)) {
            row.dbId = others_[i].dbId;
            hit = true;
        }
    }
    if (!hit) {
        absentGuids_.emplace(*guid, found);
        return false;
    }
    if (row.kind == kNode) {
        // A folder is answered with its merged id, made now if needed, while an object below keeps
        // its own row.
        const int32_t index = FindOrAddMergedNode(row);
        if (index < 0) return false;
        found = Merged(index);
        return true;
    }
    found = row;
    return true;
}

bool CQDBCache::ParseObjectReference(LPCSTR reference, HierObjInfoItem& item) {
    HierObjInfoItem parsed;
    if (!QDBNodeRef::Parse(reference, parsed)) return false;
    // The row id is tried first, but believed only when the reference has no GUID or the GUID
    // agrees with the entry. That guards against a row number that now belongs to something else.
    if (parsed.id.dbId != 0) {
        HierObjInfoItem entry;
        if (GetEntryInfo(parsed.id, entry)) {
            if (IsNullGuid(parsed.guid) || SameGuid(parsed.guid, entry.guid)) {
                item = entry;
                return true;
            }
            // This entry is given up for the search by GUID, so its preview is freed. On success
            // item takes the preview over.
            delete entry.preview;
        }
    }
    // The row was renumbered or its database has another id now: the GUID still names it.
    DBObjID found;
    if (IsNullGuid(parsed.guid) || !FindByGUID(&parsed.guid, found, parsed.id.dbId) || found.id == 0)
        return false;
    return GetEntryInfo(found, item);
}

bool CQDBCache::ParseObjectReference(const CString& reference, HierObjInfoItem& item) {
    return QDBNodeRef::Parse(reference, item);
}

// --- Write targets ---------------------------------------------------------------------------

void CQDBCache::LoadWriteTargets() {
    // Read on first use and then kept; SetCategoryWriteTargets empties the list so that it is read
    // again.
    if (!writeTargets_.empty()) return;
    // Registered root types and the fixed categories overlap, so a category is entered only if it
    // is not there yet.
    auto present = [this](uint32_t category) {
        return std::any_of(writeTargets_.begin(), writeTargets_.end(),
                           [category](const auto& t) { return t.first == category; });
    };
    auto read = [this](uint32_t category, uint32_t fallback) {
        return static_cast<uint32_t>(
            persistence::db::profile::Int(WriteTargetKey(category), static_cast<int>(fallback)));
    };
    for (const auto& [type, index] : rootsByType_)
        if (type != kTexturesCategory && !present(type))
            writeTargets_.emplace_back(type, read(type, primaryId_));
    for (uint32_t category : kFixedCategories)
        if (category != kTexturesCategory && !present(category))
            writeTargets_.emplace_back(category, read(category, primaryId_));
    // Textures go where materials go unless they have a target of their own.
    uint32_t materials = primaryId_;
    // Category 7 is one of the fixed categories, so its target is known by now, and textures must
    // come last. With primary 1 and a stored materials target of 3, textures without a setting go
    // to 3.
    WriteTargetOf(kMaterialsCategory, materials);
    writeTargets_.emplace_back(kTexturesCategory, read(kTexturesCategory, materials));
}

bool CQDBCache::WriteTargetOf(uint32_t category, uint32_t& dbId) const {
    for (const auto& [c, id] : writeTargets_) {
        if (c == category) {
            dbId = id;
            return true;
        }
    }
    return false;
}

CQDBDatabase* CQDBCache::DatabaseOfTarget(int32_t target) {
    // Targets are numbers, not pointers: -2 is the primary, 0 and up a position in others_, and -1
    // not decided yet. The positions hold because new databases are added at the end.
    if (target == -2) return primary_.database;
    return target >= 0 && static_cast<size_t>(target) < others_.size()
               ? others_[static_cast<size_t>(target)].database
               : nullptr;
}

// Decides where new rows below a node go. It climbs to the nearest node with a decided target, or
// to the root, and takes the decision from there. The outcome is stored in the starting node, so
// the next call need not climb, unless the root's only database decided it.
CQDBDatabase* CQDBCache::WriteDatabaseOf(int32_t index, uint32_t& dbId) {
    int32_t current = index;
    for (size_t steps = 0;; ++steps) {
        const Node& node = nodes_[static_cast<size_t>(current)];
        if (node.writeTarget != -1 || node.parent == -2) break;
        const int32_t parent = KnownParent(current);
        // A parent that cannot be found, or a climb longer than the number of nodes, leaves no
        // place to write to.
        if (parent < 0 || steps > nodes_.size()) return nullptr;
        current = parent;
    }
    int32_t target = nodes_[static_cast<size_t>(current)].writeTarget;
    if (target == -1) {
        const uint32_t category = RootTypeOf(current);
        if (category == 0) return nullptr;
        const Node& root = nodes_[static_cast<size_t>(current)];
        // A root that just one database has keeps its new rows there, if it can be written,
        // without a look at the settings. Textures and materials follow their settings even then.
        // As this choice is not stored, it ends once the root gains a second member.
        if (category != kTexturesCategory && category != kMaterialsCategory && root.members.size() == 1) {
            DBObjID member = root.members.front();
            CQDBDatabase* database = Route(member);
            if (database && database->IsWritableFor(member)) {
                dbId = member.dbId;
                return database;
            }
        }
        LoadWriteTargets();
        uint32_t wanted = 0;
        // A target of 0 names no database. Like a target that is not open, it gives null, so
        // nothing is written in a place the setting does not name.
        if (!WriteTargetOf(category, wanted) || wanted == 0) return nullptr;
        if (primary_.database && wanted == primaryId_) {
            target = -2;
        } else {
            for (size_t i = 0; i < others_.size(); ++i)
                if (others_[i].dbId == wanted) target = static_cast<int32_t>(i);
            if (target == -1) return nullptr;
        }
    }
    nodes_[static_cast<size_t>(index)].writeTarget = target;
    dbId = target == -2 ? primaryId_ : others_[static_cast<size_t>(target)].dbId;
    return DatabaseOfTarget(target);
}

// Recreates a folder in another database with the name and preview of its first member and the
// GUID of the merged node. The shared GUID is what lets the copy be merged again when the
// databases are next opened. The caller still has to set the database id of the new row and
// register it with AddMember.
bool CQDBCache::CopyNodeInto(CQDBDatabase* database, int32_t index, const DBObjID& parentRow, DBObjID& row) {
    const Node& node = nodes_[static_cast<size_t>(index)];
    if (node.members.empty()) return false;
    DBObjID first = node.members.front();
    CQDBDatabase* source = Route(first);
    Item entry;
    if (!source || !source->GetEntryInfoWithPreview(first, entry)) return false;
    const GUID guid = node.guid;
    // Row id 0 says that there is no parent, so the copy becomes a root of the node's type.
    const bool ok = parentRow.id == 0
                        ? database->AddRoot(row, RootTypeOf(index), entry.name, entry.preview, &guid)
                        : database->AddHierNode(row, parentRow, entry.name, entry.preview, &guid);
    delete entry.preview;
    if (!ok) return false;
    return true;
}

// Gives the row of a node in the database that new content goes to, making it if it is missing.
// Missing parents are made first by recursion: if the target database 3 has the root but not its
// child A, the root's row is found, A is copied below it, and the new row joins the merged A.
CQDBDatabase* CQDBCache::WriteCounterpart(int32_t index, DBObjID& row, int depth) {
    // A chain of parents cannot be longer than the number of nodes, so a deeper call means a
    // cycle.
    if (depth > static_cast<int>(nodes_.size())) return nullptr;
    uint32_t dbId = 0;
    CQDBDatabase* database = WriteDatabaseOf(index, dbId);
    if (!database) return nullptr;
    for (const DBObjID& member : nodes_[static_cast<size_t>(index)].members) {
        if (member.dbId == dbId) {
            row = member;
            return database;
        }
    }
    // A root keeps this row id 0, which makes CopyNodeInto add a root. For other nodes the
    // recursive call fills in the real parent row.
    DBObjID parentRow{dbId, 0, kNode};
    if (nodes_[static_cast<size_t>(index)].parent != -2) {
        const int32_t parent = KnownParent(index);
        if (parent < 0) return nullptr;
        database = WriteCounterpart(parent, parentRow, depth + 1);
        if (!database) return nullptr;
        // The database that holds the parent decides, since a folder can only be placed below a
        // row of its own database.
        dbId = parentRow.dbId;
    }
    DBObjID added;
    if (!CopyNodeInto(database, index, parentRow, added)) return nullptr;
    added.dbId = dbId;
    added.kind = kNode;
    AddMember(index, added);
    row = added;
    return database;
}

bool CQDBCache::EnsureNodeInDatabase(uint32_t dbId, int32_t index, DBObjID& row, int depth) {
    if (index < 0 || static_cast<size_t>(index) >= nodes_.size() || depth > static_cast<int>(nodes_.size()))
        return false;
    // Here the database is given, not chosen by category as in WriteCounterpart, because the row
    // has to lie where the object or folder to be attached already is. Missing parents are made on
    // the way back from the nearest one the database has.
    for (const DBObjID& member : nodes_[static_cast<size_t>(index)].members) {
        if (member.dbId == dbId) {
            row = member;
            return true;
        }
    }
    if (nodes_[static_cast<size_t>(index)].parent == -2) return false; // roots are not made this way
    const int32_t parent = KnownParent(index);
    DBObjID parentRow;
    if (parent < 0 || !EnsureNodeInDatabase(dbId, parent, parentRow, depth + 1)) return false;
    CQDBDatabase* database = GetDatabaseById(dbId);
    DBObjID added;
    if (!database || !CopyNodeInto(database, index, parentRow, added)) return false;
    added.dbId = dbId;
    added.kind = kNode;
    AddMember(index, added);
    row = added;
    return true;
}

bool CQDBCache::AddRoot(DBObjID& out, uint32_t type, LPCSTR name, Gdiplus::Bitmap* preview,
                        const GUID* guid) {
    LoadWriteTargets();
    uint32_t target = 0;
    if (!WriteTargetOf(type, target) || target == 0) {
        // A type that was neither a registered root nor a fixed category when the targets were
        // loaded is missing from the list. Its setting is read now, with the primary as the
        // default.
        target = static_cast<uint32_t>(
            persistence::db::profile::Int(WriteTargetKey(type), static_cast<int>(primaryId_)));
        writeTargets_.emplace_back(type, target);
    }
    CQDBDatabase* database = GetDatabaseById(target);
    // A target that is not open or may not be written gives way to the primary, and the id follows
    // so that the new row is registered under the right database.
    if (!database || !database->IsWritableFor(DBObjID{target, 0, kNode})) {
        database = primary_.database;
        target = primaryId_;
    }
    if (!database) return false;
    DBObjID row;
    if (!database->AddRoot(row, type, name, preview, guid)) return false;
    row.dbId = target;
    if (guid) absentGuids_.erase(*guid);
    // If the type already has a merged root, the new row just joins it, so out may name a node
    // that existed before this call.
    RegisterRoot(type, row, database);
    const int32_t index = RootTypeIndex(type);
    if (index < 0) return false;
    out = Merged(index);
    return true;
}

bool CQDBCache::AddHierNode(DBObjID& out, const DBObjID& parent, LPCSTR name, Gdiplus::Bitmap* preview,
                            const GUID* guid) {
    const int32_t parentIndex = MergedIndex(parent);
    if (parentIndex < 0) return false;
    DBObjID parentRow;
    CQDBDatabase* database = WriteCounterpart(parentIndex, parentRow);
    if (!database) return false;
    GUID made{};
    // A folder added here does not go without a GUID, as that is what merges it with its copies in
    // other databases. The local lives to the end of the function, so guid may point at it.
    if (!guid) {
        if (FAILED(CoCreateGuid(&made))) return false;
        guid = &made;
    }
    DBObjID row;
    if (!database->AddHierNode(row, parentRow, name, preview, guid)) return false;
    row.dbId = parentRow.dbId;
    row.kind = kNode;
    // The lookup may have missed this GUID before; the remembered miss goes now that a row carries
    // it.
    absentGuids_.erase(*guid);
    const int32_t index = AddMergedNode(row);
    if (index < 0) return false;
    // The parent is known here, so it is set directly and KnownParent need not ask the databases
    // for it.
    nodes_[static_cast<size_t>(index)].parent = parentIndex;
    out = Merged(index);
    return true;
}

bool CQDBCache::AddObject(DBObjID& out, const DBObjID& node, LPCSTR name, Gdiplus::Bitmap* preview,
                          const GUID* guid) {
    const int32_t index = MergedIndex(node);
    if (index < 0) return false;
    DBObjID parentRow;
    // The object goes below the folder's row in the write database, which is made if needed. out
    // can therefore carry a database id that the folder had no row in before the call.
    CQDBDatabase* database = WriteCounterpart(index, parentRow);
    if (!database || !database->AddObject(out, parentRow, name, preview, guid)) return false;
    out.dbId = parentRow.dbId;
    if (guid) absentGuids_.erase(*guid);
    return true;
}

bool CQDBCache::GetCategoryWriteTargets(IqornVector<CategoryWriteTarget>& targets) {
    LoadWriteTargets();
    std::vector<CQDBManager::DBDescription> databases;
    if (!manager_ || !manager_->EnumerateDatabases(databases)) return false;
    for (const auto& [category, target] : writeTargets_) {
        if (manager_->IsExcludedId(category)) continue;
        const uint32_t dbId = target;
        // A setting can outlast its database, so a target that is neither the primary nor known to
        // the manager is left out of the answer.
        const bool listed = dbId == primaryId_ || std::any_of(databases.begin(), databases.end(),
                                                              [&](const auto& d) { return d.dbId == dbId; });
        if (!listed) {
            persistence::db::profile::Write(WriteTargetKey(category), nullptr);
            continue;
        }
        targets.PushBack(CategoryWriteTarget{category, dbId});
    }
    return true;
}

bool CQDBCache::SetCategoryWriteTargets(const IqornVector<CategoryWriteTarget>& targets) {
    for (size_t i = 0; i < targets.Size(); ++i) {
        const CategoryWriteTarget& target = targets.At(i);
        if (target.dbId == primaryId_) {
            persistence::db::profile::Write(WriteTargetKey(target.category), nullptr);
            continue;
        }
        persistence::db::profile::WriteInt(WriteTargetKey(target.category), static_cast<int>(target.dbId));
        // A database that is already open needs no more than the stored setting. One that is not
        // is opened now and joins others_, so that writes can reach it without a new SetManager.
        const bool open = std::any_of(others_.begin(), others_.end(),
                                      [&](const Opened& o) { return o.dbId == target.dbId; });
        if (open || !manager_) continue;
        CQDBDatabaseImpl* database = manager_->OpenForCache(target.dbId, false);
        if (!database) continue;
        others_.push_back(Opened{database, target.dbId});
        if (const int32_t root = RootTypeIndex(target.category); root >= 0) {
            DBObjID row;
            const Node& node = nodes_[static_cast<size_t>(root)];
            // New rows need a root of the category to hang from. It is a copy of the merged root
            // or, when that has no member left to copy from, a bare one named after its number,
            // such as [4001].
            if (node.members.empty()) {
                char name[24];
                std::snprintf(name, sizeof name, "[%lu]", static_cast<unsigned long>(target.category));
                database->AddRoot(row, target.category, name, nullptr, nullptr);
            } else {
                CopyNodeInto(database, root, DBObjID{target.dbId, 0, kNode}, row);
            }
        }
        // Registers the root just made together with those the database already had; each joins
        // the merged root of its type, if there is one.
        RegisterRootsOf(database, target.dbId);
    }
    // The targets stored in the nodes stem from the old settings, so both are reset and decided
    // again at the next write.
    writeTargets_.clear();
    for (Node& node : nodes_)
        node.writeTarget = -1;
    return true;
}

// --- Texture reference table -----------------------------------------------------------------

void CQDBCache::DropTextureRefTable() {
    CDaoDatabase* dao = GetDaoDatabase(true);
    if (!dao) return;
    try {
        // The statement also fails when there is no such table, which is a normal case here, so
        // the exception is discarded.
        dao->Execute("DROP TABLE tTempTexRefCache;", dbFailOnError);
    } catch (CDaoException* e) {
        e->Delete();
    }
}

bool CQDBCache::HasTextureRefTable() {
    CDaoDatabase* dao = GetDaoDatabase(true);
    if (!dao) return false;
    CQDBRecordSet table(dao);
    // Opening the table is the test for its existence.
    return table.OpenTable("tTempTexRefCache");
}

bool CQDBCache::BuildTextureRefTable(CQDBProgressIF* progress) {
    CDaoDatabase* dao = GetDaoDatabase(true);
    if (!dao) return false;
    DropTextureRefTable();
    try {
        // TexID has the same room as kTexIdLength allows, so a recorded name always fits. The
        // index below serves the lookups by name in FindNodeObjectsByMaterial.
        dao->Execute("CREATE TABLE tTempTexRefCache (TexID Text(64), ID Long, DBID Long, [Use] Long);",
                     dbFailOnError);
        dao->Execute("CREATE INDEX tTempTexRefCache_TexID_ndx ON tTempTexRefCache (TexID);", dbFailOnError);
    } catch (CDaoException* e) {
        e->ReportError();
        e->Delete();
        return false;
    }
    const int32_t root = RootTypeIndex(kMaterialsCategory);
    if (root < 0) return false;
    // One transaction for the whole table: a commit per row would make the build take minutes. A
    // build that stops leaves no table, as a partial one would hide candidates.
    bool built = true;
    {
        Transaction transaction(dao);
        CMatCacheCreator creator(dao, progress, true);
        const std::vector<DBObjID> members = nodes_[static_cast<size_t>(root)].members;
        // Each database that has a materials root is walked from its own root row. A walk that
        // answers false ends the build without a commit.
        for (const DBObjID& member : members) {
            CQDBDatabase* database = GetDatabaseById(member.dbId);
            if (database && !database->ApplyRecursive(member, &creator)) {
                built = false;
                break;
            }
        }
        // The commit has to come before the block ends. Otherwise the destructor of transaction
        // rolls the rows back there, and only then is the table dropped.
        built = built && transaction.Commit();
    }
    if (!built) DropTextureRefTable();
    return built;
}

// Replaces the rows of one material. When the table cannot be opened, a row cannot be written or
// the commit fails, the dirty mark is set, and the next SetManager drops the table.
void CQDBCache::UpdateTextureRefs(const DBObjID& object, const MaterialRecord* material) {
    CDaoDatabase* dao = GetDaoDatabase(true);
    DBObjID row = object;
    // Rows are stored under real database ids, so the 0 that stands for the primary must not get
    // into the table.
    if (row.dbId == 0) row.dbId = primaryId_;
    if (dao) {
        // The old rows and the new ones go together or not at all.
        Transaction transaction(dao);
        if (CMatCacheCreator(dao, nullptr, false).Record(row, material) && transaction.Commit()) return;
    }
    persistence::db::profile::WriteInt("MaterialCacheDirty", 1);
}

bool CQDBCache::FindNodeObjectsByMaterial(const DBObjID&, const MaterialRecord* material,
                                          IqornVector<ObjAndPosInfoItem>& found, bool namesOnly,
                                          bool stopAtFirst, bool, CQDBQueryCallbackIF*) {
    if (!material) return false;
    const char* names[] = {material->colorTextureName, material->bumpTextureName,
                           material->reflectionTextureName};
    std::string condition;
    // With a color texture oak and a reflection texture sky, the condition asks for oak with Use 0
    // or sky with Use 2. One agreeing texture makes an object a candidate; the closer comparison
    // follows below.
    for (int use = 0; use < 3; ++use) {
        if (!names[use] || !*names[use]) continue;
        if (!condition.empty()) condition += " OR ";
        condition += "(TexID=" + JetLiteral(names[use]) + " AND [Use]=" + std::to_string(use) + ")";
    }
    // A material without texture names has nothing to look up in this table.
    if (condition.empty()) return false;
    CDaoDatabase* dao = GetDaoDatabase(true);
    if (!dao) return false;
    CQDBRecordSet rs(
        dao,
        ("SELECT DISTINCT ID, DBID FROM tTempTexRefCache WHERE " + condition + " ORDER BY DBID;").c_str(),
        true);
    if (!rs.IsOpen()) return false;
    found.Clear();
    std::vector<std::pair<uint32_t, uint32_t>> rows; // (database id, row id)
    try {
        // The rows are collected before the databases are asked. Each pair puts the database
        // first, although the query gives ID as field 0 and DBID as field 1.
        for (; !rs.IsEOFOrClosed(); rs.MoveNext())
            rows.emplace_back(static_cast<uint32_t>(rs.GetFieldLong(1)),
                              static_cast<uint32_t>(rs.GetFieldLong(0)));
    } catch (CDaoException* e) {
        e->Delete();
        return false;
    }
    // ORDER BY keeps the rows of one database together, so each database is asked once with its
    // whole batch: rows 5 and 9 of database 1 and row 2 of database 3 make two calls.
    for (size_t i = 0; i < rows.size();) {
        const uint32_t dbId = rows[i].first;
        qornVector<DBObjID> objects;
        for (; i < rows.size() && rows[i].first == dbId; ++i)
            objects.PushBack(DBObjID{dbId, rows[i].second, kObject});
        CQDBDatabase* database = GetDatabaseById(dbId);
        if (!database) continue;
        qornVector<ObjAndPosInfoItem> matches;
        // The table only narrows the search. The database that holds the candidates compares them
        // with the material and may return fewer.
        database->FindObjectsByMaterial(objects, material, matches, namesOnly, stopAtFirst);
        bool stop = false;
        for (ObjAndPosInfoItem& match : matches.storage()) {
            // The result names the folder by merged id and GUID alone, so its preview is freed and
            // its name emptied. The object's preview passes to the caller along with the match.
            delete match.node.preview;
            match.node.preview = nullptr;
            DBObjID nodeRow = match.node.id;
            nodeRow.dbId = dbId;
            // After the first mapped match with stopAtFirst set, the remaining ones get -1 and go
            // through the loop just to have their previews freed. A match whose folder cannot be
            // mapped is dropped the same way and does not count as the first.
            const int32_t index = stop ? -1 : FindOrAddMergedNode(nodeRow);
            if (index < 0) {
                delete match.object.preview;
                continue;
            }
            match.node.id = Merged(index);
            match.node.guid = nodes_[static_cast<size_t>(index)].guid;
            match.node.name.Empty();
            found.PushBack(match);
            stop = stopAtFirst;
        }
        if (stop) return true;
    }
    // True means that the search could be run, not that it found something.
    return true;
}
