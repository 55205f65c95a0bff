// The reader of "QORN" chunk containers and the loader interfaces through which object decoders
// resolve the strings, data chunks, references and shared objects an object refers to.
#pragma once

#include "persistence/container/chunk.h"
#include "persistence/container/storage.h"
#include "platform/mfc/cstring.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// What a decoder needs of wherever its object came from (a container or a database).
class CQORNLoaderInterface {
public:
    // False, and text untouched, when the id has no text.
    virtual bool GetString(uint32_t stringId, CString& text) = 0;
    // Offers the reference's text, data and size to the handlers in turn; the first that resolves
    // it ends the walk.
    virtual bool LoadReference(uint32_t stringId, CString& text, void** data, uint32_t* size) = 0;
    virtual void ReleaseReference(void* data, uint32_t size) = 0;

protected:
    ~CQORNLoaderInterface() = default;
};

namespace persistence {

class IqpLoader;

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

// String ids: 0 none, 1 "", 2 " ", 3 to 99 none, 100 + n the string n of the string chunk.
constexpr uint32_t kFirstStoredString = 100;

class IqpLoader : public CQORNLoaderInterface {
public:
    // The payload of a data chunk in a block from the C heap the caller frees.
    virtual bool GetChunkData(uint32_t chunkId, uint32_t& kind, void*& data, uint32_t& size) = 0;
    virtual bool HasChunk(uint32_t chunkId) = 0;
    virtual bool GetChunkEntry(QornChunkEntry& entry, uint32_t chunkId) = 0;
    virtual const char* GetStringText(uint32_t stringId) = 0;
    virtual void* GetSharedObject(uint32_t index) = 0;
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

class CqpLoader : public CqpLoaderDirectory {
public:
    CqpLoader(IqpStorage* storage, IqpFormatCallback* callback, uint32_t context, const char* name);

    bool GetChunkData(uint32_t chunkId, uint32_t& kind, void*& data, uint32_t& size) override;
    const char* GetStringText(uint32_t stringId) override;
    void* GetSharedObject(uint32_t index) override;
    bool SetSharedObject(uint32_t index, void* object) override;
    bool LoadAll(bool skipTables) override;
    const char* GetName() override { return m_strName; }

    virtual bool CheckHeader();
    // The 28 header bytes; true only when all were read.
    virtual bool ReadHeader(BYTE (&header)[28]);
    // The strings of chunk 1. A string count or sub-header running past the chunk is damage:
    // the chunk then counts as absent and no string is kept.
    virtual bool ReadStringChunk();
    bool Load() { return LoadAll(false); }

private:
    IqpFormatCallback* m_pCallback;
    uint32_t m_context;
    std::vector<CString> m_strings;
    std::vector<void*> m_sharedObjects;
    CString m_strName;
};

} // namespace persistence
