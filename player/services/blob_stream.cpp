#include "player/services/blob_stream.h"

#include "platform/win32/resources.h"

#include <algorithm>
#include <cstring>

namespace player {

CSimpleBlobStream::CSimpleBlobStream(BYTE* data, ULONG size, bool ownsData)
    : data_(data), size_(data ? size : 0), ownsData_(ownsData) {}

CSimpleBlobStream::~CSimpleBlobStream() {
    if (ownsData_) delete[] data_;
}

HRESULT CSimpleBlobStream::OpenResource(HMODULE module, const char* name, IStream** stream) {
    if (!stream) return E_POINTER;
    *stream = nullptr;
    if (!name) return E_INVALIDARG;
    HRSRC found = FindResourceA(module, name, "IMAGE");
    if (!found) found = FindResourceA(module, name, RT_HTML);
    if (!found) return E_FAIL;
    HGLOBAL loaded = LoadResource(module, found);
    void* bytes = loaded ? LockResource(loaded) : nullptr;
    const DWORD size = SizeofResource(module, found);
    if (!bytes) return E_FAIL;
    *stream = new CSimpleBlobStream(static_cast<BYTE*>(bytes), size, false);
    return S_OK;
}

HRESULT CSimpleBlobStream::Read(void* buffer, ULONG count, ULONG* read) {
    const ULONG n = std::min(count, size_ - position_);
    if (n > 0) {
        if (!buffer) return STG_E_INVALIDPOINTER;
        std::memcpy(buffer, data_ + position_, n);
    }
    position_ += n;
    if (read) *read = n;
    return S_OK;
}

HRESULT CSimpleBlobStream::Write(const void*, ULONG, ULONG* written) {
    if (written) *written = 0;
    return S_OK;
}

HRESULT CSimpleBlobStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) {
    // The low 32 bits of the offset, as the stream is at most 4 GiB.
    const auto offset = static_cast<ULONG>(static_cast<ULONGLONG>(move.QuadPart) & 0xFFFFFFFFu);
    ULONG base = 0;
    if (origin == STREAM_SEEK_CUR)
        base = position_;
    else if (origin == STREAM_SEEK_END)
        base = size_;
    const ULONG target = base + offset; // wraps like the 32-bit arithmetic of the offset
    if (target > size_) return E_FAIL;
    position_ = target;
    if (position) position->QuadPart = position_;
    return S_OK;
}

HRESULT CSimpleBlobStream::SetSize(ULARGE_INTEGER) {
    return S_OK;
}
HRESULT CSimpleBlobStream::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) {
    return S_OK;
}
HRESULT CSimpleBlobStream::Commit(DWORD) {
    return S_OK;
}
HRESULT CSimpleBlobStream::Revert() {
    return S_OK;
}
HRESULT CSimpleBlobStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
    return S_OK;
}
HRESULT CSimpleBlobStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
    return S_OK;
}

HRESULT CSimpleBlobStream::Stat(STATSTG* stat, DWORD) {
    if (!stat) return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    stat->type = STGTY_LOCKBYTES;
    stat->cbSize.QuadPart = size_;
    return S_OK;
}

HRESULT CSimpleBlobStream::Clone(IStream** stream) {
    if (stream) *stream = nullptr;
    return E_FAIL;
}

} // namespace player
