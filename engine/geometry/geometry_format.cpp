/*
 * Derives from an FVF code how a vertex is laid out, and moves vertices between that layout and a
 * flat float array. ComputeVertexLayout comes first: its result steers ReadVertex, WriteVertex and
 * VertexRecordBytes, which must agree on field order and skipped bytes. The rest supplies
 * quantisation constants, the ring of recent vertex numbers and the floating-point mode for
 * coding.
 */
#include "engine/geometry/geometry_format.h"

#include "platform/d3d9/d3d9types.h"
#include "platform/win32/crt.h"

#include <cstring>

bool VertexLayout::MatchesDirect3D() const {
    if ((fvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZ) return false;
    // Sets of three or four floats would be coded as two.
    for (uint32_t i = 0; i < textureSets; ++i) {
        const DWORD format = (fvf >> (16 + 2 * i)) & 3;
        if (format != D3DFVF_TEXTUREFORMAT1 && format != D3DFVF_TEXTUREFORMAT2) return false;
    }
    return true;
}

VertexLayout ComputeVertexLayout(DWORD fvf, bool singleTextureSet) {
    VertexLayout l;
    l.positions = (fvf & 0x002) ? 3 : 0;
    if (fvf & 0x004) ++l.positions;
    l.weights = ((fvf & 0x006) == 0x006 ? 1 : 0) + ((fvf & 0x008) ? 1 : 0) + ((fvf & 0x00A) == 0x00A ? 1 : 0);
    l.diffuse = (fvf & D3DFVF_DIFFUSE) != 0;
    l.specular = (fvf & D3DFVF_SPECULAR) != 0;
    // The stored assignment: texture counts 0 to 8 give 0, 1, 2, 1, 4, 1, 2, 1, 8 sets (the tests
    // for 3, 5, 6 and 7 sets can never be reached after the single-bit tests).
    if (fvf & 0x100)
        l.textureSets = 1;
    else if (fvf & 0x200)
        l.textureSets = 2;
    else if (fvf & 0x400)
        l.textureSets = 4;
    else if (fvf & 0x800)
        l.textureSets = 8;
    if (singleTextureSet && l.textureSets > 1) {
        l.textureSets = 1;
        // Only the texture count changes; the format bits of the dropped sets stay in the FVF.
        fvf = (fvf & ~D3DFVF_TEXCOUNT_MASK) | D3DFVF_TEX1;
    }
    l.fvf = fvf;
    for (uint32_t i = 0; i < l.textureSets; ++i) {
        // Format code 3 means one float. Codes 1 and 2 also count as two floats here, which is why
        // MatchesDirect3D rejects them.
        l.setFloats[i] = ((fvf >> (16 + 2 * i)) & 3) == 3 ? 1 : 2;
        l.textureFloats += l.setFloats[i];
    }
    return l;
}

QuantisationConstants MakeQuantisationConstants(uint32_t bits) {
    QuantisationConstants q;
    q.bits = bits;
    // 12 bits give maxq 4095. Zero bits would make inv a division by zero, and 32 would overflow
    // the shift.
    q.maxq = static_cast<float>((uint32_t{1} << bits) - 1);
    q.inv = 1.0f / q.maxq;
    return q;
}

namespace {

uint32_t SkippedBytes(DWORD fvf) {
    return ((fvf & D3DFVF_NORMAL) ? 12 : 0) + ((fvf & D3DFVF_PSIZE) ? 4 : 0);
}

} // namespace

void ReadVertex(const BYTE* vertex, const VertexLayout& layout, bool noTexture, float* components,
                DWORD* diffuse, DWORD* specular) {
    const uint32_t coded = layout.positions + layout.weights;
    std::memcpy(components, vertex, coded * 4);
    // For FVF 0x112 (position, normal, one set of two floats) the texture floats start at 12 + 12
    // = 24 and the record is 32 bytes.
    const BYTE* p = vertex + coded * 4 + SkippedBytes(layout.fvf);
    *diffuse = 0;
    *specular = 0;
    if (layout.diffuse) {
        std::memcpy(diffuse, p, 4);
        p += 4;
    }
    if (layout.specular) {
        std::memcpy(specular, p, 4);
        p += 4;
    }
    if (noTexture)
        std::memset(components + coded, 0, layout.textureFloats * 4);
    else
        std::memcpy(components + coded, p, layout.textureFloats * 4);
}

void WriteVertex(const float* components, DWORD diffuse, DWORD specular, BYTE* vertex,
                 const VertexLayout& layout) {
    const uint32_t coded = layout.positions + layout.weights;
    std::memcpy(vertex, components, coded * 4);
    // The skipped normal and point size bytes keep whatever the buffer held.
    BYTE* p = vertex + coded * 4 + SkippedBytes(layout.fvf);
    if (layout.diffuse) {
        std::memcpy(p, &diffuse, 4);
        p += 4;
    }
    if (layout.specular) {
        std::memcpy(p, &specular, 4);
        p += 4;
    }
    std::memcpy(p, components + coded, layout.textureFloats * 4);
}

uint32_t VertexRecordBytes(const VertexLayout& layout) {
    return layout.Components() * 4 + SkippedBytes(layout.fvf) + (layout.diffuse ? 4 : 0) +
           (layout.specular ? 4 : 0);
}

VertexHistory::VertexHistory(uint32_t historyBits)
    : entries_(size_t{1} << (historyBits - 1), 0xFFFF), mask_((uint32_t{1} << (historyBits - 1)) - 1) {}

int VertexHistory::Find(uint16_t number) const {
    for (uint32_t h = 0; h <= mask_; ++h)
        if (At(h) == number) return static_cast<int>(h);
    return -1;
}

namespace {
constexpr unsigned kGeometryControlMask = _MCW_EM | _MCW_PC | _MCW_DN | _MCW_RC;
constexpr unsigned kGeometryControlWord = _MCW_EM | _PC_53 | _DN_SAVE | _RC_NEAR;
} // namespace

ScopedGeometryFloatingPoint::ScopedGeometryFloatingPoint() {
    // A zero mask reads the control word without changing it.
    _controlfp_s(&saved_, 0, 0);
    _controlfp_s(nullptr, kGeometryControlWord, kGeometryControlMask);
}

ScopedGeometryFloatingPoint::~ScopedGeometryFloatingPoint() {
    // Restores just the four groups that the constructor set.
    _controlfp_s(nullptr, saved_, kGeometryControlMask);
}
