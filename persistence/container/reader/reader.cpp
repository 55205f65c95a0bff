#include "persistence/container/reader/reader.h"

#include "engine/scene/loader_api.h"
#include "platform/base/little_endian.h"

#include <cstdlib>
#include <cstring>

namespace persistence {

namespace {

constexpr uint32_t kHeaderSize = 28;
constexpr uint32_t kStringChunk = 1;
// Shared-object indices come from object data; one beyond this is damage, not a reason to reserve
// gigabytes.
constexpr uint32_t kMaxSharedIndex = 0xFFFFF;

} // namespace

CqpLoader::CqpLoader(IqpStorage* storage, IqpFormatCallback* callback, uint32_t context, const char* name)
    : CqpLoaderDirectory(storage), m_pCallback(callback), m_context(context), m_strName(name) {}

bool CqpLoader::GetChunkData(uint32_t chunkId, uint32_t& kind, void*& data, uint32_t& size) {
    QornChunkEntry entry;
    if (!GetChunkEntry(entry, chunkId)) return false;
    CqpChunkLoader chunk(this, entry);
    if (!chunk.IsValid()) return false;
    CqpChunkCursor cursor(chunk.Data(), chunk.Size());
    BYTE sub[16];
    if (!cursor.ReadSubHeader(16, sub, 16)) return false;
    const uint32_t payload = platform::base::LoadU32(sub + 12);
    if (payload > cursor.Remaining()) return false; // a payload beyond the chunk is damage
    void* block = std::malloc(payload ? payload : 1);
    if (block == nullptr) return false;
    if (payload) std::memcpy(block, cursor.Here(), payload);
    kind = platform::base::LoadU32(sub + 8);
    data = block;
    size = payload;
    return true;
}

bool CqpLoader::GetMaterial(uint16_t materialId, Material_** material) {
    *material = nullptr;
    if (materialId == 0) return false;
    qornvis::qvhMaterialWrapper held = m_materials.GetEntry(materialId).material;
    *material = held.GetAddRefed();
    return *material != nullptr;
}

bool CqpLoader::GetMaterialWrapper(uint16_t materialId, qornvis::qvhMaterialWrapper& material) {
    if (materialId == 0) return false;
    material = m_materials.GetEntry(materialId).material;
    return material.IsValid();
}

bool CqpLoader::GetBlob(uint32_t blobId, const BYTE*& data, uint32_t& size) {
    const BlobObjTyp& blob = m_blobs.GetEntry(blobId);
    data = blob.data;
    size = blob.size;
    return data != nullptr && size != 0;
}

const char* CqpLoader::GetStringText(uint32_t stringId) {
    if (stringId == 1) return "";
    if (stringId == 2) return " ";
    if (stringId < kFirstStoredString) return nullptr;
    const uint32_t n = stringId - kFirstStoredString;
    return n < m_stringOffsets.size()
               ? reinterpret_cast<const char*>(m_stringChunk->Data()) + m_stringOffsets[n]
               : nullptr;
}

StoredText CqpLoader::GetStoredText(uint32_t stringId) {
    if (stringId >= kFirstStoredString && stringId - kFirstStoredString < m_stringOffsets.size())
        return StoredText(GetStringText(stringId), m_stringChunk.get());
    return StoredText(GetStringText(stringId));
}

void* CqpLoader::GetSharedObject(uint32_t index) {
    return index != 0 && index < m_sharedObjects.size() ? m_sharedObjects[index] : nullptr;
}

bool CqpLoader::SetSharedObject(uint32_t index, void* object) {
    if (index < m_sharedObjects.size() && m_sharedObjects[index] != nullptr)
        return m_sharedObjects[index] == object;
    if (index > kMaxSharedIndex) return false;
    if (index >= m_sharedObjects.capacity()) m_sharedObjects.reserve(index + m_sharedObjects.size() + 1000);
    if (m_sharedObjects.size() < index + 1) m_sharedObjects.resize(index + 1, nullptr);
    m_sharedObjects[index] = object;
    return true;
}

bool CqpLoader::LoadAll(bool skipTables) {
    if (m_bLoadAttempted) return m_bLoaded;
    m_bLoadAttempted = true;
    m_pStorage->SeekToBegin();
    if (!CheckHeader()) return false;
    if (!ReadDirectory()) return false;
    ReadStringChunk(); // a container without strings still loads
    m_blobs.LoadFromChunk(this, kBlobChunk);
    if (!skipTables) {
        for (IqpLoaderHandler* handler : m_handlers)
            handler->OnLoad(this);
        // Every table that refers to another is loaded after it; a missing or damaged chunk
        // leaves its table empty.
        NotifyLoadersBatchBegin();
        m_lines.LoadFromChunk(this, kLineChunk);
        m_fills.LoadFromChunk(this, kFillChunk);
        m_hatches.LoadFromChunk(this, kHatchChunk);
        m_lineNFills.LoadFromChunk(this, kLineNFillChunk);
        m_polys.LoadFromChunk(this, kPolyChunk);
        m_snaps.LoadFromChunk(this, kSnapChunk);
        m_partLists.LoadFromChunk(this, kPartListChunk);
        m_fonts.LoadFromChunk(this, kFontChunk);
        m_textures.LoadFromChunk(this, kTextureChunk);
        m_materials.LoadFromChunk(this, kMaterialChunk);
        m_modelRefsEx.LoadFromChunk(this, kModelLoadRefExChunk);
        m_modelRefs.LoadFromChunk(this, kModelLoadRefChunk);
        NotifyLoadersBatchEnd();
    }
    m_bLoaded = true;
    return true;
}

bool CqpLoader::ReadHeader(BYTE (&header)[28]) {
    return m_pStorage->Read(header, sizeof header);
}

bool CqpLoader::CheckHeader() {
    BYTE header[kHeaderSize];
    if (!ReadHeader(header)) return false;
    if (std::memcmp(header, "QORN", 4) != 0) return false;
    GUID format;
    std::memcpy(&format, header + 4, sizeof format);
    if (!IsEqualGUID(format, GUID_NULL) && m_pCallback != nullptr &&
        !m_pCallback->AcceptFormat(format, m_context))
        return false;
    const uint32_t headerSize = platform::base::LoadU32(header + 24);
    if (headerSize > kHeaderSize) {
        if (headerSize > m_pStorage->GetLength()) return false;
        SkipForward(m_pStorage, headerSize - kHeaderSize);
    }
    return true;
}

bool CqpLoader::ReadStringChunk() {
    QornChunkEntry entry;
    if (!GetChunkEntry(entry, kStringChunk)) return false;
    CqpChunkLoader chunk(this, entry);
    if (!chunk.IsValid()) return false;
    CqpChunkCursor cursor(chunk.Data(), chunk.Size());
    BYTE sub[12];
    if (!cursor.ReadSubHeader(12, sub, 12)) return false;
    const uint32_t count = platform::base::LoadU32(sub + 8);
    // Each string takes at least its NUL, so a count beyond the bytes left is damage at once.
    if (count > cursor.Remaining()) return false;
    // The texts stay in the chunk's data, which the loader takes over; each string's offset in it.
    std::vector<uint32_t> offsets;
    offsets.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const char* text = nullptr;
        if (!cursor.ReadText(text)) return false;
        offsets.push_back(static_cast<uint32_t>(reinterpret_cast<const BYTE*>(text) - chunk.Data()));
    }
    m_stringChunk.reset(TextBlock::Adopt(chunk.Detach()));
    if (!m_stringChunk) return false;
    m_stringOffsets = std::move(offsets);
    return true;
}

} // namespace persistence
