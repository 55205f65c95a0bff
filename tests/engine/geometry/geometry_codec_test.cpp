// Meshes encoded into geometry blocks and decoded again.
#include "tests/engine/geometry/geometry_fixture.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace {

using namespace geomtest;

using GeometryCodec = DeviceTest;

struct Vertex {
    float p[3] = {};
    float n[3] = {};
    float uv[2][2] = {};
    DWORD diffuse = 0, specular = 0;
};

uint32_t TextureSets(DWORD fvf) {
    return (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
}
uint32_t SetFloats(DWORD fvf, uint32_t set) {
    return ((fvf >> (16 + 2 * set)) & 3) == 3 ? 1 : 2;
}
uint32_t TextureOffset(DWORD fvf) {
    return 12 + ((fvf & D3DFVF_NORMAL) ? 12 : 0) + ((fvf & D3DFVF_DIFFUSE) ? 4 : 0) +
           ((fvf & D3DFVF_SPECULAR) ? 4 : 0);
}

std::vector<float> Serialise(const Vertex& v, DWORD fvf) {
    std::vector<float> out(v.p, v.p + 3);
    if (fvf & D3DFVF_NORMAL) out.insert(out.end(), v.n, v.n + 3);
    float bits;
    if (fvf & D3DFVF_DIFFUSE) std::memcpy(&bits, &v.diffuse, 4), out.push_back(bits);
    if (fvf & D3DFVF_SPECULAR) std::memcpy(&bits, &v.specular, 4), out.push_back(bits);
    for (uint32_t s = 0; s < TextureSets(fvf); ++s)
        for (uint32_t f = 0; f < SetFloats(fvf, s); ++f)
            out.push_back(v.uv[s][f]);
    return out;
}

struct TestMesh {
    DWORD fvf = D3DFVF_XYZ;
    std::vector<Vertex> vertices;
    std::vector<WORD> indices;
    std::vector<DWORD> attributes;

    ID3DXMesh* Make(IDirect3DDevice9* device) const {
        std::vector<std::vector<float>> raw;
        for (const Vertex& v : vertices)
            raw.push_back(Serialise(v, fvf));
        return MakeMesh(device, fvf, raw, indices, attributes);
    }
};

// A grid of quads with a wavy (or random) height, two triangles per quad; rows are split into
// `subsets` attribute bands.
TestMesh Grid(DWORD fvf, int columns, int rows, int subsets = 1, bool randomHeights = false) {
    TestMesh m;
    m.fvf = fvf;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> height(0.0f, 3.0f);
    for (int y = 0; y <= rows; ++y)
        for (int x = 0; x <= columns; ++x) {
            Vertex v;
            v.p[0] = 0.5f * x - 1.0f;
            v.p[1] = 0.25f * y;
            v.p[2] = randomHeights ? height(random) : std::sin(0.7f * x) * std::cos(0.5f * y);
            v.n[0] = 1;
            v.uv[0][0] = static_cast<float>(x) / columns;
            v.uv[0][1] = static_cast<float>(y) / rows;
            v.uv[1][0] = 1.0f - v.uv[0][0];
            v.uv[1][1] = 2.0f * v.uv[0][1];
            v.diffuse = 0xFF000000u | static_cast<DWORD>(x * 16 + y);
            v.specular = 0x80808080u;
            m.vertices.push_back(v);
        }
    const auto at = [&](int x, int y) { return static_cast<WORD>(y * (columns + 1) + x); };
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            const DWORD attribute = static_cast<DWORD>(y * subsets / rows);
            m.indices.insert(m.indices.end(), {at(x, y), at(x, y + 1), at(x + 1, y)});
            m.indices.insert(m.indices.end(), {at(x + 1, y), at(x, y + 1), at(x + 1, y + 1)});
            m.attributes.insert(m.attributes.end(), {attribute, attribute});
        }
    return m;
}

std::vector<GeometryEncoderPart> Parts(int count) {
    std::vector<GeometryEncoderPart> parts(count);
    for (int i = 0; i < count; ++i)
        parts[i].values = {10 + i, 20 + i, -1};
    return parts;
}

struct Encoded {
    Bytes block, dropOut;
    DWORD firstStripEnd = 0;
    HRESULT hr = E_UNEXPECTED;
};

struct Options {
    DWORD positionBits = 0, weightBits = 0, textureBits = 0;
    bool singleTextureSet = true;
    bool untexturedSubsets = false;
    bool dropOut = true;
};

Encoded Encode(ID3DXMesh* mesh, const std::vector<GeometryEncoderPart>& parts, const Options& o = {},
               DWORD meshIndex = 0) {
    Encoded e;
    BYTE *block = nullptr, *drop = nullptr;
    DWORD size = 0, dropSize = 0;
    e.hr =
        EncodeMeshBlock(o.positionBits, o.weightBits, o.textureBits, static_cast<DWORD>(parts.size()),
                        parts.data(), mesh, meshIndex, o.singleTextureSet, o.untexturedSubsets, &block, &size,
                        o.dropOut ? &drop : nullptr, o.dropOut ? &dropSize : nullptr, &e.firstStripEnd);
    if (block) e.block.assign(block, block + size);
    if (drop) e.dropOut.assign(drop, drop + dropSize);
    delete[] block;
    delete[] drop;
    return e;
}

struct Container {
    Bytes bytes, dropOut;
};

Container Wrap(const std::vector<const Encoded*>& blocks, const std::vector<ModelPoint>& points = {}) {
    std::vector<GeometryBlockBytes> list;
    for (const Encoded* e : blocks)
        list.push_back({e->block.data(), static_cast<DWORD>(e->block.size()), e->dropOut.data(),
                        static_cast<DWORD>(e->dropOut.size())});
    GeometryContainerFields fields;
    fields.creaseAngle = 0.5f;
    BYTE *bytes = nullptr, *drop = nullptr;
    DWORD size = 0, dropSize = 0;
    EXPECT_EQ(WriteGeometryContainer(fields, points.data(), static_cast<DWORD>(points.size()), list.data(),
                                     static_cast<DWORD>(list.size()),
                                     blocks.empty() ? 0 : blocks[0]->firstStripEnd, &bytes, &size, &drop,
                                     &dropSize),
              S_OK);
    Container c{Bytes(bytes, bytes + size), Bytes(drop, drop + dropSize)};
    delete[] bytes;
    delete[] drop;
    return c;
}

uint32_t Header32(const Bytes& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}

// The quantised components of a vertex (positions, then the texture floats the block keeps).
std::vector<float> Components(const Vertex& v, DWORD blockFvf) {
    std::vector<float> out(v.p, v.p + 3);
    for (uint32_t s = 0; s < TextureSets(blockFvf); ++s)
        for (uint32_t f = 0; f < SetFloats(blockFvf, s); ++f)
            out.push_back(v.uv[s][f]);
    return out;
}
std::vector<float> Components(const std::vector<float>& decoded, DWORD blockFvf) {
    std::vector<float> out(decoded.begin(), decoded.begin() + 3);
    const uint32_t at = TextureOffset(blockFvf) / 4;
    uint32_t floats = 0;
    for (uint32_t s = 0; s < TextureSets(blockFvf); ++s)
        floats += SetFloats(blockFvf, s);
    out.insert(out.end(), decoded.begin() + at, decoded.begin() + at + floats);
    return out;
}

// Checks that the decoded mesh has the faces of the original subsets, each corner within two
// quantisation steps (the step of a predicted value) of the original, rotations allowed.
void ExpectSameFaces(const TestMesh& original, const std::vector<DWORD>& subsetParts, ID3DXMesh* decoded,
                     const Options& o, const std::vector<bool>& noTexture = {}) {
    const DWORD blockFvf = decoded->GetFVF();
    const uint32_t positionBits = o.positionBits ? std::min<DWORD>(o.positionBits, 16) : 12;
    const uint32_t textureBits = o.textureBits ? std::min<DWORD>(o.textureBits, 16) : 10;
    const size_t count = Components(original.vertices[0], blockFvf).size();
    // The largest extent of each component over the vertices, widened as the boxes are.
    std::vector<float> lo(count, 1e30f), hi(count, -1e30f);
    for (const Vertex& v : original.vertices) {
        const auto c = Components(v, blockFvf);
        for (size_t i = 0; i < count; ++i)
            lo[i] = std::min(lo[i], c[i]), hi[i] = std::max(hi[i], c[i]);
    }
    std::vector<float> tolerance(count);
    for (size_t i = 0; i < count; ++i) {
        const float maxq = static_cast<float>((1u << (i < 3 ? positionBits : textureBits)) - 1);
        tolerance[i] = 2.0f * (hi[i] - lo[i]) * (1.0f + 1.0f / 64) / maxq * 1.0001f + 1e-6f;
    }
    const auto vertices = MeshVertices(decoded);
    const auto indices = MeshIndices(decoded);
    const auto attributes = MeshAttributes(decoded);
    std::vector<bool> used(original.attributes.size(), false);
    size_t expectedFaces = 0;
    for (size_t f = 0; f < original.attributes.size(); ++f) {
        const WORD* t = &original.indices[f * 3];
        const bool degenerate = t[0] == t[1] || t[1] == t[2] || t[0] == t[2];
        if (degenerate ||
            std::find(subsetParts.begin(), subsetParts.end(), original.attributes[f]) == subsetParts.end())
            used[f] = true; // not expected in the decoded mesh
        else
            ++expectedFaces;
    }
    ASSERT_EQ(decoded->GetNumFaces(), expectedFaces);
    for (size_t g = 0; g < attributes.size(); ++g) {
        ASSERT_LT(attributes[g], subsetParts.size());
        const DWORD part = subsetParts[attributes[g]];
        const bool untextured = attributes[g] < noTexture.size() && noTexture[attributes[g]];
        bool matched = false;
        for (size_t f = 0; f < original.attributes.size() && !matched; ++f) {
            if (used[f] || original.attributes[f] != part) continue;
            for (int rotation = 0; rotation < 3 && !matched; ++rotation) {
                bool close = true;
                for (int k = 0; k < 3 && close; ++k) {
                    const auto want =
                        Components(original.vertices[original.indices[f * 3 + (k + rotation) % 3]], blockFvf);
                    const auto got = Components(vertices[indices[g * 3 + k]], blockFvf);
                    for (size_t i = 0; i < count && close; ++i) {
                        if (i >= 3 && untextured)
                            close = got[i] == 0.0f;
                        else
                            close = std::fabs(got[i] - want[i]) <= tolerance[i];
                    }
                }
                if (close) matched = used[f] = true;
            }
        }
        EXPECT_TRUE(matched) << "decoded face " << g << " has no original";
    }
}

// The statistics count every bit the encoder wrote: its payload count is the sum of the tables
// (with their length words) and of the counters. Colour tables are stored but never read.
void ExpectStatisticsMatchPayload(const Bytes& block, uint32_t stripVertexTotal) {
    GeometryBlockStats s;
    ASSERT_TRUE(BlockStats(block, &s));
    uint64_t bits = 0;
    const uint32_t flags = Header32(block, 4);
    for (int i = 0; i < kGeometryTableCount; ++i)
        if (flags & kGeometryTableFlags[i]) bits += 32 + s.tables[i].sizeBits;
    const uint32_t counters[] = {s.restartValueBits,      s.stripLengthBits,      s.historyReferenceBits,
                                 s.predictedPositionBits, s.predictedWeightBits,  s.predictedTextureBits,
                                 s.stripCountBits,        s.stripVertexTotalBits, s.backReferenceValueBits,
                                 s.boundingBoxBits,       s.subsetValueBits,      s.instancedSourceBits,
                                 s.stripTransformBits,    s.newVertexBits,        s.historyBits,
                                 s.duplicateBits,         s.absoluteVertexBits,   s.noTextureBits};
    for (uint32_t c : counters)
        bits += c;
    if (!(flags & (kGeometryFlagDiffuseTable | kGeometryFlagSpecularTable))) {
        EXPECT_EQ(bits, Header32(block, 20));
    }
    EXPECT_EQ(s.vertexCount, block[26] | (block[27] << 8));
    EXPECT_EQ(s.totalStripVertices, stripVertexTotal);
    EXPECT_EQ(s.newVertexBits, stripVertexTotal);
    EXPECT_EQ(block.size(), (Header32(block, 20) + 7) / 8 + 38);
}

uint32_t UsedVertices(const TestMesh& m) {
    std::vector<bool> seen(m.vertices.size());
    for (size_t f = 0; f < m.attributes.size(); ++f) {
        const WORD* t = &m.indices[f * 3];
        if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) continue;
        for (int k = 0; k < 3; ++k)
            seen[t[k]] = true;
    }
    return static_cast<uint32_t>(std::count(seen.begin(), seen.end(), true));
}

TEST_F(GeometryCodec, RoundTripsAcrossLayouts) {
    struct Case {
        const char* what;
        TestMesh mesh;
        int parts;
        Options options;
        DWORD blockFvf;
    };
    TestMesh duplicates = Grid(D3DFVF_XYZ | D3DFVF_TEX1, 4, 3);
    // Copies of two grid vertices used by faces of their own, and a face with a repeated corner.
    const WORD base = static_cast<WORD>(duplicates.vertices.size());
    duplicates.vertices.push_back(duplicates.vertices[6]);
    duplicates.vertices.push_back(duplicates.vertices[7]);
    Vertex far;
    far.p[0] = 5, far.p[1] = 5, far.p[2] = 1;
    duplicates.vertices.push_back(far);
    duplicates.indices.insert(duplicates.indices.end(), {base, WORD(base + 1), WORD(base + 2), 0, 0, 1});
    duplicates.attributes.insert(duplicates.attributes.end(), {0, 0});
    Options coarse;
    coarse.positionBits = 7;
    coarse.textureBits = 5;
    Options bothSets;
    bothSets.singleTextureSet = false;
    std::vector<Case> cases = {
        {"positions only", Grid(D3DFVF_XYZ, 6, 5), 1, {}, D3DFVF_XYZ},
        {"positions and normals", Grid(D3DFVF_XYZ | D3DFVF_NORMAL, 6, 5), 1, {}, D3DFVF_XYZ | D3DFVF_NORMAL},
        {"one texture set", Grid(D3DFVF_XYZ | D3DFVF_TEX1, 7, 4), 1, {}, D3DFVF_XYZ | D3DFVF_TEX1},
        {"one-float texture set",
         Grid(D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE1(0), 5, 5),
         1,
         {},
         D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE1(0)},
        {"model vertices, first set kept", Grid(0x212, 8, 6), 1, {}, 0x112},
        {"model vertices, both sets", Grid(0x212, 8, 6), 1, bothSets, 0x212},
        {"colours",
         Grid(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1, 5, 4),
         1,
         {},
         D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1},
        {"several subsets sharing vertices", Grid(0x212, 9, 6, 3), 3, {}, 0x112},
        {"duplicate and degenerate vertices", duplicates, 1, {}, D3DFVF_XYZ | D3DFVF_TEX1},
        {"random heights", Grid(D3DFVF_XYZ | D3DFVF_TEX1, 12, 10, 2, true), 2, {}, D3DFVF_XYZ | D3DFVF_TEX1},
        {"coarse bit counts", Grid(0x212, 10, 7, 2, true), 2, coarse, 0x112},
        // Rows longer than the history: the next row reaches back with back-references.
        {"long rows", Grid(D3DFVF_XYZ | D3DFVF_TEX1, 60, 4), 1, {}, D3DFVF_XYZ | D3DFVF_TEX1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Com<ID3DXMesh> mesh(c.mesh.Make(device_));
        ASSERT_TRUE(mesh);
        const auto parts = Parts(c.parts);
        const Encoded first = Encode(mesh.get(), parts, c.options);
        const Encoded second = Encode(mesh.get(), parts, c.options);
        ASSERT_EQ(first.hr, S_OK);
        EXPECT_EQ(first.block, second.block); // reproducible to the byte
        EXPECT_EQ(first.dropOut, second.dropOut);
        EXPECT_EQ(Header32(first.block, 8), c.blockFvf);
        EXPECT_EQ(first.block[26] | (first.block[27] << 8), UsedVertices(c.mesh));

        const Container container = Wrap({&first});
        for (bool withDropOut : {false, true}) {
            Decoded d;
            Decode(device_, container.bytes, d, withDropOut ? container.dropOut : Bytes{});
            ASSERT_EQ(d.hr, S_OK);
            ASSERT_EQ(d.blocks, 1u);
            ASSERT_NE(d.meshes[0], nullptr);
            EXPECT_EQ(d.meshes[0]->GetFVF(), c.blockFvf);
            EXPECT_EQ(d.parts, static_cast<DWORD>(c.parts));
            ASSERT_EQ(d.values.size(), parts.size());
            EXPECT_EQ(d.values.back().sourceIndex, parts.back().values.sourceIndex);
            std::vector<DWORD> subsetParts;
            for (int i = 0; i < c.parts; ++i)
                subsetParts.push_back(static_cast<DWORD>(i));
            ExpectSameFaces(c.mesh, subsetParts, d.meshes[0], c.options);
            if (c.blockFvf & D3DFVF_DIFFUSE) {
                for (const auto& v : MeshVertices(d.meshes[0]))
                    EXPECT_EQ(Bits(v[3]), 0u); // colours are not carried in the stream
            }
        }
        DWORD stripVertices = 0;
        for (int i = 0; i < c.parts; ++i) {
            IDirect3DIndexBuffer9* ib = nullptr;
            DWORD n = 0, strips = 0;
            D3DXConvertMeshSubsetToStrips(mesh.get(), i, D3DXMESH_IB_MANAGED, &ib, &n, nullptr, &strips);
            if (ib) ib->Release();
            stripVertices += n;
        }
        ExpectStatisticsMatchPayload(first.block, stripVertices);
        if (std::string(c.what) == "long rows") {
            GeometryBlockStats s;
            ASSERT_TRUE(BlockStats(first.block, &s));
            EXPECT_GT(s.backReferenceValueBits, 0u);
        }

        HRESULT scan = E_UNEXPECTED;
        GeometryContainerLayout* layout = Layout(container.bytes, &scan);
        ASSERT_EQ(scan, S_OK);
        ASSERT_EQ(layout->blockCount, 1u);
        EXPECT_EQ(layout->blocks[0].startBit, 68u * 8);
        EXPECT_EQ(layout->blocks[0].sizeBits, first.block.size() * 8);
        EXPECT_EQ(layout->blocks[0].subsetCount, static_cast<uint32_t>(c.parts));
        EXPECT_EQ(layout->blocks[0].vertexCount, UsedVertices(c.mesh));
        FreeGeometryBlockLayout(&layout);
    }
}

// Random heights make many parallelogram predictions leave the box: those vertices are coded
// absolutely and the runs between them go through the restart table.
TEST_F(GeometryCodec, PredictionsOutsideTheBoxBecomeAbsolute) {
    const TestMesh m = Grid(D3DFVF_XYZ, 12, 10, 1, true);
    Com<ID3DXMesh> mesh(m.Make(device_));
    const Encoded e = Encode(mesh.get(), Parts(1));
    ASSERT_EQ(e.hr, S_OK);
    EXPECT_GT(Header32(e.block, 16), 0u); // restart count
    EXPECT_TRUE(Header32(e.block, 4) & kGeometryFlagRestartTable);
    GeometryBlockStats s;
    ASSERT_TRUE(BlockStats(e.block, &s));
    EXPECT_GT(s.restartValueBits, 0u);

    // A flat grid is predicted exactly: only the first vertex of each strip is absolute, and the
    // runs are absent.
    const TestMesh flat = Grid(D3DFVF_XYZ, 12, 10);
    Com<ID3DXMesh> flatMesh(flat.Make(device_));
    const Encoded f = Encode(flatMesh.get(), Parts(1));
    ASSERT_TRUE(BlockStats(f.block, &s));
    EXPECT_LT(s.absoluteVertexBits, s.totalStrips * 36 + 36 * 4);
}

TEST_F(GeometryCodec, OneTriangleHasOneAbsoluteAndTwoPredictedVertices) {
    TestMesh m;
    m.vertices.resize(3);
    m.vertices[1].p[0] = 1;
    m.vertices[2].p[1] = 1;
    m.indices = {0, 1, 2};
    m.attributes = {0};
    Com<ID3DXMesh> mesh(m.Make(device_));
    const Encoded e = Encode(mesh.get(), Parts(1));
    ASSERT_EQ(e.hr, S_OK);
    GeometryBlockStats s;
    ASSERT_TRUE(BlockStats(e.block, &s));
    EXPECT_EQ(s.vertexCount, 3u);
    EXPECT_EQ(s.triangleCount, 1u);
    EXPECT_EQ(s.absoluteVertexBits, 36u);
    EXPECT_TRUE(Header32(e.block, 4) & kGeometryFlagPositionTable);
    EXPECT_EQ(Header32(e.block, 16), 0u);
    EXPECT_GT(e.firstStripEnd, kGeometryBlockHeaderSize);
    EXPECT_LE(e.firstStripEnd, e.block.size());
}

TEST_F(GeometryCodec, BitCountsTakeDefaultsAndAreLimited) {
    const TestMesh m = Grid(0x212, 3, 3);
    Com<ID3DXMesh> mesh(m.Make(device_));
    struct Case {
        DWORD position, texture;
        BYTE expectedPosition, expectedTexture;
    } cases[] = {{0, 0, 12, 10}, {20, 20, 16, 16}, {5, 3, 5, 3}};
    for (const Case& c : cases) {
        Options o;
        o.positionBits = c.position;
        o.textureBits = c.texture;
        const Encoded e = Encode(mesh.get(), Parts(1), o);
        ASSERT_EQ(e.hr, S_OK);
        EXPECT_EQ(e.block[32], c.expectedPosition);
        EXPECT_EQ(e.block[33], 10); // weights: the default, although this layout has none
        EXPECT_EQ(e.block[34], c.expectedTexture);
        EXPECT_EQ(e.block[35], 7);
        Decoded d;
        Decode(device_, Wrap({&e}).bytes, d);
        ASSERT_EQ(d.blocks, 1u);
        ExpectSameFaces(m, {0}, d.meshes[0], o);
    }
}

// Subsets are the parts of the encoded mesh; untextured subsets lose their texture coordinates
// only when asked and when the layout has them.
TEST_F(GeometryCodec, SubsetSelectionAndUntexturedSubsets) {
    const TestMesh m = Grid(0x212, 6, 6, 3);
    Com<ID3DXMesh> mesh(m.Make(device_));
    std::vector<GeometryEncoderPart> parts = Parts(4);
    // Attribute 3 has no faces in this mesh; part 1 lives in another mesh.
    parts[0].hasMaterial = true;
    parts[0].materialHasColourTexture = true;
    parts[1].meshIndex = 1;
    parts[2].hasMaterial = true; // no colour texture
    for (bool untextured : {false, true}) {
        SCOPED_TRACE(untextured);
        Options o;
        o.untexturedSubsets = untextured;
        const Encoded e = Encode(mesh.get(), parts, o);
        ASSERT_EQ(e.hr, S_OK);
        EXPECT_EQ((Header32(e.block, 4) & kGeometryFlagNoTextureBit) != 0, untextured);
        EXPECT_EQ(e.block[24], 3); // parts 0, 2 and 3
        Decoded d;
        Decode(device_, Wrap({&e}).bytes, d);
        ASSERT_EQ(d.blocks, 1u);
        EXPECT_EQ(d.parts, 3u);
        ASSERT_EQ(d.values.size(), 3u);
        EXPECT_EQ(d.values[1].sourceIndex, 12);
        EXPECT_EQ(d.values[2].sourceIndex, 13);
        // Faces of attribute 1 are not in any subset; attribute 2 becomes subset 1.
        TestMesh expected = m;
        ExpectSameFaces(expected, {0, 2, 3}, d.meshes[0], o, {false, untextured, false});
        GeometryBlockStats s;
        ASSERT_TRUE(BlockStats(e.block, &s));
        EXPECT_EQ(s.noTextureBits, untextured ? 3u : 0u);
        // Boxes: 3 positions and 2 texture floats each, less the texture floats of an untextured subset.
        EXPECT_EQ(s.boundingBoxBits, 64u * (5 * 3 - (untextured ? 2 : 0)));
    }
    // Without texture floats the switch is off.
    const TestMesh plain = Grid(D3DFVF_XYZ, 3, 3);
    Com<ID3DXMesh> plainMesh(plain.Make(device_));
    Options o;
    o.untexturedSubsets = true;
    parts = Parts(1);
    parts[0].hasMaterial = true;
    const Encoded e = Encode(plainMesh.get(), parts, o);
    ASSERT_EQ(e.hr, S_OK);
    EXPECT_EQ(Header32(e.block, 4) & kGeometryFlagNoTextureBit, 0u);
}

// Two mesh vertices with the same components: the later slot is coded as a duplicate of the
// earlier one and decodes to the same bits.
TEST_F(GeometryCodec, IdenticalVerticesDecodeIdentically) {
    TestMesh m = Grid(D3DFVF_XYZ | D3DFVF_TEX1, 5, 5, 1, true);
    const WORD copy = static_cast<WORD>(m.vertices.size());
    m.vertices.push_back(m.vertices[8]);
    m.vertices.push_back(m.vertices[30]);
    m.indices.insert(m.indices.end(), {copy, WORD(copy + 1), 0});
    m.attributes.push_back(0);
    Com<ID3DXMesh> mesh(m.Make(device_));
    Options o;
    o.dropOut = false;
    const Encoded e = Encode(mesh.get(), Parts(1), o);
    ASSERT_EQ(e.hr, S_OK);
    EXPECT_TRUE(e.dropOut.empty()); // not asked for
    Decoded d;
    Decode(device_, Wrap({&e}).bytes, d);
    ASSERT_EQ(d.blocks, 1u);
    const auto v = MeshVertices(d.meshes[0]);
    ASSERT_EQ(v.size(), m.vertices.size());
    // Each original vertex and its copy: find the decoded slots nearest to them.
    const auto nearest = [&](const Vertex& want, size_t skip) {
        size_t best = 0;
        float bestDistance = 1e30f;
        for (size_t i = 0; i < v.size(); ++i) {
            const float dist = std::fabs(v[i][0] - want.p[0]) + std::fabs(v[i][1] - want.p[1]) +
                               std::fabs(v[i][2] - want.p[2]) + std::fabs(v[i][3] - want.uv[0][0]) +
                               std::fabs(v[i][4] - want.uv[0][1]);
            if (i != skip && dist < bestDistance) best = i, bestDistance = dist;
        }
        return best;
    };
    for (WORD original : {8, 30}) {
        const size_t a = nearest(m.vertices[original], v.size());
        const size_t b = nearest(m.vertices[original], a);
        EXPECT_NE(a, b);
        EXPECT_EQ(v[a], v[b]);
    }
    GeometryBlockStats s;
    ASSERT_TRUE(BlockStats(e.block, &s));
    EXPECT_GE(s.duplicateBits + s.historyReferenceBits, 1u);
}

// Vertices on texture seams share a position but not their texture coordinates: the drop-out
// stream makes their decoded positions bit-identical.
TEST_F(GeometryCodec, DropOutMakesSharedPositionsIdentical) {
    TestMesh m = Grid(D3DFVF_XYZ | D3DFVF_TEX1, 8, 6, 2, true);
    // A seam: the faces of the upper band use copies of their vertices with other coordinates.
    std::vector<int> copyOf(m.vertices.size(), -1);
    for (size_t f = 0; f < m.attributes.size(); ++f) {
        if (m.attributes[f] != 1) continue;
        for (int k = 0; k < 3; ++k) {
            WORD& index = m.indices[f * 3 + k];
            if (copyOf[index] < 0) {
                Vertex v = m.vertices[index];
                v.uv[0][0] += 0.5f;
                copyOf[index] = static_cast<int>(m.vertices.size());
                m.vertices.push_back(v);
            }
            index = static_cast<WORD>(copyOf[index]);
        }
    }
    Com<ID3DXMesh> mesh(m.Make(device_));
    const Encoded e = Encode(mesh.get(), Parts(2));
    ASSERT_EQ(e.hr, S_OK);
    ASSERT_FALSE(e.dropOut.empty());
    EXPECT_EQ(e.dropOut[0], kDropOutVersion);
    const Container c = Wrap({&e});
    Decoded with, without;
    Decode(device_, c.bytes, with, c.dropOut);
    Decode(device_, c.bytes, without);
    ASSERT_EQ(with.blocks, 1u);
    ASSERT_EQ(without.blocks, 1u);
    const auto positionsEqual = [](const std::vector<std::vector<float>>& v) {
        // Pairs of slots whose positions lie within one step: all must be bit-identical.
        size_t pairs = 0, identical = 0;
        for (size_t i = 0; i < v.size(); ++i)
            for (size_t j = i + 1; j < v.size(); ++j) {
                const bool near = std::fabs(v[i][0] - v[j][0]) < 1e-3f &&
                                  std::fabs(v[i][1] - v[j][1]) < 1e-3f &&
                                  std::fabs(v[i][2] - v[j][2]) < 2e-3f;
                if (!near) continue;
                ++pairs;
                identical += std::equal(v[i].begin(), v[i].begin() + 3, v[j].begin());
            }
        return std::make_pair(pairs, identical);
    };
    const auto [pairs, identical] = positionsEqual(MeshVertices(with.meshes[0]));
    EXPECT_GT(pairs, 5u);
    EXPECT_EQ(identical, pairs);
    const auto [pairsWithout, identicalWithout] = positionsEqual(MeshVertices(without.meshes[0]));
    EXPECT_EQ(pairsWithout, pairs);
    EXPECT_LT(identicalWithout, pairs); // quantised apart without the drop-out stream
    ExpectSameFaces(m, {0, 1}, with.meshes[0], Options{});
}

// The meshes of one model are coded together: a position that two blocks hold (the rows where a
// grid is cut in two), or without a drop-out stream two vertices of one block (the seam between
// two bands of other texture coordinates), decodes to the same floats wherever it is held, and a
// vertex two blocks hold with all its values comes back whole in each.
TEST_F(GeometryCodec, WhatTheMeshesOfAModelShareDecodesAlike) {
    const TestMesh whole = Grid(D3DFVF_XYZ | D3DFVF_TEX1, 12, 10, 2, true);
    // The bands as two meshes, each with its own copies of the vertices it uses; in the second,
    // the upper band's texture coordinates are moved, so its lower border is a seam in one block.
    std::vector<TestMesh> halves(2);
    for (int h = 0; h < 2; ++h) {
        std::vector<int> made(whole.vertices.size(), -1);
        TestMesh& m = halves[h];
        m.fvf = whole.fvf;
        for (size_t f = 0; f < whole.attributes.size(); ++f) {
            if (static_cast<int>(whole.attributes[f]) != h) continue;
            for (int k = 0; k < 3; ++k) {
                const WORD original = whole.indices[f * 3 + k];
                if (made[original] < 0) {
                    made[original] = static_cast<int>(m.vertices.size());
                    m.vertices.push_back(whole.vertices[original]);
                }
                m.indices.push_back(static_cast<WORD>(made[original]));
            }
            m.attributes.push_back(static_cast<DWORD>(h)); // part i is attribute i of its mesh
        }
    }
    // The second mesh writes its zeros as -0: the same position as the first mesh's +0.
    for (Vertex& v : halves[1].vertices)
        for (float& c : v.p)
            if (c == 0.0f) c = -0.0f;
    const size_t seamFaces = halves[1].attributes.size() / 2;
    for (size_t f = seamFaces; f < halves[1].attributes.size(); ++f)
        halves[1].attributes[f] = 2;
    {
        TestMesh& m = halves[1];
        std::vector<int> copyOf(m.vertices.size(), -1);
        for (size_t f = seamFaces; f < m.attributes.size(); ++f)
            for (int k = 0; k < 3; ++k) {
                WORD& index = m.indices[f * 3 + k];
                if (copyOf[index] < 0) {
                    Vertex v = m.vertices[index];
                    v.uv[0][0] += 0.5f;
                    copyOf[index] = static_cast<int>(m.vertices.size());
                    m.vertices.push_back(v);
                }
                index = static_cast<WORD>(copyOf[index]);
            }
    }
    Com<ID3DXMesh> first(halves[0].Make(device_)), second(halves[1].Make(device_));
    ID3DXMesh* meshes[2] = {first.get(), second.get()};
    std::vector<GeometryEncoderPart> parts(3);
    parts[1].meshIndex = parts[2].meshIndex = 1;
    for (bool dropOut : {true, false}) {
        SCOPED_TRACE(dropOut ? "with drop-out" : "without drop-out");
        GeometryEncodedBlock blocks[2];
        DWORD firstStripEnd = 0;
        ASSERT_EQ(EncodeModelMeshBlocks(0, 0, 0, 3, parts.data(), meshes, 2, true, false, dropOut, blocks,
                                        &firstStripEnd),
                  S_OK);
        Encoded e[2];
        for (int b = 0; b < 2; ++b) {
            e[b].block.assign(blocks[b].block.get(), blocks[b].block.get() + blocks[b].blockSize);
            if (blocks[b].dropOut)
                e[b].dropOut.assign(blocks[b].dropOut.get(), blocks[b].dropOut.get() + blocks[b].dropOutSize);
        }
        e[0].firstStripEnd = firstStripEnd;
        EXPECT_EQ(e[1].dropOut.empty(), !dropOut);
        const Container c = Wrap({&e[0], &e[1]});
        Decoded d;
        Decode(device_, c.bytes, d, c.dropOut);
        ASSERT_EQ(d.blocks, 2u);
        // Every original position and texture pair, with the decoded vertices near it.
        std::vector<std::vector<float>> decoded = MeshVertices(d.meshes[0]);
        for (const auto& v : MeshVertices(d.meshes[1]))
            decoded.push_back(v);
        size_t positions = 0, records = 0;
        for (const Vertex& want : whole.vertices) {
            std::vector<const std::vector<float>*> near;
            for (const auto& v : decoded)
                if (std::fabs(v[0] - want.p[0]) < 2e-3f && std::fabs(v[1] - want.p[1]) < 2e-3f &&
                    std::fabs(v[2] - want.p[2]) < 4e-3f)
                    near.push_back(&v);
            for (const auto* v : near) {
                ++positions;
                EXPECT_TRUE(std::equal(v->begin(), v->begin() + 3, near.front()->begin()))
                    << want.p[0] << " " << want.p[1] << " " << want.p[2];
                if ((*v)[3] == (*near.front())[3]) {
                    ++records;
                    EXPECT_EQ(*v, *near.front());
                }
            }
        }
        EXPECT_EQ(positions, decoded.size());
        EXPECT_LT(records, positions); // the seam's copies keep their own texture coordinates
    }
}

// The container's minimum size ends right after the first strip of block 0.
TEST_F(GeometryCodec, ContainerMinimumSize) {
    const TestMesh m = Grid(0x212, 6, 4);
    Com<ID3DXMesh> mesh(m.Make(device_));
    const Encoded e = Encode(mesh.get(), Parts(1));
    const Encoded e2 = Encode(mesh.get(), Parts(1), {}, 0);
    const std::vector<ModelPoint> points = {{{1, 2, 3}, {0, 0, 1}, 1}};
    const Container c = Wrap({&e, &e2}, points);
    const uint32_t minimum = Header32(c.bytes, 8);
    EXPECT_EQ(minimum, 64 + 28 + 4 * 2 + e.firstStripEnd);
    EXPECT_EQ(c.bytes[29], 1); // the second model flag was clear
    Decoded whole;
    Decode(device_, c.bytes, whole, c.dropOut);
    EXPECT_EQ(whole.hr, S_OK);
    EXPECT_EQ(whole.blocks, 2u);
    EXPECT_EQ(whole.parts, 2u);
    EXPECT_EQ(whole.creaseAngle, 0.5f);
    EXPECT_EQ(whole.secondFlag, 0);
    ASSERT_EQ(whole.pointCount, 1u);
    EXPECT_EQ(whole.points[0].position[1], 2.0f);
    // Cut to its minimum size the container is read (its blocks are incomplete); one byte less is refused.
    Decoded cut, shorter;
    Decode(device_, Bytes(c.bytes.begin(), c.bytes.begin() + minimum), cut);
    Decode(device_, Bytes(c.bytes.begin(), c.bytes.begin() + minimum - 1), shorter);
    EXPECT_EQ(cut.hr, S_FALSE);
    EXPECT_EQ(cut.blocks, 0u);
    EXPECT_EQ(shorter.hr, E_FAIL);
}

TEST_F(GeometryCodec, MeshesThatCannotBeCoded) {
    const TestMesh m = Grid(D3DFVF_XYZ, 2, 2);
    Com<ID3DXMesh> mesh(m.Make(device_));
    BYTE* block = reinterpret_cast<BYTE*>(1);
    DWORD size = 1;
    EXPECT_EQ(EncodeMeshBlock(0, 0, 0, 0, nullptr, nullptr, 0, true, false, &block, &size, nullptr, nullptr,
                              nullptr),
              E_INVALIDARG);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(EncodeMeshBlock(0, 0, 0, 1, nullptr, mesh.get(), 0, true, false, &block, &size, nullptr,
                              nullptr, nullptr),
              E_INVALIDARG);
    // No part of this mesh, or parts without faces: no triangle to code.
    EXPECT_EQ(Encode(mesh.get(), {}).hr, E_FAIL);
    EXPECT_EQ(Encode(mesh.get(), Parts(1), {}, 1).hr, E_FAIL);
    std::vector<GeometryEncoderPart> none = Parts(3);
    none[0].meshIndex = 4; // the part with the faces belongs to another mesh; parts 1 and 2 have none
    EXPECT_EQ(Encode(mesh.get(), none).hr, E_FAIL);
    // Position types other than XYZ, and 32-bit indices.
    Com<ID3DXMesh> other;
    ASSERT_EQ(D3DXCreateMeshFVF(1, 3, D3DXMESH_MANAGED, D3DFVF_XYZB1, device_, other.out()), D3D_OK);
    EXPECT_EQ(Encode(other.get(), Parts(1)).hr, E_FAIL);
    ASSERT_EQ(D3DXCreateMeshFVF(1, 3, D3DXMESH_MANAGED | D3DXMESH_32BIT, D3DFVF_XYZ, device_, other.out()),
              D3D_OK);
    EXPECT_EQ(Encode(other.get(), Parts(1)).hr, E_FAIL);
}

} // namespace

namespace {

// A 60 x 40 grid whose heights are distinct and tiny (steps of 1e-7, or denormal steps), with
// coarse and fine bit counts: the block stays within the size that raw coding of every value
// would take, and decodes to the grid's faces.
TEST_F(GeometryCodec, TinyDistinctHeightsEncodeInBoundedSize) {
    struct Case {
        const char* what;
        float step;    // height of vertex i is i x step
        float spacing; // multiplies the grid's x and y
        DWORD positionBits;
    };
    const Case cases[] = {
        {"steps of 1e-7", 1e-7f, 1.0f, 0},
        {"steps of 1e-7 at 16 bits", 1e-7f, 1.0f, 16},
        {"steps of 1e-7 at 4 bits", 1e-7f, 1.0f, 4},
        {"denormal steps", 1e-44f, 1.0f, 16},
        {"a grid of 1e-7 spacing", 1e-7f, 1e-7f, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestMesh m = Grid(D3DFVF_XYZ | D3DFVF_TEX1, 59, 39);
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            m.vertices[i].p[0] *= c.spacing;
            m.vertices[i].p[1] *= c.spacing;
            m.vertices[i].p[2] = static_cast<float>(i) * c.step;
        }
        Com<ID3DXMesh> mesh(m.Make(device_));
        Options o;
        o.positionBits = c.positionBits;
        const Encoded e = Encode(mesh.get(), Parts(1), o);
        ASSERT_EQ(e.hr, S_OK);
        GeometryBlockStats stats;
        ASSERT_TRUE(BlockStats(e.block, &stats));
        ASSERT_EQ(stats.vertexCount, 2400u);
        // Every strip vertex with its flags and a 16-bit back-reference, every vertex once absolute
        // and once as residuals of 16 bits per component, every table at its raw size plus its
        // header, the subset's box and values.
        const uint64_t components = 5;
        const uint64_t boundBits = uint64_t{stats.totalStripVertices} * (3 + 16) +
                                   uint64_t{stats.vertexCount} * components * 16 * 2 +
                                   kGeometryTableCount * (32 + 128 + 48) + 64 * components + 48 + 64;
        EXPECT_LE(e.block.size(), kGeometryBlockHeaderSize + kGeometryBlockSlack + boundBits / 8 + 1);
        EXPECT_LE(e.dropOut.size(), kGeometryBlockSlack + 8 + boundBits / 8 + 1);
        Decoded d;
        Decode(device_, Wrap({&e}).bytes, d);
        ASSERT_EQ(d.hr, S_OK);
        ExpectSameFaces(m, {0}, d.meshes[0], o);
    }
}

} // namespace
