/*
 * Translates between FVF codes and vertex element arrays and computes vertex sizes. PositionOf
 * decodes the position bits, and ForEachFvfElement walks the elements at packed offsets; the
 * declaration and the vertex size of an FVF both come from that walk, so they agree. In the other
 * direction, FvfFromDeclaration derives a code from the usages and accepts it only if
 * DeclarationFromFvf rebuilds the same elements. Functions that take an element array find its end
 * marker through DeclarationLength first.
 */
#include "platform/d3d9/vertex_format.h"

#include <algorithm>
#include <set>
#include <utility>

namespace platform::d3d9 {
namespace {

// Floats per texture coordinate set for the two FVF size bits.
UINT TexCoordFloats(DWORD fvf, UINT set) {
    // Each set has two bits starting at bit 16, so set 1 is read from bits 18 and 19. The default
    // covers D3DFVF_TEXTUREFORMAT2, whose code is 0, so a plain D3DFVF_TEX1 means two floats. set
    // must be below 8.
    switch ((fvf >> (16 + set * 2)) & 3) {
    case D3DFVF_TEXTUREFORMAT1:
        return 1;
    case D3DFVF_TEXTUREFORMAT3:
        return 3;
    case D3DFVF_TEXTUREFORMAT4:
        return 4;
    default:
        return 2;
    }
}

// Relies on the types D3DDECLTYPE_FLOAT1 to D3DDECLTYPE_FLOAT4 being consecutive; count must be 1
// to 4.
BYTE FloatType(UINT count) {
    return static_cast<BYTE>(D3DDECLTYPE_FLOAT1 + (count - 1));
}

// Position layout of an FVF: element type and usage of the position, blend weights and indices.
struct PositionLayout {
    bool valid = false;
    BYTE positionType = D3DDECLTYPE_FLOAT3;
    BYTE positionUsage = D3DDECLUSAGE_POSITION;
    UINT weights = 0;        // float blend weights
    BYTE indicesType = 0xff; // UBYTE4 or D3DCOLOR when the last beta holds indices
};

PositionLayout PositionOf(DWORD fvf) {
    PositionLayout l;
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ:
        l.valid = true;
        return l;
    case D3DFVF_XYZRHW:
        l.valid = true;
        l.positionType = D3DDECLTYPE_FLOAT4;
        l.positionUsage = D3DDECLUSAGE_POSITIONT;
        return l;
    case D3DFVF_XYZW:
        l.valid = true;
        l.positionType = D3DDECLTYPE_FLOAT4;
        return l;
    case D3DFVF_XYZB1:
    case D3DFVF_XYZB2:
    case D3DFVF_XYZB3:
    case D3DFVF_XYZB4:
    case D3DFVF_XYZB5: {
        // The XYZB codes follow D3DFVF_XYZRHW in steps of 2: XYZB1 is 6, giving (6 - 4) / 2 = 1,
        // and XYZB5 is 14, giving 5.
        const UINT betas = ((fvf & D3DFVF_POSITION_MASK) - D3DFVF_XYZRHW) / 2;
        l.weights = betas;
        // The last beta then holds indices instead of a weight: XYZB4 with this flag means three
        // weights plus indices, XYZB1 means indices alone.
        if (fvf & D3DFVF_LASTBETA_UBYTE4) {
            l.weights = betas - 1;
            l.indicesType = D3DDECLTYPE_UBYTE4;
        } else if (fvf & D3DFVF_LASTBETA_D3DCOLOR) {
            l.weights = betas - 1;
            l.indicesType = D3DDECLTYPE_D3DCOLOR;
        }
        // No float type holds five weights, so XYZB5 is valid only with one of the index flags.
        l.valid = l.weights <= 4;
        return l;
    }
    case 0:
        l.valid = true; // no position at all
        // 0xff makes ForEachFvfElement emit no position element.
        l.positionType = 0xff;
        return l;
    default:
        return l;
    }
}

} // namespace

UINT DeclTypeSize(BYTE type) {
    switch (type) {
    case D3DDECLTYPE_FLOAT1:
    case D3DDECLTYPE_D3DCOLOR:
    case D3DDECLTYPE_UBYTE4:
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_UBYTE4N:
    case D3DDECLTYPE_SHORT2N:
    case D3DDECLTYPE_USHORT2N:
    case D3DDECLTYPE_UDEC3:
    case D3DDECLTYPE_DEC3N:
    case D3DDECLTYPE_FLOAT16_2:
        return 4;
    case D3DDECLTYPE_FLOAT2:
    case D3DDECLTYPE_SHORT4:
    case D3DDECLTYPE_SHORT4N:
    case D3DDECLTYPE_USHORT4N:
    case D3DDECLTYPE_FLOAT16_4:
        return 8;
    case D3DDECLTYPE_FLOAT3:
        return 12;
    case D3DDECLTYPE_FLOAT4:
        return 16;
    default:
        return 0;
    }
}

namespace {

// The elements of an FVF code in declaration order, each passed to add(type, usage, index, offset);
// false for an invalid code. Shared by the declaration and the vertex size, which draws ask for
// without building a declaration.
template <class Add> bool ForEachFvfElement(DWORD fvf, Add&& add) {
    const PositionLayout pos = PositionOf(fvf);
    const UINT texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // Checked before the first add, so a false result means that add was never called. The count
    // field can hold values up to 15.
    if (!pos.valid || texCount > 8) return false;
    WORD offset = 0;
    auto next = [&](BYTE type, BYTE usage, BYTE index) {
        add(type, usage, index, offset);
        offset = static_cast<WORD>(offset + DeclTypeSize(type));
    };
    // The order of these calls fixes the memory layout of an FVF vertex and must not change. XYZ,
    // NORMAL and TEX1 together put the position at 0, the normal at 12 and the texture coordinates
    // at 24.
    if (pos.positionType != 0xff) next(pos.positionType, pos.positionUsage, 0);
    if (pos.weights > 0) next(FloatType(pos.weights), D3DDECLUSAGE_BLENDWEIGHT, 0);
    if (pos.indicesType != 0xff) next(pos.indicesType, D3DDECLUSAGE_BLENDINDICES, 0);
    if (fvf & D3DFVF_NORMAL) next(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
    if (fvf & D3DFVF_PSIZE) next(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0);
    if (fvf & D3DFVF_DIFFUSE) next(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
    if (fvf & D3DFVF_SPECULAR) next(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1);
    for (UINT set = 0; set < texCount; ++set)
        next(FloatType(TexCoordFloats(fvf, set)), D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(set));
    return true;
}

} // namespace

bool DeclarationFromFvf(DWORD fvf, std::vector<D3DVERTEXELEMENT9>& out) {
    // Cleared first, so an invalid code leaves out empty. No end marker is appended.
    out.clear();
    return ForEachFvfElement(fvf, [&](BYTE type, BYTE usage, BYTE index, WORD offset) {
        out.push_back({0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index});
    });
}

UINT FvfVertexSize(DWORD fvf) {
    UINT size = 0;
    const bool valid = ForEachFvfElement(fvf, [&](BYTE type, BYTE, BYTE, WORD offset) {
        size = std::max<UINT>(size, offset + DeclTypeSize(type));
    });
    // Zero means an invalid code, but also a valid one without elements. XYZ, NORMAL and TEX1 give
    // 24 + 8 = 32.
    return valid ? size : 0;
}

int DeclarationLength(const D3DVERTEXELEMENT9* elements) {
    if (!elements) return -1;
    // The bound is inclusive because the end marker may follow MAXD3DDECLLENGTH elements. An array
    // without a marker must still be readable that far.
    for (UINT i = 0; i <= MAXD3DDECLLENGTH; ++i)
        if (IsDeclEnd(elements[i])) return static_cast<int>(i);
    return -1;
}

UINT DeclarationStreamSize(const D3DVERTEXELEMENT9* elements, DWORD stream) {
    const int n = DeclarationLength(elements);
    // Takes the furthest end, not a sum, so gaps count: a FLOAT3 at 0 and a D3DCOLOR at 16 give
    // 20. A null or unterminated array has n = -1 and yields 0.
    UINT size = 0;
    for (int i = 0; i < n; ++i)
        if (elements[i].Stream == stream)
            size = std::max<UINT>(size, elements[i].Offset + DeclTypeSize(elements[i].Type));
    return size;
}

bool DeclarationIsValid(const D3DVERTEXELEMENT9* elements) {
    const int n = DeclarationLength(elements);
    if (n < 0) return false;
    // A usage and index pair may occur once over all streams, so a second TEXCOORD 0 is refused
    // even in another stream.
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < n; ++i) {
        const auto& e = elements[i];
        if (e.Type >= D3DDECLTYPE_UNUSED || e.Method > D3DDECLMETHOD_LOOKUPPRESAMPLED ||
            e.Usage > D3DDECLUSAGE_SAMPLE || e.Stream >= 16 || (e.Offset & 3) != 0)
            return false;
        if (!seen.insert({e.Usage, e.UsageIndex}).second) return false;
    }
    return true;
}

bool FvfFromDeclaration(const D3DVERTEXELEMENT9* elements, DWORD& fvf) {
    // Stays 0 on failure. An empty declaration succeeds with 0 as well, so callers must test the
    // return value.
    fvf = 0;
    const int n = DeclarationLength(elements);
    if (n < 0) return false;
    // Build the candidate FVF from the usages, then require that its own declaration is exactly
    // the given one: that checks order, packing, types and the stream in one step.
    DWORD candidate = 0;
    UINT weights = 0;
    BYTE indicesType = 0xff;
    bool hasPosition = false;
    UINT texSets = 0;
    DWORD texBits = 0;
    for (int i = 0; i < n; ++i) {
        const auto& e = elements[i];
        switch (e.Usage) {
        case D3DDECLUSAGE_POSITION:
            if (e.UsageIndex != 0) return false;
            hasPosition = true;
            // Types other than FLOAT4 count as XYZ for now; a FLOAT2 position then fails the final
            // comparison, which expects FLOAT3.
            candidate |= e.Type == D3DDECLTYPE_FLOAT4 ? D3DFVF_XYZW : D3DFVF_XYZ;
            break;
        case D3DDECLUSAGE_POSITIONT:
            hasPosition = true;
            candidate |= D3DFVF_XYZRHW;
            break;
        case D3DDECLUSAGE_BLENDWEIGHT:
            if (e.Type > D3DDECLTYPE_FLOAT4) return false;
            weights = e.Type - D3DDECLTYPE_FLOAT1 + 1;
            break;
        case D3DDECLUSAGE_BLENDINDICES:
            indicesType = e.Type;
            break;
        case D3DDECLUSAGE_NORMAL:
            candidate |= D3DFVF_NORMAL;
            break;
        case D3DDECLUSAGE_PSIZE:
            candidate |= D3DFVF_PSIZE;
            break;
        case D3DDECLUSAGE_COLOR:
            candidate |= e.UsageIndex == 0 ? D3DFVF_DIFFUSE : D3DFVF_SPECULAR;
            break;
        case D3DDECLUSAGE_TEXCOORD: {
            if (e.UsageIndex >= 8 || e.Type > D3DDECLTYPE_FLOAT4) return false;
            // Highest index plus one, not a count: a declaration with only set 1 gives 2, so the
            // rebuilt one has an extra element and the match fails.
            texSets = std::max<UINT>(texSets, e.UsageIndex + 1u);
            const UINT floats = e.Type - D3DDECLTYPE_FLOAT1 + 1u;
            const DWORD code = floats == 1   ? D3DFVF_TEXTUREFORMAT1
                               : floats == 3 ? D3DFVF_TEXTUREFORMAT3
                               : floats == 4 ? D3DFVF_TEXTUREFORMAT4
                                             : D3DFVF_TEXTUREFORMAT2;
            texBits |= code << (16 + e.UsageIndex * 2);
            break;
        }
        default:
            return false;
        }
    }
    if (weights > 0 || indicesType != 0xff) {
        if (!hasPosition || (candidate & D3DFVF_POSITION_MASK) != D3DFVF_XYZ) return false;
        UINT betas = weights + (indicesType != 0xff ? 1 : 0);
        if (betas > 5) return false;
        // Inverse of the beta count in PositionOf: three weights plus indices make 4 betas, and 4
        // + 4 * 2 = 12 is D3DFVF_XYZB4.
        candidate = (candidate & ~D3DFVF_POSITION_MASK) | (D3DFVF_XYZRHW + betas * 2);
        if (indicesType == D3DDECLTYPE_UBYTE4)
            candidate |= D3DFVF_LASTBETA_UBYTE4;
        else if (indicesType == D3DDECLTYPE_D3DCOLOR)
            candidate |= D3DFVF_LASTBETA_D3DCOLOR;
        else if (indicesType != 0xff)
            return false;
    }
    candidate |= (texSets << D3DFVF_TEXCOUNT_SHIFT) | texBits;
    std::vector<D3DVERTEXELEMENT9> expected;
    // The size test keeps expected[i] in range below and catches repeated usages, which the OR-ed
    // bits would hide.
    if (!DeclarationFromFvf(candidate, expected) || expected.size() != static_cast<size_t>(n)) return false;
    for (int i = 0; i < n; ++i) {
        const auto& a = expected[i];
        const auto& b = elements[i];
        if (a.Stream != b.Stream || a.Offset != b.Offset || a.Type != b.Type || a.Method != b.Method ||
            a.Usage != b.Usage || a.UsageIndex != b.UsageIndex)
            return false;
    }
    fvf = candidate;
    return true;
}

} // namespace platform::d3d9
