// The database loader and saver: an object stored in an object database keeps its data as chunks,
// the texts it refers to as ids of the database's string table and its material table as chunk 2.
// The same encoder and decoder serve files and databases through them.
#pragma once

#include "persistence/container/loader.h"
#include "persistence/container/saver.h"
#include "persistence/db/database.h"
#include "persistence/tables/material_table.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace persistence {

// Database object chunks.
constexpr uint32_t kDBObjectDataChunk = 1;
constexpr uint32_t kDBMaterialChunk = 2;

class CQDBLoader : public CQORNLoaderInterface {
public:
    // Takes the strings referenced by the object's chunk 2; does not check that the object exists.
    CQDBLoader(CQDBDatabase* database, const CQDBDatabase::DBObjID& object);
    CQDBLoader(const CQDBLoader&) = delete;
    CQDBLoader& operator=(const CQDBLoader&) = delete;
    virtual ~CQDBLoader();

    // The chunk's own strings first, else the database's text of the id.
    bool GetString(uint32_t stringId, CString& text) override;
    // Loads the material table from chunk 2 on the first call with an id other than 0; ids the
    // table does not hold give no material.
    bool GetMaterial(uint16_t materialId, Material_** material) override;
    // Chunk 1 of the object an object reference ("*0;db;id;{GUID};") names; the caller gives the
    // data back with ReleaseReference.
    bool LoadReference(uint32_t stringId, CString& text, void** data, uint32_t* size) override;
    void ReleaseReference(void* data, uint32_t size) override;

    size_t StringCount() const { return m_strings.size(); }
    bool MaterialsLoaded() const { return m_pMaterials != nullptr; }

private:
    CQDBDatabase* m_pDatabase;
    CQDBDatabase::DBObjID m_object;
    std::unique_ptr<CQVHCMaterialID> m_pMaterials;
    std::map<uint32_t, CString> m_strings;
};

class CQDBSaver : public CQORNSaverInterface {
public:
    // Writes to the database that the given one names for the object's database id, or to the
    // given one.
    CQDBSaver(CQDBDatabase* database, const CQDBDatabase::DBObjID& object);
    CQDBSaver(const CQDBSaver&) = delete;
    CQDBSaver& operator=(const CQDBSaver&) = delete;
    virtual ~CQDBSaver();

    // The text's id in the database's string table; a text met again before the next WriteChunk
    // answers the same id without taking another use, so every use is one reference of the chunk.
    uint32_t GetStringID(const char* text) override;
    uint16_t AddMaterial(Material_* material) override;
    // Writes the material table as chunk 2 (nothing when no material was added).
    bool Finish() override;

    // Stores the chunk with the string ids handed out since the last chunk as its references.
    // When the write fails those uses are released again. Either way the list starts afresh.
    virtual bool WriteChunk(uint32_t chunkId, const BYTE* data, uint32_t size);

    const std::vector<uint32_t>& PendingStringIds() const { return m_stringIds; }

private:
    bool WriteMaterials();

    CQDBDatabase* m_pDatabase;
    CQDBDatabase::DBObjID m_object;
    std::vector<uint32_t> m_stringIds;
    std::map<std::string, uint32_t> m_chunkTexts;
    std::unique_ptr<CQVHCMaterialID> m_pMaterials;
};

} // namespace persistence
