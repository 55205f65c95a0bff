// Two small IStream objects over memory through which GDI+ reads and writes images, and the image
// re-encoder built on them.
#pragma once

#include "platform/com/object.h"
#include "platform/com/stream.h"
#include "platform/gdiplus/gdiplus.h"

class Texture_;

// Reads a block of bytes in place. Writes are ignored.
class CSimpleBlobStream final : public platform::com::Implements<IStream> {
public:
    // The bytes are not copied; with ownsData the last Release deletes them (a new[] buffer).
    CSimpleBlobStream(const BYTE* data, DWORD size, BYTE ownsData);

    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE Write(const void* bytes, ULONG count, ULONG* written) override;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* position) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override;
    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Revert() override;
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override;
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override;
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream** clone) override;

    DWORD position() const { return position_; }

private:
    ~CSimpleBlobStream() = default;

    const BYTE* data_;
    DWORD size_;
    DWORD position_ = 0;
    platform::com::RefCount refCount_;
    BYTE ownsData_;
};

// Collects written bytes. Reads give nothing.
class CWriteBlobStream final : public platform::com::Implements<IStream> {
public:
    CWriteBlobStream() = default;

    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE Write(const void* bytes, ULONG count, ULONG* written) override;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* position) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override;
    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Revert() override;
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override;
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override;
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream** clone) override;

    // The bytes written so far (null while empty) and their number.
    const BYTE* data() const { return data_; }
    DWORD length() const { return length_; }
    DWORD position() const { return position_; }
    // Hands the buffer (new[]) to the caller; the stream is empty afterwards.
    BYTE* Detach();

private:
    ~CWriteBlobStream() { delete[] data_; }

    BYTE* data_ = nullptr;
    DWORD length_ = 0;
    DWORD position_ = 0; // only Seek moves it
    platform::com::RefCount refCount_;
    DWORD capacity_ = 0; // bytes allocated; grows geometrically so that many small writes stay linear
};

// Saves the bitmap with the encoder at one EncoderQuality value. True with a new[] buffer (freed
// with delete[] or FreeBuffer) and its size when bytes were written; else null and 0 (a GDI+
// failure is the bitmap's last status).
bool EncodeImageToMemory(const CLSID& encoder, LONG quality, Gdiplus::Bitmap* bitmap, BYTE** data,
                         DWORD* size);

// Turns image file bytes, or without them the texture's image, into bytes of the encoder's format.
// True when bytes came out; the outputs are null and 0 otherwise.
bool ReencodeImage(const BYTE* image, DWORD imageSize, Texture_* texture, const CLSID& encoder, LONG quality,
                   BYTE** data, DWORD* size);
