// GetHDC and ReleaseHDC: GDI draws into a 32-bit DIB section holding a copy of the image's
// pixels; at release the pixels GDI changed are written back, opaque, and the rest keep their
// exact values (alpha included).
#include "platform/gdi/dib.h"
#include "platform/gdiplus/drawing_impl.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/pixels.h"

#include <cstring>

namespace Gdiplus {

namespace DllExports {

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
