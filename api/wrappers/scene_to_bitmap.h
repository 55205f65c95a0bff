// Scenes drawn with one render request, and into GDI+ images of any size: a picture larger than
// the device's largest back buffer is rendered tile by tile, each tile with the share of the view
// window it covers, optionally supersampled and with its alpha kept.
#pragma once

#include "api/wrappers/object_wrappers.h"
#include "api/wrappers/qvh_wrappers.h"
#include "engine/render/render_request.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/user32/user32.h"

#include <functional>

class Light_;
class Object_;
struct CaptureInfo;

namespace qornvis {

// What a drawer asks for each pass.
class CQVSceneDrawerUserInterface {
public:
    virtual void OnBeforeRender() = 0;
    virtual void GetObjects(UINT* count, Object_* const** objects) = 0;
    virtual void ReleaseObjects(UINT* count, Object_* const** objects) = 0;
    virtual void GetLights(const RenderRequest* request, UINT* count, Light_* const** lights) = 0;
    virtual void ReleaseLights(UINT* count, Light_* const** lights) = 0;

protected:
    ~CQVSceneDrawerUserInterface() = default;
};

// Fixed lists, not owned.
class CQVSceneDrawerUser : public CQVSceneDrawerUserInterface {
public:
    CQVSceneDrawerUser(UINT objectCount, Object_* const* objects, UINT lightCount, Light_* const* lights)
        : objectCount_(objectCount), objects_(objects), lightCount_(lightCount), lights_(lights) {}
    virtual ~CQVSceneDrawerUser() = default;

    void OnBeforeRender() override {}
    void GetObjects(UINT* count, Object_* const** objects) override;
    void ReleaseObjects(UINT* count, Object_* const** objects) override;
    void GetLights(const RenderRequest* request, UINT* count, Light_* const** lights) override;
    void ReleaseLights(UINT* count, Light_* const** lights) override;

private:
    UINT objectCount_;
    Object_* const* objects_;
    UINT lightCount_;
    Light_* const* lights_;
};

class CQVSceneDrawer {
public:
    // Copies the request; the view wrapper takes a reference of its view.
    CQVSceneDrawer(CQVSceneDrawerUserInterface* user, const RenderRequest& request);
    virtual ~CQVSceneDrawer() = default;
    CQVSceneDrawer(const CQVSceneDrawer&) = delete;
    CQVSceneDrawer& operator=(const CQVSceneDrawer&) = delete;

    // One pass: the lists, Draw, the lists given back. True when the pass did not fail.
    virtual bool RenderOnce();
    virtual void OnBeforeRender();
    virtual void GetObjects(UINT* count, Object_* const** objects);
    virtual void ReleaseObjects(UINT* count, Object_* const** objects);
    virtual void GetLights(const RenderRequest* request, UINT* count, Light_* const** lights);
    virtual void ReleaseLights(UINT* count, Light_* const** lights);
    // RenderScene; true when it does not fail.
    virtual bool Draw(RenderRequest* request, UINT objectCount, Object_* const* objects, UINT lightCount,
                      Light_* const* lights);

    RenderRequest& Request() { return request_; }
    qvhViewWrapper& ViewWrapper() { return view_; }

private:
    CQVSceneDrawerUserInterface* user_;
    RenderRequest request_;
    qvhViewWrapper view_;
};

// The invisible pop-up whose back buffer receives one tile; its client area is its whole size.
class CBackBWnd {
public:
    CBackBWnd(int32_t width, int32_t height);
    ~CBackBWnd();
    CBackBWnd(const CBackBWnd&) = delete;
    CBackBWnd& operator=(const CBackBWnd&) = delete;

    // Resizes the window and makes a new back buffer for it (empty when that fails).
    void SetSize(int32_t width, int32_t height);
    BackBuffer_* GetBackBuffer() const { return backBuffer_.Get(); }
    HWND Handle() const { return window_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
    qvhBackBufferWrapper backBuffer_;
    int32_t width_ = 0;
    int32_t height_ = 0;
};

// The accumulated progress, 0 to 1; false cancels.
using SceneProgressCallback = std::function<bool(float)>;

class CQVSceneToBitmap : public CQVSceneDrawer {
public:
    // target may be null only for a drawer that is never rendered.
    CQVSceneToBitmap(CQVSceneDrawerUserInterface* user, const RenderRequest& request, Gdiplus::Image* target,
                     SceneProgressCallback progress);
    ~CQVSceneToBitmap() override;

    // Renders the whole picture into the target; true when it was completed. The graphics and
    // rectangles are not used: the picture is always the whole target.
    virtual bool Render(Gdiplus::Graphics* graphics = nullptr, const RECT* rect = nullptr,
                        const RECT* subRect = nullptr);
    // Renders at factor times the target's size and scales down at the end; false, nothing
    // changed, for a factor below 2 or a GDI+ failure.
    virtual bool SetSupersampling(int factor);
    virtual void SetKeepAlpha(bool keep) { keepAlpha_ = keep ? 1 : 0; }
    virtual bool IsCancelled() const { return cancelled_ != 0; }
    // With keep-alpha: the captured texture drawn into (x, y, w, h) of the picture, then released.
    virtual void CopyTileTexture(int x, int y, int width, int height);

    float Progress() const { return progressTotal_; }

private:
    static void WINAPI Capture(void* context, CaptureInfo* info);
    void CaptureTile(const CaptureInfo& info);
    void AddProgress(float amount);
    void RenderSingle(int width, int height);
    void RenderTiled(int width, int height, int maxWidth, int maxHeight);
    Gdiplus::Graphics* Destination() const { return superGraphics_ ? superGraphics_ : targetGraphics_; }

    Gdiplus::Graphics* targetGraphics_ = nullptr;
    Gdiplus::Graphics* superGraphics_ = nullptr;
    Gdiplus::Bitmap* superBitmap_ = nullptr;
    Gdiplus::Image* target_ = nullptr;
    Texture_* capturedTexture_ = nullptr;
    int tileX_ = 0;
    int tileY_ = 0;
    SceneProgressCallback progress_;
    float progressTotal_ = 0.0f;
    float progressStep_ = 0.9f;
    BYTE cancelled_ = 0;
    BYTE keepAlpha_ = 0;
};

// Renders the objects into the image: with a clone of the view when the wrapper holds one, else
// the default view fitted to the objects; supersampled by tileFactor when it is above 1. False
// when the picture could not be completed.
bool RenderToImage(const ObjectWrapperVector& objects, const qvhViewWrapper* view, int tileFactor,
                   Gdiplus::Image* image);

} // namespace qornvis
