// Building engine models from 3D Studio scenes.
#include "formats/importers/import_3ds.h"

#include "engine/render/all_globals.h"
#include "engine/scene/material.h"
#include "engine/scene/model.h"
#include "formats/importers/geometry_model.h"
#include "platform/base/entry_guard.h"

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>

namespace {

// Turns a parsed 3D Studio scene into one engine model. The build lists the placed copies of the
// meshes, flattens them into shared vertex and index arrays with a part per material group, and
// hands these to the model's constructor together with the converted materials, the spotlights and
// the animation. The order of the copies fixes the order of vertices, parts and node bindings, so
// these arrays must grow in step. Matrix products follow the row-vector rule of Direct3D: the
// leftmost factor acts first.
constexpr float kPi = 3.1415927f;

// The closing zero is copied too, and the memory comes from new[] because ClearMaterialRecord
// later frees the names.
char* CopyText(const std::string& text) {
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// The mesh matrix as a 4 x 4 matrix: the axes and the origin as rows, (0, 0, 0, 1) as the last column.
D3DXMATRIX MeshMatrix(const float* m) {
    return D3DXMATRIX(m[0], m[1], m[2], 0, m[3], m[4], m[5], 0, m[6], m[7], m[8], 0, m[9], m[10], m[11], 1);
}

D3DXMATRIX Inverse(const D3DXMATRIX& m) {
    D3DXMATRIX inverse;
    // D3DXMatrixInverse returns null for a singular matrix, for example one with a zero axis; the
    // identity then stands in for the inverse.
    if (!D3DXMatrixInverse(&inverse, nullptr, &m)) D3DXMatrixIdentity(&inverse);
    return inverse;
}

// Scaling x rotation about the axis by minus the angle x translation: a node's transform at rest.
D3DXMATRIX NodeLocal(const Node3ds& node) {
    D3DXMATRIX s, r, t;
    D3DXMatrixScaling(&s, node.restScale.x, node.restScale.y, node.restScale.z);
    D3DXMatrixRotationAxis(&r, &node.restAxis, -node.restAngle);
    D3DXMatrixTranslation(&t, node.restPosition.x, node.restPosition.y, node.restPosition.z);
    return s * r * t;
}

// Ids are compared as unsigned 16-bit values, so -2 looks for 65534. Of several nodes with the
// same id the first one wins.
const Node3ds* NodeById(const Scene3ds& scene, int16_t id) {
    for (const auto& node : scene.nodes)
        if (node->keyframer.id == static_cast<uint16_t>(id)) return node.get();
    return nullptr;
}

// The parents' transforms up the chain; a parent id no node has ends it, and so does a node met
// a second time (ids that form a cycle).
D3DXMATRIX ParentChain(const Scene3ds& scene, const Node3ds& node) {
    D3DXMATRIX chain;
    D3DXMatrixIdentity(&chain);
    std::set<const Node3ds*> visited{&node};
    int16_t parentId = node.parentId;
    while (parentId != -1) {
        const Node3ds* parent = NodeById(scene, parentId);
        if (!parent || !visited.insert(parent).second) break;
        // The nearest parent is applied first: a node under A, which is under B, gets A x B.
        chain = chain * NodeLocal(*parent);
        parentId = parent->parentId;
    }
    return chain;
}

// One copy of a mesh in the model. The mesh belongs to the scene; nodePosition is the node's place
// in the scene's node list, or -1 when no node placed it. The object record sits on the heap
// because the node's keyframer keeps a raw pointer to it, which must stay good when the vector of
// instances moves its elements.
struct Instance {
    Mesh3ds* mesh = nullptr;
    int32_t nodePosition = -1;
    D3DXMATRIX placement;
    std::unique_ptr<KeyframerObject> object;
};

struct MaterialRelease {
    void operator()(Material_* m) const { QVReleaseMaterial(&m); }
};

} // namespace

void Convert3dsMaterialRecord(const Material3ds& m, MaterialRecord* r) {
    std::memset(r, 0, sizeof *r);
    // A negative value holds the opacity itself: -0.4 gives 0.4, while 0.4 gives 0.6. The two
    // limits below then lift 0.05 to 0.1 and round 0.95 up to fully opaque.
    float opacity = m.transparency < 0 ? -m.transparency : 1.0f - m.transparency;
    if (opacity < 0.1f) opacity = 0.1f;
    if (opacity > 0.9f) opacity = 1.0f;
    r->diffuse = {m.diffuse.r, m.diffuse.g, m.diffuse.b, opacity};
    if (m.hasAmbient) {
        r->ambient = {m.ambient.r, m.ambient.g, m.ambient.b, 0.0f};
    } else {
        // Without an ambient colour the diffuse one is split 30 to 70: red 0.8 becomes ambient
        // 0.24 and diffuse 0.56. The ambient part must be taken before the diffuse is reduced.
        r->ambient = {0.3f * r->diffuse.r, 0.3f * r->diffuse.g, 0.3f * r->diffuse.b, r->diffuse.a};
        r->diffuse.r *= 0.7f;
        r->diffuse.g *= 0.7f;
        r->diffuse.b *= 0.7f;
    }
    r->specular = {m.specular.r * m.shininessStrength, m.specular.g * m.shininessStrength,
                   m.specular.b * m.shininessStrength, m.specular.a};
    // The square spreads the low values: a shininess of 0.5 gives 25, and 1 gives 100.
    r->power = m.shininess * m.shininess * 100.0f;
    // Uses the diffuse colour as it stands now, so after the 0.7 reduction if there was no ambient
    // colour.
    if (m.selfIlluminationOn && m.selfIllumination != 0)
        r->emissive = {m.selfIllumination * r->diffuse.r, m.selfIllumination * r->diffuse.g,
                       m.selfIllumination * r->diffuse.b, 0.0f};
    r->flag4 = m.twoSided ? 1 : 0;
    const struct {
        const Map3ds& map;
        char** name;
        int layer;
    } maps[] = {{m.texture, &r->colorTextureName, kColorLayer},
                {m.bump, &r->bumpTextureName, kBumpLayer},
                {m.reflection, &r->reflectionTextureName, kReflectionLayer}};
    for (const auto& entry : maps) {
        // Map names come from the file: they are looked up only inside the model's folders.
        const std::string file = ContainedTextureName(entry.map.file);
        if (file.empty()) continue;
        *entry.name = CopyText(file);
        const Map3ds& map = entry.map;
        // A map with the plain placement keeps its name but gets no layer, so hasLayer stays 0
        // from the memset.
        if (map.uScale == 1 && map.vScale == 1 && map.uOffset == 0 && map.vOffset == 0 && map.rotation == 0)
            continue;
        TextureLayer& layer = r->layers[entry.layer];
        layer = IdentityTextureLayer(1);
        D3DXMATRIX rotation, offset, scaling;
        D3DXMatrixRotationZ(&rotation, map.rotation / 180.0f * kPi);
        D3DXMatrixIdentity(&offset);
        // The offset goes into the third row, where Direct3D takes the translation of
        // two-dimensional texture coordinates.
        offset._31 = map.uOffset;
        offset._32 = map.vOffset;
        D3DXMatrixScaling(&scaling, map.uScale, map.vScale, 1);
        // Scaling comes last and so acts on the offset too: an offset of 0.5 with a scale of 2
        // shifts by 1.
        const D3DXMATRIX matrix = rotation * offset * scaling;
        std::memcpy(&layer.matrix, &matrix, sizeof layer.matrix);
        r->hasLayer[entry.layer] = 1;
    }
    const float sum = m.texture.strength + m.reflection.strength;
    // The reflection's share of both strengths: texture 1 and reflection 0.25 give 0.2. A zero sum
    // would divide by zero and takes an even split.
    r->reflectionStrength = sum == 0 ? 0.5f : m.reflection.strength / sum;
    r->bumpStrength = 1.0f;
    r->keepDiffuse = m.texture.strength <= 0.5f ? 1 : 0;
    // Alpha testing is chosen when the colour map also serves as the opacity map; the names must
    // match exactly, and two empty names do not count.
    r->alphaTest = !m.texture.file.empty() && m.texture.file == m.opacity.file ? 1 : 0;
}

Material_* Convert3dsMaterial(const Material3ds& material) {
    MaterialRecord record;
    Convert3dsMaterialRecord(material, &record);
    auto* made = new (std::nothrow) Material_(record, nullptr);
    // The record's name copies are freed whether or not the allocation gave a material.
    ClearMaterialRecord(&record);
    return made;
}

namespace {

struct AnimationRelease {
    void operator()(KeyFrameAnimation_* animation) const { ReleaseKeyFrameAnimation(&animation); }
};

HRESULT BuildModel(Scene3ds* scene, bool ignoreKeyframer, LoadEntry* entry, Model_** out) {
    const float u = scene->masterScale * k3dsInchesToMetres;
    D3DXMATRIX unitScaling;
    D3DXMatrixScaling(&unitScaling, u, u, u);
    const bool keyframed = !ignoreKeyframer && !scene->nodes.empty();
    std::vector<Instance> instances;
    if (!keyframed) {
        // Without nodes each mesh is placed once, and its points are only scaled to metres; the
        // mesh matrix is not applied.
        for (Mesh3ds& mesh : scene->meshes) {
            Instance instance;
            instance.mesh = &mesh;
            instance.placement = unitScaling;
            instances.push_back(std::move(instance));
        }
    } else {
        for (Mesh3ds& mesh : scene->meshes) {
            const D3DXMATRIX matrix = MeshMatrix(mesh.matrix);
            // A negative determinant marks a mirrored mesh. Negating the first axis turns, say, -2
            // into 2, and swapping two corners reverses the winding to match. This is done per
            // mesh, ahead of the node loop, because several nodes may place the same mesh and it
            // must be turned just once.
            if (D3DXMatrixDeterminant(&matrix) >= 0) continue;
            for (int i = 0; i < 3; ++i)
                mesh.matrix[i] = -mesh.matrix[i];
            for (auto& face : mesh.faces)
                std::swap(face[1], face[2]);
        }
        for (size_t n = 0; n < scene->nodes.size(); ++n) {
            Node3ds& node = *scene->nodes[n];
            // Dummy nodes place no mesh, but they stay in the node list, so they still act as
            // parents and count in node positions.
            if (node.name.find(k3dsDummyNodeName) != std::string::npos) continue;
            Mesh3ds* mesh = nullptr;
            for (Mesh3ds& candidate : scene->meshes)
                if (candidate.name == node.name) {
                    mesh = &candidate;
                    break;
                }
            if (!mesh) continue;
            Instance instance;
            instance.mesh = mesh;
            instance.nodePosition = static_cast<int32_t>(n);
            const D3DXMATRIX inverseMesh = Inverse(MeshMatrix(mesh->matrix));
            D3DXMATRIX pivot;
            D3DXMatrixTranslation(&pivot, -node.pivot.x, -node.pivot.y, -node.pivot.z);
            // Points go back to the mesh's own space, the pivot moves to the origin, and then the
            // node, its parents and the unit scale apply. With a mesh origin and a rest position
            // of x = 10, no pivot, rotation or parent, and scales of 1, a point at x = 12 goes to
            // 2, back to 12, and ends at 0.3048.
            instance.placement =
                inverseMesh * pivot * NodeLocal(node) * ParentChain(*scene, node) * unitScaling;
            instance.object = std::make_unique<KeyframerObject>();
            instance.object->placement = instance.placement;
            instance.object->inverseMesh = inverseMesh;
            instance.object->unitScaling = unitScaling;
            instance.object->pivot = node.pivot;
            node.keyframer.object = instance.object.get();
            instances.push_back(std::move(instance));
        }
    }
    // Group face indices beyond the mesh's faces are left out.
    uint64_t vertexTotal = 0, triangleTotal = 0, partTotal = 0;
    // Counted per copy, so a mesh placed by three nodes counts three times. The 64-bit sums are
    // checked against the limits before memory is reserved for them.
    for (const Instance& instance : instances) {
        const Mesh3ds& mesh = *instance.mesh;
        vertexTotal += mesh.points.size();
        if (mesh.groups.empty()) {
            triangleTotal += mesh.faces.size();
            ++partTotal;
        }
        for (const MaterialGroup3ds& group : mesh.groups) {
            for (uint16_t face : group.faces)
                triangleTotal += face < mesh.faces.size();
            ++partTotal;
        }
    }
    if (vertexTotal == 0 || triangleTotal == 0 || partTotal == 0 || vertexTotal > k3dsMaxTotalVertices ||
        triangleTotal > k3dsMaxTotalTriangles)
        return E_FAIL;
    // 4 and 5.
    std::vector<ShortVertex> vertices;
    vertices.reserve(vertexTotal);
    std::vector<uint32_t> indices;
    indices.reserve(triangleTotal * 3);
    std::vector<ModelPartEntry> parts;
    std::vector<int32_t> bindings;
    std::vector<std::unique_ptr<Material_, MaterialRelease>> materials;
    materials.reserve(scene->materials.size());
    // A material that could not be made keeps its null slot, so both lists share one index.
    for (const Material3ds& material : scene->materials)
        materials.emplace_back(Convert3dsMaterial(material));
    for (size_t i = 0; i < instances.size(); ++i) {
        const Instance& instance = instances[i];
        const Mesh3ds& mesh = *instance.mesh;
        // Taken before this copy's points are appended: after a first copy of 8 points, corner 3
        // of the second becomes index 11.
        const uint32_t vertexBase = static_cast<uint32_t>(vertices.size());
        auto addFace = [&](const std::array<uint16_t, 3>& face) {
            for (uint16_t index : face)
                indices.push_back(vertexBase + index);
        };
        // Must be called before the part's faces are added, since the current index count gives
        // its first triangle. The part and its binding are pushed together to keep both lists
        // equally long. The returned reference holds only until the next call, which may move the
        // parts.
        auto newPart = [&](int32_t materialIndex) -> ModelPartEntry& {
            ModelPartEntry part;
            part.sourceIndex = static_cast<int32_t>(i);
            part.groupWords[0] = -1;
            part.groupWords[1] = materialIndex;
            part.firstTriangle = static_cast<uint32_t>(indices.size() / 3);
            if (materialIndex >= 0) part.material = materials[materialIndex].get();
            parts.push_back(part);
            bindings.push_back(instance.nodePosition);
            return parts.back();
        };
        if (mesh.groups.empty()) {
            ModelPartEntry& part = newPart(-1);
            for (const auto& face : mesh.faces)
                addFace(face);
            part.triangleCount = static_cast<uint32_t>(mesh.faces.size());
        }
        for (const MaterialGroup3ds& group : mesh.groups) {
            int32_t materialIndex = -1;
            // The first material that has the group's name and could be made is taken; if there is
            // none, the part keeps index -1 and is given no material.
            for (size_t m = 0; m < scene->materials.size(); ++m)
                if (scene->materials[m].name == group.material && materials[m]) {
                    materialIndex = static_cast<int32_t>(m);
                    break;
                }
            ModelPartEntry& part = newPart(materialIndex);
            for (uint16_t face : group.faces)
                if (face < mesh.faces.size()) {
                    addFace(mesh.faces[face]);
                    ++part.triangleCount;
                }
        }
        // Points no face uses are kept as well, otherwise the indices above would miss their
        // vertices. Texture coordinates, where present, are read by point index and so must cover
        // each point.
        for (size_t p = 0; p < mesh.points.size(); ++p) {
            D3DXVECTOR3 placed;
            D3DXVec3TransformCoord(&placed, &mesh.points[p], &instance.placement);
            const D3DXVECTOR2 uv = mesh.texCoords.empty() ? D3DXVECTOR2(0, 0) : mesh.texCoords[p];
            vertices.push_back({placed, uv.x, uv.y});
        }
    }
    // Spotlights that are on: colour x multiplier, then position x the unit scale.
    std::vector<float> points;
    for (const Light3ds& light : scene->lights) {
        if (light.off || !light.spotlight) continue;
        const float values[8] = {light.colour.x * light.multiplier,
                                 light.colour.y * light.multiplier,
                                 light.colour.z * light.multiplier,
                                 light.position.x * u,
                                 light.position.y * u,
                                 light.position.z * u,
                                 0,
                                 0};
        points.insert(points.end(), values, values + 8);
    }
    std::unique_ptr<KeyFrameAnimation_, AnimationRelease> animation;
    if (keyframed) {
        // The list links the nodes in scene order, dummies included, because the bindings refer to
        // nodes by that position.
        for (size_t n = 0; n + 1 < scene->nodes.size(); ++n)
            scene->nodes[n]->keyframer.next = &scene->nodes[n + 1]->keyframer;
        scene->nodes.back()->keyframer.next = nullptr;
        animation.reset(NewKeyFrameAnimation());
        // If the tracks cannot be converted, the model is still built, without animation.
        if (animation->FromKeyframerNodes(&scene->nodes[0]->keyframer, static_cast<UINT>(scene->nodes.size()),
                                          bindings.data(), static_cast<UINT>(bindings.size())) != S_OK)
            animation.reset();
    }
    // The binding table has one entry per part, so parts find their track by part index.
    ModelBuildDesc desc;
    desc.shortVertices = vertices.data();
    desc.vertexCount = static_cast<UINT>(vertices.size());
    desc.indices = indices.data();
    desc.faceCount = static_cast<UINT>(indices.size() / 3);
    desc.parts = parts.data();
    desc.partCount = static_cast<UINT>(parts.size());
    desc.animation = animation.get();
    desc.animationById = 0;
    desc.lightSources = points.empty() ? nullptr : points.data();
    desc.lightSourceCount = static_cast<UINT>(points.size() / 8);
    // Starts as a failure, so a construction that reports nothing is not taken for a success.
    HRESULT hr = E_FAIL;
    desc.result = &hr;
    auto* model = new Model_(desc, entry);
    animation.reset();
    if (FAILED(hr)) {
        if (entry)
            *out = model;
        else
            model->Release();
        return hr;
    }
    *out = model;
    return S_OK;
}

} // namespace

HRESULT Build3dsModel(Scene3ds* scene, bool ignoreKeyframer, LoadEntry* entry, Model_** out) {
    if (!scene || !out) return E_INVALIDARG;
    *out = nullptr;
    // The nodes' object records point into the build's instances, which end with it.
    struct ObjectRecordsReset {
        Scene3ds& scene;
        // Runs after BuildModel has returned and its instances are gone, on the failing paths too,
        // so that no node keeps a pointer to a freed record.
        ~ObjectRecordsReset() {
            for (auto& node : scene.nodes)
                node->keyframer.object = nullptr;
        }
    } reset{*scene};
    return platform::GuardEntry([&] { return BuildModel(scene, ignoreKeyframer, entry, out); });
}
