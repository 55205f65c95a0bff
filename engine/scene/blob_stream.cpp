// Memory streams for GDI+, and image re-encoding.
#include "engine/scene/blob_stream.h"

#include "engine/scene/texture.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The seek rule of both streams: the low 32 bits of the offset with 32-bit wrap-around; a target
// past the end leaves the position where it was.
HRESULT SeekWithin(DWORD size, DWORD& position, LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* out) {
    const auto move = static_cast<DWORD>(offset.QuadPart);
    DWORD target = 0;
    switch (origin) {
    case STREAM_SEEK_SET:
        target = move;
        break;
    case STREAM_SEEK_CUR:
        target = position + move;
        break;
    case STREAM_SEEK_END:
        target = size + move;
        break;
    default:
        target = 0;
        break;
    }
    const bool inside = target <= size;
    if (inside) position = target;
    if (out) out->QuadPart = position;
    return inside ? S_OK : E_FAIL;
}

void StatOf(DWORD size, STATSTG* stat) {
    *stat = STATSTG{};
    stat->type = STGTY_LOCKBYTES;
    stat->cbSize.QuadPart = size;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CSimpleBlobStream

CSimpleBlobStream::CSimpleBlobStream(const BYTE* data, DWORD size, BYTE ownsData)
    : data_(data), size_(size), ownsData_(ownsData) {}

ULONG CSimpleBlobStream::AddRef() {
    return refCount_.AddRef();
}

ULONG CSimpleBlobStream::Release() {
    const ULONG left = refCount_.Release();
    if (left > 0) return left;
    if (ownsData_) delete[] data_;
    delete this;
    return 0;
}

HRESULT CSimpleBlobStream::Read(void* buffer, ULONG count, ULONG* read) {
    if (!buffer) return E_INVALIDARG;
    const DWORD n = std::min<DWORD>(count, size_ - std::min(position_, size_));
    if (n) std::memcpy(buffer, data_ + position_, n);
    position_ += n;
    if (read) *read = n;
    return S_OK;
}

HRESULT CSimpleBlobStream::Write(const void*, ULONG, ULONG* written) {
    if (written) *written = 0;
    return S_OK;
}

HRESULT CSimpleBlobStream::Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* position) {
    return SeekWithin(size_, position_, offset, origin, position);
}

HRESULT CSimpleBlobStream::SetSize(ULARGE_INTEGER) {
    return S_OK;
}

// Copies the bytes from the position on into the target, as a stream copy does.
HRESULT CSimpleBlobStream::CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                  ULARGE_INTEGER* written) {
    if (read) read->QuadPart = 0;
    if (written) written->QuadPart = 0;
    if (!target) return STG_E_INVALIDPOINTER;
    const DWORD available = size_ - std::min(position_, size_);
    const auto n = static_cast<DWORD>(std::min<uint64_t>(count.QuadPart, available));
    ULONG done = 0;
    const HRESULT hr = n ? target->Write(data_ + position_, n, &done) : S_OK;
    position_ += n;
    if (read) read->QuadPart = n;
    if (written) written->QuadPart = done;
    return hr;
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
    StatOf(size_, stat);
    return S_OK;
}

HRESULT CSimpleBlobStream::Clone(IStream** clone) {
    if (clone) *clone = nullptr;
    return E_FAIL;
}

// ---------------------------------------------------------------------------------------------
// CWriteBlobStream

ULONG CWriteBlobStream::AddRef() {
    return refCount_.AddRef();
}

ULONG CWriteBlobStream::Release() {
    const ULONG left = refCount_.Release();
    if (left == 0) delete this;
    return left;
}

HRESULT CWriteBlobStream::Read(void*, ULONG, ULONG* read) {
    if (read) *read = 0;
    return S_OK;
}

HRESULT CWriteBlobStream::Write(const void* bytes, ULONG count, ULONG* written) {
    if (written) *written = 0;
    if (count == 0) return S_OK;
    if (!bytes) return STG_E_INVALIDPOINTER;
    if (count > 0xFFFFFFFFu - length_) return STG_E_MEDIUMFULL;
    if (length_ + count > capacity_) {
        const uint64_t grown = std::max<uint64_t>(uint64_t{length_} + count, uint64_t{capacity_} * 2);
        const auto capacity = static_cast<DWORD>(std::min<uint64_t>(grown, 0xFFFFFFFFu));
        auto* buffer = new BYTE[capacity];
        if (length_) std::memcpy(buffer, data_, length_);
        delete[] data_;
        data_ = buffer;
        capacity_ = capacity;
    }
    std::memcpy(data_ + length_, bytes, count);
    length_ += count;
    if (written) *written = count;
    return S_OK;
}

HRESULT CWriteBlobStream::Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* position) {
    return SeekWithin(length_, position_, offset, origin, position);
}

HRESULT CWriteBlobStream::SetSize(ULARGE_INTEGER) {
    return S_OK;
}

// Reads give nothing, so nothing is copied.
HRESULT CWriteBlobStream::CopyTo(IStream* target, ULARGE_INTEGER, ULARGE_INTEGER* read,
                                 ULARGE_INTEGER* written) {
    if (read) read->QuadPart = 0;
    if (written) written->QuadPart = 0;
    return target ? S_OK : STG_E_INVALIDPOINTER;
}

HRESULT CWriteBlobStream::Commit(DWORD) {
    return S_OK;
}

HRESULT CWriteBlobStream::Revert() {
    return S_OK;
}

HRESULT CWriteBlobStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
    return S_OK;
}

HRESULT CWriteBlobStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
    return S_OK;
}

HRESULT CWriteBlobStream::Stat(STATSTG* stat, DWORD) {
    if (!stat) return STG_E_INVALIDPOINTER;
    StatOf(length_, stat);
    return S_OK;
}

HRESULT CWriteBlobStream::Clone(IStream** clone) {
    if (clone) *clone = nullptr;
    return E_FAIL;
}

BYTE* CWriteBlobStream::Detach() {
    BYTE* data = data_;
    data_ = nullptr;
    length_ = capacity_ = position_ = 0;
    return data;
}

// ---------------------------------------------------------------------------------------------
// Re-encoding

bool EncodeImageToMemory(const CLSID& encoder, LONG quality, Gdiplus::Bitmap* bitmap, BYTE** data,
                         DWORD* size) {
    if (data) *data = nullptr;
    if (size) *size = 0;
    if (!bitmap || !data || !size) return false;
    Gdiplus::EncoderParameters parameters{};
    parameters.Count = 1;
    parameters.Parameter[0].Guid = Gdiplus::EncoderQuality;
    parameters.Parameter[0].NumberOfValues = 1;
    parameters.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
    parameters.Parameter[0].Value = &quality;
    auto* stream = new CWriteBlobStream();
    // A save that failed half-way may have written part of an image: those bytes are not handed out.
    const bool saved = bitmap->Save(stream, &encoder, &parameters) == Gdiplus::Ok && stream->length() != 0;
    if (saved) {
        *size = stream->length();
        *data = stream->Detach();
    }
    stream->Release();
    return saved;
}

bool ReencodeImage(const BYTE* image, DWORD imageSize, Texture_* texture, const CLSID& encoder, LONG quality,
                   BYTE** data, DWORD* size) {
    if (data) *data = nullptr;
    if (size) *size = 0;
    if (!data || !size) return false;
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    if (image) {
        auto* stream = new CSimpleBlobStream(image, imageSize, 0);
        bitmap.reset(Gdiplus::Bitmap::FromStream(stream));
        stream->Release();
        if (bitmap && bitmap->GetLastStatus() != Gdiplus::Ok) bitmap.reset();
    } else if (texture) {
        Gdiplus::Bitmap* fromTexture = nullptr;
        if (SUCCEEDED(GetTextureBitmap(texture, &fromTexture))) bitmap.reset(fromTexture);
    }
    return bitmap && EncodeImageToMemory(encoder, quality, bitmap.get(), data, size);
}
