/*
 * Keeps byte blobs under identifiers and reads them back from chunks. Both read paths end in
 * ReadHeld, which passes one heap block to the base class reader; that calls CreateFromBlob and
 * Add for each entry. Blobs inside the block only point into it, so m_chunkCopies holds the block
 * for as long as the table lives.
 */
#include "persistence/tables/blob_table.h"

#include <cstring>
#include <utility>

namespace persistence {

BlobObjTyp& BlobObjTyp::operator=(BlobObjTyp&& other) noexcept {
    if (this != &other) {
        if (owned) delete[] data;
        data = other.data;
        size = other.size;
        owned = other.owned;
        // Only ownership moves: other still points at the bytes but no longer frees them.
        other.owned = false;
    }
    return *this;
}

BlobObjTyp::~BlobObjTyp() {
    if (owned) delete[] data;
}

unsigned long CBlobID::Add(BlobObjTyp& blob) {
    if (m_entries.size() >= kMaxIdentifiers) {
        // Makes WriteChunk fail later, so no chunk is written that lacks this blob.
        m_bRefused = true;
        return 0;
    }
    m_entries.push_back(std::move(blob));
    const auto id = static_cast<unsigned long>(m_entries.size());
    OnAdded(m_entries.back());
    return id;
}

void CBlobID::CopyBlob(IqpSaver*, const BlobObjTyp& entry, BYTE* out, uint32_t size) {
    if (size) std::memcpy(out, entry.data, size);
}

bool CBlobID::ReadChunk(IqpLoader* loader, const BYTE* data, uint32_t size) {
    if (data == nullptr || size == 0) return CObjToIDWithBlobsBase::ReadChunk(loader, data, size);
    std::unique_ptr<BYTE, FreeBlock> copy(static_cast<BYTE*>(std::malloc(size)));
    if (!copy) return false;
    std::memcpy(copy.get(), data, size);
    return ReadHeld(loader, std::move(copy), size);
}

bool CBlobID::ReadVerifiedChunk(IqpLoader* loader, CqpChunkLoader& chunk) {
    const uint32_t size = chunk.Size();
    return ReadHeld(loader, std::unique_ptr<BYTE, FreeBlock>(chunk.Detach()), size);
}

bool CBlobID::ReadHeld(IqpLoader* loader, std::unique_ptr<BYTE, FreeBlock> held, uint32_t size) {
    m_pHeldBegin = held.get();
    m_pHeldEnd = held.get() + size;
    const size_t before = m_entries.size();
    const bool read = CObjToIDWithBlobsBase::ReadChunk(loader, held.get(), size);
    // Kept even after a failed read, since entries added before the failure point into it. Moving
    // the pointer leaves the block at its address.
    if (m_entries.size() != before) m_chunkCopies.push_back(std::move(held));
    // Closes the range, so CreateFromBlob copies blobs that come from anywhere else.
    m_pHeldBegin = m_pHeldEnd = nullptr;
    return read;
}

BlobObjTyp& CBlobID::CreateFromBlob(BlobObjTyp& object, IqpLoader*, const BYTE* blob, uint32_t size) {
    if (blob == nullptr || size == 0) return object = BlobObjTyp();
    // Within the chunk copy being read: the table keeps that copy, so no blob of its own.
    if (blob >= m_pHeldBegin && blob < m_pHeldEnd) return object = BlobObjTyp(blob, size, false);
    BYTE* copy = new BYTE[size];
    std::memcpy(copy, blob, size);
    return object = BlobObjTyp(copy, size, true);
}

const BlobObjTyp& CBlobID::GetDefaultReference() const {
    static const BlobObjTyp empty;
    return empty;
}

} // namespace persistence
