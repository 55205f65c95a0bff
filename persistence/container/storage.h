// Byte sources under a container loader: the loader only seeks and reads, so a container is read
// from a file object or from a block of memory alike.
#pragma once

#include "platform/mfc/file.h"

namespace persistence {

class IqpStorage {
public:
    virtual void Close() = 0;
    virtual void SeekToBegin() = 0;
    // origin: 0 from the start, 1 from the current position, 2 from the end.
    virtual ULONGLONG Seek(LONG offset, UINT origin) = 0;
    virtual bool Write(const void* data, UINT size) = 0;
    // True only when exactly size bytes were read.
    virtual bool Read(void* buffer, UINT size) = 0;
    virtual ULONGLONG GetPosition() = 0;
    virtual ULONGLONG GetLength() = 0;
    virtual ~IqpStorage() = default;
};

class CqpStorageFile : public IqpStorage {
public:
    CqpStorageFile(CFile* file, bool ownsFile) : m_pFile(file), m_bOwnsFile(ownsFile) {}
    CqpStorageFile(const CqpStorageFile&) = delete;
    CqpStorageFile& operator=(const CqpStorageFile&) = delete;
    ~CqpStorageFile() override;

    void Close() override;
    void SeekToBegin() override;
    ULONGLONG Seek(LONG offset, UINT origin) override;
    bool Write(const void* data, UINT size) override;
    bool Read(void* buffer, UINT size) override;
    ULONGLONG GetPosition() override;
    ULONGLONG GetLength() override;

protected:
    CFile* m_pFile;
    bool m_bOwnsFile;
};

// A memory file whose block lives on the C heap (malloc, realloc, free) and that keeps its path.
class CqpMemFile : public CMemFile {
public:
    explicit CqpMemFile(UINT growBytes = 1024) : CMemFile(growBytes) {}
    CqpMemFile(BYTE* block, UINT size, UINT growBytes) : CMemFile(block, size, growBytes) {}
    ~CqpMemFile() override;
    void SetFilePath(LPCSTR path) override;
    CString GetFilePath() const override { return m_strPath; }

protected:
    BYTE* Alloc(SIZE_T bytes) override;
    BYTE* Realloc(BYTE* block, SIZE_T bytes) override;
    void Free(BYTE* block) override;

private:
    CString m_strPath;
};

// A storage over the caller's block, which stays the caller's and must outlive the storage. With
// grow-by 0 it is a fixed view of the block.
class CqpStorageMem : public CqpStorageFile {
public:
    CqpStorageMem(BYTE* block, UINT size, UINT growBytes)
        : CqpStorageFile(new CqpMemFile(block, size, growBytes), true) {}
};

} // namespace persistence
