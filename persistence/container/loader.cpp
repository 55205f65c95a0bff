#include "persistence/container/loader.h"

#include "platform/base/little_endian.h"

#include <cstdlib>
#include <cstring>

namespace persistence {

namespace {

constexpr uint32_t kHeaderSize = 28;
constexpr uint32_t kLocatorSize = 12;
constexpr uint32_t kEntrySize = 20;
constexpr uint32_t kStringChunk = 1;
// Shared-object indices come from object data; one beyond this is damage, not a reason to reserve
// gigabytes.
constexpr uint32_t kMaxSharedIndex = 0xFFFFF;

// Moves the storage by a forward distance that may not fit a signed 32-bit offset.
void SkipForward(IqpStorage* storage, uint32_t bytes) {
    while (bytes > 0x7FFFFFFFu) {
        storage->Seek(0x7FFFFFFF, 1);
        bytes -= 0x7FFFFFFFu;
    }
    if (bytes) storage->Seek(static_cast<LONG>(bytes), 1);
}

} // namespace

bool CqpLoaderDirectory::GetString(uint32_t stringId, CString& text) {
    const char* found = GetStringText(stringId);
    if (found == nullptr) return false;
    text = found;
    return true;
}

bool CqpLoaderDirectory::LoadReference(uint32_t stringId, CString& text, void** data, uint32_t* size) {
    const char* found = GetStringText(stringId);
    text = found ? found : "";
    for (IqpLoaderHandler* handler : m_handlers)
        if (handler->ResolveReference(text, data, size)) return true;
    return false;
}

void CqpLoaderDirectory::ReleaseReference(void* data, uint32_t size) {
    for (IqpLoaderHandler* handler : m_handlers)
        if (handler->ReleaseReference(data, size)) return;
}

bool CqpLoaderDirectory::HasChunk(uint32_t chunkId) {
    return m_pDirectory && m_pDirectory->count(chunkId) != 0;
}

bool CqpLoaderDirectory::GetChunkEntry(QornChunkEntry& entry, uint32_t chunkId) {
    if (!m_pDirectory) return false;
    const auto it = m_pDirectory->find(chunkId);
    if (it == m_pDirectory->end()) return false;
    entry = it->second;
    return true;
}

bool CqpLoaderDirectory::LoadAll(bool) {
    if (m_bLoadAttempted) return m_bLoaded;
    m_bLoadAttempted = true;
    m_pStorage->SeekToBegin();
    if (!ReadDirectory()) return false;
    m_bLoaded = true;
    return true;
}

void CqpLoaderDirectory::AddHandler(IqpLoaderHandler* handler) {
    if (handler == nullptr) return;
    handler->Attach(this);
    m_handlers.push_back(handler);
}

void CqpLoaderDirectory::NotifyHandlers(uint32_t value) {
    for (IqpLoaderHandler* handler : m_handlers)
        handler->Notify(value);
}

bool CqpLoaderDirectory::ReadDirectory() {
    const ULONGLONG start = m_pStorage->GetPosition();
    const ULONGLONG length = m_pStorage->GetLength();
    BYTE locator[kLocatorSize];
    if (!m_pStorage->Read(locator, sizeof locator)) return false;
    const uint32_t entriesOffset = platform::base::LoadU32(locator);
    const uint32_t count = platform::base::LoadU32(locator + 4);
    const uint32_t stride = platform::base::LoadU32(locator + 8);
    // The entries must lie within the storage before a single one is read: a damaged count or
    // stride then neither loops for long nor seeks backwards over the same bytes.
    if (entriesOffset < kLocatorSize) return false;
    if (count != 0) {
        if (stride < kEntrySize) return false;
        const ULONGLONG first = start + entriesOffset + kEntrySize;
        if (first > length || ULONGLONG{count - 1} > (length - first) / stride) return false;
    }
    SkipForward(m_pStorage, entriesOffset - kLocatorSize);
    m_pDirectory = std::make_unique<std::map<uint32_t, QornChunkEntry>>();
    for (uint32_t i = 0; i < count; ++i) {
        BYTE raw[kEntrySize];
        if (!m_pStorage->Read(raw, sizeof raw)) return false;
        if (stride != kEntrySize && i + 1 < count) SkipForward(m_pStorage, stride - kEntrySize);
        QornChunkEntry entry;
        entry.id = platform::base::LoadU32(raw);
        entry.reserved = platform::base::LoadU32(raw + 4);
        entry.dataSize = platform::base::LoadU32(raw + 8);
        entry.checksum = platform::base::LoadU32(raw + 12);
        entry.offset = platform::base::LoadU32(raw + 16);
        m_pDirectory->emplace(entry.id, entry); // the first entry of an id wins
    }
    return true;
}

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

const char* CqpLoader::GetStringText(uint32_t stringId) {
    if (stringId == 1) return "";
    if (stringId == 2) return " ";
    if (stringId < kFirstStoredString) return nullptr;
    const uint32_t n = stringId - kFirstStoredString;
    return n < m_strings.size() ? m_strings[n].GetString() : nullptr;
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
    if (!skipTables) {
        for (IqpLoaderHandler* handler : m_handlers)
            handler->OnLoad(this);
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
    std::vector<CString> strings;
    strings.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const char* text = nullptr;
        if (!cursor.ReadText(text)) return false;
        strings.emplace_back(text);
    }
    m_strings = std::move(strings);
    return true;
}

} // namespace persistence
