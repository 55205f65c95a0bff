// One chunk of a "QORN" container: its directory entry, the reader that fetches and verifies its
// data, and a cursor that reads the data without ever passing its end.
#pragma once

#include "platform/win32/base.h"

#include <cstdint>

namespace persistence {

// The leading 20 bytes of a directory entry; the chunk header repeats the first four words.
struct QornChunkEntry {
    uint32_t id = 0;
    uint32_t reserved = 0;
    uint32_t dataSize = 0;
    uint32_t checksum = 0;
    uint32_t offset = 0;
};

// Sum of the bytes, each 0 to 255, in a wrapping 32-bit accumulator.
uint32_t QornChecksum(const BYTE* data, size_t size);

class IqpStorage;
class IqpLoader;

// Reads the chunk of an entry at construction; the data is kept only when the chunk header
// repeats the entry, every byte was read and the checksum matches.
class CqpChunkLoader {
public:
    CqpChunkLoader(IqpLoader* loader, const QornChunkEntry& entry);
    CqpChunkLoader(const CqpChunkLoader&) = delete;
    CqpChunkLoader& operator=(const CqpChunkLoader&) = delete;
    virtual ~CqpChunkLoader();

    bool IsValid() const { return m_pData != nullptr; }
    const BYTE* Data() const { return m_pData; }
    uint32_t Size() const { return m_pData ? m_entry.dataSize : 0; }
    const QornChunkEntry& Entry() const { return m_entry; }
    // Hands the verified data over (a block of the C heap the caller frees); the loader keeps none.
    BYTE* Detach() {
        BYTE* data = m_pData;
        m_pData = nullptr;
        return data;
    }

private:
    IqpLoader* m_pLoader;
    QornChunkEntry m_entry;
    BYTE* m_pData = nullptr;
};

// Bounded reading of chunk data. Every read answers false, and moves nothing, when it would pass
// the end of the data.
class CqpChunkCursor {
public:
    CqpChunkCursor(const BYTE* data, uint32_t size) : m_pData(data), m_size(size) {}

    // The sub-header at the cursor: its second word is its own size, which must be at least
    // minimum and lie within the data. The first take bytes (take <= minimum) are copied to out;
    // the cursor ends after the whole sub-header.
    bool ReadSubHeader(uint32_t minimum, void* out, uint32_t take);
    bool ReadU32(uint32_t& value);
    // A NUL-ended text at the cursor; false when its NUL is not within the data.
    bool ReadText(const char*& text);
    bool Skip(uint32_t bytes);
    const BYTE* Here() const { return m_pData + m_pos; }
    uint32_t Remaining() const { return m_size - m_pos; }
    uint32_t Position() const { return m_pos; }

private:
    const BYTE* m_pData;
    uint32_t m_size;
    uint32_t m_pos = 0;
};

} // namespace persistence
