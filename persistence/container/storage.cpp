/*
 * Passes storage calls on to one wrapped CFile, and gives memory files a block that is allocated,
 * grown and freed with malloc, realloc and free. Whether the file is deleted with its storage
 * depends on the ownership flag given at construction.
 */
#include "persistence/container/storage.h"

#include <cstdlib>

namespace persistence {

CqpStorageFile::~CqpStorageFile() {
    if (m_bOwnsFile) delete m_pFile;
    m_pFile = nullptr;
}

void CqpStorageFile::Close() {
    m_pFile->Close();
}

void CqpStorageFile::SeekToBegin() {
    m_pFile->SeekToBegin();
}

ULONGLONG CqpStorageFile::Seek(LONG offset, UINT origin) {
    return m_pFile->Seek(static_cast<LONGLONG>(offset), origin);
}

bool CqpStorageFile::Write(const void* data, UINT size) {
    m_pFile->Write(data, size);
    // CFile::Write reports failure by throwing, so reaching this line means that the bytes were
    // accepted.
    return true;
}

bool CqpStorageFile::Read(void* buffer, UINT size) {
    // Near the end CFile::Read returns fewer bytes than asked, which counts as failure.
    return m_pFile->Read(buffer, size) == size;
}

ULONGLONG CqpStorageFile::GetPosition() {
    return m_pFile->GetPosition();
}

ULONGLONG CqpStorageFile::GetLength() {
    return m_pFile->GetLength();
}

// The base destructor only knows its own Free; a block this file grew must go back to the C heap.
CqpMemFile::~CqpMemFile() {
    if (m_lpBuffer) Close();
}

void CqpMemFile::SetFilePath(LPCSTR path) {
    if (path == nullptr) AfxThrowInvalidArgException();
    m_strPath = path;
}

BYTE* CqpMemFile::Alloc(SIZE_T bytes) {
    return static_cast<BYTE*>(std::malloc(bytes));
}

BYTE* CqpMemFile::Realloc(BYTE* block, SIZE_T bytes) {
    return static_cast<BYTE*>(std::realloc(block, bytes));
}

void CqpMemFile::Free(BYTE* block) {
    std::free(block);
}

} // namespace persistence
