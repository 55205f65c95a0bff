// Models: DirectX data, builds within the 16-bit section limits, crease-angle normals, lines and
// light sources, further devices, data records, part settings and loading by name.
#include "engine/scene/model_loading.h"
#include "platform/d3dx9/d3dx9xof.h"
#include "tests/engine/scene/model_fixture.h"
#include "tests/engine/scene/released_ptr.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

using namespace wq5test;

namespace {

// The distance from the centre of the cube to a corner: the root of 1 + 1 + 1.
constexpr float kSqrt3 = 1.7320508f;

// Takes an array of exactly three floats, so the plain arrays in points can be compared as
// vectors.
D3DXVECTOR3 Vec(const float (&v)[3]) {
    return {v[0], v[1], v[2]};
}

// Vertex i on a helix, so that every vertex has a position of its own.
std::vector<ShortVertex> Helix(uint32_t n) {
    // Since no two positions are equal, a triangle's key stands for exactly three input vertices.
    // Lost or mixed-up vertices then show when the triangle lists are compared.
    std::vector<ShortVertex> v(n);
    for (uint32_t i = 0; i < n; ++i)
        v[i] = {{std::cos(i * 0.01f), std::sin(i * 0.01f), i * 1e-4f}, 0, 0};
    return v;
}

// Triangle k is (k, k + 1, k + 2), taken round the n vertices.
std::vector<uint32_t> StripTriangles(uint32_t n, uint32_t faces) {
    // A run of f triangles uses f + 2 vertices as long as it does not wrap. At the end it wraps:
    // with n = 1000, triangle 999 is (999, 0, 1). More faces than vertices are allowed and repeat
    // the first triangles.
    std::vector<uint32_t> t;
    for (uint32_t k = 0; k < faces; ++k)
        for (uint32_t c = 0; c < 3; ++c)
            t.push_back((k + c) % n);
    return t;
}

class Models : public EngineTest {};

} // namespace

TEST_F(Models, CubeFromXDataWithoutNormals) {
    const std::string x = CubeXText();
    HRESULT hr = E_FAIL;
    ModelPtr model(
        new Model_(reinterpret_cast<const BYTE*>(x.data()), static_cast<DWORD>(x.size()), nullptr, &hr));
    ASSERT_EQ(hr, S_OK);
    // Position, normal and two sets of texture coordinates take 12 + 12 + 2 * 8 = 40 bytes. This
    // is the layout of ModelVertex, which the fixture copies from the buffers.
    EXPECT_EQ(model->fvf, 0x212u);
    EXPECT_EQ(model->stride, 40u);
    ASSERT_EQ(model->SectionCount(), 1u);
    const QPXMesh_* section = model->Section(0);
    EXPECT_EQ(section->mesh->GetFVF(), 0x212u);
    EXPECT_EQ(section->mesh->GetNumFaces(), 12u);
    // The file has no normals, so the loader had to compute them, and at unit length.
    for (const ModelVertex& v : SectionVertices(section))
        EXPECT_NEAR(D3DXVec3Length(&v.normal), 1.0f, 1e-5f);

    // One part per material, in attribute order, with the material's colours.
    ASSERT_EQ(model->PartCount(), 2);
    const float colors[2][3] = {{1, 0, 0}, {0, 1, 0}};
    // The file gives triangles 0 to 5 to the first material and 6 to 11 to the second, so the
    // parts start at 0 and 6. No texture is named, hence the -1.
    for (int p = 0; p < 2; ++p) {
        const ModelPartEntry& part = model->parts[p];
        EXPECT_EQ(part.triangleCount, 6u);
        EXPECT_EQ(part.firstTriangle, 6u * p);
        EXPECT_EQ(part.sourceIndex, p);
        EXPECT_EQ(part.groupWords[0], -1);
        ASSERT_NE(part.material, nullptr);
        EXPECT_EQ(part.material->baseDiffuse.r, colors[p][0]);
        EXPECT_EQ(part.material->baseDiffuse.g, colors[p][1]);
        EXPECT_EQ(part.material->d3dMaterial.Power, 8.0f);
    }
    EXPECT_EQ(model->restMin, D3DXVECTOR3(-1, -1, -1));
    EXPECT_EQ(model->restMax, D3DXVECTOR3(1, 1, 1));
    EXPECT_EQ(model->center, D3DXVECTOR3(0, 0, 0));
    EXPECT_NEAR(model->radius, kSqrt3, 1e-6f);
    // The first material's faces are the -z, +z and -y sides.
    EXPECT_EQ(model->parts[0].restMin, D3DXVECTOR3(-1, -1, -1));
    EXPECT_EQ(model->parts[0].restMax, D3DXVECTOR3(1, 1, 1));
}

TEST_F(Models, UnreadableXDataGivesTheReadersErrorAndNoModel) {
    ModelFiles files;
    // The mesh announces three vertices and the text ends after the second.
    files.files["BAD.X"] = "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;";
    files.Register();
    Model_* model = nullptr;
    // The reader's own error code reaches the caller and is not replaced by a general failure. The
    // request in lower case finds the upper-case key.
    const HRESULT hr = LoadSceneModelEx("bad.x", TRUE, TRUE, &model);
    EXPECT_TRUE(FAILED(hr));
    EXPECT_EQ(hr, D3DXFERR_PARSEERROR);
    EXPECT_EQ(model, nullptr);
    // The entry went with its bytes: the next load asks the loader again.
    EXPECT_EQ(LoadSceneModelEx("bad.x", TRUE, TRUE, &model), hr);
    EXPECT_EQ(files.reads, 2);

    // The constructor itself leaves an empty model.
    const std::string bad = files.files["BAD.X"];
    // Starts as success, so the error below must come from the constructor. The model object
    // itself exists and is released as usual.
    HRESULT result = S_OK;
    ModelPtr empty(new Model_(reinterpret_cast<const BYTE*>(bad.data()), static_cast<DWORD>(bad.size()),
                              nullptr, &result));
    EXPECT_EQ(result, D3DXFERR_PARSEERROR);
    EXPECT_EQ(empty->PartCount(), 0);
    EXPECT_EQ(empty->SectionCount(), 0u);
}

TEST_F(Models, SectionsStayWithinTheSixteenBitLimits) {
    struct Case {
        const char* name;
        uint32_t vertices;
        uint32_t faces;
        std::vector<uint32_t> partStarts; // first triangle of each part
        size_t sections;
    } const cases[] = {
        {"limit of both is one section", 0xE000, 0xE000, {0}, 1},
        {"one face more", 0xE000, 0xE001, {0}, 2},
        {"one vertex more", 0xE001, 0xE000, {0}, 2},
        {"two parts that fit apart but not together", 0xE000, 0xE001, {0, 0x8000}, 2},
    };
    // The limit 0xE000 is 57344, for vertices and for faces. In the last case the parts have 32768
    // and 24577 triangles: each fits, but together they are one over, so the cut falls between
    // them and neither part is split.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ShortVertex> vertices = Helix(c.vertices);
        const std::vector<uint32_t> triangles = StripTriangles(c.vertices, c.faces);
        std::vector<ModelPartEntry> parts;
        for (size_t p = 0; p < c.partStarts.size(); ++p) {
            // A part ends where the next one starts, and the last one ends at the face count.
            const uint32_t end = p + 1 < c.partStarts.size() ? c.partStarts[p + 1] : c.faces;
            parts.push_back(Part(c.partStarts[p], end - c.partStarts[p]));
        }
        HRESULT hr = E_FAIL;
        ModelPtr model(BuildModel(vertices, triangles, parts, &hr));
        ASSERT_EQ(hr, S_OK);
        ASSERT_EQ(model->SectionCount(), c.sections);
        uint64_t faces = 0;
        for (size_t s = 0; s < model->SectionCount(); ++s) {
            const QPXMesh_* section = model->Section(s);
            ASSERT_NE(section, nullptr);
            EXPECT_LE(section->mesh->GetNumFaces(), 0xE000u);
            EXPECT_LE(section->mesh->GetNumVertices(), 0xE000u);
            faces += section->mesh->GetNumFaces();
            // Empty parts have no range in the attribute table, so only parts with triangles are
            // counted against its size.
            size_t partsHere = 0;
            for (const ModelPartEntry& part : model->parts)
                partsHere += part.meshIndex == s && part.triangleCount ? 1 : 0;
            EXPECT_EQ(section->attributeTable.size(), partsHere);
        }
        EXPECT_EQ(faces, c.faces);
        // Every part is exactly its attribute range.
        for (int p = 0; p < model->PartCount(); ++p) {
            // The attribute number in the mesh is the part's place in the list. After the build
            // firstTriangle counts within the part's own section and no longer within the input,
            // which is why it can equal the range's FaceStart.
            const ModelPartEntry& part = model->parts[p];
            EXPECT_EQ(part.partIndex, p);
            const D3DXATTRIBUTERANGE* range = model->Section(part.meshIndex)->RangeOf(static_cast<DWORD>(p));
            ASSERT_NE(range, nullptr);
            EXPECT_EQ(range->FaceStart, part.firstTriangle);
            EXPECT_EQ(range->FaceCount, part.triangleCount);
        }
        // Shows that the cut neither lost, repeated nor turned a triangle, including the repeated
        // triangle 0 in the cases with one face more than vertices.
        EXPECT_EQ(ModelTriangles(*model), InputTriangles(vertices, triangles));
    }
}

// A model large enough that its part and section boxes are measured section by section on several
// threads: every part's box is still the box of its own triangles, whichever section holds them,
// and the model's box that of all vertices.
TEST_F(Models, PartBoxesOfALargeModelAreThoseOfTheirTriangles) {
    // 140000 triangles at no more than 57344 per section need at least three sections.
    const uint32_t n = 140000;
    const std::vector<ShortVertex> vertices = Helix(n);
    const std::vector<uint32_t> triangles = StripTriangles(n, n);
    // Makes five parts, the third a single triangle. The largest has 49999 triangles and fits into
    // one section, so no part is split and the part numbers match the input. The last two
    // triangles wrap, so the box of the last part reaches back to the start of the helix.
    const std::vector<uint32_t> starts = {0, 1000, 50000, 50001, 100000, n};
    std::vector<ModelPartEntry> parts;
    for (size_t p = 0; p + 1 < starts.size(); ++p)
        parts.push_back(Part(starts[p], starts[p + 1] - starts[p]));
    HRESULT hr = E_FAIL;
    ModelPtr model(BuildModel(vertices, triangles, parts, &hr));
    ASSERT_EQ(hr, S_OK);
    ASSERT_GT(model->SectionCount(), 2u);
    ASSERT_EQ(model->PartCount(), 5);
    for (size_t p = 0; p < parts.size(); ++p) {
        // The expected boxes start inside out, at 1e10 and -1e10, so the first vertex sets both
        // ends.
        D3DXVECTOR3 mn(1e10f, 1e10f, 1e10f), mx(-1e10f, -1e10f, -1e10f);
        for (size_t i = 3 * size_t{starts[p]}; i < 3 * size_t{starts[p + 1]}; ++i) {
            const D3DXVECTOR3& v = vertices[triangles[i]].position;
            mn = {std::min(mn.x, v.x), std::min(mn.y, v.y), std::min(mn.z, v.z)};
            mx = {std::max(mx.x, v.x), std::max(mx.y, v.y), std::max(mx.z, v.z)};
        }
        // Compared exactly: taking a minimum or maximum only picks input values and adds no
        // rounding.
        EXPECT_EQ(model->parts[p].restMin, mn) << p;
        EXPECT_EQ(model->parts[p].restMax, mx) << p;
    }
    D3DXVECTOR3 mn(1e10f, 1e10f, 1e10f), mx(-1e10f, -1e10f, -1e10f);
    for (const ShortVertex& v : vertices) {
        mn = {std::min(mn.x, v.position.x), std::min(mn.y, v.position.y), std::min(mn.z, v.position.z)};
        mx = {std::max(mx.x, v.position.x), std::max(mx.y, v.position.y), std::max(mx.z, v.position.z)};
    }
    EXPECT_EQ(model->restMin, mn);
    EXPECT_EQ(model->restMax, mx);
}

TEST_F(Models, SmallerLimitsGiveSmallerSectionsAndPartsKeepTheirMaterial) {
    // Created with one reference, which the test keeps until the end to watch the count.
    Material_* red = new Material_(1, 0, 0, 1, 0);
    const std::vector<ShortVertex> vertices = Helix(1000);
    const std::vector<uint32_t> triangles = StripTriangles(1000, 998);
    ModelBuildDesc desc;
    // A run of 250 triangles uses 252 vertices, so here the triangle limit decides and not the
    // vertex limit. Two pieces would exceed 250 triangles together, so each gets a section of its
    // own.
    desc.maxVertices = 300;
    desc.maxTriangles = 250;
    HRESULT hr = E_FAIL;
    ModelPtr model(BuildModel(vertices, triangles, {Part(0, 998, red)}, &hr, desc));
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(model->PartCount(), 4); // 250 + 250 + 250 + 248 triangles
    EXPECT_EQ(model->SectionCount(), 4u);
    for (const ModelPartEntry& part : model->parts)
        EXPECT_EQ(part.material, red);
    EXPECT_EQ(red->refCount, 5); // ours and one per piece
    EXPECT_EQ(ModelTriangles(*model), InputTriangles(vertices, triangles));
    // Releasing the model gives back the references of its four pieces; only the test's own is
    // left.
    model.reset();
    EXPECT_EQ(red->refCount, 1);
    red->Release();
}

TEST_F(Models, HandedOverArraysBuildTheSameSectionsAsCopies) {
    // Three parts sharing vertices, split into several sections, with a triangle whose far corner
    // has to be copied again to fit the window.
    const std::vector<ShortVertex> vertices = Helix(1000);
    std::vector<uint32_t> triangles = StripTriangles(1000, 998);
    // Triangle 699 is now (699, 700, 400). From 400 to 700 there are 301 vertices, one more than a
    // section may hold, so vertex 400 has to be copied next to the others.
    triangles[3 * 699 + 2] = 400;
    const std::vector<ModelPartEntry> parts = {Part(0, 400), Part(400, 300), Part(700, 298)};
    ModelBuildDesc limits;
    limits.maxVertices = 300;
    limits.maxTriangles = 250;
    HRESULT hr = E_FAIL;
    // The reference build gets the same limits but no handed-over vectors, so it has to leave its
    // input as it is.
    ModelPtr copied(BuildModel(vertices, triangles, parts, &hr, limits));
    ASSERT_EQ(hr, S_OK);
    ASSERT_GT(copied->SectionCount(), 1u);

    struct Case {
        const char* name;
        bool matching; // the handed vectors are the arrays of the build
    } const cases[] = {{"the arrays themselves", true}, {"other vectors are left alone", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh copies for each case, because the build may use them up.
        std::vector<ShortVertex> handedVertices = vertices;
        std::vector<uint32_t> handedTriangles = triangles;
        ModelBuildDesc desc = limits;
        // Names the vectors that the build may take over. It may do so only if they are the very
        // arrays the description points to; in the second case the build reads the originals and
        // must ignore these.
        desc.handedShortVertices = &handedVertices;
        desc.handedIndices = &handedTriangles;
        // Built from these arrays, or from the originals when the handed vectors are others.
        ModelPtr model(BuildModel(c.matching ? handedVertices : vertices,
                                  c.matching ? handedTriangles : triangles, parts, &hr, desc));
        ASSERT_EQ(hr, S_OK);
        ASSERT_EQ(model->SectionCount(), copied->SectionCount());
        for (size_t s = 0; s < model->SectionCount(); ++s) {
            const std::vector<ModelVertex> a = SectionVertices(model->Section(s));
            const std::vector<ModelVertex> b = SectionVertices(copied->Section(s));
            ASSERT_EQ(a.size(), b.size());
            // The vertices are compared byte by byte, so taking the arrays over must not change
            // even the last bit of a normal.
            EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(ModelVertex)), 0);
            EXPECT_EQ(SectionIndices(model->Section(s)), SectionIndices(copied->Section(s)));
        }
        ASSERT_EQ(model->PartCount(), copied->PartCount());
        for (int p = 0; p < model->PartCount(); ++p) {
            EXPECT_EQ(model->parts[p].meshIndex, copied->parts[p].meshIndex);
            EXPECT_EQ(model->parts[p].firstTriangle, copied->parts[p].firstTriangle);
            EXPECT_EQ(model->parts[p].triangleCount, copied->parts[p].triangleCount);
        }
        // Handed vertices are freed once regrouped; vectors that are not the arrays stay as given.
        EXPECT_EQ(handedVertices.empty(), c.matching);
        // The index vector follows the same rule: it no longer equals the input when it was taken
        // over, and is unchanged when it was not one of the build's arrays.
        EXPECT_EQ(handedTriangles == triangles, !c.matching);
    }
}

TEST_F(Models, ArraysLetGoOnceTheSectionsHoldThemAreNotReadAgain) {
    // The owner may free the arrays when told: here it scribbles over them instead, so that any
    // later read shows in the sections. Short and full vertices, in one section and split.
    const std::vector<ShortVertex> shortVertices = Helix(1000);
    // Vertices that already have normals and both sets of texture coordinates, to cover the build
    // path that starts from full vertices.
    std::vector<ModelVertex> fullVertices;
    for (const ShortVertex& v : shortVertices)
        fullVertices.push_back({v.position, {0, 0, 1}, v.u, v.v, v.v, v.u});
    std::vector<uint32_t> triangles = StripTriangles(1000, 998);
    triangles[3 * 699 + 2] = 400; // a far corner copied again to fit the window
    const std::vector<ModelPartEntry> parts = {Part(0, 400), Part(400, 300), Part(700, 298)};
    struct Case {
        const char* name;
        bool full;
        UINT maxVertices;
    } const cases[] = {{"short vertices, one section", false, 0},
                       {"short vertices, split", false, 300},
                       {"full vertices, one section", true, 0},
                       {"full vertices, split", true, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the arrays by reference, so the callback scribbles over the same memory that the
        // description points to. Copies here would hide a late read.
        const auto build = [&](std::vector<ShortVertex>& shorts, std::vector<ModelVertex>& fulls,
                               std::vector<uint32_t>& indices, std::function<void()> taken) {
            ModelBuildDesc desc;
            desc.maxVertices = c.maxVertices;
            // With both limits 0 the defaults apply, and 1000 vertices with 998 triangles fit into
            // one section. The split cases use 300 and 250.
            desc.maxTriangles = c.maxVertices ? 250 : 0;
            desc.inputTaken = std::move(taken);
            if (c.full) {
                desc.vertices = fulls.data();
                desc.vertexCount = static_cast<UINT>(fulls.size());
            } else {
                desc.shortVertices = shorts.data();
                desc.vertexCount = static_cast<UINT>(shorts.size());
            }
            desc.indices = indices.data();
            desc.faceCount = static_cast<UINT>(indices.size() / 3);
            desc.parts = parts.data();
            desc.partCount = static_cast<UINT>(parts.size());
            HRESULT hr = E_FAIL;
            desc.result = &hr;
            ModelPtr model(new Model_(desc, nullptr));
            EXPECT_EQ(hr, S_OK);
            return model;
        };
        // Copied anew for each case, since the callback of the previous one destroyed its arrays.
        std::vector<ShortVertex> shorts = shortVertices;
        std::vector<ModelVertex> fulls = fullVertices;
        std::vector<uint32_t> indices = triangles;
        // Built first and without a callback, so the arrays are still whole when the second build
        // reads them.
        ModelPtr reference = build(shorts, fulls, indices, {});
        int calls = 0;
        ModelPtr model = build(shorts, fulls, indices, [&] {
            ++calls;
            // Bytes of 0xFF make the floats NaN, and indices of 0 collapse the triangles. A value
            // read after the callback would therefore differ from the reference in the byte
            // comparison.
            std::memset(shorts.data(), 0xFF, shorts.size() * sizeof(ShortVertex));
            std::memset(fulls.data(), 0xFF, fulls.size() * sizeof(ModelVertex));
            std::fill(indices.begin(), indices.end(), 0u);
        });
        // The callback comes once per build, not once per section, so an owner can free the arrays
        // in it.
        EXPECT_EQ(calls, 1);
        ASSERT_EQ(model->SectionCount(), reference->SectionCount());
        EXPECT_EQ(model->SectionCount() > 1, c.maxVertices != 0);
        for (size_t s = 0; s < model->SectionCount(); ++s) {
            const std::vector<ModelVertex> a = SectionVertices(model->Section(s));
            const std::vector<ModelVertex> b = SectionVertices(reference->Section(s));
            ASSERT_EQ(a.size(), b.size());
            EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(ModelVertex)), 0);
            EXPECT_EQ(SectionIndices(model->Section(s)), SectionIndices(reference->Section(s)));
        }
        // Compared with the untouched originals, so the reference and the model cannot be wrong in
        // the same way unnoticed.
        EXPECT_EQ(ModelTriangles(*model), InputTriangles(shortVertices, triangles));
    }
}

TEST_F(Models, BadArraysAreRefused) {
    const std::vector<ShortVertex> vertices = ShortVertices(CubeCorners());
    std::vector<uint32_t> triangles = CubeTriangles();
    HRESULT hr = S_OK;
    // The cube has triangles 0 to 11, and this part asks for 10 to 12. The refused build leaves a
    // model without parts.
    ModelPtr beyond(BuildModel(vertices, triangles, {Part(10, 3)}, &hr));
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_EQ(beyond->PartCount(), 0);
    // The cube's vertices are 0 to 7, so 8 is the first index out of range. No parts are given, so
    // the default part covers this triangle.
    triangles[4] = 8;
    ModelPtr badIndex(BuildModel(vertices, triangles, {}, &hr));
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_EQ(badIndex->SectionCount(), 0u);
}

TEST(ModelGeometry, RegroupingGivesEveryPartItsOwnRunOfVertices) {
    // Two parts share vertices 1 and 2.
    std::vector<ModelVertex> vertices(5);
    for (size_t i = 0; i < vertices.size(); ++i)
        vertices[i].position = D3DXVECTOR3(static_cast<float>(i), 0, 0);
    // Part 0 is the first triangle, part 1 the other two. Part 0 keeps 0, 1, 2. In part 1 the
    // vertices are numbered on first use: 1 becomes 3, 3 becomes 4, 2 becomes 5 and 4 becomes 6.
    // That makes 5 + 2 = 7 vertices, as 1 and 2 now exist twice.
    std::vector<uint32_t> indices{0, 1, 2, 1, 3, 2, 2, 3, 4};
    const std::vector<ModelPartEntry> parts{Part(0, 1), Part(1, 2)};
    RegroupVerticesByPart(parts, 0xE000, vertices, indices);
    ASSERT_EQ(vertices.size(), 7u);
    EXPECT_EQ(indices, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 5, 4, 6}));
    const float x[7] = {0, 1, 2, 1, 3, 2, 4};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(vertices[i].position.x, x[i]);

    // A corner further back than the window is copied again next to the others.
    std::vector<ModelVertex> line(10);
    for (size_t i = 0; i < line.size(); ++i)
        line[i].position = D3DXVECTOR3(static_cast<float>(i), 0, 0);
    // With a window of 4, the last triangle (6, 7, 0) reaches too far back. Vertex 0 is copied as
    // the next new one, 8, so the triangle spans only 6 to 8. The unused vertices 8 and 9 of the
    // input are gone, and line[8] now holds the copy with x = 0.
    std::vector<uint32_t> far{0, 1, 2, 3, 4, 5, 6, 7, 0};
    RegroupVerticesByPart({Part(0, 3)}, 4, line, far);
    EXPECT_EQ(far, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(line[8].position.x, 0.0f);

    // Numbered in first use part by part with nothing shared (as the mesh builders number): the
    // numbers stay and a vertex no part uses is left out; a corner that is not the next new vertex
    // is renumbered.
    const auto xs = [](const std::vector<ModelVertex>& v) {
        std::vector<float> out;
        for (const ModelVertex& vertex : v)
            out.push_back(vertex.position.x);
        return out;
    };
    // Seven vertices, of which the triangles use 0 to 5. The indices are already in order of first
    // use, so they stay, and only the unused vertex 6 disappears.
    std::vector<ModelVertex> grouped(line.begin(), line.begin() + 7);
    std::vector<uint32_t> apart{0, 1, 2, 1, 2, 0, 3, 4, 5};
    RegroupVerticesByPart({Part(0, 2), Part(2, 1)}, 0xE000, grouped, apart);
    EXPECT_EQ(apart, (std::vector<uint32_t>{0, 1, 2, 1, 2, 0, 3, 4, 5}));
    EXPECT_EQ(xs(grouped), (std::vector<float>{0, 1, 2, 3, 4, 5}));
    std::vector<ModelVertex> swapped(line.begin(), line.begin() + 3);
    // The first corner is vertex 1, not the next new number 0, so it becomes 0 and the vertices
    // change places with it. The positions read through the indices stay the same.
    std::vector<uint32_t> late{1, 0, 2};
    RegroupVerticesByPart({Part(0, 1)}, 0xE000, swapped, late);
    EXPECT_EQ(late, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(xs(swapped), (std::vector<float>{1, 0, 2}));
}

TEST(ModelGeometry, PartsSplitForDeviceLimits) {
    // 70 000 triangles (i, i + 1, i + 2).
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < 70000; ++i)
        indices.insert(indices.end(), {i, i + 1, i + 2});
    // A run of k triangles here uses k + 2 vertices. A span of 5 thus holds 3 triangles and 10
    // split into 3, 3, 3 and 1, while 70000 split into 65535 and 4465. A span of 2 cannot hold
    // even one triangle; the function then returns false and leaves the list as it was.
    struct Case {
        const char* name;
        uint32_t first, count, maxSpan, maxTriangles;
        bool ok;
        std::vector<uint32_t> pieces; // triangle counts
    } const cases[] = {
        {"within the limits nothing changes", 0, 100, 102, 100, true, {100}},
        {"triangle count", 0, 70000, 0x20000, 65535, true, {65535, 4465}},
        {"vertex span", 0, 10, 5, 100, true, {3, 3, 3, 1}},
        {"a triangle wider than the span", 0, 10, 2, 100, false, {10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Material_ material(1, 1, 1, 1, 0);
        // The second part is empty. It shows whether the list was rebuilt, because it survives
        // only when nothing had to be split.
        std::vector<ModelPartEntry> parts{Part(c.first, c.count, &material), Part(c.count, 0, &material)};
        material.AddRef(); // the second part's reference
        material.AddRef();
        // Works on the indices and the part list alone; a split also has to add material
        // references for the new pieces.
        EXPECT_EQ(SplitPartsForDeviceLimits(indices.data(), parts, c.maxSpan, c.maxTriangles), c.ok);
        const bool changed = c.pieces.size() > 1;
        ASSERT_EQ(parts.size(), changed ? c.pieces.size() : 2u);
        // The pieces must follow one another without a gap or overlap, starting at the old part's
        // first triangle.
        uint32_t first = c.first;
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            EXPECT_EQ(parts[i].firstTriangle, first);
            EXPECT_EQ(parts[i].triangleCount, c.pieces[i]);
            EXPECT_EQ(parts[i].material, &material);
            first += c.pieces[i];
        }
        // One reference per part the list holds (the empty part goes when the list is rebuilt).
        EXPECT_EQ(material.refCount, 1 + static_cast<LONG>(parts.size()));
    }
}

TEST_F(Models, CreaseAngleSplitsTheCubeWhateverTheTriangleOrder) {
    const std::vector<ShortVertex> corners = ShortVertices(CubeCorners());
    const std::vector<uint32_t> cube = CubeTriangles();
    // The order of the file, its reverse and a mixed order. The sweep over the triangles must come
    // to the same split in each of them.
    const std::vector<std::vector<int>> orders{
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
        {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
        {5, 0, 9, 3, 11, 7, 1, 10, 2, 8, 4, 6},
    };
    for (const std::vector<int>& order : orders) {
        std::vector<uint32_t> triangles;
        for (int t : order)
            triangles.insert(triangles.end(), cube.begin() + 3 * t, cube.begin() + 3 * t + 3);
        // Angles outside 0 to 2π/3 are 30 degrees; an angle wider than the cube's edges (2.0, some
        // 115 degrees) joins faces wherever the one sweep finds them joined.
        struct Case {
            float angle;
            bool allSplit;
        } const cases[] = {{0.5235988f, true}, {3.0f, true}, {-1.0f, true}, {2.0f, false}};
        // Each angle gets a fresh model, because RecomputeNormals without an output changes the
        // model in place.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.angle);
            ModelPtr model(BuildModel(corners, triangles));
            ASSERT_EQ(model->Section(0)->mesh->GetNumVertices(), 8u);
            ASSERT_TRUE(model->RecomputeNormals(c.angle, nullptr));
            ASSERT_EQ(model->SectionCount(), 1u);
            // Fully split, each of the six sides has four corners of its own: 24 vertices. Where
            // faces are joined, corners stay shared and the count is lower.
            const UINT vertices = model->Section(0)->mesh->GetNumVertices();
            if (c.allSplit)
                EXPECT_EQ(vertices, 24u);
            else
                EXPECT_LT(vertices, 24u);
            EXPECT_EQ(model->Section(0)->mesh->GetNumFaces(), 12u);
            // New normals may add vertices but must not move or drop a triangle.
            EXPECT_EQ(ModelTriangles(*model), InputTriangles(corners, triangles));
            // A normal along an axis has the sum 1. One averaged over three sides would give 3 *
            // 0.577, about 1.73, so this shows that no side's normal was mixed with another's.
            if (c.allSplit) {
                for (const ModelVertex& v : SectionVertices(model->Section(0)))
                    EXPECT_NEAR(std::fabs(v.normal.x) + std::fabs(v.normal.y) + std::fabs(v.normal.z), 1.0f,
                                1e-5f);
            }
        }
    }
}

TEST_F(Models, CreaseAngleZeroAndTheNewModelForm) {
    ModelPtr model(BuildModel(ShortVertices(CubeCorners()), CubeTriangles()));
    // These fields are set by hand so the checks can tell which of them a rebuild clears, keeps or
    // copies.
    model->createdAsIs = 1;
    model->levelOfDetailFactor = 0.25f;
    model->name = "cube";
    // Angle 0 without output: nothing but the created-as-is flag changes.
    EXPECT_TRUE(model->RecomputeNormals(0.0f, nullptr));
    EXPECT_EQ(model->createdAsIs, 0);
    EXPECT_EQ(model->Section(0)->mesh->GetNumVertices(), 8u);
    // With output: a new model split wherever faces are not coplanar; the source stays.
    Model_* made = nullptr;
    ASSERT_TRUE(model->RecomputeNormals(0.0f, &made));
    // The new model is a separate object with a reference of its own, which the smart pointer
    // releases.
    ModelPtr copy(made);
    EXPECT_EQ(copy->Section(0)->mesh->GetNumVertices(), 24u);
    EXPECT_EQ(copy->levelOfDetailFactor, 0.25f);
    EXPECT_EQ(copy->name, "cube");
    EXPECT_EQ(model->Section(0)->mesh->GetNumVertices(), 8u);

    // Without geometry there is nothing to rebuild.
    Model_ empty;
    // Reports false instead of succeeding with nothing done.
    EXPECT_FALSE(empty.RecomputeNormals(0.5f, nullptr));
}

TEST_F(Models, CreaseGroupingDependsNeitherOnTheTriangleOrderNorOnVertexCopies) {
    // Three coplanar triangles around V = 0, and a fourth bent up by 55 degrees along V-D.
    const std::vector<ShortVertex> fan =
        ShortVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 0, 1}});
    // The third and fourth triangles meet along V-D. The normal of the fourth points along (1, 1,
    // 1), about 55 degrees from z, while the limit of 0.5 used below is about 29 degrees.
    const uint32_t t1[3] = {0, 1, 2}, t2[3] = {0, 2, 3}, t3[3] = {0, 3, 4}, t4[3] = {0, 4, 5};
    struct Case {
        const char* name;
        std::vector<const uint32_t*> order;
        bool copies; // every triangle corner a vertex of its own, equal to the shared one
        UINT vertices;
    } const cases[] = {// E, which no triangle uses, stays
                       {"t1, t2, t3", {t1, t2, t3}, false, 6},
                       {"t1, t3, t2: t3 meets t1 through t2", {t1, t3, t2}, false, 6},
                       {"t3, t1, t2 as copies", {t3, t1, t2}, true, 5},
                       {"the fold splits V and D", {t1, t4, t3, t2}, false, 8},
                       {"the fold in copies", {t4, t2, t1, t3}, true, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In the copied form the list starts empty and gets one vertex per triangle corner, so
        // equal corners can only be found by their values.
        std::vector<ShortVertex> vertices = c.copies ? std::vector<ShortVertex>{} : fan;
        std::vector<uint32_t> triangles;
        for (const uint32_t* t : c.order)
            for (int k = 0; k < 3; ++k) {
                if (c.copies) vertices.push_back(fan[t[k]]);
                triangles.push_back(c.copies ? static_cast<uint32_t>(vertices.size() - 1) : t[k]);
            }
        ModelPtr model(BuildModel(vertices, triangles));
        ASSERT_TRUE(model->RecomputeNormals(0.5f, nullptr));
        // The flat fan needs 5 vertices. As shared input it keeps the unused sixth, while as
        // copies 9 vertices merge into 5. The fold doubles V and D: 6 + 2 = 8.
        EXPECT_EQ(model->Section(0)->mesh->GetNumVertices(), c.vertices);
        // The flat triangles' corners all face up.
        const std::vector<ModelVertex> rebuilt = SectionVertices(model->Section(0));
        const std::vector<uint16_t> indices = SectionIndices(model->Section(0));
        for (size_t i = 0; i < indices.size(); i += 3) {
            const ModelVertex* corner[3] = {&rebuilt[indices[i]], &rebuilt[indices[i + 1]],
                                            &rebuilt[indices[i + 2]]};
            // No vertex lies below z = 0, so the sum is 0 only for triangles lying flat. The bent
            // one has a corner at z = 1 and is skipped.
            if (corner[0]->position.z + corner[1]->position.z + corner[2]->position.z != 0) continue;
            for (const ModelVertex* v : corner)
                EXPECT_NEAR(v->normal.z, 1.0f, 1e-6f);
        }
    }
}

TEST_F(Models, CreaseJoinsEveryPairOfFacesAlongAnEdgeThatMeet) {
    // Three triangles on the edge V-D: two that meet within the angle (the second tilted by 10
    // degrees) and a third bent 45 degrees from the first, listed before or between them. The two
    // that meet share their normals at V and D whatever lies between them along the edge.
    const float tilt = std::tan(10.0f * 3.14159265f / 180.0f);
    const std::vector<ShortVertex> points =
        ShortVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, tilt}, {1, 0, 1}});
    // The normals are (0, 0, 1) for flatA, along (0.176, 0, 1) for flatB and along (-1, 0, 1) for
    // bent. The two flat ones differ by 10 degrees, while bent is 45 degrees from the first and 55
    // from the second. With a limit of about 29 degrees only the flat pair may join.
    const uint32_t flatA[3] = {0, 2, 1}, flatB[3] = {0, 1, 3}, bent[3] = {0, 4, 1};
    struct Case {
        const char* name;
        std::vector<const uint32_t*> order;
        bool copies;
    } const cases[] = {{"bent between", {flatA, bent, flatB}, false},
                       {"bent first", {bent, flatB, flatA}, false},
                       {"bent between, as copies", {flatA, bent, flatB}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ShortVertex> vertices = c.copies ? std::vector<ShortVertex>{} : points;
        std::vector<uint32_t> triangles;
        for (const uint32_t* t : c.order)
            for (int k = 0; k < 3; ++k) {
                if (c.copies) vertices.push_back(points[t[k]]);
                triangles.push_back(c.copies ? static_cast<uint32_t>(vertices.size() - 1) : t[k]);
            }
        ModelPtr model(BuildModel(vertices, triangles));
        ASSERT_TRUE(model->RecomputeNormals(0.5f, nullptr));
        const std::vector<ModelVertex> rebuilt = SectionVertices(model->Section(0));
        const std::vector<uint16_t> indices = SectionIndices(model->Section(0));
        ASSERT_EQ(indices.size(), 9u);
        // Each triangle's normal at V (its corner at the origin), told apart by its third point:
        // A (x + z = 1), B (x + z = tilt - 1) or the bent face's C (x + z = 2).
        D3DXVECTOR3 a(0, 0, 0), b(0, 0, 0), bentNormal(0, 0, 0);
        int found = 0;
        for (size_t i = 0; i < indices.size(); i += 3) {
            D3DXVECTOR3 normal(0, 0, 0);
            float third = 0;
            for (int k = 0; k < 3; ++k) {
                // D has y = 1 and V is the origin, so the only other corner with y = 0 is the
                // triangle's third point. The triangles have to be recognised by position, because
                // the rebuild may reorder them.
                const ModelVertex& v = rebuilt[indices[i + k]];
                if (v.position == D3DXVECTOR3(0, 0, 0)) normal = v.normal;
                if (v.position.y == 0 && v.position != D3DXVECTOR3(0, 0, 0))
                    third = v.position.x + v.position.z;
            }
            // The sums 1 and 2 are exact in float, so equality is enough for A and C; B's sum is
            // about -0.82 and is recognised by its sign.
            D3DXVECTOR3* slot = third == 1.0f ? &a : third == 2.0f ? &bentNormal : third < 0 ? &b : nullptr;
            if (slot) *slot = normal, ++found;
        }
        // All three triangles must be found, or the comparisons below would read normals that are
        // still zero.
        ASSERT_EQ(found, 3);
        EXPECT_NEAR(a.x, b.x, 1e-6f);
        EXPECT_NEAR(a.z, b.z, 1e-6f);
        // flatA alone would have x = 0, so a clear value shows that the tilted face was taken in.
        EXPECT_GT(std::fabs(a.x), 0.01f); // between the two faces' own normals
        // The bent face keeps its own normal, (-1, 0, 1) divided by the root of 2, and so shares
        // nothing with the other two.
        EXPECT_NEAR(std::fabs(bentNormal.x), std::sqrt(0.5f), 1e-6f);
    }
}

TEST_F(Models, LinesAndLightSources) {
    // Segment normals: along z (1, 1, 0); horizontal (0, 0, 1).
    const std::vector<ShortVertex> ends{
        {{0, 0, 0}, 0, 0}, {{0, 0, 2}, 1, 1}, {{0, 0, 0}, 0, 0}, {{3, 0, 0}, 1, 0}};
    // A part that has lines but no triangles, which the build has to accept.
    ModelPartEntry part;
    part.lineCount = 2;
    // One light source takes eight floats: the second triple (1, 2, 3) ends up as its position and
    // the first (7, 8, 9) as its second vector.
    const float lights[8] = {7, 8, 9, 1, 2, 3, 0.5f, 0};
    ModelBuildDesc desc;
    desc.lineEnds = ends.data();
    desc.lineCount = 2;
    desc.lightSources = lights;
    desc.lightSourceCount = 1;
    desc.parts = &part;
    desc.partCount = 1;
    desc.turned = 1;
    HRESULT hr = E_FAIL;
    desc.result = &hr;
    ModelPtr model(new Model_(desc, nullptr));
    ASSERT_EQ(hr, S_OK);
    // Two ends per line, so two lines give four vertices.
    EXPECT_EQ(model->lineVertexCount, 4u);
    UINT count = 0;
    ModelVertex* copy = nullptr;
    model->GetLineVertices(&count, &copy);
    // The model hands out an array of its own making, which the caller deletes; the unique_ptr
    // does that even when a check ends the test early.
    std::unique_ptr<ModelVertex[]> lines(copy);
    ASSERT_EQ(count, 4u);
    // These normals are stored as they are and not scaled to length 1: (1, 1, 0) is about 1.41
    // long.
    EXPECT_EQ(lines[0].normal, D3DXVECTOR3(1, 1, 0));
    EXPECT_EQ(lines[1].normal, D3DXVECTOR3(1, 1, 0));
    EXPECT_EQ(lines[2].normal, D3DXVECTOR3(0, 0, 1));
    EXPECT_EQ(lines[1].u2, 1.0f); // both coordinate sets from the end point
    // A model of lines only still has bounds.
    EXPECT_EQ(model->restMin, D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(model->restMax, D3DXVECTOR3(3, 0, 2));
    EXPECT_GT(model->radius, 0.0f);
    EXPECT_EQ(model->parts[0].restMax, D3DXVECTOR3(3, 0, 2));

    // (a, b, c, x, y, z, ...) becomes (x, y, z, a, b, c, 1); a turned model hands out -x, -y.
    ASSERT_EQ(model->points.size(), 1u);
    EXPECT_EQ(Vec(model->points[0].position), D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(Vec(model->points[0].second), D3DXVECTOR3(7, 8, 9));
    EXPECT_EQ(model->points[0].scale, 1.0f);
    UINT lightCount = 0;
    ModelPoint* sources = nullptr;
    // The stored point keeps (1, 2, 3), as checked just before. The half turn about z is applied
    // only to the copy given out, so x and y change sign and z stays.
    model->GetLightSources(&lightCount, &sources);
    std::unique_ptr<ModelPoint[]> held(sources);
    ASSERT_EQ(lightCount, 1u);
    EXPECT_EQ(Vec(sources[0].position), D3DXVECTOR3(-1, -2, 3));
}

TEST_F(Models, FurtherDevicesGetClonesAndTheLineVertices) {
    const std::vector<ShortVertex> ends{{{0, 0, 0}, 0, 0}, {{0, 0, 2}, 1, 1}};
    std::vector<ModelPartEntry> parts{Part(0, 6), Part(6, 6)};
    // The line belongs to the first part, so the section has both triangles and a line buffer to
    // clone.
    parts[0].lineCount = 1;
    ModelBuildDesc desc;
    desc.lineEnds = ends.data();
    desc.lineCount = 1;
    ModelPtr model(BuildModel(ShortVertices(CubeCorners()), CubeTriangles(), parts, nullptr, desc));
    IDirect3DDevice9* other = SecondDevice(*engine);
    ASSERT_NE(other, nullptr);
    auto* data = static_cast<DeviceSpecificModelData_*>(model->DeviceDataFor(other));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->device, other);
    // The further device gets a container beside the main one and does not replace it.
    EXPECT_NE(data, model->MainData());
    ASSERT_EQ(data->meshes.size(), 1u);
    const QPXMesh_* clone = data->meshes[0];
    const QPXMesh_* source = model->Section(0);
    ASSERT_EQ(clone->attributeTable.size(), source->attributeTable.size());
    // The clone must keep the attribute ranges, because a part is found in a section by its
    // attribute number.
    for (size_t i = 0; i < clone->attributeTable.size(); ++i) {
        EXPECT_EQ(clone->attributeTable[i].AttribId, source->attributeTable[i].AttribId);
        EXPECT_EQ(clone->attributeTable[i].FaceStart, source->attributeTable[i].FaceStart);
        EXPECT_EQ(clone->attributeTable[i].FaceCount, source->attributeTable[i].FaceCount);
    }
    ASSERT_NE(clone->lineVertexBuffer, nullptr);
    // A Direct3D buffer belongs to the device that made it, so the clone needs its own buffer with
    // the same content.
    EXPECT_NE(clone->lineVertexBuffer, source->lineVertexBuffer);
    void* a = nullptr;
    void* b = nullptr;
    // One line has two vertices of 40 bytes, 80 in all.
    clone->lineVertexBuffer->Lock(0, 80, &a, D3DLOCK_READONLY);
    source->lineVertexBuffer->Lock(0, 80, &b, D3DLOCK_READONLY);
    EXPECT_EQ(std::memcmp(a, b, 80), 0);
    clone->lineVertexBuffer->Unlock();
    source->lineVertexBuffer->Unlock();
    // The same container comes back; entering the release cache drops it.
    EXPECT_EQ(model->DeviceDataFor(other), data);
    // Empties the containers of further devices only, and the main data stays. The pointers data
    // and clone are not used after this call.
    model->DropDeviceData();
    EXPECT_TRUE(model->deviceData.empty());
    EXPECT_NE(model->MainData(), nullptr);
    // The test owns the second device and lets it go after the model has dropped the meshes made
    // on it.
    other->Release();
}

TEST_F(Models, TransformedVerticesMoveTheBoundsAndCopyTheTextureCoordinates) {
    ModelPtr model(BuildModel(ShortVertices(CubeCorners()), CubeTriangles()));
    // The callback changes position and first texture coordinates in place. Moving x by 1 takes
    // the box from -1..1 to 0..2, so the bounds must be measured again afterwards.
    model->TransformVertices(nullptr, [](void*, float* p, float* uv) {
        p[0] += 1.0f;
        uv[0] = 0.25f;
        uv[1] = 0.75f;
    });
    EXPECT_EQ(model->restMin, D3DXVECTOR3(0, -1, -1));
    EXPECT_EQ(model->restMax, D3DXVECTOR3(2, 1, 1));
    for (const ModelVertex& v : SectionVertices(model->Section(0))) {
        // The callback only writes the first set, so these values show that it was copied to the
        // second.
        EXPECT_EQ(v.u2, 0.25f);
        EXPECT_EQ(v.v2, 0.75f);
        EXPECT_NEAR(D3DXVec3Length(&v.normal), 1.0f, 1e-5f);
    }
}

TEST_F(Models, DataRecordsAreAppliedOrKept) {
    // One part per cube side.
    std::vector<ModelPartEntry> sides;
    // Part s is side s of the cube, in the order of the fixture's quads, so part 1 is the +z side
    // and part 4 the -x side.
    for (uint32_t s = 0; s < 6; ++s)
        sides.push_back(Part(2 * s, 2));
    ModelPtr model(BuildModel(ShortVertices(CubeCorners()), CubeTriangles(), sides));
    // An empty list is passed as a null pointer with size 0, the form that removes a kept record.
    auto apply = [&](uint32_t type, const std::vector<BYTE>& bytes) {
        model->ApplyDataRecord({type, bytes.empty() ? nullptr : const_cast<BYTE*>(bytes.data()),
                                static_cast<DWORD>(bytes.size())});
    };
    auto words = [](std::vector<uint32_t> w) {
        std::vector<BYTE> b(4 * w.size());
        std::memcpy(b.data(), w.data(), b.size());
        return b;
    };
    // Part types: a length that is not a multiple of 8 changes nothing.
    apply(kDataRecordPartTypes, std::vector<BYTE>(12, 1));
    EXPECT_EQ(model->parts[0].typeWord, 0u);
    // The words come in pairs of part number and type: part 1 gets 0x5000 and part 4 gets 0x6000.
    // Parts that are not named keep their type.
    apply(kDataRecordPartTypes, words({1, 0x5000, 4, 0x6000}));
    EXPECT_EQ(model->parts[1].typeWord, 0x5000u);
    EXPECT_EQ(model->parts[4].typeWord, 0x6000u);
    EXPECT_EQ(model->parts[0].typeWord, 0u);
    // The type comes with the side's plane, also as light-buffer plane.
    EXPECT_EQ(model->parts[1].hasCullingPlane, 1);
    EXPECT_EQ(model->parts[1].hasMirrorPlane, 1);
    const D3DXPLANE& plane = model->parts[1].cullingPlane; // the +z side
    // Only the size of c is checked, since the normal may point either way. The next line puts z =
    // 1 into the plane equation: c + d = 0.
    EXPECT_NEAR(std::fabs(plane.c), 1.0f, 1e-6f);
    EXPECT_NEAR(plane.c * 1.0f + plane.d, 0.0f, 1e-6f);

    // Ignored types, kept types replaced and removed.
    apply(kDataRecordIgnoredB, {1, 2, 3});
    EXPECT_TRUE(model->dataRecords.empty());
    // Types the model does not know are kept. The second record 99 replaces the first in its
    // place, so 99 still stands before 98, now with four bytes.
    apply(99, {1, 2, 3});
    apply(98, {9});
    apply(99, {4, 5, 6, 7});
    ASSERT_EQ(model->dataRecords.size(), 2u);
    EXPECT_EQ(model->dataRecords[0].type, 99u);
    EXPECT_EQ(model->dataRecords[0].size, 4u);
    EXPECT_EQ(model->dataRecords[0].data[3], 7);
    // An empty record takes the kept one of the same type away and leaves the others.
    apply(99, {});
    ASSERT_EQ(model->dataRecords.size(), 1u);
    EXPECT_EQ(model->dataRecords[0].type, 98u);
}

TEST_F(Models, PointRecordsOfATurnedModelAreTurned) {
    PointRecord record{};
    record.point[0] = 1, record.point[1] = 2, record.point[2] = 3;
    record.directions[0][0] = 1;
    record.directionValid[0] = 1;
    // Only directions marked valid are turned, so this one must come back with its y still at 1.
    record.directions[1][1] = 1; // not valid: stays
    std::vector<BYTE> blob;
    ASSERT_TRUE(WritePointRecordBlob(&record, 1, blob));
    ModelBuildDesc desc;
    desc.turned = 1;
    ModelPtr model(BuildModel(ShortVertices(CubeCorners()), CubeTriangles(), {}, nullptr, desc));
    model->ApplyDataRecord({kDataRecordPoints, blob.data(), static_cast<DWORD>(blob.size())});
    ASSERT_EQ(model->pointRecords.size(), 1u);
    const PointRecord& turned = model->pointRecords[0];
    // The turn negates x and y. It is checked with a tolerance, while z must stay exactly 3.
    EXPECT_NEAR(turned.point[0], -1.0f, 1e-6f);
    EXPECT_NEAR(turned.point[1], -2.0f, 1e-6f);
    EXPECT_EQ(turned.point[2], 3.0f);
    EXPECT_NEAR(turned.directions[0][0], -1.0f, 1e-6f);
    EXPECT_EQ(turned.directions[1][1], 1.0f);

    // The model hands out copies and the blob.
    PointRecord* copies = nullptr;
    UINT count = 0;
    BYTE* out = nullptr;
    DWORD size = 0;
    model->GetPointRecords(&copies, &count, &out, &size);
    ASSERT_EQ(count, 1u);
    // Writing the records out again gives a blob as long as the one read in.
    EXPECT_EQ(size, blob.size());
    // A copied record owns an index array, which has to be freed before the array of records
    // itself.
    FreePointRecordIndices(copies[0]);
    delete[] copies;
    delete[] out;
}

TEST_F(Models, PlanarPartsWithinEighteenDegrees) {
    struct Case {
        float degrees;
        BYTE planar;
    } const cases[] = {{0, 1}, {17, 1}, {19, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        // Two triangles folded along the y axis.
        const float a = c.degrees * D3DX_PI / 180;
        // The first triangle has the normal (0, 0, 1), the second (-sin a, 0, cos a), so the angle
        // between them is exactly a. 17 and 19 degrees lie on either side of the limit.
        const std::vector<ShortVertex> v =
            ShortVertices({{0, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {std::cos(a), 0, std::sin(a)}});
        ModelPtr model(BuildModel(v, {0, 1, 2, 0, 3, 1}));
        // Setting the type succeeds even when the part is not planar; it then just gets no culling
        // plane. With FALSE as the last argument no mirror plane is set either.
        ASSERT_EQ(model->SetPartType(0, 0x2000, FALSE), S_OK);
        EXPECT_EQ(model->parts[0].hasCullingPlane, c.planar);
        EXPECT_EQ(model->parts[0].hasMirrorPlane, 0);
        // The model has a single part, so part 1 does not exist.
        EXPECT_EQ(model->SetPartType(1, 0, FALSE), E_FAIL);
    }
}

TEST_F(Models, PartSettingsAndStatistics) {
    ModelPtr model(BuildModel(ShortVertices(CubeCorners()), CubeTriangles(), {Part(0, 4), Part(4, 8)}));
    // The first plane has a normal of length 2 on purpose: the part must store it at unit length,
    // as (0, 0, 1).
    PartSettings settings{{0, 0, 2, -2}, {0, 1, 0, 5}, 1, 1};
    ASSERT_EQ(model->SetPartSettings(1, 0x3000, &settings), S_OK);
    EXPECT_EQ(model->parts[1].planarNormal, D3DXVECTOR3(0, 0, 1));
    // The principal direction lies horizontally and at right angles to the normal. For a normal
    // along z it is (1, 0, 0), for one along y it is (-1, 0, 0).
    EXPECT_EQ(model->parts[1].principalDirection, D3DXVECTOR3(1, 0, 0));
    settings.partPlane = {0, 3, 0, 0};
    ASSERT_EQ(model->SetPartSettings(0, 7, &settings), S_OK);
    EXPECT_NEAR(model->parts[0].principalDirection.x, -1.0f, 1e-6f);
    uint32_t type = 0;
    PartSettings back{};
    // The settings come back as they were given, including the light-buffer plane with its
    // distance of 5.
    ASSERT_EQ(model->GetPartSettings(1, &type, &back), S_OK);
    EXPECT_EQ(type, 0x3000u);
    EXPECT_EQ(back.lightBufferPlane, D3DXPLANE(0, 1, 0, 5));
    EXPECT_EQ(back.planar, 1);
    EXPECT_EQ(model->GetPartSettings(2, &type, &back), E_FAIL);

    ModelStatistics stats{};
    D3DXMATRIX toCube;
    ASSERT_EQ(model->GetStatistics(&stats, &toCube), S_OK);
    EXPECT_EQ(stats.sectionCount, 1u);
    EXPECT_EQ(stats.partCount, 2u);
    EXPECT_EQ(stats.vertexCount, 8u);
    EXPECT_EQ(stats.faceCount, 12u);
    EXPECT_EQ(stats.faceSums[2], 12u);
    // The cube already spans -1 to 1, so the matrix must leave its corner where it is.
    D3DXVECTOR3 corner(1, 1, 1), mapped;
    D3DXVec3TransformCoord(&mapped, &corner, &toCube);
    EXPECT_EQ(mapped, corner);
    EXPECT_EQ(Model_().GetStatistics(&stats, nullptr), E_FAIL);

    // Material group numbers go in pairs and only for the whole part list.
    const int32_t values[4] = {3, 4, 5, 6};
    // Two parts need four values, so three are refused and four are taken.
    EXPECT_FALSE(model->SetPartReferences(2, values, 3));
    EXPECT_TRUE(model->SetPartReferences(2, values, 4));
    std::vector<int32_t> seen;
    // The callback is a plain function without captures, so the list reaches it through the user
    // pointer. It gets one pair per part, in part order, and the return value is the number of
    // parts visited.
    EXPECT_EQ(model->VisitPartReferences(&seen,
                                         [](void* s, int32_t a, int32_t b) {
                                             static_cast<std::vector<int32_t>*>(s)->insert(
                                                 static_cast<std::vector<int32_t>*>(s)->end(), {a, b});
                                         }),
              2);
    EXPECT_EQ(seen, (std::vector<int32_t>{3, 4, 5, 6}));
}

TEST_F(Models, LoadingByNameWithLevelsOfDetailAndAlternatives) {
    ModelFiles files;
    const std::string cube = CubeXText();
    for (const char* name : {"CUBE.X", "NEAR.X", "FAR.X", "ALT.X"})
        files.files[name] = cube;
    // Listed with the farther level first, while the loaded model must hold them by rising
    // distance: 10 before 20.
    files.lods["CUBE.X"] = {{"far.x", 20.0f}, {"near.x", 10.0f}};
    files.alternatives["CUBE.X"] = {{"alt.x", 7}};
    files.Register();

    Model_* model = nullptr;
    ASSERT_EQ(LoadSceneModelEx("cube.x", TRUE, TRUE, &model), S_OK);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->PartCount(), 2);
    ASSERT_EQ(model->levelsOfDetail.size(), 2u);
    EXPECT_EQ(model->levelsOfDetail[0].second, 10.0f);
    EXPECT_EQ(model->levelsOfDetail[1].second, 20.0f);
    // A level of detail is a model of its own, loaded under its own name through the same loader.
    EXPECT_NE(model->levelsOfDetail[0].first, model);
    ASSERT_EQ(model->alternatives.size(), 1u);
    EXPECT_EQ(model->alternatives[0].second, 7);
    // Remembered after the first load, which also read the levels and the alternative. The second
    // load must not add to it.
    const int reads = files.reads;
    // A second load is the cached model with the same lists.
    Model_* again = nullptr;
    ASSERT_EQ(LoadSceneModelEx("CUBE.X", TRUE, TRUE, &again), S_OK);
    // Both loads give the same object, and each gives a reference, so it is released twice below.
    // The lists must not have grown by being filled a second time.
    EXPECT_EQ(again, model);
    EXPECT_EQ(model->levelsOfDetail.size(), 2u);
    EXPECT_EQ(model->alternatives.size(), 1u);
    EXPECT_EQ(files.reads, reads);
    again->Release();
    model->Release();

    Model_* missing = nullptr;
    // The loader's -3 for an unknown name reaches the caller as E_FAIL with a null model.
    EXPECT_EQ(LoadSceneModelEx("none.x", TRUE, TRUE, &missing), E_FAIL);
    EXPECT_EQ(missing, nullptr);
}

TEST_F(Models, AMaterialLoadsItsAttachedModel) {
    ModelFiles files;
    files.files["CUBE.X"] = CubeXText();
    files.Register();
    MaterialRecord record{};
    // The record takes over the copied name, so release() hands it on; ClearMaterialRecord frees
    // it.
    record.attachedModelName = CopyName("cube.x").release();
    auto* material = new Material_(record, nullptr);
    // Cleared before the checks, so the material must by now have loaded the model and need
    // nothing more from the record.
    ClearMaterialRecord(&record);
    ASSERT_NE(material->attachedModel, nullptr);
    // The member is not declared as Model_, hence the cast. The test releases only the material
    // and not the attached model.
    EXPECT_EQ(static_cast<Model_*>(material->attachedModel)->PartCount(), 2);
    material->Release();
}

namespace {

// A DirectX mesh of 65 536 vertices loads with 32-bit indices and is cut into sections.
TEST_F(Models, LargeXMeshesAreCutIntoSections) {
    constexpr int kVertices = 65536;
    std::string x = "xof 0303txt 0032\nMesh big {\n" + std::to_string(kVertices) + ";\n";
    // The positions form a grid of 256 by 256, with x = i % 256 and y = i / 256, so no two
    // vertices coincide. The last entry closes the list with a semicolon where the others have a
    // comma.
    for (int i = 0; i < kVertices; ++i)
        x += std::to_string(i % 256) + ";" + std::to_string(i / 256) + ";" + std::to_string(i % 3) + ";" +
             (i + 1 < kVertices ? ",\n" : ";\n");
    // A strip of 65534 triangles, more than the 57344 that fit into one section.
    const int faces = kVertices - 2;
    x += std::to_string(faces) + ";\n";
    for (int f = 0; f < faces; ++f)
        x += "3;" + std::to_string(f) + "," + std::to_string(f + 1) + "," + std::to_string(f + 2) +
             (f + 1 < faces ? ";,\n" : ";;\n");
    // The list names a material for one face only. That number then counts for the remaining faces
    // too, which the loop over the parts at the end relies on.
    x += " MeshMaterialList { 1; 1; 0;; Material { 1;0;0;1;; 8; 0;0;0;; 0;0;0;; } }\n}\n";
    HRESULT hr = E_FAIL;
    ModelPtr model(
        new Model_(reinterpret_cast<const BYTE*>(x.data()), static_cast<DWORD>(x.size()), nullptr, &hr));
    ASSERT_EQ(hr, S_OK);
    ASSERT_GE(model->SectionCount(), 2u);
    uint64_t total = 0;
    for (size_t s = 0; s < model->SectionCount(); ++s) {
        EXPECT_LE(model->Section(s)->mesh->GetNumVertices(), kMaxSectionSize);
        total += model->Section(s)->mesh->GetNumFaces();
    }
    // The faces of all sections together must be those of the file, so the cut neither drops nor
    // repeats any.
    EXPECT_EQ(total, uint64_t{faces});
    ASSERT_GE(model->PartCount(), 1);
    // Cutting may turn the one part into several, and each piece must still have the red material.
    for (const ModelPartEntry& part : model->parts) {
        ASSERT_NE(part.material, nullptr);
        EXPECT_EQ(part.material->baseDiffuse.r, 1.0f);
    }
}

} // namespace
