// ILockBytes over a global memory block.
#include "platform/base/entry_guard.h"
#include "platform/com/hglobal_internal.h"
#include "platform/com/object.h"
#include "platform/com/storage.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

using platform::com::detail::GlobalBlockData;
using platform::com::detail::GlobalBlockResize;

// Sizes and offsets stay 32-bit, as those of HGLOBAL streams do.
constexpr ULONGLONG kMaxSize = 0xFFFFFFFFull;

// {9D3C6B1A-52E8-4F07-A1B4-6E2F8C0D7A95}: answered only by our own lock bytes.
inline constexpr IID IID_HGlobalLockBytes{
    0x9D3C6B1A, 0x52E8, 0x4F07, {0xA1, 0xB4, 0x6E, 0x2F, 0x8C, 0x0D, 0x7A, 0x95}};

class HGlobalLockBytes final : public platform::com::Object<ILockBytes> {
public:
    HGlobalLockBytes(HGLOBAL handle, ULONGLONG size, bool deleteOnRelease)
        : handle_(handle), size_(size), deleteOnRelease_(deleteOnRelease) {}

    HGLOBAL Handle() const { return handle_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (ppv && riid == IID_HGlobalLockBytes) {
            AddRef();
            *ppv = this;
            return S_OK;
        }
        return Object::QueryInterface(riid, ppv);
    }

    HRESULT STDMETHODCALLTYPE ReadAt(ULARGE_INTEGER offset, void* pv, ULONG cb, ULONG* pcbRead) override {
        if (pcbRead) *pcbRead = 0;
        if (!pv && cb) return STG_E_INVALIDPOINTER;
        std::lock_guard lock(mutex_);
        if (offset.QuadPart >= size_ || cb == 0) return S_OK;
        const ULONG n = static_cast<ULONG>(std::min<ULONGLONG>(cb, size_ - offset.QuadPart));
        SIZE_T blockSize = 0;
        const BYTE* data = GlobalBlockData(handle_, &blockSize);
        if (!data || offset.QuadPart + n > blockSize) return STG_E_READFAULT;
        std::memcpy(pv, data + offset.QuadPart, n);
        if (pcbRead) *pcbRead = n;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE WriteAt(ULARGE_INTEGER offset, const void* pv, ULONG cb,
                                      ULONG* pcbWritten) override {
        if (pcbWritten) *pcbWritten = 0;
        if (!pv && cb) return STG_E_INVALIDPOINTER;
        if (cb == 0) return S_OK;
        std::lock_guard lock(mutex_);
        if (offset.QuadPart > kMaxSize || cb > kMaxSize - offset.QuadPart) return STG_E_MEDIUMFULL;
        const ULONGLONG end = offset.QuadPart + cb;
        if (end > size_ && !Resize(end)) return STG_E_MEDIUMFULL;
        SIZE_T blockSize = 0;
        BYTE* data = GlobalBlockData(handle_, &blockSize);
        if (!data || end > blockSize) return STG_E_WRITEFAULT;
        std::memcpy(data + offset.QuadPart, pv, cb);
        if (pcbWritten) *pcbWritten = cb;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Flush() override { return S_OK; }

    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER cb) override {
        if (cb.QuadPart > kMaxSize) return STG_E_MEDIUMFULL;
        std::lock_guard lock(mutex_);
        return Resize(cb.QuadPart) ? S_OK : STG_E_MEDIUMFULL;
    }

    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }

    HRESULT STDMETHODCALLTYPE Stat(STATSTG* st, DWORD) override {
        if (!st) return STG_E_INVALIDPOINTER;
        std::lock_guard lock(mutex_);
        *st = STATSTG{};
        st->type = STGTY_LOCKBYTES;
        st->cbSize.QuadPart = size_;
        return S_OK;
    }

private:
    ~HGlobalLockBytes() override {
        if (deleteOnRelease_) GlobalFree(handle_);
    }
    // Grows the block when needed (new bytes are zero) and sets the size; a smaller size keeps the
    // block, so that its tail is zeroed for a later growth.
    bool Resize(ULONGLONG bytes) {
        SIZE_T blockSize = 0;
        BYTE* data = GlobalBlockData(handle_, &blockSize);
        if (bytes > blockSize) {
            if (!GlobalBlockResize(handle_, static_cast<SIZE_T>(bytes))) return false;
        } else if (bytes < size_ && data) {
            std::memset(data + bytes, 0, static_cast<size_t>(size_ - bytes));
        }
        size_ = bytes;
        return true;
    }

    std::mutex mutex_;
    HGLOBAL handle_;
    ULONGLONG size_;
    bool deleteOnRelease_;
};

} // namespace

HRESULT CreateILockBytesOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, ILockBytes** pplkbyt) {
    if (!pplkbyt) return E_INVALIDARG;
    *pplkbyt = nullptr;
    return platform::GuardEntry([&] {
        HGLOBAL handle = hGlobal;
        SIZE_T size = 0;
        if (handle) {
            if (!GlobalBlockData(handle, &size) && GlobalFlags(handle) == GMEM_INVALID_HANDLE)
                return E_INVALIDARG;
        } else {
            handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, 0);
            if (!handle) return E_OUTOFMEMORY;
        }
        HGlobalLockBytes* bytes = nullptr;
        try {
            bytes = new HGlobalLockBytes(handle, size, fDeleteOnRelease != FALSE);
        } catch (...) {
            if (!hGlobal) GlobalFree(handle); // our own block goes back; the caller's stays theirs
            throw;
        }
        *pplkbyt = bytes;
        return S_OK;
    });
}

HRESULT GetHGlobalFromILockBytes(ILockBytes* plkbyt, HGLOBAL* phglobal) {
    if (!phglobal) return E_INVALIDARG;
    *phglobal = nullptr;
    void* own = nullptr;
    if (!plkbyt || FAILED(plkbyt->QueryInterface(IID_HGlobalLockBytes, &own))) return E_INVALIDARG;
    auto* bytes = static_cast<HGlobalLockBytes*>(own);
    *phglobal = bytes->Handle();
    bytes->Release();
    return S_OK;
}
