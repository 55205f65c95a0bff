// The built-in 3D viewer: a window that shows scenes of engine objects and lights through a
// camera. Other code sees only qorn3DViewer and calls its operations by slot, so their order is
// part of the interface: never reorder, insert or remove one.
#pragma once

#include "api/sessions/dll_handles.h"
#include "api/wrappers/scene_to_bitmap.h"
#include "engine/render/render_request.h"
#include "engine/render/texture_group.h"
#include "engine/scene/light.h"
#include "engine/scene/object.h"
#include "engine/scene/qorn_vector.h"
#include "engine/scene/view.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/mfc/wnd.h"

#include <vector>

struct ViewerPickInfo;

// Host callbacks of a scene: not owned by the viewer. Each gets the viewer's cursor position
// (screen coordinates) and a pick at it, and answers whether it handled the event; the button-up
// calls also get the viewer's dragged flag.
class Q3DVMouseEventSink {
public:
    virtual bool OnMouseMove(POINT cursor, ViewerPickInfo* pick) = 0;
    virtual bool OnTrackCursor(POINT cursor, ViewerPickInfo* pick) = 0;
    virtual bool OnLButtonDown(POINT cursor, ViewerPickInfo* pick) = 0;
    virtual bool OnLButtonUp(POINT cursor, ViewerPickInfo* pick, BYTE* dragged) = 0;
    virtual bool OnRButtonDown(POINT cursor, ViewerPickInfo* pick) = 0;
    virtual bool OnRButtonUp(POINT cursor, ViewerPickInfo* pick, BYTE* dragged) = 0;
    virtual bool OnMButtonDown(POINT cursor, ViewerPickInfo* pick) = 0;
    virtual bool OnMButtonUp(POINT cursor, ViewerPickInfo* pick) = 0;

protected:
    ~Q3DVMouseEventSink() = default;
};

class Q3DVViewListener {
public:
    virtual void OnViewChanged() = 0; // after the view was rebuilt
    virtual void OnShown() = 0;       // the window became visible again

protected:
    ~Q3DVViewListener() = default;
};

class Q3DVMessageHook {
public:
    // True when the hook consumed the message; *result is then the message's result.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;

protected:
    ~Q3DVMessageHook() = default;
};

namespace qornvis {
class qppPartList;
}
class Q3DVDataListener {
public:
    virtual void OnData(const BYTE* data) = 0;                // payload of a type-280 record
    virtual void OnPartList(qornvis::qppPartList* entry) = 0; // built from a type-275 record

protected:
    ~Q3DVDataListener() = default;
};

struct ViewerCamera {
    D3DXVECTOR3 eye{0, 0, 0};
    D3DXVECTOR3 target{0, 0, 0};
    D3DXVECTOR3 up{0, 0, 0};
    float nearPlane = 0;
    float farPlane = 0;
    float width = 0;  // horizontal frustum extent
    float height = 0; // vertical frustum extent
};

struct ViewerScene {
    int32_t id = 0;
    int32_t refCount = 1;
    float speedA = 0, speedB = 0;                     // SetSpeeds
    float speedAThousandth = 0, speedBThousandth = 0; // the walk uses the second as its factor
    float scale = 1.0f;                               // multiplies both frustum extents
    float animationSpeed = 1.0f;
    uint32_t animationPeriodMs = 60000;
    BYTE sceneFlag = 1;
    float spinX = 0, spinY = 0;
    float rememberedSpinX = 0, rememberedSpinY = 0;
    BYTE spinAllowed = 1;
    View_* view = nullptr;
    BYTE viewExists = 0;
    BYTE viewDirty = 0;
    std::vector<Object_*> objects;  // one reference per entry
    std::vector<Light_*> lights;    // one reference per entry
    ViewerCamera* camera = nullptr; // owned
    BYTE projectionKind = 0;
    D3DXVECTOR3 rotationCentre{0, 0, 0};
    FogSettings* fog = nullptr; // one reference
    BYTE stillChanging = 0;
    BYTE animatedTiling = 0;
    BYTE autoFit = 0;
    BYTE fitPending = 0;
    BYTE useGeneratedLights = 0;
    Q3DVMouseEventSink* mouseSink = nullptr;
    Q3DVViewListener* viewListener = nullptr;
    Q3DVMessageHook* messageHook = nullptr;
    Q3DVDataListener* dataListener = nullptr;
    BYTE drawable = 0;
    BYTE lightBuffersOn = 0;
    TextureGroupDesc background{};            // SetBackground's, or the parent's picture
    BYTE backgroundSet = 0;                   // draw the description above
    BYTE backgroundFromParent = 0;            // UseParentBackground: taken again on moves
    BYTE backgroundCreated = 0;               // the object below reflects the settings
    TextureGroup* backgroundObject = nullptr; // one reference
};

struct ViewerPickInfo {
    BYTE hit = 0;
    int32_t objectIndex = -1;
    D3DXVECTOR3 position{0, 0, 0};
    Material_* material = nullptr; // one reference, released by the caller
    Object_* object = nullptr;     // taken from the object list, no reference
};

// The abstract viewer: a CWnd with operations only.
class qorn3DViewer : public CWnd {
public:
    virtual int Destroy() = 0;                                                                // 1
    virtual bool AddObjectList(IqornVector<Object_*>* list, const D3DXMATRIX* transform) = 0; // 2
    virtual bool AddObjects(Object_* const* objects, int count, const D3DXMATRIX* transform) = 0;
    virtual bool RemoveAllObjects() = 0;
    virtual bool RemoveObjects(Object_* const* objects, int count) = 0; // 5
    virtual bool AddLights(Light_* const* lights, int count) = 0;
    virtual bool RemoveLights(Light_* const* lights, int count) = 0;
    virtual bool RemoveAllLights() = 0;
    virtual bool SetLightScale(float scale) = 0;
    virtual bool LoadFile(const char* path, const D3DXMATRIX* transform) = 0; // 10
    virtual void SetSearchPaths(const char* models, const char* objects, const char* textures, int flag) = 0;
    virtual void SetAnimationSpeed(float speed) = 0;
    virtual void SetAnimationPeriod(float seconds) = 0;
    virtual float GetAnimationSpeed() = 0;
    virtual float GetAnimationPeriod() = 0; // 15
    virtual void SetSceneFlag(bool flag) = 0;
    virtual void SetMouseSink(Q3DVMouseEventSink* sink) = 0;
    virtual void SetMessageHook(Q3DVMessageHook* hook) = 0;
    virtual void SetViewListener(Q3DVViewListener* listener) = 0;
    virtual void SetDataListener(Q3DVDataListener* listener) = 0; // 20
    virtual void SetTextureDetail(float detail) = 0;
    virtual void AddTextureMemory(int* total) = 0;
    virtual void SetMaterialOnAll(Material_** material) = 0;
    virtual Object_* GetObject(int index) = 0;
    virtual bool GetObjects(IqornVector<Object_*>* list) = 0; // 25
    virtual int GetObjectCount() = 0;
    virtual void AddAcceptedFormats(const GUID* const* formats) = 0;
    virtual bool HasAcceptedFormats() = 0;
    virtual bool SetMirrorsAndTiling(bool mirrors, bool tiling) = 0;
    virtual bool Pick(int x, int y, ViewerPickInfo* info) = 0; // 30
    virtual void CreateScene(ViewerScene** scene, int32_t id) = 0;
    virtual ViewerScene* AddSceneRef(ViewerScene* scene) = 0;
    virtual void AttachScene(ViewerScene* scene) = 0;
    virtual void ReleaseScene(ViewerScene** scene) = 0;
    virtual void SelectSceneById(int32_t id) = 0; // 35
    virtual void SelectScene(ViewerScene* scene) = 0;
    virtual void DestroyScene(ViewerScene* scene) = 0;
    virtual bool SaveObjects(ViewerScene* scene, const char* path) = 0;
    virtual bool SavePicture(ViewerScene* scene, const char* path, int width, int height,
                             const char* mimeType, int quality,
                             const qornvis::SceneProgressCallback* progress) = 0;
    virtual bool RenderToBitmap(ViewerScene* scene, Gdiplus::Image* bitmap, int quality,
                                const qornvis::SceneProgressCallback* progress) = 0; // 40
    virtual bool GetFrustumSize(float* width, float* height) = 0;
    virtual bool GetViewProjection(D3DXMATRIX* matrix) = 0;
    virtual void SetCamera(const D3DXVECTOR3* eye, const D3DXVECTOR3* target, const D3DXVECTOR3* up,
                           bool unitTarget) = 0;
    virtual void GetCamera(D3DXVECTOR3* eye, D3DXVECTOR3* target, D3DXVECTOR3* up) = 0;
    virtual void SetSpeeds(float a, float b) = 0; // 45
    virtual void GetSpeeds(float* a, float* b) = 0;
    virtual void RedrawNow() = 0;
    virtual void BeginAnimation() = 0;
    virtual void EndAnimation() = 0;
    virtual void SetOneShotRedraw(bool on) = 0; // 50
    virtual void SetRenderFlags(uint32_t flags) = 0;
    virtual void GetRenderFlags(uint32_t* flags) = 0;
    virtual void SetNavigation(int32_t kind, int32_t mode, bool capture) = 0;
    virtual void GetNavigation(int32_t* kind, int32_t* mode) = 0;
    virtual void SetScale(float scale) = 0; // 55
    virtual void GetScale(float* scale) = 0;
    virtual void SetSpin(float x, float y, bool allowed) = 0;
    virtual void GetSpin(float* x, float* y, bool* allowed) = 0;
    virtual void EnableDrawing(bool on) = 0;
    virtual void FitView() = 0; // 60
    virtual void SetExcludedObjects(std::vector<Object_*> objects) = 0;
    virtual void SetAutoFit(bool on) = 0;
    virtual void SetLightBuffers(bool on) = 0;
    virtual void SetBackground(bool set, const TextureGroupDesc* desc) = 0;
    virtual void UseParentBackground() = 0; // 65
    virtual void GetView(View_** view) = 0;
    virtual bool HasUserNavigated() = 0;
    virtual void ClearUserNavigated() = 0;
    virtual void SetExtendedNavigation(bool on) = 0;
    virtual bool SetSpinOnRelease(bool on) = 0; // 70
    virtual void SetFog(FogSettings* fog) = 0;
    virtual void GetFog(FogSettings** fog) = 0;
    virtual void GetFrameStats(int* frames, int* milliseconds) = 0;
    virtual void RepaintKeepView() = 0;
    virtual void GetNearFar(float* nearPlane, float* farPlane) = 0; // 75
    virtual CWnd* GetWindow() = 0;
    virtual void SetWindowRect(const RECT& rect, BOOL repaint) = 0;
    virtual void Invalidate(BOOL erase) = 0;
    virtual BOOL OnMouseWheel(UINT flags, short delta, POINT point) = 0;
    virtual int Initialize() = 0; // 80
    virtual LRESULT OnUpdateData(WPARAM wParam, LPARAM lParam) = 0;
    virtual void TrackCursor(POINT point) = 0;
    virtual void OnLButtonDown(UINT flags, POINT point) = 0;
    virtual void OnMButtonDown(UINT flags, POINT point) = 0;
    virtual void OnRButtonDown(UINT flags, POINT point) = 0; // 85
    virtual void OnLButtonUp(UINT flags, POINT point) = 0;
    virtual void OnMButtonUp(UINT flags, POINT point) = 0;
    virtual void OnRButtonUp(UINT flags, POINT point) = 0;
    virtual void OnMouseMove(UINT flags, POINT point) = 0;
    virtual void OnSysKeyDown(UINT key, UINT repeat, UINT flags) = 0; // 90
    virtual void OnSysKeyUp(UINT key, UINT repeat, UINT flags) = 0;
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags) = 0;
    virtual void OnKeyUp(UINT key, UINT repeat, UINT flags) = 0;
    virtual LRESULT OnPrintClient(HDC dc) = 0;
    virtual void OnSize(UINT type, int width, int height) = 0; // 95
    virtual void OnWindowPosChanged(WINDOWPOS* position) = 0;
    virtual void Draw(CDC* dc) = 0; // 97
};

constexpr char kViewerClassName[] = "Q3DViewer";

// The viewer's library handle: the viewer is linked in, so nothing is loaded.
class C3DViewerWrapper : public CDllHandleOrLib {
public:
    explicit C3DViewerWrapper(int flag = 0) : CDllHandleOrLib(k3DViewerLibraryName, flag) {}
    // A new viewer window (registers the class first), or null when the window was not made.
    qorn3DViewer* CreateViewer(const RECT& rect, CWnd* parent, UINT id, DWORD style);
};
