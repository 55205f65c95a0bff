/*
 * Moves an object between its database chunks and a codec that refers to strings and materials by
 * number. The loader answers string ids from the texts gathered at construction before it asks the
 * database. The saver collects string uses until a chunk write takes them over, so a chunk's texts
 * are requested before that chunk is written. Finish belongs after the data chunk, or strings
 * still pending would be recorded as references of chunk 2.
 */
#include "persistence/dbio/db_loader.h"

#include "engine/scene/qorn_vector.h"

#include <cstring>

namespace persistence {

CQDBLoader::CQDBLoader(CQDBDatabase* database, const CQDBDatabase::DBObjID& object)
    : m_pDatabase(database), m_object(object) {
    qornVector<CQDBDatabase::ObjChunkStrings> strings;
    if (!m_pDatabase->GetChunkStrings(m_object, kDBMaterialChunk, strings)) return;
    for (size_t i = 0; i < strings.Size(); ++i) {
        const CQDBDatabase::ObjChunkStrings& pair = strings.Element(i);
        if (pair.stringId != 0) m_strings[pair.stringId] = pair.text;
    }
}

CQDBLoader::~CQDBLoader() = default;

bool CQDBLoader::GetString(uint32_t stringId, CString& text) {
    const auto it = m_strings.find(stringId);
    if (it != m_strings.end()) {
        text = it->second;
        return true;
    }
    return m_pDatabase->GetStringInDatabase(stringId, m_object.dbId, text);
}

bool CQDBLoader::GetMaterial(uint16_t materialId, Material_** material) {
    *material = nullptr;
    if (materialId == 0) return false;
    // The table is created before the read, so an object without a readable chunk 2 keeps that
    // table and later calls do not try the chunk again.
    if (!m_pMaterials) {
        m_pMaterials = std::make_unique<CQVHCMaterialID>();
        uint8_t* data = nullptr;
        uint32_t size = 0;
        if (m_pDatabase->ReadChunk(m_object, kDBMaterialChunk, data, size)) {
            m_pMaterials->LoadFromDBChunk(this, data, size);
            m_pDatabase->FreeBuffer(data);
        }
    }
    // The table's default material stands for nothing here: an unknown id has no material.
    if (materialId > m_pMaterials->GetCount()) return false;
    qornvis::qvhMaterialWrapper held = m_pMaterials->GetEntry(materialId).material;
    *material = held.GetAddRefed();
    return *material != nullptr;
}

bool CQDBLoader::LoadReference(uint32_t stringId, CString& text, void** data, uint32_t* size) {
    if (!GetString(stringId, text)) return false;
    // The text is already filled in here, so a plain name that is no object reference returns
    // false and still reaches the caller.
    if (std::strncmp(text, "*0;", 3) != 0) return false;
    CQDBDatabase::HierObjInfoItem item;
    if (!m_pDatabase->ParseObjectReference(text, item)) return false;
    uint8_t* chunk = nullptr;
    uint32_t chunkSize = 0;
    if (!m_pDatabase->ReadChunk(item.id, kDBObjectDataChunk, chunk, chunkSize)) return false;
    *data = chunk;
    *size = chunkSize;
    return true;
}

void CQDBLoader::ReleaseReference(void* data, uint32_t) {
    if (data) m_pDatabase->FreeBuffer(static_cast<uint8_t*>(data));
}

CQDBSaver::CQDBSaver(CQDBDatabase* database, const CQDBDatabase::DBObjID& object) : m_object(object) {
    CQDBDatabase* named = database->GetDatabaseById(object.dbId);
    m_pDatabase = named ? named : database;
}

CQDBSaver::~CQDBSaver() {
    // Uses taken for a chunk that was never written would be held by nothing.
    for (uint32_t id : m_stringIds)
        m_pDatabase->ReleaseString(id);
}

// Null and empty text share one key. Asking for "a", "b", "a" takes two uses and leaves two
// pending ids. A failed add is not remembered, so the next request tries again.
uint32_t CQDBSaver::GetStringID(const char* text) {
    const std::string key(text ? text : "");
    const auto it = m_chunkTexts.find(key);
    if (it != m_chunkTexts.end()) return it->second;
    const uint32_t id = m_pDatabase->AddString(key.c_str());
    if (id == 0) return 0;
    m_chunkTexts.emplace(key, id);
    m_stringIds.push_back(id);
    return id;
}

uint16_t CQDBSaver::AddMaterial(Material_* material) {
    if (material == nullptr) return 0;
    if (!m_pMaterials) m_pMaterials = std::make_unique<CQVHCMaterialID>();
    qornvis::qvhMaterialWrapper held = qornvis::qvhMaterialWrapper::Empty();
    held.Attach(material, true);
    return m_pMaterials->GetID(held);
}

bool CQDBSaver::Finish() {
    return WriteMaterials();
}

bool CQDBSaver::WriteChunk(uint32_t chunkId, const BYTE* data, uint32_t size) {
    qornVectorWrapper<uint32_t> ids(m_stringIds);
    const bool written = m_pDatabase->WriteChunkWithStrings(m_object, chunkId, data, size, ids);
    if (!written)
        for (uint32_t id : m_stringIds)
            m_pDatabase->ReleaseString(id);
    // By now the chunk holds the uses or they have been released, and ids left here would be
    // released again by the destructor. Forgetting the texts makes the next chunk take its own use
    // of a repeated one.
    m_stringIds.clear();
    m_chunkTexts.clear();
    return written;
}

bool CQDBSaver::WriteMaterials() {
    if (!m_pMaterials || m_pMaterials->IsEmpty()) return true;
    const uint32_t size = m_pMaterials->GetChunkSize();
    if (size == 0) return false; // more than a chunk holds
    std::vector<BYTE> buffer(size);
    // The table is serialised through this saver first, so ids it requests are pending when
    // WriteChunk stores the references of chunk 2.
    const bool ok = m_pMaterials->SaveToDBChunk(this, buffer.data(), size) &&
                    WriteChunk(kDBMaterialChunk, buffer.data(), size);
    m_pMaterials.reset();
    return ok;
}

} // namespace persistence
