// IStream over a global memory block, shared by the stream and its clones.
#include "platform/com/stream.h"

#include "platform/base/entry_guard.h"
#include "platform/com/hglobal_internal.h"
#include "platform/com/object.h"
#include "platform/com/stream_internal.h"
#include "platform/com/stream_object.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

using platform::com::detail::GlobalBlockData;
using platform::com::detail::GlobalBlockResize;

// HGLOBAL streams keep 32-bit sizes and positions, as the platform's do.
constexpr ULONGLONG kMaxStreamSize = 0xFFFFFFFFull;

// The state a stream and its clones hold in common through a shared_ptr. The mutex guards the
// size, the bytes of the block and the position of each stream; the handle is set before the first
// stream exists and does not change afterwards.
struct Shared {
    std::mutex mutex;
    HGLOBAL handle = nullptr;
    ULONGLONG size = 0;
    bool deleteOnRelease = false;
    ~Shared() {
        // Runs when the last stream sharing the block lets go, so releasing the original while a
        // clone lives frees nothing.
        if (deleteOnRelease) GlobalFree(handle);
    }
};

class HGlobalStream final : public platform::com::DirectStream<> {
public:
    HGlobalStream(std::shared_ptr<Shared> shared, ULONGLONG position)
        : shared_(std::move(shared)), position_(position) {}

    // Takes no lock because the handle is fixed before a stream is built, and a resize goes
    // through that same handle.
    HGLOBAL Handle() const { return shared_->handle; }

    // A read at or past the end succeeds with a count of 0, and a short read also returns S_OK, so
    // callers must look at the count. With size 10, position 8 and cb 5, n is 2 and the position
    // becomes 10.
    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override {
        if (pcbRead) *pcbRead = 0;
        if (!pv && cb) return STG_E_INVALIDPOINTER;
        std::lock_guard lock(shared_->mutex);
        ULONG n = 0;
        if (position_ < shared_->size) {
            n = static_cast<ULONG>(std::min<ULONGLONG>(cb, shared_->size - position_));
            SIZE_T blockSize;
            BYTE* data = GlobalBlockData(shared_->handle, &blockSize);
            // The holder of the handle can resize the block behind the stream's back, so the
            // recorded size is checked against the real one before copying.
            if (!data || position_ + n > blockSize) return STG_E_READFAULT;
            std::memcpy(pv, data + position_, n);
            position_ += n;
        }
        if (pcbRead) *pcbRead = n;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
        if (pcbWritten) *pcbWritten = 0;
        if (!pv && cb) return STG_E_INVALIDPOINTER;
        // An empty write leaves before the growth step, so it does not extend the stream even when
        // the position lies past the end.
        if (cb == 0) return S_OK;
        std::lock_guard lock(shared_->mutex);
        // Computed in 64 bits: the position is at most kMaxStreamSize and cb is a ULONG, so the
        // sum cannot wrap before the limit check.
        const ULONGLONG end = position_ + cb;
        if (end > kMaxStreamSize) return STG_E_MEDIUMFULL;
        if (end > shared_->size) {
            if (!EnsureBlock(end)) return STG_E_MEDIUMFULL;
            shared_->size = end;
        }
        // The data pointer is fetched only after any growth, since resizing may move the block.
        SIZE_T blockSize;
        BYTE* data = GlobalBlockData(shared_->handle, &blockSize);
        if (!data || end > blockSize) return STG_E_WRITEFAULT;
        std::memcpy(data + position_, pv, cb);
        position_ = end;
        if (pcbWritten) *pcbWritten = cb;
        return S_OK;
    }

    // The lock covers both the shared size and this stream's position. A refused seek changes
    // neither the position nor newPosition. Going past the end is allowed up to the limit and does
    // not grow the stream: only a later Write or SetSize does.
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
        std::lock_guard lock(shared_->mutex);
        ULONGLONG target = 0;
        const HRESULT hr = platform::com::detail::SeekTarget(move, origin, position_, shared_->size,
                                                             kMaxStreamSize, &target);
        if (FAILED(hr)) return hr;
        position_ = target;
        if (newPosition) newPosition->QuadPart = position_;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER newSize) override {
        if (newSize.QuadPart > kMaxStreamSize) return STG_E_MEDIUMFULL;
        std::lock_guard lock(shared_->mutex);
        // The block is resized first and the size recorded only on success, so a failure keeps the
        // old size. Positions are left alone, and one that now lies past the end simply reads 0
        // bytes.
        if (!GlobalBlockResize(shared_->handle, static_cast<SIZE_T>(newSize.QuadPart)))
            return STG_E_MEDIUMFULL;
        shared_->size = newSize.QuadPart;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                     ULARGE_INTEGER* pcbWritten) override {
        if (pcbRead) pcbRead->QuadPart = 0;
        if (pcbWritten) pcbWritten->QuadPart = 0;
        if (!target) return STG_E_INVALIDPOINTER;
        ULONGLONG read = 0, written = 0;
        BYTE buffer[16384];
        HRESULT hr = S_OK;
        // No lock is held across the loop: Read takes it for itself, and the target may be a clone
        // using the same non-recursive mutex, which would deadlock. A request for 40000 bytes
        // moves 16384, 16384 and 7232; a larger cb than the stream holds ends at the first empty
        // read.
        while (read < cb.QuadPart) {
            ULONG got = 0;
            hr = Read(buffer, static_cast<ULONG>(std::min<ULONGLONG>(sizeof buffer, cb.QuadPart - read)),
                      &got);
            if (FAILED(hr) || got == 0) break;
            read += got;
            ULONG put = 0;
            hr = target->Write(buffer, got, &put);
            written += put;
            if (FAILED(hr)) break;
        }
        if (pcbRead) pcbRead->QuadPart = read;
        if (pcbWritten) pcbWritten->QuadPart = written;
        return FAILED(hr) ? hr : S_OK;
    }

    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
        if (!stat) return STG_E_INVALIDPOINTER;
        // Zeroing leaves the name null whatever the flags ask, so the caller has no string to
        // free.
        std::memset(stat, 0, sizeof *stat);
        std::lock_guard lock(shared_->mutex);
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = shared_->size;
        stat->grfMode = STGM_READWRITE;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Clone(IStream** out) override {
        if (!out) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        return platform::GuardEntry([&] {
            // The position is guarded by the shared mutex, so it is read under it. The clone
            // starts there and then moves independently, while writes and size changes show in
            // both streams.
            std::lock_guard lock(shared_->mutex);
            *out = new HGlobalStream(shared_, position_);
            return S_OK;
        });
    }

private:
    ~HGlobalStream() override = default;

    // Call with the mutex held. The block may already be larger than the stream, in which case
    // nothing is reallocated; this never shrinks it.
    bool EnsureBlock(ULONGLONG bytes) {
        SIZE_T blockSize;
        GlobalBlockData(shared_->handle, &blockSize);
        return bytes <= blockSize || GlobalBlockResize(shared_->handle, static_cast<SIZE_T>(bytes));
    }

    std::shared_ptr<Shared> shared_;
    ULONGLONG position_;
};

} // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, LPSTREAM* ppstm) {
    if (!ppstm) return E_INVALIDARG;
    *ppstm = nullptr;
    return platform::GuardEntry([&] {
        auto shared = std::make_shared<Shared>();
        if (hGlobal) {
            SIZE_T size;
            // A null data pointer alone does not condemn the handle; it is refused only when
            // GlobalFlags also calls it invalid.
            if (!GlobalBlockData(hGlobal, &size) && GlobalFlags(hGlobal) == GMEM_INVALID_HANDLE)
                return E_INVALIDARG;
            shared->handle = hGlobal;
            shared->size = size;
        } else {
            // Starts as an empty movable block that the first write enlarges.
            shared->handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, 0);
            if (!shared->handle) return E_OUTOFMEMORY;
            shared->deleteOnRelease = true; // a stream that cannot be made gives its own block back
        }
        // From here fDeleteOnRelease decides for a block allocated above too: with FALSE the
        // caller must fetch the handle with GetHGlobalFromStream and free it.
        auto* stream = new HGlobalStream(shared, 0);
        // The caller's block stays the caller's until the stream exists.
        shared->deleteOnRelease = fDeleteOnRelease != FALSE;
        *ppstm = stream;
        return S_OK;
    });
}

HRESULT GetHGlobalFromStream(IStream* pstm, HGLOBAL* phglobal) {
    if (!phglobal) return E_INVALIDARG;
    *phglobal = nullptr;
    // The cast yields null both for a null pstm and for any other IStream implementation, so both
    // give E_INVALIDARG. The handle returned is not a copy and stays under the stream's delete
    // rule.
    auto* stream = dynamic_cast<HGlobalStream*>(pstm);
    if (!stream) return E_INVALIDARG;
    *phglobal = stream->Handle();
    return S_OK;
}
