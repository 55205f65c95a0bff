// Flattening an object into the export model, and merging its materials and texture names.
#include "formats/wq5/export_model.h"

#include "engine/render/all_globals.h"
#include "engine/render/model_geometry.h"
#include "engine/scene/material.h"
#include "engine/scene/model.h"
#include "engine/scene/object.h"
#include "engine/scene/texture_effects.h"

#include <cmath>
#include <cstring>
#include <map>

namespace {

// Turns a placed object into flat arrays of vertices, faces, parts, materials and texture names,
// and then reduces the materials and names for writing. BuildExportModel walks the mesh sections,
// applies the world matrix, gives each part a material of its own and numbers the texture names in
// byte order. MergeExportMaterials works on copies: it folds face flags into the materials,
// reorders the texture names by how much surface they cover, and last joins equal materials. Faces
// refer to materials, and materials to names, by position, so a step that reorders one array must
// also remap the indices into it.
float Luma(const D3DCOLORVALUE& c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

// The reference name of a texture's load entry ("" without one).
std::string ReferenceNameOf(const Texture_* texture) {
    char* reference = nullptr;
    std::string name;
    if (SUCCEEDED(texture->GetLoadNames(nullptr, &reference)) && reference) name = reference;
    delete[] reference;
    return name;
}

ExportMaterial MaterialOf(const Material_* m, bool turned, uint32_t* faceFlags) {
    ExportMaterial out;
    *faceFlags = 0;
    if (!m) {
        out.colour[0] = out.colour[1] = out.colour[2] = 0.5f;
        out.diffuseFactor = 1.0f;
        return out;
    }
    out.source = m;
    // Colour texture, alpha test and Flag4 are marked on the material and on the face alike;
    // MergeExportMaterials later folds the face flags back into the materials.
    if (m->colorTexture) {
        out.flags |= kExportMaterialColourTexture;
        *faceFlags |= kExportFaceColourTexture;
    }
    if (m->flags & kMaterialAlphaTest) {
        out.flags |= kExportMaterialAlphaTest;
        *faceFlags |= kExportFaceAlphaTest;
    }
    if (m->flags & kMaterialFlag4) {
        out.flags |= kExportMaterialFlag4;
        *faceFlags |= kExportFaceFlag4;
    }
    const D3DMATERIAL9& c = m->d3dMaterial;
    if (c.Emissive.r != 0 || c.Emissive.g != 0 || c.Emissive.b != 0) out.flags |= kExportMaterialEmissive;
    // A reflection texture takes the colour texture's place when there is none, but on the
    // material alone: the face flag stays clear.
    if (m->reflectionTexture && !m->colorTexture) {
        out.flags |= kExportMaterialReflection | kExportMaterialColourTexture;
        if (!turned) out.flags |= kExportMaterialKeepDiffuse;
    }
    if (m->flags & kMaterialKeepDiffuse) out.flags |= kExportMaterialKeepDiffuse;
    const float diffuseLuma = Luma(c.Diffuse);
    // Tested apart because the ratio below divides by this luma. With diffuse grey 0.8 and ambient
    // grey 0.2 the ratio is 0.25; with black diffuse the ambient colour becomes the base colour,
    // at ratio 1 and diffuse factor 0.
    if (diffuseLuma == 0) {
        out.colour[0] = c.Ambient.r;
        out.colour[1] = c.Ambient.g;
        out.colour[2] = c.Ambient.b;
        out.ambientRatio = 1.0f;
        out.diffuseFactor = 0;
    } else {
        out.colour[0] = c.Diffuse.r;
        out.colour[1] = c.Diffuse.g;
        out.colour[2] = c.Diffuse.b;
        out.ambientRatio = Luma(c.Ambient) / diffuseLuma;
        out.diffuseFactor = 1.0f;
    }
    out.specular[0] = c.Specular.r;
    out.specular[1] = c.Specular.g;
    out.specular[2] = c.Specular.b;
    out.specularFactor = 1.0f;
    // Stored as a square root, so a power of 25 becomes 5. A power of exactly 5 is stored as 0,
    // and a negative one counts as 0 rather than giving NaN.
    out.power = c.Power == 5.0f ? 0.0f : std::sqrt(std::max(c.Power, 0.0f));
    out.opacity = c.Diffuse.a == 1.0f ? 0.0f : c.Diffuse.a;
    return out;
}

// The colour layer's texture transform at time 0, when the material has one.
bool ColourLayerMatrix(const Material_* m, D3DXMATRIX* out) {
    if (!m || !m->colorTexture || !(m->flags & kMaterialLayer0) || !m->layers[kColorLayer]) return false;
    const TextureLayer& layer = *m->layers[kColorLayer];
    *out = D3DXMATRIX(layer.matrix);
    const AllGlobals_* engine = CurrentEngine();
    // An effect index outside the engine's table leaves just the layer's own matrix. With a valid
    // one the layer matrix applies first and the effect after it, as D3DX multiplies row vectors
    // from the left.
    if (layer.effectOn && engine && engine->texEffects && layer.effectIndex >= 0 &&
        layer.effectIndex < engine->texEffectCount && engine->texEffects[layer.effectIndex]) {
        D3DXMATRIX effect;
        engine->texEffects[layer.effectIndex]->Compute(TextureEffectPhase(0, layer.pingPong != 0),
                                                       layer.effectParams, layer.effectBytes, &effect);
        D3DXMatrixMultiply(out, out, &effect);
    }
    return true;
}

// box holds the minimum x, y, z and then the maximum. It must start inverted, as BuildExportModel
// sets it up, so that the first vertex replaces both ends.
void GrowBox(float* box, const ExportVertex& v) {
    const float p[3] = {v.x, v.y, v.z};
    for (int k = 0; k < 3; ++k) {
        box[k] = std::min(box[k], p[k]);
        box[3 + k] = std::max(box[3 + k], p[k]);
    }
}

// Compares two materials for merging: same source, or equal values within 0.001 and the same
// texture and flags (the opacity takes no part).
int CompareMaterials(const ExportMaterial& a, const ExportMaterial& b) {
    if (a.source && a.source == b.source) return 0;
    const float av[10] = {a.colour[0],   a.colour[1],    a.colour[2],     a.specular[0],    a.specular[1],
                          a.specular[2], a.ambientRatio, a.diffuseFactor, a.specularFactor, a.power};
    const float bv[10] = {b.colour[0],   b.colour[1],    b.colour[2],     b.specular[0],    b.specular[1],
                          b.specular[2], b.ambientRatio, b.diffuseFactor, b.specularFactor, b.power};
    for (int i = 0; i < 10; ++i) {
        // Differences within 0.001 count as equal: 0.5 and 0.5005 go on to the next value, while
        // 0.5 and 0.502 decide the order here.
        if (av[i] < bv[i] - 0.001f) return -1;
        if (av[i] > bv[i] + 0.001f) return 1;
    }
    // As an unsigned number -1 becomes 0xFFFFFFFF, so materials without a texture sort after those
    // with one.
    const uint32_t at = static_cast<uint32_t>(a.textureIndex), bt = static_cast<uint32_t>(b.textureIndex);
    if (at != bt) return at < bt ? -1 : 1;
    if (a.flags != b.flags) return a.flags < b.flags ? -1 : 1;
    return 0;
}

std::string Upper(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

} // namespace

// The squared length of the cross product, which is four times the squared area: corners (0,0,0),
// (3,0,0), (0,4,0) give (0,0,12) and so 144 for an area of 6. A degenerate face gives 0. The
// corners must be valid vertex indices, as they are not checked here.
double FaceAreaMeasure(const ExportModel& model, const ExportFace& face) {
    const ExportVertex& a = model.vertices[face.corners[0]];
    const ExportVertex& b = model.vertices[face.corners[1]];
    const ExportVertex& c = model.vertices[face.corners[2]];
    const double e1[3] = {double{b.x} - a.x, double{b.y} - a.y, double{b.z} - a.z};
    const double e2[3] = {double{c.x} - a.x, double{c.y} - a.y, double{c.z} - a.z};
    const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                         e1[0] * e2[1] - e1[1] * e2[0]};
    return n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
}

std::unique_ptr<ExportModel> BuildExportModel(Object_* object) {
    if (!object || !object->model || !StartedEngine()) return nullptr;
    Model_& model = *object->model;
    object->MakeCurrent();
    auto out = std::make_unique<ExportModel>();
    // The model value and the other three flags count just when the first flag is set; flags 1 and
    // 3 then give 0x08 + 0x20 = 0x28.
    if (model.modelFlags[0]) {
        out->modelValue = model.modelValue;
        out->exportFlags = (model.modelFlags[1] ? 0x08u : 0u) | (model.modelFlags[2] ? 0x10u : 0u) |
                           (model.modelFlags[3] ? 0x20u : 0u);
    }
    const D3DXMATRIX& world = *object->world;
    size_t vertexTotal = 0, faceTotal = 0;
    for (size_t s = 0; s < model.SectionCount(); ++s)
        if (const QPXMesh_* section = model.Section(s); section && section->mesh)
            vertexTotal += section->mesh->GetNumVertices();
    for (const ModelPartEntry& entry : model.parts)
        faceTotal += entry.triangleCount;
    // Sized once: growing by doubling would hold both copies for a moment.
    out->vertices.reserve(vertexTotal);
    out->faces.reserve(faceTotal);
    out->parts.reserve(model.parts.size());
    out->materials.reserve(model.parts.size());
    std::vector<std::pair<std::string, uint32_t>> textureUses; // name, material
    for (size_t s = 0; s < model.SectionCount(); ++s) {
        const QPXMesh_* section = model.Section(s);
        if (!section || !section->mesh) continue;
        LockedMeshBuffers locked;
        if (!LockMeshBuffers(section, &locked, true, true, true)) return nullptr;
        // Mesh indices count from 0 in each section; adding this base makes them positions in the
        // joint array. After a section of 100 vertices, index 5 becomes 105.
        const uint32_t vertexBase = static_cast<uint32_t>(out->vertices.size());
        const DWORD vertexCount = section->mesh->GetNumVertices();
        const DWORD sectionFaces = section->mesh->GetNumFaces();
        std::vector<D3DXVECTOR2> meshUv; // as the mesh holds them, before any layer transform
        meshUv.reserve(vertexCount);
        for (DWORD v = 0; v < vertexCount; ++v) {
            ModelVertex vertex;
            std::memcpy(&vertex, locked.vertices + static_cast<size_t>(v) * section->vertexSize,
                        sizeof vertex);
            D3DXVECTOR3 p;
            D3DXVec3TransformCoord(&p, &vertex.position, &world);
            out->vertices.push_back({p.x, p.y, p.z, vertex.u, vertex.v});
            meshUv.emplace_back(vertex.u, vertex.v);
        }
        // The indices are copied so that the buffers can be unlocked before the part loop, whose
        // early returns would otherwise leave them locked.
        std::vector<uint16_t> indices(locked.indices, locked.indices + 3 * static_cast<size_t>(sectionFaces));
        UnlockMeshBuffers(&locked);
        const DWORD* adjacency = nullptr;
        // Three DWORDs per face. A missing or too small buffer counts as no adjacency, and then
        // each face names itself as its neighbour.
        if (s < model.adjacency.size() && model.adjacency[s] &&
            model.adjacency[s]->GetBufferSize() >= 12 * static_cast<size_t>(sectionFaces))
            adjacency = static_cast<const DWORD*>(model.adjacency[s]->GetBufferPointer());
        for (size_t p = 0; p < model.parts.size(); ++p) {
            const ModelPartEntry& entry = model.parts[p];
            // Parts come out grouped by section, so their order can differ from model.parts; p
            // still picks the object's material by the old order.
            if (entry.meshIndex != s) continue;
            // The sum is formed in 64 bits so that it cannot wrap past the check. The cap of
            // 0xFFFF faces fits the neighbours, which are stored as 16-bit positions within the
            // part.
            if (uint64_t{entry.firstTriangle} + entry.triangleCount > sectionFaces ||
                entry.triangleCount > 0xFFFF)
                return nullptr;
            if (out->parts.size() >= 0xFFFF || out->materials.size() >= 0xFFFF) return nullptr;
            const Material_* material =
                p < object->materials.size() && object->materials[p] ? object->materials[p] : entry.material;
            uint32_t faceFlags = 0;
            const uint16_t materialIndex = static_cast<uint16_t>(out->materials.size());
            out->materials.push_back(MaterialOf(material, model.Turned(), &faceFlags));
            if (material && (material->colorTexture || material->reflectionTexture))
                textureUses.emplace_back(ReferenceNameOf(material->colorTexture
                                                             ? material->colorTexture
                                                             : material->reflectionTexture),
                                         materialIndex);
            D3DXMATRIX layerMatrix;
            const bool transformUv = ColourLayerMatrix(material, &layerMatrix);
            ExportPart part;
            part.firstFace = static_cast<uint32_t>(out->faces.size());
            part.faceCount = entry.triangleCount;
            for (int k = 0; k < 3; ++k) {
                part.box[k] = kBoundsStart;
                part.box[3 + k] = -kBoundsStart;
            }
            for (uint32_t t = 0; t < entry.triangleCount; ++t) {
                const size_t triangle = size_t{entry.firstTriangle} + t;
                ExportFace face;
                face.flags = faceFlags;
                face.material = materialIndex;
                for (int k = 0; k < 3; ++k) {
                    const uint16_t index = indices[3 * triangle + k];
                    if (index >= vertexCount) return nullptr;
                    face.corners[k] = vertexBase + index;
                    const DWORD n = adjacency ? adjacency[3 * triangle + k] : 0xFFFFFFFFu;
                    // Just a neighbour inside the same part counts, stored relative to its first
                    // face: with a part of 20 faces starting at 100, neighbour 105 becomes 5,
                    // while 130 is dropped and the face's own position stands in its place.
                    if (n != 0xFFFFFFFFu && n >= entry.firstTriangle &&
                        n - entry.firstTriangle < entry.triangleCount && n != triangle) {
                        face.neighbours[k] = static_cast<uint16_t>(n - entry.firstTriangle);
                        face.flags |= kExportFaceHasNeighbour;
                    } else {
                        face.neighbours[k] = static_cast<uint16_t>(t);
                    }
                    ExportVertex& corner = out->vertices[face.corners[k]];
                    GrowBox(part.box, corner);
                }
                out->faces.push_back(face);
            }
            if (transformUv) {
                // Every corner of the part's faces from the mesh's own u, v; a vertex shared by
                // several faces keeps the value of the last one.
                for (uint32_t t = 0; t < part.faceCount; ++t) {
                    const ExportFace& face = out->faces[part.firstFace + t];
                    for (uint32_t corner : face.corners) {
                        ExportVertex& v = out->vertices[corner];
                        // meshUv is per section, hence the subtraction. Reading v itself would
                        // apply the matrix again for each further face that shares the vertex.
                        const D3DXVECTOR2 uv = meshUv[corner - vertexBase];
                        D3DXVECTOR2 moved;
                        D3DXVec2TransformCoord(&moved, &uv, &layerMatrix);
                        v.u = moved.x;
                        v.v = moved.y;
                    }
                }
            }
            // Without faces the box would keep its inverted start values.
            if (part.faceCount == 0)
                for (int k = 0; k < 6; ++k)
                    part.box[k] = 0;
            out->parts.push_back(part);
        }
    }
    // Texture names in byte order; each material takes its name's index.
    std::vector<uint32_t> order(textureUses.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    StableSortIndices(order,
                      [&](uint32_t a, uint32_t b) { return textureUses[a].first < textureUses[b].first; });
    // Equal names are neighbours after the sort, so a look at the last name is enough. Uses b, a,
    // b by materials 0, 1, 2 give the names a, b and the indices 1, 0, 1.
    for (uint32_t i : order) {
        if (out->textureNames.empty() || out->textureNames.back() != textureUses[i].first)
            out->textureNames.push_back(textureUses[i].first);
        out->materials[textureUses[i].second].textureIndex =
            static_cast<int32_t>(out->textureNames.size() - 1);
    }
    UINT pointCount = 0;
    ModelPoint* points = nullptr;
    model.GetLightSources(&pointCount, &points);
    for (UINT i = 0; i < pointCount; ++i) {
        ExportPoint point;
        std::memcpy(point.second, points[i].second, sizeof point.second);
        const D3DXVECTOR3 position(points[i].position[0], points[i].position[1], points[i].position[2]);
        D3DXVECTOR3 placed;
        D3DXVec3TransformCoord(&placed, &position, &world);
        point.position[0] = placed.x;
        point.position[1] = placed.y;
        point.position[2] = placed.z;
        out->points.push_back(point);
    }
    delete[] points;
    D3DXVECTOR3 minimum, maximum;
    object->GetWorldBoundingBox(&minimum, &maximum);
    const float box[6] = {minimum.x, minimum.y, minimum.z, maximum.x, maximum.y, maximum.z};
    std::memcpy(out->box, box, sizeof box);
    return out;
}

MergedMaterials MergeExportMaterials(const ExportModel& model, bool mergeMaterials, bool mergeTextureNames) {
    MergedMaterials out;
    out.materials = model.materials;
    out.faceMaterials.reserve(model.faces.size());
    for (const ExportFace& face : model.faces) {
        out.faceMaterials.push_back(face.material);
        // A face whose material index is out of range keeps it and takes no part in the flags or
        // areas.
        if (face.material >= out.materials.size()) continue;
        ExportMaterial& m = out.materials[face.material];
        if (face.flags & kExportFaceAlphaTest) m.flags |= kExportMaterialAlphaTest;
        if (face.flags & kExportFaceColourTexture) m.flags |= kExportMaterialColourTexture;
        if (face.flags & kExportFaceFlag4) m.flags |= kExportMaterialFlag4;
    }
    // Texture names by covered area, largest first.
    const size_t nameCount = model.textureNames.size();
    if (nameCount) {
        std::vector<double> area(nameCount, 0.0);
        for (const ExportFace& face : model.faces) {
            if (face.material >= out.materials.size()) continue;
            const ExportMaterial& m = out.materials[face.material];
            if (!(m.flags & kExportMaterialColourTexture) || m.textureIndex < 0 ||
                static_cast<size_t>(m.textureIndex) >= nameCount)
                continue;
            area[static_cast<size_t>(m.textureIndex)] += FaceAreaMeasure(model, face);
        }
        std::vector<uint32_t> order(nameCount);
        for (uint32_t i = 0; i < nameCount; ++i)
            order[i] = i;
        // Stable, so names with equal sums keep the order they came in.
        StableSortIndices(order, [&](uint32_t a, uint32_t b) { return area[a] > area[b]; });
        std::vector<int32_t> newIndex(nameCount, -1);
        std::string previous;
        for (uint32_t name : order) {
            const std::string upper = Upper(model.textureNames[name]);
            if (out.textureNames.empty() || !mergeTextureNames || upper != previous) {
                out.textureNames.push_back(upper);
                previous = upper;
            }
            // Maps old positions to new ones. Sums of 5 and 20 for two different names 0 and 1
            // give the order 1, 0, and so newIndex holds 1, 0.
            newIndex[name] = static_cast<int32_t>(out.textureNames.size() - 1);
        }
        // Without the colour texture flag a material loses its index here, which also keeps
        // leftover indices from telling materials apart in the merge.
        for (ExportMaterial& m : out.materials)
            m.textureIndex = (m.flags & kExportMaterialColourTexture) && m.textureIndex >= 0 &&
                                     static_cast<size_t>(m.textureIndex) < nameCount
                                 ? newIndex[static_cast<size_t>(m.textureIndex)]
                                 : -1;
    } else {
        for (ExportMaterial& m : out.materials)
            m.textureIndex = -1;
    }
    // Runs after the texture indices are final, because CompareMaterials includes them; merged
    // names can make materials equal that differed before.
    if (mergeMaterials && out.materials.size() > 1) {
        std::vector<uint32_t> order(out.materials.size());
        for (uint32_t i = 0; i < order.size(); ++i)
            order[i] = i;
        StableSortIndices(order, [&](uint32_t a, uint32_t b) {
            return CompareMaterials(out.materials[a], out.materials[b]) < 0;
        });
        std::vector<ExportMaterial> merged;
        std::vector<uint16_t> mergedIndex(out.materials.size(), 0);
        for (size_t j = 0; j < order.size(); ++j) {
            // The first of a run of equals stands for all of them, with its own opacity, which the
            // comparison ignores. If 0 and 2 match and sort before 1, the order is 0, 2, 1, merged
            // holds two materials and mergedIndex is 0, 1, 0.
            if (j == 0 || CompareMaterials(out.materials[order[j - 1]], out.materials[order[j]]) != 0)
                merged.push_back(out.materials[order[j]]);
            mergedIndex[order[j]] = static_cast<uint16_t>(merged.size() - 1);
        }
        // Faces are remapped together with the swap below; one without the other would leave them
        // pointing at the wrong materials.
        for (uint16_t& m : out.faceMaterials)
            if (m < mergedIndex.size()) m = mergedIndex[m];
        out.materials.swap(merged);
    }
    return out;
}
