/*
 * Gives a hosting program direct access to the control: its engine, objects, lights, view,
 * background, overlays and rendering. The object works on the state of control_, and its COM
 * identity and lifetime are the control's. A host that brings its own engine attaches it with
 * AttachHostEngine and detaches by passing null, which also drops what the control holds of the
 * scene. View changes collect in view_ and reach the engine through ApplyViewToEngine, so calls
 * that hand out engine view data apply them first. Objects and lights given by the host are held
 * with references of the control's own.
 */
#include "player/control/host.h"

#include "engine/render/all_globals.h"
#include "engine/render/engine_api.h"
#include "engine/render/model_entries.h"
#include "engine/render/render_request.h"
#include "engine/render/render_scene.h"
#include "engine/scene/light.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/material.h"
#include "engine/scene/object.h"
#include "engine/scene/texture.h"
#include "engine/scene/view.h"
#include "platform/gdiplus/gdiplus.h"
#include "player/control/control.h"

#include <cstring>
#include <memory>

namespace player {

// Answered by the control's identity object, so a host can go from this interface to the control's
// others and back, as COM identity requires. AddRef and Release go the same way; there is no
// separate count here.
HRESULT HostInterface::QueryInterface(REFIID riid, void** ppv) {
    return control_.Identity()->QueryInterface(riid, ppv);
}

ULONG HostInterface::AddRef() {
    return control_.Identity()->AddRef();
}

ULONG HostInterface::Release() {
    return control_.Identity()->Release();
}

// A failed attach leaves the engine flag and the user count as they were, so a host that drops
// the control after the failure cannot take another control's start away.
HRESULT HostInterface::AttachHostEngine(AllGlobals_* globals, LONG layout1, LONG layout2, LONG layout3,
                                        LONG layout4, LONG layout5) {
    // Non-null globals attach the control to the host's engine, null detaches it. The layout
    // numbers are compared before the globals are handed to the engine, because both sides must
    // agree on the structures they share.
    ControlGlobals& shared = Globals();
    if (globals) {
        if (!MatchesHostLayout(layout1, layout2, layout3, layout4, layout5)) return E_FAIL;
        const HRESULT result = InitEngineCore(nullptr, globals);
        // Only E_FAIL counts as a failed attach. Another result marks the control as attached and
        // is passed back to the host unchanged.
        if (result == E_FAIL) return E_FAIL;
        control_.engineUser_ = true;
        control_.attachedToHost_ = true;
        __atomic_add_fetch(&shared.engineUsers, 1, __ATOMIC_SEQ_CST);
        return result;
    }
    // Only a control that attached here may detach, which keeps the shared user count balanced.
    if (!control_.attachedToHost_) return E_FAIL;
    // Everything the control holds from the engine has to go before ExitEngine; afterwards there
    // would be no engine left to release it to.
    control_.ReleaseWindowResources();
    control_.ReleaseHostObjects();
    control_.ReleaseLights();
    control_.ResetBackground();
    const HRESULT result = ExitEngine();
    control_.engineUser_ = false;
    control_.attachedToHost_ = false;
    __atomic_sub_fetch(&shared.engineUsers, 1, __ATOMIC_SEQ_CST);
    return result;
}

HRESULT HostInterface::ReleaseScene() {
    control_.UnloadAll();
    control_.ReleaseHostObjects();
    return S_OK;
}

HRESULT HostInterface::SetObjects(Object_* const* objects, LONG count, BOOL* done) {
    return SetObjectsEx(objects, count, 0, done);
}

HRESULT HostInterface::ShowToolTip() {
    control_.ShowToolTip();
    return S_OK;
}

HRESULT HostInterface::Invalidate() {
    // Repaints without erasing the background. While drawing is suspended the request is dropped,
    // not remembered.
    if (control_.m_hWnd && !control_.drawingSuspended_) InvalidateRect(control_.m_hWnd, nullptr, FALSE);
    return S_OK;
}

HRESULT HostInterface::SetEventSink(IWQ5PlayerPrivate4Events* sink) {
    control_.sink_ = sink;
    return S_OK;
}

HRESULT HostInterface::SetMouseHook(IWQ5PlayerMouseHook* hook) {
    control_.mouseHook_ = hook;
    return S_OK;
}

HRESULT HostInterface::SetRenderHook(IWQ5PlayerRenderHook* hook) {
    control_.renderHook_ = hook;
    return S_OK;
}

HRESULT HostInterface::SetInputHook(IWQ5PlayerInputHook* hook) {
    control_.inputHook_ = hook;
    return S_OK;
}

HRESULT HostInterface::SetMouseCapture(BOOL capture) {
    if (capture) {
        SetCapture(control_.m_hWnd);
        control_.holdsCapture_ = true;
    } else {
        // The window losing the capture gets WM_CAPTURECHANGED before ReleaseCapture returns, so
        // its handler still finds holdsCapture_ set.
        ReleaseCapture();
        control_.holdsCapture_ = false;
    }
    return S_OK;
}

HRESULT HostInterface::GetViewProjection(D3DXMATRIX* matrix) {
    if (!matrix) return E_INVALIDARG;
    // Brings a pending change of view_ into the engine first, otherwise the matrix would describe
    // the previous view.
    control_.ApplyViewToEngine();
    return GetViewViewProjection(control_.engineView_, matrix);
}

// The y axis keeps the window's direction (down is positive).
HRESULT HostInterface::ScreenToViewport(LONG x, LONG y, float* viewport) {
    // viewport must have room for three floats. In a 200 by 100 client area the client point (50,
    // 75) gives 50 / 200 * 2 - 1 = -0.5 and 75 / 100 * 2 - 1 = 0.5. Points outside the window fall
    // outside -1 to 1.
    if (!viewport) return E_INVALIDARG;
    POINT point{x, y};
    RECT client{};
    if (control_.m_hWnd) {
        ScreenToClient(control_.m_hWnd, &point);
        GetClientRect(control_.m_hWnd, &client);
    }
    const float width = static_cast<float>(client.right - client.left);
    const float height = static_cast<float>(client.bottom - client.top);
    // A missing window or an empty client area has no size to divide by; the answer is then -1 on
    // that axis.
    viewport[0] = width > 0 ? static_cast<float>(point.x) / width * 2 - 1 : -1;
    viewport[1] = height > 0 ? static_cast<float>(point.y) / height * 2 - 1 : -1;
    viewport[2] = 0;
    return S_OK;
}

HRESULT HostInterface::SetLightSets(const std::vector<std::vector<Light_*>>* sets) {
    // Null only drops the present lights. Otherwise the sets are copied and each light gets a
    // reference of the control's own, so the host keeps and releases its own separately.
    control_.ReleaseLights();
    if (!sets) return S_OK;
    // Lights still in the list are released before the assignment below, which overwrites the
    // pointers without releasing anything.
    for (auto& set : control_.lightSets_)
        for (Light_*& light : set)
            QVReleaseLight(&light);
    control_.lightSets_ = *sets;
    control_.lightSetsFromStream_ = false;
    for (auto& set : control_.lightSets_)
        for (Light_* light : set)
            QVLightAddRef(light);
    return S_OK;
}

HRESULT HostInterface::SetHostLights(const std::vector<Light_*>* lights) {
    control_.ReleaseLights();
    // Set for null as well: a host that passes null has still decided about the lights. Only a
    // non-null list, even an empty one, goes on to switch off the objects' own lights and repaint.
    control_.hostLightsGiven_ = true;
    if (!lights) return S_OK;
    for (Light_*& light : control_.hostLights_)
        QVReleaseLight(&light);
    control_.hostLights_ = *lights;
    for (Light_* light : control_.hostLights_)
        QVLightAddRef(light);
    // The host's lights replace the objects' own.
    for (Object_* object : control_.hostObjects_)
        if (object) ObjectEnableModelLights(object, FALSE);
    if (control_.m_hWnd) InvalidateRect(control_.m_hWnd, nullptr, TRUE);
    return S_OK;
}

HRESULT HostInterface::SetEngineSwitch(LONG index, BOOL on) {
    return SetEngineGlobalSwitch(index, on);
}

HRESULT HostInterface::ObjectChanged(Object_* object) {
    const HRESULT result = ObjectRefresh(object);
    // The special material is derived from the objects, so it is worked out again after a change,
    // whatever ObjectRefresh answered. The caller gets the refresh's result.
    control_.specialMaterial_ = control_.ComputeSpecialMaterial();
    return result;
}

// The engine's E_FAIL for a record the object does not have is no failure of the host's call.
HRESULT HostInterface::RemoveObjectRecord(Object_* object, LONG recordId) {
    const HRESULT result = ObjectRemovePartRecord(object, static_cast<uint32_t>(recordId));
    control_.specialMaterial_ = control_.ComputeSpecialMaterial();
    return result == E_FAIL ? S_OK : result;
}

HRESULT HostInterface::RenderIntoImage(HostImageTarget* target) {
    // Two ways of reporting: a GDI+ error while reading the image's size goes into target->result
    // with S_OK as the return value, while an empty image or a failed rendering returns E_FAIL.
    if (!target || !target->image) return E_INVALIDARG;
    target->result = 0;
    const UINT width = target->image->GetWidth();
    // Asked right after each getter, since GetLastStatus reports the latest call and resets the
    // status. It also has to come before the test for zero, because a failed getter returns 0 too.
    if (const Gdiplus::Status status = target->image->GetLastStatus(); status != Gdiplus::Ok) {
        target->result = status;
        return S_OK;
    }
    const UINT height = target->image->GetHeight();
    if (const Gdiplus::Status status = target->image->GetLastStatus(); status != Gdiplus::Ok) {
        target->result = status;
        return S_OK;
    }
    if (width == 0 || height == 0) return E_FAIL;
    // The render list is rebuilt so that object changes not yet drawn in the window are in the
    // picture.
    control_.RebuildRenderList();
    const std::unique_ptr<Gdiplus::Bitmap> picture(
        control_.RenderSceneBitmap(static_cast<int>(width), static_cast<int>(height), 1, false));
    if (!picture) return E_FAIL;
    Gdiplus::Graphics graphics(target->image);
    // Source copy replaces the target's pixels, alpha included; the default mode would blend the
    // picture with what the image already holds.
    graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    // The explicit size keeps one picture pixel on one image pixel; without it GDI+ would scale by
    // the two resolutions.
    if (graphics.DrawImage(picture.get(), 0, 0, static_cast<INT>(width), static_cast<INT>(height)) !=
        Gdiplus::Ok)
        return E_FAIL;
    return S_OK;
}

HRESULT HostInterface::RenderToBitmap(Gdiplus::Bitmap** bitmap) {
    if (!bitmap) return E_INVALIDARG;
    *bitmap = nullptr;
    // The picture has the size of the client area, so a control without a window, or with an empty
    // one, has nothing to render. The caller owns the returned bitmap; on failure the pointer is
    // null.
    RECT client{};
    if (!control_.m_hWnd || !GetClientRect(control_.m_hWnd, &client) || client.right <= 0 ||
        client.bottom <= 0)
        return E_FAIL;
    control_.RebuildRenderList();
    *bitmap = control_.RenderSceneBitmap(client.right, client.bottom, 1, false);
    return *bitmap ? S_OK : E_FAIL;
}

HRESULT HostInterface::TextureToBitmap(Texture_* texture, Gdiplus::Bitmap** bitmap) {
    return GetTextureBitmap(texture, bitmap);
}

HRESULT HostInterface::GetEngineValues(LONG* first, LONG* second) {
    return GetEngineGlobalSizes(first, second);
}

HRESULT HostInterface::ForwardMouseWheel(UINT message, WPARAM wParam, LPARAM lParam) {
    // Other messages are ignored with S_OK. The handler's own result is not passed on to the host.
    if (message != WM_MOUSEWHEEL || !control_.m_hWnd) return S_OK;
    LRESULT result = 0;
    control_.OnInputMessage(message, wParam, lParam, false, result);
    return S_OK;
}

HRESULT HostInterface::GetVersion(LONG* major, LONG* minor, LONG* revision, LONG* build) {
    LONG* out[4] = {major, minor, revision, build};
    for (int i = 0; i < 4; ++i)
        if (out[i]) *out[i] = kHostInterfaceVersion[i];
    return S_OK;
}

HRESULT HostInterface::SetObjectsEx(Object_* const* objects, LONG count, BYTE keep, BOOL* done) {
    // With keep set, what the control loaded itself stays beside the host's objects, and the host
    // object records are not applied below. The previous host objects are replaced in both cases.
    if (!keep) control_.UnloadAll();
    control_.ReleaseHostObjects();
    // No objects means the scene is just cleared; done is not written on this path.
    if (count <= 0 || !objects) return S_OK;
    control_.hostObjects_.assign(objects, objects + count);
    // The list holds a reference of its own on each object, so the host may release its own after
    // the call.
    for (Object_* object : control_.hostObjects_)
        QVObjectAddRef(object);
    // One record per host object under the same index; the two lists must stay equally long.
    control_.hostRecords_.assign(static_cast<size_t>(count), CPreviewCtrl::HostObjectRecord{});
    // The old pick refers to the replaced list, where its index may now mean another object or
    // none.
    control_.currentPick_[0] = control_.currentPick_[1] = -1;
    control_.objectsReady_ = true;
    control_.sceneSetUp_ = false;
    if (!keep) control_.ApplyHostObjectRecords();
    control_.specialMaterial_ = control_.ComputeSpecialMaterial();
    if (done) *done = TRUE;
    return S_OK;
}

// The engine's pick answers parts; the flag word's whole-object byte has no counterpart in it.
HRESULT HostInterface::PickAt(const POINT* point, DWORD, PickResult* result) {
    RenderRequest* request = control_.request_;
    // Before there is a picture to pick in, the call succeeds without touching result, so its
    // fields keep what the caller put there. The same holds when PickScene fails.
    if (!point || !result || !request || !request->backBuffer || !request->view) return S_OK;
    BYTE hit = 0;
    int32_t objectIndex = 0, part = 0, face = 0, info = 0;
    float barycentrics[2] = {}, texCoords[2] = {};
    Material_* material = nullptr;
    D3DXVECTOR3 hitPoint(0, 0, 0);
    const HRESULT hr = PickScene(request, static_cast<UINT>(control_.hostObjects_.size()),
                                 control_.hostObjects_.data(), point, 0, &hit, &objectIndex, &part, &face,
                                 barycentrics, texCoords, &material, &info, &hitPoint);
    if (FAILED(hr)) return hr;
    result->hit = hit;
    result->objectIndex = objectIndex;
    result->partIndex = part;
    result->pickValue = face;
    // PickScene returns the material with a reference. It passes to the caller when there is a
    // place for it and is released here otherwise, so it must be released exactly once.
    if (auto* out = static_cast<Material_**>(result->materialOut))
        *out = material;
    else if (material)
        QVReleaseMaterial(&material);
    // textureOut has to point at two floats, the texture coordinates of the hit.
    if (auto* out = static_cast<float*>(result->textureOut)) out[0] = texCoords[0], out[1] = texCoords[1];
    if (result->twoResults) result->twoResults[0] = info, result->twoResults[1] = 0;
    result->object = nullptr;
    if (hit) {
        // The point and the object are filled in only for a hit. The object comes from the
        // control's list without a new reference; a caller that keeps it must add one.
        std::memcpy(result->point, &hitPoint, sizeof result->point);
        if (objectIndex >= 0 && static_cast<size_t>(objectIndex) < control_.hostObjects_.size())
            result->object = control_.hostObjects_[static_cast<size_t>(objectIndex)];
    }
    return S_OK;
}

// The shadow calculation itself belongs to the shadow work; here the plane and the flags that
// drive it are kept.
HRESULT HostInterface::SetShadowPlane(const D3DXVECTOR4* plane) {
    // Existing shadows go even when plane is null; the vectors stored earlier then stay in force.
    // A non-null plane must point at two vectors, as both are copied.
    control_.RemoveShadows();
    if (control_.autoShadowUpdate_) control_.shadowsDirty_ = control_.savedShadowsDirty_;
    if (plane) control_.shadowPlane_[0] = plane[0], control_.shadowPlane_[1] = plane[1];
    return S_OK;
}

HRESULT HostInterface::RefreshScene() {
    control_.specialMaterial_ = control_.ComputeSpecialMaterial();
    control_.CalculateShadows(true);
    return S_OK;
}

HRESULT HostInterface::SetShadowUpdateFlags(BYTE automatic, BYTE second) {
    control_.autoShadowUpdate_ = automatic != 0;
    control_.secondShadowFlag_ = second != 0;
    return S_OK;
}

HRESULT HostInterface::SetBackground(const HostBackground* background) {
    // Loading the textures below needs a running engine, and a host may set the background before
    // anything else has started it.
    if (!control_.engineUser_) control_.EnsureEngineStarted(false);
    // The old background goes first, so null simply removes it.
    control_.ResetBackground();
    if (!background) return S_OK;
    control_.background_ = *background;
    // The copied texture pointer belongs to the host's description. The control loads its own
    // textures from the names instead and must not keep the host's array.
    control_.background_.desc.textures = nullptr;
    control_.background_.desc.textureCount = 0;
    for (const std::string& name : background->textureNames) {
        if (name.empty()) continue;
        Texture_* texture = nullptr;
        // A texture that cannot be loaded is left out and the others are still used, so
        // textureCount may be smaller than the number of names.
        if (SUCCEEDED(LoadTexture(name.c_str(), nullptr, &texture)) && texture)
            control_.backgroundTextures_.push_back(texture);
    }
    if (!control_.backgroundTextures_.empty()) {
        // Taken after the loop, because push_back can move the vector's storage. A later change to
        // backgroundTextures_ needs this pointer and the count set again.
        control_.background_.desc.textures = control_.backgroundTextures_.data();
        control_.background_.desc.textureCount = static_cast<uint32_t>(control_.backgroundTextures_.size());
    }
    // Overrides the mode copied from the host's description.
    control_.background_.mode = kHostBackgroundMode;
    return S_OK;
}

HRESULT HostInterface::GetBackground(HostBackground* background) {
    // The copy's texture pointer still refers to the control's own array, so it is good only until
    // the background is set or reset again.
    if (background) *background = control_.background_;
    return S_OK;
}

HRESULT HostInterface::ActivateControl() {
    if (!control_.UIActive())
        control_.DoVerb(OLEIVERB_UIACTIVATE, nullptr, nullptr, 0, nullptr, nullptr);
    else if (HWND window = control_.m_hWnd) {
        HWND focus = GetFocus();
        // Focus already inside the control, on the window or one of its children, stays where it
        // is; taking it would interrupt input in a child window.
        if (focus != window && !IsChild(window, focus)) SetFocus(window);
    }
    return S_OK;
}

HRESULT HostInterface::GetPredefinedViewings(const HostViewing** first, LONG* count) {
    if (!count) return E_FAIL;
    *count = static_cast<LONG>(control_.viewings_.size());
    // Points into the control's own list, so it is valid only until SetPredefinedViewings changes
    // that list. An empty list gives null and a count of 0.
    if (first) *first = control_.viewings_.empty() ? nullptr : control_.viewings_.data();
    return S_OK;
}

HRESULT HostInterface::SetPredefinedViewings(const std::vector<HostViewing>* viewings) {
    if (viewings)
        control_.viewings_ = *viewings;
    else
        control_.viewings_.clear();
    return S_OK;
}

HRESULT HostInterface::GetRenderRequest(RenderRequest** request) {
    if (!request) return E_INVALIDARG;
    // The request is returned with the pending view applied. It stays the control's and may be
    // null even though the call returns S_OK.
    control_.ApplyViewToEngine();
    *request = control_.request_;
    return S_OK;
}

HRESULT HostInterface::GetViewVectors(HostViewVectors* vectors) {
    if (!vectors) return E_INVALIDARG;
    // A view the host set or synchronised is reported straight from view_, without another pass
    // through the engine.
    if (!control_.viewSetByHost_) control_.ApplyViewToEngine();
    const ViewDescription& view = control_.view_;
    *vectors = HostViewVectors{};
    std::memcpy(vectors->eye, &view.camera, sizeof vectors->eye);
    std::memcpy(vectors->target, &view.target, sizeof vectors->target);
    std::memcpy(vectors->up, &view.up, sizeof vectors->up);
    // Every extents entry gets the same left, right, top and bottom, in that order; SetViewVectors
    // reads back only entry 0.
    for (auto& extents : vectors->extents) {
        extents[0] = view.left, extents[1] = view.right;
        extents[2] = view.top, extents[3] = view.bottom;
    }
    return S_OK;
}

HRESULT HostInterface::SetViewVectors(const HostViewVectors* vectors) {
    if (!vectors) return E_INVALIDARG;
    ViewDescription& view = control_.view_;
    std::memcpy(&view.camera, vectors->eye, sizeof vectors->eye);
    std::memcpy(&view.target, vectors->target, sizeof vectors->target);
    std::memcpy(&view.up, vectors->up, sizeof vectors->up);
    view.left = vectors->extents[0][0], view.right = vectors->extents[0][1];
    view.top = vectors->extents[0][2], view.bottom = vectors->extents[0][3];
    // Without an engine view the values just wait in view_, and viewSetByHost_ is not touched.
    if (control_.engineView_) {
        // Marks view_ as newer than the engine's view, so it has to be set before the apply call.
        control_.viewChanged_ = true;
        control_.ApplyViewToEngine();
        control_.viewSetByHost_ = true;
        if (control_.m_hWnd) InvalidateRect(control_.m_hWnd, nullptr, TRUE);
    }
    return S_OK;
}

HRESULT HostInterface::SyncViewFromEngine() {
    // The opposite direction to SetViewVectors: the engine's view overwrites view_. With no engine
    // view, or one that cannot be read, view_ stays as it is and the call still succeeds.
    if (!control_.engineView_) return S_OK;
    ViewDesc desc{};
    if (FAILED(GetViewDesc(control_.engineView_, &desc))) return S_OK;
    ViewDescription& view = control_.view_;
    view.camera = desc.eye, view.target = desc.target, view.up = desc.up;
    view.left = desc.extents.left, view.right = desc.extents.right;
    view.top = desc.extents.top, view.bottom = desc.extents.bottom;
    // Both sides now agree, so nothing is pending; a leftover mark would count the values just
    // read as a new change.
    control_.viewChanged_ = false;
    control_.viewSetByHost_ = true;
    if (control_.m_hWnd) InvalidateRect(control_.m_hWnd, nullptr, TRUE);
    return S_OK;
}

HRESULT HostInterface::ReleaseTexture(Texture_* texture) {
    // Clears only the parameter's copy of the pointer; the host's own variable keeps its old value
    // and must not be used for this reference again.
    return QVReleaseTexture(&texture);
}

HRESULT HostInterface::SetOverlays(const std::vector<HostOverlay>* overlays) {
    control_.overlays_.clear();
    // The new list replaces the old one entirely; null or an empty list leaves no overlays.
    if (overlays) control_.overlays_ = *overlays;
    return S_OK;
}

HRESULT HostInterface::GetOverlayRect(LONG index, HostOverlayRect* rect) {
    if (index < 0 || static_cast<size_t>(index) >= control_.overlays_.size() || !rect) return E_FAIL;
    // The layout is run first so that the rectangle read below is current. An overlay without an
    // output leaves *rect unchanged, and the call still returns S_OK.
    control_.LayoutOverlays(0, 0, 0);
    if (const HostOverlayRect* output = control_.overlays_[static_cast<size_t>(index)].output)
        *rect = *output;
    return S_OK;
}

HRESULT HostInterface::HasLightSets(BYTE* has) {
    // Counts the sets, not the lights: a list holding one empty set still answers 1.
    if (has) *has = control_.lightSets_.empty() ? 0 : 1;
    return S_OK;
}

HRESULT HostInterface::GetEngineStartError(const char** text) {
    // The error text comes from a start attempt, so one is made here if the control does not use
    // the engine yet, except when Direct3D is switched off for it.
    if (!control_.engineUser_ && !control_.noDirect3D_) control_.EnsureEngineStarted(true);
    // Points into a string shared through Globals(); the host must copy the text if it wants to
    // keep it, as a later change can invalidate the pointer.
    if (text) *text = Globals().engineError.c_str();
    return S_OK;
}

HRESULT HostInterface::SetHostValue(LONG value) {
    control_.hostValue_ = value;
    return S_OK;
}

HRESULT HostInterface::SetTextureFallbackBase(const char* base) {
    // A std::string must not be assigned a null pointer, so null is turned into an empty base.
    control_.textureFallbackBase_ = base ? base : "";
    return S_OK;
}

} // namespace player
