// Bases of the layer's IStream objects: the members they all answer alike.
#pragma once

#include "platform/com/object.h"
#include "platform/com/stream.h"

namespace platform::com {

// A stream in direct mode without region locks: Commit and Revert have nothing to do, and a lock
// is refused as a stream that offers none refuses it.
template <class Base = Object<IStream>> class DirectStream : public Base {
public:
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
};

// A direct stream that is only read: writing and resizing are denied, copying out and clones are
// not offered.
template <class Base = Object<IStream>> class ReadOnlyStream : public DirectStream<Base> {
public:
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG* written) override {
        if (written) *written = 0;
        return STG_E_ACCESSDENIED;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
};

} // namespace platform::com
