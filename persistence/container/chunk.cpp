#include "persistence/container/chunk.h"

#include "persistence/container/loader.h"
#include "platform/base/little_endian.h"

#include <cstdlib>
#include <cstring>

namespace persistence {

uint32_t QornChecksum(const BYTE* data, size_t size) {
    uint32_t sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum += data[i];
    return sum;
}

CqpChunkLoader::CqpChunkLoader(IqpLoader* loader, const QornChunkEntry& entry)
    : m_pLoader(loader), m_entry(entry) {
    if (m_entry.dataSize == 0) return;
    IqpStorage* storage = m_pLoader->GetStorage();
    // A header or data beyond the storage is not read at all, so a damaged size never drives an
    // allocation.
    const ULONGLONG length = storage->GetLength();
    if (static_cast<ULONGLONG>(m_entry.offset) + 16 + m_entry.dataSize > length) return;
    if (m_entry.offset > 0x7FFFFFFFu) {
        storage->Seek(0x7FFFFFFF, 0);
        storage->Seek(static_cast<LONG>(m_entry.offset - 0x7FFFFFFFu), 1);
    } else {
        storage->Seek(static_cast<LONG>(m_entry.offset), 0);
    }
    BYTE header[16];
    if (!storage->Read(header, sizeof header)) return;
    if (platform::base::LoadU32(header) != m_entry.id ||
        platform::base::LoadU32(header + 4) != m_entry.reserved ||
        platform::base::LoadU32(header + 8) != m_entry.dataSize ||
        platform::base::LoadU32(header + 12) != m_entry.checksum)
        return;
    BYTE* data = static_cast<BYTE*>(std::malloc(m_entry.dataSize));
    if (data == nullptr) return;
    if (!storage->Read(data, m_entry.dataSize) || QornChecksum(data, m_entry.dataSize) != m_entry.checksum) {
        std::free(data);
        return;
    }
    m_pData = data;
}

CqpChunkLoader::~CqpChunkLoader() {
    std::free(m_pData);
}

bool CqpChunkCursor::ReadSubHeader(uint32_t minimum, void* out, uint32_t take) {
    if (minimum < 8 || take > minimum || Remaining() < minimum) return false;
    const uint32_t own = platform::base::LoadU32(Here() + 4);
    if (own < minimum || own > Remaining()) return false;
    if (take) std::memcpy(out, Here(), take);
    m_pos += own;
    return true;
}

bool CqpChunkCursor::ReadU32(uint32_t& value) {
    if (Remaining() < 4) return false;
    value = platform::base::LoadU32(Here());
    m_pos += 4;
    return true;
}

bool CqpChunkCursor::ReadText(const char*& text) {
    const void* end = std::memchr(Here(), 0, Remaining());
    if (end == nullptr) return false;
    text = reinterpret_cast<const char*>(Here());
    m_pos = static_cast<uint32_t>(static_cast<const BYTE*>(end) - m_pData) + 1;
    return true;
}

bool CqpChunkCursor::Skip(uint32_t bytes) {
    if (Remaining() < bytes) return false;
    m_pos += bytes;
    return true;
}

} // namespace persistence
