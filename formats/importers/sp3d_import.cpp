// SP3D scenes built into models.
#include "engine/render/all_globals.h"
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/model.h"
#include "engine/scene/texture.h"
#include "formats/importers/model_loader.h"
#include "formats/importers/records/sp3d_format.h"
#include "platform/base/entry_guard.h"

#include <cstring>

namespace {

// The build's own references to the scene's textures and materials, given back however it ends.
struct HeldReferences {
    // Entries of both lists may be null where creation failed, hence the tests in the destructor.
    std::vector<Texture_*> textures;
    std::vector<Material_*> materials;
    // Runs on every way out of the build, so whatever the model keeps must be held by references
    // of its own.
    ~HeldReferences() {
        for (Material_*& material : materials)
            if (material) QVReleaseMaterial(&material);
        for (Texture_*& texture : textures)
            if (texture) QVReleaseTexture(&texture);
    }
};

HRESULT BuildSP3DModel(const Sp3dScene& scene, LoadEntry* entry, Model_** out) {
    HeldReferences held;
    std::vector<Texture_*>& textures = held.textures;
    std::vector<Material_*>& materials = held.materials;
    // One slot per scene texture, null at first, so that a part's texture number indexes this list
    // directly even when some images fail.
    textures.assign(scene.textures.size(), nullptr);
    materials.reserve(scene.parts.size());
    for (size_t i = 0; i < scene.textures.size(); ++i) {
        const Sp3dTexture& t = scene.textures[i];
        // A missing or unreadable image does not fail the build; parts that use it get a material
        // without a texture.
        if (!t.image.empty() &&
            FAILED(CreateTextureFromMemory(t.image.data(), static_cast<DWORD>(t.image.size()), nullptr,
                                           &textures[i], t.name.c_str())))
            textures[i] = nullptr;
    }
    // Consecutive parts of equal colour and texture become one model part.
    std::vector<ModelPartEntry> parts;
    // Counts the triangles of all parts so far, merged or not, which is where the next part
    // starts.
    uint32_t triangle = 0;
    for (size_t i = 0; i < scene.parts.size(); ++i) {
        const Sp3dPart& p = scene.parts[i];
        // Only neighbours merge, since a model part is one unbroken range of triangles. Parts of
        // 10, 5 and 7 triangles, the first two alike, give ranges 0 + 15 and 15 + 7. The test for
        // i > 0 also ensures that parts.back() exists.
        const bool joins = i > 0 && std::memcmp(p.colour, scene.parts[i - 1].colour, sizeof p.colour) == 0 &&
                           p.texture == scene.parts[i - 1].texture;
        if (joins) {
            parts.back().triangleCount += p.triangleCount;
        } else {
            // Only the diffuse colour comes from the file; the other values are the same for every
            // part.
            D3DMATERIAL9 colours{};
            colours.Diffuse = {p.colour[0], p.colour[1], p.colour[2], p.colour[3]};
            colours.Ambient = {0.2f, 0.2f, 0.2f, 1.0f};
            colours.Specular = {0.6f, 0.6f, 0.6f, 1.0f};
            colours.Power = 8.0f;
            // A negative or too large number means no texture; the sign is tested before the cast
            // to an unsigned type.
            Texture_* texture = p.texture >= 0 && static_cast<size_t>(p.texture) < textures.size()
                                    ? textures[p.texture]
                                    : nullptr;
            Material_* material = nullptr;
            if (FAILED(CreateMaterial(&colours, texture, &material))) material = nullptr;
            materials.push_back(material);
            ModelPartEntry part;
            part.firstTriangle = triangle;
            part.triangleCount = p.triangleCount;
            part.material = material;
            parts.push_back(part);
        }
        triangle += p.triangleCount;
    }
    std::vector<ShortVertex> vertices(scene.vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const auto& v = scene.vertices[i];
        vertices[i] = {D3DXVECTOR3(v[0], v[1], v[2]), v[3], v[4]};
    }
    ModelBuildDesc desc;
    desc.shortVertices = vertices.data();
    desc.vertexCount = static_cast<UINT>(vertices.size());
    desc.indices = scene.indices.data();
    // Three indices make a face; a remainder of one or two is not counted.
    desc.faceCount = static_cast<UINT>(scene.indices.size() / 3);
    desc.parts = parts.data();
    desc.partCount = static_cast<UINT>(parts.size());
    // The constructor reports through desc.result. Starting from E_FAIL makes a result that was
    // never written count as failure.
    HRESULT hr = E_FAIL;
    desc.result = &hr;
    auto* model = new Model_(desc, entry);
    // Without an entry, a failed model is released here and *out stays null. With one, the model
    // is handed out even on failure, so callers must look at both the result and *out.
    if (FAILED(hr) && !entry) {
        model->Release();
        return hr;
    }
    *out = model;
    return hr;
}

} // namespace

// *out is cleared before anything can fail, so a file that cannot be read leaves it null.
HRESULT LoadSP3DModel(const BYTE* data, DWORD size, LoadEntry* entry, Model_** out) {
    *out = nullptr;
    return platform::GuardEntry([&] {
        // The scene lives only for this call, while the build reads its images, vertices and
        // indices in place.
        Sp3dScene scene;
        if (!ReadSP3D(data, size, &scene)) return E_FAIL;
        return BuildSP3DModel(scene, entry, out);
    });
}
