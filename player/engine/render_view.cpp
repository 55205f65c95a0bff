// Pictures of a view of any size: the supersampled picture is rendered in tiles no larger than the
// device's largest back buffer, assembled band by band, reduced and written to a BMP file, a JPEG
// file or a device context as soon as a band is complete, so that memory is bounded by the band.
#include "player/engine/picture_writers.h"
#include "player/engine/player_engine.h"

#include "engine/render/all_globals.h"
#include "engine/render/back_buffer.h"
#include "engine/render/engine_api.h"
#include "engine/render/light_projection.h"
#include "engine/render/render_scene.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Each tile gets its own window, back buffer and view, all gone when RenderTile returns, so tiles
// of different sizes, such as the narrower last column, need no special handling.
class EngineTileRenderer final : public PictureTileRenderer {
public:
    bool HasDevice() override { return StartedEngine() != nullptr; }
    HRESULT GetMaxBackBufferSize(UINT* width, UINT* height) override {
        return ::GetMaxBackBufferSize(width, height);
    }
    HRESULT RenderTile(RenderRequest* request, const ViewDesc& viewDesc, UINT width, UINT height,
                       UINT objectCount, Object_* const* objects, UINT lightCount, Light_* const* lights,
                       void* captureContext, CaptureCallback capture) override {
        // The window is declared first so that it outlives the back buffer made on it: the back
        // buffer is released explicitly below, the window only when the function is left.
        CQVBackBWnd window(static_cast<int32_t>(width), static_cast<int32_t>(height));
        BackBuffer_* backBuffer = nullptr;
        if (!window.Window() || FAILED(CreateBackBuffer(window.Window(), &backBuffer, nullptr)) ||
            !backBuffer)
            return E_FAIL;
        View_* view = nullptr;
        HRESULT hr = CloneView(&viewDesc, &view);
        if (SUCCEEDED(hr) && view) {
            request->backBuffer = backBuffer;
            request->view = view;
            request->captureContext = captureContext;
            request->captureCallback = capture;
            hr = RenderScene(request, objectCount, objects, lightCount, lights);
            // The same request serves the next tile, so it must not keep pointers to the view and
            // back buffer that are released here.
            request->backBuffer = nullptr;
            request->view = nullptr;
            QVReleaseView(&view);
        }
        QVReleaseBackBuffer(&backBuffer);
        return hr;
    }
};

EngineTileRenderer g_engineRenderer;
// Starts at the engine's renderer and is never null. A renderer put in here must outlive each
// rendering that began with it.
PictureTileRenderer* g_renderer = &g_engineRenderer;

// Where the capture callback puts a tile's rows: the band (rowStride pixels a row, rows rows) at
// column column, clipped to the tile.
struct TileCapture {
    // Start of the current band, owned by RenderViewToBitmap. The other members count pixels or
    // rows; an offset becomes bytes only when multiplied by 4.
    BYTE* band;
    UINT rowStride;
    UINT rows;
    UINT column;
    UINT tileWidth;
};

// Turns count pixels of one captured row into four bytes each, blue first. The 16-bit formats are
// shifted up without filling the low bits, so white in R5G6B5, 0xFFFF, becomes 248, 252, 248 with
// alpha 0.
void ExpandRow(const BYTE* source, D3DFORMAT format, UINT count, BYTE* target) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        std::memcpy(target, source, size_t{count} * 4);
        return;
    case D3DFMT_R5G6B5:
        for (UINT i = 0; i < count; ++i, target += 4) {
            const uint16_t p = static_cast<uint16_t>(source[2 * i] | source[2 * i + 1] << 8);
            target[0] = static_cast<BYTE>((p & 31) << 3);
            target[1] = static_cast<BYTE>(((p >> 5) & 63) << 2);
            target[2] = static_cast<BYTE>(((p >> 11) & 31) << 3);
            target[3] = 0;
        }
        return;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        for (UINT i = 0; i < count; ++i, target += 4) {
            const uint16_t p = static_cast<uint16_t>(source[2 * i] | source[2 * i + 1] << 8);
            target[0] = static_cast<BYTE>((p & 31) << 3);
            target[1] = static_cast<BYTE>(((p >> 5) & 31) << 3);
            target[2] = static_cast<BYTE>(((p >> 10) & 31) << 3);
            target[3] = 0;
        }
        return;
    default:
        return; // a format the picture cannot take: nothing is copied
    }
}

// Places one part of a tile by its offset within the back buffer, so the parts of a tile may come
// in any number and order. A part 100 pixels from the left of a tile at column 8192 starts at
// pixel 8292 of its band row.
void WINAPI CaptureTileRows(void* context, CaptureInfo* info) {
    const auto* tile = static_cast<const TileCapture*>(context);
    if (!tile || !info || !info->bits) return;
    const LONG x0 = info->partRect.left - info->backBufferRect.left;
    const LONG y0 = info->partRect.top - info->backBufferRect.top;
    const LONG width = info->partRect.right - info->partRect.left;
    const LONG height = info->partRect.bottom - info->partRect.top;
    if (x0 < 0 || y0 < 0 || width <= 0 || height <= 0) return;
    // Columns beyond the tile would overwrite its right neighbour or run past the band. The
    // comparison comes before the subtraction because both values are unsigned: a part that starts
    // outside the tile gets 0 columns, not a huge count.
    const UINT columns =
        std::min<UINT>(static_cast<UINT>(width),
                       tile->tileWidth > static_cast<UINT>(x0) ? tile->tileWidth - static_cast<UINT>(x0) : 0);
    const UINT rows =
        std::min<UINT>(static_cast<UINT>(height),
                       tile->rows > static_cast<UINT>(y0) ? tile->rows - static_cast<UINT>(y0) : 0);
    const auto* source = static_cast<const BYTE*>(info->bits);
    for (UINT row = 0; row < rows; ++row)
        ExpandRow(source + static_cast<ptrdiff_t>(row) * info->pitch, info->format, columns,
                  tile->band + ((static_cast<size_t>(y0) + row) * tile->rowStride + tile->column +
                                static_cast<UINT>(x0)) *
                                   4);
}

// Each output pixel the mean (rounded down) of its factor x factor block, per channel; the band
// then holds rows / factor rows of width pixels from its start.
void ReduceBand(BYTE* band, UINT width, UINT rows, UINT factor, std::vector<uint32_t>& sums) {
    const size_t inputStride = size_t{width} * factor * 4;
    // At the largest factor, 8, a sum reaches at most 64 * 255 = 16320. With factor 2 the values
    // 10, 20, 30 and 41 add up to 101 and give 25.
    const uint32_t area = factor * factor;
    sums.assign(size_t{width} * 4, 0);
    for (UINT out = 0; out < rows / factor; ++out) {
        std::fill(sums.begin(), sums.end(), 0);
        for (UINT dy = 0; dy < factor; ++dy) {
            const BYTE* row = band + (size_t{out} * factor + dy) * inputStride;
            for (UINT x = 0; x < width; ++x) {
                uint32_t* sum = &sums[size_t{x} * 4];
                const BYTE* p = row + size_t{x} * factor * 4;
                for (UINT dx = 0; dx < factor; ++dx, p += 4) {
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                    sum[3] += p[3];
                }
            }
        }
        // Reducing in place works because output row out ends at pixel (out + 1) * width, while
        // the next block to read starts at (out + 1) * width * factor * factor, never before it.
        BYTE* target = band + size_t{out} * width * 4;
        for (size_t i = 0; i < sums.size(); ++i)
            target[i] = static_cast<BYTE>(sums[i] / area);
    }
}

} // namespace

// The engine's renderer is reported as null, the value that also selects it, so a caller restores
// the earlier state by passing the returned pointer back.
PictureTileRenderer* SetPictureTileRenderer(PictureTileRenderer* renderer) {
    PictureTileRenderer* previous = g_renderer == &g_engineRenderer ? nullptr : g_renderer;
    g_renderer = renderer ? renderer : &g_engineRenderer;
    return previous;
}

HRESULT RenderViewToBitmap(const RenderRequest* request, UINT objectCount, Object_* const* objects,
                           UINT lightCount, Light_* const* lights, const PictureTarget* target) {
    PictureTileRenderer& renderer = *g_renderer;
    if (!renderer.HasDevice()) return E_FAIL;
    if (!request || !request->view || !target) return E_INVALIDARG;
    if (target->width == 0 || target->height == 0) return E_INVALIDARG;
    if (!target->fileName && !(target->hdc && target->kind == kPictureTargetDeviceContext))
        return E_INVALIDARG;

    std::unique_ptr<PictureWriter> writer = MakePictureWriter(*target);
    if (!writer) return E_FAIL;
    // Opening may create the file, so the arguments are checked before it, and each failure after
    // it has to go through Abort.
    if (!writer->Open()) return E_FAIL;

    const UINT factor = target->supersampling == 0 ? 1 : std::min<uint32_t>(target->supersampling, 8);
    const UINT width = target->width, height = target->height;
    const UINT fullWidth = width * factor, fullHeight = height * factor;
    UINT maxWidth = 0, maxHeight = 0;
    if (FAILED(renderer.GetMaxBackBufferSize(&maxWidth, &maxHeight)) || maxWidth == 0 || maxHeight == 0) {
        writer->Abort();
        return E_FAIL;
    }
    const UINT tileWidth = std::min(fullWidth, maxWidth);
    UINT bandHeight = std::min(fullHeight, maxHeight);
    // For 5000 x 3000 at factor 4 the full size is 20000 x 12000. With a largest back buffer of
    // 8192 x 8192, a band of 8192 rows would exceed the limit, so it shrinks to 78643200 / 20000 =
    // 3932 rows.
    if (uint64_t{bandHeight} * fullWidth > kPictureBandPixels)
        bandHeight = static_cast<UINT>(kPictureBandPixels / fullWidth);
    // A band holds whole blocks, so ReduceBand never needs rows of two bands. The last band
    // divides evenly too, since fullHeight is a multiple of factor. Nothing is left only if the
    // device allows fewer rows than factor.
    bandHeight -= bandHeight % factor;
    if (bandHeight == 0) {
        writer->Abort();
        return E_FAIL;
    }

    const ViewDesc full = request->view->Desc();
    // The view window keeps its width and takes the picture's aspect, about its old middle.
    const float left = full.extents.left;
    const float wx = full.extents.right - full.extents.left;
    // A window 2 wide for a picture of 800 x 400 becomes 1 high, half of it above the old middle
    // and half below.
    const float hy = wx * static_cast<float>(height) / static_cast<float>(width);
    const float centre = (full.extents.top + full.extents.bottom) * 0.5f;
    const float top = centre + hy * 0.5f;

    const size_t bandBytes = size_t{fullWidth} * bandHeight * 4;
    std::unique_ptr<BYTE[]> band(new (std::nothrow) BYTE[bandBytes]);
    if (!band) {
        writer->Abort();
        return E_OUTOFMEMORY;
    }
    const UINT tilesPerBand = (fullWidth + tileWidth - 1) / tileWidth;
    const UINT bands = (fullHeight + bandHeight - 1) / bandHeight;
    // Each band reports once per tile, once after reduction and once after writing. Three tiles a
    // band and four bands make (3 + 2) * 4 = 20 steps, so the last report passes exactly 1.
    const float steps = static_cast<float>(uint64_t{tilesPerBand + 2} * bands);
    uint64_t step = 0;
    // False when the file export is to stop.
    const auto report = [&] {
        ++step;
        if (!target->progress) return true;
        const uint32_t answer = target->progress(static_cast<float>(step) / steps, target->progressContext);
        // Only the lowest byte of the answer counts, and a device context ignores it: drawing
        // there cannot be cancelled.
        return (answer & 0xFF) != 0 || target->kind == kPictureTargetDeviceContext;
    };
    const auto cancel = [&] {
        writer->Abort();
        return S_OK;
    };

    // RenderTile writes its view, back buffer and capture fields into the request, so it works on
    // a copy and the caller's stays as it was.
    RenderRequest copy = *request;
    HRESULT result = S_OK;
    std::vector<uint32_t> sums;
    for (UINT v = 0; v < fullHeight; v += bandHeight) {
        const UINT rows = std::min(bandHeight, fullHeight - v);
        // A tile that draws nothing leaves black, not the band before.
        std::memset(band.get(), 0, size_t{fullWidth} * rows * 4);
        for (UINT u = 0; u < fullWidth; u += tileWidth) {
            const UINT columns = std::min(tileWidth, fullWidth - u);
            ViewDesc tile = full;
            // Edges are derived from pixel numbers, not by adding up tile widths: a tile's right
            // edge and the next one's left edge come from the same expression, so no gap or drift
            // builds up.
            tile.extents.left = left + static_cast<float>(u) / static_cast<float>(fullWidth) * wx;
            tile.extents.right = left + static_cast<float>(u + columns) / static_cast<float>(fullWidth) * wx;
            // v counts rows down from the top of the picture while the view's y grows upwards,
            // hence the subtraction.
            tile.extents.top = top - static_cast<float>(v) / static_cast<float>(fullHeight) * hy;
            tile.extents.bottom = top - static_cast<float>(v + rows) / static_cast<float>(fullHeight) * hy;
            TileCapture capture{band.get(), fullWidth, rows, u, columns};
            const HRESULT hr = renderer.RenderTile(&copy, tile, columns, rows, objectCount, objects,
                                                   lightCount, lights, &capture, &CaptureTileRows);
            // A failed tile does not stop the picture: its area stays black, the rest is still
            // rendered and written, and the code is returned at the end.
            if (hr != S_OK) result = hr;
            if (!report()) return cancel();
        }
        if (factor > 1) ReduceBand(band.get(), width, rows, factor, sums);
        if (!report()) return cancel();
        if (!writer->WriteRows(band.get(), rows / factor)) {
            writer->Abort();
            return E_FAIL;
        }
        if (!report()) return cancel();
    }
    if (!writer->Finish()) {
        writer->Abort();
        return E_FAIL;
    }
    return result;
}
