// Geometry containers and blocks made by hand, field by field, decoded into meshes.
#include "tests/engine/geometry/geometry_fixture.h"

#include <cmath>
#include <functional>
#include <thread>

namespace {

using namespace geomtest;

using GeometryDecoder = DeviceTest;

constexpr float kBox[3][2] = {{-1.5f, 2.25f}, {0.0f, 10.0f}, {3.0f, 3.0f}}; // z has zero extent
constexpr uint32_t kQ[3][3] = {{0, 4095, 2048}, {100, 0, 7}, {4095, 1234, 4095}};

// min + ((q x (max - min)) x (1 / 4095)), in single precision and in that order.
float Absolute(uint32_t q, int axis, uint32_t bits = 12) {
    const float inv = 1.0f / static_cast<float>((1u << bits) - 1);
    const float lo = kBox[axis][0], hi = kBox[axis][1];
    return lo + ((static_cast<float>(q) * (hi - lo)) * inv);
}

void PutBox(BitPacker& s) {
    for (const auto& axis : kBox)
        s.Float(axis[0]).Float(axis[1]);
}

// One subset of one strip of one triangle, three absolute vertices, a raw strip length table.
HandBlock OneTriangle() {
    HandBlock b;
    b.Table(kGeometryFlagStripLengthTable, RawTable(1));
    b.stream.Put(1, 1).Put(3, 2); // strip count, strip vertex total
    PutBox(b.stream);
    b.stream.Put(5, 16).Put(0xFFFF, 16).Put(9, 16); // subset values
    b.stream.Put(1, 1);                             // strip length
    for (const auto& q : kQ) {
        b.stream.Put(0, 1); // new
        for (uint32_t v : q)
            b.stream.Put(v, 12);
    }
    return b;
}

HandContainer WithBlock(const Bytes& block) {
    HandContainer c;
    c.points.push_back({{1, 2, 3}, {4, 5, 6}, 1.5f});
    c.blocks.push_back(block);
    return c;
}

TEST_F(GeometryDecoder, HandMadeContainerDecodesToExactSinglePrecisionValues) {
    const Bytes container = WithBlock(OneTriangle().Serialise()).Serialise();
    Decoded d;
    Decode(device_, container, d);
    ASSERT_EQ(d.hr, S_OK);
    ASSERT_EQ(d.blocks, 1u);
    ASSERT_NE(d.meshes[0], nullptr);
    ID3DXMesh* mesh = d.meshes[0];
    EXPECT_EQ(mesh->GetFVF(), DWORD{D3DFVF_XYZ});
    ASSERT_EQ(mesh->GetNumVertices(), 3u);
    ASSERT_EQ(mesh->GetNumFaces(), 1u);
    const auto vertices = MeshVertices(mesh);
    for (int v = 0; v < 3; ++v)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(Bits(vertices[v][axis]), Bits(Absolute(kQ[v][axis], axis))) << v << "," << axis;
    EXPECT_EQ(vertices[0][0], -1.5f); // q = 0 is the minimum
    EXPECT_EQ(vertices[1][2], 3.0f);  // a zero extent decodes as the minimum whatever q says
    EXPECT_EQ(MeshIndices(mesh), (std::vector<WORD>{0, 1, 2}));
    EXPECT_EQ(MeshAttributes(mesh), (std::vector<DWORD>{0}));
    D3DXATTRIBUTERANGE range{};
    DWORD ranges = 1;
    ASSERT_EQ(mesh->GetAttributeTable(&range, &ranges), D3D_OK);
    ASSERT_EQ(ranges, 1u);
    EXPECT_EQ(range.AttribId, 0u);
    EXPECT_EQ(range.FaceCount, 1u);
    EXPECT_EQ(range.VertexCount, 3u);

    EXPECT_EQ(d.parts, 1u);
    ASSERT_EQ(d.values.size(), 1u);
    EXPECT_EQ(d.values[0].sourceIndex, 5);
    EXPECT_EQ(d.values[0].groupWord0, -1); // 0xFFFF
    EXPECT_EQ(d.values[0].groupWord1, 9);
    EXPECT_EQ(std::vector<BYTE>(d.flagBytes, d.flagBytes + 4), (std::vector<BYTE>{1, 2, 3, 4}));
    EXPECT_EQ(d.modelFloat, 0.5f);
    EXPECT_EQ(d.modelFlagByte, 7);
    EXPECT_EQ(d.creaseAngle, 0.25f);
    EXPECT_EQ(d.secondFlag, 1); // stored inverted
    ASSERT_EQ(d.pointCount, 1u);
    EXPECT_EQ(d.points[0].second[2], 6.0f);
    EXPECT_EQ(d.points[0].scale, 1.5f);
}

TEST_F(GeometryDecoder, ContainerKindsWithoutPointsOrFlags) {
    const Bytes block = OneTriangle().Serialise();
    for (const char* magic : {"QPGX", "QPGE"}) {
        const bool x = magic[3] == 'X';
        Bytes c(magic, magic + 4);
        PutU32(c, 1);
        PutU32(c, 0);
        if (x) {
            c.insert(c.end(), {9, 8, 7, 6});
            PutF32(c, 2.0f);
        }
        PutU32(c, static_cast<uint32_t>(block.size()));
        c.insert(c.end(), block.begin(), block.end());
        Decoded d;
        d.secondFlag = 0;
        Decode(device_, c, d);
        ASSERT_EQ(d.hr, S_OK) << magic;
        EXPECT_EQ(d.blocks, 1u) << magic;
        EXPECT_EQ(d.secondFlag, 1) << magic;
        EXPECT_EQ(d.pointCount, 0u);
        EXPECT_EQ(d.points, nullptr);
        EXPECT_EQ(d.modelFlagByte, 0);
        EXPECT_EQ(d.creaseAngle, 0.0f);
        EXPECT_EQ(d.flagBytes[0], x ? 9 : 0) << magic;
        EXPECT_EQ(d.modelFloat, x ? 2.0f : 0.0f) << magic;
    }
}

// Damaged containers are refused as a whole; damaged blocks end the decoding at that block.
TEST_F(GeometryDecoder, DamagedInputIsRefused) {
    const Bytes good = WithBlock(OneTriangle().Serialise()).Serialise();
    struct Case {
        const char* what;
        Bytes container;
        HRESULT result;
    };
    std::vector<Case> cases;
    cases.push_back({"one byte short of the minimum size", Bytes(good.begin(), good.end() - 1), E_FAIL});
    cases.push_back({"fewer than 12 bytes", Bytes(good.begin(), good.begin() + 11), E_FAIL});
    Bytes magic = good;
    magic[3] = 'Z';
    cases.push_back({"unknown magic", magic, E_FAIL});
    Bytes points = good;
    points[20] = 200; // 200 points do not fit
    cases.push_back({"points beyond the data", points, E_FAIL});
    const auto block = [&](const char* what, HandBlock b) {
        cases.push_back({what, WithBlock(b.Serialise()).Serialise(), S_FALSE});
    };
    HandBlock b = OneTriangle();
    b.version = 3;
    block("version 3", b);
    b = OneTriangle();
    b.vertices = 2;
    block("more slots than the header's vertex count", b);
    b = OneTriangle();
    b.positionBits = 0;
    block("position bits 0", b);
    b = OneTriangle();
    b.historyBits = 40;
    block("history bits 40", b);
    b = OneTriangle();
    b.tables.clear();
    b.flags = 0;
    block("strip length without its table", b);
    {
        // The third vertex is a back-reference to slot 2 - 0 = 2, which does not exist yet.
        HandBlock r = OneTriangle();
        r.backBits = 2;
        r.stream = BitPacker{};
        r.stream.Put(1, 1).Put(3, 2);
        PutBox(r.stream);
        r.stream.Put(0, 48).Put(1, 1);
        for (int v = 0; v < 2; ++v) {
            r.stream.Put(0, 1);
            for (uint32_t q : kQ[v])
                r.stream.Put(q, 12);
        }
        r.stream.Put(1, 1).Put(1, 1).Put(0, 1).Put(0, 2);
        block("back-reference to a slot not created", r);
    }
    {
        // Three nodes announced; the tree (1, 1, ...) needs five.
        Bytes table = {'Q', 'P', 'H', 'F', 1, 2};
        PutU16(table, 1);
        PutU32(table, 3);
        PutU32(table, 0xFFFFFFFF);
        table.insert(table.end(), {0x03, 0x00});
        HandBlock t = OneTriangle();
        t.tables = {{kGeometryFlagStripLengthTable, table}};
        block("a table with more nodes than announced", t);
        std::fill(table.begin() + 8, table.begin() + 12, BYTE{0xFF});
        t.tables = {{kGeometryFlagStripLengthTable, table}};
        block("a table announcing 2^32 - 1 nodes", t);
    }
    {
        HandBlock t = OneTriangle();
        Bytes bytes = t.Serialise();
        bytes[38] = 0xFF; // table length runs past the block
        cases.push_back({"table length past the block", WithBlock(bytes).Serialise(), S_FALSE});
    }
    {
        HandBlock t = OneTriangle();
        t.stream = BitPacker{};
        t.stream.Put(1, 1).Put(2, 2); // a strip of three vertices in a total of two
        PutBox(t.stream);
        t.stream.Put(0, 48).Put(1, 1);
        block("strip vertices beyond the subset's total", t);
    }
    {
        Bytes bytes = OneTriangle().Serialise();
        bytes.pop_back(); // the block loses the last byte of its stream
        HandContainer c = WithBlock(bytes);
        cases.push_back({"block one byte short", c.Serialise(), S_FALSE});
    }

    for (const Case& c : cases) {
        Decoded d;
        Decode(device_, c.container, d);
        EXPECT_EQ(d.hr, c.result) << c.what;
        EXPECT_EQ(d.blocks, 0u) << c.what;
        if (d.meshes) {
            EXPECT_EQ(d.meshes[0], nullptr) << c.what;
        }
        HRESULT scan = E_UNEXPECTED;
        GeometryContainerLayout* layout = Layout(c.container, &scan);
        EXPECT_EQ(scan, c.result == E_FAIL ? E_FAIL : S_OK) << c.what;
        if (layout) {
            ASSERT_EQ(layout->blockCount, 1u) << c.what;
            EXPECT_EQ(layout->blocks[0].vertexCount, 0u) << c.what;
        }
        FreeGeometryBlockLayout(&layout);
    }
}

// Missing outputs; the caller's maximum version; 16-bit meshes only; without a mesh, statistics only.
TEST_F(GeometryDecoder, MissingOutputsAndVersions) {
    const Bytes block = OneTriangle().Serialise();
    const Bytes container = WithBlock(block).Serialise();
    ID3DXMesh** meshes = nullptr;
    DWORD parts = 0, count = 0;
    EXPECT_EQ(DecodeGeometryContainer(2, container.data(), container.size(), nullptr, 0, D3DXMESH_MANAGED,
                                      device_, nullptr, &meshes, &count, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(DecodeGeometryContainer(2, container.data(), container.size(), nullptr, 0, D3DXMESH_MANAGED,
                                      device_, &parts, nullptr, &count, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr),
              E_INVALIDARG);
    GeometryContainerLayout* layout = nullptr;
    EXPECT_EQ(GetGeometryBlockLayout(container.data(), 0, &layout), E_INVALIDARG);
    EXPECT_EQ(GetGeometryBlockLayout(container.data(), container.size(), nullptr), E_INVALIDARG);
    EXPECT_EQ(FreeGeometryBlockLayout(nullptr), E_INVALIDARG);
    EXPECT_EQ(FreeGeometryBlockLayout(&layout), S_OK);

    // The caller's maximum version holds too.
    ID3DXMesh* mesh = nullptr;
    DWORD attribute = 0;
    EXPECT_FALSE(DecodeGeometryBlock(1, block.data(), block.size(), nullptr, 0, &mesh, &attribute, device_,
                                     D3DXMESH_MANAGED, nullptr, nullptr));
    EXPECT_EQ(mesh, nullptr);
    EXPECT_TRUE(DecodeGeometryBlock(2, block.data(), block.size(), nullptr, 0, &mesh, &attribute, device_,
                                    D3DXMESH_MANAGED, nullptr, nullptr));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(attribute, 1u);
    mesh->Release();
    // 32-bit indices are not written.
    EXPECT_FALSE(DecodeGeometryBlock(2, block.data(), block.size(), nullptr, 0, &mesh, &attribute, device_,
                                     D3DXMESH_MANAGED | D3DXMESH_32BIT, nullptr, nullptr));
    // Without a mesh the block only counts into statistics, so it needs them.
    EXPECT_FALSE(DecodeGeometryBlock(2, block.data(), block.size(), nullptr, 0, nullptr, nullptr, nullptr, 0,
                                     nullptr, nullptr));
}

// Version 0 and 1 blocks carry no subset values: the stream lacks them and -1 is supplied.
TEST_F(GeometryDecoder, OldVersionsCarryNoSubsetValues) {
    for (uint32_t version : {0u, 1u}) {
        HandBlock b;
        b.version = version;
        b.Table(kGeometryFlagStripLengthTable, RawTable(1));
        b.stream.Put(1, 1).Put(3, 2);
        PutBox(b.stream);
        b.stream.Put(1, 1);
        for (const auto& q : kQ) {
            b.stream.Put(0, 1);
            for (uint32_t v : q)
                b.stream.Put(v, 12);
        }
        Decoded d;
        Decode(device_, WithBlock(b.Serialise()).Serialise(), d);
        ASSERT_EQ(d.blocks, 1u) << version;
        ASSERT_EQ(d.values.size(), 1u);
        EXPECT_EQ(d.values[0].sourceIndex, -1);
        EXPECT_EQ(d.values[0].groupWord0, -1);
        EXPECT_EQ(Bits(MeshVertices(d.meshes[0])[2][1]), Bits(Absolute(1234, 1)));
    }
}

// Predicted vertices: the second new vertex of a strip is predicted from the first alone, the
// third by the parallelogram; a prediction beyond the box is clamped to it. The last two
// residuals cost 0 bits (a one-leaf table) and are read where the stream has already ended.
TEST_F(GeometryDecoder, PredictedVerticesClampAndZeroBitValuesAtTheEnd) {
    const float lo[3] = {0.0f, -2.0f, 5.0f}, hi[3] = {4.0f, 2.0f, 5.0f};
    const float inv = 1.0f / 4095.0f;
    const auto build = [&](bool zeroBitsAtEnd) {
        HandBlock b;
        b.Table(kGeometryFlagStripLengthTable, RawTable(zeroBitsAtEnd ? 6 : 1));
        b.Table(kGeometryFlagPositionTable, zeroBitsAtEnd ? SingleLeafTable(12, 0) : RawTable(12));
        b.stream.Put(1, 1).Put(3, 2);
        for (int a = 0; a < 3; ++a)
            b.stream.Float(lo[a]).Float(hi[a]);
        b.stream.Put(0, 48).Put(1, zeroBitsAtEnd ? 6 : 1);
        b.stream.Put(0, 1).Put(1000, 12).Put(2000, 12).Put(77, 12); // absolute
        if (zeroBitsAtEnd) {
            b.stream.Put(0, 1).Put(0, 1);
        } else {
            b.stream.Put(0, 1).Put(2047, 12).Put(4096 - 300, 12).Put(5, 12); // residuals +2047, -300, 5
            b.stream.Put(0, 1).Put(10, 12).Put(4096 - 2048, 12).Put(0, 12);  // +10, -2048, 0
        }
        return b;
    };
    // The end case fills its last byte exactly.
    EXPECT_EQ(build(true).stream.bits % 8, 0u);
    const auto v0 = [&](int a, uint32_t q) {
        return lo[a] + ((static_cast<float>(q) * (hi[a] - lo[a])) * inv);
    };
    const float first[3] = {v0(0, 1000), v0(1, 2000), v0(2, 77)};
    {
        Decoded d;
        Decode(device_, WithBlock(build(true).Serialise()).Serialise(), d);
        ASSERT_EQ(d.blocks, 1u);
        const auto v = MeshVertices(d.meshes[0]);
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(Bits(v[1][a]), Bits(first[a])); // the prediction from the first vertex alone
            EXPECT_EQ(Bits(v[2][a]), Bits(first[a]));
        }
    }
    Decoded d;
    Decode(device_, WithBlock(build(false).Serialise()).Serialise(), d);
    ASSERT_EQ(d.blocks, 1u);
    const auto v = MeshVertices(d.meshes[0]);
    const int32_t r1[3] = {2047, -300, 5}, r2[3] = {10, -2048, 0};
    for (int a = 0; a < 3; ++a) {
        const float step = (hi[a] - lo[a]) * inv;
        float second = first[a] + ((static_cast<float>(r1[a]) * step) * 2.0f);
        second = std::min(std::max(second, lo[a]), hi[a]);
        EXPECT_EQ(Bits(v[1][a]), Bits(second)) << a;
        // k = 2: (p1 - p2) + p3 with p3 missing, so p3 = p2.
        float third = ((second - first[a]) + first[a]) + ((static_cast<float>(r2[a]) * step) * 2.0f);
        third = std::min(std::max(third, lo[a]), hi[a]);
        EXPECT_EQ(Bits(v[2][a]), Bits(third)) << a;
    }
    EXPECT_EQ(v[1][0], 4.0f);  // 2.4 + 2047 steps of 2 clamps to the maximum
    EXPECT_EQ(v[2][1], -2.0f); // -2048 steps clamp to the minimum
    EXPECT_EQ(v[2][2], 5.0f);  // zero extent
}

// References: a history value with its top bit set and a back-reference with its duplicate bit
// make copies in new slots; a back-reference names slot count - v with the count already raised;
// a triangle whose corners repeat a slot is dropped.
TEST_F(GeometryDecoder, ReferencesDuplicatesAndDroppedTriangles) {
    HandBlock b;
    b.longestStrip = 4;
    b.vertices = 5;
    b.stripTotalBits = 3;
    b.backBits = 3;
    b.Table(kGeometryFlagStripLengthTable, RawTable(3));
    b.Table(kGeometryFlagHistoryTable, RawTable(7));
    b.stream.Put(1, 1).Put(6, 3);
    PutBox(b.stream);
    b.stream.Put(0, 48).Put(4, 3);
    for (const auto& q : kQ) {
        b.stream.Put(0, 1);
        for (uint32_t v : q)
            b.stream.Put(v, 12);
    }
    b.stream.Put(1, 1).Put(0, 1).Put(64 | 2, 7); // history, duplicate of distance 2: slot 0 -> slot 3
    b.stream.Put(1, 1).Put(1, 1).Put(1, 1).Put(
        4, 3); // back-reference, duplicate: count 5 - 4 = slot 1 -> slot 4
    b.stream.Put(1, 1).Put(1, 1).Put(0, 1).Put(1, 3); // back-reference: 5 - 1 = slot 4
    Decoded d;
    Decode(device_, WithBlock(b.Serialise()).Serialise(), d);
    ASSERT_EQ(d.blocks, 1u);
    ID3DXMesh* mesh = d.meshes[0];
    ASSERT_EQ(mesh->GetNumVertices(), 5u);
    const auto v = MeshVertices(mesh);
    EXPECT_EQ(v[3], v[0]);
    EXPECT_EQ(v[4], v[1]);
    // Entries 0 1 2 3 4 4: the last triangle (3, 4, 4) is dropped; odd positions swap their first two.
    EXPECT_EQ(MeshIndices(mesh), (std::vector<WORD>{0, 1, 2, 2, 1, 3, 2, 3, 4}));
    GeometryBlockStats stats;
    ASSERT_TRUE(BlockStats(b.Serialise(), &stats));
    EXPECT_EQ(stats.vertexCount, 5u);
    EXPECT_EQ(stats.triangleCount, 3u);
    EXPECT_EQ(stats.historyReferenceBits, 7u);
    EXPECT_EQ(stats.backReferenceValueBits, 6u);
    EXPECT_EQ(stats.duplicateBits, 2u);
    EXPECT_EQ(stats.newVertexBits, 6u);
    EXPECT_EQ(stats.historyBits, 3u);
    EXPECT_EQ(stats.absoluteVertexBits, 108u);
}

// An instanced strip repeats an earlier strip of its subset under a rotation, scale and
// translation about the source strip's first vertex.
TEST_F(GeometryDecoder, InstancedStripTransformsItsSource) {
    HandBlock b;
    b.vertices = 6;
    b.stripCountBits = 2;
    b.stripTotalBits = 3;
    b.Table(kGeometryFlagStripLengthTable, RawTable(1));
    b.stream.Put(2, 2).Put(6, 3);
    PutBox(b.stream);
    b.stream.Put(0, 48).Put(1, 1);
    for (const auto& q : kQ) {
        b.stream.Put(0, 1);
        for (uint32_t v : q)
            b.stream.Put(v, 12);
    }
    // Rows (0, 1, 0) and (-1, 0, 0): a quarter turn about z; scale 2; translation (100, -50, 0) steps.
    b.stream.Put(0, 1).Put(0, 2); // length 0: instanced, source strip 0
    b.stream.Put(0, 14).Put(8191, 14).Put((1u << 14) - 8191, 14).Put(0, 14);
    b.stream.Put(100, 12).Put(4096 - 50, 12).Put(0, 12);
    b.stream.Put(0, 1).Put(0, 1).Put(1, 1).Float(2.0f);
    b.stream.Put(0, 3); // three new vertices
    Decoded d;
    Decode(device_, WithBlock(b.Serialise()).Serialise(), d);
    ASSERT_EQ(d.blocks, 1u);
    const auto v = MeshVertices(d.meshes[0]);
    ASSERT_EQ(v.size(), 6u);
    const float inv = 1.0f / 4095.0f;
    const float t[3] = {100, -50, 0};
    const float m[3][3] = {{0, 2, 0}, {-2, 0, 0}, {0, 0, 2}};
    float translation[3];
    for (int j = 0; j < 3; ++j) {
        const float extent = kBox[j][1] - kBox[j][0];
        const float delta = ((t[j] * extent) * 2.0f) * inv;
        const float moved = (v[0][0] * m[0][j] + v[0][1] * m[1][j]) + v[0][2] * m[2][j];
        translation[j] = (v[0][j] + delta) - moved;
    }
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) {
            const float expected =
                ((v[k][0] * m[0][j] + v[k][1] * m[1][j]) + v[k][2] * m[2][j]) + translation[j];
            EXPECT_EQ(Bits(v[3 + k][j]), Bits(expected)) << k << "," << j;
        }
    // The copy turns about the first vertex: x' - x0 = -(y - y0) x 2 (plus the translation).
    EXPECT_NEAR(v[4][0] - v[3][0], -2.0f * (v[1][1] - v[0][1]), 1e-4f);
    EXPECT_EQ(MeshIndices(d.meshes[0]), (std::vector<WORD>{0, 1, 2, 3, 4, 5}));
}

// The drop-out pass copies positions only, into the slots it names as duplicates.
TEST_F(GeometryDecoder, DropOutStreamRestoresEqualPositions) {
    HandBlock b = OneTriangle();
    const Bytes block = b.Serialise();
    BitPacker s;
    s.Put(0, 1).Put(0, 1).Put(1, 1).Put(1, 1).Put(1, 1).Put(3,
                                                            2); // new, new, back-reference dup of 3 - 3 = 0
    Bytes stream = {kDropOutVersion, 0, 0, 0, 0, 0, 2, 0};
    stream.insert(stream.end(), s.bytes.begin(), s.bytes.end());
    Bytes dropData;
    PutU32(dropData, static_cast<uint32_t>(stream.size()));
    dropData.insert(dropData.end(), stream.begin(), stream.end());
    const Bytes container = WithBlock(block).Serialise();

    Decoded plain, dropped, ignored;
    Decode(device_, container, plain);
    Decode(device_, container, dropped, dropData);
    Bytes off = dropData;
    off[4] = 0; // a stream whose first byte is not 1 is ignored
    Decode(device_, container, ignored, off);
    ASSERT_EQ(dropped.blocks, 1u);
    ASSERT_EQ(ignored.blocks, 1u);
    const auto p = MeshVertices(plain.meshes[0]), v = MeshVertices(dropped.meshes[0]);
    EXPECT_EQ(v[2], v[0]);
    EXPECT_NE(p[2], p[0]);
    EXPECT_EQ(v[1], p[1]);
    EXPECT_EQ(MeshVertices(ignored.meshes[0]), p);

    // A drop-out header cut short, or a stream that names an uncreated slot, fails the block.
    Bytes shortHeader;
    PutU32(shortHeader, 5);
    shortHeader.insert(shortHeader.end(), {kDropOutVersion, 0, 0, 0, 0});
    Bytes badReference = dropData;
    badReference[4 + 8] = 0x6C; // third entry: back-reference, no dup, value 3: slot 2 - 3 is not created
    for (const Bytes& bad : {shortHeader, badReference}) {
        Decoded d;
        Decode(device_, container, d, bad);
        EXPECT_EQ(d.hr, S_FALSE);
        EXPECT_EQ(d.blocks, 0u);
    }
}

// Attribute numbers run across the blocks of a container, also through subsets without triangles.
// A block of two subsets, the second without a strip (source indices 5 and 8).
HandBlock TwoSubsets() {
    HandBlock two = OneTriangle();
    two.subsets = 2;
    two.stream = BitPacker{};
    two.stream.Put(1, 1).Put(3, 2).Put(0, 1).Put(0, 2); // the second subset has no strip
    PutBox(two.stream);
    two.stream.Put(5, 16).Put(6, 16).Put(7, 16).Put(1, 1);
    for (const auto& q : kQ) {
        two.stream.Put(0, 1);
        for (uint32_t v : q)
            two.stream.Put(v, 12);
    }
    PutBox(two.stream);
    two.stream.Put(8, 16).Put(9, 16).Put(10, 16);
    return two;
}

TEST_F(GeometryDecoder, AttributeNumbersRunAcrossBlocks) {
    const HandBlock two = TwoSubsets();
    HandContainer c;
    c.blocks = {two.Serialise(), OneTriangle().Serialise()};
    Decoded d;
    Decode(device_, c.Serialise(), d);
    ASSERT_EQ(d.hr, S_OK);
    ASSERT_EQ(d.blocks, 2u);
    EXPECT_EQ(d.parts, 3u);
    EXPECT_EQ(MeshAttributes(d.meshes[0]), (std::vector<DWORD>{0}));
    EXPECT_EQ(MeshAttributes(d.meshes[1]), (std::vector<DWORD>{2}));
    ASSERT_EQ(d.values.size(), 3u);
    EXPECT_EQ(d.values[1].sourceIndex, 8);
    EXPECT_EQ(d.values[2].sourceIndex, 5);

    // The layout scan reports the sections; a damaged second block keeps zero statistics.
    Bytes damaged = c.Serialise();
    const size_t second = 64 + 4 + c.blocks[0].size() + 4;
    damaged[second] = 3; // version 3
    HRESULT scan = E_UNEXPECTED;
    GeometryContainerLayout* layout = Layout(damaged, &scan);
    ASSERT_EQ(scan, S_OK);
    EXPECT_EQ(layout->container.sizeBits, damaged.size() * 8);
    EXPECT_EQ(layout->header.sizeBits, 512u);
    ASSERT_EQ(layout->blockCount, 2u);
    const GeometryBlockStats& s = layout->blocks[0];
    EXPECT_EQ(s.startBit, 68u * 8);
    EXPECT_EQ(s.sizeBits, c.blocks[0].size() * 8);
    EXPECT_EQ(s.subsetCount, 2u);
    EXPECT_EQ(s.triangleCount, 1u);
    EXPECT_EQ(s.header.startBit, 68u * 8);
    EXPECT_EQ(s.header.sizeBits, 304u);
    EXPECT_EQ(s.tables[kStripLengthTable].startBit, (68u + 38 + 4) * 8);
    EXPECT_EQ(s.tables[kStripLengthTable].sizeBits, 48u);
    EXPECT_EQ(s.boundingBoxBits, 2u * 192);
    EXPECT_EQ(s.subsetValueBits, 96u);
    EXPECT_EQ(s.stripCountBits, 2u);
    EXPECT_EQ(s.stripVertexTotalBits, 4u);
    EXPECT_EQ(layout->blocks[1].subsetCount, 0u);
    FreeGeometryBlockLayout(&layout);
    EXPECT_EQ(layout, nullptr);

    // A second block whose length word is cut off after two bytes ends the decoding.
    HandContainer one;
    one.blocks = {OneTriangle().Serialise()};
    Bytes cut = one.Serialise();
    cut[4] = 2;
    cut.insert(cut.end(), {0, 0});
    Decoded partial;
    Decode(device_, cut, partial);
    EXPECT_EQ(partial.hr, S_FALSE);
    EXPECT_EQ(partial.blocks, 1u);
    layout = Layout(cut, &scan);
    ASSERT_EQ(scan, S_OK);
    EXPECT_EQ(layout->blocks[0].triangleCount, 1u);
    FreeGeometryBlockLayout(&layout);
}

// Blocks decoded out of order or on threads give what decoding them one after the other gives:
// part numbers, subset values, meshes, and the blocks after a damaged one left out.
TEST_F(GeometryDecoder, BlocksDecodedOnThreadsGiveTheOneThreadResult) {
    const HandBlock two = TwoSubsets();
    HandBlock bad = OneTriangle();
    bad.version = 3;
    struct Case {
        const char* what;
        std::vector<Bytes> blocks;
    } cases[] = {
        {"parts run across blocks", {two.Serialise(), OneTriangle().Serialise(), two.Serialise()}},
        {"a damaged block ends the decoding", {two.Serialise(), bad.Serialise(), two.Serialise()}},
        {"the first block damaged", {bad.Serialise(), two.Serialise()}},
    };
    const GeometrySlotRunner backwards = [](size_t count, const std::function<void(size_t)>& work) {
        for (size_t i = count; i-- > 0;)
            work(i);
    };
    const GeometrySlotRunner threads = [](size_t count, const std::function<void(size_t)>& work) {
        std::vector<std::thread> pool;
        for (size_t i = 0; i < count; ++i)
            pool.emplace_back(work, i);
        for (std::thread& t : pool)
            t.join();
    };
    const auto table = [](ID3DXMesh* mesh) {
        DWORD count = 0;
        mesh->GetAttributeTable(nullptr, &count);
        std::vector<D3DXATTRIBUTERANGE> ranges(count);
        if (count) mesh->GetAttributeTable(ranges.data(), &count);
        std::vector<DWORD> flat;
        for (const D3DXATTRIBUTERANGE& r : ranges)
            flat.insert(flat.end(), {r.AttribId, r.FaceStart, r.FaceCount, r.VertexStart, r.VertexCount});
        return flat;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandContainer container;
        container.blocks = c.blocks;
        const Bytes bytes = container.Serialise();
        Decoded one;
        Decode(device_, bytes, one);
        for (const GeometrySlotRunner* runner : {&backwards, &threads}) {
            Decoded many;
            Decode(device_, bytes, many, {}, *runner);
            EXPECT_EQ(many.hr, one.hr);
            EXPECT_EQ(many.parts, one.parts);
            ASSERT_EQ(many.blocks, one.blocks);
            ASSERT_EQ(many.values.size(), one.values.size());
            for (size_t v = 0; v < one.values.size(); ++v) {
                EXPECT_EQ(many.values[v].sourceIndex, one.values[v].sourceIndex);
                EXPECT_EQ(many.values[v].groupWord0, one.values[v].groupWord0);
                EXPECT_EQ(many.values[v].groupWord1, one.values[v].groupWord1);
            }
            for (size_t m = 0; m < c.blocks.size(); ++m) {
                ASSERT_EQ(many.meshes[m] != nullptr, one.meshes[m] != nullptr) << "mesh " << m;
                if (!one.meshes[m]) continue;
                EXPECT_EQ(MeshAttributes(many.meshes[m]), MeshAttributes(one.meshes[m]));
                EXPECT_EQ(table(many.meshes[m]), table(one.meshes[m]));
                EXPECT_EQ(MeshIndices(many.meshes[m]), MeshIndices(one.meshes[m]));
                EXPECT_EQ(MeshVertices(many.meshes[m]), MeshVertices(one.meshes[m]));
            }
        }
    }
}

} // namespace
