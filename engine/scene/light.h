// Lights of the engine: a reference-counted Light_ holds a light description and the transform its
// position and direction follow; lights come from descriptions, from light records and from light
// blocks, and draw their flare and lens flare as camera-facing quads (light_effects.h).
#pragma once

#include "engine/scene/records/light_record.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9math.h"

#include <vector>

struct LightEffectView;

class Light_ {
public:
    // Identity transform, count 1, the default description (SetDesc gives it its own).
    Light_();
    virtual ~Light_();
    Light_(const Light_&) = delete;
    Light_& operator=(const Light_&) = delete;

    // Copies the description with opaque colours and the attenuation of its preset; its position
    // and direction are replaced by those of the transform.
    void SetDesc(const LightDesc& desc);
    // Copies the matrix (identity for null) and derives position and direction from it.
    void SetTransform(const D3DXMATRIX* matrix);
    // Identity transform, position v, direction v normalised.
    void SetFromVector(const D3DXVECTOR3& v);

    // The flare sprite at the light and the lens flare across the view (light_effects.cpp). The
    // mirror plane (may be null, as may the plane it points to) reflects the light for a mirror
    // image. Nothing is drawn without a view.
    HRESULT DrawFlare(IDirect3DDevice9* device, const LightEffectView* view,
                      const D3DXPLANE* const* mirrorPlane);
    HRESULT DrawLensFlare(IDirect3DDevice9* device, const LightEffectView* view,
                          const D3DXPLANE* const* mirrorPlane);

    D3DXMATRIX* transform; // 16-byte aligned, owned
    LONG refCount = 1;
    LightDesc desc;
    // Kept for the renderer, which fills and reads them.
    std::vector<void*> rendererList;
    uint16_t rendererValue = 0;

private:
    void DerivePlacement();
};

// Lights of one set, one reference each.
using LightList = std::vector<Light_*>;

// The light transform that places a light at position p shining along direction d.
HRESULT MatrixFromDirection(const D3DXVECTOR3* position, const D3DXVECTOR3* direction, D3DXMATRIX* matrix);

// --- Flat interface. None of these asks whether the engine is started.

// A light of the description at the origin shining along -z (the description's own position and
// direction are replaced); one reference. E_INVALIDARG for a null argument.
HRESULT CreateLight(const LightDesc* desc, Light_** light);
// Adds a reference; nothing for null; S_OK.
HRESULT QVLightAddRef(Light_* light);
// Drops one reference (the light is deleted at 0) and nulls the pointer; E_INVALIDARG for null.
HRESULT QVReleaseLight(Light_** light);
HRESULT SetLightDesc(Light_* light, const LightDesc* desc);
HRESULT GetLightDesc(const Light_* light, LightDesc* desc);
HRESULT SetLightTransform(Light_* light, const D3DXMATRIX* matrix);
HRESULT GetLightTransform(const Light_* light, D3DXMATRIX* matrix);

// A light from a light record at the start of size bytes, placed as the record says (data without
// the record's magic give a default light and leave the used size at 0). E_INVALIDARG for null data
// or output; E_FAIL for a damaged record. used may be null.
HRESULT CreateLightFromData(const BYTE* data, DWORD size, Light_** light, DWORD* used);
// The record of a light's description (FreeBuffer).
HRESULT EncodeLightRecordOfLight(const Light_* light, BYTE** buffer, DWORD* size);
// Two directional lights per entry of a light block, appended to lists as one list each, and the
// block's ambient level; see ReadLightBlock.
HRESULT CreateLightsFromBlock(const BYTE* block, DWORD size, std::vector<LightList>* lists, float* ambient);
