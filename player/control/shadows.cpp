// The shadows of the scene: the engine bakes them into the light buffers of the planes marked as
// shadow receivers while the control shows a status that can be cancelled and keeps its window
// alive through the engine's progress callback.
#include "engine/render/light_buffers.h"
#include "engine/render/model_entries.h"
#include "engine/scene/light.h"
#include "engine/scene/model.h"
#include "engine/scene/model_api.h"
#include "engine/scene/object.h"
#include "platform/user32/user32.h"
#include "platform/win32/time.h"
#include "player/control/control.h"

#include <chrono>

namespace player {

// One value for the whole process, returned by reference so that callers can change it.
// CalculateShadows hands its address to the engine.
float& GlobalIntensity() {
    static float intensity = 0.8f;
    return intensity;
}

void CPreviewCtrl::InitShadowStatus() {
    InitStatus(shadowStatus_, kStringShadowsFormat, kStringShadowsTitle, 0);
}

// Looks for a part with a mirror plane and stops at the first object that has one. The answer is
// left in hasShadowPlanes_.
void CPreviewCtrl::ScanShadowPlanes() {
    RebuildRenderList();
    hasShadowPlanes_ = false;
    for (Object_* object : ShadowObjects()) {
        Model_* model = nullptr;
        if (!object || FAILED(ObjectGetModel(object, &model)) || !model) continue;
        for (const ModelPartEntry& part : model->parts)
            if (part.hasMirrorPlane) hasShadowPlanes_ = true;
        // ObjectGetModel gave a reference, so the model is released before the early return below.
        QVReleaseModel(&model);
        if (hasShadowPlanes_) return;
    }
}

// Shadows need both a receiving plane and at least one light whose description has auxFlag set.
// The planes are checked first, so without one no lights are built.
bool CPreviewCtrl::CanCalculateShadows(bool force) {
    ScanShadowPlanes();
    if (!hasShadowPlanes_) return false;
    // Before the control has started, lights are built only when the caller insists, as
    // CanShowShadows does.
    if (lights_.empty() && (force || started_)) BuildLights();
    for (Light_* light : lights_) {
        LightDesc desc{};
        if (light && SUCCEEDED(GetLightDesc(light, &desc)) && desc.auxFlag) return true;
    }
    return false;
}

// With update the existing buffers are kept and completed; without it they are cleared first. The
// result tells whether a window was there to redraw, not whether shadows were computed: a
// cancelled run still returns true while the window exists.
bool CPreviewCtrl::CalculateShadows(bool update) {
    InitShadowStatus();
    RebuildRenderList();
    // Held in a vector of its own, because the job points into it while messages dispatched during
    // the calculation may change the control's list.
    const std::vector<Object_*> objects = ShadowObjects();
    const auto count = static_cast<UINT>(objects.size());
    if (!update && count) ClearObjectPartCaches(count, objects.data());
    shadowsCalculated_ = false;
    if (showShadows_ || showAmbientShadows_) {
        TellHookCursor(32514);
        HCURSOR previousCursor = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        // The window's messages are dispatched meanwhile: nothing they do may free the control.
        IUnknown* self = Identity();
        self->AddRef();
        // Set before the work starts; only a cancelled run takes it back below.
        shadowsCalculated_ = true;
        if (lights_.empty()) BuildLights();
        std::vector<Light_*> lights;
        for (Light_* light : lights_)
            if (light) {
                // Each light gets a reference of its own, so it survives if lights_ is rebuilt
                // while messages are handled. The loop after the calculation releases them all.
                QVLightAddRef(light);
                lights.push_back(light);
            }
        // The objects' own lights, unless the host gave its own.
        if ((lightsMask_ & 0x10) && !hostLightsGiven_)
            for (Object_* object : objects) {
                Model_* model = nullptr;
                if (!object || FAILED(ObjectGetModel(object, &model)) || !model) continue;
                UINT points = 0;
                ModelPoint* descriptions = nullptr;
                D3DXMATRIX world;
                if (SUCCEEDED(ModelGetLights(model, &points, &descriptions)) && descriptions &&
                    SUCCEEDED(ObjectGetTransform(object, &world)))
                    for (UINT i = 0; i < points; ++i) {
                        Light_* light = nullptr;
                        // Where the object has no light for this point, one is made from the
                        // model's description.
                        if (FAILED(ObjectGetLight(object, i, &light)) || !light) {
                            LightDesc desc{};
                            desc.light.Type = D3DLIGHT_POINT;
                            desc.light.Range = 1e6f;
                            // The other two attenuation factors are zero from the initialisation,
                            // so the light does not weaken with distance within its range.
                            desc.light.Attenuation0 = 1;
                            desc.light.Diffuse = {descriptions[i].second[0], descriptions[i].second[1],
                                                  descriptions[i].second[2], 1};
                            desc.useDiffuse = 1;
                            desc.colorScale = 1;
                            if (FAILED(CreateLight(&desc, &light))) continue;
                            D3DXMATRIX at, placed;
                            D3DXMatrixTranslation(&at, descriptions[i].position[0],
                                                  descriptions[i].position[1], descriptions[i].position[2]);
                            // The offset inside the model comes first, then the object's
                            // placement. A point at (1, 0, 0) in an object moved by (0, 0, 5) ends
                            // at (1, 0, 5).
                            D3DXMatrixMultiply(&placed, &at, &world);
                            SetLightTransform(light, &placed);
                        }
                        // The reference moves into the list, whether the light was found or
                        // created.
                        lights.push_back(light);
                    }
                delete[] descriptions;
                QVReleaseModel(&model);
            }
        // Adjusted on a copy, so the control's own settings keep their values for the next run.
        LightBufOptions settings = shadowSettings_;
        if (!showAmbientShadows_) settings.AmbientOcclusion = 0;
        if (update) settings.KeepExisting = 1;
        if (!settings.view) settings.view = engineView_;
        longOperation_ = true;
        ShowStatus(shadowStatus_);
        // The current status is what "Cancel" aborts.
        currentStatus_ = &shadowStatus_;
        // Makes the first progress call refresh the display at once, as the tick count is normally
        // far above 499.
        shadowLastUpdate_ = 0;
        // The job holds pointers to this method's locals, so they have to outlive the engine call.
        LightBufferJob job{};
        job.objectCount = count;
        job.objects = objects.data();
        job.lightCount = static_cast<UINT>(lights.size());
        job.lights = lights.data();
        job.lightScale = &GlobalIntensity();
        job.options = &settings;
        job.progress = &CPreviewCtrl::ShadowProgress;
        job.context = this;
        ComputeSceneLightBuffers(&job);
        for (Light_*& light : lights)
            QVReleaseLight(&light);
        RemoveStatus(shadowStatus_, true);
        longOperation_ = false;
        if (shadowStatus_.abort) {
            // A cancelled calculation leaves no shadows at all.
            if (count) ClearObjectPartCaches(count, objects.data());
            // The switches go off too, so a later SetShowShadows with the old values counts as a
            // change and is not ignored.
            showShadows_ = showAmbientShadows_ = shadowsCalculated_ = false;
        }
        SetCursor(previousCursor);
        self->Release();
    }
    if (!m_hWnd || !::IsWindow(m_hWnd)) return false;
    InvalidateRect(m_hWnd, nullptr, TRUE);
    return true;
}

// The engine's callback, with the control as its context. It measures only the time spent on
// messages and display, and passes on false to stop the calculation.
bool CPreviewCtrl::ShadowProgress(float fraction, void* context) {
    auto& control = *static_cast<CPreviewCtrl*>(context);
    const auto start = std::chrono::steady_clock::now();
    const bool goOn = control.PumpDuringShadows(fraction);
    control.shadowProgressSeconds_ +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++control.shadowProgressCalls_;
    return goOn;
}

bool CPreviewCtrl::PumpDuringShadows(float fraction) {
    CPreviewCtrl& control = *this;
    StatusRecord& status = control.shadowStatus_;
    // A tick function set in the control takes the place of the system clock.
    const DWORD now = control.shadowTicks_ ? control.shadowTicks_() : GetTickCount();
    // Refreshes at most about twice a second. The unsigned difference survives the wrap of the
    // counter: from 0xFFFFFF00 to 100 it is 356, which is still too early.
    if (now - control.shadowLastUpdate_ > 499) {
        control.shadowLastUpdate_ = now;
        // The factor lets 100 appear slightly before the end while never passing it: 0.5 gives 50,
        // and both 0.995 and 1.0 give 100.
        const auto percent = static_cast<LONG>(fraction * 100.99f);
        control.UpdateProgress(status, percent, percent, 100);
        if (control.m_hWnd) RedrawWindow(control.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    // Returns false so that a caller can leave the pump with it in one statement.
    auto cancel = [&status] {
        status.abort = true;
        status.text = ControlString(kStringProcessAborted);
        return false;
    };
    // Only what keeps the window painted and the calculation cancellable is taken from the queue.
    for (;;) {
        // Tested again in each round, because the message just dispatched may have set the abort
        // mark or destroyed the window.
        if (status.abort || !control.m_hWnd || !::IsWindow(control.m_hWnd)) return false;
        MSG message{};
        bool taken = false;
        for (UINT kind : {WM_PAINT, WM_NCPAINT, WM_PRINTCLIENT, WM_SETCURSOR})
            if (PeekMessageA(&message, nullptr, kind, kind, PM_REMOVE)) {
                taken = true;
                break;
            }
        if (!taken) {
            for (UINT kind : {WM_QUIT, WM_DESTROY, WM_CLOSE}) {
                // Closing messages are only looked at and stay in the queue, so the thread's own
                // loop still receives them after the calculation has stopped.
                if (!PeekMessageA(&message, nullptr, kind, kind, PM_NOREMOVE)) continue;
                // The thread is quitting, or the control's window or a window around it closes.
                if (kind == WM_QUIT || message.hwnd == control.m_hWnd ||
                    (message.hwnd && IsChild(message.hwnd, control.m_hWnd)))
                    return cancel();
                // Another window's: it waits in the queue for the thread's own loop.
                return true;
            }
            HWND button = control.children_.cancel;
            // Besides painting and cursor messages, only those for the Cancel button are taken.
            // Once none is left, true lets the engine go on.
            if (!button || !PeekMessageA(&message, button, 0, 0, PM_REMOVE)) return true;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

HRESULT CPreviewCtrl::SetShowShadows(VARIANT_BOOL showShadows, VARIANT_BOOL showAmbientShadows) {
    const bool shadows = showShadows != 0, ambient = showAmbientShadows != 0;
    // Unchanged switches return early, so shadows already computed are kept.
    if (shadows == showShadows_ && ambient == showAmbientShadows_) return S_OK;
    showShadows_ = shadows;
    showAmbientShadows_ = ambient;
    // The shadows computed for the old switches no longer apply.
    RebuildRenderList();
    const std::vector<Object_*>& objects = ShadowObjects();
    if (!objects.empty()) ClearObjectPartCaches(static_cast<UINT>(objects.size()), objects.data());
    shadowsCalculated_ = false;
    // Marks the shadows for renewal only when automatic updating is on; otherwise the cleared
    // state stays until a calculation is requested.
    if (ShadowsApply(false)) shadowsDirty_ = autoShadowUpdate_;
    Redraw();
    return S_OK;
}

// Forces the lights to be built, so the answer does not depend on the control having started.
HRESULT CPreviewCtrl::CanShowShadows(VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = CanCalculateShadows(true) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// Reports the flag alone, which is already true while a calculation is still running.
HRESULT CPreviewCtrl::HasCalculatedShadows(VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = shadowsCalculated_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CPreviewCtrl::HasShadowPlanes(VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    // Scans again on each call, so the answer follows changes to the objects.
    ScanShadowPlanes();
    *result = hasShadowPlanes_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

} // namespace player
