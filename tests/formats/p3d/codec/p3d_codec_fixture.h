// Scenes for the P3D codec tests: a started engine, cubes with materials and textures, encoding
// into bytes and decoding them back, and a look at the records of a written file.
#pragma once

#include "engine/render/model_entries.h"
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "formats/p3d/codec/p3d_decoder.h"
#include "formats/p3d/codec/p3d_encoder.h"
#include "tests/engine/scene/model_fixture.h"
#include "tests/engine/scene/texture_fixture.h"
#include "tests/formats/p3d/p3d_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace p3dcodec {

using p3dtest::Bytes;

// Pixels of a width x height image: opaque noise, or with every fourth texel transparent.
inline std::vector<uint32_t> NoisePixels(UINT width, UINT height, bool transparentTexels, uint32_t seed = 7) {
    std::vector<uint32_t> p(size_t{width} * height);
    for (size_t i = 0; i < p.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        p[i] = 0xFF000000u | (seed >> 8);
        if (transparentTexels && i % 4 == 0) p[i] &= 0x00FFFFFF;
    }
    return p;
}

inline Bytes ToBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

class P3DCodecTest : public wq5test::EngineTest {
public:
    // A texture made from PNG bytes under a name, as a file would give it.
    Texture_* NamedTexture(const std::string& name, UINT width, UINT height,
                           const std::vector<uint32_t>& pixels) {
        const std::string png = wq5test::PngBytes(width, height, pixels);
        Texture_* texture = nullptr;
        EXPECT_EQ(CreateTextureFromMemory(reinterpret_cast<const BYTE*>(png.data()),
                                          static_cast<DWORD>(png.size()), nullptr, &texture, name.c_str()),
                  S_OK);
        return texture;
    }

    Material_* ColoredMaterial(float r, float g, float b, Texture_* texture = nullptr) {
        D3DMATERIAL9 colors = kDefaultMaterialColors;
        colors.Diffuse = {r, g, b, 1.0f};
        Material_* material = nullptr;
        EXPECT_EQ(CreateMaterial(&colors, texture, &material), S_OK);
        return material;
    }

    // A cube of one part with the material (which gains the model's reference).
    Model_* Cube(Material_* material = nullptr, float scale = 1.0f) {
        std::vector<D3DXVECTOR3> corners = wq5test::CubeCorners();
        for (D3DXVECTOR3& c : corners)
            c *= scale;
        std::vector<ModelPartEntry> parts{wq5test::Part(0, 12, material)};
        HRESULT hr = E_FAIL;
        Model_* model =
            wq5test::BuildModel(wq5test::ShortVertices(corners), wq5test::CubeTriangles(), parts, &hr);
        EXPECT_EQ(hr, S_OK);
        return model;
    }

    Object_* Place(Model_* model, float x = 0) {
        D3DXMATRIX world;
        D3DXMatrixTranslation(&world, x, 0, 0);
        Object_* object = nullptr;
        EXPECT_EQ(CreateObject(model, &object, &world), S_OK);
        return object;
    }

    Bytes Encode(const std::vector<Object_*>& objects, const P3DWriteParams* params = nullptr,
                 HRESULT* result = nullptr) {
        BYTE* data = nullptr;
        DWORD size = 0;
        const HRESULT hr = P3DEncode(objects.data(), static_cast<DWORD>(objects.size()), params, &data, &size,
                                     nullptr, &kP3DFormatObjectConversion);
        if (result) *result = hr;
        Bytes out(data, data + size);
        P3DBuffer buffer{data, size};
        FreeP3DBuffer(&buffer, size);
        return out;
    }

    // Decodes bytes into the objects of every slot (null slots kept).
    struct Decoded {
        HRESULT result = E_FAIL;
        std::vector<Object_*> objects;
        P3DDecodeReport report;
        ~Decoded() {
            for (Object_*& o : objects)
                if (o) QVReleaseObject(&o);
        }
    };
    void Decode(const Bytes& file, Decoded* out, const char* path = nullptr,
                const GUID* const* accepted = kP3DSystemFormats) {
        qornVector<Object_*> collector;
        out->result =
            P3DDecodeBuffer(path, accepted, file.data(), file.size(), &collector, nullptr, &out->report);
        for (size_t i = 0; i < collector.Size(); ++i)
            out->objects.push_back(collector.At(i));
    }

    // Releases everything the engine holds and starts it again, so that nothing of the encoding
    // is cached when a file is decoded.
    void RestartEngine() {
        wq5test::StopEngine();
        ASSERT_EQ(InitEngine(nullptr), S_OK);
        engine = CurrentEngine();
    }

    // Encodes the placed object of a model with a textured material, gives all four back and
    // restarts the engine: the file is then the only place the scene exists.
    Bytes EncodeAlone(Object_* object, Model_* model, Material_* material, Texture_* texture,
                      const P3DWriteParams* params = nullptr) {
        HRESULT hr = E_FAIL;
        const Bytes file = Encode({object}, params, &hr);
        EXPECT_EQ(hr, S_OK);
        QVReleaseObject(&object);
        QVReleaseModel(&model);
        QVReleaseMaterial(&material);
        QVReleaseTexture(&texture);
        RestartEngine();
        return file;
    }
};

// Whether every triangle of `got` has one of `expected` whose corners (in the same turn) lie within
// the tolerance on every axis, and the counts agree.
inline bool SameTriangles(const std::vector<wq5test::TriangleKey>& got,
                          const std::vector<wq5test::TriangleKey>& expected, float tolerance) {
    if (got.size() != expected.size()) return false;
    std::vector<bool> used(expected.size(), false);
    for (const auto& g : got) {
        bool found = false;
        for (size_t e = 0; e < expected.size() && !found; ++e) {
            if (used[e]) continue;
            for (int turn = 0; turn < 3 && !found; ++turn) {
                bool near = true;
                for (int k = 0; k < 9 && near; ++k)
                    near = std::fabs(g[k] - expected[e][(k + 3 * turn) % 9]) <= tolerance;
                if (near) found = used[e] = true;
            }
        }
        if (!found) return false;
    }
    return true;
}

// The records of type `type` in a file, over all its sound chunks.
inline std::vector<p3dtest::SeenRecord> RecordsOfType(const Bytes& file, DWORD type) {
    std::vector<p3dtest::SeenRecord> out;
    const p3dtest::ReadBack back = p3dtest::Read(file);
    for (const auto& chunk : back.records)
        for (const auto& r : chunk)
            if (r.type == type) out.push_back(r);
    return out;
}

inline P3DMeshRecord MeshOf(const p3dtest::SeenRecord& record) {
    P3DMeshRecord mesh;
    EXPECT_TRUE(
        ParseP3DMeshRecord(record.type, P3DCursor(record.payload.data(), record.payload.size()), &mesh));
    return mesh;
}

} // namespace p3dcodec
