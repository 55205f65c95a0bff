/*
 * Checks the container that EncodeGeometryBlock writes, first byte by byte and then by decoding it
 * again. Encode turns a model into bytes, with the drop-out stream on request; the bytes then go
 * to U32 and F32 for layout checks, to ReadBack for plain values, or into a new Model_. For shared
 * positions, Grid and GeodesicSphere make the input, DecodedTopology pools the decoded blocks of a
 * container, and TopologyOf reduces input and output to counts that can be compared. The tests
 * share no models; each builds its own.
 */
#include "engine/render/geometry_block.h"

#include "engine/geometry/geometry_decoder.h"
#include "engine/geometry/geometry_encoder.h"
#include "tests/engine/scene/model_fixture.h"
#include "tests/engine/scene/released_ptr.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// What the geometry decoder reads back of a container.
struct ReadBackContainer {
    HRESULT result = E_FAIL;
    DWORD decodedBlocks = 0;
    std::vector<DWORD> faces; // per decoded mesh
    std::vector<DWORD> vertices;
    // Laid out as sourceIndex, groupWord0, groupWord1 for one subset after the other, so subset k
    // starts at 3 * k.
    std::vector<int32_t> subsetValues; // three per subset
    DWORD partCounter = 0;
    BYTE flags[4] = {};
    float value = 0;
    BYTE flagByte = 0;
    float creaseAngle = 0;
    BYTE secondFlag = 0;
    // Laid out as position, second, scale: three floats, three floats and one, so point k starts
    // at 7 * k.
    std::vector<float> points; // seven per point
};

// Decodes without a drop-out stream and flattens the outcome so that a test can compare it with
// literal vectors. The HRESULT is stored, not asserted, because the tests of shortened containers
// expect a failure here.
ReadBackContainer ReadBack(const BYTE* data, size_t size, IDirect3DDevice9* device) {
    ReadBackContainer out;
    ID3DXMesh** meshes = nullptr;
    DWORD pointCount = 0;
    ModelPoint* points = nullptr;
    std::vector<GeometrySubsetValues> values;
    out.result = DecodeGeometryContainer(kGeometryBlockVersion, data, size, nullptr, 0, D3DXMESH_MANAGED,
                                         device, &out.partCounter, &meshes, &out.decodedBlocks, out.flags,
                                         &out.value, &pointCount, &points, &out.flagByte, &values,
                                         &out.creaseAngle, &out.secondFlag);
    // Takes over the point array, which is then freed on return, after the last loop has copied
    // from it.
    std::unique_ptr<ModelPoint[]> heldPoints(points);
    // With a null mesh array the loop is skipped whatever the block count says. A null entry adds
    // 0 to both lists, which keeps faces[i] and vertices[i] in step with block i. Each mesh has to
    // be released here, since deleting the array frees only the pointers.
    for (DWORD i = 0; meshes && i < out.decodedBlocks; ++i) {
        out.faces.push_back(meshes[i] ? meshes[i]->GetNumFaces() : 0);
        out.vertices.push_back(meshes[i] ? meshes[i]->GetNumVertices() : 0);
        if (meshes[i]) meshes[i]->Release();
    }
    delete[] meshes;
    for (const GeometrySubsetValues& v : values)
        out.subsetValues.insert(out.subsetValues.end(), {v.sourceIndex, v.groupWord0, v.groupWord1});
    for (DWORD i = 0; i < pointCount; ++i) {
        const ModelPoint& p = points[i];
        out.points.insert(out.points.end(), {p.position[0], p.position[1], p.position[2], p.second[0],
                                             p.second[1], p.second[2], p.scale});
    }
    return out;
}

// Encodes one mesh directly, so that a test can compare the result with the section bytes inside a
// whole container. The indices given must be those of the model's parts in the same order, or the
// two encodings are not of the same thing. Failure gives an empty vector, which the caller has to
// check before comparing.
std::vector<BYTE> EncodeSection(ID3DXMesh* mesh, DWORD meshIndex, const std::vector<int32_t>& sourceIndices,
                                DWORD* firstStripEnd) {
    std::vector<GeometryEncoderPart> parts;
    for (int32_t s : sourceIndices)
        parts.push_back({meshIndex, {s, -1, -1}, false, false});
    BYTE* block = nullptr;
    DWORD size = 0;
    if (FAILED(EncodeMeshBlock(0, 0, 0, static_cast<DWORD>(parts.size()), parts.data(), mesh, meshIndex, true,
                               false, &block, &size, nullptr, nullptr, firstStripEnd)))
        return {};
    std::vector<BYTE> out(block, block + size);
    delete[] block;
    return out;
}

using wq5test::BuildModel;
using wq5test::CubeCorners;
using wq5test::CubeTriangles;
using wq5test::Part;
using wq5test::ShortVertices;

using wq5test::ModelPtr;

// Puts four bytes together with the lowest first. The last one is cast before the shift because a
// byte of 128 or more, shifted by 24 as a signed int, would reach the sign bit. The index is not
// checked, so the size of the vector has to be established first.
uint32_t U32(const std::vector<BYTE>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Goes through the integer and memcpy, so it works at any offset, such as the crease angle at 25.
float F32(const std::vector<BYTE>& b, size_t at) {
    const uint32_t bits = U32(b, at);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Encodes a model and copies the result into vectors, freeing the encoder's arrays. Without
// dropOut the encoder gets null for both drop-out arguments, so no such stream is asked for.
std::vector<BYTE> Encode(Model_* model, float crease, std::vector<BYTE>* dropOut = nullptr) {
    BYTE* block = nullptr;
    DWORD size = 0;
    BYTE* drop = nullptr;
    DWORD dropSize = 0;
    // EXPECT and not ASSERT: the fatal form returns without a value and cannot be used in a
    // function that returns one. After a failure the test therefore goes on with whatever came
    // back.
    EXPECT_EQ(EncodeGeometryBlock(model, 0, 0, 0, FALSE, crease, &block, &size, dropOut ? &drop : nullptr,
                                  dropOut ? &dropSize : nullptr),
              S_OK);
    std::vector<BYTE> out(block, block + size);
    delete[] block;
    if (dropOut) dropOut->assign(drop, drop + dropSize);
    delete[] drop;
    return out;
}

class GeometryBlocks : public wq5test::EngineTest {};

TEST_F(GeometryBlocks, HeaderPointsAndSectionsAsLaidOut) {
    // The cube's twelve triangles are split evenly, and the source indices 5 and 6 are the ones
    // handed to EncodeSection below.
    std::vector<ModelPartEntry> parts{Part(0, 6), Part(6, 6)};
    parts[0].sourceIndex = 5;
    parts[1].sourceIndex = 6;
    ModelPtr model(BuildModel(ShortVertices(CubeCorners()), CubeTriangles(), parts));
    ASSERT_EQ(model->SectionCount(), 1u);
    model->modelFlags[0] = 1, model->modelFlags[1] = 2, model->modelFlags[2] = 3, model->modelFlags[3] = 4;
    model->modelValue = 2.5f;
    model->modelByte = 9;
    model->points = {{{1, 2, 3}, {4, 5, 6}, 0.5f}, {{7, 8, 9}, {10, 11, 12}, 1}};

    const std::vector<BYTE> b = Encode(model.get(), 0.75f);
    DWORD firstStripEnd = 0;
    const std::vector<BYTE> section = EncodeSection(model->Section(0)->mesh, 0, {5, 6}, &firstStripEnd);
    ASSERT_FALSE(section.empty());
    // The number of points, at 28 bytes each. With two, the points fill bytes 64 to 119, the
    // section's length is at 120 and its data starts at 124.
    const size_t r = 2;
    ASSERT_EQ(b.size(), 64 + 28 * r + 4 + section.size());
    EXPECT_EQ(std::memcmp(b.data(), "QPGY", 4), 0);
    EXPECT_EQ(U32(b, 4), 1u) << "sections";
    // The field holds an offset from the start of the container, whereas firstStripEnd counts from
    // the start of the section; here it is 124 + firstStripEnd. The decoder test further down uses
    // the field as the least size a container may have.
    EXPECT_EQ(U32(b, 8), 64 + 28 * r + 4 + firstStripEnd);
    EXPECT_GT(firstStripEnd, 0u);
    EXPECT_EQ((std::vector<BYTE>(b.begin() + 12, b.begin() + 16)), (std::vector<BYTE>{1, 2, 3, 4}));
    EXPECT_EQ(F32(b, 16), 2.5f);
    EXPECT_EQ(U32(b, 20), r);
    EXPECT_EQ(b[24], 9);
    EXPECT_EQ(F32(b, 25), 0.75f) << "unaligned, right after the byte at 24";
    EXPECT_EQ(b[29], 1) << "binding mode 0, stored inverted";
    // Bytes 30 to 63, the rest of the 64-byte header, are zero.
    EXPECT_EQ(std::vector<BYTE>(b.begin() + 30, b.begin() + 64), std::vector<BYTE>(34, 0));
    const float first[7] = {1, 2, 3, 4, 5, 6, 0.5f};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(F32(b, 64 + 4 * i), first[i]);
    EXPECT_EQ(U32(b, 64 + 28 * r), section.size());
    EXPECT_TRUE(std::equal(section.begin(), section.end(), b.begin() + 64 + 28 * r + 4));

    // Only the binding mode matters in this second encoding, so byte 29 is all that is looked at:
    // mode 1 is stored as 0.
    model->AttachPartRecords(nullptr, 1);
    EXPECT_EQ(Encode(model.get(), 0)[29], 0) << "binding by source index";
}

TEST_F(GeometryBlocks, ReadsBackAndRefusesItsShortForms) {
    std::vector<ModelPartEntry> parts{Part(0, 4), Part(4, 8)};
    parts[0].sourceIndex = 3;
    parts[1].sourceIndex = 8;
    // Only the first group word of the second part is set. The words left alone read back as -1,
    // which is why the expected subset values are 3, -1, -1 and then 8, 2, -1.
    parts[1].groupWords[0] = 2;
    ModelPtr model(BuildModel(ShortVertices(CubeCorners()), CubeTriangles(), parts));
    model->modelFlags[2] = 1;
    model->modelValue = -1.5f;
    model->points = {{{1, 2, 3}, {4, 5, 6}, 0.5f}};
    std::vector<BYTE> dropOut;
    const std::vector<BYTE> b = Encode(model.get(), 0.25f, &dropOut);
    EXPECT_GE(dropOut.size(), 4u);
    // The prefix does not count its own four bytes, and with a single section it must account for
    // all the rest. The size check before it keeps U32 from reading past the end.
    EXPECT_EQ(U32(dropOut, 0), dropOut.size() - 4) << "one length-prefixed stream per section";

    const ReadBackContainer back = ReadBack(b.data(), b.size(), engine->MainDevice());
    ASSERT_EQ(back.result, S_OK);
    ASSERT_EQ(back.faces, std::vector<DWORD>{12});
    EXPECT_EQ(back.subsetValues, (std::vector<int32_t>{3, -1, -1, 8, 2, -1}));
    EXPECT_EQ(back.partCounter, 2u);
    EXPECT_EQ((std::vector<BYTE>(back.flags, back.flags + 4)), (std::vector<BYTE>{0, 0, 1, 0}));
    EXPECT_EQ(back.value, -1.5f);
    EXPECT_EQ(back.creaseAngle, 0.25f);
    EXPECT_EQ(back.secondFlag, 0);
    EXPECT_EQ(back.points, (std::vector<float>{1, 2, 3, 4, 5, 6, 0.5f}));

    // The model the container makes again.
    HRESULT hr = E_FAIL;
    // Goes through the model's own constructor, which has to restore parts, flags, value and
    // points from the same bytes. No drop-out stream is given, so the container alone must be
    // enough.
    ModelPtr again(new Model_(1, b.data(), static_cast<DWORD>(b.size()), nullptr, 0, nullptr, nullptr, &hr));
    ASSERT_EQ(hr, S_OK);
    ASSERT_EQ(again->parts.size(), 2u);
    EXPECT_EQ(again->parts[0].triangleCount, 4u);
    EXPECT_EQ(again->parts[1].triangleCount, 8u);
    EXPECT_EQ(again->parts[1].sourceIndex, 8);
    EXPECT_EQ(again->parts[1].groupWords[0], 2);
    EXPECT_EQ(again->modelFlags[2], 1);
    EXPECT_EQ(again->modelValue, -1.5f);
    ASSERT_EQ(again->points.size(), 1u);
    EXPECT_EQ(again->points[0].scale, 0.5f);
    EXPECT_EQ(wq5test::ModelTriangles(*again).size(), 12u);

    // Cut inside the header, inside the points, and below the stored minimum size.
    for (size_t cut : {size_t{63}, size_t{64 + 27}, size_t{U32(b, 8) - 1}}) {
        const std::vector<BYTE> shorter(b.begin(), b.begin() + cut);
        EXPECT_EQ(ReadBack(shorter.data(), shorter.size(), engine->MainDevice()).result, E_FAIL) << cut;
    }
    // Cut inside the section: what the reader has is not the whole model.
    const std::vector<BYTE> cutSection(b.begin(), b.end() - 1);
    // One byte short at the very end is still above the stored minimum, so this cut gets further
    // than the others. Only success is ruled out; the particular error code is left open.
    EXPECT_NE(ReadBack(cutSection.data(), cutSection.size(), engine->MainDevice()).result, S_OK);
}

TEST_F(GeometryBlocks, SectionsWithoutMeshAndRefusals) {
    // A model of lines only has one section without a Direct3D mesh.
    const std::vector<ShortVertex> ends{{{0, 0, 0}, 0, 0}, {{0, 0, 2}, 1, 1}};
    ModelPartEntry part;
    part.lineCount = 1;
    // One line takes two entries in lineEnds, and the part claims that line through lineCount
    // while it has no triangles.
    ModelBuildDesc desc;
    desc.lineEnds = ends.data();
    desc.lineCount = 1;
    desc.parts = &part;
    desc.partCount = 1;
    HRESULT hr = E_FAIL;
    desc.result = &hr;
    ModelPtr lines(new Model_(desc, nullptr));
    ASSERT_EQ(hr, S_OK);
    ASSERT_EQ(lines->SectionCount(), 1u);
    std::vector<BYTE> dropOut;
    const std::vector<BYTE> b = Encode(lines.get(), 0, &dropOut);
    ASSERT_EQ(b.size(), 64u + 4);
    // Without a mesh there is no strip data to add, so the minimum is just the 64-byte header and
    // the section's four length bytes, which is also the whole container.
    EXPECT_EQ(U32(b, 8), 64u + 4);
    EXPECT_EQ(U32(b, 64), 0u) << "a zero-length section";
    // The drop-out stream keeps its entry for the section as well: a length of zero and nothing
    // after it.
    EXPECT_EQ(dropOut, std::vector<BYTE>(4, 0));

    // Starts the outputs at values that are neither null nor zero, so that the checks below show
    // the encoder clearing them when it fails. The pointer is a mere marker and must not be read
    // or deleted.
    BYTE* block = reinterpret_cast<BYTE*>(&hr);
    DWORD size = 7;
    ModelPtr empty(new Model_());
    // A model without content is E_FAIL, while a null model or a null block pointer is
    // E_INVALIDARG.
    EXPECT_EQ(EncodeGeometryBlock(empty.get(), 0, 0, 0, FALSE, 0, &block, &size, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(EncodeGeometryBlock(nullptr, 0, 0, 0, FALSE, 0, &block, &size, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(EncodeGeometryBlock(lines.get(), 0, 0, 0, FALSE, 0, nullptr, &size, nullptr, nullptr),
              E_INVALIDARG);
}

// --- Positions the model shares come back shared

// A model's input: vertices, triangles and parts (one part over everything when none).
struct Input {
    std::vector<ShortVertex> vertices;
    std::vector<uint32_t> triangles;
    std::vector<ModelPartEntry> parts;
};

// An n x n grid of quads in two triangles each, z a gentle wave. With cornerVertices every corner
// of every triangle is a vertex of its own, as exporters that give each corner its own texture
// coordinate index make it; with bands, the rows form that many parts, each with texture
// coordinates of its own, so that the vertices of a border differ in texture coordinates.
Input Grid(int n, bool cornerVertices, int bands = 1) {
    Input in;
    const auto position = [n](int x, int y) {
        // The position depends on x and y alone, not on the band, so two bands compute identical
        // floats along their common border.
        const float fx = static_cast<float>(x) / n, fy = static_cast<float>(y) / n;
        return D3DXVECTOR3(fx * 2 - 1, fy * 2 - 1, 0.1f * std::sin(6 * fx) * std::cos(5 * fy));
    };
    // The band is part of the key, so a border point gets one vertex per band. For Grid(100,
    // false, 4) that makes 4 * 101 * 26 = 10504 vertices at 101 * 101 = 10201 positions, the 303
    // extra ones lying on the three inner borders.
    std::map<std::array<int, 3>, uint32_t> shared; // x, y, band
    const auto vertex = [&](int x, int y, int band) {
        const D3DXVECTOR3 p = position(x, y);
        // The band is added to the second texture coordinate: at row 25 of the four-band grid it
        // is 0.25 in band 0 and 1.25 in band 1.
        const ShortVertex v{p, static_cast<float>(x) / n,
                            static_cast<float>(band) + static_cast<float>(y) / n};
        if (cornerVertices) {
            in.vertices.push_back(v);
            return static_cast<uint32_t>(in.vertices.size() - 1);
        }
        // The size is read before the insertion, so a new key gets the index its vertex is about
        // to have. An existing key leaves the map as it is and returns the earlier index.
        const auto [it, added] = shared.try_emplace({x, y, band}, static_cast<uint32_t>(in.vertices.size()));
        if (added) in.vertices.push_back(v);
        return it->second;
    };
    for (int band = 0; band < bands; ++band) {
        const uint32_t first = static_cast<uint32_t>(in.triangles.size() / 3);
        // The end of one band is computed like the start of the next, so no row is lost or doubled
        // even when n is not a multiple of bands.
        for (int y = band * n / bands; y < (band + 1) * n / bands; ++y)
            for (int x = 0; x < n; ++x) {
                // Both triangles ask for their own corners. With shared vertices d equals a and e
                // equals c; with corner vertices all six are new, and since the declarations run
                // in order the triangle list is simply 0, 1, 2 and so on.
                const uint32_t a = vertex(x, y, band), b = vertex(x + 1, y, band),
                               c = vertex(x + 1, y + 1, band);
                const uint32_t d = vertex(x, y, band), e = vertex(x + 1, y + 1, band),
                               f = vertex(x, y + 1, band);
                in.triangles.insert(in.triangles.end(), {a, b, c, d, e, f});
            }
        // Everything added since `first` belongs to this band. With n = 100 and four bands each
        // part has 25 * 100 * 2 = 5000 triangles, so the second starts at 5000.
        in.parts.push_back(Part(first, static_cast<uint32_t>(in.triangles.size() / 3) - first));
    }
    return in;
}

// A geodesic sphere: an icosahedron whose triangles are cut in four `levels` times, every vertex
// shared by all its triangles.
Input GeodesicSphere(int levels) {
    std::vector<std::array<double, 3>> points;
    // Scales the point to length 1 before storing it, which puts the corners and every later edge
    // middle on the unit sphere. Returns the index of the new point.
    const auto add = [&](double x, double y, double z) {
        const double l = std::sqrt(x * x + y * y + z * z);
        points.push_back({x / l, y / l, z / l});
        return static_cast<uint32_t>(points.size() - 1);
    };
    const double t = (1 + std::sqrt(5.0)) / 2;
    for (const auto& p : std::vector<std::array<double, 3>>{{-1, t, 0},
                                                            {1, t, 0},
                                                            {-1, -t, 0},
                                                            {1, -t, 0},
                                                            {0, -1, t},
                                                            {0, 1, t},
                                                            {0, -1, -t},
                                                            {0, 1, -t},
                                                            {t, 0, -1},
                                                            {t, 0, 1},
                                                            {-t, 0, -1},
                                                            {-t, 0, 1}})
        add(p[0], p[1], p[2]);
    // Twenty triangles that index the twelve corners in the order they were added above; changing
    // that order breaks this table.
    std::vector<uint32_t> triangles{0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                                    4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                                    6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
    for (int level = 0; level < levels; ++level) {
        // Starts afresh at each level, because every edge is halved and the old pairs do not occur
        // again.
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> middles;
        const auto middle = [&](uint32_t a, uint32_t b) {
            // Two neighbouring triangles run along their common edge in opposite directions.
            // Sorting the pair lets the second find the middle the first one made; otherwise every
            // edge would get two points at one place and the sphere would no longer be shared.
            const auto key = std::minmax(a, b);
            const auto it = middles.find(key);
            if (it != middles.end()) return it->second;
            const uint32_t m =
                add(points[a][0] + points[b][0], points[a][1] + points[b][1], points[a][2] + points[b][2]);
            middles.emplace(key, m);
            return m;
        };
        std::vector<uint32_t> finer;
        for (size_t i = 0; i < triangles.size(); i += 3) {
            const uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
            const uint32_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
            // Three corner triangles and the one in the middle, all with the winding of the
            // original.
            finer.insert(finer.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        triangles.swap(finer);
    }
    Input in;
    for (const auto& p : points)
        in.vertices.push_back(
            {D3DXVECTOR3(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])),
             static_cast<float>(std::atan2(p[1], p[0])), static_cast<float>(p[2])});
    in.triangles = std::move(triangles);
    in.parts.push_back(Part(0, static_cast<uint32_t>(in.triangles.size() / 3)));
    return in;
}

// Triangles as positions, with positions equal as numbers taken as one vertex: how many distinct
// positions there are, and how many edges only one triangle has.
struct Topology {
    size_t positions = 0;
    size_t triangles = 0;
    size_t openEdges = 0;
    // Compares all three counts, which is what EXPECT_EQ needs; the stream operator below makes
    // its failure message readable.
    bool operator==(const Topology&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Topology& t) {
    return out << t.positions << " positions, " << t.triangles << " triangles, " << t.openEdges
               << " open edges";
}

// Gives each distinct position a number, rewrites the triangles in those numbers and counts how
// often each edge is used. Vertices that differ only in normal or texture coordinates therefore
// fall together, while positions that differ in the last bit stay apart.
Topology TopologyOf(const std::vector<D3DXVECTOR3>& positions, const std::vector<uint32_t>& triangles) {
    std::map<std::array<float, 3>, uint32_t> ids;
    std::vector<uint32_t> id(positions.size());
    // Adding 0.0f turns a negative zero into a positive one, so both give the same key.
    for (size_t i = 0; i < positions.size(); ++i)
        id[i] = ids.try_emplace({positions[i].x + 0.0f, positions[i].y + 0.0f, positions[i].z + 0.0f},
                                static_cast<uint32_t>(ids.size()))
                    .first->second;
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    // Edges are counted without direction. For the triangles 0 1 2 and 0 2 3, edge 0-2 is counted
    // twice and the other four once, which makes four open edges. An edge with three or more
    // triangles is not open either.
    for (size_t i = 0; i < triangles.size(); i += 3)
        for (int k = 0; k < 3; ++k)
            ++edges[std::minmax(id[triangles[i + k]], id[triangles[i + (k + 1) % 3]])];
    Topology t;
    t.positions = ids.size();
    t.triangles = triangles.size() / 3;
    for (const auto& [edge, count] : edges)
        t.openEdges += count == 1 ? 1 : 0;
    return t;
}

// The triangles the decoder gives back for a container, every block's.
Topology DecodedTopology(const std::vector<BYTE>& container, const std::vector<BYTE>& dropOut,
                         IDirect3DDevice9* device) {
    DWORD parts = 0, decoded = 0;
    ID3DXMesh** meshes = nullptr;
    // An empty drop-out vector is passed as a null pointer, which is how the cases without that
    // stream are decoded.
    EXPECT_EQ(DecodeGeometryContainer(kGeometryBlockVersion, container.data(), container.size(),
                                      dropOut.empty() ? nullptr : dropOut.data(), dropOut.size(),
                                      D3DXMESH_MANAGED, device, &parts, &meshes, &decoded, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              S_OK);
    std::vector<D3DXVECTOR3> positions;
    std::vector<uint32_t> triangles;
    for (DWORD m = 0; m < decoded; ++m) {
        ID3DXMesh* mesh = meshes[m];
        // Indices start at 0 in each mesh, so they are shifted by the vertices already collected.
        // Pooling the blocks this way lets TopologyOf see whether positions agree across a section
        // border.
        const uint32_t base = static_cast<uint32_t>(positions.size());
        const DWORD stride = mesh->GetNumBytesPerVertex();
        BYTE* v = nullptr;
        WORD* i = nullptr;
        mesh->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&v));
        for (DWORD k = 0; k < mesh->GetNumVertices(); ++k) {
            D3DXVECTOR3 p;
            // Takes the position from the first twelve bytes of each vertex; the stride skips
            // whatever follows it.
            std::memcpy(&p, v + size_t{k} * stride, sizeof p);
            positions.push_back(p);
        }
        mesh->UnlockVertexBuffer();
        mesh->LockIndexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&i));
        for (DWORD k = 0; k < 3 * mesh->GetNumFaces(); ++k)
            triangles.push_back(base + i[k]);
        mesh->UnlockIndexBuffer();
        mesh->Release();
    }
    delete[] meshes;
    return TopologyOf(positions, triangles);
}

// Every position the input shares between triangles comes back as one: as many distinct positions
// and no more open edges. The models of more than a section's vertices or triangles are cut into
// sections that are coded as blocks of their own, and the parts of the banded grid meet at
// vertices of different texture coordinates; without the drop-out stream those are joined by the
// main stream alone.
TEST_F(GeometryBlocks, SharedPositionsDecodeToTheSameFloatsInEveryBlock) {
    const struct {
        const char* name;
        Input input;
        size_t sections;
        bool dropOut;
    } cases[] = {
        {"100 x 100 grid of corner vertices", Grid(100, true), 2, true},
        {"100 x 100 grid of corner vertices, no drop-out", Grid(100, true), 2, false},
        {"geodesic sphere", GeodesicSphere(6), 2, true},
        {"grid of four parts", Grid(100, false, 4), 1, true},
        {"grid of four parts, no drop-out", Grid(100, false, 4), 1, false},
        {"grid of four parts in two sections", Grid(100, true, 4), 2, true},
    };
    for (const auto& c : cases) {
        std::vector<D3DXVECTOR3> positions;
        for (const ShortVertex& v : c.input.vertices)
            positions.push_back(v.position);
        // The expected counts come from the input through the same function. Counts are compared,
        // not coordinates: a shared position that decodes to two slightly different floats shows
        // up as one position too many and, as a rule, as open edges.
        const Topology expected = TopologyOf(positions, c.input.triangles);
        ModelPtr model(BuildModel(c.input.vertices, c.input.triangles, c.input.parts));
        ASSERT_EQ(model->SectionCount(), c.sections) << c.name;
        std::vector<BYTE> dropOut;
        // dropOut stays empty when the case does not ask for it, and DecodedTopology then decodes
        // from the main stream alone.
        const std::vector<BYTE> container = Encode(model.get(), 0, c.dropOut ? &dropOut : nullptr);
        EXPECT_EQ(DecodedTopology(container, dropOut, engine->MainDevice()), expected) << c.name;
    }
}

// A smooth sphere encoded with a crease angle of 30 degrees comes back smooth: the rebuild at the
// crease angle keeps every triangle joined to its neighbours, so that each position carries one
// normal, also where the sphere's sections meet and where the input gave every triangle corner a
// vertex of its own (the decoder's copies of it are one vertex again).
TEST_F(GeometryBlocks, ASmoothSphereWithACreaseAngleKeepsItsNeighboursJoined) {
    const Input shared = GeodesicSphere(6);
    Input corners;
    // Undoes the sharing: every index becomes a vertex of its own, 3 * 81920 = 245760 in all. The
    // order of the triangles is unchanged, so the part can be taken over as it is.
    for (uint32_t v : shared.triangles) {
        corners.vertices.push_back(shared.vertices[v]);
        corners.triangles.push_back(static_cast<uint32_t>(corners.triangles.size()));
    }
    corners.parts = shared.parts;
    const float crease = 0.5235988f;
    // The cast gives both entries the same type, without which the braced list would not compile.
    for (const Input* input : {&shared, static_cast<const Input*>(&corners)}) {
        SCOPED_TRACE(input == &shared ? "shared vertices" : "a vertex per corner");
        ModelPtr model(BuildModel(input->vertices, input->triangles, input->parts));
        // At least one border between sections is needed, or the test would say nothing about
        // normals there.
        ASSERT_GE(model->SectionCount(), 2u);
        std::vector<BYTE> dropOut;
        const std::vector<BYTE> container = Encode(model.get(), crease, &dropOut);
        HRESULT hr = E_FAIL;
        ModelPtr decoded(new Model_(0, container.data(), static_cast<DWORD>(container.size()), dropOut.data(),
                                    static_cast<DWORD>(dropOut.size()), nullptr, nullptr, &hr));
        ASSERT_EQ(hr, S_OK);
        std::vector<D3DXVECTOR3> positions;
        std::vector<uint32_t> triangles;
        // Filled across all sections, so that normals from both sides of a section border land in
        // the same list.
        std::map<std::array<float, 3>, std::vector<D3DXVECTOR3>> normals;
        for (size_t s = 0; s < decoded->SectionCount(); ++s) {
            const uint32_t base = static_cast<uint32_t>(positions.size());
            for (const ModelVertex& v : wq5test::SectionVertices(decoded->Section(s))) {
                positions.push_back(v.position);
                normals[{v.position.x, v.position.y, v.position.z}].push_back(v.normal);
            }
            for (uint16_t i : wq5test::SectionIndices(decoded->Section(s)))
                triangles.push_back(base + i);
        }
        // Six subdivisions give 20 * 4^6 = 81920 triangles and 10 * 4^6 + 2 = 40962 positions, and
        // a closed sphere has no open edge.
        EXPECT_EQ(TopologyOf(positions, triangles), (Topology{40962, 81920, 0}));
        // The normals at one position agree to rounding; faces of the sphere meet at about a degree.
        size_t split = 0;
        // Each normal is compared with the first one at its position and counts as split when the
        // two are more than 0.2 degrees apart; 0.017453292 converts degrees to radians. The dot
        // product is the cosine only for normals of length 1, so a normal that is too short is
        // counted as well.
        for (const auto& [position, list] : normals)
            for (const D3DXVECTOR3& n : list)
                split += D3DXVec3Dot(&n, &list.front()) < std::cos(0.2f * 0.017453292f) ? 1 : 0;
        EXPECT_EQ(split, 0u);
    }
}

} // namespace
