// An IStream over one memory block, or over one resource of the module.
#pragma once

#include "platform/com/object.h"
#include "platform/com/stream.h"

namespace player {

class CSimpleBlobStream final : public platform::com::Object<IStream> {
public:
    // ownsData: the block (allocated with new[]) is freed with the stream.
    CSimpleBlobStream(BYTE* data, ULONG size, bool ownsData);
    // A stream over the resource `name` of type "IMAGE", else of type HTML, in `module` (not
    // owned); E_FAIL when there is none.
    static HRESULT OpenResource(HMODULE module, const char* name, IStream** stream);

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE Write(const void* buffer, ULONG count, ULONG* written) override;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override;
    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Revert() override;
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override;
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override;
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream** stream) override;

private:
    ~CSimpleBlobStream() override;
    BYTE* data_;
    ULONG size_;
    ULONG position_ = 0;
    bool ownsData_;
};

} // namespace player
