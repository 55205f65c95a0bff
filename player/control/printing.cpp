// Drawing into a context that is not the control window: a printer, a metafile or a device
// context without a window. The scene is rendered through the control window's back buffer, one
// window-sized tile of the target at a time, and each tile is copied into its place.
#include "engine/render/back_buffer.h"
#include "engine/render/render_request.h"
#include "engine/render/render_scene.h"
#include "engine/scene/view.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi.h"
#include "player/control/control.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace player {
namespace {

// Where the captured tile goes: a top-down 32-bit DIB of the back buffer's size.
struct TileCapture {
    // Points into the DIB section that PrintScene creates and deletes; the struct does not own it.
    BYTE* bits = nullptr;
    int width = 0, height = 0;
    // Cleared before each render and set by CopyTile, so PrintScene can tell whether this tile's
    // pixels arrived.
    bool captured = false;
};

// Runs as the capture callback of the request PrintScene builds, with its TileCapture as the
// context. A return before the last line leaves captured false, which PrintScene takes as a failed
// tile.
void WINAPI CopyTile(void* context, CaptureInfo* info) {
    auto& tile = *static_cast<TileCapture*>(context);
    // Both formats store four bytes a pixel in the order of a 32-bit BI_RGB bitmap, so rows can be
    // copied without conversion.
    if (!info->bits || (info->format != D3DFMT_X8R8G8B8 && info->format != D3DFMT_A8R8G8B8)) return;
    const int x0 = info->partRect.left - info->backBufferRect.left;
    const int y0 = info->partRect.top - info->backBufferRect.top;
    // Cut to what fits right of and below the offset: in a tile 800 wide, a part 300 wide at x0 =
    // 600 gives 200 columns.
    const int width = std::min<int>(info->partRect.right - info->partRect.left, tile.width - x0);
    const int height = std::min<int>(info->partRect.bottom - info->partRect.top, tile.height - y0);
    if (x0 < 0 || y0 < 0 || width <= 0 || height <= 0) return;
    // Copied row by row because the source pitch may exceed the visible width, while the DIB's
    // rows are exactly width * 4 bytes.
    for (int y = 0; y < height; ++y)
        std::memcpy(tile.bits + (static_cast<size_t>(y0 + y) * static_cast<size_t>(tile.width) + x0) * 4,
                    static_cast<const BYTE*>(info->bits) + static_cast<ptrdiff_t>(y) * info->pitch,
                    static_cast<size_t>(width) * 4);
    tile.captured = true;
}

void FillWhite(HDC dc, const RECT& bounds) {
    HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &bounds, brush);
    DeleteObject(brush);
}

} // namespace

// PrintScene places its tiles with StretchBlt, and RC_BITMAP64 is the device's support for bitmaps
// larger than 64 KB.
bool CPreviewCtrl::CanPrintPicture(HDC dc) {
    const int caps = GetDeviceCaps(dc, RASTERCAPS);
    return (caps & RC_STRETCHBLT) && (caps & RC_BITMAP64);
}

void CPreviewCtrl::DrawForPrinting(HDC dc, const RECT& bounds, int scale) {
    // An object URL alone counts as an object. While hostObjects_ is still empty, PrintScene then
    // refuses and the page gets the notice, not the panel's picture.
    const bool hasObject = !objectUrl_.empty() || !hostObjects_.empty() || objects_.Count() > 0;
    if (!hasObject) {
        // The panel's picture, centred on the white page.
        FillWhite(dc, bounds);
        if (!panelBitmap_) panelBitmap_ = LoadModuleBitmap(kPanelBitmap);
        BITMAP bm{};
        if (panelBitmap_ && GetObjectA(panelBitmap_, sizeof bm, &bm)) {
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(source, panelBitmap_);
            // Drawn pixel for pixel, unscaled: bounds from 0 to 1000 and a bitmap 200 wide put its
            // left edge at (0 + 1000 - 200) / 2 = 400.
            BitBlt(dc, (bounds.left + bounds.right - bm.bmWidth) / 2,
                   (bounds.top + bounds.bottom - bm.bmHeight) / 2, bm.bmWidth, bm.bmHeight, source, 0, 0,
                   SRCCOPY);
            SelectObject(source, old);
            DeleteDC(source);
        }
        return;
    }
    // PrintScene can fail after some tiles are on the page; the white fill covers them before the
    // notice is written.
    if (!CanPrintPicture(dc) || !PrintScene(dc, bounds, scale)) {
        FillWhite(dc, bounds);
        RECT text = bounds;
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        const std::string notice = ControlString(kStringCannotPrint);
        DrawTextA(dc, notice.c_str(), static_cast<int>(notice.size()), &text, DT_WORDBREAK);
    }
}

// Returns false when no complete picture could be made. A cancelled print returns true, so the
// caller leaves the finished tiles alone.
bool CPreviewCtrl::PrintScene(HDC dc, const RECT& bounds, int scale) {
    const int boundsWidth = bounds.right - bounds.left, boundsHeight = bounds.bottom - bounds.top;
    if (boundsWidth <= 0 || boundsHeight <= 0 || !m_hWnd || hostObjects_.empty()) return false;
    // The picture has 1 / scale of the target's pixels each way and is stretched over it: a
    // printer's resolution would make a picture of many times the window's tiles.
    scale = std::max(scale, 1);
    // Bounds 4800 wide at scale 4 give a picture 1200 wide. The minimum of 1 keeps the later
    // divisions by these sizes valid.
    const int targetWidth = std::max(boundsWidth / scale, 1),
              targetHeight = std::max(boundsHeight / scale, 1);
    printedPicture_ = {targetWidth, targetHeight};
    if (!StartUp() || !EnsureEngineStarted(false)) return false;
    if (!request_) PrepareRequest();
    if (!sceneSetUp_) SetUpHostScene();
    BuildLights();
    // A back buffer of its own: the window's is made anew by every paint the progress pumps.
    BackBuffer_* backBuffer = nullptr;
    if (FAILED(CreateBackBuffer(m_hWnd, &backBuffer, nullptr))) return false;
    int32_t tileWidth = 0, tileHeight = 0;
    ApplyViewToEngine();
    if (FAILED(GetBackBufferSize(backBuffer, &tileWidth, &tileHeight)) || tileWidth <= 0 || tileHeight <= 0 ||
        !engineView_) {
        QVReleaseBackBuffer(&backBuffer);
        return false;
    }
    if (!backgroundGroup_) CreateTextureGroup(&background_.desc, &backgroundGroup_);
    ApplyAnimationTimes();

    // From here to the end there is no early return: failures go through ok, so the view, the
    // status and this flag are put back on each path.
    printing_ = true;
    StatusRecord record;
    InitStatus(record, kStringPrintingFormat, kStringPrintingImage, 0);
    ShowStatus(record);

    // The projection for the target: the view's width stays, its height follows the target.
    ViewDesc saved{};
    GetViewDesc(engineView_, &saved);
    // Extents run upwards from bottom to top. A view 4 wide on a 1200 x 900 picture gets height 3,
    // and with centre 0 its top is 1.5.
    const float left = view_.left, width = view_.right - view_.left;
    const float centre = (view_.top + view_.bottom) / 2;
    const float height = width * static_cast<float>(targetHeight) / static_cast<float>(targetWidth);
    const float top = centre + height / 2;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = tileWidth;
    // A negative height makes the bitmap top-down, which CopyTile's row addressing relies on.
    info.bmiHeader.biHeight = -tileHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = bitmap && memory ? SelectObject(memory, bitmap) : nullptr;
    TileCapture tile{static_cast<BYTE*>(bits), tileWidth, tileHeight};

    // A copy, so the window's own request keeps its back buffer, flags and callback.
    RenderRequest request = *request_;
    request.backBuffer = backBuffer;
    request.view = engineView_;
    request.background = backgroundGroup_;
    request.flags = static_cast<uint32_t>(renderMode_);
    request.captureCallback = CopyTile;
    request.captureContext = &tile;
    // Rounded up: a picture 1200 wide with tiles of 800 needs (1200 + 799) / 800 = 2 columns.
    const int columns = (targetWidth + tileWidth - 1) / tileWidth;
    const int rows = (targetHeight + tileHeight - 1) / tileHeight;
    // ok turns false on failure and going on cancellation; either ends both loops, but only ok
    // decides the result.
    bool ok = bits && old, going = true;
    for (int row = 0; ok && going && row < rows; ++row)
        for (int column = 0; ok && going && column < columns; ++column) {
            const int x0 = column * tileWidth, y0 = row * tileHeight;
            ViewDesc desc = saved;
            const float sx = width / static_cast<float>(targetWidth),
                        sy = height / static_cast<float>(targetHeight);
            // Each tile gets the extents of a full back buffer, even past the picture's edge, so
            // the scale is equal in all tiles. The surplus is left out by w and h below: column 1
            // of the 1200-wide picture uses 400 of its 800 pixels.
            desc.extents = {left + sx * static_cast<float>(x0),
                            left + sx * static_cast<float>(x0 + tileWidth), top - sy * static_cast<float>(y0),
                            top - sy * static_cast<float>(y0 + tileHeight)};
            desc.baseExtents = desc.extents;
            SetViewDesc(engineView_, &desc);
            tile.captured = false;
            RenderScene(&request, static_cast<UINT>(hostObjects_.size()), hostObjects_.data(),
                        static_cast<UINT>(lights_.size()), lights_.empty() ? nullptr : lights_.data());
            ok = tile.captured;
            if (!ok) break;
            const int w = std::min(tileWidth, targetWidth - x0), h = std::min(tileHeight, targetHeight - y0);
            // The tile's place on the target, edges rounded the same way for neighbours.
            const auto onTarget = [](int at, int picture, int target) {
                return static_cast<int>(static_cast<int64_t>(at) * target / picture);
            };
            // One tile's right edge and the next one's left edge come from the same number, so no
            // gap or overlap appears. With 1200 stretched to 4801, the edge at 800 lands on 3200
            // for both.
            const int left = onTarget(x0, targetWidth, boundsWidth),
                      right = onTarget(x0 + w, targetWidth, boundsWidth);
            const int top = onTarget(y0, targetHeight, boundsHeight),
                      bottom = onTarget(y0 + h, targetHeight, boundsHeight);
            SetStretchBltMode(dc, HALFTONE);
            StretchBlt(dc, bounds.left + left, bounds.top + top, right - left, bottom - top, memory, 0, 0, w,
                       h, SRCCOPY);
            const float done =
                static_cast<float>(row * columns + column + 1) / static_cast<float>(rows * columns);
            // The extra 0.99 keeps float rounding from ending at 99: the last tile gives 100.99,
            // cut to 100, and one tile of three gives 33.
            const LONG percent = static_cast<LONG>(done * 100.99f);
            going = UpdateProgress(record, percent, percent, 100); // cancelled: the page keeps what is done
        }
    // The loop left the last tile's extents in the engine view that the window shares.
    SetViewDesc(engineView_, &saved);
    // GDI does not delete a bitmap that is still selected into a device context, so the old one
    // goes back first.
    if (old) SelectObject(memory, old);
    if (memory) DeleteDC(memory);
    if (bitmap) DeleteObject(bitmap);
    QVReleaseBackBuffer(&backBuffer);
    RemoveStatus(record, true);
    printing_ = false;
    return ok;
}

} // namespace player
