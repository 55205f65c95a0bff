// Building engine models from polygon geometry blocks.
#include "formats/importers/geometry_model.h"

#include "engine/render/all_globals.h"
#include "engine/scene/animation/animation_block.h"
#include "engine/scene/background.h"
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/model.h"
#include "engine/scene/texture.h"
#include "engine/scene/util/parallel_slots.h"
#include "formats/importers/records/import_cursor.h"
#include "formats/importers/records/polygon_mesh.h"

#include <cstring>
#include <map>

namespace {

struct TextureRelease {
    void operator()(Texture_* t) const { QVReleaseTexture(&t); }
};
using TexturePtr = std::unique_ptr<Texture_, TextureRelease>;

// The textures of one build: by texture index, from the names or the embedded table.
class TextureSource {
public:
    TextureSource(const std::vector<std::string>& names, const BYTE* table, uint32_t tableSize)
        : names_(names) {
        if (table) ReadEmbeddedTextureTable(table, tableSize, &entries_);
        // Image entries become textures before any material is built, under their texture's name.
        images_.resize(entries_.size());
        for (size_t i = 0; i < entries_.size(); ++i) {
            const EmbeddedTextureEntry& e = entries_[i];
            if (e.solidColour || !e.image) continue;
            const char* name = e.textureIndex < names_.size() ? names_[e.textureIndex].c_str() : nullptr;
            Texture_* texture = nullptr;
            if (SUCCEEDED(CreateTextureFromFileData(e.image, e.imageSize, nullptr, &texture, name)) &&
                texture)
                images_[i].reset(texture);
        }
    }

    // A new reference to the texture of the index, or null.
    Texture_* Get(uint32_t index) {
        auto known = loaded_.find(index);
        if (known != loaded_.end() && known->second) {
            known->second->AddRef();
            return known->second.get();
        }
        if (known == loaded_.end()) {
            Texture_* texture = nullptr;
            // Names come from the file: they are looked up only inside the searched folders
            // (relative ones find the model's folder first).
            const std::string name = ContainedTextureName(names_[index]);
            if (!name.empty() && SUCCEEDED(LoadTexture(name.c_str(), nullptr, &texture)) && texture) {
                loaded_[index].reset(texture);
                texture->AddRef();
                return texture;
            }
            loaded_[index] = nullptr;
        }
        return FromTable(index);
    }

private:
    Texture_* FromTable(uint32_t index) {
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].textureIndex != index) continue;
            // The first entry that names the index decides; references lead to earlier entries.
            size_t at = i;
            while (entries_[at].sameAs >= 0)
                at = static_cast<size_t>(entries_[at].sameAs);
            const EmbeddedTextureEntry& e = entries_[at];
            if (e.solidColour) {
                Texture_* texture = nullptr;
                const COLORREF colour =
                    ((e.colour >> 16) & 0xFF) | (e.colour & 0xFF00) | ((e.colour & 0xFF) << 16);
                if (SUCCEEDED(CreateColorTexture(colour, &texture, nullptr))) return texture;
                return nullptr;
            }
            if (images_[at]) {
                images_[at]->AddRef();
                return images_[at].get();
            }
            return nullptr;
        }
        return nullptr;
    }

    const std::vector<std::string>& names_;
    std::vector<EmbeddedTextureEntry> entries_;
    std::vector<TexturePtr> images_;
    std::map<uint32_t, TexturePtr> loaded_; // null: the name did not load
};

struct MaterialRelease {
    void operator()(Material_* m) const { QVReleaseMaterial(&m); }
};
using MaterialPtr = std::unique_ptr<Material_, MaterialRelease>;

MaterialPtr BuildMaterial(const PolygonMaterial& m, const std::vector<std::string>& names,
                          TextureSource& textures) {
    const bool named = PolygonMaterialNamesTexture(m, names);
    TexturePtr texture(named ? textures.Get(m.textureIndex) : nullptr);
    const bool hasTexture = texture != nullptr;
    const D3DMATERIAL9 colours = PolygonMaterialColours(m, named, hasTexture);
    Material_* material = nullptr;
    CreateMaterialEx(&colours, texture.get(), (m.flags & kPolygonMaterialKeepColour) ? 1 : 0,
                     (m.flags & kPolygonMaterialBit4) ? 1 : 0, (m.flags & kPolygonMaterialBit1) ? 1 : 0,
                     PolygonTextureInSecondSlot(m, hasTexture) ? 1 : 0, &material);
    return MaterialPtr(material);
}

std::vector<std::string> TextureNameList(const std::vector<std::string>& names) {
    // A list ends at its first empty name, so the names are taken up to the first empty one.
    std::vector<std::string> list;
    for (const std::string& name : names) {
        if (name.empty()) break;
        list.push_back(name);
    }
    return list;
}

void StoreSwitches(Model_* model, const ModelSwitches& s) {
    if (!s.valid) return;
    // Byte 0 of the model's flags is its turn flag: the switches take the three bytes after it.
    for (int i = 0; i < 3; ++i)
        model->modelFlags[1 + i] = s.switches[i];
    std::memcpy(&model->modelValue, &s.value, sizeof s.value);
}

} // namespace

std::string ContainedTextureName(const std::string& name) {
    if (IsContainedTextureName(name.c_str())) return name;
    const size_t last = name.find_last_of("\\/:");
    const std::string base = last == std::string::npos ? name : name.substr(last + 1);
    return !base.empty() && IsContainedTextureName(base.c_str()) ? base : std::string();
}

void StoreModelNameList(Model_* model, const std::vector<std::string>& names) {
    model->nameList.clear();
    model->nameCount = 0;
    for (const std::string& name : names) {
        model->nameList += name;
        model->nameList.push_back('\0');
        ++model->nameCount;
    }
}

HRESULT BuildModelFromGeometryBlock(const GeometryBuildInput& in, Model_** out) {
    *out = nullptr;
    AllGlobals_* engine = StartedEngine();
    if (!engine || (!in.geometry && !in.ownGeometry)) return E_FAIL;
    const PolygonGeometry& g = in.ownGeometry ? *in.ownGeometry : *in.geometry;
    const ImportedDataRecord* animationRecord = nullptr;
    const ImportedDataRecord* tableRecord = nullptr;
    bool keepApart = false;
    // Queued records are copied: the entry gives its bytes back once the model is attached to it.
    std::vector<std::pair<uint32_t, std::vector<BYTE>>> queued;
    for (const ImportedDataRecord& r : in.records) {
        if (r.type == kRecordTypeAnimation) animationRecord = &r;
        if (r.type == kRecordTypeTextureTable) tableRecord = &r;
        if (r.type == kRecordTypeAnimation || r.type == kRecordTypeKeepObjectsApart) keepApart = true;
        if (r.type != kRecordTypeAnimation && r.type != kRecordTypeTextureTable)
            queued.emplace_back(r.type, std::vector<BYTE>(r.data, r.data + r.size));
    }
    // 2 to 9 and 13.
    PolygonMesh mesh;
    if (in.body) {
        const bool built = BuildObjectBodyMesh(*in.body, g.materials, keepApart, &mesh);
        // Its memory is free for the model's arrays.
        in.body->objects = {};
        if (!built) return E_FAIL;
    } else if (!(in.ownGeometry ? BuildPolygonMesh(std::move(*in.ownGeometry), in.modelOption, keepApart,
                                                   in.narrowRecords, &mesh)
                                : BuildPolygonMesh(g, in.modelOption, keepApart, in.narrowRecords, &mesh))) {
        return E_FAIL;
    }
    // 10 to 12: one material per material index, shared by its parts.
    TextureSource textures(g.textureNames, tableRecord ? tableRecord->data : nullptr,
                           tableRecord ? tableRecord->size : 0);
    std::map<uint32_t, MaterialPtr> materials;
    std::vector<ModelPartEntry> parts(mesh.parts.size());
    for (size_t i = 0; i < mesh.parts.size(); ++i) {
        const PolygonMeshPart& p = mesh.parts[i];
        ModelPartEntry& part = parts[i];
        part.firstTriangle = p.firstTriangle;
        part.triangleCount = p.triangleCount;
        part.sourceIndex = p.sourceIndex;
        part.groupWords[0] = p.textureIndex;
        part.groupWords[1] = static_cast<int32_t>(p.materialIndex);
        if (p.materialIndex >= mesh.materials.size()) continue;
        auto found = materials.find(p.materialIndex);
        if (found == materials.end())
            found = materials
                        .emplace(p.materialIndex,
                                 BuildMaterial(mesh.materials[p.materialIndex], g.textureNames, textures))
                        .first;
        part.material = found->second.get();
    }
    // Section 0: records of eight floats, handed to the model as its light sources.
    std::vector<float> lights(g.section0.size() * 8);
    for (size_t i = 0; i < g.section0.size(); ++i)
        for (size_t k = 0; k < 8; ++k)
            lights[8 * i + k] = LoadF32(g.section0[i].data() + 4 * k);
    KeyFrameAnimation_* animation =
        animationRecord ? ReadAnimationRecord(animationRecord->data, animationRecord->size) : nullptr;
    ModelBuildDesc desc;
    // The mesh's own records, read as short records: no copy of them is made.
    desc.packedVertices = mesh.vertices.data();
    desc.vertexCount = static_cast<UINT>(mesh.vertices.size());
    desc.indices = mesh.indices.data();
    // Handed over, so that a split regroups them in place instead of copying, and lets them go
    // once the sections hold them.
    desc.handedPackedVertices = &mesh.vertices;
    desc.handedIndices = &mesh.indices;
    desc.faceCount = static_cast<UINT>(mesh.indices.size() / 3);
    // A model being loaded: a user waits for it.
    desc.maxThreads = engine::util::kMaxLoadThreads;
    desc.parts = parts.data();
    desc.partCount = static_cast<UINT>(parts.size());
    desc.animation = animation;
    desc.animationById = 1; // parts carry their object's index as source index
    desc.lightSources = lights.empty() ? nullptr : lights.data();
    desc.lightSourceCount = static_cast<UINT>(g.section0.size());
    HRESULT hr = E_FAIL;
    desc.result = &hr;
    auto* model = new Model_(desc, in.entry);
    ReleaseKeyFrameAnimation(&animation);
    if (FAILED(hr) || desc.faceCount == 0) {
        // A model on an entry stays attached to it: whoever destroys the entry deletes it.
        if (in.entry)
            *out = model;
        else
            model->Release();
        return FAILED(hr) ? hr : E_FAIL;
    }
    model->createdAsIs = in.modelOption ? 1 : 0;
    StoreSwitches(model, in.switches);
    StoreModelNameList(model, in.nameList ? *in.nameList : TextureNameList(g.textureNames));
    for (auto& [type, bytes] : queued)
        model->ApplyDataRecord(
            {type, bytes.empty() ? nullptr : bytes.data(), static_cast<DWORD>(bytes.size())});
    *out = model;
    return S_OK;
}

HRESULT BuildModelFromObjectBody(ObjectBody&& body, BYTE modelOption, std::vector<ImportedDataRecord> extra,
                                 LoadEntry* entry, Model_** model) {
    // The mesh is built from the body itself: its block of vertices and faces would be made only to
    // be read once.
    PolygonGeometry geometry;
    ObjectBodyHeadToGeometry(body, &geometry);
    GeometryBuildInput in;
    in.modelOption = modelOption;
    in.ownGeometry = &geometry;
    in.body = &body;
    in.narrowRecords = false;
    for (const ObjectBodyRecord& r : body.records)
        in.records.push_back({r.type, r.data, r.size});
    in.records.insert(in.records.end(), extra.begin(), extra.end());
    in.entry = entry;
    const HRESULT hr = BuildModelFromGeometryBlock(in, model);
    if (SUCCEEDED(hr)) (*model)->SetName(body.name.c_str());
    return hr;
}
