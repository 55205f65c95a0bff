/*
 * Implements the COM-visible resources of a Direct3D 9 device on top of bytes kept in CPU memory.
 * A lock first has the back end bring those bytes up to date, then hands out a pointer into them;
 * the matching unlock tells the back end that they may have changed, so its copy can follow.
 * Locking and unlocking run under the device's mutex. DeviceChild decides when an object dies,
 * from its two counts and the ownership flag, while texture levels pass their counts on to their
 * texture. Buffers also track a dirty byte range and a version, which serve uploads and the cached
 * index ranges.
 */
#include "platform/d3d9/objects.h"

#include "platform/base/entry_guard.h"
#include "platform/base/little_endian.h"
#include "platform/d3d9/device.h"
#include "platform/d3d9/vertex_format.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace platform::d3d9 {
namespace {

// Shared by the GetDevice methods. The reference added here belongs to the caller, who must
// release it.
HRESULT ReturnDevice(Device* device, IDirect3DDevice9** out) {
    if (!out) return D3DERR_INVALIDCALL;
    device->AddRef();
    *out = device;
    return D3D_OK;
}

// Rounds the row size up to a multiple of the alignment: a 10-byte row with alignment 4 gives 13 /
// 4 * 4 = 12. The lower bound of 1 keeps the division valid when the alignment is reported as
// zero.
UINT AlignedPitch(const FormatInfo& info, UINT width) {
    const UINT row = RowBytes(info, width);
    const UINT align = std::max(1u, PitchAlignment());
    return (row + align - 1) / align * align;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// DeviceChild

DeviceChild::DeviceChild(Device* device, bool ownedByDevice)
    : device_(device), ownedByDevice_(ownedByDevice) {
    device_->Register(this);
}

// Runs after the derived part is gone, so the back end can use the reference only to recognise the
// object, not to read its size or bytes. The device pointer must still be valid here.
DeviceChild::~DeviceChild() {
    device_->backend().ResourceDestroyed(*this);
    device_->Unregister(this);
}

ULONG DeviceChild::AddRefExternal() {
    const ULONG n = ++external_;
    // Only the step from 0 to 1 takes the device reference. It can happen more than once in an
    // object's life: a resource that only a binding keeps alive gets a new external reference when
    // it is handed out again.
    if (n == 1) device_->AddRef();
    return n;
}

// Dropping the last external reference deletes the object only if no binding holds it and the
// device does not own it. Otherwise it lives on, without its reference on the device.
ULONG DeviceChild::ReleaseExternal() {
    const ULONG n = --external_;
    if (n == 0) {
        // Copied to a local because the member is gone after the delete. The device is released
        // last, since the destructor still calls into it.
        Device* device = device_;
        const bool dead = !ownedByDevice_ && internal_.load() == 0;
        if (dead) delete this;
        device->Release(); // may destroy the device, which unbinds (and deletes) this object
    }
    return n;
}

void DeviceChild::AddRefInternal() {
    ++internal_;
}

// The counterpart for bindings: the object goes when the last one ends and the caller has already
// let go. The device is not released here, because internal references never took one on it.
void DeviceChild::ReleaseInternal() {
    if (--internal_ == 0 && external_.load() == 0 && !ownedByDevice_) delete this;
}

// ---------------------------------------------------------------------------------------------
// Surface

Surface::Surface(Device* device, Kind kind, const D3DSURFACE_DESC& desc, bool lockable)
    : DeviceChild(device, kind == Kind::BackBuffer || kind == Kind::AutoDepthStencil), kind_(kind),
      desc_(desc), format_(FindFormat(desc.Format)), pitch_(AlignedPitch(*format_, desc.Width)),
      bytes_(static_cast<size_t>(pitch_) * RowCount(*format_, desc.Height)),
      lockable_(lockable && desc.MultiSampleType == D3DMULTISAMPLE_NONE) {}

// Passing true for device ownership keeps the counting code from ever deleting a level; the
// texture's destructor does that. The level's own counts stay at zero because its reference calls
// go to the container.
Surface::Surface(Texture* container, UINT level, const D3DSURFACE_DESC& desc, bool lockable)
    : DeviceChild(container->device(), true), kind_(Kind::TextureLevel), desc_(desc),
      format_(FindFormat(desc.Format)), pitch_(AlignedPitch(*format_, desc.Width)),
      bytes_(static_cast<size_t>(pitch_) * RowCount(*format_, desc.Height)), lockable_(lockable),
      container_(container), level_(level) {}

Device* Surface::owner() const {
    return device();
}

ULONG Surface::AddRef() {
    return container_ ? container_->AddRefExternal() : AddRefExternal();
}
ULONG Surface::Release() {
    return container_ ? container_->ReleaseExternal() : ReleaseExternal();
}

void Surface::BindInternal() {
    if (container_)
        container_->AddRefInternal();
    else
        AddRefInternal();
}
void Surface::UnbindInternal() {
    if (container_)
        container_->ReleaseInternal();
    else
        ReleaseInternal();
}

HRESULT Surface::GetDevice(IDirect3DDevice9** ppDevice) {
    return ReturnDevice(device(), ppDevice);
}

// Priorities are kept for the managed pool only; elsewhere the call changes nothing and answers 0.
// Otherwise the previous value is returned.
DWORD Surface::SetPriority(DWORD priority) {
    if (container_) return container_->SetPriority(priority);
    if (desc_.Pool != D3DPOOL_MANAGED) return 0;
    return std::exchange(priority_, priority);
}
DWORD Surface::GetPriority() {
    return container_ ? container_->GetPriority() : priority_;
}

// A level answers with its texture, a standalone surface with the device. An interface the
// container does not support fails in its QueryInterface.
HRESULT Surface::GetContainer(REFIID riid, void** ppContainer) {
    if (!ppContainer) return D3DERR_INVALIDCALL;
    if (container_) return container_->QueryInterface(riid, ppContainer);
    return device()->QueryInterface(riid, ppContainer);
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* pDesc) {
    if (!pDesc) return D3DERR_INVALIDCALL;
    *pDesc = desc_;
    return D3D_OK;
}

bool Surface::BlocksReset() const {
    switch (kind_) {
    // The level's texture answers for it, since references to the level are counted there.
    case Kind::TextureLevel:
        return false;
    // Implicit surfaces block whatever their pool, as soon as the caller holds one.
    case Kind::BackBuffer:
    case Kind::AutoDepthStencil:
        return ExternalCount() > 0;
    default:
        return desc_.Pool == D3DPOOL_DEFAULT && ExternalCount() > 0;
    }
}

// For block formats the coordinates become block indices. With 8-byte blocks, (8, 4) is block
// column 2 of block row 1, so the address is pitch + 16. There is no range check; LockRect
// validates before calling.
BYTE* Surface::PixelAt(UINT x, UINT y) {
    const UINT bx = format_->blockSize == 1 ? x : x / 4;
    const UINT by = format_->blockSize == 1 ? y : y / 4;
    return bytes_.data() + static_cast<size_t>(by) * pitch_ + static_cast<size_t>(bx) * format_->blockBytes;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) {
    std::lock_guard lock(device()->mutex());
    // A surface takes one lock at a time, unlike the buffers below, which count theirs.
    if (!pLockedRect || !lockable_ || locked_) return D3DERR_INVALIDCALL;
    RECT r{0, 0, static_cast<LONG>(desc_.Width), static_cast<LONG>(desc_.Height)};
    if (pRect) {
        r = *pRect;
        // Empty and inverted rectangles are refused as well as those reaching outside the surface.
        if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom ||
            r.right > static_cast<LONG>(desc_.Width) || r.bottom > static_cast<LONG>(desc_.Height))
            return D3DERR_INVALIDCALL;
        if (format_->blockSize > 1) {
            // Right and bottom edges may also end at the surface's own edge, where the last block
            // is only partly used. For a width of 10, right may be 4, 8 or 10, but not 6.
            const auto aligned = [](LONG v, LONG size) { return v % 4 == 0 || v == size; };
            if (r.left % 4 || r.top % 4 || !aligned(r.right, desc_.Width) || !aligned(r.bottom, desc_.Height))
                return D3DERR_INVALIDCALL;
        }
    }
    // Must come before the pointer is handed out, or the caller could read bytes older than what
    // the back end has drawn. It also follows the checks, so a refused call costs no read-back and
    // leaves the surface unlocked.
    device()->backend().SyncToCpu(*this);
    locked_ = true;
    lockedReadOnly_ = (Flags & D3DLOCK_READONLY) != 0;
    // Kept for UnlockRect, which reports just this area to the back end.
    lockedRect_ = r;
    if (container_ && !lockedReadOnly_ && !(Flags & D3DLOCK_NO_DIRTY_UPDATE)) container_->MarkDirty();
    pLockedRect->Pitch = static_cast<INT>(pitch_);
    pLockedRect->pBits = PixelAt(static_cast<UINT>(r.left), static_cast<UINT>(r.top));
    return D3D_OK;
}

HRESULT Surface::UnlockRect() {
    std::lock_guard lock(device()->mutex());
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    // A read-only lock reports nothing, which spares the back end an upload.
    if (!lockedReadOnly_) device()->backend().CpuBytesChanged(*this, &lockedRect_);
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------------
// Texture

Texture::Texture(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                 D3DPOOL pool)
    : DeviceChild(device, false), pool_(pool), usage_(usage), format_(format) {
    // Default-pool textures can be locked only when dynamic, and render targets and depth-stencil
    // textures not at all. The levels share this answer.
    const bool lockable = (pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC)) &&
                          !(usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL));
    // A level that cannot be made takes the ones made before it along.
    const platform::UndoOnThrow undo([&] {
        for (Surface* s : levels_)
            delete s;
    });
    // With the room reserved, push_back cannot throw between creating a level and storing it, so
    // the undo step above sees each finished level.
    levels_.reserve(levels);
    for (UINT i = 0; i < levels; ++i) {
        // Each level halves both sides, never below 1: level 5 of a 64 x 16 texture is 2 x 1, as
        // 16 >> 5 is 0.
        D3DSURFACE_DESC d{format,
                          D3DRTYPE_SURFACE,
                          usage,
                          pool,
                          D3DMULTISAMPLE_NONE,
                          0,
                          std::max(1u, width >> i),
                          std::max(1u, height >> i)};
        levels_.push_back(new Surface(this, i, d, lockable));
    }
}

// Levels go first, while the texture's base part and its device pointer are still there for their
// own destructors.
Texture::~Texture() {
    for (Surface* s : levels_)
        delete s;
}

HRESULT Texture::GetDevice(IDirect3DDevice9** ppDevice) {
    return ReturnDevice(device(), ppDevice);
}

DWORD Texture::SetPriority(DWORD priority) {
    if (pool_ != D3DPOOL_MANAGED) return 0;
    return std::exchange(priority_, priority);
}
DWORD Texture::GetPriority() {
    return priority_;
}

DWORD Texture::SetLOD(DWORD lod) {
    if (pool_ != D3DPOOL_MANAGED) return 0;
    // Clamped to the last level: with 5 levels, asking for 9 stores 4. The return value is the
    // previous setting, not the clamped one.
    return std::exchange(lod_, std::min<DWORD>(lod, levelCount() - 1));
}
DWORD Texture::GetLOD() {
    return lod_;
}
DWORD Texture::GetLevelCount() {
    return levelCount();
}

HRESULT Texture::SetAutoGenFilterType(D3DTEXTUREFILTERTYPE FilterType) {
    if (FilterType == D3DTEXF_NONE || FilterType > D3DTEXF_GAUSSIANQUAD) return D3DERR_INVALIDCALL;
    autoGenFilter_ = FilterType;
    return D3D_OK;
}
D3DTEXTUREFILTERTYPE Texture::GetAutoGenFilterType() {
    return autoGenFilter_;
}

void Texture::GenerateMipSubLevels() {
    // Sublevels of automatic mip maps are not visible through this interface; a drawing back end
    // builds them from level 0 when it uploads the texture.
    MarkDirty();
}

HRESULT Texture::GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) {
    if (Level >= levelCount()) return D3DERR_INVALIDCALL;
    return levels_[Level]->GetDesc(pDesc);
}

HRESULT Texture::GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) {
    if (!ppSurfaceLevel || Level >= levelCount()) return D3DERR_INVALIDCALL;
    *ppSurfaceLevel = levels_[Level];
    // Levels share the texture's count, so this reference on the texture is the one the caller
    // gives back by releasing the surface.
    AddRef();
    return D3D_OK;
}

// Adds the checks that need the texture, then leaves the rest to the level. The device mutex is
// taken there, not here.
HRESULT Texture::LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) {
    if (Level >= levelCount()) return D3DERR_INVALIDCALL;
    if ((Flags & D3DLOCK_DISCARD) && !(usage_ & D3DUSAGE_DYNAMIC)) return D3DERR_INVALIDCALL;
    return levels_[Level]->LockRect(pLockedRect, pRect, Flags);
}

HRESULT Texture::UnlockRect(UINT Level) {
    if (Level >= levelCount()) return D3DERR_INVALIDCALL;
    return levels_[Level]->UnlockRect();
}

// Reports the change at once, without a lock and unlock pair. A null rectangle is passed on as it
// is.
HRESULT Texture::AddDirtyRect(const RECT* pDirtyRect) {
    std::lock_guard lock(device()->mutex());
    MarkDirty();
    device()->backend().CpuBytesChanged(*this, pDirtyRect);
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------------
// Buffers

HRESULT BufferStorage::Lock(UINT offset, UINT size, void** data, DWORD flags) {
    if (!data) return D3DERR_INVALIDCALL;
    const UINT length = this->size();
    // Comparing with length - offset avoids the overflow that offset + size could have. In a
    // 100-byte buffer, offset 60 with size 50 fails because 50 > 40. Size 0 means up to the end.
    if (offset > length || (size != 0 && size > length - offset)) return D3DERR_INVALIDCALL;
    ++locks_;
    // The version rises and the range grows when the lock opens, since writes through the pointer
    // are not seen. The range is one span covering all writes: 0-10 and 90-100 together give
    // 0-100.
    if (!(flags & D3DLOCK_READONLY)) {
        ++version_;
        const UINT end = size == 0 ? length : offset + size;
        dirtyBegin_ = std::min(dirtyBegin_, offset);
        dirtyEnd_ = std::max(dirtyEnd_, end);
    }
    *data = bytes_.data() + offset;
    return D3D_OK;
}

bool BufferStorage::TakeDirtyRange(UINT& begin, UINT& end) {
    if (dirtyBegin_ >= dirtyEnd_) return false;
    begin = dirtyBegin_;
    end = dirtyEnd_;
    // While a lock is open the caller may still write: the range stays dirty.
    if (locks_ == 0) {
        // This inverted pair means empty, and lets the next lock's min and max take its own bounds
        // unchanged.
        dirtyBegin_ = UINT_MAX;
        dirtyEnd_ = 0;
    }
    return true;
}

// Locks are only counted, so an unlock does not say which one it ends. One without an open lock
// fails.
HRESULT BufferStorage::Unlock() {
    if (locks_ == 0) return D3DERR_INVALIDCALL;
    --locks_;
    return D3D_OK;
}

VertexBuffer::VertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : DeviceChild(device, false), storage_(length, usage, pool), fvf_(fvf) {}

HRESULT VertexBuffer::GetDevice(IDirect3DDevice9** ppDevice) {
    return ReturnDevice(device(), ppDevice);
}

DWORD VertexBuffer::SetPriority(DWORD priority) {
    if (storage_.pool_ != D3DPOOL_MANAGED) return 0;
    return std::exchange(priority_, priority);
}

HRESULT VertexBuffer::Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) {
    std::lock_guard lock(device()->mutex());
    device()->backend().SyncToCpu(*this);
    return storage_.Lock(OffsetToLock, SizeToLock, ppbData, Flags);
}

HRESULT VertexBuffer::Unlock() {
    std::lock_guard lock(device()->mutex());
    const HRESULT hr = storage_.Unlock();
    // Sent after each successful unlock, read-only ones included; the dirty range in the storage
    // tells what was really opened for writing.
    if (SUCCEEDED(hr)) device()->backend().CpuBytesChanged(*this, nullptr);
    return hr;
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* pDesc) {
    if (!pDesc) return D3DERR_INVALIDCALL;
    *pDesc = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, storage_.usage_,
              storage_.pool_,    storage_.size(),       fvf_};
    return D3D_OK;
}

IndexBuffer::IndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : DeviceChild(device, false), storage_(length, usage, pool), format_(format) {}

HRESULT IndexBuffer::GetDevice(IDirect3DDevice9** ppDevice) {
    return ReturnDevice(device(), ppDevice);
}

DWORD IndexBuffer::SetPriority(DWORD priority) {
    if (storage_.pool_ != D3DPOOL_MANAGED) return 0;
    return std::exchange(priority_, priority);
}

HRESULT IndexBuffer::Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) {
    std::lock_guard lock(device()->mutex());
    device()->backend().SyncToCpu(*this);
    return storage_.Lock(OffsetToLock, SizeToLock, ppbData, Flags);
}

HRESULT IndexBuffer::Unlock() {
    std::lock_guard lock(device()->mutex());
    const HRESULT hr = storage_.Unlock();
    if (SUCCEEDED(hr)) device()->backend().CpuBytesChanged(*this, nullptr);
    return hr;
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* pDesc) {
    if (!pDesc) return D3DERR_INVALIDCALL;
    *pDesc = {format_, D3DRTYPE_INDEXBUFFER, storage_.usage_, storage_.pool_, storage_.size()};
    return D3D_OK;
}

// Does no range check: i must be below the buffer size divided by the index size. Index 3 of a
// 16-bit buffer starts at byte 6.
DWORD IndexBuffer::IndexAt(UINT i) const {
    const BYTE* p = storage_.bytes() + static_cast<size_t>(i) * indexSize();
    if (indexSize() == 2) return platform::base::LoadU16(p);
    return platform::base::LoadU32(p);
}

// Scans the indices once and remembers the answer per range. It changes the cache although it is
// const, and takes no lock itself, so calls on one buffer must not overlap.
void IndexBuffer::IndexRange(UINT start, UINT count, DWORD& lowest, DWORD& highest) const {
    // While a lock is open the caller may still write: nothing is kept.
    const bool cacheable = storage_.lockCount() == 0;
    // Start 6 with count 3 gives 0x0000000600000003, so no two ranges share a key.
    const uint64_t key = (static_cast<uint64_t>(start) << 32) | count;
    if (cacheable) {
        // One version covers the whole map, so a single writing lock drops the ranges of the
        // entire buffer, even those it did not touch.
        if (rangesVersion_ != storage_.version()) {
            ranges_.clear();
            rangesVersion_ = storage_.version();
        }
        const auto found = ranges_.find(key);
        if (found != ranges_.end()) {
            lowest = found->second.first;
            highest = found->second.second;
            return;
        }
    }
    // Starting from the opposite extremes lets the first index replace both.
    lowest = UINT32_MAX;
    highest = 0;
    const BYTE* p = storage_.bytes() + static_cast<size_t>(start) * indexSize();
    if (indexSize() == 2) {
        for (UINT k = 0; k < count; ++k, p += 2) {
            const DWORD index = platform::base::LoadU16(p);
            lowest = std::min(lowest, index);
            highest = std::max(highest, index);
        }
    } else {
        for (UINT k = 0; k < count; ++k, p += 4) {
            const DWORD index = platform::base::LoadU32(p);
            lowest = std::min(lowest, index);
            highest = std::max(highest, index);
        }
    }
    // A bound on what callers that draw ever new ranges can make it hold.
    constexpr size_t kMaxRanges = 4096;
    // When the map is full, new ranges are still computed but not kept, until a write empties it.
    if (cacheable && ranges_.size() < kMaxRanges) ranges_.emplace(key, std::pair{lowest, highest});
}

// ---------------------------------------------------------------------------------------------
// Vertex declarations

VertexDeclaration::VertexDeclaration(Device* device, std::vector<D3DVERTEXELEMENT9> elements)
    : DeviceChild(device, false), elements_(std::move(elements)), fvf_(0) {
    // The stored elements lack the end marker that the conversion reads up to, so it gets a
    // terminated copy.
    std::vector<D3DVERTEXELEMENT9> terminated = elements_;
    terminated.push_back(kDeclEnd);
    FvfFromDeclaration(terminated.data(), fvf_);
}

HRESULT VertexDeclaration::GetDevice(IDirect3DDevice9** ppDevice) {
    return ReturnDevice(device(), ppDevice);
}

// The count includes the end marker. Callers can pass a null array to learn the count first, then
// provide room for that many elements; the array's size is not checked.
HRESULT VertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* pElement, UINT* pNumElements) {
    if (!pNumElements) return D3DERR_INVALIDCALL;
    *pNumElements = static_cast<UINT>(elements_.size() + 1);
    if (pElement) {
        std::copy(elements_.begin(), elements_.end(), pElement);
        pElement[elements_.size()] = kDeclEnd;
    }
    return D3D_OK;
}

// The end of the furthest element in the stream: 12 bytes at offset 0 and 4 bytes at offset 12
// give 16. Gaps between elements count, padding after the last does not, and an unused stream
// gives 0.
UINT VertexDeclaration::StreamSize(DWORD stream) const {
    UINT size = 0;
    for (const auto& e : elements_)
        if (e.Stream == stream) size = std::max<UINT>(size, e.Offset + DeclTypeSize(e.Type));
    return size;
}

// ---------------------------------------------------------------------------------------------

Surface* AsSurface(IDirect3DSurface9* surface) {
    // The cast checks the object's real type at run time, and a null pointer stays null. No
    // reference is added, here or in the casts below.
    return dynamic_cast<Surface*>(surface);
}
Texture* AsTexture(IDirect3DBaseTexture9* texture) {
    return dynamic_cast<Texture*>(texture);
}
VertexBuffer* AsVertexBuffer(IDirect3DVertexBuffer9* buffer) {
    return dynamic_cast<VertexBuffer*>(buffer);
}
IndexBuffer* AsIndexBuffer(IDirect3DIndexBuffer9* buffer) {
    return dynamic_cast<IndexBuffer*>(buffer);
}
VertexDeclaration* AsDeclaration(IDirect3DVertexDeclaration9* declaration) {
    return dynamic_cast<VertexDeclaration*>(declaration);
}

} // namespace platform::d3d9
