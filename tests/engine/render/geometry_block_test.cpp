#include "engine/render/geometry_block.h"

#include "engine/geometry/geometry_decoder.h"
#include "engine/geometry/geometry_encoder.h"
#include "tests/engine/scene/model_fixture.h"
#include "tests/engine/scene/released_ptr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// What the geometry decoder reads back of a container.
struct ReadBackContainer {
    HRESULT result = E_FAIL;
    DWORD decodedBlocks = 0;
    std::vector<DWORD> faces; // per decoded mesh
    std::vector<DWORD> vertices;
    std::vector<int32_t> subsetValues; // three per subset
    DWORD partCounter = 0;
    BYTE flags[4] = {};
    float value = 0;
    BYTE flagByte = 0;
    float creaseAngle = 0;
    BYTE secondFlag = 0;
    std::vector<float> points; // seven per point
};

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
    std::unique_ptr<ModelPoint[]> heldPoints(points);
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

uint32_t U32(const std::vector<BYTE>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

float F32(const std::vector<BYTE>& b, size_t at) {
    const uint32_t bits = U32(b, at);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

std::vector<BYTE> Encode(Model_* model, float crease, std::vector<BYTE>* dropOut = nullptr) {
    BYTE* block = nullptr;
    DWORD size = 0;
    BYTE* drop = nullptr;
    DWORD dropSize = 0;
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
    const size_t r = 2;
    ASSERT_EQ(b.size(), 64 + 28 * r + 4 + section.size());
    EXPECT_EQ(std::memcmp(b.data(), "QPGY", 4), 0);
    EXPECT_EQ(U32(b, 4), 1u) << "sections";
    EXPECT_EQ(U32(b, 8), 64 + 28 * r + 4 + firstStripEnd);
    EXPECT_GT(firstStripEnd, 0u);
    EXPECT_EQ((std::vector<BYTE>(b.begin() + 12, b.begin() + 16)), (std::vector<BYTE>{1, 2, 3, 4}));
    EXPECT_EQ(F32(b, 16), 2.5f);
    EXPECT_EQ(U32(b, 20), r);
    EXPECT_EQ(b[24], 9);
    EXPECT_EQ(F32(b, 25), 0.75f) << "unaligned, right after the byte at 24";
    EXPECT_EQ(b[29], 1) << "binding mode 0, stored inverted";
    EXPECT_EQ(std::vector<BYTE>(b.begin() + 30, b.begin() + 64), std::vector<BYTE>(34, 0));
    const float first[7] = {1, 2, 3, 4, 5, 6, 0.5f};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(F32(b, 64 + 4 * i), first[i]);
    EXPECT_EQ(U32(b, 64 + 28 * r), section.size());
    EXPECT_TRUE(std::equal(section.begin(), section.end(), b.begin() + 64 + 28 * r + 4));

    model->AttachPartRecords(nullptr, 1);
    EXPECT_EQ(Encode(model.get(), 0)[29], 0) << "binding by source index";
}

TEST_F(GeometryBlocks, ReadsBackAndRefusesItsShortForms) {
    std::vector<ModelPartEntry> parts{Part(0, 4), Part(4, 8)};
    parts[0].sourceIndex = 3;
    parts[1].sourceIndex = 8;
    parts[1].groupWords[0] = 2;
    ModelPtr model(BuildModel(ShortVertices(CubeCorners()), CubeTriangles(), parts));
    model->modelFlags[2] = 1;
    model->modelValue = -1.5f;
    model->points = {{{1, 2, 3}, {4, 5, 6}, 0.5f}};
    std::vector<BYTE> dropOut;
    const std::vector<BYTE> b = Encode(model.get(), 0.25f, &dropOut);
    EXPECT_GE(dropOut.size(), 4u);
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
    EXPECT_NE(ReadBack(cutSection.data(), cutSection.size(), engine->MainDevice()).result, S_OK);
}

TEST_F(GeometryBlocks, SectionsWithoutMeshAndRefusals) {
    // A model of lines only has one section without a Direct3D mesh.
    const std::vector<ShortVertex> ends{{{0, 0, 0}, 0, 0}, {{0, 0, 2}, 1, 1}};
    ModelPartEntry part;
    part.lineCount = 1;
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
    EXPECT_EQ(U32(b, 8), 64u + 4);
    EXPECT_EQ(U32(b, 64), 0u) << "a zero-length section";
    EXPECT_EQ(dropOut, std::vector<BYTE>(4, 0));

    BYTE* block = reinterpret_cast<BYTE*>(&hr);
    DWORD size = 7;
    ModelPtr empty(new Model_());
    EXPECT_EQ(EncodeGeometryBlock(empty.get(), 0, 0, 0, FALSE, 0, &block, &size, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(EncodeGeometryBlock(nullptr, 0, 0, 0, FALSE, 0, &block, &size, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(EncodeGeometryBlock(lines.get(), 0, 0, 0, FALSE, 0, nullptr, &size, nullptr, nullptr),
              E_INVALIDARG);
}

} // namespace
