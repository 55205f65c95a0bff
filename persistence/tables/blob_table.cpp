#include "persistence/tables/blob_table.h"

#include <atomic>
#include <cstring>
#include <utility>

namespace persistence {

namespace {
std::atomic<BlobKeyTyp> g_blobSerial{1};
} // namespace

BlobObjTyp& BlobObjTyp::operator=(BlobObjTyp&& other) noexcept {
    if (this != &other) {
        if (owned) delete[] data;
        data = other.data;
        size = other.size;
        owned = other.owned;
        other.owned = false;
    }
    return *this;
}

BlobObjTyp::~BlobObjTyp() {
    if (owned) delete[] data;
}

unsigned long CBlobID::Add(BlobObjTyp& blob) {
    if (m_entries.size() >= kMaxIdentifiers) {
        m_bRefused = true;
        return 0;
    }
    m_entries.push_back(std::move(blob));
    const auto id = static_cast<unsigned long>(m_entries.size());
    m_ids[++g_blobSerial] = id;
    OnAdded(m_entries.back());
    return id;
}

void CBlobID::CopyBlob(IqpSaver*, const BlobObjTyp& entry, BYTE* out, uint32_t size) {
    if (size) std::memcpy(out, entry.data, size);
}

BlobObjTyp& CBlobID::CreateFromBlob(BlobObjTyp& object, IqpLoader*, const BYTE* blob, uint32_t size) {
    if (blob == nullptr || size == 0) return object = BlobObjTyp();
    BYTE* copy = new BYTE[size];
    std::memcpy(copy, blob, size);
    return object = BlobObjTyp(copy, size, true);
}

const BlobObjTyp& CBlobID::GetDefaultReference() const {
    static const BlobObjTyp empty;
    return empty;
}

} // namespace persistence
