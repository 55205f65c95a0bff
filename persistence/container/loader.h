// The reader of "QORN" chunk containers and the loader interfaces through which object decoders
// resolve the strings, data chunks, references and shared objects an object refers to.
#pragma once

#include "persistence/container/chunk.h"
#include "persistence/container/storage.h"
#include "persistence/container/stored_text.h"
#include "platform/mfc/cstring.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class Material_;
struct qppFill;
struct qppFont;
struct qppHatch;
struct qppLine;
struct qppLineNFill;
struct qppPoly;
struct qppSnap;

namespace qornvis {
struct qppPartList;
class qvhMaterialWrapper;
class qvhTextureWrapper;
struct ModelLoadRef;
struct ModelLoadRefEx;
} // namespace qornvis

// What a decoder needs of wherever its object came from (a container or a database).
class CQORNLoaderInterface {
public:
    // False, and text untouched, when the id has no text.
    virtual bool GetString(uint32_t stringId, CString& text) = 0;
    // The material of a material id (ids count from 1) with one reference for the caller; false
    // and null for id 0 or an id without material.
    virtual bool GetMaterial(uint16_t materialId, Material_** material) = 0;
    // Offers the reference's text, data and size to the handlers in turn; the first that resolves
    // it ends the walk.
    virtual bool LoadReference(uint32_t stringId, CString& text, void** data, uint32_t* size) = 0;
    virtual void ReleaseReference(void* data, uint32_t size) = 0;

protected:
    ~CQORNLoaderInterface() = default;
};

namespace persistence {

class IqpLoader;
struct qvhcMatRef;

class IqpFormatCallback {
public:
    virtual ~IqpFormatCallback() = default;
    // Whether a container of a format other than this reader's own is read.
    virtual bool AcceptFormat(const GUID& format, uint32_t context) = 0;
};

class IqpLoaderHandler {
public:
    virtual void Attach(IqpLoader* loader) = 0;
    virtual void OnLoad(IqpLoader* loader) = 0;
    virtual void Notify(uint32_t value) = 0;
    virtual bool ResolveReference(const char* reference, void** data, uint32_t* size) = 0;
    virtual bool ReleaseReference(void* data, uint32_t size) = 0;

protected:
    ~IqpLoaderHandler() = default;
};

// Moves the storage forward by a distance that may not fit a signed 32-bit offset.
void SkipForward(IqpStorage* storage, uint32_t bytes);

// String ids: 0 none, 1 "", 2 " ", 3 to 99 none, 100 + n the string n of the string chunk.
constexpr uint32_t kFirstStoredString = 100;

class IqpLoader : public CQORNLoaderInterface {
public:
    // The payload of a data chunk in a block from the C heap the caller frees.
    virtual bool GetChunkData(uint32_t chunkId, uint32_t& kind, void*& data, uint32_t& size) = 0;
    virtual bool HasChunk(uint32_t chunkId) = 0;
    virtual bool GetChunkEntry(QornChunkEntry& entry, uint32_t chunkId) = 0;
    virtual const char* GetStringText(uint32_t stringId) = 0;
    // The text of a string id for a table to keep (the empty text when the id has none); a loader
    // that keeps its strings in one block shares it instead of copying.
    virtual StoredText GetStoredText(uint32_t stringId) { return StoredText(GetStringText(stringId)); }
    // The blob of an id (ids count from 1); true when it has data. The bytes live as long as the
    // loader.
    virtual bool GetBlob(uint32_t blobId, const BYTE*& data, uint32_t& size) = 0;
    virtual void* GetSharedObject(uint32_t index) = 0;
    // Records of the tables by identifier: the table's default record for an identifier outside
    // it; null from loaders that hold no tables.
    virtual const qppSnap* GetSnapRecord(uint16_t id) = 0;
    virtual const qornvis::qppPartList* GetPartListRecord(uint16_t id) = 0;
    virtual const qppLine* GetLineRecord(uint16_t id) = 0;
    virtual const qppFill* GetFillRecord(uint16_t id) = 0;
    virtual const qppHatch* GetHatchRecord(uint16_t id) = 0;
    virtual const qppFont* GetFontRecord(uint16_t id) = 0;
    // A copy of the line-and-fill record; false (the record untouched) for an identifier the
    // table does not hold.
    virtual bool GetLineNFill(uint16_t id, qppLineNFill& style) = 0;
    virtual const qppLineNFill* GetLineNFillRecord(uint16_t id) = 0;
    virtual bool GetMaterialWrapper(uint16_t materialId, qornvis::qvhMaterialWrapper& material) = 0;
    virtual const qvhcMatRef* GetMaterialRecord(uint16_t materialId) = 0;
    virtual const qornvis::qvhTextureWrapper* GetTextureRecord(uint16_t textureId) = 0;
    virtual const qppPoly* GetPolyRecord(uint16_t id) = 0;
    virtual const qornvis::ModelLoadRefEx* GetModelLoadRefExRecord(uint16_t id) = 0;
    virtual const qornvis::ModelLoadRef* GetModelLoadRefRecord(uint16_t id) = 0;
    virtual bool SetSharedObject(uint32_t index, void* object) = 0;
    virtual bool LoadAll(bool skipTables) = 0;
    virtual bool IsLoaded() = 0;
    virtual IqpStorage* GetStorage() = 0;
    virtual const char* GetName() = 0;
    virtual void AddHandler(IqpLoaderHandler* handler) = 0;
    virtual void NotifyHandlers(uint32_t value) = 0;

protected:
    ~IqpLoader() = default;
};

// The directory half of a loader: entries by chunk id, handlers and the reference walk.
class CqpLoaderDirectory : public IqpLoader {
public:
    explicit CqpLoaderDirectory(IqpStorage* storage) : m_pStorage(storage) {}
    CqpLoaderDirectory(const CqpLoaderDirectory&) = delete;
    CqpLoaderDirectory& operator=(const CqpLoaderDirectory&) = delete;
    virtual ~CqpLoaderDirectory() = default;

    bool GetString(uint32_t stringId, CString& text) override;
    bool LoadReference(uint32_t stringId, CString& text, void** data, uint32_t* size) override;
    void ReleaseReference(void* data, uint32_t size) override;

    bool HasChunk(uint32_t chunkId) override;
    bool GetChunkEntry(QornChunkEntry& entry, uint32_t chunkId) override;
    // Reads the directory from offset 0, without a header, strings or tables.
    bool LoadAll(bool skipTables) override;
    bool IsLoaded() override { return m_bLoaded; }
    IqpStorage* GetStorage() override { return m_pStorage; }
    void AddHandler(IqpLoaderHandler* handler) override;
    void NotifyHandlers(uint32_t value) override;

protected:
    // The directory at the storage's position. Damage (an entry block beyond the storage, a
    // stride below an entry's size) answers false.
    bool ReadDirectory();

    bool m_bLoadAttempted = false;
    bool m_bLoaded = false;
    IqpStorage* m_pStorage;
    std::unique_ptr<std::map<uint32_t, QornChunkEntry>> m_pDirectory;
    std::vector<IqpLoaderHandler*> m_handlers;
};

} // namespace persistence
