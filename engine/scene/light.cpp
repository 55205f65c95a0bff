// Lights: the class, its flat interface, and lights from records and light blocks.
#include "engine/scene/light.h"

#include "engine/render/engine_api.h"
#include "platform/base/entry_guard.h"

#include <memory>
#include <new>

namespace {

// Builds lights and keeps two views of their placement in step: the owned matrix, and the position
// and direction in the description. The matrix leads, since both setters finish in
// DerivePlacement, which overwrites the description's placement from it; only SetFromVector writes
// that placement directly. To put a light where a description says, the direction must first
// become a matrix through MatrixFromDirection and go in through SetTransform after SetDesc. The
// flat functions check their pointers, then forward to the class or hand out lights holding one
// reference.
D3DXMATRIX* NewTransform() {
    auto* m = static_cast<D3DXMATRIX*>(AllocAlignedMatrix());
    if (!m) throw std::bad_alloc();
    D3DXMatrixIdentity(m);
    return m;
}

// A light made as CreateLight makes it, then placed by its description's direction at the
// description's position.
Light_* NewPlacedLight(const LightDesc& desc) {
    const D3DXVECTOR3 position(desc.light.Position);
    const D3DXVECTOR3 direction(desc.light.Direction);
    auto* light = new (std::nothrow) Light_;
    if (!light) return nullptr;
    light->SetDesc(desc);
    D3DXMATRIX placement;
    MatrixFromDirection(&position, &direction, &placement);
    light->SetTransform(&placement);
    return light;
}

} // namespace

// The matrix must exist before the body runs, because DerivePlacement reads it. With the identity
// the light ends at the origin, shining along (0, 0, -1), whatever InitLightDesc put there.
Light_::Light_() : transform(NewTransform()) {
    InitLightDesc(&desc);
    DerivePlacement();
}

Light_::~Light_() {
    FreeAligned(transform);
}

void Light_::SetDesc(const LightDesc& d) {
    desc = d;
    desc.light.Diffuse.a = desc.light.Specular.a = desc.light.Ambient.a = 1.0f;
    // A preset inside the table replaces all three factors, so the light fades as 1 / (1 + k *
    // distance), with k from the table. Outside the range the description's own factors stay.
    const int32_t preset = desc.attenuationPreset;
    if (preset >= kFirstAttenuationPreset && preset < kFirstAttenuationPreset + kAttenuationPresetCount) {
        desc.light.Attenuation0 = 1.0f;
        desc.light.Attenuation1 = kAttenuationPresets[preset - kFirstAttenuationPreset];
        desc.light.Attenuation2 = 0.0f;
    }
    // Must come after the copy, which brought in the caller's position and direction; these are
    // dropped here in favour of the matrix's.
    DerivePlacement();
}

void Light_::SetTransform(const D3DXMATRIX* matrix) {
    if (matrix)
        *transform = *matrix;
    else
        D3DXMatrixIdentity(transform);
    DerivePlacement();
}

void Light_::SetFromVector(const D3DXVECTOR3& v) {
    // DerivePlacement is left out on purpose of the result: it would put the light back at the
    // origin. For v = (0, 3, 4) the position is v and the direction (0, 0.6, 0.8), while the
    // matrix stays the identity, so the next SetDesc or SetTransform replaces both.
    D3DXMatrixIdentity(transform);
    D3DXVECTOR3 direction;
    D3DXVec3Normalize(&direction, &v);
    desc.light.Position = v;
    desc.light.Direction = direction;
}

void Light_::DerivePlacement() {
    const D3DXVECTOR3 origin(0.0f, 0.0f, 0.0f);
    const D3DXVECTOR3 ahead(0.0f, 0.0f, -1.0f);
    D3DXVECTOR3 position;
    D3DXVECTOR3 target;
    D3DXVec3TransformCoord(&position, &origin, transform);
    D3DXVec3TransformCoord(&target, &ahead, transform);
    // Subtracting the moved origin cancels the translation, and normalising removes any scale in
    // the matrix.
    D3DXVECTOR3 direction = target - position;
    D3DXVec3Normalize(&direction, &direction);
    desc.light.Position = position;
    desc.light.Direction = direction;
}

// Writes the unit direction negated into the third row, so that DerivePlacement, which sends (0,
// 0, -1) through the matrix, gets the direction back. For direction (0, 0, -2) that row is (0, 0,
// 1) and the derived direction (0, 0, -1).
HRESULT MatrixFromDirection(const D3DXVECTOR3* position, const D3DXVECTOR3* direction, D3DXMATRIX* matrix) {
    if (!position || !direction || !matrix) return E_INVALIDARG;
    const D3DXVECTOR3& d = *direction;
    D3DXVECTOR3 z;
    D3DXVec3Normalize(&z, &d);
    // Any auxiliary vector off the direction gives a basis; only the roll about the direction
    // depends on it. For x = 0 the x of (x, 0, -d.z) is 1, which no direction (0, y, z) but zero
    // is parallel to.
    const D3DXVECTOR3 u = d.x != 0.0f ? D3DXVECTOR3(-d.y, d.x, 0.0f) : D3DXVECTOR3(1.0f, 0.0f, -d.z);
    D3DXVECTOR3 r;
    D3DXVec3Cross(&r, &d, &u);
    D3DXVec3Normalize(&r, &r);
    D3DXVECTOR3 s;
    D3DXVec3Cross(&s, &z, &r);
    D3DXVec3Normalize(&s, &s);
    const D3DXVECTOR3& p = *position;
    *matrix =
        D3DXMATRIX(s.x, s.y, s.z, 0.0f, -r.x, -r.y, -r.z, 0.0f, -z.x, -z.y, -z.z, 0.0f, p.x, p.y, p.z, 1.0f);
    return S_OK;
}

HRESULT CreateLight(const LightDesc* desc, Light_** light) {
    if (!desc || !light) return E_INVALIDARG;
    return platform::GuardEntry([&] {
        std::unique_ptr<Light_> made(new Light_);
        made->SetDesc(*desc);
        *light = made.release();
        return S_OK;
    });
}

HRESULT QVLightAddRef(Light_* light) {
    if (light) ++light->refCount;
    return S_OK;
}

HRESULT QVReleaseLight(Light_** light) {
    if (!light) return E_INVALIDARG;
    // A pointer that is already null is accepted; only a null address is an error.
    if (*light && --(*light)->refCount == 0) delete *light;
    *light = nullptr;
    return S_OK;
}

HRESULT SetLightDesc(Light_* light, const LightDesc* desc) {
    if (!light || !desc) return E_INVALIDARG;
    light->SetDesc(*desc);
    return S_OK;
}

HRESULT GetLightDesc(const Light_* light, LightDesc* desc) {
    if (!light || !desc) return E_INVALIDARG;
    *desc = light->desc;
    return S_OK;
}

HRESULT SetLightTransform(Light_* light, const D3DXMATRIX* matrix) {
    // Null is refused here, although Light_::SetTransform would take it as the identity.
    if (!light || !matrix) return E_INVALIDARG;
    light->SetTransform(matrix);
    return S_OK;
}

HRESULT GetLightTransform(const Light_* light, D3DXMATRIX* matrix) {
    if (!light || !matrix) return E_INVALIDARG;
    *matrix = *light->transform;
    return S_OK;
}

HRESULT CreateLightFromData(const BYTE* data, DWORD size, Light_** light, DWORD* used) {
    // Cleared before the checks, so the caller sees a null light after each failure.
    if (light) *light = nullptr;
    if (used) *used = 0;
    if (!data || !light) return E_INVALIDARG;
    LightDesc desc;
    if (FAILED(DecodeLightRecord(data, size, &desc, used))) return E_FAIL;
    Light_* made = NewPlacedLight(desc);
    if (!made) return E_FAIL;
    *light = made;
    return S_OK;
}

HRESULT EncodeLightRecordOfLight(const Light_* light, BYTE** buffer, DWORD* size) {
    if (!light) return E_INVALIDARG;
    // Only the description is encoded: the position and direction survive, but a roll or scale in
    // the matrix does not.
    return EncodeLightRecord(&light->desc, buffer, size);
}

HRESULT CreateLightsFromBlock(const BYTE* block, DWORD size, std::vector<LightList>* lists, float* ambient) {
    if (!block || !lists) return E_INVALIDARG;
    std::vector<LightBlockPair> pairs;
    const HRESULT hr = ReadLightBlock(block, size, &pairs, ambient);
    // A block that cannot be read leaves lists as it was.
    if (FAILED(hr)) return hr;
    lists->reserve(lists->size() + pairs.size());
    for (const LightBlockPair& pair : pairs) {
        // The block places its lights at the origin.
        LightDesc first = pair.first;
        LightDesc second = pair.second;
        first.light.Position = second.light.Position = {0.0f, 0.0f, 0.0f};
        LightList list;
        for (const LightDesc* d : {&first, &second})
            if (Light_* light = NewPlacedLight(*d)) list.push_back(light);
        // Pushed even when a light could not be allocated, so the new lists match the block's
        // entries one to one. The vectors hold raw pointers: the owner must release each light, as
        // clearing a list does not.
        lists->push_back(std::move(list));
    }
    return S_OK;
}
