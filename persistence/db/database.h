// The interface the converter works with one object database through (and, later, with all open
// databases at once through the database cache): one virtual operation per query or change of the
// tables of schema.sql, in the order of its virtual table. Rows are named by DBObjID (database
// id, row id, kind 0 for a tObj row and 1 for a tHier row). Operations answer bool, an id (0 for
// a failure) or null; none throws a DAO error, and every one that writes is all or nothing.
#pragma once

#include "engine/scene/qorn_vector.h"
#include "engine/scene/records/material_record.h"
#include "platform/dao/dao.h"
#include "platform/gdiplus/gdiplus.h"

#include <cstdint>

namespace DBProps {

// Describes a property without its value. DBPropertyValue repeats the GUID, name and type, so a
// list of values can be read without looking up the definitions first.
struct DBPropertyHeader {
    GUID guid{};
    CString name;
    int32_t type = 0; // 1 number, anything else text
};

// The type says which of the two value fields counts: with type 1 it is dblVal, otherwise strVal.
// A number 2.5 is therefore type 1 with dblVal 2.5, and strVal keeps its empty default.
struct DBPropertyValue {
    GUID guid{};
    CString name;
    int32_t type = 0;
    int32_t subItem = 0; // 0 for a property of the object itself
    CString strVal;
    double dblVal = 0.0;
};

// The sub-item calls pass these headers beside one flat list of values. Each value carries its own
// subItem too, and that number ties it to its header.
struct DBSupPropHeader {
    int32_t subItem = 0;
    int32_t count = 0;
};

} // namespace DBProps

struct NameLanguageItem {
    CString column;
    uint16_t langId = 0;
};

class CQDBDatabase;

// Asked before each row of a listing; false stops it (the listing then answers false).
class CQDBQueryCallbackIF {
public:
    // A listing stopped here answers false just as a failed or empty one does, so a caller that
    // needs to tell them apart has to remember that its own callback said stop.
    virtual bool Continue() = 0;

protected:
    // Protected and not virtual: a callback cannot be deleted through this interface, so it stays
    // with whoever created it and may live on the stack.
    ~CQDBQueryCallbackIF() = default;
};

// Apart from LastListingFailed every operation is pure, so a concrete database has to override
// them all. Callers reach the operations by their position in the virtual table; after adding,
// removing or moving one, everything compiled against this header must be rebuilt together.
class CQDBDatabase {
public:
    // A row id means something only together with the other two fields: {2, 5, 0} is object 5 of
    // database 2, while {2, 5, 1} is node 5 of the same database.
    struct DBObjID {
        uint32_t dbId = 0; // 0 in reading operations: this database
        uint32_t id = 0;
        int32_t kind = 0; // kObject or kNode
        // Compares all three fields literally. {0, 5, 1} and {2, 5, 1} are unequal even where
        // database 2 would read both as its own node 5, so ids should carry the real database id
        // before they are compared.
        bool operator==(const DBObjID&) const = default;
    };
    // Being 0, this is also the kind of a default DBObjID; code that names a node has to set the
    // kind itself.
    static constexpr int32_t kObject = 0;
    static constexpr int32_t kNode = 1;

    // Serves for nodes (GetHierChildren) and objects (GetNodeObjects) alike; id.kind tells which
    // one an item is.
    struct HierObjInfoItem {
        DBObjID id;
        CString name;
        GUID guid{};
        // The struct has no destructor and copies only the pointer. Dropping a filled item leaks
        // the bitmap, and of several copies just one may delete it.
        Gdiplus::Bitmap* preview = nullptr; // owned by the receiver
    };
    struct RootInfoItem {
        DBObjID root;
        uint32_t type = 0;
    };
    // Threshold and tag match the two ways of adding an alternative: AddAlternativeObject takes a
    // threshold, AddTaggedAlternativeObject a tag.
    struct ObjLodAlternativeInfoItem {
        DBObjID id;
        CString name;
        GUID guid{};
        Gdiplus::Bitmap* preview = nullptr;
        float threshold = 0.0f;
        int32_t tag = 0;
    };
    // An object can be linked to several nodes, so a hit needs the node beside the object. Each
    // half has its own preview pointer, which makes up to two bitmaps to free.
    struct ObjAndPosInfoItem {
        HierObjInfoItem object;
        HierObjInfoItem node;
    };
    // One search takes many references and fills a single list, so the reference is kept with each
    // row.
    struct DBEncyID {
        DBObjID id;
        uint32_t encycRef = 0;
    };
    // A string id counts only within its own database, which is why the text travels with it.
    struct ObjChunkStrings {
        uint32_t stringId = 0;
        CString text;
    };
    struct ObjChunkData {
        uint32_t chunkId = 0;
        // Release it with delete[]; neither this struct nor a copy of it does so.
        uint8_t* data = nullptr; // new[], owned by the receiver
        uint32_t size = 0;
    };
    // A category of the database cache and the database it writes to.
    struct CategoryWriteTarget {
        // The cache puts this number into the name of its profile entry: category 3 is kept as
        // CategoryWriteTarget3.
        uint32_t category = 0;
        uint32_t dbId = 0;
    };

    // (database, one object) -> false stops a recursive walk.
    class IQDBApplyRecursiveCallBack {
    public:
        // The cache answers ApplyRecursive with false and never calls this, so a walk cannot be
        // run over the merged hierarchy.
        virtual bool Apply(CQDBDatabase* database, const HierObjInfoItem& item) = 0;

    protected:
        ~IQDBApplyRecursiveCallBack() = default;
    };

    // Lifetime is counted. CQDBCache starts with a count of 1, so its creator already holds a
    // reference and owes one Release, plus one for each AddRef.
    virtual long AddRef() = 0;
    virtual long Release() = 0;
    virtual CDaoDatabase* GetDaoDatabase(bool flag) = 0;
    // The cache empties the column, so callers must cope with an empty name before building a
    // query from it.
    virtual void GetLanguageColumn(CString& column) = 0;
    // Through the cache the new row lands in the write target of its category, so only out tells
    // which database and row were used. Read it only after true.
    virtual bool AddRoot(DBObjID& out, uint32_t type, LPCSTR name, Gdiplus::Bitmap* preview,
                         const GUID* guid) = 0;
    virtual bool AddHierNode(DBObjID& out, const DBObjID& parent, LPCSTR name, Gdiplus::Bitmap* preview,
                             const GUID* guid) = 0;
    virtual bool AddObject(DBObjID& out, const DBObjID& node, LPCSTR name, Gdiplus::Bitmap* preview,
                           const GUID* guid) = 0;
    virtual bool AddAlternativeObject(DBObjID& out, const DBObjID& main, float threshold, LPCSTR name,
                                      Gdiplus::Bitmap* preview, const GUID* guid) = 0;
    virtual bool AddTaggedAlternativeObject(DBObjID& out, const DBObjID& main, int32_t tag, LPCSTR name,
                                            Gdiplus::Bitmap* preview, const GUID* guid) = 0;
    virtual bool DeleteAlternatives(const DBObjID& main) = 0;
    virtual bool SetThreshold(const DBObjID& object, float threshold) = 0;
    virtual bool WriteChunkImage(const DBObjID& object, uint32_t chunkId, Gdiplus::Bitmap* bitmap,
                                 bool lossless) = 0;
    virtual bool WriteChunk(const DBObjID& object, uint32_t chunkId, const uint8_t* data, uint32_t size) = 0;
    virtual bool WriteChunkWithStrings(const DBObjID& object, uint32_t chunkId, const uint8_t* data,
                                       uint32_t size, const IqornVector<uint32_t>& stringIds) = 0;
    virtual bool DeleteChunk(const DBObjID& object, uint32_t chunkId) = 0;
    virtual bool SetEncyclopaediaRef(const DBObjID& object, uint32_t reference) = 0;
    virtual uint32_t GetEncyclopaediaRef(const DBObjID& object) = 0;
    virtual bool SetPreview(const DBObjID& row, Gdiplus::Bitmap* bitmap) = 0;
    virtual bool GetPreviewData(const DBObjID& row, uint8_t*& data, uint32_t& size) = 0;
    // Takes the address of the pointer, unlike the overload further down. A literal nullptr fits
    // both overloads equally and does not compile.
    virtual void FreeBuffer(uint8_t** buffer) = 0;
    virtual bool SetPreviewData(const DBObjID& row, const uint8_t* data, uint32_t size) = 0;
    // Takes a bare row id without a database id or kind, unlike the deletions below.
    virtual bool DeleteRoot(uint32_t rootId) = 0;
    virtual bool DeleteObject(const DBObjID& row) = 0;
    // The object comes first here, but LinkObject and RemoveLink take the node first. Both
    // arguments are DBObjID, so the compiler does not notice a swap.
    virtual bool UnlinkObject(const DBObjID& row, const DBObjID& node) = 0;
    virtual bool LinkObject(const DBObjID& node, const DBObjID& object) = 0;
    virtual bool RemoveLink(const DBObjID& node, const DBObjID& object) = 0;
    virtual uint32_t GetLinkCount(const DBObjID& object) = 0;
    virtual bool UnlinkAll(const DBObjID& row) = 0;
    virtual bool IsWritableFor(const DBObjID& row) = 0;
    virtual bool DeleteIfWritable(const DBObjID& row) = 0;
    virtual bool SetName(const DBObjID& row, LPCSTR name) = 0;
    virtual bool IsInPrimaryOrReadOnly(const DBObjID& row) = 0;
    virtual bool GetRoots(IqornVector<RootInfoItem>& roots) = 0;
    virtual bool GetHierChildren(const DBObjID& node, IqornVector<HierObjInfoItem>& children,
                                 bool namesOnly) = 0;
    // GetHierChildren, GetNodeObjects, ReadAllChunks and GetProperties answer false for an empty
    // list too; this tells, right after one of them, whether the last one failed on the database.
    virtual bool LastListingFailed() const { return false; }
    virtual bool GetHierParent(const DBObjID& node, DBObjID& parent) = 0;
    virtual bool GetHierPath(const DBObjID& node, IqornVector<DBObjID>& path, uint32_t* rootType) = 0;
    virtual bool SetHierParent(const DBObjID& node, const DBObjID& newParent) = 0;
    virtual bool GetObjectParents(const DBObjID& object, IqornVector<DBObjID>& parents) = 0;
    // False can mean an empty node, a stop by the callback or a database failure.
    // LastListingFailed singles out the failure, but only if asked before the next listing
    // overwrites it.
    virtual bool GetNodeObjects(const DBObjID& node, IqornVector<HierObjInfoItem>& objects, bool namesOnly,
                                CQDBQueryCallbackIF* callback) = 0;
    // To search under all roots pass kAnyRootType; 0 is not a wildcard.
    virtual bool FindObjectsByName(LPCSTR pattern, IqornVector<HierObjInfoItem>& found, uint32_t rootType,
                                   bool namesOnly, CQDBQueryCallbackIF* callback) = 0;
    // The three flags stand side by side and are all bool, so a changed order compiles silently
    // and alters the search.
    virtual bool FindNodeObjectsByMaterial(const DBObjID& node, const MaterialRecord* material,
                                           IqornVector<ObjAndPosInfoItem>& found, bool namesOnly,
                                           bool stopAtFirst, bool noRecursion,
                                           CQDBQueryCallbackIF* callback) = 0;
    // The cache answers false here; a material search across databases goes through
    // FindNodeObjectsByMaterial.
    virtual bool FindObjectsByMaterial(const IqornVector<DBObjID>& objects, const MaterialRecord* material,
                                       IqornVector<ObjAndPosInfoItem>& found, bool namesOnly,
                                       bool stopAtFirst) = 0;
    virtual bool HasTextureRefTable() = 0;
    virtual bool BuildTextureRefTable() = 0;
    virtual bool ApplyRecursive(const DBObjID& node, IQDBApplyRecursiveCallBack* callback) = 0;
    // Keeps the texture table in step with a changed material. The table picks the candidates of a
    // material search, so an object whose new texture is not listed would not be found. Nothing is
    // returned, so a failure stays unseen by the caller.
    virtual void UpdateTextureRefs(const DBObjID& object, const MaterialRecord* material) = 0;
    virtual bool GetEntryInfoWithPreview(const DBObjID& row, HierObjInfoItem& item) = 0;
    virtual bool GetEntryInfo(const DBObjID& row, HierObjInfoItem& item) = 0;
    // Row ids differ from database to database, but a node copied into another one is recognised
    // by its GUID, so this is the way to find a row again across databases.
    virtual bool FindByGUID(const GUID* guid, DBObjID& found) = 0;
    virtual bool ReadChunk(const DBObjID& object, uint32_t chunkId, uint8_t*& data, uint32_t& size) = 0;
    virtual Gdiplus::Bitmap* ReadChunkImage(const DBObjID& object, uint32_t chunkId) = 0;
    virtual bool ReadAllChunks(const DBObjID& object, IqornVector<ObjChunkData>& chunks) = 0;
    virtual bool HasChunk(const DBObjID& object, uint32_t chunkId) = 0;
    virtual bool GetAlternatives(const DBObjID& main, bool untagged,
                                 IqornVector<ObjLodAlternativeInfoItem>& alternatives) = 0;
    virtual bool GetChunkStrings(const DBObjID& object, uint32_t chunkId,
                                 IqornVector<ObjChunkStrings>& strings) = 0;
    virtual bool SetForeignStringRefs(const DBObjID& object, uint32_t chunkId,
                                      const IqornVector<ObjChunkStrings>& strings) = 0;
    // In the cache this is a plain delete[]: it accepts null and memory from new[], nothing else.
    virtual void FreeBuffer(uint8_t* buffer) = 0;
    virtual CQDBDatabase* GetDatabaseById(uint32_t dbId) = 0;
    virtual CQDBDatabase* GetEncyclopaediaSource(CDaoDatabase* encyclopaedia) = 0;
    virtual bool FindObjectsByEncyclopaediaRefs(const IqornVector<uint32_t>& references,
                                                IqornVector<DBEncyID>& found) = 0;
    virtual bool GetCategoryWriteTargets(IqornVector<CategoryWriteTarget>& targets) = 0;
    virtual bool SetCategoryWriteTargets(const IqornVector<CategoryWriteTarget>& targets) = 0;
    // 0 means no string was added. The cache always answers 0, so strings must be added in the
    // database that holds the object.
    virtual uint32_t AddString(LPCSTR text) = 0;
    virtual bool GetStringInDatabase(uint32_t stringId, uint32_t dbId, CString& text) = 0;
    // Without a database id the string is ambiguous among several databases; the cache therefore
    // answers false, and GetStringInDatabase is the call to use there.
    virtual bool GetString(uint32_t stringId, CString& text) = 0;
    virtual bool AddStringRef(uint32_t stringId) = 0;
    virtual bool ReleaseString(uint32_t stringId) = 0;
    virtual uint32_t AddPicture(Gdiplus::Bitmap* bitmap) = 0;
    virtual bool AddPictureRef(uint32_t pictureId) = 0;
    virtual bool ReleasePicture(uint32_t pictureId) = 0;
    // "*0;<database id>;<row id>;{GUID};": an object reference that stands where a file name could.
    virtual bool ParseObjectReference(LPCSTR reference, HierObjInfoItem& item) = 0;
    // "*0;3;17;{GUID};" names row 17 of database 3. Windows allows no asterisk in file names, so a
    // reference cannot be mistaken for a real file.
    virtual bool ParseObjectReference(const CString& reference, HierObjInfoItem& item) = 0;
    virtual bool GetPropertyDefinitions(IqornVector<DBProps::DBPropertyHeader>& definitions) = 0;
    // The property calls take the id by value, not by reference as elsewhere; an override has to
    // match that exactly.
    virtual bool GetProperties(DBObjID object, IqornVector<DBProps::DBPropertyValue>& values) = 0;
    virtual bool SetProperties(DBObjID object, const IqornVector<DBProps::DBPropertyValue>& values) = 0;
    virtual bool GetSubItemProperties(DBObjID object, IqornVector<DBProps::DBSupPropHeader>& headers,
                                      IqornVector<DBProps::DBPropertyValue>& values) = 0;
    // Sub-items need numbers other than 0, since a value with subItem 0 belongs to the object
    // itself.
    virtual bool SetSubItemProperties(DBObjID object, const IqornVector<DBProps::DBSupPropHeader>& headers,
                                      const IqornVector<DBProps::DBPropertyValue>& values) = 0;
    virtual bool GetKeywords(const DBObjID& object, IqornVector<CString>& keywords) = 0;
    virtual bool SetKeywords(const DBObjID& object, const IqornVector<CString>& keywords) = 0;
    virtual bool FindObjectsByKeyword(LPCSTR pattern, IqornVector<HierObjInfoItem>& found, uint32_t rootType,
                                      bool namesOnly, CQDBQueryCallbackIF* callback) = 0;
    virtual bool GetNameLanguages(IqornVector<NameLanguageItem>& languages) = 0;
    virtual bool Refresh() = 0;
    virtual bool Supports(uint32_t mask) = 0;

protected:
    // Deleting through this interface does not compile; Release is the way to let go of a
    // database.
    ~CQDBDatabase() = default;
};

// The root-type filter value that accepts every object (no root type asked for).
constexpr uint32_t kAnyRootType = 0xFFFFFFFFu;
