// Models from geometry containers: a cube built from arrays, encoded by the geometry codec and read
// back as a model with its parts, model fields and crease-angle normals.
#include "engine/geometry/geometry_encoder.h"
#include "tests/engine/scene/model_fixture.h"
#include "tests/engine/scene/released_ptr.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>

using namespace wq5test;

namespace {

using Bytes = std::vector<BYTE>;

// The cube in two parts (the first three sides, the other three), encoded into a QPGY container.
// The block is encoded from a copy of the cube's section in `fvf` where one is given.
Bytes CubeContainer(const GeometryContainerFields& fields, const std::vector<ModelPoint>& points,
                    const Bytes& extraBlock = {}, DWORD fvf = 0) {
    std::vector<ModelPartEntry> parts{Part(0, 6), Part(6, 6)};
    Model_* source = BuildModel(ShortVertices(CubeCorners()), CubeTriangles(), parts);
    ModelPtr held(source);
    EXPECT_EQ(source->SectionCount(), 1u);
    GeometryEncoderPart encoderParts[2];
    // These three values come back from the model as sourceIndex and the two groupWords of a part.
    // The two triples differ in each place and one value is negative, so a swapped field, a
    // mixed-up part or a lost sign shows in the checks.
    encoderParts[0].values = {5, 1, 2};
    encoderParts[1].values = {9, -1, 3};
    BYTE* block = nullptr;
    DWORD blockSize = 0;
    DWORD firstStripEnd = 0;
    ID3DXMesh* mesh = source->Section(0)->mesh;
    ReleasedPtr<ID3DXMesh> copy;
    // With fvf 0 the section's own mesh is encoded. Otherwise mesh points to a clone that copy
    // owns, declared out here so that it outlives the encoding below.
    if (fvf) {
        ID3DXMesh* made = nullptr;
        IDirect3DDevice9* device = nullptr;
        mesh->GetDevice(&device);
        EXPECT_EQ(mesh->CloneMeshFVF(kModelMeshOptions, fvf, device, &made), S_OK);
        // GetDevice added a reference, which has to be given back or the device would outlive its
        // users.
        if (device) device->Release();
        copy.reset(made);
        mesh = made;
    }
    EXPECT_EQ(EncodeMeshBlock(0, 0, 0, 2, encoderParts, mesh, 0, true, false, &block, &blockSize, nullptr,
                              nullptr, &firstStripEnd),
              S_OK);
    // The block is a new[] array that the caller must free. The entries in blocks only point at it
    // and at extraBlock, so both must live until WriteGeometryContainer returns.
    std::unique_ptr<BYTE[]> blockHeld(block);
    std::vector<GeometryBlockBytes> blocks{{block, blockSize, nullptr, 0}};
    // The extra bytes go in as they are, without encoding, so a caller can put a block that does
    // not decode behind a good one.
    if (!extraBlock.empty())
        blocks.push_back({extraBlock.data(), static_cast<DWORD>(extraBlock.size()), nullptr, 0});
    BYTE* container = nullptr;
    DWORD size = 0;
    EXPECT_EQ(WriteGeometryContainer(fields, points.data(), static_cast<DWORD>(points.size()), blocks.data(),
                                     static_cast<DWORD>(blocks.size()), firstStripEnd, &container, &size,
                                     nullptr, nullptr),
              S_OK);
    Bytes out(container, container + size);
    delete[] container;
    return out;
}

GeometryContainerFields Fields() {
    GeometryContainerFields f;
    f.modelFlagBytes[1] = 2;
    f.modelFlagBytes[2] = 3;
    f.modelFlagBytes[3] = 4;
    f.modelFloat = 0.75f;
    f.modelFlagByte = 7;
    f.creaseAngle = 0.5f;
    f.secondModelFlag = true;
    return f;
}

// The caller owns the returned model, which exists even when loading fails; only hr tells. The
// byte buffer is freed on return, so a model that kept a pointer into it would read freed memory
// in the checks that follow.
Model_* FromContainer(const Bytes& c, BYTE asIs, HRESULT* hr) {
    // An exact copy, so that the sanitizer sees any read past the end.
    std::unique_ptr<BYTE[]> exact(new BYTE[c.size()]);
    std::memcpy(exact.get(), c.data(), c.size());
    return new Model_(asIs, exact.get(), static_cast<DWORD>(c.size()), nullptr, 0, nullptr, nullptr, hr);
}

// Summed over the sections, this tells shared corners from split ones: a cube split at every edge
// has 6 sides * 4 corners = 24 vertices.
UINT VertexCount(const Model_& m) {
    UINT n = 0;
    for (size_t s = 0; s < m.SectionCount(); ++s)
        n += m.Section(s)->mesh->GetNumVertices();
    return n;
}

class ModelContainers : public EngineTest {};

} // namespace

TEST_F(ModelContainers, PartsAndModelFieldsComeFromTheContainer) {
    const std::vector<ModelPoint> points{{{1, 2, 3}, {4, 5, 6}, 0.5f}};
    const Bytes container = CubeContainer(Fields(), points);
    // Starts as a failure, so a constructor that never sets hr cannot pass for a success.
    HRESULT hr = E_UNEXPECTED;
    ModelPtr model(FromContainer(container, 1, &hr));
    ASSERT_EQ(hr, S_OK);
    // 0x212 is position (0x002), normal (0x010) and two texture coordinate sets (0x200).
    EXPECT_EQ(model->fvf, 0x212u);
    ASSERT_EQ(model->SectionCount(), 1u);
    EXPECT_EQ(model->Section(0)->mesh->GetFVF(), 0x212u);
    EXPECT_EQ(model->Section(0)->mesh->GetNumFaces(), 12u);

    // Each subset is one part: the three stored values, its range, no material.
    ASSERT_EQ(model->PartCount(), 2);
    const int32_t values[2][3] = {{5, 1, 2}, {9, -1, 3}};
    for (int p = 0; p < 2; ++p) {
        const ModelPartEntry& part = model->parts[p];
        EXPECT_EQ(part.partIndex, p);
        EXPECT_EQ(part.meshIndex, 0u);
        EXPECT_EQ(part.triangleCount, 6u);
        EXPECT_EQ(part.sourceIndex, values[p][0]);
        EXPECT_EQ(part.groupWords[0], values[p][1]);
        EXPECT_EQ(part.groupWords[1], values[p][2]);
        EXPECT_EQ(part.material, nullptr);
    }
    // Only different starts are required, so the test does not fix which part's triangles come
    // first in the mesh.
    EXPECT_NE(model->parts[0].firstTriangle, model->parts[1].firstTriangle);

    EXPECT_EQ(model->modelFlags[1], 2);
    EXPECT_EQ(model->modelFlags[3], 4);
    EXPECT_EQ(model->modelValue, 0.75f);
    EXPECT_EQ(model->modelByte, 7);
    EXPECT_EQ(model->creaseAngle, 0.5f);
    // Mode 1 goes with secondModelFlag set and the as-is byte 1; the next test has both at 0 and
    // expects mode 0.
    EXPECT_EQ(model->BindingMode(), 1);
    EXPECT_EQ(model->createdAsIs, 1);
    ASSERT_EQ(model->points.size(), 1u);
    EXPECT_EQ(model->points[0].second[2], 6.0f);
    EXPECT_EQ(model->points[0].scale, 0.5f);

    // Quantised corners stay within a step of the cube; normals are computed.
    for (int a = 0; a < 3; ++a) {
        // Reads x, y and z as an array, which relies on the three floats of the vector lying next
        // to each other.
        EXPECT_NEAR((&model->restMin.x)[a], -1.0f, 2e-3f);
        EXPECT_NEAR((&model->restMax.x)[a], 1.0f, 2e-3f);
    }
    for (const ModelVertex& v : SectionVertices(model->Section(0)))
        EXPECT_NEAR(D3DXVec3Length(&v.normal), 1.0f, 1e-4f);
    // As it is: the corners keep being shared.
    EXPECT_LT(VertexCount(*model), 24u);
}

TEST_F(ModelContainers, WithoutTheAsIsFlagTheStoredCreaseAngleSplitsTheCorners) {
    GeometryContainerFields fields = Fields();
    fields.secondModelFlag = false;
    HRESULT hr = E_UNEXPECTED;
    ModelPtr model(FromContainer(CubeContainer(fields, {}), 0, &hr));
    ASSERT_EQ(hr, S_OK);
    // Neighbouring sides meet at a right angle, well past the stored 0.5, so no corner is shared
    // between sides. The two triangles of one side are coplanar and still share theirs, which
    // gives 4 vertices a side and not 6.
    EXPECT_EQ(VertexCount(*model), 24u);
    EXPECT_EQ(model->PartCount(), 2);
    EXPECT_EQ(model->parts[0].sourceIndex, 5);
    EXPECT_EQ(model->createdAsIs, 0);
    EXPECT_EQ(model->BindingMode(), 0);
}

// The rebuild reads positions and texture coordinates from the file's own vertex layout; every
// layout must give the model the layout-0x212 file gives, its bounds included.
TEST_F(ModelContainers, TheCreaseRebuildReadsEachStoredVertexLayout) {
    GeometryContainerFields fields = Fields();
    fields.secondModelFlag = false;
    HRESULT hr = E_UNEXPECTED;
    ModelPtr expected(FromContainer(CubeContainer(fields, {}), 0, &hr));
    ASSERT_EQ(hr, S_OK);
    const std::vector<ModelVertex> want = SectionVertices(expected->Section(0));
    ASSERT_EQ(want.size(), 24u);
    // The first texture coordinates start at byte 12, 24, 20 and 28 in these layouts, against 24
    // in layout 0x212. The last two both take 36 bytes a vertex, so the vertex size alone does not
    // tell where to read.
    const DWORD layouts[] = {D3DFVF_XYZ | D3DFVF_TEX1, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1,
                             D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2,
                             D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1};
    for (const DWORD fvf : layouts) {
        SCOPED_TRACE(fvf);
        ModelPtr model(FromContainer(CubeContainer(fields, {}, {}, fvf), 0, &hr));
        ASSERT_EQ(hr, S_OK);
        ASSERT_EQ(model->SectionCount(), 1u);
        EXPECT_EQ(model->Section(0)->mesh->GetFVF(), 0x212u);
        const std::vector<ModelVertex> got = SectionVertices(model->Section(0));
        // Must stop the test on a mismatch, since the loop indexes both arrays by the same i.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            // Compared exactly, without a tolerance: the layout may change where a value is read,
            // not the value or the vertex order.
            EXPECT_EQ(got[i].position, want[i].position) << i;
            EXPECT_EQ(got[i].normal, want[i].normal) << i;
            EXPECT_EQ(got[i].u, want[i].u) << i;
            EXPECT_EQ(got[i].v, want[i].v) << i;
        }
        EXPECT_EQ(model->restMin, expected->restMin);
        EXPECT_EQ(model->restMax, expected->restMax);
        EXPECT_EQ(model->parts[1].firstTriangle, expected->parts[1].firstTriangle);
    }
}

TEST_F(ModelContainers, ContainersThatDoNotWhollyDecodeGiveAnEmptyModel) {
    const Bytes good = CubeContainer(Fields(), {});
    Bytes shortByOne = good;
    shortByOne.pop_back();
    Bytes wrongMagic = good;
    wrongMagic[3] = 'Z';
    // A second block that does not decode: the model would lack a section.
    const Bytes twoBlocks = CubeContainer(Fields(), {}, Bytes(40, 0xFF));
    // as_const gives all three addresses the type const Bytes*, like twoBlocks; with mixed pointer
    // types the braced list would not compile.
    for (const Bytes* bad : {&std::as_const(shortByOne), &std::as_const(wrongMagic), &twoBlocks}) {
        // Starts as a success, so the constructor itself has to report the failure.
        HRESULT hr = S_OK;
        ModelPtr model(FromContainer(*bad, 1, &hr));
        EXPECT_EQ(hr, E_FAIL);
        EXPECT_EQ(model->PartCount(), 0);
        EXPECT_EQ(model->SectionCount(), 0u);
        EXPECT_EQ(model->MainData(), nullptr);
    }
}

// Seeds of the model fuzz target: WQ5_MODEL_SEEDS names the corpus folder.
TEST_F(ModelContainers, DISABLED_WriteFuzzSeeds) {
    // Runs only when disabled tests are asked for. The folder must already exist, as opening a
    // file does not create it.
    const char* root = std::getenv("WQ5_MODEL_SEEDS");
    ASSERT_NE(root, nullptr);
    // Each seed is one selector byte followed by the input: 0 for a container, 2 for a container
    // named as-is, 1 for X text.
    auto write = [&](const char* name, BYTE selector, const Bytes& bytes) {
        std::ofstream out(std::filesystem::path(root) / name, std::ios::binary);
        out.put(static_cast<char>(selector));
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    const std::vector<ModelPoint> points{{{1, 2, 3}, {4, 5, 6}, 1}};
    write("cube_container", 0, CubeContainer(Fields(), points));
    write("cube_container_as_is", 2, CubeContainer(Fields(), {}));
    const std::string x = CubeXText();
    write("cube_x", 1, Bytes(x.begin(), x.end()));
}
