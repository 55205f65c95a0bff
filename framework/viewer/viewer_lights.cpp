// The light rig the viewer generates for every frame: four lights around the scene, or two
// placed far out when the scene is lit by light buffers.
#include "framework/viewer/viewer_impl.h"

namespace {

struct RigLight {
    D3DXVECTOR3 direction;
    float colour;
};
constexpr RigLight kRig[] = {
    {{0.93217f, -0.79626f, 1.79904f}, 1.0f},
    {{-0.55692f, -0.27151f, 0.79904f}, 0.75f},
    {{-0.96593f, 0.8625f, -1.09808f}, 1.0f},
    {{0.07961f, 0.79676f, -0.69808f}, 0.6f},
};

} // namespace

void qorn3DViewerImpl::ReleaseGeneratedLights() {
    for (Light_*& light : generatedLights_)
        QVReleaseLight(&light);
    generatedLights_.clear();
}

void qorn3DViewerImpl::BuildLightRig() {
    ReleaseGeneratedLights();
    const bool lightBuffers = current_->lightBuffersOn != 0;
    const size_t count = lightBuffers ? 2 : 4;
    D3DXVECTOR3 low, high;
    SceneBox(false, &low, &high);
    const D3DXVECTOR3 centre = (low + high) * 0.5f;
    const D3DXVECTOR3 diagonal = high - low;
    const float d = D3DXVec3Length(&diagonal);
    for (size_t i = 0; i < count; ++i) {
        LightDesc desc;
        InitLightDesc(&desc); // the engine's defaults for the fields the rig does not set
        desc.light.Type = D3DLIGHT_POINT;
        desc.light.Ambient = {1, 1, 1, 1};
        desc.light.Range = 1000;
        // No fall-off with distance: the light-buffer rig stands tens of scene sizes away.
        desc.attenuationPreset = kFirstAttenuationPreset;
        const float c = kRig[i].colour;
        desc.light.Diffuse = {c, c, c, 1};
        desc.light.Specular = {c, c, c, 1};
        desc.useDiffuse = 1;
        desc.useSpecular = 1;
        desc.useAmbient = i == 0 ? 1 : 0;
        desc.colorScale = 1.0f; // intensity
        desc.auxFlag = 1;       // casts shadows into light buffers
        desc.auxValue = 0.2f;   // hardness: soft shadows
        Light_* light = nullptr;
        if (FAILED(CreateLight(&desc, &light)) || !light) continue;
        // Light-buffer lights stand far out, so that their shadows fall almost parallel.
        const D3DXVECTOR3 position =
            lightBuffers ? centre + kRig[i].direction * d * d : kRig[i].direction * d;
        D3DXMATRIX translation;
        D3DXMatrixTranslation(&translation, position.x, position.y, position.z);
        SetLightTransform(light, &translation);
        generatedLights_.push_back(light);
    }
}
