// The material, triangle, depth-range and shadow-scene helpers of the viewer control's members.
#include "player/engine/player_engine.h"

#include "engine/render/all_globals.h"
#include "engine/scene/background.h"
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/model.h"
#include "engine/scene/object.h"
#include "engine/scene/texture.h"
#include "engine/scene/view.h"

#include <algorithm>
#include <vector>

namespace {

constexpr float kHighlightMinAlpha = 0.7f;
constexpr float kDefaultNear = 0.05f;
constexpr float kDefaultFar = 1.0f;
constexpr float kNearestStart = 1e10f;
constexpr float kFarthestStart = -1e10f;
constexpr float kSmallestNear = 0.00001f;
constexpr float kNearShareOfRange = 0.01f;

// The numbers an object file gives each part: its texture index and material index are the two
// material group words, its sub-object number the number in its source data.
int32_t TextureIndexOf(const ModelPartEntry& part) {
    return part.groupWords[0];
}
int32_t MaterialIndexOf(const ModelPartEntry& part) {
    return part.groupWords[1];
}
int32_t SubObjectOf(const ModelPartEntry& part) {
    return part.sourceIndex;
}

// Logical types whose parts take part in shadows (the type word without its low 12 bits).
constexpr uint32_t kShadowTypes[] = {0x80000000, 0x2000, 0x3000, 0x5000,  0x6000, 0x8000,
                                     0x9000,     0xA000, 0xB000, 0x11000, 0x13000};

struct RecordHolder {
    MaterialRecord* record = nullptr;
    ~RecordHolder() { FreeMaterialRecord(&record); }
};

} // namespace

HRESULT MakeHighlightMaterialRecord(Material_* material, float red, float green, float blue,
                                    Material_** out) {
    if (!material || !out) return E_INVALIDARG;
    *out = nullptr;
    RecordHolder holder;
    HRESULT hr = GetMaterialRecord(material, &holder.record);
    if (FAILED(hr) || !holder.record) return FAILED(hr) ? hr : E_FAIL;
    MaterialRecord& r = *holder.record;
    r.diffuse.r = (r.diffuse.r + red) * 0.5f;
    r.diffuse.g = (r.diffuse.g + green) * 0.5f;
    r.diffuse.b = (r.diffuse.b + blue) * 0.5f;
    r.ambient = r.specular = r.emissive = D3DCOLORVALUE{};
    r.keepDiffuse = 1; // the texture is mixed with the highlight colour
    r.diffuse.a = std::max(r.diffuse.a, kHighlightMinAlpha);
    hr = CreateMaterialFromRecord(&r, out);
    // Texture effects run from the creation time: the highlight keeps the source's phase.
    if (SUCCEEDED(hr) && *out) (*out)->creationTime = material->creationTime;
    return hr;
}

HRESULT ObjectFindMaterialById(Object_* object, int32_t materialIndex, Material_** material,
                               int32_t* textureIndex) {
    if (material) *material = nullptr;
    if (textureIndex) *textureIndex = -1;
    if (!object) return E_INVALIDARG;
    const Model_* model = object->model;
    if (!model || model->parts.empty()) return E_FAIL;
    for (size_t i = 0; i < model->parts.size(); ++i) {
        if (MaterialIndexOf(model->parts[i]) != materialIndex) continue;
        if (textureIndex) *textureIndex = TextureIndexOf(model->parts[i]);
        if (material) *material = object->GetPartMaterial(static_cast<int32_t>(i), nullptr);
        return S_OK;
    }
    return E_FAIL;
}

HRESULT ObjectFindPartsBySubObject(Object_* object, int32_t subObject, UINT* count, UINT** indices) {
    if (!StartedEngine()) return E_FAIL;
    if (!object || !count || !indices) return E_INVALIDARG;
    *count = 0;
    *indices = nullptr;
    if (!object->model) return S_OK;
    std::vector<UINT> found;
    for (size_t i = 0; i < object->model->parts.size(); ++i)
        if (SubObjectOf(object->model->parts[i]) == subObject) found.push_back(static_cast<UINT>(i));
    *count = static_cast<UINT>(found.size());
    if (!found.empty()) {
        *indices = new UINT[found.size()];
        std::copy(found.begin(), found.end(), *indices);
    }
    return S_OK;
}

bool GetBackgroundPlacement(const TextureGroup& group, BackgroundPlacement* placement) {
    const BackgroundDesc& desc = group.desc;
    if (!IsFlatBackgroundKind(desc.kind) || desc.textureCount == 0 || !desc.textures || !desc.textures[0])
        return false;
    // The picture covers the whole view: x from -1 (left) to 1, y from -1 (top) to 1 as a view's
    // view-projection gives them, so texture v runs the same way.
    *placement = BackgroundPlacement{-1, 1, -1, 1, 0, 1, 0, 1, 0, 0};
    if (desc.kind == kBackgroundPicture && desc.useTextureRect) {
        placement->s0 = desc.textureRect[0];
        placement->s1 = desc.textureRect[1];
        placement->t0 = desc.textureRect[2];
        placement->t1 = desc.textureRect[3];
    }
    const int32_t address = desc.kind == kBackgroundPicture       ? D3DTADDRESS_CLAMP
                            : desc.kind == kBackgroundPictureWrap ? D3DTADDRESS_WRAP
                                                                  : D3DTADDRESS_MIRROR;
    placement->addressU = placement->addressV = address;
    return true;
}

HRESULT CreateBackgroundProjectionMaterial(Object_* object, View_* view, TextureGroup* group,
                                           Material_** material) {
    if (!object || !material) return E_INVALIDARG;
    *material = nullptr;
    if (!view || !group) return E_INVALIDARG;
    BackgroundPlacement place;
    if (!GetBackgroundPlacement(*group, &place) || place.x1 == place.x0 || place.y1 == place.y0)
        return E_FAIL;
    if (!object->world) return E_FAIL;

    // A billboard turns towards the view when it is drawn: it is placed so here too, then put back.
    D3DXMATRIX world = *object->world;
    if (object->billboard) {
        const D3DXMATRIX saved = *object->world;
        object->FaceView(view, false);
        world = *object->world;
        *object->world = saved;
    }
    D3DXMATRIX viewProjection;
    if (FAILED(view->GetViewProjection(&viewProjection))) return E_FAIL;
    D3DXMATRIX toScreen, scaling, toTexture;
    D3DXMatrixTranslation(&toScreen, -place.x0, -place.y0, 0);
    D3DXMatrixScaling(&scaling, (place.s1 - place.s0) / (place.x1 - place.x0),
                      (place.t1 - place.t0) / (place.y1 - place.y0), 0);
    D3DXMatrixTranslation(&toTexture, place.s0, place.t0, 0);
    const D3DXMATRIX matrix = world * viewProjection * toScreen * scaling * toTexture;

    Texture_* texture = group->desc.textures[0];
    MaterialRecord record{};
    record.diffuse = D3DCOLORVALUE{0.5f, 0.5f, 0.5f, 1.0f};
    record.ambient = D3DCOLORVALUE{0.3f, 0.3f, 0.3f, 1.0f};
    char* referenceName = nullptr;
    if (SUCCEEDED(texture->GetLoadNames(nullptr, &referenceName))) record.colorTextureName = referenceName;
    record.hasLayer[kColorLayer] = 1;
    TextureLayer& layer = record.layers[kColorLayer];
    layer.matrix = matrix;
    layer.addressU = place.addressU;
    layer.addressV = place.addressV;
    layer.borderColor = ColorValueToArgb(group->desc.colorA);
    const HRESULT hr = CreateMaterialFromRecord(&record, material);
    delete[] referenceName;
    if (FAILED(hr) || !*material) return FAILED(hr) ? hr : E_FAIL;
    // The group's own texture, whether or not its name loads again.
    Material_* made = *material;
    if (made->colorTexture != texture) {
        texture->AddRef();
        if (made->colorTexture) ReleaseHeldTexture(made->colorTexture);
        made->colorTexture = texture;
    }
    return S_OK;
}

HRESULT ObjectGetTriangle(Object_* object, UINT part, UINT triangle, D3DXVECTOR3* points,
                          D3DXVECTOR2* texCoords, D3DXPLANE* plane) {
    if (!object) return E_INVALIDARG;
    Model_* model = object->model;
    if (!model) return E_FAIL;
    object->MakeCurrent();
    if (!object->world) return E_FAIL;
    if (part >= model->parts.size()) return E_FAIL;
    ModelVertex corners[3];
    if (FAILED(model->GetTriangleVertices(static_cast<int32_t>(part), triangle, true, corners)))
        return E_FAIL;
    D3DXVECTOR3 world[3];
    for (int i = 0; i < 3; ++i)
        D3DXVec3TransformCoord(&world[i], &corners[i].position, object->world);
    if (points)
        for (int i = 0; i < 3; ++i)
            points[i] = world[i];
    if (texCoords)
        for (int i = 0; i < 3; ++i)
            texCoords[i] = D3DXVECTOR2(corners[i].u, corners[i].v);
    if (plane) D3DXPlaneFromPoints(plane, &world[0], &world[1], &world[2]);
    return S_OK;
}

HRESULT ComputeNearFarPlanes(View_* view, UINT objectCount, Object_* const* objects, float* nearPlane,
                             float* farPlane) {
    if (nearPlane) *nearPlane = kDefaultNear;
    if (farPlane) *farPlane = kDefaultFar;
    if (!view || !nearPlane || !farPlane) return E_INVALIDARG;
    if (objectCount == 0 || !objects) return S_OK;
    D3DXVECTOR3 eye;
    view->GetCamera(&eye, nullptr, nullptr);
    std::vector<D3DXPLANE> planes;
    view->ComputeFrustumPlanes(&planes);
    if (planes.empty()) return S_OK;
    float nearest = kNearestStart, farthest = kFarthestStart;
    for (UINT i = 0; i < objectCount; ++i) {
        Object_* object = objects[i];
        if (!object || !object->model) continue;
        float a = 0, b = 0;
        if (!object->SphereInPlanes(planes, nullptr, &a, &b)) continue;
        nearest = std::min(nearest, a);
        farthest = std::max(farthest, b);
    }
    // From the view's near plane to distances from the eye.
    const float eyeDistance = D3DXPlaneDotCoord(&planes[0], &eye);
    nearest -= eyeDistance;
    farthest -= eyeDistance;
    if (farthest < 0) farthest = 1;
    if (nearest > farthest) nearest = farthest - 1;
    if (nearest < kSmallestNear) nearest = (farthest - nearest) * kNearShareOfRange;
    *nearPlane = nearest;
    *farPlane = farthest < nearest ? nearest + 1 : farthest;
    return S_OK;
}

HRESULT ObjectsHaveTypedParts(UINT objectCount, Object_* const* objects, bool* flag) {
    if (!flag) return E_INVALIDARG;
    *flag = false;
    if (objectCount == 0) return S_OK;
    if (!objects) return E_FAIL;
    for (UINT i = 0; i < objectCount; ++i) {
        if (!objects[i] || !objects[i]->model) continue;
        // The model stays alive while its parts are read.
        Model_* model = objects[i]->model;
        model->AddRef();
        bool typed = false;
        for (const ModelPartEntry& part : model->parts) {
            if (part.typeWord == 0) continue; // no logical type set
            const uint32_t kind = part.typeWord & ~0xFFFu;
            typed =
                std::find(std::begin(kShadowTypes), std::end(kShadowTypes), kind) != std::end(kShadowTypes);
            if (typed) break;
        }
        model->Release();
        if (typed) {
            *flag = true;
            return S_OK;
        }
    }
    return S_OK;
}
