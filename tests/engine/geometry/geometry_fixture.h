// Helpers of the geometry codec tests: a bit packer and a block builder for hand-made fixtures,
// container assembly, and D3DX meshes built from plain arrays and read back.
#pragma once

#include "engine/geometry/geometry_decoder.h"
#include "engine/geometry/geometry_encoder.h"
#include "tests/platform/d3d9/device_fixture.h"
#include "tests/support/byte_writers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace geomtest {

using Bytes = std::vector<BYTE>;
using wq5test::PutF32;
using wq5test::PutU16;
using wq5test::PutU32;

inline uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Packs fields least significant bit first.
struct BitPacker {
    Bytes bytes;
    size_t bits = 0;
    BitPacker& Put(uint64_t value, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i, ++bits) {
            if (bits % 8 == 0) bytes.push_back(0);
            if ((value >> i) & 1) bytes.back() |= static_cast<BYTE>(1u << (bits % 8));
        }
        return *this;
    }
    BitPacker& Float(float f) { return Put(Bits(f), 32); }
};

// A serialised raw table: its values stand in the stream as valueBits plain bits.
inline Bytes RawTable(uint16_t valueBits) {
    Bytes b = {'Q', 'P', 'H', 'N'};
    PutU16(b, valueBits);
    return b;
}

// A Huffman table whose only node is a leaf: every value costs 0 bits.
inline Bytes SingleLeafTable(uint16_t valueBits, uint32_t symbol, uint32_t width = 2) {
    Bytes b = {'Q', 'P', 'H', 'F', 1, static_cast<BYTE>(width)};
    PutU16(b, valueBits);
    PutU32(b, 1);
    PutU32(b, 0xFFFFFFFF);
    BitPacker tree;
    tree.Put(0, 1).Put(symbol, width);
    b.insert(b.end(), tree.bytes.begin(), tree.bytes.end());
    return b;
}

// A geometry block built field by field.
struct HandBlock {
    uint32_t version = 2;
    uint32_t flags = 0;
    uint32_t fvf = D3DFVF_XYZ;
    uint32_t longestStrip = 1;
    uint32_t restartCount = 0;
    uint16_t subsets = 1;
    uint16_t vertices = 3;
    BYTE restartBits = 1, stripCountBits = 1, stripTotalBits = 2, backBits = 0;
    BYTE positionBits = 12, weightBits = 10, textureBits = 10, historyBits = 7;
    std::vector<std::pair<uint32_t, Bytes>> tables; // flag and serialised table, in flag order
    BitPacker stream;

    HandBlock& Table(uint32_t flag, Bytes table) {
        flags |= flag;
        tables.emplace_back(flag, std::move(table));
        return *this;
    }
    Bytes Serialise() const {
        Bytes b;
        for (uint32_t v : {version, flags, fvf, longestStrip, restartCount, uint32_t(stream.bits)})
            PutU32(b, v);
        PutU16(b, subsets);
        PutU16(b, vertices);
        for (BYTE v : {restartBits, stripCountBits, stripTotalBits, backBits, positionBits, weightBits,
                       textureBits, historyBits})
            b.push_back(v);
        PutU16(b, 0);
        for (const auto& [flag, table] : tables) {
            PutU32(b, static_cast<uint32_t>(table.size()));
            b.insert(b.end(), table.begin(), table.end());
        }
        b.insert(b.end(), stream.bytes.begin(), stream.bytes.end());
        return b;
    }
};

// A QPGY container around blocks; minimumSize 0 stores the whole container's size.
struct HandContainer {
    BYTE flagBytes[4] = {1, 2, 3, 4};
    float modelFloat = 0.5f;
    BYTE modelFlagByte = 7;
    float creaseAngle = 0.25f;
    BYTE storedSecondFlag = 0; // 0 reads as a set model flag
    std::vector<ModelPoint> points;
    std::vector<Bytes> blocks;
    uint32_t minimumSize = 0;

    Bytes Serialise() const {
        Bytes b = {'Q', 'P', 'G', 'Y'};
        PutU32(b, static_cast<uint32_t>(blocks.size()));
        PutU32(b, 0);
        b.insert(b.end(), flagBytes, flagBytes + 4);
        PutF32(b, modelFloat);
        PutU32(b, static_cast<uint32_t>(points.size()));
        b.push_back(modelFlagByte);
        PutF32(b, creaseAngle);
        b.push_back(storedSecondFlag);
        b.resize(64, 0);
        for (const ModelPoint& p : points)
            for (float f : {p.position[0], p.position[1], p.position[2], p.second[0], p.second[1],
                            p.second[2], p.scale})
                PutF32(b, f);
        for (const Bytes& block : blocks) {
            PutU32(b, static_cast<uint32_t>(block.size()));
            b.insert(b.end(), block.begin(), block.end());
        }
        const uint32_t minimum = minimumSize ? minimumSize : static_cast<uint32_t>(b.size());
        for (int i = 0; i < 4; ++i)
            b[8 + i] = static_cast<BYTE>(minimum >> (8 * i));
        return b;
    }
};

// The outputs of DecodeGeometryContainer, released at the end of a test.
struct Decoded {
    HRESULT hr = E_UNEXPECTED;
    DWORD parts = 0;
    ID3DXMesh** meshes = nullptr;
    DWORD blocks = 0;
    BYTE flagBytes[4] = {};
    float modelFloat = 0;
    DWORD pointCount = 0;
    ModelPoint* points = nullptr;
    BYTE modelFlagByte = 0;
    std::vector<GeometrySubsetValues> values;
    float creaseAngle = 0;
    BYTE secondFlag = 0;

    Decoded() = default;
    Decoded(const Decoded&) = delete;
    ~Decoded() {
        if (meshes)
            for (DWORD i = 0; i < blocks; ++i)
                if (meshes[i]) meshes[i]->Release();
        delete[] meshes;
        delete[] points;
    }
};

// A copy in a heap block of exactly its size, so that the sanitizer sees any read past the end.
struct Exact {
    explicit Exact(const Bytes& b) : bytes(b.empty() ? nullptr : new BYTE[b.size()]), size(b.size()) {
        if (size) std::memcpy(bytes.get(), b.data(), size);
    }
    std::unique_ptr<BYTE[]> bytes;
    size_t size;
};

inline void Decode(IDirect3DDevice9* device, const Bytes& container, Decoded& d, const Bytes& dropOut = {},
                   const GeometrySlotRunner& runSlots = {}) {
    const Exact c(container), drop(dropOut);
    d.hr = DecodeGeometryContainer(kGeometryBlockVersion, c.bytes.get(), c.size, drop.bytes.get(), drop.size,
                                   D3DXMESH_MANAGED, device, &d.parts, &d.meshes, &d.blocks, d.flagBytes,
                                   &d.modelFloat, &d.pointCount, &d.points, &d.modelFlagByte, &d.values,
                                   &d.creaseAngle, &d.secondFlag, runSlots);
}

// Statistics of a single block decoded without a mesh; false when it does not read.
inline bool BlockStats(const Bytes& block, GeometryBlockStats* stats, const Bytes& dropOut = {}) {
    *stats = GeometryBlockStats{};
    std::vector<GeometrySubsetValues> values;
    const Exact b(block), drop(dropOut);
    return DecodeGeometryBlock(kGeometryBlockVersion, b.bytes.get(), b.size, drop.bytes.get(), drop.size,
                               nullptr, nullptr, nullptr, 0, &values, stats);
}

// The section sizes of a container, read from an exact copy.
inline GeometryContainerLayout* Layout(const Bytes& container, HRESULT* hr) {
    const Exact c(container);
    GeometryContainerLayout* layout = nullptr;
    *hr = GetGeometryBlockLayout(c.bytes.get(), c.size, &layout);
    return layout;
}

// Vertex floats of a mesh, vertex by vertex (the whole vertex as floats).
inline std::vector<std::vector<float>> MeshVertices(ID3DXMesh* mesh) {
    const DWORD size = mesh->GetNumBytesPerVertex();
    std::vector<std::vector<float>> out(mesh->GetNumVertices(), std::vector<float>(size / 4));
    BYTE* p = nullptr;
    mesh->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&p));
    for (size_t i = 0; i < out.size(); ++i)
        std::memcpy(out[i].data(), p + i * size, size);
    mesh->UnlockVertexBuffer();
    return out;
}

inline std::vector<WORD> MeshIndices(ID3DXMesh* mesh) {
    std::vector<WORD> out(mesh->GetNumFaces() * 3);
    WORD* p = nullptr;
    mesh->LockIndexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&p));
    std::copy(p, p + out.size(), out.begin());
    mesh->UnlockIndexBuffer();
    return out;
}

inline std::vector<DWORD> MeshAttributes(ID3DXMesh* mesh) {
    std::vector<DWORD> out(mesh->GetNumFaces());
    DWORD* p = nullptr;
    mesh->LockAttributeBuffer(D3DLOCK_READONLY, &p);
    std::copy(p, p + out.size(), out.begin());
    mesh->UnlockAttributeBuffer();
    return out;
}

// A mesh of the given FVF; each vertex is given as the floats (or colour words) of its layout.
inline ID3DXMesh* MakeMesh(IDirect3DDevice9* device, DWORD fvf,
                           const std::vector<std::vector<float>>& vertices, const std::vector<WORD>& indices,
                           const std::vector<DWORD>& attributes) {
    ID3DXMesh* mesh = nullptr;
    EXPECT_EQ(D3DXCreateMeshFVF(static_cast<DWORD>(indices.size() / 3), static_cast<DWORD>(vertices.size()),
                                D3DXMESH_MANAGED, fvf, device, &mesh),
              D3D_OK);
    if (!mesh) return nullptr;
    const DWORD size = mesh->GetNumBytesPerVertex();
    BYTE* v = nullptr;
    mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
    for (size_t i = 0; i < vertices.size(); ++i)
        std::memcpy(v + i * size, vertices[i].data(), std::min<size_t>(size, vertices[i].size() * 4));
    mesh->UnlockVertexBuffer();
    WORD* ib = nullptr;
    mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&ib));
    std::copy(indices.begin(), indices.end(), ib);
    mesh->UnlockIndexBuffer();
    DWORD* a = nullptr;
    mesh->LockAttributeBuffer(0, &a);
    std::copy(attributes.begin(), attributes.end(), a);
    mesh->UnlockAttributeBuffer();
    return mesh;
}

} // namespace geomtest
