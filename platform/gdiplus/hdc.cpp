// GetHDC and ReleaseHDC: GDI draws into a 32-bit DIB section holding a copy of the image's
// pixels; at release the pixels GDI changed are written back, opaque, and the rest keep their
// exact values (alpha included).
#include "platform/gdi/bitmap_access.h"
#include "platform/gdi/dib.h"
#include "platform/gdiplus/drawing_impl.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/pixels.h"

#include <algorithm>
#include <cstring>

namespace Gdiplus {

namespace DllExports {

// FromHDC: the other direction of the bridge. The image is the DC's bitmap itself, from the DC's
// device origin, so that GDI+ drawing is at once what GDI reads back; the system clip's bounds
// keep it inside the window.
GpStatus WINAPI GdipCreateFromHDC(HDC hdc, GpGraphics** graphics) {
    if (!graphics) return InvalidParameter;
    *graphics = nullptr;
    platform::gdi::DcPixels dc;
    if (!hdc || !platform::gdi::GetDcPixels(hdc, &dc)) return InvalidParameter;
    const auto& px = dc.pixels;
    PixelFormat format = 0;
    if (px.bitCount == 32)
        format = PixelFormat32bppRGB;
    else if (px.bitCount == 24)
        format = PixelFormat24bppRGB;
    else if (px.bitCount == 16)
        format = px.bitfields && px.masks[1] == 0x07E0 ? PixelFormat16bppRGB565 : PixelFormat16bppRGB555;
    else
        return InvalidParameter; // a palette bitmap, as a new memory DC holds: nothing to draw on
    const LONG left = std::clamp(dc.origin.x, LONG{0}, px.width),
               top = std::clamp(dc.origin.y, LONG{0}, px.height);
    const LONG right = std::max(dc.bounds.right, left), bottom = std::max(dc.bounds.bottom, top);
    auto image = std::make_unique<GpBitmap>();
    image->frames.resize(1);
    auto& frame = image->frames[0];
    frame.width = static_cast<UINT>(right - left);
    frame.height = static_cast<UINT>(bottom - top);
    frame.format = format;
    frame.stride = static_cast<INT>(px.rowStep);
    frame.scan0 = px.top + top * px.rowStep + left * (px.bitCount / 8);
    auto g = std::make_unique<GpGraphics>();
    g->image = image.get();
    g->deviceImage = std::move(image);
    if (dc.bounds.left > left || dc.bounds.top > top) {
        const GpStatus clipped = GdipSetClipRect(
            g.get(), static_cast<REAL>(dc.bounds.left - left), static_cast<REAL>(dc.bounds.top - top),
            static_cast<REAL>(dc.bounds.right - dc.bounds.left),
            static_cast<REAL>(dc.bounds.bottom - dc.bounds.top), CombineModeReplace);
        if (clipped != Ok) return clipped;
    }
    // A device origin outside the bitmap (a window partly off the surface) moves device (0, 0).
    g->world.dx = static_cast<REAL>(dc.origin.x - left);
    g->world.dy = static_cast<REAL>(dc.origin.y - top);
    *graphics = g.release();
    return Ok;
}

GpStatus WINAPI GdipCreateFromHWND(HWND hwnd, GpGraphics** graphics) {
    if (!graphics) return InvalidParameter;
    *graphics = nullptr;
    if (!hwnd) return InvalidParameter;
    HDC dc = GetDC(hwnd);
    if (!dc) return InvalidParameter;
    const GpStatus status = GdipCreateFromHDC(dc, graphics);
    if (status != Ok) {
        ReleaseDC(hwnd, dc);
        return status;
    }
    (*graphics)->window = hwnd;
    (*graphics)->windowDc = dc;
    return Ok;
}

GpStatus WINAPI GdipGetDC(GpGraphics* graphics, HDC* hdc) {
    if (!graphics || !hdc || !graphics->image) return InvalidParameter;
    if (graphics->hdc) return ObjectBusy;
    if (graphics->image->lock.active) return WrongState;
    auto& frame = graphics->image->Active();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = static_cast<LONG>(frame.width);
    info.bmiHeader.biHeight = -static_cast<LONG>(frame.height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib || !bits) return OutOfMemory;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) {
        DeleteObject(dib);
        return OutOfMemory;
    }
    graphics->before.resize(static_cast<size_t>(frame.width) * frame.height);
    for (UINT y = 0; y < frame.height; ++y)
        platform::gdiplus::detail::DecodeRow(frame.Row(y), frame.format, frame.palette, 0, frame.width,
                                             graphics->before.data() + static_cast<size_t>(y) * frame.width);
    std::memcpy(bits, graphics->before.data(), graphics->before.size() * sizeof(ARGB));
    graphics->previousBitmap = SelectObject(dc, dib);
    graphics->hdc = dc;
    graphics->dib = dib;
    graphics->dibBits = bits;
    *hdc = dc;
    return Ok;
}

GpStatus WINAPI GdipReleaseDC(GpGraphics* graphics, HDC hdc) {
    if (!graphics || !hdc || hdc != graphics->hdc) return InvalidParameter;
    auto& frame = graphics->image->Active();
    const auto* drawn = static_cast<const ARGB*>(graphics->dibBits);
    std::vector<ARGB> row(frame.width);
    for (UINT y = 0; y < frame.height; ++y) {
        const size_t at = static_cast<size_t>(y) * frame.width;
        bool changed = false;
        for (UINT x = 0; x < frame.width; ++x) {
            const ARGB was = graphics->before[at + x], now = drawn[at + x];
            changed |= now != was;
            row[x] = now == was ? was : (now | 0xFF000000u);
        }
        if (changed && !graphics->image->lock.active)
            platform::gdiplus::detail::EncodeRow(row.data(), frame.width, frame.Row(y), frame.format, 0);
    }
    SelectObject(hdc, graphics->previousBitmap);
    DeleteDC(hdc);
    DeleteObject(graphics->dib);
    graphics->hdc = nullptr;
    graphics->dib = nullptr;
    graphics->dibBits = nullptr;
    graphics->before = {};
    return Ok;
}

} // namespace DllExports

HDC Graphics::GetHDC() {
    HDC hdc = nullptr;
    SetStatus(GdipGetDC(nativeGraphics, &hdc));
    return hdc;
}

void Graphics::ReleaseHDC(HDC hdc) {
    SetStatus(GdipReleaseDC(nativeGraphics, hdc));
}

} // namespace Gdiplus
