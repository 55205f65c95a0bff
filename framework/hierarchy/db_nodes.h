// An object database behind the node hierarchy: the constructor chooses one root of the database
// by its root type and makes node data for its rows; the node data of a folder (a tHier row) or an
// object (a tObj row) carries every tree operation out on the database.
#pragma once

#include "framework/hierarchy/hierarchy.h"

#include <cstdint>
#include <memory>

namespace persistence {
class CQDBLoader;
class CQDBSaver;
} // namespace persistence

namespace hierarchy {

// Chunks of an object row that the nodes read and write.
constexpr uint32_t kChunkObjectData = 1;
constexpr uint32_t kChunkSourceExtra = 496;
constexpr uint32_t kChunkSecondText = 497; // 4 bytes: a string id, also its only string reference

class CHierNodeConstrDB;

class CHierNodeDB : public CHierNodeImpl {
public:
    // Takes over the row's preview picture.
    CHierNodeDB(bool isObject, CHierNodeConstrDB* constructor, const CQDBDatabase::HierObjInfoItem& row);
    ~CHierNodeDB() override;

    bool LoadChildren(CHierNodeBase* node, CHierNodeConstructorInterface* constructor) override;
    bool LoadObjects(CHierNodeBase* node, NodeList& objects) override;
    bool MayHaveChildren() override { return true; }
    CHierNodeBase* CreateObjectFromModel(CHierNodeBase* node, CModelSourceInterface* source, bool storeModel,
                                         uint32_t previewOptions) override;
    CHierNodeBase* CreateObject(CHierNodeBase* node, LPCSTR name, LPCSTR text, Gdiplus::Bitmap* preview,
                                const GUID* guid, const uint8_t* data, uint32_t size) override;
    CHierNodeBase* CreateFolder(CHierNodeBase* node, LPCSTR name, Gdiplus::Bitmap* image) override;
    CHierNodeBase* CreateNodeFor(CHierNodeBase* node, const CQDBDatabase::HierObjInfoItem& row) override;
    CHierNodeBase* Duplicate(CHierNodeBase* node, LPCSTR nameFormat, CHierNodeBase* targetParent) override;
    CHierNodeBase* FindNode(CHierNodeBase* node, LPCSTR text) override;
    bool GetKey(NodeKey& key) override;
    CQDBDatabase* GetDatabase() override;
    void Refresh() override;
    CString GetReferenceText() override { return reference_; }
    bool SetName(LPCSTR text) override;
    bool SetText(LPCSTR text) override;
    bool SetData(const uint8_t* data, uint32_t size, uint32_t chunkId) override;
    bool DeleteData(uint32_t chunkId) override;
    bool GetReference(CString& reference) override;
    bool IsReference(LPCSTR text) override;
    Gdiplus::Image* GetImage() override;
    void ReleaseImage(Gdiplus::Image** image) override;
    bool SetPreview(Gdiplus::Bitmap** preview) override;
    bool GetObjectData(uint8_t*& data, uint32_t& size, uint32_t chunkId, uint32_t reserved) override;
    void FreeObjectData(uint8_t** data, uint32_t* size) override;
    void GetGUID(GUID& guid) override { guid = row_.guid; }
    bool IsWritable() override;
    bool CanModify() override { return IsWritable(); }
    bool DeleteStored(bool deleteStored, CHierNodeInterface* parent) override;
    bool MoveStored(bool moveStored, CHierNodeInterface* oldParent, CHierNodeInterface* newParent) override;
    CHierNodeConstructorInterface* GetConstructor() override;
    bool IsFolder() override { return !IsObject(); }
    // A folder opens the database export dialog over the main window with itself as the only
    // item; always false.
    bool Export(CHierNodeBase* node) override;
    bool OpenLoader(uint8_t*& data, uint32_t& size, CQORNLoaderInterface*& loader, uint32_t chunkId) override;
    void CloseLoader(uint8_t** data, uint32_t* size, CQORNLoaderInterface** loader) override;
    bool OpenSaver(CQORNSaverInterface*& saver) override;
    void CloseSaver(CQORNSaverInterface** saver) override;
    bool HasData(uint32_t chunkId) override;
    bool GetProperties(IqornVector<DBProps::DBPropertyValue>& properties) override;
    bool SetProperties(const IqornVector<DBProps::DBPropertyValue>& properties, bool replace) override;
    int32_t GetNodeKind() override { return 4; }

    const CQDBDatabase::HierObjInfoItem& GetRow() const { return row_; }

private:
    CHierNodeInterface* CreateNodeData(bool isObject, const CQDBDatabase::HierObjInfoItem& row);
    void ReadSecondText();
    static uint32_t Chunk(uint32_t chunkId) { return chunkId == 0 ? kChunkObjectData : chunkId; }

    CRef<CHierNodeConstrDB> constructor_;
    CQDBDatabase::HierObjInfoItem row_;
    std::unique_ptr<persistence::CQDBLoader> loader_;
    std::unique_ptr<persistence::CQDBSaver> saver_;
    CString reference_;
};

class CHierNodeConstrDB : public CHierNodeConstrImpl {
public:
    CHierNodeConstrDB(CQDBDatabase* database, uint32_t rootType, LPCSTR rootName, bool createMissingRoot,
                      const GUID* rootGuid);
    ~CHierNodeConstrDB() override;

    CHierNodeInterface* CreateRootData() override;
    bool SearchByName(CHierarchy* hierarchy, SearchRequest& request) override;
    bool SearchByKeyword(CHierarchy* hierarchy, SearchRequest& request) override;
    bool GetRootReference(CString& reference) override;
    bool AcceptsRootType(uint32_t type) override { return type == rootType_; }
    // Whether the framework library's behaviour 69 is on, asked once per process.
    bool SortsChildren() override;
    uint32_t GetRootType() override { return rootType_; }

    CHierNodeInterface* CreateFolderData(const CQDBDatabase::HierObjInfoItem& row) {
        return CreateNodeData(false, row);
    }
    CHierNodeInterface* CreateNodeData(bool isObject, const CQDBDatabase::HierObjInfoItem& row);
    bool FindRootRow(const IqornVector<CQDBDatabase::RootInfoItem>& roots,
                     CQDBDatabase::HierObjInfoItem& row);
    CQDBDatabase* GetDatabase() const { return database_; }

private:
    bool Search(CHierarchy* hierarchy, SearchRequest& request, bool byKeyword);

    uint32_t rootType_;
    std::unique_ptr<GUID> rootGuid_;
    CString rootName_;
    bool createMissingRoot_;
    CQDBDatabase* database_ = nullptr; // counted
};

// Null without a database.
CHierNodeConstrDB* CreateHierNodeConstrDB(CQDBDatabase* database, uint32_t rootType, LPCSTR rootName,
                                          bool createMissingRoot, const GUID* rootGuid);

// Reports search progress to the request's callback; without one the search always goes on.
class CGNMOClientDB : public CQDBQueryCallbackIF {
public:
    CGNMOClientDB(const IqornVector<CQDBDatabase::HierObjInfoItem>& found,
                  CHierNodeConstructorInterface::SearchRequest& request)
        : found_(found), request_(request) {}
    bool Continue() override;

private:
    const IqornVector<CQDBDatabase::HierObjInfoItem>& found_;
    CHierNodeConstructorInterface::SearchRequest& request_;
};

} // namespace hierarchy
