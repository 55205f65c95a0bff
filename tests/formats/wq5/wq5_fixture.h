// Scenes for the container tests: a started engine, a textured cube of six parts, written files
// and their inflated bodies.
#pragma once

#include "engine/render/all_globals.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/model.h"
#include "engine/scene/object.h"
#include "engine/scene/texture.h"
#include "formats/wq5/container_writer.h"
#include "platform/base/little_endian.h"
#include "platform/inflate/inflate.h"
#include "tests/engine/scene/model_fixture.h"
#include "tests/engine/scene/texture_fixture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace wq5c {

using Bytes = std::vector<uint8_t>;
using platform::base::LoadU16;
using platform::base::LoadU32;

// The characters are converted to unsigned bytes, so values above 0x7F compare and shift as 128 to
// 255.
inline Bytes FileBytes(const std::filesystem::path& path) {
    const std::string s = wq5test::ReadFileBytes(path);
    return Bytes(s.begin(), s.end());
}

// The body of a container file: inflated, or as stored.
inline Bytes BodyOf(const Bytes& file) {
    if (file.size() < kObjectContainerHeaderSize) return {};
    // The word at 16 counts the 40 header bytes as well: 1040 means a body of 1000.
    const uint32_t size = LoadU32(file.data() + 16) - 40;
    // A zero word at 12 marks a body stored without compression, which is then everything after
    // the header.
    if (LoadU32(file.data() + 12) == 0) return Bytes(file.begin() + 40, file.end());
    Bytes body;
    // The limit is one byte above the size from the header. A result other than kEnd fails the
    // test but does not stop it, and body is returned as it stands.
    const auto result =
        platform::inflate::Inflate(platform::base::ByteView(file.data() + 40, file.size() - 40),
                                   platform::inflate::Format::kZlib, size_t{size} + 1, &body);
    EXPECT_EQ(result, platform::inflate::Inflated::kEnd);
    return body;
}

// The corners must run round the edge in order, because QuadModel splits the quad along the
// diagonal from corner 0 to corner 2.
struct Side {
    D3DXVECTOR3 corners[4];
};

// Noise pixels, opaque.
inline std::vector<uint32_t> Noise(UINT width, UINT height, uint32_t seed = 7) {
    std::vector<uint32_t> p(size_t{width} * height);
    for (uint32_t& v : p) {
        // Unsigned arithmetic wraps, so a seed gives the same pixels on each run and another seed
        // gives another picture. The shift keeps the upper 24 bits as colour, as the low bits of
        // such a generator repeat quickly.
        seed = seed * 1664525u + 1013904223u;
        v = 0xFF000000u | (seed >> 8);
    }
    return p;
}

// Holds one reference to each texture, material, model and object its helpers make. The pointers
// they return are borrowed: a test does not release them, and calls AddRef if it hands a reference
// on.
class ContainerTest : public wq5test::EngineTest {
public:
    void TearDown() override {
        // Must come before the base class takes its part down, as RestartEngine also releases
        // everything before it stops the engine.
        ReleaseAll();
        wq5test::EngineTest::TearDown();
    }

    // A texture made from PNG bytes under a name, held by the fixture.
    Texture_* NamedTexture(const std::string& name, const std::string& bytes) {
        Texture_* texture = nullptr;
        EXPECT_EQ(CreateTextureFromMemory(reinterpret_cast<const BYTE*>(bytes.data()),
                                          static_cast<DWORD>(bytes.size()), nullptr, &texture, name.c_str()),
                  S_OK);
        textures_.push_back(texture);
        return texture;
    }

    Material_* ColouredMaterial(float r, float g, float b, Texture_* texture = nullptr, float power = 8.0f,
                                float alpha = 1.0f, const D3DCOLORVALUE* ambient = nullptr) {
        D3DMATERIAL9 colours = kDefaultMaterialColors;
        colours.Diffuse = {r, g, b, alpha};
        // Without an ambient colour half the diffuse is used: 0.2, 0.6, 0.8 gives 0.1, 0.3, 0.4.
        // The alpha argument goes into the diffuse colour only.
        colours.Ambient = ambient ? *ambient : D3DCOLORVALUE{r / 2, g / 2, b / 2, 1.0f};
        colours.Power = power;
        Material_* material = nullptr;
        EXPECT_EQ(CreateMaterial(&colours, texture, &material), S_OK);
        materials_.push_back(material);
        return material;
    }

    // Quads (four corners each, wound as seen from outside) as one model: two triangles per quad,
    // u and v 0 to 1 over each quad, one part per entry of `partQuads` with its material.
    // One triangle per entry of `triangles` (three corners), one part over all of them.
    Model_* TriangleModel(const std::vector<std::array<D3DXVECTOR3, 3>>& triangles, Material_* material) {
        std::vector<ShortVertex> vertices;
        std::vector<uint32_t> indices;
        for (const auto& t : triangles)
            for (const D3DXVECTOR3& c : t) {
                // Taken before the push, so it is the index of the vertex about to be added.
                // Corners are not shared: ten triangles give thirty vertices, with x and y used as
                // u and v.
                indices.push_back(static_cast<uint32_t>(vertices.size()));
                vertices.push_back({c, c.x, c.y});
            }
        // Starts as a failure, so the check below passes only if BuildModel sets a success itself.
        HRESULT hr = E_FAIL;
        Model_* model = wq5test::BuildModel(
            vertices, indices, {wq5test::Part(0, static_cast<uint32_t>(triangles.size()), material)}, &hr);
        EXPECT_EQ(hr, S_OK);
        models_.push_back(model);
        return model;
    }

    // The counts in partQuads are quads, taken from the front of quads in order, and should add up
    // to its size. Counts of 1 and 1 give triangles 0 to 1 and 2 to 3; a single count of 6 gives
    // one part of twelve.
    Model_* QuadModel(const std::vector<Side>& quads,
                      const std::vector<std::pair<uint32_t, Material_*>>& partQuads, BYTE asIs = 0) {
        std::vector<ShortVertex> vertices;
        std::vector<uint32_t> triangles;
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const Side& q : quads) {
            const uint32_t base = static_cast<uint32_t>(vertices.size());
            for (int k = 0; k < 4; ++k)
                vertices.push_back({q.corners[k], uv[k][0], uv[k][1]});
            // Two triangles that share the diagonal and keep the winding of the corners. The
            // second quad has base 4 and gives 4, 5, 6 and 4, 6, 7.
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
                triangles.push_back(base + k);
        }
        std::vector<ModelPartEntry> parts;
        uint32_t first = 0;
        for (const auto& [count, material] : partQuads) {
            parts.push_back(wq5test::Part(first, 2 * count, material));
            first += 2 * count;
        }
        HRESULT hr = E_FAIL;
        Model_* model = wq5test::BuildModel(vertices, triangles, parts, &hr);
        EXPECT_EQ(hr, S_OK);
        model->createdAsIs = asIs;
        models_.push_back(model);
        return model;
    }

    static std::vector<Side> CubeSides(float x = 0) {
        const std::vector<D3DXVECTOR3>& c = wq5test::CubeCorners();
        // Each row picks four of the cube's corners for one side. Their order sets the winding, so
        // reordering a row can turn that side inside out.
        const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                 {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
        std::vector<Side> sides;
        for (const auto& q : quads) {
            Side s;
            for (int k = 0; k < 4; ++k)
                s.corners[k] = c[q[k]] + D3DXVECTOR3(x, 0, 0);
            sides.push_back(s);
        }
        return sides;
    }

    // The cube of six parts: three sides textured, three in a plain colour.
    Model_* TexturedCube() {
        // Kept in a member so that a test can compare an embedded image with the exact source
        // bytes.
        texturePng_ = wq5test::PngBytes(16, 16, Noise(16, 16));
        Texture_* texture = NamedTexture("CUBE.PNG", texturePng_);
        Material_* textured = ColouredMaterial(1, 1, 1, texture);
        Material_* plain = ColouredMaterial(0.2f, 0.6f, 0.8f);
        return QuadModel(CubeSides(),
                         {{1, textured}, {1, textured}, {1, textured}, {1, plain}, {1, plain}, {1, plain}});
    }

    Object_* Place(Model_* model, float x = 0, float y = 0, float z = 0) {
        D3DXMATRIX world;
        D3DXMatrixTranslation(&world, x, y, z);
        Object_* object = nullptr;
        EXPECT_EQ(CreateObject(model, &object, &world), S_OK);
        objects_.push_back(object);
        return object;
    }

    // Returns the result unchecked, so that a test can also expect a failure. Empty extra data is
    // passed as null with size 0.
    HRESULT Write(const std::filesystem::path& path, const std::vector<Object_*>& objects, BOOL merge = TRUE,
                  const Bytes& extra = {}, Wq5PreviewHolder* preview = nullptr) {
        return WriteObjectContainer(
            path.string().c_str(), "cube", objects.data(), static_cast<UINT>(objects.size()), merge,
            extra.empty() ? nullptr : extra.data(), static_cast<DWORD>(extra.size()), preview);
    }

    // Releases everything the engine holds and starts it again.
    void RestartEngine() {
        // Every pointer a helper returned earlier is invalid afterwards; scenes must be built
        // anew.
        ReleaseAll();
        wq5test::StopEngine();
        ASSERT_EQ(InitEngine(nullptr), S_OK);
        // The base fixture's pointer would otherwise still name the stopped engine.
        engine = CurrentEngine();
    }

    wq5test::TempDir dir;
    std::string texturePng_;

private:
    // Goes from users to what they use: objects, models, materials, textures. Clearing the lists
    // lets TearDown call it again after RestartEngine without releasing anything twice.
    void ReleaseAll() {
        for (Object_*& o : objects_)
            QVReleaseObject(&o);
        for (Model_*& m : models_)
            QVReleaseModel(&m);
        for (Material_*& m : materials_)
            QVReleaseMaterial(&m);
        for (Texture_*& t : textures_)
            QVReleaseTexture(&t);
        objects_.clear();
        models_.clear();
        materials_.clear();
        textures_.clear();
    }

    std::vector<Object_*> objects_;
    std::vector<Model_*> models_;
    std::vector<Material_*> materials_;
    std::vector<Texture_*> textures_;
};

} // namespace wq5c
