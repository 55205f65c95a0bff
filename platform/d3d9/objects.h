// Internal to the Direct3D 9 layer and its drawing back ends: the objects a device creates.
//
// Every object keeps two counts. The external count is the COM count callers see; while it is
// above zero the object holds one reference on its device, as on Windows. The internal count is
// held by the device's bindings (a texture set on a stage, a stream source, a render target), so
// that a resource released by the caller but still bound stays alive until it is unbound.
#pragma once

#include "platform/com/object.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/formats.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::d3d9 {

class Device;
class Texture;

// The bytes of a surface or a buffer, zeros at first. They come from calloc, which hands large
// blocks out as fresh pages the system zeroes on first touch: a back buffer that is never drawn
// costs no memory, and a buffer that is filled at once is not cleared first.
class ZeroedBytes {
public:
    explicit ZeroedBytes(size_t size)
        : size_(size), data_(size ? static_cast<BYTE*>(std::calloc(size, 1)) : nullptr) {
        if (size && !data_) throw std::bad_alloc();
    }
    ~ZeroedBytes() { std::free(data_); }
    ZeroedBytes(const ZeroedBytes&) = delete;
    ZeroedBytes& operator=(const ZeroedBytes&) = delete;
    BYTE* data() { return data_; }
    const BYTE* data() const { return data_; }
    size_t size() const { return size_; }

private:
    size_t size_;
    BYTE* data_;
};

class DeviceChild {
public:
    DeviceChild(Device* device, bool ownedByDevice);
    DeviceChild(const DeviceChild&) = delete;
    DeviceChild& operator=(const DeviceChild&) = delete;

    ULONG AddRefExternal();
    ULONG ReleaseExternal();
    void AddRefInternal();
    void ReleaseInternal();
    ULONG ExternalCount() const { return external_.load(); }
    Device* device() const { return device_; }
    // Whether this object, while the caller holds it, makes Reset fail.
    virtual bool BlocksReset() const { return false; }

protected:
    virtual ~DeviceChild();
    friend class Device;

private:
    std::atomic<ULONG> external_{0};
    std::atomic<ULONG> internal_{0};
    Device* device_;
    bool ownedByDevice_; // implicit swap-chain surfaces: the device deletes them
};

// CPU storage and lock state of one surface (a texture level, a render target, a depth-stencil
// surface, an off-screen plain surface or a back buffer).
class Surface final : public com::Implements<IDirect3DSurface9>, public DeviceChild {
public:
    enum class Kind {
        TextureLevel,
        RenderTarget,
        DepthStencil,
        OffscreenPlain,
        BackBuffer,
        AutoDepthStencil
    };

    // Standalone surfaces; implicit ones (back buffer, automatic depth-stencil) belong to the device.
    Surface(Device* device, Kind kind, const D3DSURFACE_DESC& desc, bool lockable);
    // A level of a texture: lifetime and counts are the texture's.
    Surface(Texture* container, UINT level, const D3DSURFACE_DESC& desc, bool lockable);

    // IUnknown
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IDirect3DResource9
    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** ppDevice) override;
    DWORD STDMETHODCALLTYPE SetPriority(DWORD priority) override;
    DWORD STDMETHODCALLTYPE GetPriority() override;
    void STDMETHODCALLTYPE PreLoad() override {}
    D3DRESOURCETYPE STDMETHODCALLTYPE GetType() override { return D3DRTYPE_SURFACE; }
    // IDirect3DSurface9
    HRESULT STDMETHODCALLTYPE GetContainer(REFIID riid, void** ppContainer) override;
    HRESULT STDMETHODCALLTYPE GetDesc(D3DSURFACE_DESC* pDesc) override;
    HRESULT STDMETHODCALLTYPE LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
    HRESULT STDMETHODCALLTYPE UnlockRect() override;

    bool BlocksReset() const override;

    // Internal references go to the container for texture levels.
    void BindInternal();
    void UnbindInternal();

    Kind kind() const { return kind_; }
    const D3DSURFACE_DESC& desc() const { return desc_; }
    const FormatInfo& format() const { return *format_; }
    UINT pitch() const { return pitch_; }
    BYTE* bytes() { return bytes_.data(); }
    const BYTE* bytes() const { return bytes_.data(); }
    size_t byteSize() const { return bytes_.size(); }
    bool locked() const { return locked_; }
    Texture* container() const { return container_; }
    UINT level() const { return level_; }
    Device* owner() const;
    // Byte address of pixel (x, y); for block formats x and y must be block-aligned.
    BYTE* PixelAt(UINT x, UINT y);

private:
    ~Surface() override = default;
    friend class Texture;
    friend class Device;

    Kind kind_;
    D3DSURFACE_DESC desc_;
    const FormatInfo* format_;
    UINT pitch_;
    ZeroedBytes bytes_;
    bool lockable_;
    bool locked_ = false;
    bool lockedReadOnly_ = false;
    RECT lockedRect_{};
    Texture* container_ = nullptr;
    UINT level_ = 0;
    DWORD priority_ = 0;
};

class Texture final : public com::Implements<IDirect3DTexture9>, public DeviceChild {
public:
    // levels: the resolved level count (1 for automatic mip generation).
    Texture(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
            D3DPOOL pool);

    ULONG STDMETHODCALLTYPE AddRef() override { return AddRefExternal(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleaseExternal(); }
    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** ppDevice) override;
    DWORD STDMETHODCALLTYPE SetPriority(DWORD priority) override;
    DWORD STDMETHODCALLTYPE GetPriority() override;
    void STDMETHODCALLTYPE PreLoad() override {}
    D3DRESOURCETYPE STDMETHODCALLTYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD STDMETHODCALLTYPE SetLOD(DWORD lod) override;
    DWORD STDMETHODCALLTYPE GetLOD() override;
    DWORD STDMETHODCALLTYPE GetLevelCount() override;
    HRESULT STDMETHODCALLTYPE SetAutoGenFilterType(D3DTEXTUREFILTERTYPE FilterType) override;
    D3DTEXTUREFILTERTYPE STDMETHODCALLTYPE GetAutoGenFilterType() override;
    void STDMETHODCALLTYPE GenerateMipSubLevels() override;
    HRESULT STDMETHODCALLTYPE GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override;
    HRESULT STDMETHODCALLTYPE GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) override;
    HRESULT STDMETHODCALLTYPE LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect,
                                       DWORD Flags) override;
    HRESULT STDMETHODCALLTYPE UnlockRect(UINT Level) override;
    HRESULT STDMETHODCALLTYPE AddDirtyRect(const RECT* pDirtyRect) override;

    bool BlocksReset() const override { return pool_ == D3DPOOL_DEFAULT && ExternalCount() > 0; }

    D3DPOOL pool() const { return pool_; }
    DWORD usage() const { return usage_; }
    D3DFORMAT format() const { return format_; }
    UINT levelCount() const { return static_cast<UINT>(levels_.size()); }
    Surface* level(UINT i) const { return levels_[i]; }
    bool dirty() const { return dirty_; }
    void MarkDirty() { dirty_ = true; }

private:
    ~Texture() override;

    D3DPOOL pool_;
    DWORD usage_;
    D3DFORMAT format_;
    std::vector<Surface*> levels_;
    DWORD lod_ = 0;
    DWORD priority_ = 0;
    D3DTEXTUREFILTERTYPE autoGenFilter_ = D3DTEXF_LINEAR;
    bool dirty_ = true;
};

// Vertex and index buffers share their storage and lock rules.
class BufferStorage {
public:
    BufferStorage(UINT size, DWORD usage, D3DPOOL pool) : bytes_(size), usage_(usage), pool_(pool) {}
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();
    BYTE* bytes() { return bytes_.data(); }
    const BYTE* bytes() const { return bytes_.data(); }
    UINT size() const { return static_cast<UINT>(bytes_.size()); }
    UINT lockCount() const { return locks_; }
    // Counts the locks that may write: what was read from the bytes before stays true while it
    // is unchanged and no lock is open.
    uint64_t version() const { return version_; }
    // The byte range written through locks since the last call, for a back end's upload; a
    // buffer starts dirty as a whole. False when nothing changed.
    bool TakeDirtyRange(UINT& begin, UINT& end);

    ZeroedBytes bytes_;
    DWORD usage_;
    D3DPOOL pool_;
    UINT locks_ = 0;
    uint64_t version_ = 0;
    UINT dirtyBegin_ = 0;
    UINT dirtyEnd_ = static_cast<UINT>(bytes_.size());
};

class VertexBuffer final : public com::Implements<IDirect3DVertexBuffer9>, public DeviceChild {
public:
    VertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);

    ULONG STDMETHODCALLTYPE AddRef() override { return AddRefExternal(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleaseExternal(); }
    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** ppDevice) override;
    DWORD STDMETHODCALLTYPE SetPriority(DWORD priority) override;
    DWORD STDMETHODCALLTYPE GetPriority() override { return priority_; }
    void STDMETHODCALLTYPE PreLoad() override {}
    D3DRESOURCETYPE STDMETHODCALLTYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT STDMETHODCALLTYPE Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override;
    HRESULT STDMETHODCALLTYPE Unlock() override;
    HRESULT STDMETHODCALLTYPE GetDesc(D3DVERTEXBUFFER_DESC* pDesc) override;

    bool BlocksReset() const override { return storage_.pool_ == D3DPOOL_DEFAULT && ExternalCount() > 0; }
    const BufferStorage& storage() const { return storage_; }
    BufferStorage& storage() { return storage_; }
    DWORD fvf() const { return fvf_; }

private:
    ~VertexBuffer() override = default;
    BufferStorage storage_;
    DWORD fvf_;
    DWORD priority_ = 0;
};

class IndexBuffer final : public com::Implements<IDirect3DIndexBuffer9>, public DeviceChild {
public:
    IndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);

    ULONG STDMETHODCALLTYPE AddRef() override { return AddRefExternal(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleaseExternal(); }
    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** ppDevice) override;
    DWORD STDMETHODCALLTYPE SetPriority(DWORD priority) override;
    DWORD STDMETHODCALLTYPE GetPriority() override { return priority_; }
    void STDMETHODCALLTYPE PreLoad() override {}
    D3DRESOURCETYPE STDMETHODCALLTYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT STDMETHODCALLTYPE Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override;
    HRESULT STDMETHODCALLTYPE Unlock() override;
    HRESULT STDMETHODCALLTYPE GetDesc(D3DINDEXBUFFER_DESC* pDesc) override;

    bool BlocksReset() const override { return storage_.pool_ == D3DPOOL_DEFAULT && ExternalCount() > 0; }
    const BufferStorage& storage() const { return storage_; }
    BufferStorage& storage() { return storage_; }
    D3DFORMAT format() const { return format_; }
    UINT indexSize() const { return format_ == D3DFMT_INDEX32 ? 4 : 2; }
    // Index i, read little-endian.
    DWORD IndexAt(UINT i) const;
    // The lowest and highest of `count` (> 0) indices from `start`, which must lie in the buffer.
    // Kept per range until the buffer is written, so that drawing the same sections frame after
    // frame does not read their indices again.
    void IndexRange(UINT start, UINT count, DWORD& lowest, DWORD& highest) const;

private:
    ~IndexBuffer() override = default;
    // Lowest and highest index by (start << 32 | count), for the contents of `rangesVersion_`.
    mutable std::unordered_map<uint64_t, std::pair<DWORD, DWORD>> ranges_;
    mutable uint64_t rangesVersion_ = UINT64_MAX;
    BufferStorage storage_;
    D3DFORMAT format_;
    DWORD priority_ = 0;
};

class VertexDeclaration final : public com::Implements<IDirect3DVertexDeclaration9>, public DeviceChild {
public:
    // elements: without the end marker.
    VertexDeclaration(Device* device, std::vector<D3DVERTEXELEMENT9> elements);

    ULONG STDMETHODCALLTYPE AddRef() override { return AddRefExternal(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleaseExternal(); }
    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** ppDevice) override;
    HRESULT STDMETHODCALLTYPE GetDeclaration(D3DVERTEXELEMENT9* pElement, UINT* pNumElements) override;

    const std::vector<D3DVERTEXELEMENT9>& elements() const { return elements_; }
    DWORD fvf() const { return fvf_; }
    UINT StreamSize(DWORD stream) const;

private:
    ~VertexDeclaration() override = default;
    std::vector<D3DVERTEXELEMENT9> elements_;
    DWORD fvf_;
};

// The implementation behind an interface pointer that this layer created; null for foreign
// objects (which the device refuses).
Surface* AsSurface(IDirect3DSurface9* surface);
Texture* AsTexture(IDirect3DBaseTexture9* texture);
VertexBuffer* AsVertexBuffer(IDirect3DVertexBuffer9* buffer);
IndexBuffer* AsIndexBuffer(IDirect3DIndexBuffer9* buffer);
VertexDeclaration* AsDeclaration(IDirect3DVertexDeclaration9* declaration);

} // namespace platform::d3d9
