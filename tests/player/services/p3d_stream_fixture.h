// P3D object files put together chunk by chunk for the incremental decoder: meshes from engine
// models, model data pieces, textures, chunks of unknown type and chunks without records, closed by
// the end chunk and the digest.
#pragma once

#include "engine/render/model_entries.h"
#include "engine/scene/model.h"
#include "formats/codec/digests.h"
#include "formats/p3d/p3d_file.h"
#include "formats/p3d/p3d_format.h"
#include "formats/p3d/p3d_records.h"
#include "tests/engine/scene/model_fixture.h"

#include <string>
#include <vector>

namespace servicestest {

using Bytes = std::vector<BYTE>;

// The geometry container of a model built from points and triangles (empty when it does not encode).
inline Bytes ContainerOf(const std::vector<D3DXVECTOR3>& points, const std::vector<uint32_t>& triangles) {
    HRESULT hr = E_FAIL;
    Model_* model = wq5test::BuildModel(wq5test::ShortVertices(points), triangles, {}, &hr);
    BYTE* container = nullptr;
    DWORD size = 0;
    if (SUCCEEDED(hr)) EncodeModelGeometry(model, 16, 8, 14, 0.0f, &container, &size, nullptr, nullptr);
    Bytes out(container, container + size);
    delete[] container;
    QVReleaseModel(&model);
    return out;
}

// The geometry container of a cube of the given size.
inline Bytes CubeContainer(float scale) {
    std::vector<D3DXVECTOR3> corners = wq5test::CubeCorners();
    for (D3DXVECTOR3& c : corners)
        c *= scale;
    return ContainerOf(corners, wq5test::CubeTriangles());
}

// The geometry container of a flat grid of n x n quads: large meshes for the benchmark.
inline Bytes GridContainer(UINT n) {
    std::vector<D3DXVECTOR3> points;
    std::vector<uint32_t> triangles;
    for (UINT y = 0; y <= n; ++y)
        for (UINT x = 0; x <= n; ++x)
            points.push_back({static_cast<float>(x) / n, static_cast<float>(y) / n,
                              0.01f * static_cast<float>((x * 7 + y * 13) % 17)});
    for (UINT y = 0; y < n; ++y)
        for (UINT x = 0; x < n; ++x) {
            const uint32_t a = y * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            triangles.insert(triangles.end(), {a, b, d, a, d, c});
        }
    return ContainerOf(points, triangles);
}

inline void AppendMesh(P3DByteBuffer& out, const Bytes& container, DWORD slot) {
    P3DInstance instance;
    instance.objectSlot = slot;
    instance.world[12] = static_cast<float>(slot) * 3.0f;
    AppendP3DMeshRecord(out, RecMesh, container.data(), static_cast<DWORD>(container.size()), &instance, 1);
}

inline void AppendPiece(P3DByteBuffer& out, DWORD type, DWORD part, const std::string& text) {
    const size_t at = BeginP3DRecord(out, RecModelData);
    AppendP3DSubRecord(out, type, part, text.data(), text.size());
    EndP3DRecord(out, at);
}

// Builds a file from the header and raw chunk bytes.
class StreamWriter {
public:
    explicit StreamWriter(DWORD version = kP3DFormatVersion) {
        P3DFileHeader header = MakeP3DFileHeader(kP3DFormatObjectConversion);
        header.version = version;
        bytes_.resize(kP3DFileHeaderSize);
        StoreP3DFileHeader(header, bytes_.data());
    }
    // Returns the offset of the chunk's stored bytes.
    size_t Chunk(const P3DByteBuffer& records, P3DChunkPacking packing) {
        const size_t at = bytes_.size() + kP3DChunkHeaderSize;
        AppendP3DChunk(bytes_, records.Data(), records.Size(), packing);
        return at;
    }
    // A chunk header of any type and sizes, then its bytes.
    void RawChunk(DWORD type, DWORD unpacked, const Bytes& stored) {
        P3DChunkHeader header;
        header.type = type;
        header.unpackedSize = unpacked;
        header.storedSize = static_cast<DWORD>(stored.size());
        BYTE h[kP3DChunkHeaderSize];
        StoreP3DChunkHeader(header, h);
        bytes_.insert(bytes_.end(), h, h + kP3DChunkHeaderSize);
        bytes_.insert(bytes_.end(), stored.begin(), stored.end());
    }
    Bytes Finish() {
        RawChunk(kP3DChunkEnd, 0, {});
        Sha512Digest digest;
        digest.Update(bytes_.data(), bytes_.size());
        BYTE value[kP3DDigestSize];
        digest.Final(value);
        bytes_.insert(bytes_.end(), value, value + kP3DDigestSize);
        return bytes_;
    }

private:
    Bytes bytes_;
};

// Three parts; model data pieces for parts 0 and 2 (one for part 2 comes before its mesh); a
// texture; a compressed and a stored chunk; a chunk of unknown type; a chunk with unpacked size 0.
struct Fixture {
    Bytes file;
    size_t chunk2 = 0;     // offset of the stored chunk's bytes (mesh 1, texture, a filler record)
    size_t chunk2Size = 0; // its stored size
};

inline Fixture MakeFixture(const std::string& png, DWORD version = kP3DFormatVersion) {
    Fixture f;
    StreamWriter w(version);
    P3DByteBuffer a;
    AppendMesh(a, CubeContainer(1.0f), 0);
    AppendPiece(a, 1000, 0, "alpha");
    AppendPiece(a, 1001, 2, "gamma-early");
    w.Chunk(a, P3DChunkPacking::Compressed());

    P3DByteBuffer b;
    AppendMesh(b, CubeContainer(2.0f), 1);
    AppendP3DTextureRecord(b, RecTexture, 0, "brick.png", reinterpret_cast<const BYTE*>(png.data()),
                           png.size());
    const std::string filler(64, 'f');
    AppendP3DRecord(b, 200, filler.data(), filler.size());
    f.chunk2 = w.Chunk(b, P3DChunkPacking::Stored());
    f.chunk2Size = b.Size();

    w.RawChunk(0x40000000, 9, Bytes(9, 0xAB));
    w.RawChunk(kP3DChunkStored, 0, Bytes(5, 0xCD));

    P3DByteBuffer c;
    AppendMesh(c, CubeContainer(3.0f), 2);
    AppendPiece(c, 1002, 2, "gamma");
    w.Chunk(c, P3DChunkPacking::Compressed());
    f.file = w.Finish();
    return f;
}

// One mesh of at least `bytes` geometry bytes in one chunk (a grid of n x n quads, n growing from
// `start`).
inline Bytes SingleMeshFile(size_t bytes, P3DChunkPacking packing = P3DChunkPacking::Compressed(),
                            UINT start = 16) {
    UINT n = start;
    Bytes container = GridContainer(n);
    while (container.size() < bytes && n < 8192) {
        n = static_cast<UINT>(n * 1.1) + 1;
        container = GridContainer(n);
    }
    StreamWriter w;
    P3DByteBuffer a;
    AppendMesh(a, container, 0);
    w.Chunk(a, packing);
    return w.Finish();
}

} // namespace servicestest
