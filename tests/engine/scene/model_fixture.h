// Models for the scene tests: a cube as X text and as arrays, geometry read back from sections.
#pragma once

#include "engine/render/model_geometry.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/material.h"
#include "engine/scene/object.h"
#include "engine/scene/texture.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace wq5test {

// Engine objects a test made, released together before the engine stops: objects, then models,
// materials and textures.
struct HeldParts {
    // Each entry stands for one reference that the test owns, and must not be null.
    std::vector<Object_*> objects;
    std::vector<Model_*> models;
    std::vector<Material_*> materials;
    std::vector<Texture_*> textures;
    // Releases users before what they use, then clears the lists, so a second call does nothing.
    void ReleaseAll() {
        for (Object_* o : objects)
            o->Release();
        for (Model_* m : models)
            m->Release();
        for (Material_* m : materials)
            m->Release();
        for (Texture_* t : textures)
            t->Release();
        objects.clear();
        models.clear();
        materials.clear();
        textures.clear();
    }
};

// Corners of the cube from -1 to 1, and its six faces as quads wound the same way seen from outside.
inline const std::vector<D3DXVECTOR3>& CubeCorners() {
    // Corners 0 to 3 go round the z = -1 side and 4 to 7 round the z = 1 side, so corner i + 4
    // lies above corner i. Being static, the list can be handed out by reference.
    static const std::vector<D3DXVECTOR3> corners{{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                                  {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    return corners;
}

// A quad (a, b, c, d) becomes the triangles (a, b, c) and (a, c, d): the first gives 0, 3, 2 and
// 0, 2, 1. Side s therefore owns triangles 2s and 2s + 1, in the order -z, +z, -y, +y, -x, +x.
// Tests that make parts of single sides rely on this order.
inline std::vector<uint32_t> CubeTriangles() {
    const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    std::vector<uint32_t> t;
    for (const auto& q : quads)
        for (int k : {q[0], q[1], q[2], q[0], q[2], q[3]})
            t.push_back(static_cast<uint32_t>(k));
    return t;
}

// A text X file of the cube without normals: the first three quads in a red material, the others
// in a green one.
inline std::string CubeXText() {
    std::string x = "xof 0303txt 0032\nMesh cube {\n 8;\n";
    for (const D3DXVECTOR3& c : CubeCorners())
        x += " " + std::to_string(c.x) + ";" + std::to_string(c.y) + ";" + std::to_string(c.z) + ";,\n";
    x += " ;\n 12;\n";
    const std::vector<uint32_t> t = CubeTriangles();
    for (size_t i = 0; i < t.size(); i += 3)
        x += " 3;" + std::to_string(t[i]) + "," + std::to_string(t[i + 1]) + "," + std::to_string(t[i + 2]) +
             ";,\n";
    // Two materials for 12 faces, followed by one material number per triangle: six times 0, then
    // six times 1. The 8.0 in each material is its power, which the load test reads back.
    x += " ;\n MeshMaterialList {\n  2;\n  12;\n  0,0,0,0,0,0,1,1,1,1,1,1;\n"
         "  Material { 1.0;0.0;0.0;1.0;; 8.0; 1.0;1.0;1.0;; 0.0;0.0;0.0;; }\n"
         "  Material { 0.0;1.0;0.0;1.0;; 8.0; 1.0;1.0;1.0;; 0.0;0.0;0.0;; }\n }\n}\n";
    return x;
}

// Uses x and y of the position as texture coordinates: (1, -1, 1) gets u = 1 and v = -1.
inline std::vector<ShortVertex> ShortVertices(const std::vector<D3DXVECTOR3>& positions) {
    std::vector<ShortVertex> v;
    for (const D3DXVECTOR3& p : positions)
        v.push_back({p, p.x, p.y});
    return v;
}

// The material pointer is stored without adding a reference. A test whose part list is to own
// references adds them itself.
inline ModelPartEntry Part(uint32_t first, uint32_t count, Material_* material = nullptr) {
    ModelPartEntry p;
    p.firstTriangle = first;
    p.triangleCount = count;
    p.material = material;
    return p;
}

// A model built from short vertices, triangles and parts (one part over everything when none).
inline Model_* BuildModel(const std::vector<ShortVertex>& vertices, const std::vector<uint32_t>& triangles,
                          std::vector<ModelPartEntry> parts = {}, HRESULT* result = nullptr,
                          ModelBuildDesc desc = {}) {
    // The parts come by value, so adding the default part leaves the caller's list alone.
    if (parts.empty()) parts.push_back(Part(0, static_cast<uint32_t>(triangles.size() / 3)));
    // Only the arrays, their counts and the result pointer are replaced. Limits, lines,
    // handed-over vectors and the turned flag stay as the caller set them.
    desc.shortVertices = vertices.data();
    desc.vertexCount = static_cast<UINT>(vertices.size());
    desc.indices = triangles.data();
    desc.faceCount = static_cast<UINT>(triangles.size() / 3);
    desc.parts = parts.data();
    desc.partCount = static_cast<UINT>(parts.size());
    // The constructor reports into this local variable, and the caller's result is optional. A
    // failed build also returns a model, an empty one, so the caller has a reference to release
    // either way.
    HRESULT hr = E_FAIL;
    desc.result = &hr;
    auto* model = new Model_(desc, nullptr);
    if (result) *result = hr;
    return model;
}

// The vertices of a section's own buffer.
inline std::vector<ModelVertex> SectionVertices(const QPXMesh_* section) {
    // A missing section or mesh gives an empty list. Otherwise the locked buffer is copied as
    // packed ModelVertex records, so the mesh's stride must be the size of that type.
    std::vector<ModelVertex> out;
    if (!section || !section->mesh) return out;
    void* data = nullptr;
    section->mesh->LockVertexBuffer(D3DLOCK_READONLY, &data);
    out.resize(section->mesh->GetNumVertices());
    std::memcpy(out.data(), data, out.size() * sizeof(ModelVertex));
    section->mesh->UnlockVertexBuffer();
    return out;
}

// Reads three 16-bit indices per face, so it is right only for meshes with 16-bit indices. The
// indices count within the section's own vertices.
inline std::vector<uint16_t> SectionIndices(const QPXMesh_* section) {
    std::vector<uint16_t> out;
    if (!section || !section->mesh) return out;
    void* data = nullptr;
    section->mesh->LockIndexBuffer(D3DLOCK_READONLY, &data);
    out.resize(section->mesh->GetNumFaces() * 3);
    std::memcpy(out.data(), data, out.size() * sizeof(uint16_t));
    section->mesh->UnlockIndexBuffer();
    return out;
}

// Every triangle of the model as its three corner positions (rotated so the smallest comes first),
// sorted: equal for two models that hold the same triangles, whatever the vertex order.
using TriangleKey = std::array<float, 9>;
// Only rotates the corners, so (a, b, c) and (b, c, a) give the same key while the reversed (a, c,
// b) gives another. Comparing keys therefore also notices a triangle that was turned over.
inline TriangleKey Key(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c) {
    std::array<D3DXVECTOR3, 3> t{a, b, c};
    auto less = [](const D3DXVECTOR3& p, const D3DXVECTOR3& q) {
        return std::tie(p.x, p.y, p.z) < std::tie(q.x, q.y, q.z);
    };
    // With the smallest corner last, (q, r, p) becomes (p, q, r). Swapping instead of rotating
    // would lose the winding.
    std::rotate(t.begin(), std::min_element(t.begin(), t.end(), less), t.end());
    return {t[0].x, t[0].y, t[0].z, t[1].x, t[1].y, t[1].z, t[2].x, t[2].y, t[2].z};
}

// Gathers the keys of all sections into one sorted list, so the way a model was cut into sections
// does not matter. The positions are compared exactly, without a tolerance.
inline std::vector<TriangleKey> ModelTriangles(const Model_& model) {
    std::vector<TriangleKey> keys;
    for (size_t s = 0; s < model.SectionCount(); ++s) {
        const std::vector<ModelVertex> v = SectionVertices(model.Section(s));
        const std::vector<uint16_t> i = SectionIndices(model.Section(s));
        for (size_t k = 0; k < i.size(); k += 3)
            keys.push_back(Key(v[i[k]].position, v[i[k + 1]].position, v[i[k + 2]].position));
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The same keys taken from the input arrays. Equality with ModelTriangles means that no triangle
// was lost, added or turned over. The indices are not checked here and must be in range.
inline std::vector<TriangleKey> InputTriangles(const std::vector<ShortVertex>& v,
                                               const std::vector<uint32_t>& t) {
    std::vector<TriangleKey> keys;
    for (size_t k = 0; k < t.size(); k += 3)
        keys.push_back(Key(v[t[k]].position, v[t[k + 1]].position, v[t[k + 2]].position));
    std::sort(keys.begin(), keys.end());
    return keys;
}

// A second device on the engine's Direct3D object.
inline IDirect3DDevice9* SecondDevice(AllGlobals_& engine) {
    // Fields not set below stay zero. If the device cannot be created the result is null, so the
    // caller checks it, and it releases the device when done.
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 8;
    pp.BackBufferHeight = 8;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    IDirect3DDevice9* device = nullptr;
    engine.devices.direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                          &pp, &device);
    return device;
}

} // namespace wq5test

namespace wq5test {

// A model loader over named byte strings, with levels of detail and alternatives per name.
struct ModelFiles {
    // The callbacks turn a requested name into upper case before looking it up, so the keys of all
    // three maps must be upper case. The names inside the lists may be in any case.
    std::map<std::string, std::string> files;
    std::map<std::string, std::vector<std::pair<std::string, float>>> lods;
    std::map<std::string, std::vector<std::pair<std::string, int32_t>>> alternatives;
    // Counts requests, including those for unknown names, so a test can tell a cached load from a
    // new one.
    int reads = 0;
    Loader_* loader = nullptr;

    // Removes the loader only while an engine is running and still knows it. The engine may have
    // stopped before this object is destroyed, and the pointer is then left alone.
    ~ModelFiles() {
        if (loader && CurrentEngine() && CurrentEngine()->loaders.IsRegistered(loader))
            DestroyLoader(&loader);
    }
    static std::string Upper(std::string s) {
        // The cast to unsigned char is needed because toupper is undefined for negative values.
        for (char& c : s)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }
    // Returns 0 with data and a name allocated by new[], which Free deletes, or -3 for an unknown
    // name. The name handed back is the upper-case key, whatever case was asked for.
    static int Read(const LoaderRequest* r, BYTE** data, DWORD* size, char** name, DWORD*) {
        auto& self = *static_cast<ModelFiles*>(r->userData);
        ++self.reads;
        auto it = self.files.find(Upper(r->name));
        if (it == self.files.end()) return -3;
        *data = new BYTE[it->second.size()];
        std::memcpy(*data, it->second.data(), it->second.size());
        *size = static_cast<DWORD>(it->second.size());
        *name = CopyName(it->first.c_str()).release();
        return 0;
    }
    static void Free(void*, BYTE* data, char* name, DWORD, LoadedPart_*) {
        delete[] data;
        delete[] name;
    }
    // Hands the levels over in the order the test listed them, without sorting by distance. A name
    // without a list gives -3.
    static int Lods(void* user, const char* name, IqornVector<LoaderLODStruct_TYP>* out) {
        auto& self = *static_cast<ModelFiles*>(user);
        auto it = self.lods.find(Upper(name));
        if (it == self.lods.end()) return -3;
        for (const auto& [lod, distance] : it->second)
            out->PushBack(LoaderLODStruct_TYP{lod, distance});
        return 0;
    }
    static int Alternatives(void* user, const char* name, IqornVector<LoaderAlternativeStruct_TYP>* out) {
        auto& self = *static_cast<ModelFiles*>(user);
        auto it = self.alternatives.find(Upper(name));
        if (it == self.alternatives.end()) return -3;
        for (const auto& [alternative, category] : it->second)
            out->PushBack(LoaderAlternativeStruct_TYP{alternative, category});
        return 0;
    }
    // The loader keeps the address of this object as its user data, so the object must stay in
    // place until the loader is gone.
    void Register() {
        const LoaderCallbacks callbacks{Read, Free, nullptr, this, Lods, Alternatives, nullptr};
        ASSERT_EQ(CreateLoader(kLoaderKindModel, &callbacks, TRUE, &loader), S_OK);
    }
};

} // namespace wq5test
