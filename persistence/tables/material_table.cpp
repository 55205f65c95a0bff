/*
 * Stores engine materials as blobs and gives each engine object an identifier. When saving,
 * GetBlobSize makes an entry's blob and caches it, CopyBlob writes it out and ReleaseBlob frees
 * it. When reading, CreateFromBlob decodes a blob and the base class passes the result to Add. The
 * two database methods run the same chunk code through an adapter around the database loader or
 * saver.
 */
#include "persistence/tables/material_table.h"

#include "persistence/tables/context_wrappers.h"

#include <cstring>
#include <utility>

namespace persistence {

qvhcMatRef::qvhcMatRef(qvhcMatRef&& other) noexcept
    : material(other.material), blob(other.blob), blobSize(other.blobSize) {
    other.material.Release();
    other.blob = nullptr;
    other.blobSize = 0;
}

qvhcMatRef& qvhcMatRef::operator=(qvhcMatRef&& other) noexcept {
    if (this != &other) {
        // The old blob must go before its pointer is overwritten, or it would leak.
        FreeBlob();
        material = other.material;
        other.material.Release();
        blob = std::exchange(other.blob, nullptr);
        blobSize = std::exchange(other.blobSize, 0u);
    }
    return *this;
}

qvhcMatRef::~qvhcMatRef() {
    FreeBlob();
}

void qvhcMatRef::FreeBlob() const {
    DWORD size = blobSize;
    if (blob) qornvis::FreeBlob(&blob, &size);
    // Clearing both fields makes a second call harmless and lets GetBlobSize build the blob again.
    blob = nullptr;
    blobSize = 0;
}

unsigned short CQVHCMaterialID::Add(qornvis::qvhMaterialWrapper& material) {
    if (m_entries.size() >= kMaxIdentifiers) {
        m_bRefused = true;
        return 0;
    }
    m_entries.emplace_back(material);
    const auto id = static_cast<unsigned short>(m_entries.size());
    // The entry holds its own reference to the material, so this address stays unique while the
    // table lives. Adding the same material twice makes GetID answer the later identifier.
    m_ids[material.Get()] = id;
    OnAdded(m_entries.back().material);
    return id;
}

unsigned short CQVHCMaterialID::GetID(const qornvis::qvhMaterialWrapper& material) {
    const auto it = m_ids.find(material.Get());
    if (it != m_ids.end()) return it->second;
    qornvis::qvhMaterialWrapper copy(material);
    return Add(copy);
}

bool CQVHCMaterialID::Find(const MaterialRecord& record, qornvis::qvhMaterialWrapper& out) {
    for (const qvhcMatRef& entry : m_entries) {
        MaterialRecord* own = entry.material.GetRecord();
        if (own == nullptr) continue;
        // A layer the material does not have counts as equal whatever it holds: a material keeps
        // other defaults in an absent fourth layer than a decoded blob does.
        for (int i = 0; i < kTextureLayerCount; ++i)
            if (!own->hasLayer[i] && !record.hasLayer[i]) own->layers[i] = record.layers[i];
        // The layers were evened out in own, a temporary record, so the stored material is
        // unchanged.
        BYTE equal = 0;
        MaterialRecordsEqual(own, &record, &equal);
        // Freed before the result is tested, so both the match and the next round leave nothing
        // behind.
        FreeMaterialRecord(&own);
        if (equal) {
            out = entry.material;
            return true;
        }
    }
    return false;
}

uint32_t CQVHCMaterialID::GetBlobSize(const qvhcMatRef& entry) const {
    // Sizing and writing both come through here; the cached blob makes them agree on the length.
    if (entry.blob == nullptr && entry.material.IsValid()) {
        DWORD size = 0;
        // A material that cannot be encoded counts as 0 bytes. It is still written as a bare
        // 12-byte entry header, so later identifiers do not shift.
        if (!entry.material.ToBlob(&entry.blob, &size)) {
            entry.FreeBlob();
            return 0;
        }
        entry.blobSize = size;
    }
    return entry.blob ? entry.blobSize : 0;
}

void CQVHCMaterialID::CopyBlob(IqpSaver*, const qvhcMatRef& entry, BYTE* out, uint32_t size) {
    if (size && entry.blob) std::memcpy(out, entry.blob, size);
}

qornvis::qvhMaterialWrapper& CQVHCMaterialID::CreateFromBlob(qornvis::qvhMaterialWrapper& object, IqpLoader*,
                                                             const BYTE* blob, uint32_t size) {
    // A blob that does not decode still takes its place, as an entry without material.
    Material_* material = nullptr;
    // This table goes along as the material cache; its Find searches the entries read so far.
    if (blob && size && SUCCEEDED(qornvis::CreateMaterialFromBlob(this, blob, size, &material)) && material)
        object.Attach(material, false);
    return object;
}

const qvhcMatRef& CQVHCMaterialID::GetDefaultReference() const {
    if (!m_default) m_default.emplace(qornvis::qvhMaterialWrapper(0.7f, 0.7f, 0.7f, 1.0f));
    return *m_default;
}

bool CQVHCMaterialID::LoadFromDBChunk(CQORNLoaderInterface* loader, const BYTE* data, uint32_t size) {
    m_bLoadAttempted = true;
    m_bChunkFound = true;
    CqpLoaderWrapper context(loader);
    return ReadChunk(&context, data, size);
}

bool CQVHCMaterialID::SaveToDBChunk(CQORNSaverInterface* saver, BYTE* buffer, uint32_t size) {
    if (IsEmpty()) return true;
    // WriteChunk does not know the buffer size, so it is checked here. One entry with a 100-byte
    // blob needs 16 + 12 + 100 = 128 bytes.
    if (size < GetChunkSize()) return false;
    CqpSaverWrapper context(saver);
    return WriteChunk(&context, buffer);
}

} // namespace persistence
