#include "persistence/container/loader.h"

#include "platform/base/little_endian.h"

namespace persistence {

namespace {

constexpr uint32_t kLocatorSize = 12;
constexpr uint32_t kEntrySize = 20;

} // namespace

void SkipForward(IqpStorage* storage, uint32_t bytes) {
    while (bytes > 0x7FFFFFFFu) {
        storage->Seek(0x7FFFFFFF, 1);
        bytes -= 0x7FFFFFFFu;
    }
    if (bytes) storage->Seek(static_cast<LONG>(bytes), 1);
}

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

} // namespace persistence
