// Scenes, Clear and the draw calls: validated against the bound buffers and handed to the back end.
#include "platform/d3d9/device.h"

#include "platform/base/entry_guard.h"
#include "platform/base/little_endian.h"
#include "platform/d3d9/draw_rules.h"
#include "platform/d3d9/settings.h"
#include "platform/d3d9/vertex_format.h"

#include <algorithm>

namespace platform::d3d9 {
namespace {

// Checks scenes, clears and the four draw calls against the device's state and passes valid ones
// to the back end. Each entry point takes the device lock, records its arguments, validates and
// only then acts, so a rejected call changes no device state. The draw calls share CheckDrawCommon
// for scene, layout and target, then CheckStreams for the vertex memory, and describe the work in
// a DrawCall handed over with the state. Clear is offered to the back end first and otherwise
// written pixel by pixel on the CPU. While the device is lost, valid calls succeed without
// reaching the back end.
DWORD ReadIndex(const BYTE* data, UINT size, UINT i) {
    // Widens before multiplying: on a 64-bit build, index 0x40000000 at 4 bytes gives an offset of
    // 4 GiB where 32-bit arithmetic would wrap to 0.
    const BYTE* p = data + static_cast<size_t>(i) * size;
    // Any size other than 2 is read as 4 bytes, so callers pass only 2 or 4.
    if (size == 2) return platform::base::LoadU16(p);
    return platform::base::LoadU32(p);
}

} // namespace

HRESULT Device::BeginScene() {
    return platform::GuardEntry([&]() -> HRESULT {
        // Locks before recording, so the log keeps the order in which calls on different threads
        // really ran.
        std::lock_guard lock(mutex_);
        // Recorded ahead of the checks, so calls that are then refused are passed to the log too.
        Record("BeginScene", {});
        if (inScene_) return D3DERR_INVALIDCALL;
        inScene_ = true;
        return D3D_OK;
    });
}

HRESULT Device::EndScene() {
    return platform::GuardEntry([&]() -> HRESULT {
        std::lock_guard lock(mutex_);
        Record("EndScene", {});
        // An EndScene without a matching BeginScene is an error, not a no-op.
        if (!inScene_) return D3DERR_INVALIDCALL;
        inScene_ = false;
        return D3D_OK;
    });
}

HRESULT Device::Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z,
                      DWORD Stencil) {
    return platform::GuardEntry([&]() -> HRESULT {
        std::lock_guard lock(mutex_);
        Record("Clear", {ArgU(Count), ArgP(pRects), ArgU(Flags), ArgU(Color), ArgF(Z), ArgU(Stencil)});
        constexpr DWORD kAll = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
        // Count and pRects must agree: 0 goes with null, and 2 with null or 0 with a pointer is
        // refused. At least one known flag must be set and no unknown one.
        if ((Count > 0) != (pRects != nullptr) || Flags == 0 || (Flags & ~kAll)) return D3DERR_INVALIDCALL;
        // Depth and stencil are checked before anything is cleared, so a bad request does not
        // leave the colour targets already filled.
        if (Flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) {
            if (!state_.depthStencil) return D3DERR_INVALIDCALL;
            if ((Flags & D3DCLEAR_STENCIL) && !state_.depthStencil->format().stencil)
                return D3DERR_INVALIDCALL;
        }
        // Written as a negated range so that NaN, which fails both comparisons, is refused as
        // well. Z is ignored without the depth flag: a colour-only clear with Z = 5 passes.
        if ((Flags & D3DCLEAR_ZBUFFER) && !(Z >= 0.f && Z <= 1.f)) return D3DERR_INVALIDCALL;
        if (level_ != CooperativeLevel::Ok) return D3D_OK; // a lost device accepts and drops the work
        return ClearTargets({Count, pRects, Flags, Color, Z, Stencil});
    });
}

// Lets the back end clear, and when it returns false does the same work on the CPU copies of the
// surfaces.
HRESULT Device::ClearTargets(const ClearCall& call) {
    if (backend_->Clear(call, state_)) return D3D_OK;
    const std::vector<RECT> parts = ClearAreas(call, state_);
    const auto fill = [&](Surface& s, auto&& write) {
        // Brings the CPU copy up to date first, because a clear of part of a surface must keep the
        // pixels around it.
        backend_->SyncToCpu(s);
        const LONG w = static_cast<LONG>(s.desc().Width), h = static_cast<LONG>(s.desc().Height);
        for (const RECT& p : parts) {
            // Clips each area to this surface, as the bound surfaces may differ in size. On
            // 640x480, (-10, 20, 700, 100) becomes (0, 20, 640, 100). An area wholly outside ends
            // up with right <= left or bottom <= top, and the loops write nothing.
            const RECT r{std::max<LONG>(0, p.left), std::max<LONG>(0, p.top), std::min(w, p.right),
                         std::min(h, p.bottom)};
            for (LONG y = r.top; y < r.bottom; ++y)
                for (LONG x = r.left; x < r.right; ++x)
                    write(s.PixelAt(static_cast<UINT>(x), static_cast<UINT>(y)));
        }
        // Only a surface that belongs to a container has one to mark; standalone surfaces give
        // null.
        if (s.container()) s.container()->MarkDirty();
        // Comes after the writes, so the back end is told of the change once the new bytes are in
        // place.
        backend_->CpuBytesChanged(s, nullptr);
    };
    if (call.flags & D3DCLEAR_TARGET)
        for (Surface* rt : state_.renderTargets)
            if (rt && rt->format().colour)
                fill(*rt, [&](BYTE* p) { WriteArgb(rt->desc().Format, call.colour, p); });
    if ((call.flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && state_.depthStencil) {
        Surface* ds = state_.depthStencil;
        // Passed on separately because formats such as D24S8 pack both values into one pixel, and
        // clearing one must leave the other alone.
        const bool depth = (call.flags & D3DCLEAR_ZBUFFER) != 0,
                   stencil = (call.flags & D3DCLEAR_STENCIL) != 0;
        fill(*ds,
             [&](BYTE* p) { WriteDepthStencil(ds->desc().Format, call.z, call.stencil, depth, stencil, p); });
    }
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------------

UINT Device::VertexSizeForStream(UINT stream) const {
    // A declaration hides the FVF completely: a stream it does not use is not looked up in the FVF
    // instead.
    if (state_.declaration) return state_.declaration->StreamSize(stream);
    return stream == 0 ? FvfVertexSize(state_.fvf) : 0;
}

HRESULT Device::CheckDrawCommon(D3DPRIMITIVETYPE type, UINT primitiveCount, UINT& indexCount) const {
    if (!inScene_) return D3DERR_INVALIDCALL;
    // For an indexed draw this is the number of indices, otherwise of vertices. A triangle list of
    // 4 gives 12.
    indexCount = PrimitiveVertexCount(type, primitiveCount);
    // Refusing 0 here also protects CheckStreams, which subtracts 1 from the vertex count.
    if (indexCount == 0 || primitiveCount > caps_.MaxPrimitiveCount) return D3DERR_INVALIDCALL;
    if (!state_.declaration && state_.fvf == 0) return D3DERR_INVALIDCALL;
    if (!state_.renderTargets[0]) return D3DERR_INVALIDCALL;
    return D3D_OK;
}

// Makes sure that each stream the layout reads is bound, has a large enough stride and holds the
// whole vertex range. vertexCount must be at least 1.
HRESULT Device::CheckStreams(UINT firstVertex, UINT vertexCount, bool userStream, UINT userStride) const {
    // The streams the layout reads, as bits (a declaration names at most 16).
    DWORD streams = 0;
    if (state_.declaration) {
        for (const auto& e : state_.declaration->elements())
            if (e.Stream < 16) streams |= 1u << e.Stream;
    } else {
        // An FVF layout reads stream 0 only.
        streams = 1;
    }
    for (DWORD stream = 0; stream < 16; ++stream) {
        if (!(streams & (1u << stream))) continue;
        const UINT size = VertexSizeForStream(stream);
        // Caller memory comes with no length, so the stride is all that can be checked for it.
        if (userStream && stream == 0) {
            if (userStride < size) return D3DERR_INVALIDCALL;
            continue;
        }
        const StreamSource& s = state_.streams[stream];
        if (!s.buffer || s.stride < size) return D3DERR_INVALIDCALL;
        // The last vertex needs only its own bytes, not a full stride. With offset 16, stride 32,
        // size 24, first vertex 10 and count 3, the end is 16 + 12 * 32 + 24 = 424.
        const uint64_t end = static_cast<uint64_t>(s.offset) +
                             static_cast<uint64_t>(firstVertex + vertexCount - 1) * s.stride + size;
        // An end equal to the buffer size is accepted, since it is one past the last byte read.
        if (end > s.buffer->storage().size()) return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) {
    return platform::GuardEntry([&]() -> HRESULT {
        std::lock_guard lock(mutex_);
        Record("DrawPrimitive", {ArgU(PrimitiveType), ArgU(StartVertex), ArgU(PrimitiveCount)});
        UINT vertices = 0;
        HRESULT hr = CheckDrawCommon(PrimitiveType, PrimitiveCount, vertices);
        if (SUCCEEDED(hr)) hr = CheckStreams(StartVertex, vertices, false, 0);
        if (FAILED(hr)) return hr;
        // On a lost device hr still holds the success of the checks, so the caller sees D3D_OK
        // though nothing is drawn.
        if (level_ == CooperativeLevel::Ok) {
            // The braces clear the fields not set below, so this call is neither indexed nor given
            // user pointers.
            DrawCall call{};
            call.type = PrimitiveType;
            call.primitiveCount = PrimitiveCount;
            call.startVertex = StartVertex;
            hr = backend_->Draw(call, state_);
        }
        return hr;
    });
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT MinVertexIndex,
                                     UINT NumVertices, UINT startIndex, UINT primCount) {
    return platform::GuardEntry([&]() -> HRESULT {
        std::lock_guard lock(mutex_);
        Record("DrawIndexedPrimitive", {ArgU(PrimitiveType), ArgI(BaseVertexIndex), ArgU(MinVertexIndex),
                                        ArgU(NumVertices), ArgU(startIndex), ArgU(primCount)});
        UINT indexCount = 0;
        HRESULT hr = CheckDrawCommon(PrimitiveType, primCount, indexCount);
        if (FAILED(hr)) return hr;
        const IndexBuffer* ib = state_.indices;
        if (!ib || NumVertices == 0) return D3DERR_INVALIDCALL;
        // Whole indices only; a trailing odd byte does not count.
        const uint64_t available = ib->storage().size() / ib->indexSize();
        // Added in 64 bits, so a startIndex near the top of the UINT range cannot wrap round and
        // pass. This has to come before IndexRange reads the buffer.
        if (static_cast<uint64_t>(startIndex) + indexCount > available) return D3DERR_INVALIDCALL;
        // Every index must lie in the announced vertex range.
        DWORD lowest = 0, highest = 0;
        ib->IndexRange(startIndex, indexCount, lowest, highest);
        // Once lowest has passed, highest is no smaller than MinVertexIndex, so the subtraction
        // cannot wrap. With a minimum of 10 and 4 vertices, indices 10 to 13 pass and 14 fails.
        if (lowest < MinVertexIndex || highest - MinVertexIndex >= NumVertices) return D3DERR_INVALIDCALL;
        // A negative base is allowed as long as the range starts at 0 or later: base -10 with
        // minimum 10 gives 0, base -11 is refused.
        const int64_t first = static_cast<int64_t>(BaseVertexIndex) + MinVertexIndex;
        if (first < 0) return D3DERR_INVALIDCALL;
        // Checks the announced range, not just the indices used, so the buffer must hold all
        // NumVertices vertices.
        hr = CheckStreams(static_cast<UINT>(first), NumVertices, false, 0);
        if (FAILED(hr)) return hr;
        if (level_ == CooperativeLevel::Ok) {
            DrawCall call{};
            call.type = PrimitiveType;
            call.primitiveCount = primCount;
            call.indexed = true;
            call.baseVertex = BaseVertexIndex;
            call.minIndex = MinVertexIndex;
            call.numVertices = NumVertices;
            call.startIndex = startIndex;
            hr = backend_->Draw(call, state_);
        }
        return hr;
    });
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount,
                                const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) {
    return platform::GuardEntry([&]() -> HRESULT {
        std::lock_guard lock(mutex_);
        Record("DrawPrimitiveUP", {ArgU(PrimitiveType), ArgU(PrimitiveCount), ArgP(pVertexStreamZeroData),
                                   ArgU(VertexStreamZeroStride)});
        UINT vertices = 0;
        HRESULT hr = CheckDrawCommon(PrimitiveType, PrimitiveCount, vertices);
        if (SUCCEEDED(hr) && (!pVertexStreamZeroData || VertexStreamZeroStride == 0)) hr = D3DERR_INVALIDCALL;
        if (SUCCEEDED(hr)) hr = CheckStreams(0, vertices, true, VertexStreamZeroStride);
        // Returns before the unbinding below, so a refused call leaves the stream 0 binding as it
        // was.
        if (FAILED(hr)) return hr;
        if (level_ == CooperativeLevel::Ok) {
            DrawCall call{};
            call.type = PrimitiveType;
            call.primitiveCount = PrimitiveCount;
            // The caller's pointer is passed on without a copy being made here, so that memory has
            // to stay valid throughout the call.
            call.userVertices = pVertexStreamZeroData;
            call.userStride = VertexStreamZeroStride;
            hr = backend_->Draw(call, state_);
        }
        // As on Windows, stream 0 is unbound afterwards.
        StreamSource& s = state_.streams[0];
        // Reached even when the back end's draw failed or the device is lost; only failed
        // validation skips it.
        Bind<VertexBuffer>(s.buffer, nullptr);
        s.offset = s.stride = 0;
        return hr;
    });
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex, UINT NumVertices,
                                       UINT PrimitiveCount, const void* pIndexData, D3DFORMAT IndexDataFormat,
                                       const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) {
    return platform::GuardEntry([&]() -> HRESULT {
        std::lock_guard lock(mutex_);
        Record("DrawIndexedPrimitiveUP", {ArgU(PrimitiveType), ArgU(MinVertexIndex), ArgU(NumVertices),
                                          ArgU(PrimitiveCount), ArgP(pIndexData), ArgU(IndexDataFormat),
                                          ArgP(pVertexStreamZeroData), ArgU(VertexStreamZeroStride)});
        UINT indexCount = 0;
        HRESULT hr = CheckDrawCommon(PrimitiveType, PrimitiveCount, indexCount);
        if (FAILED(hr)) return hr;
        // These tests must precede the loop, which reads pIndexData straight away.
        if (!pIndexData || !pVertexStreamZeroData || VertexStreamZeroStride == 0 || NumVertices == 0 ||
            (IndexDataFormat != D3DFMT_INDEX16 && IndexDataFormat != D3DFMT_INDEX32))
            return D3DERR_INVALIDCALL;
        const UINT indexSize = IndexDataFormat == D3DFMT_INDEX32 ? 4 : 2;
        // User indices have no buffer object to supply their range, so each one is read and
        // tested, stopping at the first that is out of range.
        for (UINT i = 0; i < indexCount; ++i) {
            const DWORD index = ReadIndex(static_cast<const BYTE*>(pIndexData), indexSize, i);
            // The first test guarantees that the subtraction in the second does not go below zero.
            if (index < MinVertexIndex || index - MinVertexIndex >= NumVertices) return D3DERR_INVALIDCALL;
        }
        hr = CheckStreams(MinVertexIndex, NumVertices, true, VertexStreamZeroStride);
        if (FAILED(hr)) return hr;
        if (level_ == CooperativeLevel::Ok) {
            DrawCall call{};
            call.type = PrimitiveType;
            call.primitiveCount = PrimitiveCount;
            call.indexed = true;
            call.minIndex = MinVertexIndex;
            call.numVertices = NumVertices;
            call.userVertices = pVertexStreamZeroData;
            call.userStride = VertexStreamZeroStride;
            call.userIndices = pIndexData;
            call.userIndexFormat = IndexDataFormat;
            hr = backend_->Draw(call, state_);
        }
        // Stream 0 and the indices are unbound afterwards.
        StreamSource& s = state_.streams[0];
        Bind<VertexBuffer>(s.buffer, nullptr);
        s.offset = s.stride = 0;
        // A following DrawIndexedPrimitive fails until SetIndices is called again.
        Bind<IndexBuffer>(state_.indices, nullptr);
        return hr;
    });
}

} // namespace platform::d3d9
