/*
 * Draws a scene through a render request and gathers the result in a GDI+ image, in one pass or
 * tile by tile. A drawer borrows object and light lists from its user for each pass, while a
 * hidden window supplies the back buffer to draw on. The renderer gets a callback that copies
 * pixels into the picture at the current tile's offset; with the alpha kept, a captured texture is
 * copied there as well. A single cancelled flag collects failures and refusals from the progress
 * callback, and it ends the work early. Supersampling, when wanted, has to be set before rendering
 * and shrinks a larger picture into the target at the end.
 */
#include "api/wrappers/scene_to_bitmap.h"

#include "api/wrappers/part_list.h"
#include "api/wrappers/view_fitting.h"
#include "engine/render/engine_api.h"
#include "engine/render/render_scene.h"
#include "engine/scene/texture.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace qornvis {

// --- the fixed-list user ---

void CQVSceneDrawerUser::GetObjects(UINT* count, Object_* const** objects) {
    *count = objectCount_;
    *objects = objects_;
}

// Only the caller's copies are cleared. The lists belong to whoever built this user, so the next
// pass can hand out the same ones again.
void CQVSceneDrawerUser::ReleaseObjects(UINT* count, Object_* const** objects) {
    *count = 0;
    *objects = nullptr;
}

void CQVSceneDrawerUser::GetLights(const RenderRequest*, UINT* count, Light_* const** lights) {
    *count = lightCount_;
    *lights = lights_;
}

void CQVSceneDrawerUser::ReleaseLights(UINT* count, Light_* const** lights) {
    *count = 0;
    *lights = nullptr;
}

// --- the drawer ---

CQVSceneDrawer::CQVSceneDrawer(CQVSceneDrawerUserInterface* user, const RenderRequest& request)
    : user_(user), request_(request), view_(qvhViewWrapper::Empty()) {
    // The wrapper holds its own reference, so the view outlives whatever the caller does with its
    // pointer. The derived drawer also uses the wrapper to put request_.view back after lending it
    // a temporary view.
    view_.Attach(request.view, true);
}

// Each step goes through a virtual method, so a derived class can replace the lists or the drawing
// alone. The lists are given back in reverse order, and also when Draw fails, because its result
// is kept until the end.
bool CQVSceneDrawer::RenderOnce() {
    UINT objectCount = 0, lightCount = 0;
    Object_* const* objects = nullptr;
    Light_* const* lights = nullptr;
    GetObjects(&objectCount, &objects);
    GetLights(&request_, &lightCount, &lights);
    // Runs after the lists were fetched, so a user that swaps its lists here does not affect the
    // pass under way.
    OnBeforeRender();
    const bool ok = Draw(&request_, objectCount, objects, lightCount, lights);
    ReleaseLights(&lightCount, &lights);
    ReleaseObjects(&objectCount, &objects);
    return ok;
}

void CQVSceneDrawer::OnBeforeRender() {
    if (user_) user_->OnBeforeRender();
}

void CQVSceneDrawer::GetObjects(UINT* count, Object_* const** objects) {
    *count = 0;
    *objects = nullptr;
    // The outputs were zeroed first, so a drawer without a user draws an empty scene instead of
    // reading unset values.
    if (user_) user_->GetObjects(count, objects);
}

void CQVSceneDrawer::ReleaseObjects(UINT* count, Object_* const** objects) {
    if (user_) user_->ReleaseObjects(count, objects);
}

void CQVSceneDrawer::GetLights(const RenderRequest* request, UINT* count, Light_* const** lights) {
    *count = 0;
    *lights = nullptr;
    if (user_) user_->GetLights(request, count, lights);
}

void CQVSceneDrawer::ReleaseLights(UINT* count, Light_* const** lights) {
    if (user_) user_->ReleaseLights(count, lights);
}

bool CQVSceneDrawer::Draw(RenderRequest* request, UINT objectCount, Object_* const* objects, UINT lightCount,
                          Light_* const* lights) {
    return SUCCEEDED(RenderScene(request, objectCount, objects, lightCount, lights));
}

// --- the tile window ---

namespace {
constexpr char kBackBufferClass[] = "QVBackBufferWindow";
}

LRESULT CALLBACK CBackBWnd::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Overrides the non-client calculation so that the client area is the full requested size. The
    // rectangle is in screen coordinates for a top-level window, and starting it at 0, 0 fits
    // because the window is created and moved there.
    if (message == WM_NCCALCSIZE) {
        const LRESULT result = DefWindowProcA(window, message, wParam, lParam);
        // Both forms of the message start with the proposed client rectangle.
        auto* self = reinterpret_cast<CBackBWnd*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        // The pointer is still null for messages sent while CreateWindowExA runs; those keep the
        // default rectangle.
        if (self) *reinterpret_cast<RECT*>(lParam) = RECT{0, 0, self->width_, self->height_};
        return result;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

CBackBWnd::CBackBWnd(int32_t width, int32_t height) : width_(width), height_(height) {
    // Registered for every window: a second registration only fails, and the window system may
    // have been reset since the last one.
    WNDCLASSA wc{};
    wc.lpfnWndProc = &CBackBWnd::WindowProc;
    wc.lpszClassName = kBackBufferClass;
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, kBackBufferClass, "BACKBUFFER", WS_POPUP, 0, 0, width, height, nullptr,
                              nullptr, nullptr, nullptr);
    // Has to come before SetSize, whose MoveWindow can send messages that look up this object.
    if (window_) SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetSize(width, height);
}

CBackBWnd::~CBackBWnd() {
    // The back buffer was made for this window, so it goes first, while the window still exists.
    backBuffer_.Release();
    if (window_) DestroyWindow(window_);
}

// The new size is stored before MoveWindow because WindowProc reads it while the move is being
// handled. Without a window, or when creation fails, the back buffer stays empty; the render
// methods test for that and cancel.
void CBackBWnd::SetSize(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
    backBuffer_.Release();
    if (!window_) return;
    MoveWindow(window_, 0, 0, width, height, TRUE);
    // Attached with false, the wrapper takes over the reference that came with the new back buffer
    // instead of adding another.
    BackBuffer_* created = nullptr;
    if (SUCCEEDED(CreateBackBuffer(window_, &created, nullptr)) && created)
        backBuffer_.Attach(created, false);
}

// --- scene to bitmap ---

namespace {

// The GDI+ format of captured pixels, and whether they must be converted to 32-bit RGB first.
bool CaptureFormat(D3DFORMAT format, Gdiplus::PixelFormat* out, bool* convert) {
    *convert = false;
    // The GDI+ format must have the same bit layout as the captured one, since CaptureTile wraps
    // the pixels in place. A format outside this list makes it cancel the picture.
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        *out = Gdiplus::PixelFormat32bppRGB; // the alpha is dropped
        return true;
    case D3DFMT_R8G8B8:
        *out = Gdiplus::PixelFormat24bppRGB;
        return true;
    case D3DFMT_R5G6B5:
        *out = Gdiplus::PixelFormat16bppRGB565;
        return true;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        *out = Gdiplus::PixelFormat16bppRGB555;
        return true;
    default:
        return false;
    }
}

} // namespace

CQVSceneToBitmap::CQVSceneToBitmap(CQVSceneDrawerUserInterface* user, const RenderRequest& request,
                                   Gdiplus::Image* target, SceneProgressCallback progress)
    : CQVSceneDrawer(user, request), target_(target), progress_(std::move(progress)) {
    // The image stays the caller's and must outlive the drawer, which keeps a graphics open on it.
    // Without that graphics, Render and SetSupersampling return false.
    if (target_) {
        targetGraphics_ = new Gdiplus::Graphics(target_);
        // An image GDI+ cannot draw into (an indexed one) leaves the drawer without a target.
        if (targetGraphics_->GetLastStatus() != Gdiplus::Ok) {
            delete targetGraphics_;
            targetGraphics_ = nullptr;
            return;
        }
        // Tiles are copied pixel for pixel, so smoothing would gain nothing; SetSupersampling
        // raises the quality for the final reduction.
        targetGraphics_->SetSmoothingMode(Gdiplus::SmoothingModeNone);
        targetGraphics_->SetInterpolationMode(Gdiplus::InterpolationModeLowQuality);
    }
}

CQVSceneToBitmap::~CQVSceneToBitmap() {
    // Each graphics goes before the bitmap it draws into. A texture can still be held here when a
    // tile was cancelled before CopyTileTexture ran.
    delete targetGraphics_;
    delete superGraphics_;
    delete superBitmap_;
    if (capturedTexture_) QVReleaseTexture(&capturedTexture_);
    ViewWrapper().Release();
}

// Adds to the running total and reports it. A callback that returns false sets cancelled_, which
// nothing in this class clears again, so a cancelled drawer stays cancelled.
void CQVSceneToBitmap::AddProgress(float amount) {
    progressTotal_ += amount;
    if (progress_ && !progress_(progressTotal_)) cancelled_ = 1;
}

// Prepares the large bitmap that then receives the tiles through Destination. A target of 800 by
// 600 with factor 3 gives 2400 by 1800. Keep-alpha must be chosen before this call, because it
// decides the bitmap's pixel format here.
bool CQVSceneToBitmap::SetSupersampling(int factor) {
    if (factor < 2 || !target_ || !targetGraphics_) return false;
    const int w = int(target_->GetWidth()) * factor, h = int(target_->GetHeight()) * factor;
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(
        w, h, keepAlpha_ ? Gdiplus::PixelFormat32bppARGB : Gdiplus::PixelFormat24bppRGB);
    if (bitmap->GetLastStatus() != Gdiplus::Ok) return false;
    // Declared after the bitmap, so on an early return it is destroyed before the bitmap it refers
    // to.
    auto graphics = std::make_unique<Gdiplus::Graphics>(bitmap.get());
    if (graphics->GetLastStatus() != Gdiplus::Ok) return false;
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeNone);
    graphics->SetInterpolationMode(Gdiplus::InterpolationModeLowQuality);
    // Clears the target to what the empty bitmap holds (black, or transparent with the alpha).
    targetGraphics_->SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    // Source-copy mode matters here: with blending, transparent pixels would leave the target's
    // old content showing.
    const Gdiplus::Status cleared =
        targetGraphics_->DrawImage(bitmap.get(), 0, 0, int(target_->GetWidth()), int(target_->GetHeight()));
    targetGraphics_->SetCompositingMode(Gdiplus::CompositingModeSourceOver);
    if (cleared != Gdiplus::Ok) return false;
    targetGraphics_->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    targetGraphics_->SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);
    // The earlier pair is dropped only once the new one is complete, so a failed call leaves it in
    // use.
    delete superGraphics_;
    delete superBitmap_;
    superBitmap_ = bitmap.release();
    superGraphics_ = graphics.release();
    return true;
}

// A static entry point, since the renderer takes a plain function; the context is the drawer that
// was stored in the request.
void WINAPI CQVSceneToBitmap::Capture(void* context, CaptureInfo* info) {
    if (context && info) static_cast<CQVSceneToBitmap*>(context)->CaptureTile(*info);
}

void CQVSceneToBitmap::CaptureTile(const CaptureInfo& info) {
    Gdiplus::Graphics* destination = Destination();
    // Nothing to draw into or no pixels is skipped quietly, while the unusable sizes and formats
    // below cancel the picture.
    if (!destination || !info.bits) return;
    // The pixels are those of one part of the back buffer, placed by its offset in the tile.
    const int w = info.partRect.right - info.partRect.left;
    const int h = info.partRect.bottom - info.partRect.top;
    // A part starting 100 pixels into the back buffer, in a tile at 2048, lands at x = 2148.
    const int x = tileX_ + (info.partRect.left - info.backBufferRect.left);
    const int y = tileY_ + (info.partRect.top - info.backBufferRect.top);
    Gdiplus::PixelFormat format;
    bool convert = false;
    if (w <= 0 || h <= 0 || info.pitch <= 0 || !CaptureFormat(info.format, &format, &convert)) {
        cancelled_ = 1;
        return;
    }
    // GDI+ does not copy these bits, so the bitmap must not outlive this call. Passing w and h to
    // DrawImage keeps the pixels one to one; without them GDI+ would scale by the two resolutions.
    Gdiplus::Bitmap pixels(w, h, info.pitch, format, static_cast<BYTE*>(info.bits));
    destination->SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    if (destination->DrawImage(&pixels, x, y, w, h) != Gdiplus::Ok) cancelled_ = 1;
    destination->SetCompositingMode(Gdiplus::CompositingModeSourceOver);
}

// Does nothing unless the alpha is kept, so both render paths can call it after each pass without
// testing first.
void CQVSceneToBitmap::CopyTileTexture(int x, int y, int width, int height) {
    if (!keepAlpha_ || cancelled_ || x < 0 || y < 0 || !capturedTexture_) return;
    Gdiplus::Bitmap* bitmap = nullptr;
    if (SUCCEEDED(GetTextureBitmap(capturedTexture_, &bitmap)) && bitmap) {
        // A larger texture is fine, as only its top left width by height pixels are drawn. A
        // smaller one would leave a gap, so it cancels.
        if (int(bitmap->GetWidth()) >= width && int(bitmap->GetHeight()) >= height) {
            // With supersampling the tile belongs to the large picture.
            Gdiplus::Graphics* destination = Destination();
            destination->SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
            const Gdiplus::Status status = destination->DrawImage(bitmap, Gdiplus::Rect(x, y, width, height),
                                                                  0, 0, width, height, Gdiplus::UnitPixel);
            destination->SetCompositingMode(Gdiplus::CompositingModeSourceOver);
            if (status != Gdiplus::Ok) cancelled_ = 1;
        } else {
            cancelled_ = 1;
        }
    } else {
        cancelled_ = 1;
    }
    // Reached on success and on failure alike, so neither the bitmap nor the texture is carried
    // into the next tile.
    delete bitmap;
    QVReleaseTexture(&capturedTexture_);
}

// Used when the whole picture fits one back buffer. The view is a private one built from the
// description, so adapting it to the back buffer leaves the caller's view as it was.
void CQVSceneToBitmap::RenderSingle(int width, int height) {
    CBackBWnd window(width, height);
    ViewDesc desc;
    qvhViewWrapper local(qvhViewWrapper::Empty());
    if (!window.GetBackBuffer() || !ViewWrapper().GetDesc(&desc)) {
        cancelled_ = 1;
        return;
    }
    local = qvhViewWrapper(desc);
    if (!local.IsValid() || !local.AdaptToBackBuffer(window.GetBackBuffer(), 2)) {
        cancelled_ = 1;
        return;
    }
    RenderRequest& r = Request();
    r.backBuffer = window.GetBackBuffer();
    r.view = local.Get();
    r.captureContext = this;
    r.captureCallback = &CQVSceneToBitmap::Capture;
    // The back buffer covers the whole picture, so captured parts need no offset.
    tileX_ = tileY_ = 0;
    if (!RenderOnce()) cancelled_ = 1;
    CopyTileTexture(0, 0, width, height);
    // The window and the local view die with this method, but the request lives on; it must not
    // keep pointers to them.
    r.backBuffer = nullptr;
    r.view = ViewWrapper().Get();
}

void CQVSceneToBitmap::RenderTiled(int width, int height, int maxWidth, int maxHeight) {
    // Rounds up so that a partial tile counts. A width of 5000 with a limit of 2048 gives 7047 /
    // 2048 = 3 columns, 2048, 2048 and 904 pixels wide.
    const int rows = (height + maxHeight - 1) / maxHeight;
    const int columns = (width + maxWidth - 1) / maxWidth;
    ViewDesc base;
    if (!ViewWrapper().GetDesc(&base)) {
        cancelled_ = 1;
        return;
    }
    qvhViewWrapper local(base);
    // The description is read back after the aspect change, because the tiles are cut from these
    // adjusted extents.
    if (!local.IsValid() || !local.SetAspect(float(width) / float(height), true) || !local.GetDesc(&base)) {
        cancelled_ = 1;
        return;
    }
    // The tiles share 0.9 of the progress: with 3 columns and 2 rows each adds 0.15.
    const float step = progressStep_ / float(rows * columns);
    // Tiles come in at most four sizes (whole, last column, last row, last corner); each size keeps
    // its window and back buffer for the whole picture instead of making a new one per tile.
    std::vector<std::unique_ptr<CBackBWnd>> windows;
    // Finds or makes the window for a size. The vector owns them through pointers, so a returned
    // reference stays valid when the vector grows.
    auto windowOf = [&](int w, int h) -> CBackBWnd& {
        for (const auto& window : windows)
            if (window->Width() == w && window->Height() == h) return *window;
        windows.push_back(std::make_unique<CBackBWnd>(w, h));
        return *windows.back();
    };
    RenderRequest& r = Request();
    r.captureContext = this;
    r.captureCallback = &CQVSceneToBitmap::Capture;
    r.view = local.Get();
    const ViewExtents e = base.extents;
    for (int row = 0; row < rows && !cancelled_; ++row) {
        for (int column = 0; column < columns && !cancelled_; ++column) {
            const int x0 = column * maxWidth, y0 = row * maxHeight;
            // The last column and row take what is left: 5000 - 4096 = 904.
            const int w = std::min(maxWidth, width - x0), h = std::min(maxHeight, height - y0);
            CBackBWnd& window = windowOf(w, h);
            if (!window.GetBackBuffer()) {
                cancelled_ = 1;
                break;
            }
            r.backBuffer = window.GetBackBuffer();
            ViewDesc tile = base;
            // Maps pixel columns linearly onto the view window. With extents from -1 to 1 and a
            // width of 5000, the tile at 2048 starts at -1 + 2048 * 2 / 5000 = -0.1808. Neighbours
            // compute their shared edge from the same pixel, so they meet there.
            tile.extents.left = e.left + float(x0) * (e.right - e.left) / float(width);
            tile.extents.right = e.left + float(x0 + w) * (e.right - e.left) / float(width);
            // Pixel rows count downwards while the extents grow upwards, hence the distance from
            // the picture's lower edge. For a height of 3000, the row at 2048 is 952 high: its
            // bottom is exactly e.bottom and its top lies 952 / 3000 of the way up.
            tile.extents.bottom = e.bottom + float(height - y0 - h) * (e.top - e.bottom) / float(height);
            tile.extents.top = e.bottom + float(height - y0) * (e.top - e.bottom) / float(height);
            tile.baseExtents = tile.extents;
            if (!local.SetDesc(tile)) {
                cancelled_ = 1;
                break;
            }
            // Set before the pass, because CaptureTile reads the offset when the renderer calls
            // back.
            tileX_ = x0;
            tileY_ = y0;
            if (!RenderOnce()) cancelled_ = 1;
            if (cancelled_) break;
            CopyTileTexture(x0, y0, w, h);
            AddProgress(step);
        }
    }
    // Each exit from the loops comes through here, since the windows and the local view are about
    // to be destroyed.
    r.backBuffer = nullptr;
    r.view = ViewWrapper().Get();
}

// Picks the single or the tiled path by the device's limit. After the first check there is no
// early return, so the wait cursor and the request's texture settings are put back on failure too.
bool CQVSceneToBitmap::Render(Gdiplus::Graphics*, const RECT*, const RECT*) {
    if (!target_ || !targetGraphics_) return false;
    RenderRequest& r = Request();
    if (keepAlpha_) {
        r.noPresent = 1;
        r.managedTextureCopy = 1;
        r.outTexture = &capturedTexture_;
    }
    AddProgress(0.05f);
    BeginAppWaitCursor();
    UINT maxWidth = 0, maxHeight = 0;
    if (!cancelled_ &&
        (FAILED(GetMaxBackBufferSize(&maxWidth, &maxHeight)) || maxWidth == 0 || maxHeight == 0))
        cancelled_ = 1;
    // With supersampling the large bitmap sets the size, so a target that would fit one back
    // buffer may still need tiles.
    const int width = int(superBitmap_ ? superBitmap_->GetWidth() : target_->GetWidth());
    const int height = int(superBitmap_ ? superBitmap_->GetHeight() : target_->GetHeight());
    if (width <= 0 || height <= 0) cancelled_ = 1;
    if (!cancelled_) {
        if (width > int(maxWidth) || height > int(maxHeight))
            RenderTiled(width, height, int(maxWidth), int(maxHeight));
        else
            RenderSingle(width, height);
    }
    if (!cancelled_) {
        // Exactly 1 at the end, whatever the rounding of the steps.
        progressTotal_ = 1.0f;
        // Comes before the reduction below, so a callback refusing even this last report still
        // prevents the large picture from reaching the target.
        if (progress_ && !progress_(progressTotal_)) cancelled_ = 1;
    }
    if (keepAlpha_) {
        r.noPresent = 0;
        r.managedTextureCopy = 0;
        r.outTexture = nullptr;
    }
    // Until this point the tiles exist only in the large bitmap. A cancelled picture therefore
    // leaves the target as SetSupersampling cleared it.
    if (superBitmap_ && !cancelled_) {
        const Gdiplus::RectF whole(-0.5f, -0.5f, float(target_->GetWidth()) + 0.5f,
                                   float(target_->GetHeight()) + 0.5f);
        targetGraphics_->SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        if (targetGraphics_->DrawImage(superBitmap_, whole) != Gdiplus::Ok) cancelled_ = 1;
        targetGraphics_->SetCompositingMode(Gdiplus::CompositingModeSourceOver);
    }
    EndAppWaitCursor();
    return !cancelled_;
}

// --- rendering an object list ---

namespace {

// A white directional light along the viewing direction, turned a little down and to one side.
qvhLightWrapper KeyLight(const ViewDesc& desc) {
    D3DXVECTOR3 forward = desc.target - desc.eye, side, up;
    // An eye on its target has no viewing direction, and an up vector parallel to it gives no side
    // below. Both return an empty wrapper, and RenderToImage then turns the headlight on.
    if (D3DXVec3Length(&forward) == 0) return {};
    D3DXVec3Normalize(&forward, &forward);
    D3DXVec3Cross(&side, &forward, &desc.up);
    if (D3DXVec3Length(&side) < 1e-6f) return {};
    D3DXVec3Normalize(&side, &side);
    // The description's up vector need not be at a right angle to the view, so a perpendicular one
    // is derived here.
    D3DXVec3Cross(&up, &side, &forward);
    D3DXVec3Normalize(&up, &up);
    // Looking along (0, 0, 1) with up (0, 1, 0), side is (-1, 0, 0). The sum is (-0.5, -0.5, 1),
    // about (-0.41, -0.41, 0.82) once normalised.
    D3DXVECTOR3 direction = forward + side * 0.5f - up * 0.5f;
    D3DXVec3Normalize(&direction, &direction);
    LightDesc light{};
    light.light.Type = D3DLIGHT_DIRECTIONAL;
    light.light.Diffuse = {1, 1, 1, 1};
    light.light.Direction = direction;
    light.useDiffuse = light.useSpecular = light.useAmbient = 1;
    light.colorScale = 1;
    qvhLightWrapper made(light);
    D3DXMATRIX m;
    const D3DXVECTOR3 origin(0, 0, 0);
    if (made.IsValid() && SUCCEEDED(MatrixFromDirection(&origin, &direction, &m)))
        SetLightTransform(made.Get(), &m);
    return made;
}

} // namespace

bool RenderToImage(const ObjectWrapperVector& objects, const qvhViewWrapper* view, int tileFactor,
                   Gdiplus::Image* image) {
    if (!image || image->GetWidth() == 0 || image->GetHeight() == 0) return false;
    // Borrowed pointers: the wrappers in objects must stay alive until the render ends. Empty
    // wrappers are left out.
    std::vector<Object_*> pointers;
    pointers.reserve(objects.size());
    for (const qvhObjectWrapper& object : objects)
        if (object.Get()) pointers.push_back(object.Get());
    qvhViewWrapper used(qvhViewWrapper::Empty());
    if (view && view->IsValid()) {
        // Works on a clone, so the caller's view is not the one handed to the renderer.
        if (!view->CloneView(&used)) return false;
    } else {
        ViewDesc desc;
        InitViewDesc(&desc, 0, 0);
        // The fit keeps the window's aspect: starting at the image's, the picture is framed
        // tightly rather than widened afterwards.
        const float aspect = float(image->GetWidth()) / float(image->GetHeight());
        desc.extents = desc.baseExtents = {-aspect, aspect, 1.0f, -1.0f};
        used = qvhViewWrapper(desc);
        if (!used.IsValid()) return false;
        const D3DXVECTOR3 direction = DefaultViewDirection();
        // With no objects there is nothing to fit, and the default view is rendered as it is.
        if (!pointers.empty() && !used.FitToObjects(UINT(pointers.size()), pointers.data(), &direction))
            return false;
    }
    RenderRequest request{};
    request.view = used.Get();
    request.edgeColour = 0xFF000000;
    request.lineAmbient = 0xFFFFFFFF;
    request.tintColour = 0xFFFFFFFF;
    // The list brings no lights. A light from above and beside the eye (rather than a headlight)
    // gives the faces of a box three different brightnesses.
    qvhLightWrapper key = KeyLight(used.Get()->Desc());
    // A raw pointer, so key has to live until Render returns. If key is invalid the user gets a
    // light count of 0 and this entry is not read.
    Light_* lights[1] = {key.Get()};
    request.headlight = key.IsValid() ? 0 : 1;
    CQVSceneDrawerUser user(UINT(pointers.size()), pointers.data(), key.IsValid() ? 1 : 0, lights);
    // The drawer copies the request but only points to the user, which is therefore declared
    // before it and destroyed after it.
    CQVSceneToBitmap drawer(&user, request, image, nullptr);
    // A failed setup gives up instead of rendering at plain size.
    if (tileFactor > 1 && !drawer.SetSupersampling(tileFactor)) return false;
    return drawer.Render();
}

} // namespace qornvis
