// Light sets, the light mask and the switches of shadows and reflections: a change of lights or
// switches drops the calculated shadows, and the automatic update asks for new ones when the
// scene can have shadows.
#include "engine/render/light_buffers.h"
#include "engine/scene/light.h"
#include "engine/scene/model.h"
#include "engine/scene/model_api.h"
#include "engine/scene/object.h"
#include "player/control/control.h"
#include "player/engine/player_engine.h"

namespace player {
namespace {
constexpr DISPID kDispatchLights = 0x35;

// A missing light, or one whose description cannot be read, counts as casting none.
bool CastsShadows(Light_* light) {
    LightDesc desc{};
    return light && SUCCEEDED(GetLightDesc(light, &desc)) && desc.auxFlag;
}
} // namespace

// Shadows need the flag reported for the shadow objects and at least one casting light. The lights
// of the chosen set are asked first, then, if the mask has the bit for them, the lights of the
// objects' models. With force the display switches are not asked.
bool CPreviewCtrl::ShadowsApply(bool force) {
    if (!force && !showShadows_ && !showAmbientShadows_) return false;
    RebuildRenderList();
    const std::vector<Object_*>& objects = ShadowObjects();
    bool sceneFlag = false;
    if (!objects.empty() &&
        FAILED(ObjectsHaveTypedParts(static_cast<UINT>(objects.size()), objects.data(), &sceneFlag)))
        sceneFlag = false;
    if (lights_.empty()) BuildLights();
    for (Light_* light : lights_)
        if (CastsShadows(light)) return sceneFlag;
    if (lightsMask_ & kObjectLightsBit)
        for (Object_* object : objects) {
            Model_* model = nullptr;
            if (!object || FAILED(ObjectGetModel(object, &model)) || !model) continue;
            UINT points = 0;
            // Without a list to fill, the call is used for the number of lights alone.
            ModelGetLights(model, &points, nullptr);
            QVReleaseModel(&model);
            for (UINT i = 0; i < points; ++i) {
                Light_* light = nullptr;
                if (FAILED(ObjectGetLight(object, i, &light)) || !light) continue;
                const bool casts = CastsShadows(light);
                QVReleaseLight(&light);
                if (casts) return sceneFlag;
            }
        }
    return false;
}

// A new calculation is marked as due only when shadows apply and the automatic update is on; the
// old shadows go in either case.
void CPreviewCtrl::LightsChanged() {
    if (ShadowsApply(false)) shadowsDirty_ = autoShadowUpdate_;
    RemoveShadows();
}

// A number outside the sets is ignored and still reported as success. The old lights go before the
// index changes, and LightsChanged comes last so that it judges the new set.
HRESULT CPreviewCtrl::SelectLightSet(LONG setNo) {
    if (lightSets_.empty() || setNo < 0 || static_cast<size_t>(setNo) >= lightSets_.size()) return S_OK;
    ReleaseLights();
    lightSetIndex_ = static_cast<size_t>(setNo);
    BuildLights();
    LightsChanged();
    return S_OK;
}

HRESULT CPreviewCtrl::get_Lights(LONG* result) {
    if (!result) return E_POINTER;
    *result = lightsMask_;
    return S_OK;
}

// The mask is stored first because the steps after it, down to the shadow test in LightsChanged,
// read it.
HRESULT CPreviewCtrl::put_Lights(LONG value) {
    lightsMask_ = value;
    ApplyModelLightSwitches();
    Notify(kDispatchLights);
    MarkDirty();
    ReleaseLights();
    LightsChanged();
    return S_OK;
}

HRESULT CPreviewCtrl::SetShowReflections(VARIANT_BOOL showReflections) {
    showReflections_ = showReflections != 0;
    Redraw();
    return S_OK;
}

HRESULT CPreviewCtrl::SetAutoShadowUpdate(VARIANT_BOOL doAutoShadowUpdate) {
    autoShadowUpdate_ = doAutoShadowUpdate != 0;
    return S_OK;
}

// The render list is brought up to date first, so the caches are cleared on the objects shown now.
HRESULT CPreviewCtrl::RemoveShadows() {
    RebuildRenderList();
    const std::vector<Object_*>& objects = ShadowObjects();
    if (!objects.empty()) ClearObjectPartCaches(static_cast<UINT>(objects.size()), objects.data());
    shadowsCalculated_ = false;
    Redraw();
    return S_OK;
}

} // namespace player
