// The view as a picture: into a file of any encoder, a string, the clipboard or a "data:" URL
// delivered by BitmapDone. BMP and JPEG files are streamed band by band by the picture engine;
// every other target goes through a GDI+ bitmap the scene is rendered into.
#include "player/control/picture_export.h"

#include "engine/render/back_buffer.h"
#include "engine/render/light_projection.h"
#include "engine/render/render_request.h"
#include "engine/render/render_scene.h"
#include "engine/scene/texture.h"
#include "engine/scene/view.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "platform/user32/user32.h"
#include "platform/win32/files.h"
#include "platform/win32/registry.h"
#include "platform/win32/text.h"
#include "player/control/control.h"
#include "player/control/text_outputs.h"
#include "player/engine/player_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace player {

namespace {

constexpr DWORD kInvalidSizeHelpContext = 9487, kCreateFileHelpContext = 9486;

// The JPEG quality in percent, with its default, and whether the registry has been asked for it.
struct PicCompSetting {
    DWORD value = 80;
    bool read = false;
};

// One setting for all controls in the process, created at the first call.
PicCompSetting& PicComp() {
    static PicCompSetting setting;
    return setting;
}

// The extension from the last "." (".JPG" without one).
std::string ExtensionOf(const std::string& file) {
    const size_t dot = file.find_last_of('.');
    return dot == std::string::npos ? std::string(".JPG") : file.substr(dot);
}

// The file's bytes; empty when it cannot be read.
std::vector<BYTE> ReadWholeFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

namespace {

// SavePictureFile sends these names to RenderPictureFile and all others to RenderSceneBitmap with
// a GDI+ encoder.
bool IsPictureEngineExtension(const std::string& extension) {
    return EqualNoCase(extension, ".bmp") || EqualNoCase(extension, ".jpg") ||
           EqualNoCase(extension, ".jpeg");
}

// The GDI+ encoder of a name's extension, else the JPEG one.
bool FindFileEncoder(const std::string& extension, CLSID* encoder) {
    // An unknown extension is therefore no failure. False means that the list could not be read or
    // holds no JPEG encoder either.
    ImageEncoderList encoders;
    return GetImageEncoderList(&encoders) && (FindEncoderByExtension(encoders, extension.c_str(), encoder) ||
                                              FindEncoderByExtension(encoders, ".JPG", encoder));
}

} // namespace

// The limit follows the encoder that will write the file, not the name alone: an extension no
// encoder knows falls back to JPEG and so gets the JPEG limit as well.
LONG MaxPictureSideFor(const std::string& file) {
    const std::string extension = ExtensionOf(file);
    if (IsPictureEngineExtension(extension))
        return EqualNoCase(extension, ".bmp") ? kMaxPictureSide : kMaxJpegSide;
    CLSID encoder{};
    return FindFileEncoder(extension, &encoder) && EncoderMimeType(encoder) == "image/jpeg" ? kMaxJpegSide
                                                                                            : kMaxPictureSide;
}

// Turns a quality of 0 to 3 into the supersampling factor 1 to 4. Zero marks a quality out of
// range, and callers must refuse it before they render.
int PictureFactor(LONG quality) {
    return quality >= 0 && quality <= 3 ? static_cast<int>(quality) + 1 : 0;
}

// The registry is read once. A later change there has no effect until ForgetPicCompQuality is
// called.
DWORD PicCompQuality() {
    PicCompSetting& setting = PicComp();
    if (setting.read) return setting.value;
    // Set before the read, so a missing key or value is not looked up again for each picture.
    setting.read = true;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Halvik\\WQ5 Player", 0, KEY_READ, &key) ==
        ERROR_SUCCESS) {
        DWORD type = 0, value = 0, size = sizeof value;
        // A value of another type or size is ignored and leaves the default of 80 in place.
        if (RegQueryValueExA(key, "PicCompQuality", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
                ERROR_SUCCESS &&
            type == REG_DWORD && size == sizeof value)
            setting.value = value;
        RegCloseKey(key);
    }
    return setting.value;
}

// Puts back the default and the unread state, so the next PicCompQuality call goes to the registry
// again.
void ForgetPicCompQuality() {
    PicComp() = PicCompSetting{};
}

// Grows the view window about its centre to the aspect of the picture. One side is kept and the
// other gets larger, so nothing that was inside the window is cut off.
void FitViewWindow(ViewDesc& desc, int width, int height) {
    ViewExtents& e = desc.extents;
    // Keeps the window as it was before the fit, also when the sizes below allow no fit.
    desc.baseExtents = e;
    const double wx = e.right - e.left, hy = e.top - e.bottom;
    // A flat window or an empty picture has no aspect; the extents then stay as they are instead
    // of being divided by zero.
    if (width <= 0 || height <= 0 || wx == 0 || hy == 0) return;
    const double picture = static_cast<double>(width) / height;
    if (picture / std::fabs(wx / hy) >= 1) {
        // The picture is the wider one: a window 4 by 3 for 1600 x 900 keeps its height of 3 and
        // becomes 1.778 * 3 = 5.33 wide. The sign is copied from the old width, so a window that
        // runs from right to left still does.
        const double extent = std::copysign(picture * std::fabs(hy), wx), centre = (e.left + e.right) / 2.0;
        e.left = static_cast<float>(centre - extent / 2);
        e.right = static_cast<float>(centre + extent / 2);
    } else {
        // The picture is the narrower one: a window 4 by 3 for 500 x 500 keeps its width of 4 and
        // becomes 4 / 1 = 4 high.
        const double extent = std::copysign(std::fabs(wx) / picture, hy), centre = (e.top + e.bottom) / 2.0;
        e.bottom = static_cast<float>(centre - extent / 2);
        e.top = static_cast<float>(centre + extent / 2);
    }
}

// Leaves a COM error description for the calling thread and returns the code it was given, so a
// member can report and return in one statement. If the description cannot be made, the code is
// still returned.
HRESULT CPreviewCtrl::ReportMemberError(unsigned stringNumber, const std::string& argument, DWORD helpContext,
                                        HRESULT code) {
    ICreateErrorInfo* create = nullptr;
    if (SUCCEEDED(CreateErrorInfo(&create)) && create) {
        std::u16string description = platform::win32::CodePageToUtf16(
            CP_THREAD_ACP, FormatErrorText(ControlString(stringNumber), argument));
        // Named strings rather than literals, because the setters take pointers to writable text.
        std::u16string source = u"WQ5Player", help = u"WQ5Player.hlp";
        create->SetGUID(IID_IWQ5Player2);
        create->SetSource(source.data());
        create->SetDescription(description.data());
        create->SetHelpFile(help.data());
        create->SetHelpContext(helpContext);
        IErrorInfo* info = nullptr;
        if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info))) && info) {
            // The thread's error slot takes its own reference, so both references held here are
            // released.
            SetErrorInfo(0, info);
            info->Release();
        }
        create->Release();
    }
    return code;
}

// The picture engine calls this with the control as the context, set in RenderPictureFile. An
// answer of 1 carries on and 0 stops the export.
uint32_t CPreviewCtrl::ReportExportProgress(float fraction, uintptr_t context) {
    auto* control = reinterpret_cast<CPreviewCtrl*>(context);
    if (!control) return 1;
    // The factor above 100 makes up for fractions that fall just short of a whole percent: 0.5
    // gives 50, 0.99 gives 99, and 1.0 gives 100, not 101.
    const LONG percent = static_cast<LONG>(fraction * 100.99f);
    if (control->UpdateProgress(control->exportStatus_, percent, percent, 100)) return 1;
    // The engine's result does not tell a cancel from a success, so RenderPictureFile reads this
    // flag after the call.
    control->exportCancelled_ = true;
    return 0;
}

// ------------------------------------------------------------------------------------------------
// Rendering

bool CPreviewCtrl::RenderPictureFile(int kind, int factor, const std::string& file, int width, int height) {
    // Checked before the sizes are narrowed to 16 bits for the target below.
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) return false;
    // The order matters: the engine has to run before the request, the scene, the lights and the
    // view are prepared, and the test for a missing request or view comes after the steps that may
    // create them.
    if (!StartUp() || !EnsureEngineStarted(false)) return false;
    if (!request_) PrepareRequest();
    RebuildRenderList();
    if (!sceneSetUp_) SetUpHostScene();
    BuildLights();
    ApplyViewToEngine();
    if (!request_ || !engineView_) return false;
    ApplyAnimationTimes();

    InitStatus(exportStatus_, kStringBitmapPercent, kStringBitmapCreated, 0);
    ShowStatus(exportStatus_);
    // From here to the clean-up at the end there is no early return: the flag, the status display
    // and the queued requests all depend on that code being reached.
    exportingPicture_ = true;
    exportCancelled_ = false;

    PictureTarget target{};
    target.width = static_cast<uint16_t>(width);
    target.height = static_cast<uint16_t>(height);
    target.supersampling = static_cast<uint32_t>(factor);
    // A borrowed pointer: the name has to outlive the render call, which it does as the caller's
    // string.
    target.fileName = file.c_str();
    target.kind = kind;
    // The setting is a percentage and the engine takes a fraction: 80 becomes 0.8.
    target.jpegQuality = static_cast<float>(PicCompQuality()) / 100.0f;
    target.progress = &CPreviewCtrl::ReportExportProgress;
    target.progressContext = reinterpret_cast<uintptr_t>(this);

    bool ok = false;
    ViewDesc desc{};
    View_* view = nullptr;
    TextureGroup* group = nullptr;
    if (SUCCEEDED(GetViewDesc(engineView_, &desc))) {
        // The fit is made on a description that is then cloned into a view of its own, so the view
        // in the window keeps its extents.
        FitViewWindow(desc, width, height);
        if (SUCCEEDED(CloneView(&desc, &view)) && view) {
            CreateTextureGroup(&background_.desc, &group);
            // A copy, so the changes for this picture do not reach the request the window is drawn
            // with. It has no back buffer, as the output goes to the target.
            RenderRequest request = *request_;
            request.view = view;
            request.background = group;
            request.backBuffer = nullptr;
            request.flags = static_cast<uint32_t>(renderMode_);
            request.outLightsFit = nullptr;
            const HRESULT rendered = RenderViewToBitmap(
                &request, static_cast<UINT>(hostObjects_.size()), hostObjects_.data(),
                static_cast<UINT>(lights_.size()), lights_.empty() ? nullptr : lights_.data(), &target);
            // A cancelled export answers S_OK from the engine, which deleted the file; a tile that
            // failed to render leaves an incomplete picture, which is not kept either.
            ok = rendered == S_OK && !exportCancelled_;
            // Not reached when the view could not be read or cloned: nothing has been written
            // then, and a file already there stays.
            if (!ok) DeleteFileA(file.c_str());
        }
    }
    if (group) ReleaseTextureGroup(&group);
    if (view) QVReleaseView(&view);
    exportingPicture_ = false;
    RemoveStatus(exportStatus_, true);
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
    // Comes after the exporting flag is cleared, and wakes the data URL requests that were queued
    // in the meantime.
    ResumeBitmapRequests();
    return ok;
}

namespace {

// One tile's rows as the renderer hands them over: 32-bit pixels, the tile's width a row.
struct TilePixels {
    // Row after row without gaps, width * height entries. The buffer must have that size before
    // the render starts, as the callback does not resize it.
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    bool captured = false;
};

// Copies one delivered part of the back buffer into the tile passed as the context. Input it
// cannot use is dropped without an error, and the tile then stays uncaptured.
void WINAPI CaptureTilePixels(void* context, CaptureInfo* info) {
    auto& tile = *static_cast<TilePixels*>(context);
    // Both formats hold four bytes a pixel with the colours in the same places, so rows can be
    // copied as they are. Any other format would be misread.
    if (!info || !info->bits || (info->format != D3DFMT_X8R8G8B8 && info->format != D3DFMT_A8R8G8B8)) return;
    // Where the part lies within the back buffer, and so within the tile.
    const int x0 = info->partRect.left - info->backBufferRect.left;
    const int y0 = info->partRect.top - info->backBufferRect.top;
    // Cut to the tile: a part 64 pixels wide that starts at 10 in a tile 50 wide gives min(64, 40)
    // = 40. Without it a row would run on into the next one or past the buffer.
    const int width = std::min<int>(info->partRect.right - info->partRect.left, tile.width - x0);
    const int height = std::min<int>(info->partRect.bottom - info->partRect.top, tile.height - y0);
    if (x0 < 0 || y0 < 0 || width <= 0 || height <= 0 || info->pitch <= 0) return;
    // Source rows are a pitch apart, which can be more than the width times four; target rows are
    // the tile's width apart.
    for (int y = 0; y < height; ++y)
        std::memcpy(&tile.pixels[static_cast<size_t>(y0 + y) * static_cast<size_t>(tile.width) + x0],
                    static_cast<const BYTE*>(info->bits) + static_cast<ptrdiff_t>(y) * info->pitch,
                    static_cast<size_t>(width) * 4);
    // One accepted part is enough. The flag lets RenderSceneTiles tell a render that delivered
    // pixels from one that succeeded without any.
    tile.captured = true;
}

} // namespace

// Draws the scene into the target in pieces no larger than the largest back buffer. The target
// already has the supersampled size. False means a failed tile or a cancel, and the target is then
// filled in part at most.
bool CPreviewCtrl::RenderSceneTiles(Gdiplus::Bitmap& target, const RenderRequest& base,
                                    const ViewDesc& fitted, bool transparent) {
    UINT maxWidth = 0, maxHeight = 0;
    if (FAILED(GetMaxBackBufferSize(&maxWidth, &maxHeight)) || maxWidth == 0 || maxHeight == 0) return false;
    const int width = static_cast<int>(target.GetWidth()), height = static_cast<int>(target.GetHeight());
    const int tileWidth = std::min<int>(width, static_cast<int>(maxWidth));
    const int tileHeight = std::min<int>(height, static_cast<int>(maxHeight));
    // Rounded up, so a narrower last tile covers the rest: a width of 5000 with tiles of 2048
    // gives 7047 / 2048 = 3 columns, the last one 5000 - 4096 = 904 wide.
    const int columns = (width + tileWidth - 1) / tileWidth, rows = (height + tileHeight - 1) / tileHeight;
    Gdiplus::Graphics graphics(&target);
    if (graphics.GetLastStatus() != Gdiplus::Ok) return false;
    // Pixels replace what is in the target, alpha included, instead of being blended with it.
    graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    // The window of the picture engine's files, computed the same way, so that both writers give
    // the same pixels: the width kept, the height from the picture's aspect about the middle.
    const float left = fitted.extents.left;
    const float wx = fitted.extents.right - fitted.extents.left;
    const float hy = wx * static_cast<float>(height) / static_cast<float>(width);
    const float top = (fitted.extents.top + fitted.extents.bottom) * 0.5f + hy * 0.5f;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const int x0 = column * tileWidth, y0 = row * tileHeight;
            const int w = std::min(tileWidth, width - x0), h = std::min(tileHeight, height - y0);
            // Neighbouring tiles share their edges exactly.
            ViewDesc tile = fitted;
            // Each edge is worked out from the picture's origin and not added up from tile to
            // tile. The right edge of one tile and the left edge of the next come from the same
            // numbers, which leaves no seam.
            tile.extents.left = left + static_cast<float>(x0) / static_cast<float>(width) * wx;
            tile.extents.right = left + static_cast<float>(x0 + w) / static_cast<float>(width) * wx;
            // Pixel rows count downwards from the top edge, so the offset is subtracted.
            tile.extents.top = top - static_cast<float>(y0) / static_cast<float>(height) * hy;
            tile.extents.bottom = top - static_cast<float>(y0 + h) / static_cast<float>(height) * hy;
            // A window of the tile's size for the back buffer to belong to. It lives until the end
            // of this pass, after the back buffer has been released.
            CQVBackBWnd window(w, h);
            BackBuffer_* backBuffer = nullptr;
            View_* view = nullptr;
            bool drawn = false;
            if (window.Window() && SUCCEEDED(CreateBackBuffer(window.Window(), &backBuffer, nullptr)) &&
                backBuffer && SUCCEEDED(CloneView(&tile, &view)) && view) {
                // A fresh copy for each tile, so the pointers to this tile's locals never carry
                // over to the next one.
                RenderRequest request = base;
                request.backBuffer = backBuffer;
                request.view = view;
                const UINT objectCount = static_cast<UINT>(hostObjects_.size());
                const UINT lightCount = static_cast<UINT>(lights_.size());
                Light_* const* lights = lights_.empty() ? nullptr : lights_.data();
                if (transparent) {
                    // The alpha survives only in a copy of the render target.
                    Texture_* copy = nullptr;
                    request.noPresent = 1;
                    request.managedTextureCopy = 1;
                    request.outTexture = &copy;
                    Gdiplus::Bitmap* pixels = nullptr;
                    // The texture may be larger than the tile but not smaller; the w by h pixels
                    // at its top left corner are taken.
                    if (SUCCEEDED(
                            RenderScene(&request, objectCount, hostObjects_.data(), lightCount, lights)) &&
                        copy && SUCCEEDED(GetTextureBitmap(copy, &pixels)) && pixels &&
                        static_cast<int>(pixels->GetWidth()) >= w &&
                        static_cast<int>(pixels->GetHeight()) >= h)
                        drawn = graphics.DrawImage(pixels, Gdiplus::Rect(x0, y0, w, h), 0, 0, w, h,
                                                   Gdiplus::UnitPixel) == Gdiplus::Ok;
                    // The bitmap belongs to this code and goes before the texture it was read
                    // from. It may still be null here, which delete allows.
                    delete pixels;
                    if (copy) QVReleaseTexture(&copy);
                } else {
                    TilePixels pixels;
                    // Pixels that no part delivers stay zero, which is black in the opaque target.
                    pixels.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
                    pixels.width = w;
                    pixels.height = h;
                    request.captureCallback = &CaptureTilePixels;
                    request.captureContext = &pixels;
                    if (SUCCEEDED(
                            RenderScene(&request, objectCount, hostObjects_.data(), lightCount, lights)) &&
                        pixels.captured) {
                        // Wraps the buffer without copying it, so the buffer has to outlive the
                        // bitmap. This pixel format ignores the fourth byte, so whatever alpha the
                        // renderer left there has no effect.
                        Gdiplus::Bitmap wrapped(w, h, w * 4, Gdiplus::PixelFormat32bppRGB,
                                                reinterpret_cast<BYTE*>(pixels.pixels.data()));
                        drawn = graphics.DrawImage(&wrapped, x0, y0, w, h) == Gdiplus::Ok;
                    }
                }
            }
            if (view) QVReleaseView(&view);
            if (backBuffer) QVReleaseBackBuffer(&backBuffer);
            // Tested after the view and the back buffer are released, so a failed tile leaks
            // neither.
            if (!drawn) return false;
            // Escape, or a cancel of the progress display, stops the picture.
            if (KeyHeld(VK_ESCAPE)) {
                exportStatus_.abort = true;
                exportStatus_.text = ControlString(kStringProcessAborted);
                return false;
            }
            // Counts the finished tiles: with 3 columns and 2 rows, the first tile of the second
            // row gives 4 of 6, or 66 percent.
            const LONG percent = static_cast<LONG>(100.0f * static_cast<float>(row * columns + column + 1) /
                                                   static_cast<float>(rows * columns));
            // A cancel counts even after the last tile.
            if (!UpdateProgress(exportStatus_, percent, percent, 100)) return false;
        }
    return true;
}

// Renders at the size times the factor and scales the result down. The caller owns the bitmap, and
// must have called RebuildRenderList before, which this method, unlike RenderPictureFile, does not
// do itself.
Gdiplus::Bitmap* CPreviewCtrl::RenderSceneBitmap(int width, int height, int factor, bool transparent) {
    if (width <= 0 || height <= 0 || factor < 1) return nullptr;
    const Gdiplus::PixelFormat format =
        transparent ? Gdiplus::PixelFormat32bppARGB : Gdiplus::PixelFormat24bppRGB;
    // Made before the engine is touched, so a size GDI+ cannot hold fails without a status display
    // or a change to the overlays.
    auto large = std::make_unique<Gdiplus::Bitmap>(width * factor, height * factor, format);
    if (large->GetLastStatus() != Gdiplus::Ok) return nullptr;
    if (!StartUp() || !EnsureEngineStarted(false)) return nullptr;
    if (!request_) PrepareRequest();
    if (!sceneSetUp_) SetUpHostScene();
    BuildLights();
    ApplyViewToEngine();
    if (!request_ || !engineView_) return nullptr;
    ApplyAnimationTimes();

    InitStatus(exportStatus_, kStringBitmapPercent, kStringBitmapCreated, 0);
    ShowStatus(exportStatus_);
    exportingPicture_ = true;
    if (m_hWnd) RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // Lays the overlays out for the size of the picture. The call with zeros further down ends
    // this, so no return may stand between the two.
    LayoutOverlays(factor, width, height);

    BackgroundDesc background = background_.desc;
    // A copy is changed; the control's own background keeps its kind and colour.
    if (transparent) {
        background.kind = 0;
        background.colorA.a = 0.0f;
    }
    TextureGroup* group = nullptr;
    CreateTextureGroup(&background, &group);
    ViewDesc desc{};
    bool rendered = false;
    if (SUCCEEDED(GetViewDesc(engineView_, &desc))) {
        FitViewWindow(desc, width, height);
        RenderRequest request = *request_;
        request.background = group;
        request.flags = static_cast<uint32_t>(renderMode_);
        request.outLightsFit = nullptr;
        // The tile code sets a callback for opaque tiles itself, and a transparent tile must not
        // inherit one from the window's request.
        request.captureCallback = nullptr;
        request.captureContext = nullptr;
        rendered = RenderSceneTiles(*large, request, desc, transparent);
    }
    if (group) ReleaseTextureGroup(&group);
    exportingPicture_ = false;
    RemoveStatus(exportStatus_, true);
    LayoutOverlays(0, 0, 0);
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
    // Like the other clean-up steps this runs whether the tiles succeeded or not, so a failed
    // picture does not hold up the queue.
    ResumeBitmapRequests();
    // A part-rendered picture is never saved.
    if (!rendered) return nullptr;
    // Without supersampling the large bitmap already has the final size.
    if (factor == 1) return large.release();

    // Scaling down smooths the edges: a 64 x 64 picture with factor 3 was rendered at 192 x 192,
    // and nine pixels go into each one here.
    auto small = std::make_unique<Gdiplus::Bitmap>(width, height, format);
    if (small->GetLastStatus() != Gdiplus::Ok) return nullptr;
    Gdiplus::Graphics graphics(small.get());
    // Keeps the alpha of a transparent picture as scaled, instead of blending it with the empty
    // bitmap.
    graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    if (graphics.DrawImage(large.get(), Gdiplus::Rect(0, 0, width, height), 0, 0, width * factor,
                           height * factor, Gdiplus::UnitPixel) != Gdiplus::Ok)
        return nullptr;
    return small.release();
}

// ------------------------------------------------------------------------------------------------
// Files

HRESULT CPreviewCtrl::SavePictureFile(LONG quality, bool transparent, LONG width, LONG height,
                                      const std::string& file, bool scriptFile, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    RebuildRenderList();
    const int factor = PictureFactor(quality);
    // An unknown quality is an error even with no scene loaded, since it is tested first.
    if (factor == 0) return E_FAIL;
    // No scene is no error: the answer is S_OK with a false result, so callers have to look at
    // both.
    if (!objectsReady_ || hostObjects_.empty()) return S_OK;
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide)
        return ReportMemberError(kStringInvalidSize, {}, kInvalidSizeHelpContext, E_INVALIDARG);
    // No name means that the user is asked. The dialog calls this method again with the name
    // chosen, and the true result here says that the dialog was run, not that a file was written.
    if (file.empty()) {
        SaveBitmapDialog();
        *result = VARIANT_TRUE;
        return S_OK;
    }
    // A JPEG cannot be as large as the other files: said before anything is rendered.
    const LONG largest = MaxPictureSideFor(file);
    if (width > largest || height > largest)
        return ReportMemberError(kStringInvalidSize, {}, kInvalidSizeHelpContext, E_INVALIDARG);
    // Applies to names a script passed in. The save dialog and the control's own temporary files
    // pass false. It has to come before the rendering, which writes or deletes the file.
    if (scriptFile && FAILED(ScriptFileAccess(file, FileAccess::Write))) return E_ACCESSDENIED;
    HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    const std::string extension = ExtensionOf(file);
    HRESULT answer = S_OK;
    if (IsPictureEngineExtension(extension)) {
        // These two formats are written without alpha: the transparency argument goes no further
        // on this branch.
        const int kind = EqualNoCase(extension, ".bmp") ? kPictureTargetBmp : kPictureTargetJpeg;
        *result = RenderPictureFile(kind, factor, file, width, height) ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        CLSID encoder{};
        std::unique_ptr<Gdiplus::Bitmap> picture;
        if (FindFileEncoder(extension, &encoder))
            picture.reset(RenderSceneBitmap(width, height, factor, transparent));
        // Without an encoder or a picture nothing is written, and the answer stays S_OK with a
        // false result.
        if (picture) {
            // The parameter block holds a pointer to this variable, so it has to live until Save
            // returns.
            LONG value = static_cast<LONG>(PicCompQuality());
            Gdiplus::EncoderParameters parameters{};
            parameters.Count = 1;
            parameters.Parameter[0].Guid = Gdiplus::EncoderQuality;
            parameters.Parameter[0].NumberOfValues = 1;
            parameters.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
            parameters.Parameter[0].Value = &value;
            const std::u16string name = platform::win32::CodePageToUtf16(CP_THREAD_ACP, file);
            const Gdiplus::Status status =
                picture->Save(reinterpret_cast<const WCHAR*>(name.c_str()), &encoder, &parameters);
            if (status != Gdiplus::Ok) {
                // A failed save can leave a file behind that is incomplete.
                DeleteFileA(file.c_str());
                // The GDI+ status goes into the low bits of the code: status 7 gives 0x80030007.
                answer = ReportMemberError(kStringCouldNotCreate, file, kCreateFileHelpContext,
                                           static_cast<HRESULT>(0x80030000u | static_cast<unsigned>(status)));
            } else {
                *result = VARIANT_TRUE;
            }
        }
    }
    // Every way out after the wait cursor was set passes here, so the old cursor comes back on
    // failure too.
    SetCursor(previous);
    return answer;
}

// The name comes from a script, so its access is checked. An empty one opens the dialog.
HRESULT CPreviewCtrl::SaveBitmapToFile(wq5BitmapQuality quality, VARIANT_BOOL withTransparency,
                                       LONG PixelWidth, LONG PixelHeight, BSTR FileName,
                                       VARIANT_BOOL* result) {
    return SavePictureFile(quality, withTransparency != 0, PixelWidth, PixelHeight, FromBstr(FileName), true,
                           result);
}

// The same as SaveBitmapToFile, but never transparent.
HRESULT CPreviewCtrl::SaveBitmap(wq5BitmapQuality quality, VARIANT_BOOL /*raytrace: not offered*/,
                                 LONG PixelWidth, LONG PixelHeight, BSTR FileName, VARIANT_BOOL* result) {
    return SavePictureFile(quality, false, PixelWidth, PixelHeight, FromBstr(FileName), true, result);
}

namespace {

// A temporary file of the control's own: created exclusively by GetTempFileName and deleted with
// the holder, so its name is never freed while in use.
struct TemporaryPicture {
    std::string path;
    // The path is empty when no file could be made, and callers have to test for that.
    explicit TemporaryPicture(const char* prefix) : path(NewTemporaryFile(prefix)) {}
    ~TemporaryPicture() {
        if (!path.empty()) DeleteFileA(path.c_str());
    }
    // A copy would delete the file while the other holder still uses it.
    TemporaryPicture(const TemporaryPicture&) = delete;
    TemporaryPicture& operator=(const TemporaryPicture&) = delete;
};

} // namespace

// Returns the bytes of a picture file packed two to a character. The string is a container for
// binary data, not readable text, and can hold zeros anywhere.
HRESULT CPreviewCtrl::SaveBitmapAsString(wq5BitmapQuality quality, VARIANT_BOOL, LONG PixelWidth,
                                         LONG PixelHeight, BSTR* result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    TemporaryPicture temporary("wq5");
    if (temporary.path.empty()) return E_FAIL;
    VARIANT_BOOL saved = VARIANT_FALSE;
    // The name ends in ".tmp": the GDI+ path writes it with the JPEG encoder.
    const HRESULT hr =
        SavePictureFile(quality, false, PixelWidth, PixelHeight, temporary.path, false, &saved);
    if (FAILED(hr)) return hr;
    // SavePictureFile answers S_OK without a picture when there is no scene; with no string to
    // return, that becomes a failure here.
    if (!saved) return E_FAIL;
    const std::vector<BYTE> bytes = ReadWholeFile(temporary.path);
    // No bytes means that the file could not be read. The upper limit keeps the length within what
    // the string calls can take.
    if (bytes.empty() || bytes.size() > 0x7FFFFFFE) return E_FAIL;
    // Rounded up to whole characters: 5 bytes need 3 characters, whose sixth byte stays zero.
    BSTR text = SysAllocStringLen(nullptr, static_cast<UINT>((bytes.size() + 1) / 2));
    if (!text) return E_FAIL;
    // A string allocated without source text is not initialised, so the spare byte of an odd
    // length would otherwise be random.
    std::memset(text, 0, (bytes.size() + 1) / 2 * sizeof(OLECHAR));
    std::memcpy(text, bytes.data(), bytes.size());
    *result = text;
    return S_OK;
}

// Renders a BMP into a temporary file and puts it on the clipboard without its file header. All of
// it is read before the clipboard is opened, so other programs are locked out for the copying
// alone.
HRESULT CPreviewCtrl::SaveBitmapToClipboard(wq5BitmapQuality quality, VARIANT_BOOL, LONG PixelWidth,
                                            LONG PixelHeight, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    TemporaryPicture temporary("wq5");
    if (temporary.path.empty()) return E_FAIL;
    // A 24-bit BMP, whatever the temporary name's extension.
    RebuildRenderList();
    const int factor = PictureFactor(quality);
    if (factor == 0) return E_FAIL;
    // Unlike SavePictureFile, a missing scene is a failure here.
    if (!objectsReady_ || hostObjects_.empty()) return E_FAIL;
    if (PixelWidth <= 0 || PixelHeight <= 0 || PixelWidth > kMaxPictureSide || PixelHeight > kMaxPictureSide)
        return ReportMemberError(kStringInvalidSize, {}, kInvalidSizeHelpContext, E_INVALIDARG);
    // Called directly rather than through SavePictureFile, which would choose the encoder from the
    // temporary name.
    if (!RenderPictureFile(kPictureTargetBmp, factor, temporary.path, PixelWidth, PixelHeight)) return E_FAIL;
    const std::vector<BYTE> bytes = ReadWholeFile(temporary.path);
    // The clipboard format CF_DIB starts at the info header, so the 14 bytes of the file header in
    // front of it are left out.
    constexpr size_t kFileHeader = 14, kInfoHeader = 40;
    if (bytes.size() < kFileHeader + kInfoHeader || bytes[0] != 'B' || bytes[1] != 'M') return E_FAIL;
    if (!OpenClipboard(m_hWnd)) return E_FAIL;
    bool ok = false;
    if (EmptyClipboard()) {
        // The clipboard takes movable global memory.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() - kFileHeader);
        void* target = block ? GlobalLock(block) : nullptr;
        if (target) {
            std::memcpy(target, bytes.data() + kFileHeader, bytes.size() - kFileHeader);
            GlobalUnlock(block);
            // On success the block belongs to the system and must not be freed; on failure it is
            // still ours, hence the test below.
            ok = SetClipboardData(CF_DIB, block) != nullptr;
        }
        if (!ok && block) GlobalFree(block);
    }
    // Reached on every path once the clipboard is open; left open, it would stay blocked for other
    // programs.
    CloseClipboard();
    if (!ok) return E_FAIL;
    *result = VARIANT_TRUE;
    return S_OK;
}

// ------------------------------------------------------------------------------------------------
// Data URLs

HRESULT CPreviewCtrl::SaveBitmapAsHtmlString(BSTR graphicsFormat, wq5BitmapQuality quality, VARIANT_BOOL,
                                             LONG PixelWidth, LONG PixelHeight, LONG* result) {
    // Queues the picture and returns at once. The result is the token BitmapDone later reports
    // with the URL; -1 with S_OK says that the request was refused and no event will follow for
    // it.
    if (!result) return E_POINTER;
    *result = -1;
    RebuildRenderList();
    if (!objectsReady_ || hostObjects_.empty() || PictureFactor(quality) == 0) return S_OK;
    if (PixelWidth <= 0 || PixelHeight <= 0 || PixelWidth > kMaxPictureSide || PixelHeight > kMaxPictureSide)
        return S_OK;
    const std::string format = FromBstr(graphicsFormat);
    bool transparent = false;
    CLSID encoder{};
    bool found = false;
    // The names are matched with their case. Other formats are tried as a full MIME type first and
    // then as a subtype: "gif" is found as "image/gif".
    if (format == "png/transparent") {
        transparent = true;
        found = FindEncoderByMimeType("image/png", &encoder);
    } else if (format == "png") {
        found = FindEncoderByMimeType("image/png", &encoder);
    } else if (format == "jpg" || format == "jpeg") {
        found = FindEncoderByMimeType("image/jpeg", &encoder);
    } else if (!format.empty()) {
        found = FindEncoderByMimeType(format, &encoder) || FindEncoderByMimeType("image/" + format, &encoder);
    }
    // The request travels as a window message, so without a window it could not be carried out.
    if (!found || !m_hWnd) return S_OK;
    if ((PixelWidth > kMaxJpegSide || PixelHeight > kMaxJpegSide) && EncoderMimeType(encoder) == "image/jpeg")
        return S_OK;
    // The control keeps the request until its message is handled: a message can be dropped with
    // its window, the request must not be lost with it.
    bitmapQueue_.push_back(std::make_unique<BitmapRequest>(
        BitmapRequest{encoder, bitmapRequests_ + 1, static_cast<uint32_t>(quality), PixelWidth, PixelHeight,
                      transparent ? TRUE : FALSE}));
    // The queue holds pointers to the requests, so this address stays good when the queue grows or
    // moves its entries.
    const BitmapRequest* request = bitmapQueue_.back().get();
    if (!PostMessageA(m_hWnd, kMessageBitmapRequest, request->token, reinterpret_cast<LPARAM>(request))) {
        // The counter has not moved yet, so a message that could not be posted uses up no token.
        bitmapQueue_.pop_back();
        return S_OK;
    }
    *result = static_cast<LONG>(++bitmapRequests_);
    return S_OK;
}

// A thumbnail of 64 x 64 pixels at quality 2, which is rendered at three times that size.
HRESULT CPreviewCtrl::SaveMiniBitmapAsHtmlString(BSTR graphicsFormat, LONG* result) {
    return SaveBitmapAsHtmlString(graphicsFormat, wq5BitmapQuality(2), VARIANT_TRUE, 64, 64, result);
}

// The picture is decoded once just to prove that GDI+ can read it; what is kept are the encoded
// bytes, from which the texture is made. On false the present background has not been touched.
bool CPreviewCtrl::TakeDataUrlBackground(const std::string& url) {
    const std::unique_ptr<Gdiplus::Bitmap> picture(DecodeDataUrlImage(url));
    std::optional<std::vector<BYTE>> bytes = picture ? DecodeDataUrlBytes(url) : std::nullopt;
    if (!bytes) return false;
    backPictureUrl_.clear();
    backPictureReady_ = false;
    ReleaseCachedPicture();
    // Kept until the engine can make a texture of them. The answer is true even if that has not
    // happened yet.
    pendingDataPicture_ = std::move(*bytes);
    if (StartUp()) ShowPendingDataPicture();
    return true;
}

// Turns the waiting bytes into the background texture. When that fails they are kept, so a later
// call can try again.
bool CPreviewCtrl::ShowPendingDataPicture() {
    if (pendingDataPicture_.empty()) return false;
    Texture_* texture = nullptr;
    if (FAILED(CreateTextureFromMemory(pendingDataPicture_.data(),
                                       static_cast<DWORD>(pendingDataPicture_.size()), nullptr, &texture,
                                       nullptr)) ||
        !texture)
        return false;
    pendingDataPicture_.clear();
    // The old pictures go before the new one is added, or it would be released with them.
    ReleasePreviewPictures();
    previewPictures_.push_back(texture);
    pictureMode_ = 1;
    ShowPreviewPictures(false);
    backPictureReady_ = true;
    Redraw();
    return true;
}

void CPreviewCtrl::ResumeBitmapRequests() {
    // The message has token 0 and no request with it: it is a wake-up for the queue. While the
    // queue is being worked through none is needed, and RenderSceneBitmap calls this after each
    // picture.
    if (!bitmapQueue_.empty() && !renderingBitmapQueue_ && m_hWnd)
        PostMessageA(m_hWnd, kMessageBitmapRequest, 0, 0);
}

void CPreviewCtrl::DropBitmapRequests() {
    // A window that goes takes its messages along: their requests are not answered.
    bitmapQueue_.clear();
}

void CPreviewCtrl::RenderBitmapRequest(const BitmapRequest& request) {
    // RenderSceneBitmap expects an up-to-date render list, and the scene may have changed since
    // the request was queued.
    RebuildRenderList();
    std::unique_ptr<Gdiplus::Bitmap> picture(
        RenderSceneBitmap(request.width, request.height, PictureFactor(static_cast<LONG>(request.quality)),
                          request.transparent != 0));
    std::optional<std::string> url;
    // The URL also stays empty when the picture was rendered but could not be encoded.
    if (picture) url = EncodeImageAsDataUrl(picture.get(), request.encoder);
    // A failed request still answers: with a null string.
    events_.Fire_BitmapDone(static_cast<LONG>(request.token), url);
}

} // namespace player
