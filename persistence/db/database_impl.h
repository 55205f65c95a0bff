// One open object database file behind the CQDBDatabase interface. Every operation that writes
// runs in one transaction of the database's own workspace: a failure at any statement rolls the
// whole operation back (use counts included) and the operation answers false. DAO errors never
// leave an operation; those of failed change statements are shown in the DAO message box.
#pragma once

#include "persistence/db/database.h"
#include "persistence/db/string_lookup.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What a database needs of whoever opened it (the database manager): a counted reference held for
// the database's life, and the news that the database with an id has closed.
class CQDBDatabaseOwner {
public:
    virtual void AddOwnerRef() = 0;
    virtual void ReleaseOwnerRef() = 0;
    virtual void DatabaseClosed(uint32_t dbId) = 0;

protected:
    ~CQDBDatabaseOwner() = default;
};

// An owning list of viewers; nothing fills it yet.
class CQDBViewerIF {
public:
    virtual ~CQDBViewerIF() = default;
};
class CQDBViewerCollection {
public:
    CQDBViewerCollection() = default;
    CQDBViewerCollection(const CQDBViewerCollection&) = delete;
    CQDBViewerCollection& operator=(const CQDBViewerCollection&) = delete;
    ~CQDBViewerCollection() {
        for (CQDBViewerIF* v : viewers)
            delete v;
    }
    std::vector<CQDBViewerIF*> viewers;
};

namespace persistence::db::detail {
// Gives the database a workspace of its own, constructed before the connection that joins it, so
// that a transaction of one database never spans another.
struct OwnWorkspace {
    OwnWorkspace() { workspace.Open(); }
    CDaoWorkspace workspace;
};
} // namespace persistence::db::detail

class CQDBDatabaseImpl final : private persistence::db::detail::OwnWorkspace,
                               public CQDBDatabase,
                               public CDaoDatabase {
public:
    // Opens the file (read-only when asked, or when it cannot be written). A file that cannot be
    // opened at all shows the DAO error and throws it (CDaoException*). The owner may be null.
    CQDBDatabaseImpl(uint32_t dbId, CQDBDatabaseOwner* owner, LPCSTR path, LANGID language, bool readOnly,
                     uint32_t features);
    // The same without the throw: null when the file cannot be opened.
    static CQDBDatabaseImpl* Open(uint32_t dbId, CQDBDatabaseOwner* owner, LPCSTR path, LANGID language,
                                  bool readOnly, uint32_t features);

    long AddRef() override;
    long Release() override;
    CDaoDatabase* GetDaoDatabase(bool flag) override;
    void GetLanguageColumn(CString& column) override;
    bool AddRoot(DBObjID& out, uint32_t type, LPCSTR name, Gdiplus::Bitmap* preview,
                 const GUID* guid) override;
    bool AddHierNode(DBObjID& out, const DBObjID& parent, LPCSTR name, Gdiplus::Bitmap* preview,
                     const GUID* guid) override;
    bool AddObject(DBObjID& out, const DBObjID& node, LPCSTR name, Gdiplus::Bitmap* preview,
                   const GUID* guid) override;
    bool AddAlternativeObject(DBObjID& out, const DBObjID& main, float threshold, LPCSTR name,
                              Gdiplus::Bitmap* preview, const GUID* guid) override;
    bool AddTaggedAlternativeObject(DBObjID& out, const DBObjID& main, int32_t tag, LPCSTR name,
                                    Gdiplus::Bitmap* preview, const GUID* guid) override;
    bool DeleteAlternatives(const DBObjID& main) override;
    bool SetThreshold(const DBObjID& object, float threshold) override;
    bool WriteChunkImage(const DBObjID& object, uint32_t chunkId, Gdiplus::Bitmap* bitmap,
                         bool lossless) override;
    bool WriteChunk(const DBObjID& object, uint32_t chunkId, const uint8_t* data, uint32_t size) override;
    bool WriteChunkWithStrings(const DBObjID& object, uint32_t chunkId, const uint8_t* data, uint32_t size,
                               const IqornVector<uint32_t>& stringIds) override;
    bool DeleteChunk(const DBObjID& object, uint32_t chunkId) override;
    bool SetEncyclopaediaRef(const DBObjID& object, uint32_t reference) override;
    uint32_t GetEncyclopaediaRef(const DBObjID& object) override;
    bool SetPreview(const DBObjID& row, Gdiplus::Bitmap* bitmap) override;
    bool GetPreviewData(const DBObjID& row, uint8_t*& data, uint32_t& size) override;
    void FreeBuffer(uint8_t** buffer) override;
    bool SetPreviewData(const DBObjID& row, const uint8_t* data, uint32_t size) override;
    bool DeleteRoot(uint32_t rootId) override;
    bool DeleteObject(const DBObjID& row) override;
    bool UnlinkObject(const DBObjID& row, const DBObjID& node) override;
    bool LinkObject(const DBObjID& node, const DBObjID& object) override;
    bool RemoveLink(const DBObjID& node, const DBObjID& object) override;
    uint32_t GetLinkCount(const DBObjID& object) override;
    bool UnlinkAll(const DBObjID& row) override;
    bool IsWritableFor(const DBObjID& row) override;
    bool DeleteIfWritable(const DBObjID& row) override;
    bool SetName(const DBObjID& row, LPCSTR name) override;
    bool IsInPrimaryOrReadOnly(const DBObjID& row) override;
    bool GetRoots(IqornVector<RootInfoItem>& roots) override;
    bool GetHierChildren(const DBObjID& node, IqornVector<HierObjInfoItem>& children,
                         bool namesOnly) override;
    bool GetHierParent(const DBObjID& node, DBObjID& parent) override;
    bool GetHierPath(const DBObjID& node, IqornVector<DBObjID>& path, uint32_t* rootType) override;
    bool SetHierParent(const DBObjID& node, const DBObjID& newParent) override;
    bool GetObjectParents(const DBObjID& object, IqornVector<DBObjID>& parents) override;
    bool GetNodeObjects(const DBObjID& node, IqornVector<HierObjInfoItem>& objects, bool namesOnly,
                        CQDBQueryCallbackIF* callback) override;
    bool FindObjectsByName(LPCSTR pattern, IqornVector<HierObjInfoItem>& found, uint32_t rootType,
                           bool namesOnly, CQDBQueryCallbackIF* callback) override;
    bool FindNodeObjectsByMaterial(const DBObjID& node, const MaterialRecord* material,
                                   IqornVector<ObjAndPosInfoItem>& found, bool namesOnly, bool stopAtFirst,
                                   bool noRecursion, CQDBQueryCallbackIF* callback) override;
    bool FindObjectsByMaterial(const IqornVector<DBObjID>& objects, const MaterialRecord* material,
                               IqornVector<ObjAndPosInfoItem>& found, bool namesOnly,
                               bool stopAtFirst) override;
    bool HasTextureRefTable() override;
    bool BuildTextureRefTable() override;
    bool ApplyRecursive(const DBObjID& node, IQDBApplyRecursiveCallBack* callback) override;
    void UpdateTextureRefs(const DBObjID& object, const MaterialRecord* material) override;
    bool GetEntryInfoWithPreview(const DBObjID& row, HierObjInfoItem& item) override;
    bool GetEntryInfo(const DBObjID& row, HierObjInfoItem& item) override;
    bool FindByGUID(const GUID* guid, DBObjID& found) override;
    bool ReadChunk(const DBObjID& object, uint32_t chunkId, uint8_t*& data, uint32_t& size) override;
    Gdiplus::Bitmap* ReadChunkImage(const DBObjID& object, uint32_t chunkId) override;
    bool ReadAllChunks(const DBObjID& object, IqornVector<ObjChunkData>& chunks) override;
    bool LastListingFailed() const override { return listingFailed_; }
    bool HasChunk(const DBObjID& object, uint32_t chunkId) override;
    bool GetAlternatives(const DBObjID& main, bool untagged,
                         IqornVector<ObjLodAlternativeInfoItem>& alternatives) override;
    bool GetChunkStrings(const DBObjID& object, uint32_t chunkId,
                         IqornVector<ObjChunkStrings>& strings) override;
    bool SetForeignStringRefs(const DBObjID& object, uint32_t chunkId,
                              const IqornVector<ObjChunkStrings>& strings) override;
    void FreeBuffer(uint8_t* buffer) override;
    CQDBDatabase* GetDatabaseById(uint32_t dbId) override;
    CQDBDatabase* GetEncyclopaediaSource(CDaoDatabase* encyclopaedia) override;
    bool FindObjectsByEncyclopaediaRefs(const IqornVector<uint32_t>& references,
                                        IqornVector<DBEncyID>& found) override;
    bool GetCategoryWriteTargets(IqornVector<CategoryWriteTarget>& targets) override;
    bool SetCategoryWriteTargets(const IqornVector<CategoryWriteTarget>& targets) override;
    uint32_t AddString(LPCSTR text) override;
    bool GetStringInDatabase(uint32_t stringId, uint32_t dbId, CString& text) override;
    bool GetString(uint32_t stringId, CString& text) override;
    bool AddStringRef(uint32_t stringId) override;
    bool ReleaseString(uint32_t stringId) override;
    uint32_t AddPicture(Gdiplus::Bitmap* bitmap) override;
    bool AddPictureRef(uint32_t pictureId) override;
    bool ReleasePicture(uint32_t pictureId) override;
    bool ParseObjectReference(LPCSTR reference, HierObjInfoItem& item) override;
    bool ParseObjectReference(const CString& reference, HierObjInfoItem& item) override;
    bool GetPropertyDefinitions(IqornVector<DBProps::DBPropertyHeader>& definitions) override;
    bool GetProperties(DBObjID object, IqornVector<DBProps::DBPropertyValue>& values) override;
    bool SetProperties(DBObjID object, const IqornVector<DBProps::DBPropertyValue>& values) override;
    bool GetSubItemProperties(DBObjID object, IqornVector<DBProps::DBSupPropHeader>& headers,
                              IqornVector<DBProps::DBPropertyValue>& values) override;
    bool SetSubItemProperties(DBObjID object, const IqornVector<DBProps::DBSupPropHeader>& headers,
                              const IqornVector<DBProps::DBPropertyValue>& values) override;
    bool GetKeywords(const DBObjID& object, IqornVector<CString>& keywords) override;
    bool SetKeywords(const DBObjID& object, const IqornVector<CString>& keywords) override;
    bool FindObjectsByKeyword(LPCSTR pattern, IqornVector<HierObjInfoItem>& found, uint32_t rootType,
                              bool namesOnly, CQDBQueryCallbackIF* callback) override;
    bool GetNameLanguages(IqornVector<NameLanguageItem>& languages) override;
    bool Refresh() override;
    bool Supports(uint32_t mask) override;

    // A new tPic row from encoded picture bytes.
    virtual uint32_t AddPictureData(const uint8_t* data, uint32_t size);

    uint32_t DatabaseId() const { return dbId; }
    bool IsReadOnly() const { return readOnly; }

    // References of the manager's database cache. The manager holds the cache, so a database that
    // only the cache holds gives its manager reference back (and takes it again when another
    // holder comes); otherwise the three would keep one another alive. MarkCacheReference makes
    // one reference the caller holds the cache's; ReleaseCacheReference gives such one back.
    void MarkCacheReference();
    long ReleaseCacheReference();

private:
    ~CQDBDatabaseImpl() override;

    struct Abort {}; // a nested step failed: the outermost operation rolls back
    template <typename F> bool Write(F&& step, bool report = true);
    template <typename F> bool Read(F&& step);
    // Read for a listing: remembers whether it stopped on an error rather than ran to the end.
    template <typename F> bool Listing(F&& step);
    bool listingFailed_ = false;

    bool Mine(const DBObjID& row) const { return row.dbId == dbId; }
    bool MineOrZero(const DBObjID& row) const { return row.dbId == 0 || row.dbId == dbId; }
    bool Writable(const DBObjID& row) const { return Mine(row) && !readOnly; }
    static const char* TableOf(const DBObjID& row) { return row.kind == kNode ? "tHier" : "tObj"; }
    std::string Column() const; // the language column in brackets

    void ComputeCounters();
    uint32_t TakeId(uint32_t& counter);
    bool MakeGuid(const GUID* given, GUID& guid);

    // Steps inside a transaction: a DAO error or a failure throws.
    void Exec(const std::string& sql);
    LONG QueryLong(const std::string& sql, LONG missing = 0);
    std::vector<LONG> QueryLongs(const std::string& sql);
    uint32_t StepAddString(LPCSTR text);
    void StepAddStringRef(uint32_t id);
    void StepRelease(const char* table, uint32_t id);
    void StepAddRef(const char* table, uint32_t id);
    bool ChangeUse(const char* table, uint32_t id, bool add);
    uint32_t StepAddPicture(Gdiplus::Bitmap* bitmap, const uint8_t* data, uint32_t size);
    void StepAddNode(DBObjID& out, uint32_t parent, LPCSTR name, Gdiplus::Bitmap* preview, const GUID* guid);
    void StepAddObjectRow(uint32_t id, uint32_t name, uint32_t preview, const GUID& guid,
                          const uint32_t* main, const float* threshold, const int32_t* tag);
    void StepDeleteObject(uint32_t id); // with its alternatives
    void StepDeleteOneObject(uint32_t id);
    void StepDeleteNode(uint32_t id);
    void StepReleaseChunkStrings(const std::string& condition);
    void StepReleaseNameAndPreview(const char* table, uint32_t id);
    void StepWriteChunk(uint32_t objectId, uint32_t chunkId, Gdiplus::Bitmap* bitmap, bool lossless,
                        const uint8_t* data, uint32_t size);
    void StepReplaceProperties(uint32_t objectId, bool subItems,
                               const IqornVector<DBProps::DBPropertyValue>& values);
    void StepAddLink(uint32_t node, uint32_t object);
    bool AddAlternative(DBObjID& out, const DBObjID& main, const float* threshold, const int32_t* tag,
                        LPCSTR name, Gdiplus::Bitmap* preview, const GUID* guid);
    bool ReplacePreview(const DBObjID& row, Gdiplus::Bitmap* bitmap, const uint8_t* data, uint32_t size);

    bool ListObjects(const std::string& sql, IqornVector<HierObjInfoItem>& out, bool namesOnly,
                     CQDBQueryCallbackIF* callback, uint32_t rootType);
    bool ListNames(uint32_t node, bool objects, std::vector<uint32_t>& ids);
    bool MaterialMatches(uint32_t objectId, const MaterialRecord* material);
    bool FindBy(const std::string& sql, IqornVector<HierObjInfoItem>& found, uint32_t rootType,
                bool namesOnly, CQDBQueryCallbackIF* callback);
    // Gives the manager reference back when only the cache's references are left; the manager,
    // and with it this database, may be gone afterwards.
    void DropOwnerIfOnlyCached();

    CQDBDatabaseOwner* manager = nullptr;
    CString languageColumn;
    persistence::db::StringLookup strings; // the texts of the language column
    uint32_t dbId = 0;
    uint32_t nextStringId = 0;
    uint32_t nextPictureId = 0;
    uint32_t nextObjectId = 0;
    uint32_t nextNodeId = 0;
    long refCount = 1;
    long cacheRefs = 0;      // how many of refCount are the database cache's
    bool holdsOwner = false; // a reference on the manager is held
    uint32_t features = 0;
    bool readOnly = false;
    bool hasForeignStringTable = false;
    CQDBViewerCollection viewers;
    int depth = 0; // nesting of Write
};
