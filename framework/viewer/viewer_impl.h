// The viewer's implementation class: scenes, camera and the window it draws into.
#pragma once

#include "framework/viewer/viewer.h"

#include "engine/render/back_buffer.h"
#include "framework/viewer/light_buffer_driver.h"

#include <memory>

#include <vector>

// The timers of the viewer window.
constexpr UINT_PTR kRedrawTimer = 1125;
// Ticks every 20 ms while a left press walks in navigation kind 2; OnLButtonDown starts it and
// OnLButtonUp stops it.
constexpr UINT_PTR kWalkTimer = 1126;

// One object is both the viewer and the user that its light-buffer driver calls back. Input
// handlers change the camera of current_ and mark its view dirty; the view is rebuilt later by
// BuildView, so code that needs current matrices must call that first.
class qorn3DViewerImpl : public qorn3DViewer, public qornvis::IQVLightBufsUser {
public:
    qorn3DViewerImpl();
    ~qorn3DViewerImpl() override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    int Destroy() override;
    bool AddObjectList(IqornVector<Object_*>* list, const D3DXMATRIX* transform) override;
    bool AddObjects(Object_* const* objects, int count, const D3DXMATRIX* transform) override;
    bool RemoveAllObjects() override;
    bool RemoveObjects(Object_* const* objects, int count) override;
    bool AddLights(Light_* const* lights, int count) override;
    bool RemoveLights(Light_* const* lights, int count) override;
    bool RemoveAllLights() override;
    bool SetLightScale(float scale) override;
    bool LoadFile(const char* path, const D3DXMATRIX* transform) override;
    void SetSearchPaths(const char* models, const char* objects, const char* textures, int flag) override;
    void SetAnimationSpeed(float speed) override;
    void SetAnimationPeriod(float seconds) override;
    float GetAnimationSpeed() override;
    float GetAnimationPeriod() override;
    void SetSceneFlag(bool flag) override;
    void SetMouseSink(Q3DVMouseEventSink* sink) override;
    void SetMessageHook(Q3DVMessageHook* hook) override;
    void SetViewListener(Q3DVViewListener* listener) override;
    void SetDataListener(Q3DVDataListener* listener) override;
    void SetTextureDetail(float detail) override;
    void AddTextureMemory(int* total) override;
    void SetMaterialOnAll(Material_** material) override;
    Object_* GetObject(int index) override;
    bool GetObjects(IqornVector<Object_*>* list) override;
    int GetObjectCount() override;
    void AddAcceptedFormats(const GUID* const* formats) override;
    bool HasAcceptedFormats() override;
    bool SetMirrorsAndTiling(bool mirrors, bool tiling) override;
    bool Pick(int x, int y, ViewerPickInfo* info) override;
    void CreateScene(ViewerScene** scene, int32_t id) override;
    ViewerScene* AddSceneRef(ViewerScene* scene) override;
    void AttachScene(ViewerScene* scene) override;
    void ReleaseScene(ViewerScene** scene) override;
    void SelectSceneById(int32_t id) override;
    void SelectScene(ViewerScene* scene) override;
    void DestroyScene(ViewerScene* scene) override;
    bool SaveObjects(ViewerScene* scene, const char* path) override;
    bool SavePicture(ViewerScene* scene, const char* path, int width, int height, const char* mimeType,
                     int quality, const qornvis::SceneProgressCallback* progress) override;
    bool RenderToBitmap(ViewerScene* scene, Gdiplus::Image* bitmap, int quality,
                        const qornvis::SceneProgressCallback* progress) override;
    bool GetFrustumSize(float* width, float* height) override;
    bool GetViewProjection(D3DXMATRIX* matrix) override;
    void SetCamera(const D3DXVECTOR3* eye, const D3DXVECTOR3* target, const D3DXVECTOR3* up,
                   bool unitTarget) override;
    void GetCamera(D3DXVECTOR3* eye, D3DXVECTOR3* target, D3DXVECTOR3* up) override;
    void SetSpeeds(float a, float b) override;
    void GetSpeeds(float* a, float* b) override;
    void RedrawNow() override;
    void BeginAnimation() override;
    void EndAnimation() override;
    void SetOneShotRedraw(bool on) override;
    void SetRenderFlags(uint32_t flags) override;
    void GetRenderFlags(uint32_t* flags) override;
    // Kind 0 ends a drag and gives back the capture, 1 starts an orbit drag, 2 prepares walking.
    // Mode 0 keeps the mode set before.
    void SetNavigation(int32_t kind, int32_t mode, bool capture) override;
    void GetNavigation(int32_t* kind, int32_t* mode) override;
    void SetScale(float scale) override;
    void GetScale(float* scale) override;
    void SetSpin(float x, float y, bool allowed) override;
    void GetSpin(float* x, float* y, bool* allowed) override;
    void EnableDrawing(bool on) override;
    void FitView() override;
    void SetExcludedObjects(std::vector<Object_*> objects) override;
    void SetAutoFit(bool on) override;
    void SetLightBuffers(bool on) override;
    void SetBackground(bool set, const TextureGroupDesc* desc) override;
    void UseParentBackground() override;
    void GetView(View_** view) override;
    bool HasUserNavigated() override;
    void ClearUserNavigated() override;
    void SetExtendedNavigation(bool on) override;
    // Returns the stored opposite flag: true means that releases no longer throw the scene into a
    // spin.
    bool SetSpinOnRelease(bool on) override;
    void SetFog(FogSettings* fog) override;
    void GetFog(FogSettings** fog) override;
    void GetFrameStats(int* frames, int* milliseconds) override;
    void RepaintKeepView() override;
    void GetNearFar(float* nearPlane, float* farPlane) override;
    CWnd* GetWindow() override;
    void SetWindowRect(const RECT& rect, BOOL repaint) override;
    void Invalidate(BOOL erase) override;
    // Returns 1 in every case, also when there is no current scene.
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;
    int Initialize() override;
    LRESULT OnUpdateData(WPARAM wParam, LPARAM lParam) override;
    void TrackCursor(POINT point) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnMButtonDown(UINT flags, POINT point) override;
    void OnRButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnMButtonUp(UINT flags, POINT point) override;
    void OnRButtonUp(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnSysKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnSysKeyUp(UINT key, UINT repeat, UINT flags) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
    LRESULT OnPrintClient(HDC dc) override;
    void OnSize(UINT type, int width, int height) override;
    void OnWindowPosChanged(WINDOWPOS* position) override;
    void Draw(CDC* dc) override;

    // The light-buffer user: the driver lights the current scene's objects with the frame's lights.
    bool WantsLightBuffers() override;
    void GetObjects(qornvis::ObjectWrapperVector* objects) override;
    void GetLights(RenderRequest* request, std::vector<qornvis::qvhLightWrapper>* lights) override;
    bool PrepareRequest(RenderRequest* request) override;
    void GetOptions(LightBufOptions* options) override;
    void OnFailed() override;
    bool OnProgress(float progress) override;
    void OnBegin() override;
    void OnEnd() override;
    using qorn3DViewer::GetObjects;
    // The viewer keeps ownership; the pointer must not be deleted or kept beyond the viewer's
    // life.
    LightBufferDriver* LightBuffers() const { return lightBufferDriver_.get(); }
    // The last picture UseParentBackground took, 0xAARRGGBB (empty before the first).
    const std::vector<uint32_t>& ParentPicture() const { return parentPicture_; }

    // The state tests and later layers read.
    ViewerScene* CurrentScene() const { return current_; }
    const std::vector<ViewerScene*>& Scenes() const { return scenes_; }
    bool IsInitialized() const { return initialized_ != 0; }
    bool BackBufferAllowed() const { return backBufferAllowed_ != 0; }
    bool WasHidden() const { return wasHidden_ != 0; }
    // The size of the last frame's light rig and whether that frame asked for the headlight.
    size_t LastRigSize() const { return lastRigSize_; }
    bool LastHeadlight() const { return lastHeadlight_ != 0; }
    int32_t FramesDrawn() const { return frames_; }

    // The box of the current scene's objects, optionally without the excluded ones; minimum
    // (1, 1, 1) and maximum (-1, -1, -1) when no object contributes.
    void SceneBox(bool withExclusions, D3DXVECTOR3* minimum, D3DXVECTOR3* maximum) const;
    // Rebuilds the current scene's view when it is missing or dirty.
    void BuildView();
    // Navigation state.
    bool Walking() const { return walking_ != 0; }
    bool CaptureHeld() const { return captureHeld_ != 0; }
    int32_t DragKind() const { return dragKind_; }

private:
    void OnDestroyWindow();
    void AddToScene(Object_* const* objects, int count, const D3DXMATRIX* transform, bool fit);
    bool CanDraw();
    // Fills the request for a draw, pick or bitmap; false when the viewer cannot draw now.
    bool PrepareRequest();
    void OnRedrawTimer();
    // Releases the previous rig, then creates the new one, so light pointers from an earlier frame
    // must not be kept. A light that cannot be created is left out, so the rig can be smaller than
    // planned. With a box diagonal of 10, the rig directions are scaled by 10 from the origin, or
    // by 100 from the box centre when light buffers are on. Needs a current scene.
    void BuildLightRig();
    // Also empties the list, so a second call finds nothing to release.
    void ReleaseGeneratedLights();
    void AfterFrame();
    bool RecreateBackBuffer();
    void ReleaseObject(Object_* object);
    void NoteHidden();
    void CentreOnBox(bool withExclusions);
    void DestroySceneRecord(ViewerScene* scene);
    void RebuildBackground();
    // True when the message was an input message and its handler ran. The result is set to 0 in
    // either case, and only the wheel handler's return value replaces it.
    bool HandleInput(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Camera primitives of the navigation.
    void Orbit(D3DXVECTOR3 centre, float a, float b);
    // Moves along the view direction flattened to the XY plane, so the camera keeps its height
    // however steeply it looks up or down.
    void Forward(float step);
    void Strafe(float step); // positive: to the left
    // Moves eye and target by the same offset, which keeps the viewing direction and distance.
    void Translate(const D3DXVECTOR3& v);
    // Takes pixel offsets as previous minus current cursor position, and relies on grabbed_ from
    // the last left press.
    void Pan(int dx, int dy);
    // Reads dragStart_, dragged_ and the accumulated offset, so it must run before another drag
    // resets them.
    void SpinThrow();
    void OnWalkTimer();
    // The result is always true; whether something was hit is in info. The caller must release
    // info's material, which AskSink does after the sink's call.
    bool PickForSink(ViewerPickInfo* info);
    // A middle or right press; true when the sink left it to the navigation.
    bool OtherButtonDown(uint32_t bit, bool (Q3DVMouseEventSink::*call)(POINT, ViewerPickInfo*));
    // Defined in viewer_navigation.cpp, so it can only be instantiated there.
    template <class Call> bool OtherButtonUp(uint32_t bit, Call call);
    // The walk speed: the box diagonal times the scene's speed factor / 10; the rotation centre
    // becomes the box centre.
    float WalkSpeed();

    // Can be null: the mouse and key handlers test it first, but the camera primitives use it
    // untested.
    ViewerScene* current_ = nullptr;
    std::vector<ViewerScene*> scenes_;
    BYTE redrawTimerRunning_ = 0;
    int32_t animationNesting_ = 0;
    BYTE backBufferValid_ = 0;
    BackBuffer_* backBuffer_ = nullptr;
    BYTE backBufferAllowed_ = 1;
    BYTE initialized_ = 0;
    uint32_t renderFlags_ = 0;
    // 0 idle, 1 orbit drag, 2 walk. A left release turns 1 back into 0 but leaves 2, so the next
    // left press walks again.
    int32_t navigationKind_ = 0;
    // Bit 1 makes a left drag without Shift turn the view about the eye instead of the rotation
    // centre.
    int32_t navigationMode_ = 0;
    BYTE walkTimerStarted_ = 0;
    // Enables panning with Shift and the left button and the dolly of the right button, and
    // reverses the direction of orbiting.
    BYTE extendedNavigation_ = 1;
    // Stops the throw after a quick drag and also the return of a remembered spin after a handled
    // click.
    BYTE noSpinOnRelease_ = 0;
    BYTE oneShotRedraw_ = 1;
    // When empty, LoadFile gives up on a path that LoadModel does not accept.
    std::vector<GUID> acceptedFormats_;
    // Left out of the box that sets the rotation centre and walk speed, and not zoomed to by the
    // wheel.
    std::vector<Object_*> excluded_;
    BYTE lightScaleSet_ = 0;
    BYTE wasHidden_ = 0;
    float lightScale_ = 1.0f;
    BYTE tiling_ = 0;
    BYTE mirrors_ = 0;
    // Set by a real drag, the wheel and the arrow keys.
    BYTE userNavigated_ = 0;
    BYTE drawingEnabled_ = 0;
    int32_t frames_ = 0;
    DWORD frameStart_ = 0;
    // Tick count of the last successful LoadFile.
    DWORD animationBase_ = 0;
    RECT lastWindowRect_{};
    RenderRequest request_{};
    std::vector<Light_*> generatedLights_; // the rig of the frame being drawn
    size_t lastRigSize_ = 0;
    BYTE lastHeadlight_ = 0;

    // Navigation.
    int32_t dragKind_ = 0; // 0 none, 1 walk, 2 orbit drag
    DWORD walkStart_ = 0;
    // Tick count at which the orbit drag began; a release within 500 ms of it can throw the scene.
    DWORD dragStart_ = 0;
    // In pixels, tested in both directions; the accumulated offset must exceed one of them before
    // a press counts as a drag.
    int dragThresholdX_ = 0, dragThresholdY_ = 0;
    // Worked out afresh on each drag move, so a drag that returns to its start counts as a click
    // again. The sink's OnLButtonUp and OnRButtonUp get a pointer to it and may change it.
    BYTE dragged_ = 0;
    // Set only for the capture that SetNavigation takes; the arrow keys take theirs without it.
    BYTE captureHeld_ = 0;
    // Sums of previous minus current position, so a drag to the right makes X negative. Kept after
    // the drag ends, for SpinThrow.
    int32_t accumulatedX_ = 0, accumulatedY_ = 0;
    DWORD lastFrameTime_ = 0;
    // Screen coordinates in the mouse handlers, client coordinates in OnKeyDown. While walking,
    // previousCursor_ stays at the start position and serves as the zero point for steering.
    POINT cursor_{}, previousCursor_{};
    // The world point picked at the left press, or the origin when nothing was hit. Pan measures
    // at its depth.
    D3DXVECTOR3 grabbed_{0, 0, 0};
    // Set while a left press or the arrow keys walk; new presses and mouse moves are then ignored.
    BYTE walking_ = 0;
    uint32_t buttons_ = 0; // 1 left, 2 middle, 4 right
    std::vector<uint32_t> parentPicture_;
    std::unique_ptr<LightBufferDriver> lightBufferDriver_ = std::make_unique<LightBufferDriver>();
};
