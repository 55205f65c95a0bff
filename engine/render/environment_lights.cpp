// The lights of a lighting environment for one rendering: sun, fill, head, top and extra lights
// and the caller's own lights, in that order, and the material colour scaling that goes with them.
#include "engine/render/render_scene.h"
#include "engine/scene/light.h"
#include "engine/scene/object.h"
#include "engine/scene/view.h"

#include <cmath>
#include <new>

namespace {

// A light of the description placed at the position shining along the direction; null when it
// cannot be made.
Light_* PlacedLight(const LightDesc& desc, const D3DXVECTOR3& position, const D3DXVECTOR3& direction,
                    const D3DXMATRIX* before = nullptr) {
    Light_* light = nullptr;
    if (FAILED(CreateLight(&desc, &light)) || !light) return nullptr;
    D3DXMATRIX m;
    MatrixFromDirection(&position, &direction, &m);
    // Row vectors: before acts first, in the light's own axes, and the placement follows. Swapping
    // the factors would swing the light about the world origin.
    if (before) m = *before * m;
    SetLightTransform(light, &m);
    return light;
}

const LightSet& SetOf(const LightingEnvironment& environment, int set) {
    return set == kBakeLightSet ? environment.bakeLights : environment.sceneLights;
}

} // namespace

// A given vector wins and is used as it is, without normalising. Otherwise the angles are radians:
// azimuth 0 and elevation 0 give (0, -1, 0), elevation pi/2 gives (0, 0, -1), straight down.
D3DXVECTOR3 SunDirection(const LightingEnvironment& environment) {
    if (const float* d = environment.sunDirection) return {d[0], d[1], d[2]};
    const float a = environment.sunAzimuth + environment.sunAzimuthOffset;
    const float e = environment.sunElevation;
    return {std::sin(a) * std::cos(e), -(std::cos(a) * std::cos(e)), -std::sin(e)};
}

// Turns the horizontal part to roughly the opposite side and doubles z, so the fill still comes
// from above when the sun does. (0, -1, 0) becomes (1/3, 2/3, 0); the result is not of unit
// length.
D3DXVECTOR3 FillDirection(const D3DXVECTOR3& d) {
    return {-(2 * d.x + d.y) / 3, -(2 * d.y - d.x) / 3, 2 * d.z};
}

// lightCount and lights go in as the caller's array and come out as a new one, which
// ReleaseEnvironmentLights must free. Slots whose light could not be made stay null but are
// counted.
void BuildEnvironmentLights(int set, const LightingEnvironment* environment, View_* view, UINT objectCount,
                            Object_* const* objects, UINT* lightCount, Light_* const** lights) {
    if (!environment || !lightCount || !lights) return;
    const LightSet& s = SetOf(*environment, set);
    const UINT callerCount = *lights ? *lightCount : 0;
    const UINT extraCount = environment->extraLightPositions ? environment->extraLightCount : 0;
    const bool sun = s.enabled[0] != 0, fill = s.enabled[1] != 0, head = s.enabled[2] != 0 && view,
               top = s.enabled[3] != 0, extra = s.enabled[4] != 0, passThrough = s.enabled[5] != 0;
    // The array is sized by the same conditions that guard the appends below, so the two must
    // change together. Sun, top, three extra lights and two caller lights make 7.
    const UINT total = UINT{sun} + UINT{fill} + UINT{head} + UINT{top} + (extra ? extraCount : 0) +
                       (passThrough ? callerCount : 0);
    // Kept before the outputs are cleared, because the pass-through loop still reads the caller's
    // array.
    Light_* const* caller = *lights;
    *lightCount = 0;
    *lights = nullptr;
    if (total == 0) return;
    auto* built = new (std::nothrow) Light_*[total]();
    if (!built) return;
    const D3DXVECTOR3 d = SunDirection(*environment);
    UINT n = 0;
    const D3DXVECTOR3 high(0, 0, 20);
    if (sun) built[n++] = PlacedLight(s.lights[LightSet::kSun], high, d);
    if (fill) built[n++] = PlacedLight(s.lights[LightSet::kFill], high, FillDirection(d));
    if (head) {
        D3DXVECTOR3 eye, target;
        view->GetCamera(&eye, &target, nullptr);
        D3DXMATRIX aboutZ, aboutX;
        D3DXMatrixRotationZ(&aboutZ, -0.1f);
        D3DXMatrixRotationX(&aboutX, -0.1f);
        const D3DXMATRIX before = aboutX * aboutZ;
        built[n++] = PlacedLight(s.lights[LightSet::kHead], eye, target - eye, &before);
    }
    if (top)
        built[n++] = PlacedLight(s.lights[LightSet::kTop], D3DXVECTOR3(0, 0, 2.5f), D3DXVECTOR3(0, 0, -1));
    if (extra)
        for (UINT i = 0; i < extraCount; ++i)
            built[n++] = PlacedLight(s.lights[LightSet::kExtraTemplate], environment->extraLightPositions[i],
                                     D3DXVECTOR3(0, 0, -1));
    if (passThrough)
        for (UINT i = 0; i < callerCount; ++i) {
            // The built array owns a reference to each entry, so the release can treat the
            // caller's lights like the ones made here.
            QVLightAddRef(caller[i]);
            built[n++] = caller[i];
        }
    *lightCount = n;
    *lights = built;
    const float* k = s.materialAdjustment;
    for (UINT i = 0; objects && i < objectCount; ++i)
        if (objects[i] && objects[i]->model)
            objects[i]->ScaleMaterialColors(k[0], k[1], k[2], k[3], k[4], k[5]);
}

// Needs the environment and objects given to BuildEnvironmentLights. With a null environment both
// return early, so the caller's own array is never deleted here; otherwise the array is the built
// one or null.
void ReleaseEnvironmentLights(int, const LightingEnvironment* environment, View_*, UINT objectCount,
                              Object_* const* objects, UINT* lightCount, Light_* const** lights) {
    if (!environment || !lightCount || !lights) return;
    if (Light_** built = const_cast<Light_**>(*lights)) {
        for (UINT i = 0; i < *lightCount; ++i)
            if (built[i]) QVReleaseLight(&built[i]);
        delete[] built;
    }
    *lights = nullptr;
    *lightCount = 0;
    for (UINT i = 0; objects && i < objectCount; ++i)
        if (objects[i] && objects[i]->model) objects[i]->RestoreMaterialColours();
}
