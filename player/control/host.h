// The control's side of IWQ5PlayerPrivate4: a tear-off of CPreviewCtrl that shares its identity,
// so a host that asks either interface reaches the same object.
#pragma once

#include "player/control/private.h"

namespace player {

class CPreviewCtrl;

// Holds no state but the reference to the control, so whatever a host sets through it has to live
// elsewhere. The methods are overrides, so their vtable slots come from IWQ5PlayerPrivate4 and not
// from the order written here.
class HostInterface final : public IWQ5PlayerPrivate4 {
public:
    // Binds the reference without taking a count, so the control must outlive this object.
    explicit HostInterface(CPreviewCtrl& control) : control_(control) {}

    // COM's identity rule applies across both objects: a request for IUnknown must yield the same
    // pointer here as on the control.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE AttachHostEngine(AllGlobals_* globals, LONG layout1, LONG layout2, LONG layout3,
                                               LONG layout4, LONG layout5) override;
    HRESULT STDMETHODCALLTYPE ReleaseScene() override;
    // `done` points to a four-byte BOOL; the address of a one-byte bool is too small for it.
    HRESULT STDMETHODCALLTYPE SetObjects(Object_* const* objects, LONG count, BOOL* done) override;
    // Reports success without reading its arguments or writing through the pointer, so a caller's
    // buffer keeps its old contents.
    HRESULT STDMETHODCALLTYPE Reserved6(LONG, LONG, LONG, void*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Reserved7(void*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Invalidate() override;
    HRESULT STDMETHODCALLTYPE SetEventSink(IWQ5PlayerPrivate4Events* sink) override;
    HRESULT STDMETHODCALLTYPE SetMouseHook(IWQ5PlayerMouseHook* hook) override;
    HRESULT STDMETHODCALLTYPE SetMouseCapture(BOOL capture) override;
    HRESULT STDMETHODCALLTYPE GetViewProjection(D3DXMATRIX* matrix) override;
    HRESULT STDMETHODCALLTYPE ScreenToViewport(LONG x, LONG y, float* viewport) override;
    // A std::vector crosses the interface here, so host and control must be built with the same
    // library layout, including its debug settings. The other vector parameters below carry the
    // same condition.
    HRESULT STDMETHODCALLTYPE SetLightSets(const std::vector<std::vector<Light_*>>* sets) override;
    HRESULT STDMETHODCALLTYPE SetHostLights(const std::vector<Light_*>* lights) override;
    HRESULT STDMETHODCALLTYPE PickAt(const POINT* point, DWORD flags, PickResult* result) override;
    HRESULT STDMETHODCALLTYPE SetEngineSwitch(LONG index, BOOL on) override;
    HRESULT STDMETHODCALLTYPE SetShadowPlane(const D3DXVECTOR4* plane) override;
    HRESULT STDMETHODCALLTYPE RefreshScene() override;
    HRESULT STDMETHODCALLTYPE GetVersion(LONG* major, LONG* minor, LONG* revision, LONG* build) override;
    HRESULT STDMETHODCALLTYPE ObjectChanged(Object_* object) override;
    HRESULT STDMETHODCALLTYPE RemoveObjectRecord(Object_* object, LONG recordId) override;
    HRESULT STDMETHODCALLTYPE SetObjectsEx(Object_* const* objects, LONG count, BYTE keep,
                                           BOOL* done) override;
    HRESULT STDMETHODCALLTYPE SetBackground(const HostBackground* background) override;
    HRESULT STDMETHODCALLTYPE GetBackground(HostBackground* background) override;
    HRESULT STDMETHODCALLTYPE SetRenderHook(IWQ5PlayerRenderHook* hook) override;
    HRESULT STDMETHODCALLTYPE GetRenderRequest(RenderRequest** request) override;
    HRESULT STDMETHODCALLTYPE SyncViewFromEngine() override;
    HRESULT STDMETHODCALLTYPE RenderIntoImage(HostImageTarget* target) override;
    HRESULT STDMETHODCALLTYPE ActivateControl() override;
    HRESULT STDMETHODCALLTYPE GetViewVectors(HostViewVectors* vectors) override;
    HRESULT STDMETHODCALLTYPE SetViewVectors(const HostViewVectors* vectors) override;
    HRESULT STDMETHODCALLTYPE GetPredefinedViewings(const HostViewing** first, LONG* count) override;
    HRESULT STDMETHODCALLTYPE SetPredefinedViewings(const std::vector<HostViewing>* viewings) override;
    HRESULT STDMETHODCALLTYPE SetOverlays(const std::vector<HostOverlay>* overlays) override;
    HRESULT STDMETHODCALLTYPE GetOverlayRect(LONG index, HostOverlayRect* rect) override;
    HRESULT STDMETHODCALLTYPE SetShadowUpdateFlags(BYTE automatic, BYTE second) override;
    // The answer is one byte wide: a host that passes part of a wider variable must clear the rest
    // first.
    HRESULT STDMETHODCALLTYPE HasLightSets(BYTE* has) override;
    HRESULT STDMETHODCALLTYPE GetEngineStartError(const char** text) override;
    HRESULT STDMETHODCALLTYPE SetInputHook(IWQ5PlayerInputHook* hook) override;
    // Gdiplus::Bitmap allocates and frees through GDI+ itself, so a bitmap made in one module can
    // be deleted in another while GDI+ is running.
    HRESULT STDMETHODCALLTYPE RenderToBitmap(Gdiplus::Bitmap** bitmap) override;
    HRESULT STDMETHODCALLTYPE ReleaseTexture(Texture_* texture) override;
    HRESULT STDMETHODCALLTYPE TextureToBitmap(Texture_* texture, Gdiplus::Bitmap** bitmap) override;
    HRESULT STDMETHODCALLTYPE ShowToolTip() override;
    HRESULT STDMETHODCALLTYPE SetHostValue(LONG value) override;
    HRESULT STDMETHODCALLTYPE GetEngineValues(LONG* first, LONG* second) override;
    // In a wheel message the high word of wParam is the signed delta, and lParam holds screen
    // coordinates, not client ones as in other mouse messages.
    HRESULT STDMETHODCALLTYPE ForwardMouseWheel(UINT message, WPARAM wParam, LPARAM lParam) override;
    HRESULT STDMETHODCALLTYPE SetTextureFallbackBase(const char* base) override;

private:
    CPreviewCtrl& control_;
};

} // namespace player
