// IStream over bytes the caller keeps: nothing is copied, and nothing can be written.
#include "platform/com/stream.h"

#include "platform/com/object.h"
#include "platform/com/stream_object.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

// Holds no lock, so a stream used from several threads needs outside serialization.
class MemoryReadStream final : public platform::com::ReadOnlyStream<> {
public:
    MemoryReadStream(const BYTE* data, size_t size) : data_(data), size_(size) {}

    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* read) override {
        if (!pv && cb) return STG_E_INVALIDPOINTER;
        // A seek may leave the position past the end; the test keeps the unsigned subtraction from
        // wrapping and makes such reads empty.
        const uint64_t left = position_ < size_ ? size_ - position_ : 0;
        const ULONG n = static_cast<ULONG>(cb < left ? cb : left);
        // An empty stream may have a null data pointer, so nothing is copied for zero bytes.
        if (n) std::memcpy(pv, data_ + position_, n);
        position_ += n;
        if (read) *read = n;
        // A short read is reported as S_FALSE: with size 10, position 8 and cb 5, two bytes are
        // copied and S_FALSE returned.
        return n < cb ? S_FALSE : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
        int64_t base = 0;
        if (origin == STREAM_SEEK_CUR)
            base = static_cast<int64_t>(position_);
        else if (origin == STREAM_SEEK_END)
            base = static_cast<int64_t>(size_);
        else if (origin != STREAM_SEEK_SET)
            return STG_E_INVALIDFUNCTION;
        const int64_t target = base + move.QuadPart;
        if (target < 0) return STG_E_INVALIDFUNCTION;
        position_ = static_cast<uint64_t>(target);
        if (newPosition) newPosition->QuadPart = position_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
        if (!stat) return STG_E_INVALIDPOINTER;
        // The zeroed grfMode equals STGM_READ, which is right for this stream.
        std::memset(stat, 0, sizeof *stat);
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = size_;
        return S_OK;
    }

private:
    ~MemoryReadStream() override = default;
    // Borrowed: the bytes must outlive every reference to the stream.
    const BYTE* data_;
    uint64_t size_;
    uint64_t position_ = 0;
};

} // namespace

HRESULT CreateReadOnlyMemoryStream(const BYTE* data, size_t size, IStream** stream) {
    if (!stream) return E_POINTER;
    *stream = nullptr;
    // Null data is accepted with size 0 and gives an empty stream.
    if (!data && size) return E_INVALIDARG;
    *stream = new (std::nothrow) MemoryReadStream(data, size);
    return *stream ? S_OK : E_OUTOFMEMORY;
}
