// The database cache: all open databases of the manager as one database. Operations on a row go
// to the database that holds it; the hierarchies are shown merged, nodes with the same GUID and
// roots of the same type being one node. New roots, nodes and objects go to the write target of
// their category (profile "CategoryWriteTarget%u", the primary by default), and missing parent
// nodes are first copied there. A texture reference table in the primary lists the texture
// names of every material object, so that a material search decodes only candidates.
//
// Identifiers: a row of a database is (its database id, row id, kind); a merged node is (0, its
// index + 1, 1), and (0, 0, 1) is the top above the merged roots. An argument of kind 1 always
// names a merged node.
#pragma once

#include "persistence/db/database_impl.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class CQDBManagerImpl;
class CQDBLoaderRegistration;

// Asked between the material objects of a texture table build; false cancels it.
class CQDBProgressIF {
public:
    virtual bool Continue() = 0;

protected:
    ~CQDBProgressIF() = default;
};

class CQDBCache final : public CQDBDatabase {
public:
    CQDBCache();

    // Attaches to a manager (detaching from the previous one first): opens its databases, the
    // user's write database as the primary, registers their roots, drops a dirty texture table
    // and registers the engine loaders. Null detaches.
    void SetManager(CQDBManagerImpl* manager);

    long AddRef() override;
    long Release() override;
    CDaoDatabase* GetDaoDatabase(bool flag) override;
    void GetLanguageColumn(CString& column) override { column.Empty(); }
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
    bool FindObjectsByMaterial(const IqornVector<DBObjID>&, const MaterialRecord*,
                               IqornVector<ObjAndPosInfoItem>&, bool, bool) override {
        return false;
    }
    bool HasTextureRefTable() override;
    bool BuildTextureRefTable() override { return BuildTextureRefTable(nullptr); }
    bool BuildTextureRefTable(CQDBProgressIF* progress);
    bool ApplyRecursive(const DBObjID&, IQDBApplyRecursiveCallBack*) override { return false; }
    void UpdateTextureRefs(const DBObjID& object, const MaterialRecord* material) override;
    bool GetEntryInfoWithPreview(const DBObjID& row, HierObjInfoItem& item) override;
    bool GetEntryInfo(const DBObjID& row, HierObjInfoItem& item) override;
    bool FindByGUID(const GUID* guid, DBObjID& found) override { return FindByGUID(guid, found, 0); }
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
    void FreeBuffer(uint8_t* buffer) override { delete[] buffer; }
    CQDBDatabase* GetDatabaseById(uint32_t dbId) override;
    CQDBDatabase* GetEncyclopaediaSource(CDaoDatabase* encyclopaedia) override;
    bool FindObjectsByEncyclopaediaRefs(const IqornVector<uint32_t>&, IqornVector<DBEncyID>&) override {
        return false;
    }
    bool GetCategoryWriteTargets(IqornVector<CategoryWriteTarget>& targets) override;
    bool SetCategoryWriteTargets(const IqornVector<CategoryWriteTarget>& targets) override;
    uint32_t AddString(LPCSTR) override { return 0; }
    bool GetStringInDatabase(uint32_t stringId, uint32_t dbId, CString& text) override;
    bool GetString(uint32_t, CString&) override { return false; }
    bool AddStringRef(uint32_t) override { return false; }
    bool ReleaseString(uint32_t) override { return false; }
    uint32_t AddPicture(Gdiplus::Bitmap*) override { return 0; }
    bool AddPictureRef(uint32_t) override { return false; }
    bool ReleasePicture(uint32_t) override { return false; }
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
    bool GetNameLanguages(IqornVector<NameLanguageItem>&) override { return false; }
    bool Refresh() override { return false; }
    bool Supports(uint32_t mask) override;

    // Deletes the texture reference table from the primary.
    virtual void DropTextureRefTable();

    // The GUID lookup with a database to ask first (0: none).
    bool FindByGUID(const GUID* guid, DBObjID& found, uint32_t preferred);
    uint32_t PrimaryId() const { return primaryId_; }

private:
    bool listingFailed_ = false;
    ~CQDBCache();

    struct GuidLess {
        bool operator()(const GUID& a, const GUID& b) const;
    };
    struct Node {
        GUID guid{};
        int32_t parent = -1; // -2 a merged root (or a cleared node), -1 unknown
        std::vector<DBObjID> members;
        int32_t writeTarget = -1; // -1 unknown, -2 the primary, else an index into others_
    };
    struct Opened {
        CQDBDatabaseImpl* database = nullptr; // a cache reference (it does not hold the manager)
        uint32_t dbId = 0;
    };

    void Detach();
    CQDBDatabase* Route(DBObjID& row);
    CQDBDatabase* RouteForWriting(DBObjID& row);
    bool HasFeature(uint32_t dbId, uint32_t mask);
    int32_t MergedIndex(const DBObjID& row) const;
    static DBObjID Merged(int32_t index) { return DBObjID{0, static_cast<uint32_t>(index + 1), kNode}; }
    void AddMember(int32_t index, const DBObjID& row);
    void RegisterRoot(uint32_t type, const DBObjID& row, CQDBDatabase* database);
    void RegisterRootsOf(CQDBDatabase* database, uint32_t dbId);
    int32_t AddMergedNode(const DBObjID& row);
    int32_t FindMergedNodeOfRow(const DBObjID& row) const;
    int32_t FindOrAddMergedNode(const DBObjID& row);
    int32_t KnownParent(int32_t index);
    bool DeleteMergedNode(int32_t index);
    void ClearNode(int32_t index);
    int32_t RootTypeIndex(uint32_t type) const;
    uint32_t RootTypeOf(int32_t index) const;

    // Write targets.
    void LoadWriteTargets();
    bool WriteTargetOf(uint32_t category, uint32_t& dbId) const;
    CQDBDatabase* DatabaseOfTarget(int32_t target);
    CQDBDatabase* WriteDatabaseOf(int32_t index, uint32_t& dbId);
    CQDBDatabase* WriteCounterpart(int32_t index, DBObjID& row, int depth = 0);
    bool EnsureNodeInDatabase(uint32_t dbId, int32_t index, DBObjID& row, int depth = 0);
    bool CopyNodeInto(CQDBDatabase* database, int32_t index, const DBObjID& parentRow, DBObjID& row);

    long refCount_ = 1;
    CQDBLoaderRegistration* loaders_ = nullptr;
    CQDBManagerImpl* manager_ = nullptr;
    CQDBViewerCollection viewers_;
    Opened primary_;
    uint32_t primaryId_ = 0;
    std::vector<Opened> others_;
    std::map<GUID, DBObjID, GuidLess> absentGuids_;
    std::vector<Node> nodes_;
    std::map<std::pair<uint32_t, uint32_t>, int32_t> nodeOfRow_; // (database id, row id) of members
    std::map<GUID, int32_t, GuidLess> nodeOfGuid_;
    std::vector<std::pair<uint32_t, int32_t>> rootsByType_;
    std::vector<std::pair<uint32_t, uint32_t>> writeTargets_;
};
